#pragma once

#include <optional>
#include <vector>

#include <QDialog>

#include "mainwindow/UnsavedEdits.h"

class QListWidget;
class QPushButton;

namespace quorlane {

// Lists the kept sets of unsaved edits of one archive, newest first, each with its time,
// when it was kept and its count of changes; "查看…" takes the one chosen.
class KeptSetsDialog : public QDialog {
    Q_OBJECT

public:
    KeptSetsDialog(std::vector<KeptSet> sets, QWidget* parent);

    // The set chosen, once the dialog was accepted.
    std::optional<KeptSet> chosen() const;

    QListWidget* lstSets = nullptr;
    QPushButton* cmdShow = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    std::vector<KeptSet> sets_;
};

// The line of a kept set in the list: "2026-12-25 15:20:05 关闭主窗口时 — 3 项更改（技能格 2 项，技能盘节点字节 1 项）",
// the time in local time.
QString KeptSetText(const KeptSet& set);

} // namespace quorlane

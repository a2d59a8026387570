#pragma once

#include <vector>

#include <QDialog>

#include "toolkit/ChangeList.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace quorlane {

// Shows a change set before it is applied: every change, every conflict first, and what
// applying does. With conflicts, "应用" waits for "冲突的更改也按新值写入".
class ChangeSetDialog : public QDialog {
    Q_OBJECT

public:
    ChangeSetDialog(const ChangeList& set, const std::vector<Conflict>& conflicts, QWidget* parent);

    QLabel* lblSummary = nullptr;
    QListWidget* lstChanges = nullptr;
    QCheckBox* chkForce = nullptr;  // null without conflicts
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdCancel = nullptr;
};

} // namespace quorlane

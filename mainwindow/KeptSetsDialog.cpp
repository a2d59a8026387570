/*
 * Lets the user pick one of several kept sets of unsaved edits. The list's rows follow the stored
 * vector one to one, so the current row is the index of the chosen set; sorting or filtering the
 * list would break that. The caller runs the dialog and then asks for the choice.
 */
#include "mainwindow/KeptSetsDialog.h"

#include <utility>

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorlane {

namespace {

QString momentText(KeepMoment moment)
{
    switch (moment) {
    case KeepMoment::MainWindowClosed:
        return QStringLiteral("关闭主窗口时");
    case KeepMoment::ArchiveReplaced:
        return QStringLiteral("重新打开存档时");
    case KeepMoment::BoardWindowClosed:
        return QStringLiteral("关闭技能盘窗口时");
    }
    return {};
}

} // namespace

QString KeptSetText(const KeptSet& set)
{
    // The two texts go in with one call, so neither is searched for markers; the later calls fill
    // the lowest marker left, so their order matters.
    return QStringLiteral("%1 %2 — %3 项更改（技能格 %4 项，技能盘节点字节 %5 项）")
        .arg(set.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), momentText(set.moment))
        .arg(set.slotChanges + set.nodeChanges)
        .arg(set.slotChanges)
        .arg(set.nodeChanges);
}

KeptSetsDialog::KeptSetsDialog(std::vector<KeptSet> sets, QWidget* parent) : QDialog(parent), sets_(std::move(sets))
{
    setWindowTitle(QStringLiteral("恢复未保存的修改"));
    setModal(true);
    resize(560, 320);

    auto* label = new QLabel(QStringLiteral("本存档保留下来的未保存的修改（最新的在前）："), this);
    lstSets = new QListWidget(this);
    lstSets->setAccessibleName(QStringLiteral("保留的修改"));
    // Reads the member, as the parameter was moved from. The order is the caller's; nothing is
    // sorted here.
    for (const KeptSet& set : sets_)
        lstSets->addItem(KeptSetText(set));
    lstSets->setCurrentRow(0);

    cmdShow = new QPushButton(QStringLiteral("查看…"), this);
    cmdShow->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    connect(cmdShow, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstSets, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(lstSets, &QListWidget::currentRowChanged, cmdShow, [this](int row) { cmdShow->setEnabled(row >= 0); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(lstSets);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdShow);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
}

std::optional<KeptSet> KeptSetsDialog::chosen() const
{
    const int row = lstSets->currentRow();
    // Before acceptance or after a cancel the result is not Accepted, and a list without a current
    // row gives -1; both return nothing.
    if (result() != QDialog::Accepted || row < 0 || std::size_t(row) >= sets_.size())
        return std::nullopt;
    return sets_[std::size_t(row)];
}

} // namespace quorlane

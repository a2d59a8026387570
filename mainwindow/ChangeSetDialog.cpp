/*
 * Builds the confirmation shown before a change set is applied: a summary, a list and the two
 * buttons. It changes no data itself; the caller learns the decision only from the dialog's
 * result. With conflicts present, accepting through the apply button is possible only while the
 * check box is ticked, so the caller need not ask about them again.
 */
#include "mainwindow/ChangeSetDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ErrorBox.h"
#include "toolkit/ChangeTexts.h"

namespace quorlane {

ChangeSetDialog::ChangeSetDialog(const ChangeList& set, const std::vector<Conflict>& conflicts, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("应用更改集"));
    setModal(true);
    resize(720, 480);

    std::size_t slotChanges = 0;
    // Only slots are counted; the rest is taken to be node bytes by subtraction, so 5 changes with
    // 3 slots show 2 nodes. A further kind of target would be counted among the nodes.
    for (const Change& change : set.changes)
        slotChanges += change.target == ChangeTarget::Slot ? 1 : 0;
    QString summary = QStringLiteral("共 %1 项更改：技能格 %2 项（写入内存，作为一步，可以撤销；按“保存 Linkdata”后写入存档），"
                                     "技能盘节点字节 %3 项（立即写入存档，不能撤销）。")
                          .arg(set.changes.size())
                          .arg(slotChanges)
                          .arg(set.changes.size() - slotChanges);
    if (!conflicts.empty())
        summary += QStringLiteral("\n有 %1 项冲突：更改集中的旧值与现在的值不同。").arg(conflicts.size());
    lblSummary = new QLabel(summary, this);
    lblSummary->setWordWrap(true);

    lstChanges = new QListWidget(this);
    lstChanges->setAccessibleName(QStringLiteral("更改列表"));
    for (const Conflict& conflict : conflicts) {
        auto* item = new QListWidgetItem(CoreText(DescribeConflict(conflict)), lstChanges);
        item->setForeground(QColor(192, 0, 0));
    }
    // Lists the whole set, including changes that already have a red conflict line above.
    for (const Change& change : set.changes)
        lstChanges->addItem(CoreText(DescribeChange(change)));

    cmdApply = new QPushButton(QStringLiteral("应用"), this);
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    connect(cmdApply, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSummary);
    layout->addWidget(lstChanges);
    if (!conflicts.empty()) {
        chkForce = new QCheckBox(QStringLiteral("冲突的更改也按新值写入"), this);
        cmdApply->setEnabled(false);
        connect(chkForce, &QCheckBox::toggled, cmdApply, &QPushButton::setEnabled);
        layout->addWidget(chkForce);
    }
    // The check box exists only with conflicts, so its null pointer means there are none. An empty
    // set leaves the button disabled too.
    cmdApply->setEnabled(chkForce == nullptr && !set.changes.empty());
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdApply);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
}

} // namespace quorlane

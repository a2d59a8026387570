/*
 * Puts a journaled save into words and settles an unfinished one before its archive is opened.
 * ResolveUnfinishedSave answers true when the journal needs no repair or the repair finished
 * without an exception, and false on the other paths.
 */
#include "mainwindow/SaveJournalPrompts.h"

#include <QDateTime>

#include "archive/ArchiveError.h"
#include "platform/ErrorBox.h"
#include "platform/MessageBox.h"

namespace quorlane {

QString SaveTimeText(const JournaledSaveInfo& save)
{
    return QDateTime::fromSecsSinceEpoch(save.time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString SaveKindText(const JournaledSaveInfo& save)
{
    switch (save.kind) {
    case SaveKind::BoardTable: return QStringLiteral("技能盘界面");
    case SaveKind::SkillRecordsAndBoardTable: return QStringLiteral("武将技能和技能盘界面");
    // Leaves the switch for the return below, which also answers any value outside the three
    // kinds.
    case SaveKind::SkillRecords: break;
    }
    return QStringLiteral("武将技能");
}

bool ResolveUnfinishedSave(QWidget* owner, const std::string& dataPath)
{
    const QString title = QStringLiteral("打开错误");
    try {
        const JournalReport report = InspectJournal(dataPath);
        if (report.state == JournalState::Mismatch) {
            ShowMessage(owner, CoreText(report.problem), title, MessageIcon::Error);
            return false;
        }
        // `report.unfinished` is read only past this test, once the state says that there is such
        // a save.
        if (report.state != JournalState::Unfinished)
            return true;
        const QString text = QStringLiteral("发现 %1 的一次保存（%2，%3）没有完成，存档可能只写入了一部分。\n\n"
                                            "是否把存档恢复为那次保存之前的内容？\n"
                                            "选择“否”则不打开存档，存档和日志文件都保持原样。")
                                 .arg(CoreText(dataPath), SaveTimeText(*report.unfinished),
                                      SaveKindText(*report.unfinished));
        if (ShowMessage(owner, text, QStringLiteral("恢复存档"), MessageIcon::Information, MessageButtons::YesNo)
            != MessageAnswer::Yes)
            return false;
        // If the recovery throws, the catch below returns false, so an archive whose recovery
        // failed is not opened.
        RecoverUnfinishedSave(dataPath);
        return true;
    } catch (...) {
        ShowCurrentError(owner, title);
        return false;
    }
}

} // namespace quorlane

/*
 * Takes back an archive's last save, from the question to the reload. The command looks up the
 * save, asks, collects the unsaved edits, undoes the save, writes those edits out and then reopens
 * the document, and the later steps depend on that order. Undo and reopening have separate error
 * handling, so each failure appears under its own title.
 */
#include "mainwindow/SaveHistoryActions.h"

#include <string>

#include <QAction>
#include <QMenu>

#include "archive/ArchiveError.h"
#include "archive/ArchivePaths.h"
#include "archive/SaveJournal.h"
#include "mainwindow/SaveJournalPrompts.h"
#include "mainwindow/UnsavedEditsActions.h"
#include "platform/ErrorBox.h"
#include "platform/MessageBox.h"
#include "session/qt/SessionDocument.h"

namespace quorlane {

namespace {

const QString UndoTitle = QStringLiteral("撤销上次保存");

} // namespace

void UndoLastSaveCommand(SessionDocument& document, UnsavedEditsKeeper& keeper, QWidget& owner)
{
    // A copy, so the path stays the same through all the steps below. An empty path ends the
    // command without a message.
    const std::string dataPath = document.state().DataPath;
    if (dataPath.empty())
        return;
    try {
        const std::optional<JournaledSaveInfo> last = LastSave(dataPath);
        if (!last) {
            ShowMessage(&owner, QStringLiteral("没有可以撤销的保存。"), UndoTitle, MessageIcon::Information);
            return;
        }
        const QString when = SaveTimeText(*last);
        const QString text = QStringLiteral("撤销 %1 的保存（%2%3）？\n\n"
                                            "数据文件中那次保存改写的字节将恢复为保存之前的内容，然后重新打开存档；"
                                            "尚未保存的修改会另存一份，可用“恢复未保存的修改…”找回。")
                                 .arg(when, SaveKindText(*last),
                                      last->complete ? QString() : QStringLiteral("，未完成"));
        if (ShowMessage(&owner, text, UndoTitle, MessageIcon::Information, MessageButtons::YesNo) != MessageAnswer::Yes)
            return;
        // The unsaved edits are those against the file as saved: read before the undo,
        // kept once it is done, so that the open after it finds them kept.
        const auto unsaved = CollectUnsavedEdits(keeper, EditScope::All, &owner);
        // The sequence number comes from the same lookup as the time in the question, so the undo
        // asks for the save the user agreed to.
        UndoLastSave(dataPath, last->sequence);
        WriteUnsavedEdits(keeper, unsaved, KeepMoment::ArchiveReplaced, &owner);
        ShowMessage(&owner, QStringLiteral("已撤销 %1 的保存。").arg(when), UndoTitle, MessageIcon::Information);
    } catch (...) {
        ShowCurrentError(&owner, UndoTitle);
        return;
    }
    // The loaded tables follow the file again; the windows follow the document's open.
    try {
        // By now the file has been put back and success reported, so a failure here is shown as an
        // opening error and does not reverse the undo.
        document.reopen();
    } catch (...) {
        ShowCurrentError(&owner, QStringLiteral("打开错误"));
    }
}

void AddSaveHistoryActions(QMenu& menu, SessionDocument& document, UnsavedEditsKeeper& keeper, QWidget& owner)
{
    QAction* undo = menu.addAction(QStringLiteral("撤销上次保存…"));
    undo->setObjectName(QStringLiteral("actUndoLastSave"));
    // Taken once, when the action is added; a menu that outlives a change of the document does not
    // follow it.
    undo->setEnabled(document.isOpen());
    QObject::connect(undo, &QAction::triggered, &owner,
                     [&document, &keeper, &owner] { UndoLastSaveCommand(document, keeper, owner); });
}

} // namespace quorlane

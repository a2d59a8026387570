#include "mainwindow/SaveHistoryActions.h"

#include <string>
#include <string_view>

#include <QAction>
#include <QMenu>

#include "archive/ArchiveError.h"
#include "archive/ErrorText.h"
#include "archive/ArchivePaths.h"
#include "archive/SaveJournal.h"
#include "mainwindow/SaveJournalPrompts.h"
#include "mainwindow/UnsavedEditsActions.h"
#include "mainwindow/frmMain.h"
#include "platform/MessageBox.h"

namespace quorlane {

namespace {

const QString UndoTitle = QStringLiteral("撤销上次保存");

bool endsWith(const std::string& text, std::string_view tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

void UndoLastSaveCommand(frmMain& window)
{
    const std::string dataPath = window.state().DataPath;
    if (dataPath.empty())
        return;
    try {
        const std::optional<JournaledSaveInfo> last = LastSave(dataPath);
        if (!last) {
            ShowMessage(&window, QStringLiteral("没有可以撤销的保存。"), UndoTitle, MessageIcon::Information);
            return;
        }
        const QString when = SaveTimeText(*last);
        const QString text = QStringLiteral("撤销 %1 的保存（%2%3）？\n\n"
                                            "数据文件中那次保存改写的字节将恢复为保存之前的内容，然后重新打开存档；"
                                            "尚未保存的修改会另存一份，可用“恢复未保存的修改…”找回。")
                                 .arg(when, SaveKindText(*last),
                                      last->complete ? QString() : QStringLiteral("，未完成"));
        if (ShowMessage(&window, text, UndoTitle, MessageIcon::Information, MessageButtons::YesNo) != MessageAnswer::Yes)
            return;
        // The unsaved edits are those against the file as saved: read before the undo,
        // kept once it is done, so that the open after it finds them kept.
        const auto unsaved = CollectUnsavedEdits(window.unsavedEdits(), EditScope::All, &window);
        UndoLastSave(dataPath, last->sequence);
        WriteUnsavedEdits(window.unsavedEdits(), unsaved, KeepMoment::ArchiveReplaced, &window);
        ShowMessage(&window, QStringLiteral("已撤销 %1 的保存。").arg(when), UndoTitle, MessageIcon::Information);
    } catch (...) {
        ShowMessage(&window, QString::fromStdString(CurrentErrorText()), UndoTitle, MessageIcon::Error);
        return;
    }
    // The loaded tables follow the file again: opened as the open command opens it.
    const bool traditional = endsWith(dataPath, FilesOf(Edition::TraditionalChinese).DataName);
    window.optLang[traditional ? 1 : 0]->setChecked(true);
    window.cmdOpen_Click();
}

void AddSaveHistoryActions(QMenu& menu, frmMain& window)
{
    QAction* undo = menu.addAction(QStringLiteral("撤销上次保存…"));
    undo->setObjectName(QStringLiteral("actUndoLastSave"));
    undo->setEnabled(!window.state().DataPath.empty());
    QObject::connect(undo, &QAction::triggered, &window, [&window] { UndoLastSaveCommand(window); });
}

} // namespace quorlane

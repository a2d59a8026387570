#pragma once

#include <functional>

#include <QString>

#include "platform/FileDialogs.h"

class QMenu;
class QUndoStack;
class QWidget;

namespace quorlane {

class EditSession;
class SessionDocument;
struct ChangeList;

// The officer list's change-set commands: "导出更改…", "应用更改集…" and "导出 CSV…",
// added to `menu` and acting on the document's archive, their boxes and dialogs over
// `owner`; usable once an archive is open. The main window adds them as a part of its
// list's right-click menu.
void AddChangeSetActions(QMenu& menu, SessionDocument& document, QWidget& owner);

// The commands themselves. ExportChanges asks whether to compare with an untouched
// archive (a folder to choose) or with the archive on the disk, then writes the change
// set from that to the document's tables. ApplyChangeSet reads a change set and lists
// each change and each conflict in a dialog before anything is applied: the slots are
// set through the session as one step of the document's skill history (saved by
// "保存 Linkdata"); the nodes are stored through the session into the board table read
// afresh and written at once, outside any history (the board window reads the table
// anew at its every opening). ExportCsv writes the officer list as CSV.
void ExportChanges(SessionDocument& document, QWidget& owner);
void ApplyChangeSet(SessionDocument& document, QWidget& owner);
void ExportCsv(SessionDocument& document, QWidget& owner);

// What ApplyChangeSet does once it has read the set: the dialog over `owner` (titled
// `title`, as every box of it), then the nodes written at once and the slots as one step
// of the document's skill history. Reused by whatever else hands the user a change set to apply.
void ApplyChangeList(SessionDocument& document, QWidget& owner, const ChangeList& set, const QString& title);

// Where the commands ask for their files and folders. Tests put their own answers here;
// an empty chooser restores the file dialogs, which open over the owner. An empty
// answer is a cancel.
enum class PathPurpose { SaveChangeSet, OpenChangeSet, SaveCsv, UntouchedFolder };
// What a command asks: its purpose, and the folder and name its dialog offers (the
// archive's folder; "武将技能.csv", "更改集.json"). It reads as its purpose, so a chooser
// that needs only the purpose may take a PathPurpose.
struct PathRequest {
    PathPurpose purpose;
    FileSuggestion suggestion;
    operator PathPurpose() const { return purpose; }
};
using PathChooser = std::function<QString(QWidget* owner, const PathRequest& request)>;
PathChooser SetPathChooser(PathChooser chooser);

} // namespace quorlane

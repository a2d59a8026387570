/*
 * Runs the officer list's commands that export changes, apply a change set and write a CSV file.
 * Each command gets its path from one shared helper, which asks either an installed chooser or the
 * file dialogs, and an empty path ends the command quietly. An export compares a base archive with
 * the session's skill records joined to the boards on the disk. Applying reads the set first, then
 * checks it, asks the user, saves the nodes and only then pushes the slots onto the skill history.
 * Exceptions from reading, checking and writing end in an error box.
 */
#include "mainwindow/ChangeSetActions.h"

#include <memory>
#include <utility>

#include <QDir>
#include <QMenu>
#include <QTableView>

#include "archive/ArchiveError.h"
#include "archive/BoardTable.h"
#include "mainwindow/ChangeSetDialog.h"
#include "mainwindow/OfficerListModel.h"
#include "platform/ErrorBox.h"
#include "platform/MessageBox.h"
#include "session/EditSession.h"
#include "session/qt/SessionDocument.h"
#include "session/qt/UndoSteps.h"
#include "toolkit/ArchiveFolder.h"
#include "toolkit/ChangeSetJson.h"
#include "toolkit/OutputGuard.h"
#include "toolkit/SessionChanges.h"
#include "toolkit/TableDump.h"
#include "toolkit/TableValues.h"

namespace quorlane {

namespace {

// Holds the one chooser shared by all commands, made at the first call. It is returned by
// reference so that SetPathChooser can replace it in place.
PathChooser& pathChooser()
{
    static PathChooser chooser;
    return chooser;
}

QString dialogPath(QWidget* owner, const PathRequest& request)
{
    const FileSuggestion& at = request.suggestion;
    switch (request.purpose) {
    case PathPurpose::SaveChangeSet:
        return AskSavePath(owner, QStringLiteral("导出更改"), at, QStringLiteral("更改集 (*.json)"));
    case PathPurpose::OpenChangeSet:
        return AskOpenPath(owner, QStringLiteral("应用更改集"), at, QStringLiteral("更改集 (*.json)"));
    case PathPurpose::SaveCsv:
        return AskSavePath(owner, QStringLiteral("导出 CSV"), at, QStringLiteral("CSV 文件 (*.csv)"));
    case PathPurpose::UntouchedFolder:
        return AskFolder(owner, QStringLiteral("选择原版存档所在的目录"), at);
    }
    return {};
}

// Every dialog opens in the archive's folder; a file to write is offered a name that says
// what it holds.
PathRequest requestFor(const SessionDocument& document, PathPurpose purpose)
{
    PathRequest request{purpose, {ArchiveFolderOf(document.state().DataPath), QString()}};
    if (purpose == PathPurpose::SaveCsv)
        request.suggestion.name = QStringLiteral("武将技能.csv");
    else if (purpose == PathPurpose::SaveChangeSet)
        request.suggestion.name = QStringLiteral("更改集.json");
    return request;
}

std::string choosePath(const SessionDocument& document, QWidget& owner, PathPurpose purpose)
{
    const PathRequest request = requestFor(document, purpose);
    // An empty std::function tests false, and the file dialogs are used instead. The answer is
    // passed on as UTF-8, and a cancel stays an empty string.
    const QString path = pathChooser() ? pathChooser()(&owner, request) : dialogPath(&owner, request);
    const QByteArray bytes = path.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// The document's archive as the disk holds it, with its boards.
ArchiveState archiveOnDisk(const SessionDocument& document)
{
    const ArchiveState& state = document.state();
    return LoadArchive({document.edition(), state.DataPath, state.IndexPath}, true);
}

// The document's skill records with the board table as the disk holds it now.
ArchiveState windowTables(const ArchiveState& state)
{
    ArchiveState tables;
    tables.sizeIndexEntries();
    tables.DataPath = state.DataPath;
    tables.IndexPath = state.IndexPath;
    tables.OfficerCount = state.OfficerCount;
    tables.SkillRecords = state.SkillRecords;
    // Only the paths, the officer count and the skill records were copied, so slot edits not yet
    // saved are part of the result, while board edits held only in memory are not. Working on a
    // separate state also leaves the session's own boards as they are.
    LocateBoardTable(tables);
    LoadBoards(tables);
    return tables;
}

} // namespace

PathChooser SetPathChooser(PathChooser chooser)
{
    // Hands back the chooser that was in place, so that a caller can restore it later.
    return std::exchange(pathChooser(), std::move(chooser));
}

void AddChangeSetActions(QMenu& menu, SessionDocument& document, QWidget& owner)
{
    // Read once while the menu is built: a menu kept longer would not follow a later opening or
    // closing. The commands test isOpen again themselves. The lambdas hold references, so the
    // document must outlive the menu's actions.
    const bool open = document.isOpen();
    QAction* exportChanges = menu.addAction(QStringLiteral("导出更改…"), &owner,
                                            [&document, &owner] { ExportChanges(document, owner); });
    QAction* applySet = menu.addAction(QStringLiteral("应用更改集…"), &owner,
                                       [&document, &owner] { ApplyChangeSet(document, owner); });
    QAction* exportCsv = menu.addAction(QStringLiteral("导出 CSV…"), &owner,
                                        [&document, &owner] { ExportCsv(document, owner); });
    for (QAction* action : {exportChanges, applySet, exportCsv})
        action->setEnabled(open);
}

void ExportChanges(SessionDocument& document, QWidget& owner)
{
    const ArchiveState& state = document.state();
    if (!document.isOpen())
        return;
    const QString title = QStringLiteral("导出更改");
    const bool untouched = ShowMessage(&owner,
                                       QStringLiteral("与原版存档比较吗？\n选“是”：选择未修改的原版存档所在的目录；\n"
                                                      "选“否”：与磁盘上的存档（打开或上次保存时的样子）比较。"),
                                       title, MessageIcon::Information, MessageButtons::YesNo)
        == MessageAnswer::Yes;
    try {
        ArchiveState base;
        // Declared outside the branch because the output check below needs it; it stays empty when
        // the base is the archive on the disk.
        std::string untouchedFolder;
        if (untouched) {
            const std::string folder = untouchedFolder = choosePath(document, owner, PathPurpose::UntouchedFolder);
            if (folder.empty())
                return;
            ArchiveLocation location;
            try {
                // The folder is searched for the document's edition first, and only an
                // ArchiveError leads to a second search with no edition given. If that one throws
                // too, the outer handler reports it.
                location = LocateArchive(folder, document.edition());
            } catch (const ArchiveError&) {
                location = LocateArchive(folder, std::nullopt);
            }
            base = LoadArchive(location, true);
        } else {
            base = archiveOnDisk(document);
        }
        // The difference is made before the save path is asked for, so an archive that cannot be
        // read is reported before the user picks a file.
        const ChangeList set = DiffArchives(base, windowTables(state), document.edition());
        const std::string path = choosePath(document, owner, PathPurpose::SaveChangeSet);
        if (path.empty())
            return;
        // Neither archive's folder is left out of the check, and it runs before the file is
        // written. A refusal can only arrive as an exception, since no result is looked at.
        for (const std::string& folder : {document.dataFolder(), untouchedFolder})
            if (!folder.empty())
                CheckOutputPath(path, folder);
        WriteTextFile(path, [&](TextOutput& out) { WriteChangeSetJson(out, set); });
        ShowMessage(&owner, QStringLiteral("已导出 %1 项更改到 %2。").arg(set.changes.size()).arg(QDir::toNativeSeparators(CoreText(path))),
                    title, MessageIcon::Information);
    } catch (...) {
        ShowCurrentError(&owner, title);
    }
}

void ApplyChangeSet(SessionDocument& document, QWidget& owner)
{
    if (!document.isOpen())
        return;
    const QString title = QStringLiteral("应用更改集");
    const std::string path = choosePath(document, owner, PathPurpose::OpenChangeSet);
    if (path.empty())
        return;
    ChangeList set;
    try {
        // Reading has its own handler, and the set is complete before the session is touched.
        // ApplyChangeList runs outside this try because it reports its own errors.
        set = ReadChangeSetJson(ReadTextFile(path), path);
    } catch (...) {
        ShowCurrentError(&owner, title);
        return;
    }
    ApplyChangeList(document, owner, set, title);
}

void ApplyChangeList(SessionDocument& document, QWidget& owner, const ChangeList& set, const QString& title)
{
    // Tested again because this function is also called directly with a set that did not come
    // through ApplyChangeSet.
    if (!document.isOpen())
        return;
    EditSession& session = document.session();
    try {
        // The nodes are checked against the board table as the disk holds it, where they
        // go: the board window reads it afresh at its every opening anyway.
        if (set.touchesBoards())
            session.reloadBoards();
        // Comes after the reload, so that the fit and the conflicts are judged against the same
        // tables the changes will go into.
        CheckChangesFit(session.state(), set);
        const std::vector<Conflict> conflicts = FindConflicts(session.state(), set);

        ChangeSetDialog dialog(set, conflicts, &owner);
        dialog.setWindowTitle(title);
        if (dialog.exec() != QDialog::Accepted)
            return;

        // The session's changes are split in two, as nodes and slots are stored differently: the
        // node changes move to `nodes` and the slot changes remain in `changes`. The clear is
        // needed because a moved-from container is not guaranteed to be empty, and leftover nodes
        // would be applied a second time with the slots.
        ChangeSet changes = SessionChangesOf(session.state(), set);
        ChangeSet nodes;
        nodes.nodeChanges = std::move(changes.nodeChanges);
        changes.nodeChanges.clear();
        // The nodes first, written at once: when the board table cannot be written, the
        // nodes are taken back and no slot is changed.
        if (std::unique_ptr<SessionCommand> command = session.applyChanges(nodes)) {
            // This command is run by hand and put on no undo stack; it lives only to the end of
            // this block, just long enough to be undone if the save fails.
            command->redo();
            try {
                session.saveBoards();
            } catch (...) {
                command->undo();
                // Passed on to the outer handler, which shows the error; the slot step below is
                // skipped.
                throw;
            }
        }
        // The slots as one step of the skill history, saved by "保存 Linkdata".
        PushEdit(document.skillHistory(), session.applyChanges(changes));
        ShowMessage(&owner,
                    QStringLiteral("已应用 %1 项更改。技能格的更改请按“保存 Linkdata”写入存档。").arg(set.changes.size()),
                    title, MessageIcon::Information);
    } catch (...) {
        ShowCurrentError(&owner, title);
    }
}

void ExportCsv(SessionDocument& document, QWidget& owner)
{
    const ArchiveState& state = document.state();
    if (!document.isOpen())
        return;
    const QString title = QStringLiteral("导出 CSV");
    const std::string path = choosePath(document, owner, PathPurpose::SaveCsv);
    if (path.empty())
        return;
    try {
        CheckOutputPath(path, document.dataFolder());
        // Written from the session's state in memory, so slot edits not yet saved are included. It
        // covers all officers, whatever the list has selected or filtered.
        WriteTextFile(path, [&](TextOutput& out) { WriteDumpCsv(out, state, AllOfficers(state.OfficerCount)); });
        ShowMessage(&owner, QStringLiteral("已导出 %1 名武将到 %2。").arg(state.OfficerCount).arg(QDir::toNativeSeparators(CoreText(path))),
                    title, MessageIcon::Information);
    } catch (...) {
        ShowCurrentError(&owner, title);
    }
}

} // namespace quorlane

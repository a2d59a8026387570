#include "mainwindow/ChangeSetActions.h"

#include <memory>
#include <utility>

#include <QDir>
#include <QMenu>
#include <QTableView>

#include "archive/ArchiveError.h"
#include "archive/ErrorText.h"
#include "archive/BoardTable.h"
#include "mainwindow/ChangeSetDialog.h"
#include "mainwindow/OfficerListModel.h"
#include "mainwindow/frmMain.h"
#include "platform/MessageBox.h"
#include "session/EditSession.h"
#include "session/qt/UndoSteps.h"
#include "toolkit/ArchiveFolder.h"
#include "toolkit/ChangeSetJson.h"
#include "toolkit/OutputGuard.h"
#include "toolkit/SessionChanges.h"
#include "toolkit/TableDump.h"
#include "toolkit/TableValues.h"

namespace quorlane {

namespace {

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
PathRequest requestFor(const frmMain& window, PathPurpose purpose)
{
    PathRequest request{purpose, {ArchiveFolderOf(window.state().DataPath), QString()}};
    if (purpose == PathPurpose::SaveCsv)
        request.suggestion.name = QStringLiteral("武将技能.csv");
    else if (purpose == PathPurpose::SaveChangeSet)
        request.suggestion.name = QStringLiteral("更改集.json");
    return request;
}

std::string choosePath(frmMain& window, PathPurpose purpose)
{
    const PathRequest request = requestFor(window, purpose);
    const QString path = pathChooser() ? pathChooser()(&window, request) : dialogPath(&window, request);
    const QByteArray bytes = path.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

bool archiveOpen(const ArchiveState& state)
{
    return state.OfficerCount > 0 && state.SkillRecords.size() == std::size_t(state.OfficerCount);
}

Edition editionOf(const ArchiveState& state)
{
    return state.DataPath.ends_with(FilesOf(Edition::TraditionalChinese).DataName) ? Edition::TraditionalChinese
                                                                                   : Edition::Japanese;
}

// The window's archive as the disk holds it, with its boards.
ArchiveState archiveOnDisk(const ArchiveState& state)
{
    return LoadArchive({editionOf(state), state.DataPath, state.IndexPath}, true);
}

// The window's skill records with the board table as the disk holds it now.
ArchiveState windowTables(const ArchiveState& state)
{
    ArchiveState tables;
    tables.sizeIndexEntries();
    tables.DataPath = state.DataPath;
    tables.IndexPath = state.IndexPath;
    tables.OfficerCount = state.OfficerCount;
    tables.SkillRecords = state.SkillRecords;
    LocateBoardTable(tables);
    LoadBoards(tables);
    return tables;
}

// Called inside a catch block: the error being handled, in Chinese.
void showError(QWidget& owner, const QString& title)
{
    ShowMessage(&owner, QString::fromStdString(CurrentErrorText()), title, MessageIcon::Error);
}

} // namespace

PathChooser SetPathChooser(PathChooser chooser)
{
    return std::exchange(pathChooser(), std::move(chooser));
}

void AddChangeSetActions(QMenu& menu, frmMain& window)
{
    const bool open = archiveOpen(window.state());
    QAction* exportChanges = menu.addAction(QStringLiteral("导出更改…"), &window, [&window] { ExportChanges(window); });
    QAction* applySet = menu.addAction(QStringLiteral("应用更改集…"), &window, [&window] { ApplyChangeSet(window); });
    QAction* exportCsv = menu.addAction(QStringLiteral("导出 CSV…"), &window, [&window] { ExportCsv(window); });
    for (QAction* action : {exportChanges, applySet, exportCsv})
        action->setEnabled(open);
}

void ExportChanges(frmMain& window)
{
    const ArchiveState& state = window.state();
    if (!archiveOpen(state))
        return;
    const QString title = QStringLiteral("导出更改");
    const bool untouched = ShowMessage(&window,
                                       QStringLiteral("与原版存档比较吗？\n选“是”：选择未修改的原版存档所在的目录；\n"
                                                      "选“否”：与磁盘上的存档（打开或上次保存时的样子）比较。"),
                                       title, MessageIcon::Information, MessageButtons::YesNo)
        == MessageAnswer::Yes;
    try {
        ArchiveState base;
        std::string untouchedFolder;
        if (untouched) {
            const std::string folder = untouchedFolder = choosePath(window, PathPurpose::UntouchedFolder);
            if (folder.empty())
                return;
            ArchiveLocation location;
            try {
                location = LocateArchive(folder, editionOf(state));
            } catch (const ArchiveError&) {
                location = LocateArchive(folder, std::nullopt);
            }
            base = LoadArchive(location, true);
        } else {
            base = archiveOnDisk(state);
        }
        const ChangeList set = DiffArchives(base, windowTables(state), editionOf(state));
        const std::string path = choosePath(window, PathPurpose::SaveChangeSet);
        if (path.empty())
            return;
        for (const std::string& folder : {FolderOfFile(state.DataPath), untouchedFolder})
            if (!folder.empty())
                CheckOutputPath(path, folder);
        WriteTextFile(path, [&](TextOutput& out) { WriteChangeSetJson(out, set); });
        ShowMessage(&window, QStringLiteral("已导出 %1 项更改到 %2。").arg(set.changes.size()).arg(QDir::toNativeSeparators(QString::fromStdString(path))),
                    title, MessageIcon::Information);
    } catch (...) {
        showError(window, title);
    }
}

void ApplyChangeSet(frmMain& window)
{
    EditSession& session = window.session();
    if (!archiveOpen(session.state()))
        return;
    const QString title = QStringLiteral("应用更改集");
    const std::string path = choosePath(window, PathPurpose::OpenChangeSet);
    if (path.empty())
        return;
    ChangeList set;
    try {
        set = ReadChangeSetJson(ReadTextFile(path), path);
    } catch (...) {
        showError(window, title);
        return;
    }
    ApplyChangeList(session, window.skillHistory(), window, set, title);
}

void ApplyChangeList(EditSession& session, QUndoStack& history, QWidget& owner, const ChangeList& set,
                     const QString& title)
{
    if (!archiveOpen(session.state()))
        return;
    try {
        // The nodes are checked against the board table as the disk holds it, where they
        // go: the board window reads it afresh at its every opening anyway.
        if (set.touchesBoards())
            session.reloadBoards();
        CheckChangesFit(session.state(), set);
        const std::vector<Conflict> conflicts = FindConflicts(session.state(), set);

        ChangeSetDialog dialog(set, conflicts, &owner);
        dialog.setWindowTitle(title);
        if (dialog.exec() != QDialog::Accepted)
            return;

        ChangeSet changes = SessionChangesOf(session.state(), set);
        ChangeSet nodes;
        nodes.nodeChanges = std::move(changes.nodeChanges);
        changes.nodeChanges.clear();
        // The nodes first, written at once: when the board table cannot be written, the
        // nodes are taken back and no slot is changed.
        if (std::unique_ptr<SessionCommand> command = session.applyChanges(nodes)) {
            command->redo();
            try {
                session.saveBoards();
            } catch (...) {
                command->undo();
                throw;
            }
        }
        // The slots as one step of the window's history, saved by "保存 Linkdata".
        PushEdit(history, session.applyChanges(changes));
        ShowMessage(&owner,
                    QStringLiteral("已应用 %1 项更改。技能格的更改请按“保存 Linkdata”写入存档。").arg(set.changes.size()),
                    title, MessageIcon::Information);
    } catch (...) {
        showError(owner, title);
    }
}

void ExportCsv(frmMain& window)
{
    const ArchiveState& state = window.state();
    if (!archiveOpen(state))
        return;
    const QString title = QStringLiteral("导出 CSV");
    const std::string path = choosePath(window, PathPurpose::SaveCsv);
    if (path.empty())
        return;
    try {
        CheckOutputPath(path, FolderOfFile(state.DataPath));
        WriteTextFile(path, [&](TextOutput& out) { WriteDumpCsv(out, state, AllOfficers(state.OfficerCount)); });
        ShowMessage(&window, QStringLiteral("已导出 %1 名武将到 %2。").arg(state.OfficerCount).arg(QDir::toNativeSeparators(QString::fromStdString(path))),
                    title, MessageIcon::Information);
    } catch (...) {
        showError(window, title);
    }
}

} // namespace quorlane

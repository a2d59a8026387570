#include "editors/SkillBoardCommand.h"

#include <utility>

#include <QString>

#include "archive/ArchiveError.h"
#include "archive/BoardTable.h"
#include "editors/frmSkillTreeUI.h"
#include "mainwindow/frmMain.h"
#include "platform/MessageBox.h"
#include "platform/ModalShow.h"

namespace quorlane {

namespace {

// Locates and reads the board table into a scratch state, so that a failure at either
// step leaves the loaded archive exactly as it was. The scratch takes only what the two
// steps read: copying the officer arrays too cost more than the read itself.
void ReloadBoards(ArchiveState& state)
{
    ArchiveState scratch;
    scratch.DataPath = state.DataPath;
    scratch.IndexPath = state.IndexPath;
    scratch.OfficerCount = state.OfficerCount;
    LocateBoardTable(scratch);
    LoadBoards(scratch);
    state.IndexEntries = std::move(scratch.IndexEntries);
    state.BoardTableStart = scratch.BoardTableStart;
    state.BoardRecords = std::move(scratch.BoardRecords);
}

} // namespace

void OpenSkillBoard(frmMain& main)
{
    const std::optional<std::int32_t> officer = main.selectedOfficer();
    if (!officer)
        return;
    ArchiveState& state = main.state();

    try {
        ReloadBoards(state);
    } catch (const ArchiveError& error) {
        ShowMessage(&main, QString::fromStdString(error.what()), QStringLiteral("打开错误"),
                    MessageIcon::Error);
        return;
    }
    // The rows are made from the loaded tables, so their officers always have records;
    // a row that did not would have no board to show.
    if (*officer < 0 || static_cast<std::size_t>(*officer) >= state.BoardRecords.size()
        || static_cast<std::size_t>(*officer) >= state.SkillRecords.size())
        return;

    frmSkillTreeUI board(state, *officer, &main);
    board.setWindowTitle(QStringLiteral("编辑武将技能盘UI - ") + main.selectedOfficerName());
    ShowModal(board, &main);
}

} // namespace quorlane

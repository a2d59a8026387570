#include "editors/SkillBoardCommand.h"

#include <QString>

#include "archive/ArchiveError.h"
#include "archive/ErrorText.h"
#include "editors/frmSkillTreeUI.h"
#include "mainwindow/UnsavedEditsActions.h"
#include "mainwindow/frmMain.h"
#include "platform/MessageBox.h"
#include "platform/ModalShow.h"
#include "session/EditSession.h"

namespace quorlane {

void OpenSkillBoard(frmMain& main)
{
    const std::optional<std::int32_t> officer = main.selectedOfficer();
    if (!officer)
        return;
    EditSession& session = main.session();

    try {
        session.reloadBoards();
    } catch (...) {
        ShowMessage(&main, QString::fromStdString(CurrentErrorText()), QStringLiteral("打开错误"),
                    MessageIcon::Error);
        return;
    }
    // The rows are made from the loaded tables, so their officers always have records;
    // a row that did not would have no board to show.
    const ArchiveState& state = session.state();
    if (*officer < 0 || static_cast<std::size_t>(*officer) >= state.BoardRecords.size()
        || static_cast<std::size_t>(*officer) >= state.SkillRecords.size())
        return;

    frmSkillTreeUI board(session, *officer, &main);
    board.setWindowTitle(QStringLiteral("编辑武将技能盘UI - ") + main.selectedOfficerName());
    ShowModal(board, &main);
    // The board's history ends with the window, and the next opening reads the table
    // afresh: its unsaved node edits are kept now. Like the main window's, this close
    // shows nothing: a failure to keep them goes to the debug output.
    KeepUnsavedEdits(main.unsavedEdits(), EditScope::Boards, KeepMoment::BoardWindowClosed, nullptr);
}

} // namespace quorlane

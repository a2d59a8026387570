#include "mainwindow/SkillBoardCommand.h"

#include <memory>
#include <utility>

#include <QString>
#include <QTableView>

#include "archive/ArchiveError.h"
#include "editors/BoardCopyPaste.h"
#include "editors/frmSkillTreeUI.h"
#include "mainwindow/ListSelection.h"
#include "mainwindow/OfficerListModel.h"
#include "mainwindow/UnsavedEditsActions.h"
#include "mainwindow/frmMain.h"
#include "platform/AfterFirstPaint.h"
#include "platform/ErrorBox.h"
#include "platform/MessageBox.h"
#include "platform/ModalShow.h"
#include "session/EditSession.h"
#include "session/qt/SessionDocument.h"

namespace quorlane {

void OpenSkillBoard(frmMain& main)
{
    const std::optional<std::int32_t> officer = main.selectedOfficer();
    if (!officer)
        return;
    SessionDocument& document = main.document();
    EditSession& session = document.session();

    BoardArray replaced;
    try {
        replaced = session.reloadBoards();
    } catch (...) {
        ShowCurrentError(&main, QStringLiteral("打开错误"));
        return;
    }
    // The rows are made from the loaded tables, so their officers always have records;
    // a row that did not would have no board to show.
    const ArchiveState& state = session.state();
    if (*officer < 0 || static_cast<std::size_t>(*officer) >= state.BoardRecords.size()
        || static_cast<std::size_t>(*officer) >= state.SkillRecords.size())
        return;

    frmSkillTreeUI board(document, *officer, &main);
    // The paste of a copied board goes onto the rows selected now.
    new BoardCopyPaste(board, document, SelectedOfficers(*main.lstMain->selectionModel(), *main.officerList()).ranges());
    board.setWindowTitle(QStringLiteral("编辑武将技能盘UI - ") + main.selectedOfficerName());
    // The boards the read replaced are freed once the window is on the screen: at a
    // million officers that takes about a fifth of the read's own time.
    if (!replaced.empty())
        AfterFirstPaint(board, [old = std::make_shared<BoardArray>(std::move(replaced))] { BoardArray().swap(*old); });
    ShowModal(board, &main);
    // The next opening reads the table afresh, which clears the board history: the
    // unsaved node edits are kept now. Like the main window's, this close
    // shows nothing: a failure to keep them goes to the debug output.
    KeepUnsavedEdits(main.unsavedEdits(), EditScope::Boards, KeepMoment::BoardWindowClosed, nullptr);
}

} // namespace quorlane

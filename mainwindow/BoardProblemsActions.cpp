#include "mainwindow/BoardProblemsActions.h"

#include <QMenu>

#include "mainwindow/UnsavedEditsActions.h"
#include "mainwindow/frmBoardProblems.h"
#include "platform/ErrorBox.h"
#include "platform/ModalShow.h"
#include "session/EditSession.h"
#include "session/qt/SessionDocument.h"

namespace quorlane {

void ShowBoardProblems(SessionDocument& document, UnsavedEditsKeeper& keeper, QWidget& owner)
{
    if (!document.isOpen())
        return;
    try {
        document.session().reloadBoards();
    } catch (...) {
        ShowCurrentError(&owner, QStringLiteral("打开错误"));
        return;
    }
    frmBoardProblems problems(document, &owner);
    ShowModal(problems, &owner);
    // The next reading of the table clears the board history: what was mended here and
    // not saved is kept now, as the board window's close keeps its edits.
    KeepUnsavedEdits(keeper, EditScope::Boards, KeepMoment::BoardWindowClosed, nullptr);
}

void AddBoardProblemsActions(QMenu& menu, SessionDocument& document, UnsavedEditsKeeper& keeper, QWidget& owner)
{
    QAction* check = menu.addAction(QStringLiteral("检查技能盘…"), &owner,
                                    [&document, &keeper, &owner] { ShowBoardProblems(document, keeper, owner); });
    check->setObjectName(QStringLiteral("checkBoards"));
    check->setEnabled(document.isOpen());
}

} // namespace quorlane

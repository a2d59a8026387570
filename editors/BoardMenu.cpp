#include "editors/BoardMenu.h"

#include <utility>

#include <QMenu>
#include <QWidget>

#include "editors/BoardGrid.h"
#include "platform/ContextMenu.h"
#include "platform/Twips.h"
#include "session/qt/UndoSteps.h"

namespace quorlane {

namespace {

// The cell whose box holds the point, -1 beside the grid (where two cells overlap, the
// later one, which lies on top).
int cellAt(const QPoint& at)
{
    for (int n = BoardCellCount - 1; n >= 0; --n) {
        const TwipsBox box = CellBox(n);
        if (TwipsRect(box.left, box.top, box.width, box.height).contains(at))
            return n;
    }
    return -1;
}

} // namespace

BoardMenu::BoardMenu(QWidget& board, QUndoStack& history)
    : QObject(&board), menu_(new ContextMenu(board, QStringLiteral("boardMenu")))
{
    menu_->addPart([&history](QMenu& menu) { AddUndoActions(menu, history); });
}

void BoardMenu::addPart(Part fill)
{
    menu_->addPart([fill = std::move(fill)](QMenu& menu, const QPoint& at) { fill(menu, cellAt(at)); });
}

QMenu* BoardMenu::build(const QPoint& at, QWidget* parent) const
{
    return menu_->build(at, parent);
}

} // namespace quorlane

/*
 * Wraps a ContextMenu so that the parts features add receive a cell number instead of a click
 * position.
 */
#include "editors/BoardMenu.h"

#include <utility>

#include <QMenu>
#include <QWidget>

#include "editors/BoardGrid.h"
#include "platform/ContextMenu.h"
#include "session/qt/UndoSteps.h"

namespace quorlane {

BoardMenu::BoardMenu(QWidget& board, QUndoStack& history)
    : QObject(&board), menu_(new ContextMenu(board, QStringLiteral("boardMenu")))
{
    // The stack is captured by reference, so it must still exist whenever a menu is built.
    menu_->addPart([&history](QMenu& menu) { AddUndoActions(menu, history); });
}

void BoardMenu::addPart(Part fill)
{
    menu_->addPart([fill = std::move(fill)](QMenu& menu, const QPoint& at) { fill(menu, CellAt(at)); });
}

QMenu* BoardMenu::build(const QPoint& at, QWidget* parent) const
{
    return menu_->build(at, parent);
}

} // namespace quorlane

#include "editors/BoardMenu.h"

#include <memory>
#include <utility>

#include <QMenu>
#include <QWidget>

#include "editors/BoardGrid.h"
#include "session/qt/UndoSteps.h"

namespace quorlane {

BoardMenu::BoardMenu(QWidget& board, QUndoStack& history) : QObject(&board), board_(board), history_(history)
{
    board_.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&board_, &QWidget::customContextMenuRequested, this, &BoardMenu::popUp);
}

void BoardMenu::addPart(Part fill)
{
    parts_.push_back(std::move(fill));
}

QMenu* BoardMenu::build(const QPoint& at, QWidget* parent) const
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("boardMenu"));
    AddUndoActions(*menu, history_);
    const int cell = CellAt(at);
    for (const Part& part : parts_) {
        menu->addSeparator();
        part(*menu, cell);
    }
    return menu;
}

void BoardMenu::popUp(const QPoint& at)
{
    const std::unique_ptr<QMenu> menu(build(at));
    menu->exec(board_.mapToGlobal(at));
}

} // namespace quorlane

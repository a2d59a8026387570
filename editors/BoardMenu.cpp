#include "editors/BoardMenu.h"

#include <memory>
#include <utility>

#include <QMenu>
#include <QWidget>

#include "editors/BoardGrid.h"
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
    const int cell = cellAt(at);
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

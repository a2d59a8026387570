#pragma once

#include <functional>

#include <QObject>
#include <QPoint>

class QMenu;
class QUndoStack;
class QWidget;

namespace quorlane {

class ContextMenu;

// The board's right-click menu: undo and redo of the board edits first, then the parts
// other features add, each after a separator. Built afresh at every right click. A
// right click on a cell comes here too (the cells leave it to the window); the left
// click alone opens the node editor. A ContextMenu whose parts are told the cell under
// the click; it lives as long as the board.
class BoardMenu : public QObject {
public:
    // Shows itself at a right click anywhere on `board`; undo and redo act on `history`.
    BoardMenu(QWidget& board, QUndoStack& history);

    // A feature's actions: `fill` adds them to the menu being built; `cell` is the board
    // cell (0..159) under the click, -1 when the click was beside the grid.
    using Part = std::function<void(QMenu& menu, int cell)>;
    void addPart(Part fill);

    // The menu a right click at `at` (in the board's coordinates) shows now, owned by
    // `parent` (or by the caller when null).
    QMenu* build(const QPoint& at, QWidget* parent = nullptr) const;

private:
    ContextMenu* menu_;
};

} // namespace quorlane

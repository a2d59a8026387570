#pragma once

#include <array>
#include <cstdint>

#include <QImage>
#include <QPoint>
#include <QWidget>

#include "archive/BoardRecords.h"
#include "archive/SkillRecords.h"
#include "editors/BoardGrid.h"

class QFrame;
class QLabel;

namespace quorlane {

class BoardLinksPainter;
class BoardMarks;

// The board as the board window shows it: the 160 cells (lbl(0..159)), the grid lines
// (Line1(0..29)), the links drawn under the cells, faults marked in a corner of their
// cells, a pointed cell's links drawn stronger and its neighbours framed, its links and
// faults in its tooltip and accessible texts, and a drawn cell dragged onto an empty one.
// It draws what it is given (showBoard) and tells what the user did (cellClicked,
// slotDropped); what follows is the window's.
//
// It covers the whole window, lowest of the window's children, so that every control
// it owns keeps the rectangle the window's design gives it.
class BoardView : public QWidget {
    Q_OBJECT

public:
    // Takes the window's designed grid lines and first cell, built from its design table,
    // as its own children, with their names, rectangles, fonts and colours, and makes cells
    // 1..159 as copies of cell 0.
    BoardView(QWidget& window, QLabel& firstCell, const std::array<QFrame*, GridLineCount>& lines);

    // Draws one officer's board: each slot in the cell its node names, with its number
    // and its skill's name, the links, the faults.
    void showBoard(const OfficerBoard& board, const OfficerSkills& skills);

    // The slot drawn in each cell, -1 for an empty cell, as last shown.
    const std::array<std::int32_t, GridCells>& cellSlots() const { return cellSlots_; }
    const std::array<QLabel*, GridCells>& cells() const { return cells_; }
    const std::array<QFrame*, GridLineCount>& lines() const { return lines_; }

    void setLinksShown(bool shown);

    // The grid as shown, cells and lines, without the pointer's emphasis, at `scale`
    // times the window's pixels.
    QImage renderImage(qreal scale);

    // Forgets the pointer: no cell pointed at, no press, no drag. The window calls it
    // before it opens the node editor from a click, so that nothing of the click's
    // handling outlives it into the editor's modal loop.
    void resetPointer();

    BoardLinksPainter* links() const { return links_; }
    BoardMarks* marks() const { return marks_; }
    int hoveredCell() const { return hoveredCell_; }

signals:
    // A left press and release on cell `cell` (drawn or empty) without a drag.
    void cellClicked(int cell);
    // The drawn slot `slot` dragged onto the empty cell `cell`.
    void slotDropped(int slot, int cell);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createCells();
    int cellOf(QObject* watched) const;
    void setHoveredCell(int cell);
    void showEmphasis();
    bool dragEvent(int cell, QEvent* event);
    bool clickEvent(int cell, QEvent* event);

    std::array<QLabel*, GridCells> cells_{};
    std::array<QFrame*, GridLineCount> lines_{};
    std::array<std::int32_t, GridCells> cellSlots_{};
    OfficerBoard board_;
    BoardLinksPainter* links_ = nullptr;
    BoardMarks* marks_ = nullptr;
    int hoveredCell_ = -1;

    // A press on a drawn cell becomes a drag once the pointer has moved far enough. The
    // slot pressed is kept: an undo or redo during the drag may move it away.
    int pressedCell_ = -1;
    std::int32_t pressedSlot_ = -1;
    QPoint pressedAt_;
    bool dragging_ = false;
};

} // namespace quorlane

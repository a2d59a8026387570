/*
 * Draws marks over the board's cells from three kinds of state: fault cells, neighbour cells and
 * the drop cell. Each setter stores its cells and asks for a repaint, and paintEvent() draws
 * everything from what is stored. The neighbour and drop setters repaint only the cells concerned,
 * which works because every mark stays inside its cell.
 */
#include "editors/BoardMarks.h"

#include <QPainter>
#include <QPainterPath>

#include "editors/BoardGrid.h"
#include "platform/Twips.h"

namespace quorlane {

namespace {

constexpr int FaultMarkSize = 8;  // pixels along each edge of the top right corner

// The pen reaches one pixel to each side of the outline, so the inset of one keeps the frame
// within the cell: in a cell 49 pixels wide, the outline is 47 wide and the painted frame 49.
void frameCells(QPainter& painter, const std::vector<int>& cells, const QColor& colour)
{
    painter.setPen(QPen(colour, 2.0));
    painter.setBrush(Qt::NoBrush);
    for (const int cell : cells)
        painter.drawRect(QRectF(CellPixels(cell)).adjusted(1.0, 1.0, -1.0, -1.0));
}

} // namespace

BoardMarks::BoardMarks(QWidget* board) : QWidget(board)
{
    setObjectName(QStringLiteral("boardMarks"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void BoardMarks::setFaultCells(std::vector<int> cells)
{
    faultCells_ = std::move(cells);
    update();
}

// Only the cells whose frames come or go are drawn again.
void BoardMarks::setNeighbourCells(std::vector<int> required, std::vector<int> unlocked)
{
    if (required == required_ && unlocked == unlocked_)
        return;
    // Gathered before the members are replaced, since the old cells must be redrawn to lose their
    // frames.
    QRegion changed;
    for (const std::vector<int>* cells : {&required_, &unlocked_, &required, &unlocked})
        for (const int cell : *cells)
            changed += CellPixels(cell);
    required_ = std::move(required);
    unlocked_ = std::move(unlocked);
    update(changed);
}

void BoardMarks::setDropCell(int cell)
{
    if (cell == dropCell_)
        return;
    QRegion changed;
    // Going from cell 12 to 13 redraws both; going from -1 to 12 redraws only 12.
    for (const int n : {dropCell_, cell})
        if (n >= 0)
            changed += CellPixels(n);
    dropCell_ = cell;
    update(changed);
}

void BoardMarks::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const int cell : faultCells_) {
        const QRect r = CellPixels(cell);
        QPainterPath corner;
        // QRect's right() is the last pixel inside, so the edge is one further. For a cell from 0
        // that is 49 wide, right() is 48 and the mark spans 41 to 49.
        corner.moveTo(r.right() + 1, r.top());
        corner.lineTo(r.right() + 1 - FaultMarkSize, r.top());
        corner.lineTo(r.right() + 1, r.top() + FaultMarkSize);
        corner.closeSubpath();
        painter.fillPath(corner, markcolours::Fault);
    }
    frameCells(painter, required_, markcolours::Required);
    // Drawn second, so a cell in both lists shows this colour.
    frameCells(painter, unlocked_, markcolours::Unlocked);
    if (dropCell_ >= 0) {
        // Dashed, because its colour equals that of the unlocked frames.
        QPen pen(markcolours::DropAllowed, 2.0, Qt::DashLine);
        painter.setPen(pen);
        painter.drawRect(QRectF(CellPixels(dropCell_)).adjusted(1.0, 1.0, -1.0, -1.0));
    }
}

} // namespace quorlane

#include "editors/BoardView.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "archive/BoardFaults.h"
#include "archive/BoardLinks.h"
#include "editors/BoardLinksPainter.h"
#include "editors/BoardMarks.h"
#include "names/EntryTexts.h"
#include "names/SkillNames.h"
#include "platform/ErrorBox.h"
#include "platform/FormControls.h"
#include "platform/Twips.h"

namespace quorlane {

namespace {

// What a screen reader calls a cell: its place on the board, which an empty cell has no
// caption to tell.
QString cellPlace(int n)
{
    return CoreText(CellPlace(n));
}

// The grid with the lines' ends beyond it, as the window shows it.
QRect gridArea()
{
    const TwipsLine across = GridLine(HorizontalLineElement[0]);
    const TwipsLine down = GridLine(VerticalLineElement[0]);
    return QRect(TwipsPoint(across.x1, down.y1), TwipsPoint(across.x2, down.y2));
}

std::vector<int> drawnCellsOf(const std::vector<int>& linked, const std::array<std::int32_t, SlotCount>& cells)
{
    std::vector<int> drawn;
    for (const int s : linked)
        if (cells[std::size_t(s)] >= 0)
            drawn.push_back(cells[std::size_t(s)]);
    return drawn;
}

} // namespace

BoardView::BoardView(QWidget& window, QLabel& firstCell, const std::array<QFrame*, GridLineCount>& lines)
    : QWidget(&window), lines_(lines)
{
    setObjectName(QStringLiteral("boardView"));
    setGeometry(window.rect());
    lower();
    cellSlots_.fill(-1);

    // Taken over in the design's order, so that the cells lie above the lines; the
    // view lies where the window's top left corner is, so their rectangles stay.
    for (QFrame* line : lines_) {
        line->setParent(this);
        line->show();
    }
    firstCell.setParent(this);
    firstCell.show();
    firstCell.setAccessibleName(cellPlace(0));
    cells_[0] = &firstCell;
    createCells();

    const TwipsBox first = CellBox(0);
    links_ = new BoardLinksPainter(GridPixels{TwipsPoint(first.left, first.top), double(TwipsToPixels(CellPitch))},
                                   this);
    links_->setGeometry(rect());
    links_->stackUnder(cells_[0]);
    marks_ = new BoardMarks(this);
    marks_->setGeometry(rect());
    marks_->raise();

    for (QLabel* cell : cells_)
        cell->installEventFilter(this);
}

void BoardView::createCells()
{
    const QLabel* model = cells_[0];
    for (int i = 1; i < GridCells; ++i) {
        auto* cell = new QLabel(this);
        cell->setObjectName(ControlArrayName("lbl", i));
        cell->setAccessibleName(cellPlace(i));
        cell->setTextFormat(model->textFormat());
        cell->setAlignment(model->alignment());
        cell->setWordWrap(model->wordWrap());
        cell->setFont(model->font());
        cell->setPalette(model->palette());
        cell->setAutoFillBackground(model->autoFillBackground());
        // Each cell is placed from its neighbour: right of the one before it in the first
        // row, below the one above it in the others.
        const QRect from = i >= GridColumns ? cells_[i - GridColumns]->geometry() : cells_[i - 1]->geometry();
        const QPoint offset = i >= GridColumns ? QPoint(0, TwipsToPixels(CellPitch))
                                               : QPoint(TwipsToPixels(CellPitch), 0);
        cell->setGeometry(QRect(from.topLeft() + offset, model->size()));
        cell->show();
        cells_[i] = cell;
    }
}

void BoardView::showBoard(const OfficerBoard& board, const OfficerSkills& skills)
{
    board_ = board;
    cellSlots_ = CellSlots(board);
    for (int n = 0; n < GridCells; ++n) {
        QLabel& cell = *cells_[std::size_t(n)];
        const std::int32_t s = cellSlots_[std::size_t(n)];
        // Opaque white for a drawn cell, transparent for an empty one: only the
        // background fill changes, the palette was set once when the cell was made.
        if (s < 0) {
            cell.clear();
            cell.setAutoFillBackground(false);
            continue;
        }
        // The caption's CR LF is a line break; Qt breaks lines at the LF alone.
        QString caption = CoreText(BoardCellCaption(s, skills.Slots[std::size_t(s)]));
        caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        cell.setText(caption);
        cell.setAutoFillBackground(true);
    }

    std::vector<QRectF> covers;  // the drawn cells, opaque over the lines, less a pixel's margin
    for (int n = 0; n < GridCells; ++n)
        if (cellSlots_[std::size_t(n)] >= 0)
            covers.push_back(QRectF(cells_[std::size_t(n)]->geometry()).adjusted(1, 1, -1, -1));
    links_->setLines(BoardLines(board), std::move(covers));

    const std::vector<BoardFault> faults = FindBoardFaults(board, &skills);
    std::vector<int> faultCells;
    for (int n = 0; n < GridCells; ++n) {
        QLabel& cell = *cells_[std::size_t(n)];
        const std::int32_t s = cellSlots_[std::size_t(n)];
        if (s < 0) {
            cell.setToolTip({});
            cell.setAccessibleName(cellPlace(n));
            cell.setAccessibleDescription({});
            continue;
        }
        QString text = CoreText(LinkSummary(board, skills, s));
        const std::vector<BoardFault> own = FaultsOfSlot(faults, s);
        for (const BoardFault& fault : own)
            text += QStringLiteral("\n问题：") + CoreText(FaultText(fault));
        if (!own.empty())
            faultCells.push_back(n);
        cell.setToolTip(text);
        cell.setAccessibleName(QStringLiteral("%1：%2 %3").arg(cellPlace(n)).arg(s).arg(
            CoreText(SkillName(skills.Slots[std::size_t(s)]))));
        cell.setAccessibleDescription(text);
    }
    marks_->setFaultCells(std::move(faultCells));
    showEmphasis();
}

void BoardView::setLinksShown(bool shown)
{
    links_->setVisible(shown);
}

QImage BoardView::renderImage(qreal scale)
{
    const int hovered = hoveredCell_;
    hoveredCell_ = -1;
    showEmphasis();
    marks_->setDropCell(-1);

    links_->setDrawDirectly(true);
    const QRect area = gridArea();
    QImage image(area.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(palette().color(QPalette::Window));
    render(&image, QPoint(), QRegion(area), QWidget::DrawChildren);
    links_->setDrawDirectly(false);

    hoveredCell_ = hovered;
    showEmphasis();
    return image;
}

void BoardView::resetPointer()
{
    if (pressedCell_ >= 0)
        cells_[std::size_t(pressedCell_)]->unsetCursor();
    pressedCell_ = -1;
    pressedSlot_ = -1;
    dragging_ = false;
    marks_->setDropCell(-1);
    setHoveredCell(-1);
}

void BoardView::setHoveredCell(int cell)
{
    if (cell == hoveredCell_)
        return;
    hoveredCell_ = cell;
    showEmphasis();
}

void BoardView::showEmphasis()
{
    const std::int32_t s = hoveredCell_ < 0 ? -1 : cellSlots_[std::size_t(hoveredCell_)];
    links_->setStrongSlot(s);
    if (s < 0) {
        marks_->setNeighbourCells({}, {});
        return;
    }
    const std::array<std::int32_t, SlotCount> cells = DrawnCells(board_);
    const SlotNeighbours neighbours = Neighbours(board_, s);
    marks_->setNeighbourCells(drawnCellsOf(neighbours.required, cells), drawnCellsOf(neighbours.unlocked, cells));
}

int BoardView::cellOf(QObject* watched) const
{
    const auto found = std::find(cells_.begin(), cells_.end(), watched);
    return found == cells_.end() ? -1 : int(found - cells_.begin());
}

bool BoardView::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Enter && type != QEvent::Leave && type != QEvent::MouseButtonPress
        && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    const int cell = cellOf(watched);
    if (cell < 0)
        return QWidget::eventFilter(watched, event);
    switch (type) {
    case QEvent::Enter:
        setHoveredCell(cell);
        return false;
    case QEvent::Leave:
        if (hoveredCell_ == cell && !dragging_)
            setHoveredCell(-1);
        return false;
    case QEvent::MouseMove:
        return dragEvent(cell, event);
    default:
        return dragEvent(cell, event) || clickEvent(cell, event);
    }
}

// A press on a drawn cell, a move beyond the drag distance and a release over an empty
// cell move the slot there; anything else is left to the click, so that a press and
// release without moving stays a click.
bool BoardView::dragEvent(int cell, QEvent* event)
{
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint onBoard = cells_[std::size_t(cell)]->mapTo(this, mouse->position().toPoint());
    if (event->type() == QEvent::MouseButtonPress) {
        const bool drawn = cellSlots_[std::size_t(cell)] >= 0;
        pressedCell_ = mouse->button() == Qt::LeftButton && drawn ? cell : -1;
        pressedSlot_ = pressedCell_ < 0 ? -1 : cellSlots_[std::size_t(cell)];
        pressedAt_ = onBoard;
        dragging_ = false;
        return false;
    }
    if (pressedCell_ < 0)
        return false;
    const auto dropCell = [&] {
        const int target = CellAt(onBoard);
        return target >= 0 && cellSlots_[std::size_t(target)] < 0 ? target : -1;
    };
    if (event->type() == QEvent::MouseMove) {
        if (!(mouse->buttons() & Qt::LeftButton))
            return false;
        if (!dragging_ && (onBoard - pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
            dragging_ = true;
            cells_[std::size_t(pressedCell_)]->setCursor(Qt::ClosedHandCursor);
        }
        if (dragging_)
            marks_->setDropCell(dropCell());
        return dragging_;
    }
    if (mouse->button() != Qt::LeftButton)
        return false;
    const int from = pressedCell_;
    const bool dragged = dragging_;
    pressedCell_ = -1;
    dragging_ = false;
    if (!dragged)
        return false;
    cells_[std::size_t(from)]->unsetCursor();
    marks_->setDropCell(-1);
    // Only the slot pressed moves, and only while it is still where the drag began.
    const int target = dropCell();
    if (target >= 0 && cellSlots_[std::size_t(from)] == pressedSlot_)
        emit slotDropped(pressedSlot_, target);
    return true;
}

// A click is a left press and release on the same cell; the cells take every press and
// release, of any button, so that none reaches the window under them.
bool BoardView::clickEvent(int cell, QEvent* event)
{
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return true;
    if (event->type() == QEvent::MouseButtonRelease
        && cells_[std::size_t(cell)]->rect().contains(mouse->position().toPoint()))
        emit cellClicked(cell);
    return true;
}

} // namespace quorlane

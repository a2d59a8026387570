/*
 * Lays a links painter under the board window's cells and a marks layer over them, and watches the
 * cells' mouse events through an event filter. refresh() derives lines, faults and texts from the
 * officer's records, while hovering passes through setHoveredCell() to showEmphasis(), which
 * updates both layers. Presses, moves and releases go to dragEvent(), which remembers the press
 * between events and finally asks the window to move the slot. The records are only read here; the
 * cell-to-slot table is the window's and must be current before refresh() runs.
 */
#include "editors/BoardTree.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "archive/BoardFaults.h"
#include "archive/BoardLinks.h"
#include "editors/BoardImageExport.h"
#include "editors/BoardLinksPainter.h"
#include "editors/BoardMarks.h"
#include "editors/BoardSettings.h"
#include "editors/frmSkillTreeUI.h"
#include "names/OfficerNames.h"
#include "names/SkillNames.h"
#include "platform/Twips.h"

namespace quorlane {

namespace {

// CellPosition counts from 0 and the text from 1, so X 0, Y 0 reads as row 1, column 1.
QString cellPlace(int n)
{
    const CellXY at = CellPosition(n);
    return QStringLiteral("第 %1 行第 %2 列").arg(at.Y + 1).arg(at.X + 1);
}

// The grid with the lines' ends beyond it, as the window shows it.
QRect gridArea()
{
    const TwipsLine across = GridLine(HorizontalLineElement[0]);
    const TwipsLine down = GridLine(VerticalLineElement[0]);
    // A QRect made from two corner points includes both of them, so the lines' last pixels are
    // inside.
    return QRect(TwipsPoint(across.x1, down.y1), TwipsPoint(across.x2, down.y2));
}

// Keeps the order of `linked` and drops slots that have no cell: for {2, 5} with cells[2] = 17 and
// cells[5] = -1 the result is {17}.
std::vector<int> drawnCellsOf(const std::vector<int>& linked, const std::array<std::int32_t, SlotCount>& cells)
{
    std::vector<int> drawn;
    for (const int s : linked)
        if (cells[std::size_t(s)] >= 0)
            drawn.push_back(cells[std::size_t(s)]);
    return drawn;
}

} // namespace

// Uses the window's cells and its menu at once, so both must exist before this is constructed.
// `state` is kept by reference and must outlive the object.
BoardTree::BoardTree(frmSkillTreeUI& board, const ArchiveState& state)
    : QObject(&board), board_(board), state_(state)
{
    setObjectName(QStringLiteral("boardTree"));
    const TwipsBox first = CellBox(0);
    links_ = new BoardLinksPainter(GridPixels{TwipsPoint(first.left, first.top), double(TwipsToPixels(CellPitch))},
                                   &board);
    links_->setGeometry(board.rect());
    links_->stackUnder(board.lbl[0]);
    marks_ = new BoardMarks(&board);
    marks_->setGeometry(board.rect());
    marks_->raise();

    chkShowLinks = new QCheckBox(QStringLiteral("显示连线"), &board);
    chkShowLinks->setObjectName(QStringLiteral("chkShowLinks"));
    chkShowLinks->setGeometry(TwipsRect(GridLeft, 60, 1800, 330));
    // Set before toggled is connected, so that loading the flag does not store it again; the
    // links' visibility therefore has to be set by hand here.
    chkShowLinks->setChecked(LoadShowLinks());
    links_->setVisible(chkShowLinks->isChecked());
    connect(chkShowLinks, &QCheckBox::toggled, this, [this](bool show) {
        links_->setVisible(show);
        SaveShowLinks(show);
    });

    // The picture has twice the screen's density: a device pixel ratio of 1.5 gives a scale of 3.
    export_ = new BoardImageExport(board, board.boardMenu(),
                                   [this] { return renderImage(2.0 * board_.devicePixelRatioF()); }, state_);
    export_->setSuggestion({ArchiveFolderOf(state.DataPath),
                            QStringLiteral("技能盘-%1.png")
                                .arg(QString::fromUtf8(OfficerName(board.lID()).data(),
                                                       qsizetype(OfficerName(board.lID()).size())))});

    for (QLabel* cell : board.lbl)
        cell->installEventFilter(this);
    refresh();
}

void BoardTree::refresh()
{
    const OfficerBoard& board = state_.BoardRecords[std::size_t(board_.lID())];
    const OfficerSkills& skills = state_.SkillRecords[std::size_t(board_.lID())];
    std::vector<QRectF> covers;  // the drawn cells, opaque over the lines, less a pixel's margin
    for (int n = 0; n < BoardCellCount; ++n)
        if (board_.CellSlot()[std::size_t(n)] >= 0)
            covers.push_back(QRectF(board_.lbl[std::size_t(n)]->geometry()).adjusted(1, 1, -1, -1));
    links_->setLines(BoardLines(board), std::move(covers));

    // Searched once for the whole board; the loop then picks out each slot's own faults.
    const std::vector<BoardFault> faults = FindBoardFaults(board, &skills);
    std::vector<int> faultCells;
    for (int n = 0; n < BoardCellCount; ++n) {
        QLabel& cell = *board_.lbl[std::size_t(n)];
        const std::int32_t s = board_.CellSlot()[std::size_t(n)];
        if (s < 0) {
            // The cell may have held a slot at the last refresh, so its old texts must go.
            cell.setToolTip({});
            cell.setAccessibleName(cellPlace(n));
            cell.setAccessibleDescription({});
            continue;
        }
        QString text = QString::fromStdString(LinkSummary(board, skills, s));
        const std::vector<BoardFault> own = FaultsOfSlot(faults, s);
        for (const BoardFault& fault : own)
            text += QStringLiteral("\n问题：") + QString::fromStdString(FaultText(fault));
        if (!own.empty())
            faultCells.push_back(n);
        cell.setToolTip(text);
        cell.setAccessibleName(QStringLiteral("%1：%2 %3").arg(cellPlace(n)).arg(s).arg(
            QString::fromUtf8(SkillName(skills.Slots[std::size_t(s)]).data())));
        cell.setAccessibleDescription(text);
    }
    marks_->setFaultCells(std::move(faultCells));
    // The hovered cell may hold another slot now, or none. setHoveredCell() would return early
    // because the cell number is unchanged.
    showEmphasis();
}

QImage BoardTree::renderImage(qreal scale)
{
    // The emphasis is taken off for the picture and put back at the end. The drop mark is not put
    // back; during a drag the next move sets it again.
    const int hovered = hoveredCell_;
    hoveredCell_ = -1;
    showEmphasis();
    marks_->setDropCell(-1);

    links_->setDrawDirectly(true);
    const QRect area = gridArea();
    // The image is enlarged while its pixel ratio keeps the painting in window coordinates: an
    // area of 700 by 400 at scale 2 becomes 1400 by 800 pixels.
    QImage image(area.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // DrawChildren alone leaves out the window's own background, so it is filled in first.
    image.fill(board_.palette().color(QPalette::Window));
    board_.render(&image, QPoint(), QRegion(area), QWidget::DrawChildren);
    links_->setDrawDirectly(false);

    hoveredCell_ = hovered;
    showEmphasis();
    return image;
}

void BoardTree::resetPointer()
{
    // Must come before pressedCell_ is cleared, since that index tells which cell carries the drag
    // cursor.
    if (pressedCell_ >= 0)
        board_.lbl[std::size_t(pressedCell_)]->unsetCursor();
    pressedCell_ = -1;
    pressedSlot_ = -1;
    dragging_ = false;
    marks_->setDropCell(-1);
    setHoveredCell(-1);
}

void BoardTree::setHoveredCell(int cell)
{
    if (cell == hoveredCell_)
        return;
    hoveredCell_ = cell;
    showEmphasis();
}

void BoardTree::showEmphasis()
{
    // An empty cell gives -1 just as no cell does, so pointing at one clears the emphasis.
    const std::int32_t s = hoveredCell_ < 0 ? -1 : board_.CellSlot()[std::size_t(hoveredCell_)];
    links_->setStrongSlot(s);
    if (s < 0) {
        marks_->setNeighbourCells({}, {});
        return;
    }
    const OfficerBoard& board = state_.BoardRecords[std::size_t(board_.lID())];
    // Indexed by slot and giving cells, the reverse of the window's CellSlot().
    const std::array<std::int32_t, SlotCount> cells = DrawnCells(board);
    const SlotNeighbours neighbours = Neighbours(board, s);
    marks_->setNeighbourCells(drawnCellsOf(neighbours.required, cells), drawnCellsOf(neighbours.unlocked, cells));
}

int BoardTree::cellOf(QObject* watched) const
{
    const auto found = std::find(board_.lbl.begin(), board_.lbl.end(), watched);
    return found == board_.lbl.end() ? -1 : int(found - board_.lbl.begin());
}

int BoardTree::cellAt(const QPoint& boardPoint) const
{
    // Neighbouring cells overlap by a pixel; the one made later lies on top.
    for (int n = BoardCellCount - 1; n >= 0; --n)
        if (board_.lbl[std::size_t(n)]->geometry().contains(boardPoint))
            return n;
    return -1;
}

bool BoardTree::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The filter sees every event of the labels, so the type is tested before the search through
    // the cells.
    if (type != QEvent::Enter && type != QEvent::Leave && type != QEvent::MouseButtonPress
        && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const int cell = cellOf(watched);
    if (cell < 0)
        return false;
    switch (type) {
    case QEvent::Enter:
        setHoveredCell(cell);
        return false;
    case QEvent::Leave:
        // A Leave from a cell that is no longer the hovered one must not clear the newer one, and
        // during a drag the emphasis stays.
        if (hoveredCell_ == cell && !dragging_)
            setHoveredCell(-1);
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return dragEvent(cell, event);
    default:
        return false;
    }
}

// A press on a drawn cell, a move beyond the drag distance and a release over an empty
// cell move the slot there; anything else is left to the window, so that a press and
// release without moving stays a click.
bool BoardTree::dragEvent(int cell, QEvent* event)
{
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Qt keeps sending moves to the label that was pressed, even with the pointer outside it, so
    // the cell under the pointer must be found in board coordinates.
    const QPoint onBoard = board_.lbl[std::size_t(cell)]->mapTo(&board_, mouse->position().toPoint());
    if (event->type() == QEvent::MouseButtonPress) {
        const bool drawn = board_.CellSlot()[std::size_t(cell)] >= 0;
        pressedCell_ = mouse->button() == Qt::LeftButton && drawn ? cell : -1;
        pressedSlot_ = pressedCell_ < 0 ? -1 : board_.CellSlot()[std::size_t(cell)];
        pressedAt_ = onBoard;
        dragging_ = false;
        return false;
    }
    if (pressedCell_ < 0)
        return false;
    // Gives -1 beside the grid and over a drawn cell, which also takes the drop mark away.
    const auto dropCell = [&] {
        const int target = cellAt(onBoard);
        return target >= 0 && board_.CellSlot()[std::size_t(target)] < 0 ? target : -1;
    };
    if (event->type() == QEvent::MouseMove) {
        if (!(mouse->buttons() & Qt::LeftButton))
            return false;
        // With a start distance of 10, a move by (6, 4) begins the drag and one by (6, 3) does
        // not. Once begun, moving back does not end it.
        if (!dragging_ && (onBoard - pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
            dragging_ = true;
            board_.lbl[std::size_t(pressedCell_)]->setCursor(Qt::ClosedHandCursor);
        }
        if (dragging_)
            marks_->setDropCell(dropCell());
        return dragging_;
    }
    if (mouse->button() != Qt::LeftButton)
        return false;
    // Copied and cleared first, so that whatever moveSlotToCell() sets off finds no press or drag
    // in progress.
    const int from = pressedCell_;
    const bool dragged = dragging_;
    pressedCell_ = -1;
    dragging_ = false;
    if (!dragged)
        return false;
    board_.lbl[std::size_t(from)]->unsetCursor();
    marks_->setDropCell(-1);
    // Only the slot pressed moves, and only while it is still where the drag began.
    const int target = dropCell();
    if (target >= 0 && board_.CellSlot()[std::size_t(from)] == pressedSlot_)
        board_.moveSlotToCell(pressedSlot_, target);
    // The release of a drag is consumed even when no slot moved, so that it is not taken for a
    // click.
    return true;
}

} // namespace quorlane

#include "editors/BoardLinksPainter.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>

namespace quorlane {

namespace {

constexpr double CellHalf = 25.0;      // pixels from a cell's centre to just outside its edge
constexpr double ReverseOffset = 3.0;  // two lines between the same slots run side by side
constexpr double EdgeMarkRadius = 3.5;

// Where a line from `from` towards the centre `to` enters the cell around `to`.
QPointF cellEntry(const QPointF& from, const QPointF& to)
{
    const QPointF d = to - from;
    const double ax = std::abs(d.x());
    const double ay = std::abs(d.y());
    if (ax == 0 && ay == 0)
        return to;
    const double back = std::min(ax > 0 ? CellHalf / ax : 1.0, ay > 0 ? CellHalf / ay : 1.0);
    return to - d * std::min(back, 1.0);
}

void paintLine(QPainter& painter, const GridPixels& grid, const BoardLine& line, bool strong)
{
    QPointF start = grid.at(line.start);
    QPointF end = grid.at(line.end);
    const QPointF d = end - start;
    const double length = std::hypot(d.x(), d.y());
    if (length == 0)
        return;
    const QPointF unit = d / length;
    if (line.reverseExists) {
        const QPointF right(-unit.y(), unit.x());
        start += right * ReverseOffset;
        end += right * ReverseOffset;
    }
    const QPointF tip = line.endAtEdge ? end : cellEntry(start, end);

    const QColor colour = line.mutual ? (strong ? linkcolours::AgreeingStrong : linkcolours::Agreeing)
                                      : (strong ? linkcolours::OneSidedStrong : linkcolours::OneSided);
    QPen pen(colour, strong ? 2.6 : 1.4);
    pen.setCapStyle(Qt::FlatCap);
    if (!line.mutual)
        pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double head = strong ? 10.0 : 8.0;
    painter.drawLine(start, tip - unit * (head * 0.6));

    // The arrow head, solid even on a dashed line.
    const QPointF across(-unit.y() * head * 0.45, unit.x() * head * 0.45);
    const QPointF back = tip - unit * head;
    QPainterPath arrow;
    arrow.moveTo(tip);
    arrow.lineTo(back + across);
    arrow.lineTo(back - across);
    arrow.closeSubpath();
    painter.fillPath(arrow, colour);

    painter.setPen(QPen(colour.darker(130), 1.0));
    painter.setBrush(QColor(255, 255, 255));
    for (const auto& [atEdge, point] : {std::pair{line.startAtEdge, start}, std::pair{line.endAtEdge, end}})
        if (atEdge)
            painter.drawEllipse(point, EdgeMarkRadius, EdgeMarkRadius);
}

} // namespace

void PaintBoardLines(QPainter& painter, const GridPixels& grid, const std::vector<BoardLine>& lines,
                     int strongSlot)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    const auto isStrong = [strongSlot](const BoardLine& line) {
        return strongSlot >= 0 && (line.from == strongSlot || line.to == strongSlot);
    };
    for (const BoardLine& line : lines)
        if (!isStrong(line))
            paintLine(painter, grid, line, false);
    for (const BoardLine& line : lines)
        if (isStrong(line))
            paintLine(painter, grid, line, true);
}

BoardLinksPainter::BoardLinksPainter(const GridPixels& grid, QWidget* board) : QWidget(board), grid_(grid)
{
    setObjectName(QStringLiteral("boardLinks"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void BoardLinksPainter::setLines(std::vector<BoardLine> lines)
{
    lines_ = std::move(lines);
    update();
}

void BoardLinksPainter::setStrongSlot(int slot)
{
    if (slot == strongSlot_)
        return;
    strongSlot_ = slot;
    update();
}

void BoardLinksPainter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintBoardLines(painter, grid_, lines_, strongSlot_);
}

} // namespace quorlane

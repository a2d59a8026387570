#include "editors/BoardLinksPainter.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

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

// The part of the segment from a to b, as parameters 0..1, that lies inside `box`;
// empty (first > second) when none does.
std::pair<double, double> insideOf(const QPointF& a, const QPointF& b, const QRectF& box)
{
    double t0 = 0;
    double t1 = 1;
    const QPointF d = b - a;
    const double p[] = {-d.x(), d.x(), -d.y(), d.y()};
    const double q[] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(), box.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return {1, 0};
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    return {t0, t1};
}

// The pieces of the segment from a to b that no box covers.
void addVisiblePieces(QVector<QLineF>& pieces, const QPointF& a, const QPointF& b, const std::vector<QRectF>& covers)
{
    std::vector<std::pair<double, double>> hidden;
    for (const QRectF& box : covers) {
        const auto inside = insideOf(a, b, box);
        if (inside.first < inside.second)
            hidden.push_back(inside);
    }
    std::sort(hidden.begin(), hidden.end());
    const QPointF d = b - a;
    const double minimum = 0.5 / std::max(1.0, std::hypot(d.x(), d.y()));  // half a pixel
    double from = 0;
    for (const auto& [hiddenFrom, hiddenTo] : hidden) {
        if (hiddenFrom - from > minimum)
            pieces.append(QLineF(a + d * from, a + d * hiddenFrom));
        from = std::max(from, hiddenTo);
    }
    if (1 - from > minimum)
        pieces.append(QLineF(a + d * from, b));
}

void addLine(LineDrawing::Batch& batch, const GridPixels& grid, const BoardLine& line, double head,
             const std::vector<QRectF>& covers)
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
    addVisiblePieces(batch.shafts, start, tip - unit * (head * 0.6), covers);

    const QPointF across(-unit.y() * head * 0.45, unit.x() * head * 0.45);
    const QPointF back = tip - unit * head;
    batch.heads.moveTo(tip);
    batch.heads.lineTo(back + across);
    batch.heads.lineTo(back - across);
    batch.heads.closeSubpath();
    if (line.startAtEdge)
        batch.edgeMarks.append(start);
    if (line.endAtEdge)
        batch.edgeMarks.append(end);
}

void paintBatch(QPainter& painter, const LineDrawing::Batch& batch, const QColor& colour, double width,
                Qt::PenStyle style)
{
    if (batch.heads.isEmpty())
        return;
    painter.setPen(QPen(colour, width, style, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawLines(batch.shafts);
    painter.fillPath(batch.heads, colour);  // solid even on a dashed line
    painter.setPen(QPen(colour.darker(130), 1.0));
    painter.setBrush(QColor(255, 255, 255));
    for (const QPointF& mark : batch.edgeMarks)
        painter.drawEllipse(mark, EdgeMarkRadius, EdgeMarkRadius);
}

} // namespace

LineDrawing::LineDrawing(const GridPixels& grid, const std::vector<BoardLine>& lines, bool strong,
                         const std::vector<QRectF>& covers)
    : strong_(strong)
{
    const double head = strong ? 10.0 : 8.0;
    for (const BoardLine& line : lines)
        addLine(line.mutual ? agreeing_ : oneSided_, grid, line, head, covers);
}

void LineDrawing::paint(QPainter& painter) const
{
    // A plain line one pixel wide takes the painter's quick way for thin lines.
    const double width = strong_ ? 2.4 : 1.0;
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintBatch(painter, agreeing_, strong_ ? linkcolours::AgreeingStrong : linkcolours::Agreeing, width,
               Qt::SolidLine);
    paintBatch(painter, oneSided_, strong_ ? linkcolours::OneSidedStrong : linkcolours::OneSided, width,
               Qt::DashLine);
}

QRect LinePixels(const GridPixels& grid, const BoardLine& line)
{
    const QRectF ends = QRectF(grid.at(line.start), grid.at(line.end)).normalized();
    const int margin = 8;  // the arrow head, an edge mark, a line offset beside its reverse
    return ends.toAlignedRect().adjusted(-margin, -margin, margin, margin);
}

BoardLinksPainter::BoardLinksPainter(const GridPixels& grid, QWidget* board) : QWidget(board), grid_(grid)
{
    setObjectName(QStringLiteral("boardLinks"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void BoardLinksPainter::setLines(std::vector<BoardLine> lines, std::vector<QRectF> covers)
{
    lines_ = std::move(lines);
    covers_ = std::move(covers);
    plain_ = LineDrawing(grid_, lines_, false, covers_);
    linesArea_ = pixelsOf(lines_);
    picture_ = QImage();
    strongLines_ = linesOf(strongSlot_);
    strong_ = LineDrawing(grid_, strongLines_, true, covers_);
    update();
}

void BoardLinksPainter::setStrongSlot(int slot)
{
    if (slot == strongSlot_)
        return;
    const QRect before = pixelsOf(strongLines_);
    strongSlot_ = slot;
    strongLines_ = linesOf(slot);
    strong_ = LineDrawing(grid_, strongLines_, true, covers_);
    update(before | pixelsOf(strongLines_));
}

std::vector<BoardLine> BoardLinksPainter::linesOf(int slot) const
{
    std::vector<BoardLine> found;
    if (slot >= 0)
        std::copy_if(lines_.begin(), lines_.end(), std::back_inserter(found),
                     [slot](const BoardLine& line) { return line.from == slot || line.to == slot; });
    return found;
}

QRect BoardLinksPainter::pixelsOf(const std::vector<BoardLine>& lines) const
{
    QRect covered;
    for (const BoardLine& line : lines)
        covered |= LinePixels(grid_, line);
    return covered;
}

void BoardLinksPainter::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (drawDirectly_) {
        plain_.paint(painter);
    } else {
        // The cells over the layer leave it a region of many rectangles, through which
        // every pixel of a line would be clipped one by one; the lines are drawn once
        // into a picture without them, and copied rectangle by rectangle.
        const qreal ratio = devicePixelRatioF();
        if (picture_.isNull() || picture_.devicePixelRatio() != ratio || picture_.size() != size() * ratio) {
            picture_ = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
            picture_.setDevicePixelRatio(ratio);
            picture_.fill(Qt::transparent);
            QPainter onPicture(&picture_);
            plain_.paint(onPicture);
        }
        for (const QRect& gap : event->region()) {
            const QRect area = gap & linesArea_;
            if (area.isEmpty())
                continue;
            painter.setClipRect(area);
            painter.drawImage(area.topLeft(), picture_,
                              QRect((QPointF(area.topLeft()) * ratio).toPoint(), area.size() * ratio));
        }
        painter.setClipping(false);
    }
    strong_.paint(painter);  // over the plain lines, which they cover
}

} // namespace quorlane

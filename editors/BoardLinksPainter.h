#pragma once

#include <vector>

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QVector>
#include <QWidget>

#include "archive/BoardLinks.h"

class QPainter;

namespace quorlane {

// The colours of the drawn links, light enough for the grid, the cells and their text
// to read as before; a pointed slot's links are drawn stronger.
namespace linkcolours {
inline const QColor Agreeing(125, 160, 215);
inline const QColor OneSided(240, 160, 70);
inline const QColor AgreeingStrong(25, 85, 205);
inline const QColor OneSidedStrong(215, 105, 0);
} // namespace linkcolours

// Grid units to the board window's pixels: the grid's top left corner and the pitch of
// its cells.
struct GridPixels {
    QPointF origin;
    double pitch = 48;

    QPointF at(const GridPoint& point) const
    {
        return origin + QPointF(point.x * pitch, point.y * pitch);
    }
};

// The lines of a board, worked out for drawing: a line from cell centre to cell centre
// with an arrow head where it enters the cell of the slot it unlocks, dashed in the
// warning colour when its counterpart is missing, ending with a mark at the grid's edge
// where a slot is drawn nowhere; stronger with `strong`. Only the pieces of the lines
// that no rectangle of `covers` (the opaque cells over them) hides are drawn.
class LineDrawing {
public:
    struct Batch {
        QVector<QLineF> shafts;
        QPainterPath heads;
        QVector<QPointF> edgeMarks;
    };

    LineDrawing() = default;
    LineDrawing(const GridPixels& grid, const std::vector<BoardLine>& lines, bool strong,
                const std::vector<QRectF>& covers);

    void paint(QPainter& painter) const;

private:
    // One pen and one fill for each colour: a board of a hundred lines is a few calls.
    Batch agreeing_;
    Batch oneSided_;
    bool strong_ = false;
};

// The pixels a line covers, arrow head and edge marks included.
QRect LinePixels(const GridPixels& grid, const BoardLine& line);

// The board window's layer of links: it lies above the grid lines and under the cells,
// which cover the lines where they hold a slot; it takes no mouse input. The strong
// lines of the pointed slot are drawn over the others, and a change of the pointed slot
// repaints only where its lines lie.
class BoardLinksPainter : public QWidget {
public:
    BoardLinksPainter(const GridPixels& grid, QWidget* board);

    // The lines, and the rectangles of the cells that lie over them.
    void setLines(std::vector<BoardLine> lines, std::vector<QRectF> covers);
    void setStrongSlot(int slot);  // -1 for none
    const std::vector<BoardLine>& lines() const { return lines_; }

    // Draws the lines themselves rather than the picture kept of them at the screen's
    // resolution: for a paint at another resolution (an exported image).
    void setDrawDirectly(bool direct) { drawDirectly_ = direct; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<BoardLine> linesOf(int slot) const;
    QRect pixelsOf(const std::vector<BoardLine>& lines) const;

    GridPixels grid_;
    std::vector<BoardLine> lines_;
    std::vector<BoardLine> strongLines_;
    std::vector<QRectF> covers_;
    LineDrawing plain_;
    LineDrawing strong_;
    QRect linesArea_;  // where the plain lines lie
    QImage picture_;   // the plain lines as drawn; null once they change
    bool drawDirectly_ = false;
    int strongSlot_ = -1;
};

} // namespace quorlane

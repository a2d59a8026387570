#include "editors/BoardCellFrame.h"

#include <QPainter>

#include "editors/BoardGrid.h"

namespace quorlane {

namespace {

constexpr qreal FrameWidth = 3.0;

} // namespace

BoardCellFrame::BoardCellFrame(QWidget& window) : QWidget(&window)
{
    setObjectName(QStringLiteral("boardCellFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(window.rect());
    hide();
}

void BoardCellFrame::setCell(int cell)
{
    cell_ = cell >= 0 && cell < GridCells ? cell : -1;
    setVisible(cell_ >= 0);
    if (cell_ >= 0)
        raise();
    update();
}

void BoardCellFrame::paintEvent(QPaintEvent*)
{
    if (cell_ < 0)
        return;
    QPainter painter(this);
    painter.setPen(QPen(Colour, FrameWidth));
    painter.setBrush(Qt::NoBrush);
    // Drawn just outside the cell, so that the slot's number and name and the fault mark
    // in its corner stay as they are.
    const qreal out = FrameWidth / 2.0;
    painter.drawRect(QRectF(CellPixels(cell_)).adjusted(-out, -out, out, out));
}

} // namespace quorlane

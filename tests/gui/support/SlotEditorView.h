#pragma once

// Reading the skill slot editor as the user sees it: which rows are yellow, what a row's
// list and box show.

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>

#include "editors/frmEdit.h"

namespace quorlane::test {

// Whether most of the widget is painted in the highlight yellow (255, 255, 0). A style
// may shade a list's face as it does a button's, so near-yellow counts too.
inline bool ShowsYellow(QWidget& widget)
{
    const QImage image = widget.grab().toImage();
    qsizetype yellow = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) >= 0xE0 && qGreen(pixel) >= 0xE0 && qBlue(pixel) <= 0x80)
                ++yellow;
        }
    }
    return yellow * 2 > qsizetype(image.width()) * image.height();
}

// A row is marked when both its list and its box are yellow; a row with only one of the
// two yellow is a fault that this reports as neither.
enum class RowLook { Plain, Yellow, Mixed };

inline RowLook LookOfRow(frmEdit& editor, int row)
{
    const bool list = ShowsYellow(*editor.cmb[row]);
    const bool box = ShowsYellow(*editor.txtEdit[row]);
    if (list && box)
        return RowLook::Yellow;
    return list || box ? RowLook::Mixed : RowLook::Plain;
}

// The rows that are yellow, in row order.
inline QList<int> YellowRows(frmEdit& editor)
{
    QList<int> rows;
    for (int row = 0; row < SlotCount; ++row)
        if (LookOfRow(editor, row) != RowLook::Plain)
            rows << row;
    return rows;
}

} // namespace quorlane::test

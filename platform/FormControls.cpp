#include "platform/FormControls.h"

#include <initializer_list>

#include <QColor>
#include <QFont>
#include <QLatin1String>
#include <QPalette>
#include <QString>
#include <QWidget>

namespace quorlane {

QString ControlArrayName(const char* array, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
}

void SetTextColour(QWidget& widget, const QColor& colour)
{
    // One colour for every role a control draws its text in, whatever its kind.
    QPalette palette = widget.palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, colour);
    widget.setPalette(palette);
}

QFont FormFont(const char* family, double points, bool bold)
{
    QFont font(QString::fromUtf8(family));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace quorlane

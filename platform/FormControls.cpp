/*
 * Names, colours and fonts for the forms' controls. FormFont asks FormFontFamilies for a chain of
 * faces, and both use isSerif to choose between serif and sans-serif, so the fallback faces and
 * the style hint agree.
 */
#include "platform/FormControls.h"

#include <initializer_list>

#include <QColor>
#include <QFont>
#include <QLatin1String>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "platform/SystemCalls.h"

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

namespace {

// The Sans test is there for names such as "Microsoft Sans Serif", which contain "Serif" but are
// not serif faces. It applies to the "Serif" match alone, since && binds tighter than ||; "Times"
// is enough by itself.
bool isSerif(const QString& family)
{
    return family.contains(QLatin1String("Times"), Qt::CaseInsensitive)
        || family.contains(QLatin1String("Serif"), Qt::CaseInsensitive)
               && !family.contains(QLatin1String("Sans"), Qt::CaseInsensitive);
}

} // namespace

QStringList FormFontFamilies(const QString& family)
{
    QStringList chain{family};
    // Skips empty names and repeats in any letter case, so for "Tahoma" the chain starts with it
    // and goes straight on to "Microsoft Sans Serif".
    const auto add = [&chain](const QString& next) {
        if (!next.isEmpty() && !chain.contains(next, Qt::CaseInsensitive))
            chain << next;
    };
    const QStringList serif{QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                            QStringLiteral("DejaVu Serif")};
    const QStringList sans{QStringLiteral("Tahoma"), QStringLiteral("Microsoft Sans Serif"),
                           QStringLiteral("Segoe UI"), QStringLiteral("Arial"),
                           QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    for (const QString& next : isSerif(family) ? serif : sans)
        add(next);
    for (const char* chinese : {"Microsoft YaHei", "SimSun", "Noto Sans CJK SC", "WenQuanYi Micro Hei"})
        add(QString::fromUtf8(chinese));
    for (const std::string& dialog : system::DialogFontFamilies())
        add(QString::fromStdString(dialog));
    return chain;
}

QFont FormFont(const char* family, double points, bool bold)
{
    const QString described = QString::fromUtf8(family);
    QFont font(described);
    // Replaces the single family from the constructor with the whole chain, which Qt tries in
    // order.
    font.setFamilies(FormFontFamilies(described));
    font.setStyleHint(isSerif(described) ? QFont::Serif : QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace quorlane

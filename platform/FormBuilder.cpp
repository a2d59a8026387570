/*
 * Turns design tables into live Qt widgets. For each table row BuildControls makes the widget of
 * its kind, applies the properties the kinds share, and files it under its object name, which is
 * also the key that lookups compute again. The form is the parent of every widget and so owns
 * them; BuiltControls holds plain pointers that are valid only while those widgets live.
 * ApplyFormDesign sets up the form itself. Run it first when auto-sized labels inherit the form's
 * font, as they are measured while being built.
 */
#include "platform/FormBuilder.h"

#include <algorithm>
#include <cstdlib>

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "platform/ChoiceList.h"
#include "platform/FormControls.h"
#include "platform/Twips.h"

namespace quorlane {

namespace {

QColor colourOf(const Rgb& rgb)
{
    return {rgb.red, rgb.green, rgb.blue};
}

QString textOf(const ControlDesign& design)
{
    return QString::fromUtf8(design.text);
}

QRect pixelsOf(const TwipsPlace& place)
{
    return TwipsRect(place.left, place.top, place.width, place.height);
}

// A horizontal or vertical line as a strip of pixels from one end point to the other,
// both included, `width` pixels thick and centred on the line.
QRect linePixels(const TwipsPlace& line, int width)
{
    const QPoint from = TwipsPoint(line.left, line.top);
    const QPoint to = TwipsPoint(line.left + line.width, line.top + line.height);
    // For an even width the extra pixel falls below or to the right: width 3 on row 10 covers rows
    // 9 to 11, width 2 covers rows 10 and 11.
    const int before = (width - 1) / 2;
    // Compared after rounding to pixels, so ends that land on one row count as horizontal. The + 1
    // includes both ends: x 4 to 10 is 7 pixels long. The min and abs let a line be given from
    // either end.
    if (from.y() == to.y())
        return {std::min(from.x(), to.x()), from.y() - before, std::abs(to.x() - from.x()) + 1, width};
    return {from.x() - before, std::min(from.y(), to.y()), width, std::abs(to.y() - from.y()) + 1};
}

Qt::Alignment labelAlignment(TextAlign align)
{
    switch (align) {
    case TextAlign::Left:
        return Qt::AlignLeft | Qt::AlignTop;
    case TextAlign::Centre:
        return Qt::AlignHCenter | Qt::AlignTop;
    case TextAlign::Right:
        return Qt::AlignRight | Qt::AlignTop;
    case TextAlign::Default:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

Qt::Alignment boxAlignment(TextAlign align)
{
    switch (align) {
    case TextAlign::Centre:
        return Qt::AlignCenter;
    case TextAlign::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case TextAlign::Left:
    case TextAlign::Default:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QWidget* makeLabel(QWidget& form, const ControlDesign& design)
{
    auto* label = new QLabel(textOf(design), &form);
    label->setTextFormat(Qt::PlainText);
    // Default skips the call, which leaves QLabel its own alignment.
    if (design.align != TextAlign::Default)
        label->setAlignment(labelAlignment(design.align));
    label->setWordWrap(design.wordWrap);
    if (design.backColour) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, colourOf(*design.backColour));
        label->setPalette(palette);
    }
    // The palette colour set above is painted only with this on, so a transparent label may carry
    // a back colour that does not show.
    label->setAutoFillBackground(design.backStyle == BackStyle::Opaque);
    return label;
}

QWidget* makeButton(QWidget& form, const ControlDesign& design)
{
    auto* button = new QPushButton(textOf(design), &form);
    button->setAutoDefault(false);  // Enter presses only the button that has the focus
    return button;
}

QWidget* makeOptionButton(QWidget& form, const ControlDesign& design)
{
    auto* option = new QRadioButton(textOf(design), &form);
    option->setChecked((design.start & StartsSelected) != 0);
    return option;
}

QWidget* makeTextBox(QWidget& form, const ControlDesign& design)
{
    auto* box = new QLineEdit(textOf(design), &form);
    if (design.align != TextAlign::Default)
        box->setAlignment(boxAlignment(design.align));
    return box;
}

QWidget* makeLine(QWidget& form, const ControlDesign& design)
{
    auto* line = new QFrame(&form);
    // The frame draws nothing itself; the line seen is the widget's background, filled with the
    // line's colour, or black when the design gives none.
    line->setFrameShape(QFrame::NoFrame);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, colourOf(design.foreColour.value_or(Rgb{})));
    line->setPalette(palette);
    line->setAutoFillBackground(true);
    line->setAttribute(Qt::WA_TransparentForMouseEvents);  // a line takes no clicks
    return line;
}

QWidget* makeControl(QWidget& form, const ControlDesign& design)
{
    switch (design.kind) {
    case ControlKind::Label:
        return makeLabel(form, design);
    case ControlKind::Button:
        return makeButton(form, design);
    case ControlKind::OptionButton:
        return makeOptionButton(form, design);
    case ControlKind::TextBox:
        return makeTextBox(form, design);
    case ControlKind::List:
        return new ChoiceList(&form);
    case ControlKind::ListView:
        return new QTableView(&form);
    case ControlKind::Line:
        return makeLine(form, design);
    }
    // Reached only by a kind outside the enumeration; a plain widget keeps the result non-null for
    // buildControl, which dereferences it.
    return new QWidget(&form);
}

QWidget* buildControl(QWidget& form, const ControlDesign& design)
{
    QWidget* control = makeControl(form, design);
    control->setObjectName(ControlObjectName(design.name, design.index));
    // Lines are placed by their end points and already took their foreColour as fill in makeLine,
    // so the font and text colour steps are for the other kinds.
    if (design.kind == ControlKind::Line) {
        control->setGeometry(linePixels(design.place, design.lineWidth));
    } else {
        if (design.font.family != nullptr)
            control->setFont(FormFont(design.font.family, design.font.points, design.font.bold));
        if (design.foreColour)
            SetTextColour(*control, colourOf(*design.foreColour));
        // The font has to be set by now, because adjustSize measures the text with it. It keeps
        // the position given here and replaces only the designed size.
        control->setGeometry(pixelsOf(design.place));
        if (design.autoSize)
            control->adjustSize();  // from its left and top, to the size of its text
    }
    if ((design.start & StartsDisabled) != 0)
        control->setEnabled(false);
    // An explicit hide also keeps the control hidden when the form is shown later. Qt does not
    // show a child added to a form that is already visible, hence the show in the other branch.
    if ((design.start & StartsHidden) != 0)
        control->hide();
    else if (form.isVisible())
        control->show();
    return control;
}

} // namespace

QWidget* BuiltControls::find(const char* name, int index) const
{
    // A name that is not in the hash gives nullptr, which qobject_cast in get passes on.
    return byName_.value(ControlObjectName(name, index));
}

QString ControlObjectName(const char* name, int index)
{
    // A negative index means a control outside any array: "cmb" with -1 stays "cmb", with 5 it
    // becomes "cmb(5)".
    return index < 0 ? QString::fromLatin1(name) : ControlArrayName(name, index);
}

BuiltControls BuildControls(QWidget& form, std::span<const ControlDesign> design)
{
    BuiltControls built;
    for (const ControlDesign& control : design) {
        QWidget* widget = buildControl(form, control);
        // Should two rows share a name and index, the later widget replaces the earlier one in the
        // lookup, though both stay on the form.
        built.byName_.insert(widget->objectName(), widget);
    }
    return built;
}

void ApplyFormDesign(QWidget& form, const FormDesign& design)
{
    form.setObjectName(QString::fromLatin1(design.name));
    if (design.caption != nullptr)
        form.setWindowTitle(QString::fromUtf8(design.caption));
    // Without a family the size and weight in the design are not applied either.
    if (design.font.family != nullptr)
        form.setFont(FormFont(design.font.family, design.font.points, design.font.bold));
    const QSize client = TwipsSize(design.clientWidth, design.clientHeight);
    if (design.fixedSize)
        form.setFixedSize(client);
    else
        form.resize(client);
}

} // namespace quorlane

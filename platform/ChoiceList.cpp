#include "platform/ChoiceList.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QEvent>
#include <QWheelEvent>

namespace quorlane {

namespace {

// The application's style in all but one point: a list's drop-down is a scrolled list
// that heeds maxVisibleItems, never a menu placed over the control.
class DropDownStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// One such style for every list, made on the application's current style; a list made
// after the application changed its style gets one on the new style. The styles belong
// to the application, which outlives every list.
QStyle* dropDownStyle()
{
    static QHash<QString, QPointer<QStyle>> made;
    const QString base = QApplication::style()->name();
    QPointer<QStyle>& style = made[base];
    if (style.isNull()) {
        // A fresh instance: a proxy takes its base style over, and the application's
        // own must stay the application's.
        style = new DropDownStyle(QStyleFactory::create(base));
        style->setParent(qApp);
    }
    return style;
}

} // namespace

ChoiceList::ChoiceList(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    // Click and Tab give the focus, the wheel does not: otherwise the first notch over the
    // list would focus it and turn it.
    setFocusPolicy(Qt::StrongFocus);
    // The drop-down style only where the application's style would make the drop-down a
    // menu over the list (Fusion); the Windows styles drop a scrolled list down by
    // themselves and keep the list as it is. A list with a style of its own is drawn
    // differently once it has a style sheet (a changed row's yellow): the style sheet
    // judges what the list's face can show by that style's class, and the Windows style's
    // own face, which ignores the colours given to it, then stays white.
    // Taken before the drop-down is first made: it takes its form from the style as it is made.
    QStyleOptionComboBox option;
    initStyleOption(&option);
    if (QApplication::style()->styleHint(QStyle::SH_ComboBox_Popup, &option, this)) {
        takingStyle_ = true;
        setStyle(dropDownStyle());
        takingStyle_ = false;
    }
    setMaxVisibleItems(ChoiceListVisibleEntries);
}

void ChoiceList::changeEvent(QEvent* event)
{
    // The style taken as the list is made changes nothing QComboBox has worked out yet
    // (the same base style, no entries, no drop-down). Its own handling would make the
    // drop-down there and then only to pick the delegate it picks anyway when the
    // drop-down is first needed, a cost the slot editor would pay 49 times as it loads.
    if (takingStyle_ && event->type() == QEvent::StyleChange) {
        QWidget::changeEvent(event);
        return;
    }
    QComboBox::changeEvent(event);
}

void ChoiceList::wheelEvent(QWheelEvent* event)
{
    if (!hasFocus()) {
        event->ignore();  // on to the window beneath
        return;
    }
    QComboBox::wheelEvent(event);
}

} // namespace quorlane

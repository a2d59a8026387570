#include "platform/ChoiceList.h"

#include <QWheelEvent>

namespace quorlane {

ChoiceList::ChoiceList(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    // Click and Tab give the focus, the wheel does not: otherwise the first notch over the
    // list would focus it and turn it.
    setFocusPolicy(Qt::StrongFocus);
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

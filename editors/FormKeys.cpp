/*
 * Decides what Enter and Esc do in an editor window; any other key goes back to the caller.
 */
#include "editors/FormKeys.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace quorlane {

bool HandleFormKey(QWidget& window, QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Escape:
        event.accept();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A disabled button, or focus elsewhere, gets no click.
        if (auto* button = qobject_cast<QPushButton*>(window.focusWidget());
            button != nullptr && button->isEnabled())
            button->click();
        event.accept();
        return true;
    default:
        return false;
    }
}

} // namespace quorlane

/*
 * Wraps Qt's event delivery in a catch-all, so an event whose handler throws is reported as not
 * handled.
 */
#include "app/GuardedApplication.h"

#include "platform/ErrorBox.h"

namespace quorlane {

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentError(QApplication::activeWindow(), QStringLiteral("错误"));
        return false;
    }
}

} // namespace quorlane

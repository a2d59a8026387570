#include "app/GuardedApplication.h"

#include "archive/ErrorText.h"
#include "platform/MessageBox.h"

namespace quorlane {

void ShowCurrentError(QWidget* owner)
{
    ShowMessage(owner, QString::fromStdString(CurrentErrorText()), QStringLiteral("错误"), MessageIcon::Error);
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentError(QApplication::activeWindow());
        return false;
    }
}

} // namespace quorlane

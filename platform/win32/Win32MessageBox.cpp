// On Windows the message boxes are the system's own (MessageBoxW), owned by the
// window of the widget that asks.
#include <QWidget>

#include "platform/SystemCalls.h"
#include "platform/win32/Win32Calls.h"
#include "platform/win32/Win32NativeWindow.h"

namespace quorlane::system {

MessageAnswer ShowMessageBox(const MessageRequest& request)
{
    const win32::Window owner =
        request.owner != nullptr ? NativeWindowOf(*request.owner) : nullptr;
    const win32::BoxAnswer answer = win32::ShowMessageBox(
        owner, request.text.toStdString(), request.title.toStdString(),
        request.icon == MessageIcon::Error ? win32::BoxIcon::Error : win32::BoxIcon::Information,
        request.buttons == MessageButtons::YesNo ? win32::BoxButtons::YesNo
                                                 : win32::BoxButtons::Ok);
    switch (answer) {
    case win32::BoxAnswer::Yes:
        return MessageAnswer::Yes;
    case win32::BoxAnswer::No:
        return MessageAnswer::No;
    case win32::BoxAnswer::Ok:
        break;
    }
    return MessageAnswer::Ok;
}

} // namespace quorlane::system

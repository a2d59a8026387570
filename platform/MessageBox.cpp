/*
 * Hands each message box request to the one installed handler, or to the platform's own box while
 * that handler is empty.
 */
#include "platform/MessageBox.h"

#include <utility>

#include "platform/SystemCalls.h"

namespace quorlane {

namespace {
// Built on first use, so it is ready whenever a caller first asks for it.
MessageHandler& installedHandler()
{
    static MessageHandler handler;
    return handler;
}
} // namespace

MessageAnswer ShowMessage(QWidget* owner, const QString& text, const QString& title,
                          MessageIcon icon, MessageButtons buttons)
{
    const MessageRequest request{owner, text, title, icon, buttons};
    if (const MessageHandler& handler = installedHandler())
        return handler(request);
    return system::ShowMessageBox(request);
}

MessageHandler SetMessageHandler(MessageHandler handler)
{
    return std::exchange(installedHandler(), std::move(handler));
}

} // namespace quorlane

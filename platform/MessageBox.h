#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace quorlane {

enum class MessageIcon { Information, Error };
enum class MessageButtons { Ok, YesNo };  // with YesNo, Yes is the default button
enum class MessageAnswer { Ok, Yes, No };

struct MessageRequest {
    QWidget* owner = nullptr;
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
};

// Shows a modal message box owned by `owner` and returns the button pressed. The
// buttons read in Simplified Chinese. Closing a Yes/No box any other way answers No.
MessageAnswer ShowMessage(QWidget* owner, const QString& text, const QString& title,
                          MessageIcon icon, MessageButtons buttons = MessageButtons::Ok);

// Tests answer message boxes through a handler instead of a real box. Installing an
// empty handler restores the real boxes. Returns the handler it replaces.
using MessageHandler = std::function<MessageAnswer(const MessageRequest&)>;
MessageHandler SetMessageHandler(MessageHandler handler);

} // namespace quorlane

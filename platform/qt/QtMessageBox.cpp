/*
 * Builds a message box on the stack for each request, runs it until it closes and turns the
 * clicked button into the platform-neutral answer.
 */
#include <QMessageBox>
#include <QPushButton>

#include "platform/SystemCalls.h"

namespace quorlane::system {

MessageAnswer ShowMessageBox(const MessageRequest& request)
{
    QMessageBox box(request.icon == MessageIcon::Error ? QMessageBox::Critical
                                                       : QMessageBox::Information,
                    request.title, request.text, QMessageBox::NoButton, request.owner);
    box.setObjectName(QStringLiteral("messageBox"));
    if (request.buttons == MessageButtons::YesNo) {
        // The box owns the buttons it adds, so these pointers hold until the function returns.
        QPushButton* yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
        yes->setObjectName(QStringLiteral("yesButton"));
        no->setObjectName(QStringLiteral("noButton"));
        box.setDefaultButton(yes);
        // Makes Esc and the title bar's close button count as a click on No, so clickedButton()
        // below is not yes.
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    QPushButton* ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okButton"));
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    return MessageAnswer::Ok;
}

} // namespace quorlane::system

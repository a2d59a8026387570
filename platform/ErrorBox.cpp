/*
 * Converts UTF-8 views for display, passing their length because a view need not end in a null,
 * and shows errors.
 */
#include "platform/ErrorBox.h"

#include "archive/ErrorText.h"
#include "platform/MessageBox.h"

namespace quorlane {

QString CoreText(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

void ShowCurrentError(QWidget* owner, const QString& title)
{
    ShowMessage(owner, CoreText(CurrentErrorText()), title, MessageIcon::Error);
}

} // namespace quorlane

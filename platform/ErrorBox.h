#pragma once

#include <string_view>

#include <QString>

class QWidget;

namespace quorlane {

// The core's texts (UTF-8) as the windows show them: the one conversion of them.
QString CoreText(std::string_view utf8);

// Shows the error being handled (called inside a catch block) in an error box over
// `owner` titled `title`: the core's Chinese text for it (CurrentErrorText).
void ShowCurrentError(QWidget* owner, const QString& title);

} // namespace quorlane

#pragma once

#include <QStringList>

class QColor;
class QFont;
class QString;
class QWidget;

namespace quorlane {

// The forms' controls as this program builds them on Qt widgets.

// The object name of element `index` of a control array, "cmb(5)": tests and screen
// readers find every element by it.
QString ControlArrayName(const char* array, int index);

// The text colour of a label, box, list or button (the forms' ForeColor).
void SetTextColour(QWidget& widget, const QColor& colour);

// A form's font: `family` at `points` (the forms' 8.25 unless told), bold or not. Both
// the size and the weight are the font's own, so a control keeps them inside a form whose
// font differs (a plain label on a bold form stays plain).
//
// The family is the first of a chain: a few faces of its kind found on Windows and on
// Linux, Chinese faces for the texts, and last the system's own dialog font, so that a
// machine without the described face still draws every text (a family matched to a face
// without digits, or whose metrics put the text outside its box, shows nothing).
QFont FormFont(const char* family, double points = 8.25, bool bold = false);

// The chain of families FormFont gives `family`, the described family first.
QStringList FormFontFamilies(const QString& family);

} // namespace quorlane

#pragma once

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
QFont FormFont(const char* family, double points = 8.25, bool bold = false);

} // namespace quorlane

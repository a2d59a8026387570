#pragma once

class QColor;
class QString;
class QWidget;

namespace quorlane {

// The forms' controls as this program builds them on Qt widgets.

// The object name of element `index` of a control array, "cmb(5)": tests and screen
// readers find every element by it.
QString ControlArrayName(const char* array, int index);

// The text colour of a label, box, list or button (the forms' ForeColor).
void SetTextColour(QWidget& widget, const QColor& colour);

} // namespace quorlane

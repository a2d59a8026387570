#pragma once

#include <span>

#include <QHash>
#include <QString>

#include "platform/FormDesign.h"

class QWidget;

namespace quorlane {

// The controls a form's design table made, found by the names the table gives them.
class BuiltControls {
public:
    // The control `name`, or element `index` of the control array `name`, as a `Control`;
    // nullptr when the table made no such control of that class.
    template <typename Control>
    Control* get(const char* name, int index = -1) const
    {
        return qobject_cast<Control*>(find(name, index));
    }

    QWidget* find(const char* name, int index = -1) const;

private:
    friend BuiltControls BuildControls(QWidget& form, std::span<const ControlDesign> design);
    QHash<QString, QWidget*> byName_;
};

// The object name of a designed control: its name, or "name(index)" for an element of a
// control array (ControlArrayName).
QString ControlObjectName(const char* name, int index);

// Makes every control of `design` on `form`, in table order (so later controls lie above
// earlier ones and the focus follows the table unless the form orders it otherwise), each
// with its kind, name, text, place, colours, font and start. Twips become pixels as
// TwipsRect rounds them; a line becomes a strip `lineWidth` pixels thick centred on it,
// its end points included.
BuiltControls BuildControls(QWidget& form, std::span<const ControlDesign> design);

// Gives `form` its name, design caption, client size (fixed or not) and font.
void ApplyFormDesign(QWidget& form, const FormDesign& design);

} // namespace quorlane

#pragma once

// A window's design as data: the form's own properties and, for each control it holds at
// design time, the properties the forms designer keeps (kind, name, text, place in twips,
// colours, font). One builder (FormBuilder.h) turns a table of them into Qt widgets, so
// that a window's look lives in its table and nowhere else. Elements of a control array
// that a window creates at run time as copies of element 0 are not in the table.

#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

namespace quorlane {

enum class ControlKind {
    Label,         // a caption, transparent or opaque, on one or more lines
    Button,        // a push button that Enter does not press by itself
    OptionButton,  // one of a group of which one is selected
    TextBox,       // a single-line text box
    List,          // a drop-down list that allows a choice only (ChoiceList)
    ListView,      // a report-style list of rows and columns
    Line,          // a straight horizontal or vertical line
};

// A colour as red, green, blue (0..255 each).
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;

    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

// A font by family and size in points. Without a family the control (or form) keeps
// the font it inherits.
struct FontDesign {
    const char* family = nullptr;
    double points = 8.25;
    bool bold = false;
};

// Left, top, width and height in twips. A line runs from (left, top) to
// (left + width, top + height): see LineFrom.
struct TwipsPlace {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend constexpr bool operator==(const TwipsPlace&, const TwipsPlace&) = default;
};

constexpr TwipsPlace LineFrom(int x1, int y1, int x2, int y2)
{
    return {x1, y1, x2 - x1, y2 - y1};
}

// Where the text of a label or box stands. Labels keep to their top edge, boxes are
// centred vertically; Default leaves the kind's own alignment.
enum class TextAlign { Default, Left, Centre, Right };

// Whether a label's background colour fills it or lets what lies beneath show through.
enum class BackStyle { Transparent, Opaque };

// How a control starts, besides its text: flags that combine.
enum StartFlag : unsigned {
    StartsEnabled = 0,
    StartsDisabled = 1u << 0,
    StartsHidden = 1u << 1,
    StartsSelected = 1u << 2,  // an option button that is selected
};

struct ControlDesign {
    ControlKind kind = ControlKind::Label;
    const char* name = "";
    int index = -1;             // the element of a control array; -1 for a control of its own
    const char* text = "";      // caption or text (UTF-8); lists, list views and lines have none
    TwipsPlace place{};
    std::optional<Rgb> foreColour{};  // the text's colour; a line's own colour
    std::optional<Rgb> backColour{};  // a label's background, shown when opaque
    BackStyle backStyle = BackStyle::Transparent;
    FontDesign font{};
    TextAlign align = TextAlign::Default;
    bool autoSize = false;      // a label sized to its text, from its left and top
    bool wordWrap = false;      // a label's caption broken into lines at its width
    int lineWidth = 1;          // a line's thickness in pixels, centred on it
    unsigned start = StartsEnabled;
};

// The form itself: its name, design caption (none when the opener always sets one), the
// size of its client area in twips, whether the user can resize it, and its font, which
// every control without a font of its own inherits.
struct FormDesign {
    const char* name = "";
    const char* caption = nullptr;
    int clientWidth = 0;
    int clientHeight = 0;
    bool fixedSize = false;
    FontDesign font{};
};

// The control `name` (element `index` of the control array `name`) of a design table,
// which must hold it; at compile time a missing control does not compile.
constexpr const ControlDesign& DesignedControl(std::span<const ControlDesign> design,
                                               std::string_view name, int index = -1)
{
    for (const ControlDesign& control : design)
        if (control.name == name && control.index == index)
            return control;
    throw std::invalid_argument("no such control in the design");
}

} // namespace quorlane

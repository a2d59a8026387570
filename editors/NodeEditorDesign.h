/*
 * Constant data from which frmEdit2A builds its window. Its constructor hands NodeEditorDesign to
 * ApplyFormDesign, then createControls hands NodeEditorControls to BuildControls and fetches the
 * built widgets by name and index. Those pairs are therefore keys: a renamed or renumbered entry
 * has to change in the editor's code as well. A box and the list beside it are tied only by their
 * shared index. Places are left, top, width and height in twips, 1440 to the inch, so a box 495
 * wide measures 33 pixels at 96 dpi.
 */
#pragma once

// The node editor's design: the slot row, the position row, then the three requirement
// and the three unlock rows, each under its heading, and the buttons below a rule. Listed
// in the order the focus moves through them.

#include <array>

#include "platform/FormDesign.h"

namespace quorlane {

// The client area leaves 120 twips beyond the controls: the rows and buttons end at 3975 of 4095
// across, and the buttons at 6240 + 375 = 6615 of 6735 down. A row added above the buttons needs
// the height raised by its step, 480 twips. The user can resize the window while the controls stay
// put; Line1 runs to 10320, so the rule still spans a window widened that far.
inline constexpr FormDesign NodeEditorDesign{
    .name = "frmEdit2A",
    .clientWidth = 4095,
    .clientHeight = 6735,
    .fixedSize = false,
    .font = {.family = "Tahoma", .points = 8.25, .bold = true},
};

namespace node_editor_design {

// createControls colours the lists' drop-down views with its own QColor(0, 0, 255), so a change
// here alone would leave the open lists in the old colour.
inline constexpr Rgb Blue{0, 0, 255};
inline constexpr Rgb Heading{255, 0, 0};
// The headings pair this with BackStyle::Opaque and a width of 3975, so the coloured band ends
// level with the rows' right edge.
inline constexpr Rgb HeadingBack{255, 255, 0};
inline constexpr FontDesign HeadingFont{.family = "Tahoma", .points = 9, .bold = true};
// Used by the lblCap captions alone; the boxes, lists and buttons name no font of their own.
inline constexpr FontDesign RowLabelFont{.family = "Times New Roman", .points = 8.25, .bold = false};

} // namespace node_editor_design

// The lambda keeps the using directive to itself, so names as short as Blue do not spill into the
// files that include this header. The array's length is deduced from the entries: adding one needs
// no count changed, but createControls must also fetch the new widget before the editor can reach
// it through a member.
inline constexpr std::array NodeEditorControls = [] {
    using namespace node_editor_design;
    // Boxes 0 to 2 are requirements, 3 to 5 unlocks, 6 and 7 X and Y, 8 the slot. StoreNode writes
    // box b to NodeBytes[b], so renumbering boxes would change the stored layout. Captions number
    // the other rows differently: slot 6, X 7, Y 8. There is no cmb 6 or 7, and createControls
    // skips both. The starting "-1" matters: moveIntoCell writes "0" into the slot box, and only a
    // changed text raises txtEdit_Change, which selects entry 0 and so loads that slot's links.
    // Starting at "0" would leave the links unloaded.
    return std::array{
        ControlDesign{.kind = ControlKind::Label, .name = "Label1", .index = 2, .text = "  本技能",
                      .place = {0, 240, 3975, 255}, .foreColour = Heading, .backColour = HeadingBack,
                      .backStyle = BackStyle::Opaque, .font = HeadingFont, .align = TextAlign::Left},
        ControlDesign{.kind = ControlKind::Label, .name = "lblCap", .index = 6, .text = "技能名称",
                      .place = {600, 660, 825, 210}, .foreColour = Blue, .font = RowLabelFont,
                      .align = TextAlign::Right},
        ControlDesign{.kind = ControlKind::TextBox, .name = "txtEdit", .index = 8, .text = "-1",
                      .place = {1560, 600, 495, 315}, .foreColour = Blue, .align = TextAlign::Centre,
                      .start = StartsDisabled},
        ControlDesign{.kind = ControlKind::List, .name = "cmb", .index = 8, .place = {2160, 600, 1815, 315},
                      .foreColour = Blue, .start = StartsDisabled},
        ControlDesign{.kind = ControlKind::Label, .name = "Label1", .index = 3, .text = "  本技能盘坐标位置",
                      .place = {0, 1200, 3975, 255}, .foreColour = Heading, .backColour = HeadingBack,
                      .backStyle = BackStyle::Opaque, .font = HeadingFont, .align = TextAlign::Left},
        ControlDesign{.kind = ControlKind::Label, .name = "lblCap", .index = 7, .text = "X坐标",
                      .place = {600, 1620, 825, 210}, .foreColour = Blue, .font = RowLabelFont,
                      .align = TextAlign::Right},
        ControlDesign{.kind = ControlKind::TextBox, .name = "txtEdit", .index = 6, .text = "-1",
                      .place = {1560, 1560, 495, 315}, .foreColour = Blue, .align = TextAlign::Centre,
                      .start = StartsDisabled},
        ControlDesign{.kind = ControlKind::Label, .name = "lblCap", .index = 8, .text = "Y坐标",
                      .place = {2520, 1620, 825, 210}, .foreColour = Blue, .font = RowLabelFont,
                      .align = TextAlign::Right},
        ControlDesign{.kind = ControlKind::TextBox, .name = "txtEdit", .index = 7, .text = "-1",
                      .place = {3480, 1560, 495, 315}, .foreColour = Blue, .align = TextAlign::Centre,
                      .start = StartsDisabled},
        ControlDesign{.kind = ControlKind::Label, .name = "Label1", .index = 0, .text = "  需要激活以下任一技能才能使用本技能",
                      .place = {0, 2160, 3975, 255}, .foreColour = Heading, .backColour = HeadingBack,
                      .backStyle = BackStyle::Opaque, .font = HeadingFont, .align = TextAlign::Left},
        ControlDesign{.kind = ControlKind::Label, .name = "Label1", .index = 1, .text = "  激活本技能后允许激活以下任一技能",
                      .place = {0, 4080, 3975, 255}, .foreColour = Heading, .backColour = HeadingBack,
                      .backStyle = BackStyle::Opaque, .font = HeadingFont, .align = TextAlign::Left},
        ControlDesign{.kind = ControlKind::Label, .name = "lblCap", .index = 0, .text = "需要技能",
                      .place = {600, 2580, 825, 210}, .foreColour = Blue, .font = RowLabelFont,
                      .align = TextAlign::Right},
        ControlDesign{.kind = ControlKind::TextBox, .name = "txtEdit", .index = 0, .text = "-1",
                      .place = {1560, 2520, 495, 315}, .foreColour = Blue, .align = TextAlign::Centre},
        ControlDesign{.kind = ControlKind::List, .name = "cmb", .index = 0, .place = {2160, 2520, 1815, 315},
                      .foreColour = Blue},
        ControlDesign{.kind = ControlKind::Label, .name = "lblCap", .index = 1, .text = "需要技能",
                      .place = {600, 3060, 825, 210}, .foreColour = Blue, .font = RowLabelFont,
                      .align = TextAlign::Right},
        ControlDesign{.kind = ControlKind::TextBox, .name = "txtEdit", .index = 1, .text = "-1",
                      .place = {1560, 3000, 495, 315}, .foreColour = Blue, .align = TextAlign::Centre},
        ControlDesign{.kind = ControlKind::List, .name = "cmb", .index = 1, .place = {2160, 3000, 1815, 315},
                      .foreColour = Blue},
        ControlDesign{.kind = ControlKind::Label, .name = "lblCap", .index = 2, .text = "需要技能",
                      .place = {600, 3540, 825, 210}, .foreColour = Blue, .font = RowLabelFont,
                      .align = TextAlign::Right},
        ControlDesign{.kind = ControlKind::TextBox, .name = "txtEdit", .index = 2, .text = "-1",
                      .place = {1560, 3480, 495, 315}, .foreColour = Blue, .align = TextAlign::Centre},
        ControlDesign{.kind = ControlKind::List, .name = "cmb", .index = 2, .place = {2160, 3480, 1815, 315},
                      .foreColour = Blue},
        ControlDesign{.kind = ControlKind::Label, .name = "lblCap", .index = 3, .text = "激活技能",
                      .place = {600, 4500, 825, 210}, .foreColour = Blue, .font = RowLabelFont,
                      .align = TextAlign::Right},
        ControlDesign{.kind = ControlKind::TextBox, .name = "txtEdit", .index = 3, .text = "-1",
                      .place = {1560, 4440, 495, 315}, .foreColour = Blue, .align = TextAlign::Centre},
        ControlDesign{.kind = ControlKind::List, .name = "cmb", .index = 3, .place = {2160, 4440, 1815, 315},
                      .foreColour = Blue},
        ControlDesign{.kind = ControlKind::Label, .name = "lblCap", .index = 4, .text = "激活技能",
                      .place = {600, 4980, 825, 210}, .foreColour = Blue, .font = RowLabelFont,
                      .align = TextAlign::Right},
        ControlDesign{.kind = ControlKind::TextBox, .name = "txtEdit", .index = 4, .text = "-1",
                      .place = {1560, 4920, 495, 315}, .foreColour = Blue, .align = TextAlign::Centre},
        ControlDesign{.kind = ControlKind::List, .name = "cmb", .index = 4, .place = {2160, 4920, 1815, 315},
                      .foreColour = Blue},
        ControlDesign{.kind = ControlKind::Label, .name = "lblCap", .index = 5, .text = "激活技能",
                      .place = {600, 5460, 825, 210}, .foreColour = Blue, .font = RowLabelFont,
                      .align = TextAlign::Right},
        ControlDesign{.kind = ControlKind::TextBox, .name = "txtEdit", .index = 5, .text = "-1",
                      .place = {1560, 5400, 495, 315}, .foreColour = Blue, .align = TextAlign::Centre},
        ControlDesign{.kind = ControlKind::List, .name = "cmb", .index = 5, .place = {2160, 5400, 1815, 315},
                      .foreColour = Blue},
        ControlDesign{.kind = ControlKind::Line, .name = "Line1", .place = LineFrom(0, 6000, 10320, 6000),
                      .foreColour = Rgb{128, 128, 128}, .lineWidth = 3},
        ControlDesign{.kind = ControlKind::Button, .name = "cmdCancel", .text = "取消",
                      .place = {1440, 6240, 1215, 375}},
        ControlDesign{.kind = ControlKind::Button, .name = "cmdSet", .text = "编辑数据",
                      .place = {2760, 6240, 1215, 375}},
    };
}();

} // namespace quorlane

#pragma once

// The slot editor's design: row 0 (caption, list, box), the two buttons and the rule above
// them. Rows 1..48 are copies of row 0 that the editor makes as it loads.

#include <array>

#include "platform/FormDesign.h"

namespace quorlane {

inline constexpr FormDesign SlotEditorDesign{
    .name = "frmEdit",
    .clientWidth = 9750,
    .clientHeight = 7695,
    .fixedSize = true,
    .font = {.family = "Tahoma", .points = 8.25},
};

inline constexpr std::array SlotEditorControls{
    ControlDesign{.kind = ControlKind::Label, .name = "lblCap", .index = 0, .text = "技能 0",
                  .place = {240, 300, 705, 210}, .foreColour = Rgb{0, 0, 255},
                  .font = {.family = "Times New Roman", .points = 8.25}, .align = TextAlign::Right},
    ControlDesign{.kind = ControlKind::List, .name = "cmb", .index = 0, .place = {1080, 240, 1455, 315},
                  .foreColour = Rgb{0, 0, 255}},
    ControlDesign{.kind = ControlKind::TextBox, .name = "txtEdit", .index = 0, .text = "0",
                  .place = {2520, 240, 495, 315}, .foreColour = Rgb{0, 0, 255}, .align = TextAlign::Centre},
    ControlDesign{.kind = ControlKind::Button, .name = "cmdCancel", .text = "取消",
                  .place = {7080, 7200, 1215, 375}},
    ControlDesign{.kind = ControlKind::Button, .name = "cmdSet", .text = "编辑数据",
                  .place = {8400, 7200, 1215, 375}},
    ControlDesign{.kind = ControlKind::Line, .name = "Line1", .place = LineFrom(0, 7080, 10320, 7080),
                  .foreColour = Rgb{128, 128, 128}, .lineWidth = 3},
};

} // namespace quorlane

/*
 * Describes the main window as compile-time data: one record for the window itself and an array
 * with one record per control. Nothing here creates a control. The records give each control's
 * kind, name, text and place, and the state it starts in.
 */
#pragma once

// The main window's design: the edition choice and the four commands in a row above the
// officer list, and two labels. Listed in tab order, the labels last.

#include <array>

#include "platform/FormDesign.h"

namespace quorlane {

// The client size shares one scale with the places below: the rightmost control, lblOffset, ends
// at 9960 + 180 = 10140, inside the width of 10710.
inline constexpr FormDesign MainWindowDesign{
    .name = "frmMain",
    .caption = "Quorlane技能盘修改器",
    .clientWidth = 10710,
    .clientHeight = 8760,
    .fixedSize = false,
    .font = {.family = "Tahoma", .points = 8.25},
};

// A place reads left, top, width, height: cmdOpen ends at 3840 + 1215 = 5055, just before cmdSave
// at 5160. The two optLang entries share a name and are told apart by index. Of the four buttons
// cmdOpen alone starts enabled, as the others and the list need an open archive.
inline constexpr std::array MainWindowControls{
    ControlDesign{.kind = ControlKind::OptionButton, .name = "optLang", .index = 0, .text = "日文版",
                  .place = {1080, 180, 1095, 255}, .start = StartsSelected},
    ControlDesign{.kind = ControlKind::OptionButton, .name = "optLang", .index = 1, .text = "繁体中文版",
                  .place = {2280, 180, 1455, 255}},
    ControlDesign{.kind = ControlKind::Button, .name = "cmdOpen", .text = "打开 Linkdata",
                  .place = {3840, 120, 1215, 375}},
    ControlDesign{.kind = ControlKind::Button, .name = "cmdSave", .text = "保存 Linkdata",
                  .place = {5160, 120, 1215, 375}, .start = StartsDisabled},
    ControlDesign{.kind = ControlKind::Button, .name = "cmdEdit", .text = "批量编辑",
                  .place = {6600, 120, 1215, 375}, .start = StartsDisabled},
    ControlDesign{.kind = ControlKind::Button, .name = "cmdEditSkillTreeUI", .text = "编辑技能盘UI",
                  .place = {7920, 120, 1215, 375}, .start = StartsDisabled},
    ControlDesign{.kind = ControlKind::ListView, .name = "lstMain", .place = {0, 600, 9015, 5295},
                  .start = StartsDisabled},
    ControlDesign{.kind = ControlKind::Label, .name = "Label1", .text = "选择版本：",
                  .place = {75, 195, 900, 195}, .foreColour = Rgb{0, 0, 255}, .autoSize = true},
    ControlDesign{.kind = ControlKind::Label, .name = "lblOffset", .text = "0h",
                  .place = {9960, 240, 180, 195}, .foreColour = Rgb{255, 0, 0}, .autoSize = true,
                  .start = StartsHidden},
};

} // namespace quorlane

#pragma once

// The board window's design: the 30 grid lines, the first cell and the two buttons, in
// that order, so that the cells lie above the lines. Cells 1..159 are copies of cell 0
// that the window makes as it loads.

#include <array>

#include "editors/BoardGrid.h"
#include "platform/FormDesign.h"

namespace quorlane {

inline constexpr FormDesign BoardWindowDesign{
    .name = "frmSkillTreeUI",
    .caption = "编辑技能盘UI",
    .clientWidth = 14910,
    .clientHeight = 7200,
    .fixedSize = true,
};

inline constexpr std::array<ControlDesign, GridLineCount + 3> BoardWindowControls = [] {
    std::array<ControlDesign, GridLineCount + 3> controls{};
    for (int e = 0; e < GridLineCount; ++e) {
        const TwipsLine line = GridLine(e);
        controls[e] = {.kind = ControlKind::Line, .name = "Line1", .index = e,
                       .place = LineFrom(line.x1, line.y1, line.x2, line.y2),
                       .foreColour = Rgb{192, 192, 192}, .lineWidth = 1};
    }
    controls[GridLineCount] = {
        .kind = ControlKind::Label, .name = "lbl", .index = 0, .place = {240, 600, 735, 735},
        .foreColour = Rgb{0, 0, 255}, .backColour = Rgb{255, 255, 255},
        .backStyle = BackStyle::Transparent, .font = {.family = "Times New Roman", .points = 8.25},
        .align = TextAlign::Centre, .wordWrap = true};
    controls[GridLineCount + 1] = {.kind = ControlKind::Button, .name = "cmdSave", .text = "保存Linkdata",
                                   .place = {7560, 6720, 1215, 375}};
    controls[GridLineCount + 2] = {.kind = ControlKind::Button, .name = "cmdCancel", .text = "取消",
                                   .place = {6120, 6720, 1215, 375}};
    return controls;
}();

} // namespace quorlane

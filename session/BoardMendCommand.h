#pragma once

#include <cstdint>
#include <string>

#include "archive/BoardMends.h"
#include "session/SessionCommand.h"

namespace quorlane {

// The name of a mend's undo step (UTF-8), after "撤销 " / "重做 ": "补上连线 - 武将 12 技能格 5",
// "清除无效连线 - 武将 12 技能格 5", "移回技能盘 - 武将 12 技能格 5"; the slot is the one whose
// fault it mends.
std::string MendStepText(std::int32_t officer, const BoardMend& mend);

// A plain mend of one board (archive/BoardMends.h): one link byte, or X and Y, of one node.
class BoardMendCommand final : public SessionCommand {
public:
    BoardMendCommand(EditSession& session, std::int32_t officer, const BoardMend& mend);

    void redo() override;
    void undo() override;
    std::size_t heldBytes() const override;

private:
    void write(std::uint8_t first, std::uint8_t second);

    std::int32_t officer_;
    BoardMend mend_;
    // The bytes the mend replaced: the link byte, or X and Y.
    std::uint8_t beforeFirst_ = 0;
    std::uint8_t beforeSecond_ = 0;
    std::uint64_t generation_;
};

} // namespace quorlane

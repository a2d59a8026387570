/*
 * Applies one board mend as an undoable step. redo saves the bytes it is about to replace and
 * hands the new ones to write; undo hands the saved ones to the same write, so both directions
 * mark the boards modified and notify alike. redo has to run before undo, since the saved bytes
 * are zero until then.
 */
#include "session/BoardMendCommand.h"

#include <cstddef>

#include "archive/ArchiveState.h"

namespace quorlane {

std::string MendStepText(std::int32_t officer, const BoardMend& mend)
{
    const char* what = "补上连线";
    if (mend.kind == MendKind::ClearLinkByte)
        what = "清除无效连线";
    else if (mend.kind == MendKind::MoveOntoGrid)
        what = "移回技能盘";
    return std::string(what) + " - 武将 " + std::to_string(officer) + " 技能格 " + std::to_string(mend.slot);
}

BoardMendCommand::BoardMendCommand(EditSession& session, std::int32_t officer, const BoardMend& mend)
    : SessionCommand(session, MendStepText(officer, mend)), officer_(officer), mend_(mend),
      generation_(boardGeneration())
{
}

void BoardMendCommand::redo()
{
    // A changed generation means the board table was replaced since construction; these indexes
    // would then address another table's node, so the step does nothing.
    if (generation_ != boardGeneration())
        return;
    const auto& bytes = state().BoardRecords[std::size_t(officer_)].Nodes[std::size_t(mend_.node)].NodeBytes;
    if (mend_.kind == MendKind::MoveOntoGrid) {
        beforeFirst_ = bytes[6];
        beforeSecond_ = bytes[7];
        write(mend_.x, mend_.y);
    } else {
        // Only one byte is saved here; beforeSecond_ stays 0, and write ignores its second
        // argument for link mends.
        beforeFirst_ = bytes[std::size_t(mend_.linkByte)];
        write(mend_.value, 0);
    }
}

void BoardMendCommand::undo()
{
    if (generation_ != boardGeneration())
        return;
    write(beforeFirst_, beforeSecond_);
}

void BoardMendCommand::write(std::uint8_t first, std::uint8_t second)
{
    auto& bytes = state().BoardRecords[std::size_t(officer_)].Nodes[std::size_t(mend_.node)].NodeBytes;
    if (mend_.kind == MendKind::MoveOntoGrid) {
        bytes[6] = first;
        bytes[7] = second;
    } else {
        bytes[std::size_t(mend_.linkByte)] = first;
    }
    markBoardsModified();
    SessionChange change;
    change.kind = SessionChange::Kind::Node;
    change.officer = officer_;
    // The change names the node whose bytes were written, which is mend_.node; mend_.slot serves
    // the step text.
    change.slot = mend_.node;
    notify(change);
}

std::size_t BoardMendCommand::heldBytes() const
{
    return sizeof(*this) + textBytes();
}

} // namespace quorlane

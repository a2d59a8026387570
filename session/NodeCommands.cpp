/*
 * Carries out the two edits of a single board node: replacing it whole, or changing its cell
 * alone. In both commands redo saves what it will replace, undo puts that back, and both go
 * through the class's write, which changes the node, marks the boards modified and then notifies.
 * The generation taken at construction ties each command to the board table it was made for.
 */
#include "session/NodeCommands.h"

#include <cstddef>

#include "archive/ArchiveState.h"
#include "session/StepTexts.h"

namespace quorlane {

namespace {

// Does no bounds check. The session checks officer, slot and loaded boards when it makes the
// command, and the generation test in redo and undo rules out a table replaced since.
BoardNode& nodeOf(ArchiveState& state, std::int32_t officer, int slot)
{
    return state.BoardRecords[static_cast<std::size_t>(officer)].Nodes[static_cast<std::size_t>(slot)];
}

SessionChange nodeChange(std::int32_t officer, int slot)
{
    SessionChange change;
    change.kind = SessionChange::Kind::Node;
    change.officer = officer;
    change.slot = slot;
    return change;
}

} // namespace

StoreNodeCommand::StoreNodeCommand(EditSession& session, std::int32_t officer, int slot,
                                   const BoardNode& node, NodeEditKind kind)
    : SessionCommand(session, NodeStepText(kind, slot)), officer_(officer), slot_(slot),
      after_(node), generation_(boardGeneration())
{
}

void StoreNodeCommand::redo()
{
    if (generation_ != boardGeneration())
        return;
    // Read at each redo, not at construction, so undo returns to the node as it stood just before
    // this step ran.
    before_ = nodeOf(state(), officer_, slot_);
    write(after_);
}

void StoreNodeCommand::undo()
{
    if (generation_ != boardGeneration())
        return;
    // Needs an earlier redo, which is what fills before_.
    write(before_);
}

void StoreNodeCommand::write(const BoardNode& node)
{
    nodeOf(state(), officer_, slot_) = node;
    markBoardsModified();
    notify(nodeChange(officer_, slot_));
}

std::size_t StoreNodeCommand::heldBytes() const
{
    return sizeof(*this) + textBytes();
}

MoveNodeCommand::MoveNodeCommand(EditSession& session, std::int32_t officer, int slot, std::uint8_t x,
                                 std::uint8_t y)
    : SessionCommand(session, NodeStepText(NodeEditKind::Move, slot)), officer_(officer), slot_(slot),
      x_(x), y_(y), generation_(boardGeneration())
{
}

void MoveNodeCommand::redo()
{
    if (generation_ != boardGeneration())
        return;
    const BoardNode& node = nodeOf(state(), officer_, slot_);
    // Only the cell is kept, so undo leaves the link bytes as they are at that time, where
    // StoreNodeCommand would restore them too.
    beforeX_ = node.x();
    beforeY_ = node.y();
    write(x_, y_);
}

void MoveNodeCommand::undo()
{
    if (generation_ != boardGeneration())
        return;
    write(beforeX_, beforeY_);
}

void MoveNodeCommand::write(std::uint8_t x, std::uint8_t y)
{
    BoardNode& node = nodeOf(state(), officer_, slot_);
    node.setCell(x, y);
    // Marked before notifying, so observers already find the boards modified.
    markBoardsModified();
    notify(nodeChange(officer_, slot_));
}

std::size_t MoveNodeCommand::heldBytes() const
{
    return sizeof(*this) + textBytes();
}

} // namespace quorlane

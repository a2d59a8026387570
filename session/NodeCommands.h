#pragma once

#include <cstdint>

#include "archive/BoardRecords.h"
#include "session/SessionCommand.h"

namespace quorlane {

// All eight bytes of one board node written: the node editor's apply.
class StoreNodeCommand final : public SessionCommand {
public:
    StoreNodeCommand(EditSession& session, std::int32_t officer, int slot, const BoardNode& node,
                     NodeEditKind kind);

    void redo() override;
    void undo() override;
    std::size_t heldBytes() const override;

private:
    void write(const BoardNode& node);

    std::int32_t officer_;
    int slot_;
    BoardNode after_;
    BoardNode before_;
    std::uint64_t generation_;
};

// A node put into another cell: bytes 6 and 7 (X, Y) alone, its links untouched.
class MoveNodeCommand final : public SessionCommand {
public:
    MoveNodeCommand(EditSession& session, std::int32_t officer, int slot, std::uint8_t x, std::uint8_t y);

    void redo() override;
    void undo() override;
    std::size_t heldBytes() const override;

private:
    void write(std::uint8_t x, std::uint8_t y);

    std::int32_t officer_;
    int slot_;
    std::uint8_t x_;
    std::uint8_t y_;
    std::uint8_t beforeX_ = 0;
    std::uint8_t beforeY_ = 0;
    std::uint64_t generation_;
};

} // namespace quorlane

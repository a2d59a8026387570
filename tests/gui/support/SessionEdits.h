#pragma once

// Puts bytes into the open archive for setting up a case, through the session's own edits
// (the windows see them as any edit), without an undo step.

#include <array>
#include <cstdint>

#include "session/EditSession.h"

namespace quorlane::test {

inline void PutSlot(EditSession& session, std::int32_t officer, int slot, std::uint8_t id)
{
    session.setSlots({{officer, 1}}, {{slot, id}})->redo();
}

inline void PutNode(EditSession& session, std::int32_t officer, int slot,
                    const std::array<std::uint8_t, BoardNodeSize>& bytes)
{
    session.storeNode(officer, slot, BoardNode{bytes})->redo();
}

} // namespace quorlane::test

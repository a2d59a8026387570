#pragma once

#include <cstdint>
#include <string>

namespace quorlane::messages {

// The texts of the ArchiveErrors the session throws for an edit it cannot make.
std::string NoSuchOfficer(std::int32_t officer, std::int32_t count);
std::string NoSuchSlot(int slot);
std::string BadSlotSpan(int first, int last);
std::string BoardsNotLoaded();
std::string NoOfficersToPasteOnto();
std::string NothingToPaste();
// `rows` rows copied for `officers` officers selected, neither 1 nor as many.
std::string PasteShapeMismatch(std::int64_t rows, std::int64_t officers);

} // namespace quorlane::messages

#pragma once

#include <cstdint>
#include <span>

namespace quorlane::fuzz {

// One input of the archive fuzz targets (ArchiveFuzzer.cpp): the loads checked against
// the reference reading, and with `saves` every save, its undo and its recovery, each
// also cut off part-way. Aborts on a broken promise.
void FuzzArchive(std::span<const std::uint8_t> input, bool saves);

} // namespace quorlane::fuzz

// The saving archive fuzz target: the loads, then every save, its undo and its recovery,
// each also cut off part-way.
#include "fuzz/ArchiveFuzzer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    quorlane::fuzz::FuzzArchive({bytes, size}, true);
    return 0;
}

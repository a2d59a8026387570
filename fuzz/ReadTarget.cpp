// The fast archive fuzz target: the open and its checks, the board table's location and
// load, no saves.
#include "fuzz/ArchiveFuzzer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    quorlane::fuzz::FuzzArchive({bytes, size}, false);
    return 0;
}

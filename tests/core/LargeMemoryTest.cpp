#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "archive/BoardRecords.h"
#include "archive/LargeBytes.h"

namespace quorlane {
namespace {

// Each size is freed the way it was taken, a mapping of its own or the heap's memory, on
// both sides of each bound; under the sanitizers a block freed the wrong way is reported.
TEST(LargeMemoryTest, EverySizeIsFreedTheWayItWasTaken)
{
    const std::size_t sizes[] = {2,
                                 LargeBytesThreshold,
                                 LargeTableThreshold - 1,
                                 LargeTableThreshold,
                                 LargeTableThreshold + 1,
                                 (std::size_t{39} << 20) + 200,
                                 LargeBytesHugeLimit,
                                 LargeBytesHugeLimit + 1};
    for (const std::size_t size : sizes) {
        auto* const bytes = static_cast<std::uint8_t*>(AllocateLargeMemory(size));
        ASSERT_NE(bytes, nullptr) << size;
        // Only the ends are touched: the pages between them are never faulted in.
        bytes[0] = 0x5A;
        bytes[size - 1] = 0xA5;
        EXPECT_EQ(bytes[0], 0x5A);
        EXPECT_EQ(bytes[size - 1], 0xA5);
#if defined(__linux__)
        const bool mapped = size >= LargeTableThreshold && size <= LargeBytesHugeLimit;
        if (mapped)
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bytes) % (std::size_t{2} << 20), 0u) << size;
#endif
        FreeLargeMemory(bytes, size);
    }
    FreeLargeMemory(nullptr, LargeTableThreshold);
}

// A board array keeps its boards when it grows past the bound into a mapping of its own
// and when it shrinks back under it into the heap.
TEST(LargeMemoryTest, BoardArraysKeepTheirBoardsAcrossTheBound)
{
    const std::size_t under = LargeTableThreshold / sizeof(OfficerBoard) - 1;
    const std::size_t over = LargeTableThreshold / sizeof(OfficerBoard) + 5000;
    const auto marked = [](std::size_t i) {
        OfficerBoard board;
        board.Nodes[i % 49].NodeBytes[i % 8] = std::uint8_t(i % 251 + 1);
        return board;
    };

    BoardArray boards;
    for (std::size_t i = 0; i < under; ++i)
        boards.push_back(marked(i));
    boards.shrink_to_fit();
    for (std::size_t i = under; i < over; ++i)
        boards.push_back(marked(i));
    const BoardArray copy = boards;
    boards.resize(under);
    boards.shrink_to_fit();

    ASSERT_EQ(copy.size(), over);
    for (std::size_t i = 0; i < over; ++i)
        ASSERT_EQ(copy[i], marked(i)) << "board " << i;
    ASSERT_EQ(boards.size(), under);
    for (std::size_t i = 0; i < under; ++i)
        ASSERT_EQ(boards[i], marked(i)) << "board " << i;
}

} // namespace
} // namespace quorlane

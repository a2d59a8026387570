// make-fuzz-seeds DIR
// Writes the archive fuzzer's seed corpus into DIR (the committed one is fuzz/corpus/):
// generated archives of 1, 2 and 41 officers, packed small, and the malformed archives
// of the core's tests made from the 2-officer one, each in the fuzzer's input format.
//
// Packing keeps the skill table (sub-file 9) and the board table (sub-file 17) byte for
// byte (sub-file 17 rounded up to whole granules), and only the first 20 index records;
// the other sub-files shrink to a few bytes each, keeping their kinds (one empty, one
// exactly a granule, the rest stored in fewer bytes than their size), so that a seed is
// a few kilobytes and the fuzzer spends its time on the tables.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "archive/BoardRecords.h"
#include "archive/IndexEntry.h"
#include "archive/LittleEndian.h"
#include "archive/SkillRecords.h"
#include "fuzz/FuzzInput.h"
#include "tools/SampleArchive.h"

namespace {

using namespace quorlane;
using Bytes = std::vector<std::uint8_t>;

constexpr int PackedRecords = 20;
constexpr int SkillSubFile = 9;
constexpr int BoardSubFile = 17;
constexpr std::int32_t BoardTail = 16;  // bytes of sub-file 17 after the last board

Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::int64_t extentOf(const IndexEntry& entry)
{
    if (entry.StoredSize != 0)
        return entry.StoredSize;
    return (std::int64_t{entry.Size} + SubFileGranule - 1) / SubFileGranule * SubFileGranule;
}

// A packed archive with what the tests need to spoil it in one place.
struct Packed {
    Bytes index;
    Bytes data;
    std::int32_t skillTableStart = 0;
    std::int32_t boardTableStart = 0;
    std::int32_t officers = 0;
    std::vector<std::int32_t> recordOffsets;

    void setEntry(int k, std::int32_t size, std::int32_t storedSize)
    {
        WriteInt32LE(index.data() + 12 * k, size);
        WriteInt32LE(index.data() + 12 * k + 4, storedSize);
    }
    void setCount(std::int32_t count) { WriteInt32LE(data.data() + skillTableStart, count); }
    void setRelative(std::int32_t officer, std::int32_t relative)
    {
        WriteInt32LE(data.data() + skillTableStart + 4 + 8 * officer, relative);
    }
    void pointAt(std::int32_t officer, std::int32_t absolute) { setRelative(officer, absolute - skillTableStart); }
};

Packed pack(const sample::SampleOptions& options)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quorlane-fuzz-seeds";
    const sample::SampleLayout layout = sample::WriteSampleArchive(folder.string(), options);
    const Bytes original = readFile(layout.dataPath);
    std::filesystem::remove_all(folder);

    Packed packed;
    packed.officers = layout.officerCount;
    packed.index.resize(std::size_t(PackedRecords) * IndexRecordSize);
    std::int64_t position = 0;
    for (int k = 0; k < PackedRecords; ++k) {
        IndexEntry entry = layout.indexEntries[std::size_t(k)];
        if (k == SkillSubFile) {
            entry.StoredSize = entry.Size;
            packed.skillTableStart = std::int32_t(position);
        } else if (k == BoardSubFile) {
            entry = {layout.officerCount * OfficerBoardSize + BoardTail, 0, entry.Reserved};
            packed.boardTableStart = std::int32_t(position);
        } else if (k == 4) {
            entry = {SubFileGranule, 0, entry.Reserved};
        } else if (k == 14) {
            entry = {0, 0, entry.Reserved};
        } else {
            entry.StoredSize = 1 + k % 7;
        }
        std::uint8_t* record = packed.index.data() + std::size_t(k) * IndexRecordSize;
        WriteInt32LE(record, entry.Size);
        WriteInt32LE(record + 4, entry.StoredSize);
        WriteUInt32LE(record + 8, entry.Reserved);

        // The sub-file's bytes are the generator's, from where it put this sub-file.
        const std::int64_t from = k < int(layout.subFileStarts.size()) ? layout.subFileStarts[std::size_t(k)] : 0;
        for (std::int64_t i = 0; i < extentOf(entry); ++i)
            packed.data.push_back(from + i < std::int64_t(original.size()) ? original[std::size_t(from + i)] : 0);
        position += extentOf(entry);
    }
    for (const std::int32_t offset : layout.recordOffsets)
        packed.recordOffsets.push_back(offset - layout.skillTableStart + packed.skillTableStart);
    return packed;
}

struct Seed {
    const char* name;
    std::function<void(Packed&)> spoil;
};

std::vector<Seed> malformedSeeds()
{
    return {
        {"index-too-short-for-9", [](Packed& p) { p.index.resize(9 * 12 - 1); }},
        {"index-of-9-records", [](Packed& p) { p.index.resize(9 * 12); }},
        {"index-too-short-for-17", [](Packed& p) { p.index.resize(17 * 12 - 1); }},
        {"index-of-17-records", [](Packed& p) { p.index.resize(17 * 12); }},
        {"extent-past-32-bits", [](Packed& p) { p.setEntry(3, 0x7FFFFFFF, 0); }},
        {"largest-granule-extent", [](Packed& p) { p.setEntry(12, 0x7FFFF800, 0); }},
        {"start-past-32-bits",
         [](Packed& p) {
             for (int k = 0; k < 9; ++k)
                 p.setEntry(k, 0, 0x10000000);
         }},
        {"sum-back-in-range",  // the partial sum overflows on the way
         [](Packed& p) {
             p.setEntry(2, 0, 0x7FFFFFFF);
             p.setEntry(3, 0, -0x7FFFFFFF);
         }},
        {"negative-size-rounds-up",  // -2049 rounds up to -2048; sub-file 6 makes up for it
         [](Packed& p) {
             p.setEntry(5, -2049, 0);
             p.setEntry(6, 0, 2048 + 6 + 7);
         }},
        {"skill-table-past-the-end", [](Packed& p) { p.setEntry(8, 0, 0x40000000); }},
        {"skill-table-before-the-start", [](Packed& p) { p.setEntry(8, 0, -0x40000000); }},
        {"board-table-before-the-start", [](Packed& p) { p.setEntry(12, 0, -0x400000); }},
        {"board-table-past-the-end", [](Packed& p) { p.data.resize(std::size_t(p.boardTableStart) + 2 * 392 - 1); }},
        {"board-table-ends-at-the-end", [](Packed& p) { p.data.resize(std::size_t(p.boardTableStart) + 2 * 392); }},
        {"count-zero", [](Packed& p) { p.setCount(0); }},
        {"count-negative", [](Packed& p) { p.setCount(-1); }},
        {"count-far-beyond-the-file", [](Packed& p) { p.setCount(0x7FFFFFFF); }},
        {"count-one-locator-beyond-the-file",
         [](Packed& p) { p.setCount(std::int32_t((p.data.size() - std::size_t(p.skillTableStart) - 4) / 8 + 1)); }},
        {"count-as-many-locators-as-fit",
         [](Packed& p) { p.setCount(std::int32_t((p.data.size() - std::size_t(p.skillTableStart) - 4) / 8)); }},
        {"locator-past-32-bits", [](Packed& p) { p.setRelative(1, 0x7FFFFFFF); }},
        {"record-one-byte-past-the-end", [](Packed& p) { p.pointAt(1, std::int32_t(p.data.size()) - 51); }},
        {"record-at-the-very-end", [](Packed& p) { p.pointAt(1, std::int32_t(p.data.size()) - 52); }},
        {"record-before-the-start", [](Packed& p) { p.pointAt(0, -1); }},
        {"record-on-the-count", [](Packed& p) { p.setRelative(0, 0); }},
        {"records-sharing-a-locator", [](Packed& p) { p.pointAt(1, p.recordOffsets[0]); }},
        {"records-overlapping", [](Packed& p) { p.pointAt(1, p.recordOffsets[0] + 20); }},
        {"record-inside-the-board-table", [](Packed& p) { p.pointAt(0, p.boardTableStart + 100); }},
        {"empty-data-file", [](Packed& p) { p.data.clear(); }},
    };
}

void writeSeed(const std::filesystem::path& folder, const std::string& name, const Packed& packed)
{
    const Bytes input = fuzz::PackInput(packed.index, packed.data);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(input.data()), std::streamsize(input.size()));
    if (!out)
        throw std::runtime_error("cannot write " + (folder / name).string());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: make-fuzz-seeds DIR\n", stderr);
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        writeSeed(folder, "sample-1-officer", pack({Edition::Japanese, 1, 1}));
        const Packed two = pack({Edition::Japanese, 2, 2});
        writeSeed(folder, "sample-2-officers", two);
        writeSeed(folder, "sample-41-officers", pack({Edition::TraditionalChinese, 41, 3}));
        int written = 3;
        for (const Seed& seed : malformedSeeds()) {
            Packed spoilt = two;
            seed.spoil(spoilt);
            writeSeed(folder, seed.name, spoilt);
            ++written;
        }
        std::printf("wrote %d seeds into %s\n", written, folder.string().c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-fuzz-seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}

/*
 * Generates a data file and its index from a seed. The skill table is built in memory first,
 * because its size goes into the index entries; the entries then fix where each sub-file starts,
 * and only after that are the files written, data before index. Sizes, skill table and filler draw
 * from one random generator in a fixed order, so an added or moved draw changes the bytes after
 * it. Boards come from a generator of their own.
 */
#include "tools/SampleArchive.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <stdexcept>

#include "archive/BoardRecords.h"
#include "archive/LittleEndian.h"
#include "archive/SkillRecords.h"
#include "tools/SampleBoards.h"
#include "tools/SampleRandom.h"

namespace quorlane::sample {

namespace {

constexpr int SkillSubFile = 9;
constexpr int BoardSubFile = 17;
constexpr int SkillIdLimit = 65;  // ids 0..65 have names
// Bounds the memory for boards: 4096 of 392 bytes are about 1.5 MiB, however many officers there
// are.
constexpr std::size_t BoardsPerChunk = 4096;

// Bytes a sub-file takes up in the data file: its stored size as it stands, or else its size
// rounded up to whole granules. One byte more than a granule takes two, and size 0 takes none.
std::int64_t extentOf(const IndexEntry& entry)
{
    if (entry.StoredSize != 0)
        return entry.StoredSize;
    return (std::int64_t{entry.Size} + SubFileGranule - 1) / SubFileGranule * SubFileGranule;
}

// Sub-files the editor never reads, in the kinds an archive holds: some a whole number of
// granules, one empty, some stored in fewer bytes than their size.
IndexEntry otherSubFile(int k, SampleRandom& rng)
{
    IndexEntry entry;
    if (k == 4) {
        entry.Size = SubFileGranule * rng.between(1, 4);
    } else if (k == 14) {
        entry.Size = 0;
    } else if (k == 2 || k == 6 || k == 12) {
        entry.Size = rng.between(1, 60000);
        // The | 1 makes the stored size odd, so it is in general no whole number of granules.
        entry.StoredSize = rng.between(1, 9000) | 1;
    } else if (k < BoardSubFile) {
        entry.Size = rng.between(1, 12000);
    } else {
        // Sub-files after the board table claim up to 100000 bytes but take at most 64 each, which
        // keeps the archive small. An empty one gets no stored size, or extentOf would give it
        // bytes.
        entry.Size = rng.between(0, 100000);
        entry.StoredSize = entry.Size == 0 ? 0 : rng.between(1, 64);
    }
    return entry;
}

// Every slot holds a named id (0..65); a rare draw above 65 folds back among them, so that
// only the one officer given such an id on purpose carries one.
void fillRecord(std::uint8_t* record, SampleRandom& rng)
{
    // A draw of 70, for example, becomes 70 % 66 = 4.
    for (int slot = 0; slot < SlotCount; ++slot)
        record[slot] = static_cast<std::uint8_t>(rng.chance(150) ? rng.between(66, 255) % (SkillIdLimit + 1) : rng.below(66));
    // The bytes of the 52-byte record behind its 49 slots are filler that is never zero.
    for (int b = SlotCount; b < OfficerSkillsSize; ++b)
        record[b] = static_cast<std::uint8_t>(rng.between(1, 255));
}

// Sub-file 9: the count, the locators, then the records in a shuffled order with gaps of
// filler between most of them. Offsets in the locators are relative to the table.
std::vector<std::uint8_t> skillTable(std::int32_t count, SampleRandom& rng, std::vector<std::int32_t>& relative)
{
    std::vector<std::int32_t> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // A Fisher-Yates shuffle written out, because the order std::shuffle gives may differ between
    // standard libraries, and the same seed must give the same bytes.
    for (std::size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1], order[rng.below(std::uint32_t(i))]);

    relative.assign(std::size_t(count), 0);
    std::int64_t position = 4 + std::int64_t{count} * OfficerLocatorSize + rng.between(0, 16);
    for (const std::int32_t officer : order) {
        position += rng.chance(3) ? 0 : rng.between(1, 24);
        // Stored by officer number although the loop runs in file order, so that locator k can
        // look up its own record.
        relative[std::size_t(officer)] = static_cast<std::int32_t>(position);
        position += OfficerSkillsSize;
    }
    position += rng.between(0, 40);

    std::vector<std::uint8_t> table(static_cast<std::size_t>(position));
    // Random bytes go in first and the count, locators and records over them; what stays uncovered
    // is the filler in the gaps. Filling later would wipe the table.
    rng.fill(table.data(), table.size());
    WriteInt32LE(table.data(), count);
    for (std::int32_t k = 0; k < count; ++k) {
        std::uint8_t* locator = table.data() + 4 + std::size_t(k) * OfficerLocatorSize;
        WriteInt32LE(locator, relative[std::size_t(k)]);
        WriteUInt32LE(locator + 4, static_cast<std::uint32_t>(rng.next()));
        fillRecord(table.data() + relative[std::size_t(k)], rng);
    }
    // One slot holds an id that has no name.
    table[std::size_t(relative[std::size_t(SkillIdFaultOfficer(count))]) + 5] = static_cast<std::uint8_t>(rng.between(66, 255));
    return table;
}

// Going through u8string makes the path read the bytes as UTF-8; from a plain string, Windows
// would take them in its current code page.
std::filesystem::path pathOf(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// A binary output file whose failures to open, write or close become exceptions that name the
// path.
class Output {
public:
    explicit Output(const std::string& path) : path_(path), out_(pathOf(path), std::ios::binary | std::ios::trunc)
    {
        if (!out_)
            throw std::runtime_error("cannot create " + path_);
    }

    void write(const std::uint8_t* data, std::size_t count)
    {
        out_.write(reinterpret_cast<const char*>(data), std::streamsize(count));
        if (!out_)
            throw std::runtime_error("cannot write " + path_);
    }

    // Writes random bytes through a buffer of at most 1 MiB: 2500000 bytes go out as 1048576,
    // 1048576 and 402848. The count may be 0 but not negative, since it sizes the buffer.
    void filler(std::int64_t count, SampleRandom& rng)
    {
        std::vector<std::uint8_t> chunk(std::size_t(std::min<std::int64_t>(count, 1 << 20)));
        while (count > 0) {
            const std::size_t piece = std::size_t(std::min<std::int64_t>(count, std::int64_t(chunk.size())));
            rng.fill(chunk.data(), piece);
            write(chunk.data(), piece);
            count -= std::int64_t(piece);
        }
    }

    // Buffered bytes may reach the disk only now, and the stream's destructor would drop an error
    // without a word.
    void close()
    {
        out_.close();
        if (!out_)
            throw std::runtime_error("cannot write " + path_);
    }

private:
    std::string path_;
    std::ofstream out_;
};

// Mixed into the seeds so that one seed gives the two editions different contents.
std::uint64_t editionSalt(Edition edition)
{
    return edition == Edition::TraditionalChinese ? 0x54432D4C494E4B00ull : 0x4A502D4C494E4B00ull;
}

} // namespace

SampleLayout WriteSampleArchive(const std::string& folder, const SampleOptions& options)
{
    if (options.officers < 1 || options.officers > MaxOfficers)
        throw std::invalid_argument("the officer count must lie in 1.." + std::to_string(MaxOfficers));

    SampleRandom rng(options.seed * 0xD1B54A32D192ED03ull ^ editionSalt(options.edition));
    const std::int32_t count = options.officers;

    SampleLayout layout;
    const EditionFiles files = FilesOf(options.edition);
    layout.dataPath = ProgramFilePath(folder, files.DataName);
    layout.indexPath = ProgramFilePath(folder, files.IndexName);
    layout.officerCount = count;

    std::vector<std::int32_t> relative;
    const std::vector<std::uint8_t> skills = skillTable(count, rng, relative);
    const std::int64_t boardBytes = std::int64_t{count} * OfficerBoardSize;

    layout.indexEntries.resize(IndexRecordCount);
    for (int k = 0; k < IndexRecordCount; ++k) {
        IndexEntry& entry = layout.indexEntries[std::size_t(k)];
        // The board table's size runs a little past the last board; the data loop fills that tail
        // with random bytes.
        if (k == SkillSubFile)
            entry.Size = static_cast<std::int32_t>(skills.size());
        else if (k == BoardSubFile)
            entry.Size = static_cast<std::int32_t>(boardBytes + rng.between(1, 3000));
        else
            entry = otherSubFile(k, rng);
        // Set after the branches, because otSubFile's result replaces the whole entry.
        entry.Reserved = static_cast<std::uint32_t>(rng.next());
    }

    std::int64_t position = 0;
    for (int k = 0; k < IndexRecordCount; ++k) {
        if (k < int(layout.subFileStarts.size()))
            layout.subFileStarts[std::size_t(k)] = static_cast<std::int32_t>(position);
        position += extentOf(layout.indexEntries[std::size_t(k)]);
    }
    // Starts only grow, so testing the end covers them all. This comes before any folder or file
    // is created.
    if (position > 0x7FFFFFFF)
        throw std::invalid_argument("the archive would not fit signed 32-bit offsets");
    layout.dataSize = std::uint64_t(position);
    layout.skillTableStart = layout.subFileStarts[SkillSubFile];
    layout.boardTableStart = layout.subFileStarts[BoardSubFile];
    layout.recordOffsets.resize(relative.size());
    for (std::size_t k = 0; k < relative.size(); ++k)
        layout.recordOffsets[k] = layout.skillTableStart + relative[k];

    std::filesystem::create_directories(pathOf(folder));

    Output data(layout.dataPath);
    for (int k = 0; k < IndexRecordCount; ++k) {
        const std::int64_t extent = extentOf(layout.indexEntries[std::size_t(k)]);
        std::int64_t written = 0;
        if (k == SkillSubFile) {
            data.write(skills.data(), skills.size());
            written = std::int64_t(skills.size());
        } else if (k == BoardSubFile) {
            // With its own generator, the number of draws the boards take does not shift the
            // filler that follows them.
            SampleBoardMaker maker(options.seed * 0x9E3779B97F4A7C15ull ^ editionSalt(options.edition) ^ 0x424F415244ull);
            std::vector<std::uint8_t> chunk(std::min<std::size_t>(std::size_t(count), BoardsPerChunk) * OfficerBoardSize);
            for (std::int32_t first = 0; first < count;) {
                const std::int32_t boards = std::min<std::int32_t>(count - first, std::int32_t(BoardsPerChunk));
                // Boards must be made in rising officer order, as each call draws from the maker's
                // generator; the officer number decides which fault is planted.
                for (std::int32_t i = 0; i < boards; ++i)
                    maker.fill(chunk.data() + std::size_t(i) * OfficerBoardSize, first + i);
                // The last chunk may be short: 5000 officers are written as 4096 and 904.
                data.write(chunk.data(), std::size_t(boards) * OfficerBoardSize);
                first += boards;
            }
            written = boardBytes;
        }
        // Pads the two tables to their extent; for the other sub-files nothing is written yet, so
        // this is their whole content.
        data.filler(extent - written, rng);
    }
    // Closed before the index is begun, so a late write error leaves no new index behind.
    data.close();

    // Records hold sizes but no positions: a reader finds a sub-file's start by adding up the
    // extents before it, as done above.
    std::vector<std::uint8_t> index(std::size_t(IndexRecordCount) * IndexRecordSize);
    for (int k = 0; k < IndexRecordCount; ++k) {
        std::uint8_t* record = index.data() + std::size_t(k) * IndexRecordSize;
        WriteInt32LE(record, layout.indexEntries[std::size_t(k)].Size);
        WriteInt32LE(record + 4, layout.indexEntries[std::size_t(k)].StoredSize);
        WriteUInt32LE(record + 8, layout.indexEntries[std::size_t(k)].Reserved);
    }
    Output indexFile(layout.indexPath);
    indexFile.write(index.data(), index.size());
    indexFile.close();
    return layout;
}

} // namespace quorlane::sample

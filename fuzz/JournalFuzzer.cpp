// The journal fuzz target: a hostile save journal beside a sound archive. The archive is
// one generated sample, the same for every input; the input is the journal. Its first
// byte chooses how much of it is made to hold together before use (JournalFuzzInput.h:
// its fingerprints recomputed, its ranges made to match the data file), so that the
// fuzzer reaches what lies behind them; the rest is the journal. Then, as the editor and
// quorlane-skills do:
//   InspectJournal, RecoverUnfinishedSave, LastSave and UndoLastSave, a skill save with
//   one slot changed, InspectJournal again.
// Each may refuse (ArchiveError, the only exception allowed); a refusing recovery or undo
// writes nothing. No step writes a byte of the data file outside the ranges of the
// journal's readable records and the record the save writes, the data file keeps its size,
// the index is never written and every file is closed after each step. A recovery that
// succeeds leaves the unfinished save's old bytes in its ranges.
// Any broken promise aborts with a line saying which.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "archive/ArchiveError.h"
#include "archive/JournalFile.h"
#include "archive/SaveJournal.h"
#include "archive/SkillTable.h"
#include "fuzz/JournalFuzzInput.h"
#include "tests/support/FaultyFileAccess.h"
#include "tests/support/MemoryFileAccess.h"
#include "tools/SampleArchive.h"

namespace quorlane::fuzz {

namespace {

using Bytes = std::vector<std::uint8_t>;

[[noreturn]] void broken(const char* promise)
{
    std::fprintf(stderr, "journal fuzzer: broken promise: %s\n", promise);
    std::abort();
}

void expect(bool kept, const char* promise)
{
    if (!kept)
        broken(promise);
}

struct SoundArchive {
    std::string dataPath;
    std::string indexPath;
    Bytes data;
    Bytes index;
};

Bytes readAll(const std::filesystem::path& path)
{
    std::FILE* file = std::fopen(path.string().c_str(), "rb");
    if (!file)
        broken("the sample archive can be read");
    Bytes bytes;
    std::uint8_t buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(file);
    return bytes;
}

// One small generated archive, made once; the memory files take its paths.
const SoundArchive& soundArchive()
{
    static const SoundArchive archive = [] {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("quorlane-journal-fuzz-" + std::to_string(std::rand()) + std::to_string(::getpid()));
        const sample::SampleLayout layout = sample::WriteSampleArchive(folder.string(), {Edition::Japanese, JournalFuzzOfficers, JournalFuzzSeed});
        SoundArchive made{layout.dataPath, layout.indexPath, readAll(layout.dataPath), readAll(layout.indexPath)};
        std::filesystem::remove_all(folder);
        return made;
    }();
    return archive;
}

// The bytes of the data file that the journal's readable records name.
std::vector<bool> rangesOf(const std::string& dataPath, std::size_t dataSize)
{
    std::vector<bool> mask(dataSize, false);
    try {
        std::optional<JournalFile> journal = JournalFile::openIfPresent(JournalPathOf(dataPath), FileMode::Read);
        if (!journal)
            return mask;
        const JournalScan scan = ScanJournal(*journal);
        for (const JournalEntry& entry : scan.entries) {
            const std::optional<LoadedSave> save = LoadSave(*journal, entry);
            if (!save)
                continue;
            for (const JournalRange& range : save->ranges)
                for (std::uint64_t i = range.offset; i < range.offset + range.length && i < dataSize; ++i)
                    mask[std::size_t(i)] = true;
        }
        journal->close();
    } catch (const ArchiveError&) {
    }
    return mask;
}

void expectWithin(const Bytes& before, const Bytes& after, const std::vector<bool>& allowed, const char* promise)
{
    expect(after.size() == before.size(), "the data file keeps its size");
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i] && !allowed[i])
            broken(promise);
}

} // namespace

} // namespace quorlane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    using namespace quorlane;
    using namespace quorlane::fuzz;
    const SoundArchive& archive = soundArchive();
    testing::MemoryFileAccess memory;
    memory.put(archive.dataPath, archive.data);
    memory.put(archive.indexPath, archive.index);
    const std::string journalPath = JournalPathOf(archive.dataPath);
    memory.put(journalPath, MakeJournal({bytes, size}, archive.data));
    const testing::ScopedFileAccess installed(memory);

    const std::vector<bool> named = rangesOf(archive.dataPath, archive.data.size());
    const auto closedAndIndexKept = [&] {
        expect(memory.openFiles() == 0, "every file is closed after each step");
        expect(memory.bytes(archive.indexPath) == archive.index, "the index is never written");
    };
    const auto mayRefuse = [&](const std::function<void()>& step) {
        try {
            step();
            return true;
        } catch (const ArchiveError&) {
            return false;
        }
    };

    std::optional<JournalReport> report;
    mayRefuse([&] { report = InspectJournal(archive.dataPath); });
    expect(memory.bytes(archive.dataPath) == archive.data, "an inspection writes nothing");
    closedAndIndexKept();

    // The recovery: refused with nothing written, or the unfinished save's old bytes back.
    std::optional<LoadedSave> unfinished;
    mayRefuse([&] {
        std::optional<JournalFile> journal = JournalFile::openIfPresent(journalPath, FileMode::Read);
        if (journal) {
            unfinished = ScanJournal(*journal).unfinished;
            journal->close();
        }
    });
    Bytes before = memory.bytes(archive.dataPath);
    if (mayRefuse([&] { RecoverUnfinishedSave(archive.dataPath); })) {
        expectWithin(before, memory.bytes(archive.dataPath), named, "a recovery writes only in the journal's ranges");
        if (unfinished && report && report->state == JournalState::Unfinished) {
            const Bytes& now = memory.bytes(archive.dataPath);
            const std::uint8_t* old = unfinished->oldBytes();
            for (const JournalRange& range : unfinished->ranges) {
                expect(std::equal(old, old + range.length, now.begin() + std::ptrdiff_t(range.offset)),
                       "a recovery puts the old bytes back");
                old += range.length;
            }
        }
    } else {
        expect(memory.bytes(archive.dataPath) == before, "a refused recovery writes nothing");
    }
    closedAndIndexKept();

    // The undo of the last save.
    before = memory.bytes(archive.dataPath);
    std::optional<JournaledSaveInfo> last;
    mayRefuse([&] { last = LastSave(archive.dataPath); });
    if (last) {
        if (mayRefuse([&] { UndoLastSave(archive.dataPath, last->sequence); }))
            expectWithin(before, memory.bytes(archive.dataPath), named, "an undo writes only in the journal's ranges");
        else
            expect(memory.bytes(archive.dataPath) == before, "a refused undo writes nothing");
    }
    closedAndIndexKept();

    // A save over whatever is left: its own record and the journal's ranges alone.
    ArchiveState state;
    state.sizeIndexEntries();
    if (mayRefuse([&] { OpenArchive(state, archive.dataPath, archive.indexPath); })) {
        std::vector<bool> allowed = named;
        for (std::size_t i = 0; i < OfficerSkillsSize; ++i)
            allowed[std::size_t(state.Locators[0].Offset) + i] = true;
        state.SkillRecords[0].Slots[7] ^= 0x5A;
        before = memory.bytes(archive.dataPath);
        if (mayRefuse([&] { SaveOfficerSkills(state); })) {
            expectWithin(before, memory.bytes(archive.dataPath), allowed, "a save writes only its records and the journal's ranges");
            // Every record as the save lays them, in officer order: a recovery or an undo
            // may have put back locators under which records share bytes, and a later
            // officer's record then covers part of an earlier one's.
            Bytes laid = before;
            for (std::size_t k = 0; k < state.SkillRecords.size(); ++k)
                std::copy(state.SkillRecords[k].Slots.begin(), state.SkillRecords[k].Slots.end(),
                          laid.begin() + state.Locators[k].Offset);
            const Bytes& now = memory.bytes(archive.dataPath);
            const auto record = [&](const Bytes& bytes) { return bytes.begin() + state.Locators[0].Offset; };
            expect(std::equal(record(laid), record(laid) + OfficerSkillsSize, record(now)),
                   "a save that succeeds leaves its records");
            JournalReport after;
            expect(mayRefuse([&] { after = InspectJournal(archive.dataPath); }), "the journal a save leaves can be read");
            // A save that changed no byte (its record covered by a later officer's that
            // shares its bytes) leaves no journal when there was none.
            expect(after.state == JournalState::Clean || after.state == JournalState::None, "a save leaves no unfinished save");
        } else {
            expectWithin(before, memory.bytes(archive.dataPath), named, "a refused save writes only the journal's ranges back");
        }
        closedAndIndexKept();
    }
    return 0;
}

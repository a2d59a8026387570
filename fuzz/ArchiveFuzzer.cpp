// The archive fuzz targets' oracle. Each input is split into an index file and a data
// file (see FuzzInput.h), which live in memory; then, as the editor does:
//   OpenArchive (LoadSkillTable, LoadOfficerSkills), LocateBoardTable, LoadBoards;
// and, in the saving target, SaveOfficerSkills unchanged and again with every record
// changed, SaveFile_UI unchanged and again with every board changed, and SaveArchiveTables
// with both changed once more.
// Every step must agree with ReferenceArchive.h on whether the files are usable and on
// what they hold. ArchiveError is the only exception allowed, and a refusing step leaves
// the state as it was. A save keeps the data file's size, writes nothing outside the span
// of the records at the loaded locators or the board table (inside the span only the
// records change), leaves exactly what writing the records one by one in officer order
// would, and leaves its journal beside the data file with no unfinished save. The save
// journal is checked too: a save that changed something is undone (UndoLastSave) back
// to the bytes before it and done again; its undo with its Nth call failing (N taken
// from the input) is then finished as the next open does it (or asked again), back to
// the bytes before the save; a save whose Nth call fails is then taken back as the next
// open does it, and leaves the data file exactly as before or as after. The index file is
// never opened for writing and every file is closed after each step.
// Any broken promise aborts with a line saying which.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/ArchiveFuzzer.h"

#include "archive/ArchiveError.h"
#include "archive/ArchiveTablesSave.h"
#include "archive/BoardTable.h"
#include "archive/SaveJournal.h"
#include "archive/SkillTable.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/ReferenceArchive.h"
#include "tests/support/FaultCases.h"
#include "tests/support/FaultyFileAccess.h"
#include "tests/support/MemoryFileAccess.h"

namespace quorlane::fuzz {

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string DataPath = "/archive/LINKDATA.BIN";
const std::string IndexPath = "/archive/LINKDATA.IDX";
const std::string JournalPath = "/archive/LINKDATA.BIN.journal";

void require(bool holds, const char* promise)
{
    if (holds)
        return;
    std::fprintf(stderr, "archive fuzzer: broken promise: %s\n", promise);
    std::abort();
}

// The byte ranges of the data file that a save may write.
class Writable {
public:
    explicit Writable(std::size_t length) : allowed_(length, false) {}
    void allow(std::int64_t offset, std::int64_t length)
    {
        for (std::int64_t i = offset; i < offset + length; ++i)
            allowed_[std::size_t(i)] = true;
    }
    // A write lies between the first allowed byte and the last one.
    bool covers(const testing::Transfer& write) const
    {
        if (write.length == 0 || write.offset + write.length > allowed_.size())
            return false;
        const auto first = std::find(allowed_.begin(), allowed_.end(), true);
        const auto last = std::find(allowed_.rbegin(), allowed_.rend(), true);
        if (first == allowed_.end())
            return false;
        const std::size_t from = std::size_t(first - allowed_.begin());
        const std::size_t to = allowed_.size() - std::size_t(last - allowed_.rbegin());
        return write.offset >= from && write.offset + write.length <= to;
    }

private:
    std::vector<bool> allowed_;
};

class Run {
public:
    Run(const Bytes& index, const Bytes& data) : index_(index), recorder_(memory_)
    {
        memory_.put(IndexPath, index);
        memory_.put(DataPath, data);
        previous_ = SetFileAccess(&recorder_);
    }
    ~Run() { SetFileAccess(previous_); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    const Bytes& data() const { return memory_.bytes(DataPath); }

    // Runs one step; false when it refused with an ArchiveError. Either way every file is
    // closed again and the index is as it was.
    bool step(const std::function<void()>& operation)
    {
        bool done = true;
        try {
            operation();
        } catch (const ArchiveError& error) {
            const std::string message = error.what();
            require(testing::NamesDataOrJournal(message, DataPath)
                        || message.find("“" + IndexPath + "”") != std::string::npos,
                    "an error names the file it is about");
            done = false;
        }
        require(memory_.openFiles() == 0 && recorder_.openFiles() == 0, "every file is closed after a step");
        for (const auto& [path, mode] : recorder_.opens())
            require(path != IndexPath || mode == FileMode::Read, "the index file is only ever opened for reading");
        for (const testing::Transfer& write : recorder_.writes())
            require(write.path == DataPath || write.path == JournalPath, "only the data file and its journal are written");
        require(memory_.bytes(IndexPath) == index_, "the index file never changes");
        return done;
    }

    // Runs a save, which must succeed and leave the data file as `expected`, having
    // written only where `writable` allows.
    void save(const std::function<void()>& operation, const Writable& writable, const Bytes& expected)
    {
        const std::size_t length = data().size();
        const std::size_t firstWrite = recorder_.writes().size();
        require(step(operation), "a save of a loaded table succeeds");
        require(data().size() == length, "a save keeps the data file's size");
        for (std::size_t w = firstWrite; w < recorder_.writes().size(); ++w)
            if (recorder_.writes()[w].path == DataPath)
                require(writable.covers(recorder_.writes()[w]), "a save writes only within the records' span");
        require(data() == expected, "a save leaves what writing each record in officer order leaves");
        require(InspectJournal(DataPath).state != JournalState::Unfinished && InspectJournal(DataPath).state != JournalState::Mismatch,
                "a save leaves no unfinished save in its journal");
    }

    // The save that just ran, which changed the data file from `before`: undone, the data
    // file holds `before` again; done again, `after`.
    void undoAndRedo(const std::function<void()>& operation, const Bytes& before, const Bytes& after)
    {
        const std::optional<JournaledSaveInfo> last = LastSave(DataPath);
        require(last.has_value() && last->complete, "a save that changed the data file is in the journal");
        require(step([&] { UndoLastSave(DataPath, last->sequence); }), "the last save can be undone");
        require(data() == before, "undoing the last save puts back the bytes before it");
        require(step(operation), "a save after an undo succeeds");
        require(data() == after, "a save after an undo writes the same");
    }

    // Runs `operation`, its calls to the files counted into `calls`; whether it succeeded.
    bool counted(const std::function<void()>& operation, std::vector<testing::FileCall>& calls)
    {
        testing::FaultyFileAccess counting(memory_);
        SetFileAccess(&counting);
        const bool done = step(operation);
        SetFileAccess(&recorder_);
        calls = counting.calls();
        return done;
    }

    // Runs `operation` again with the call that was number `pick` (modulo their count) of
    // `calls` failing; whether it reported the failure.
    bool failingAt(const std::function<void()>& operation, const std::vector<testing::FileCall>& calls, std::size_t pick)
    {
        const std::size_t at = pick % calls.size();
        const testing::FileCall call = calls[at];
        int nth = 0;
        for (std::size_t c = 0; c <= at; ++c)
            nth += calls[c] == call ? 1 : 0;
        testing::FaultyFileAccess failing(memory_);
        failing.failOn(call, nth, std::errc::io_error);
        SetFileAccess(&failing);
        const bool failed = !step(operation);
        SetFileAccess(&recorder_);
        return failed;
    }

    // The undo of the save that just ran (from `before` to `after`), with its call number
    // `pick` (modulo its calls) failing, as a process killed there leaves it: the next
    // open finishes it, or else it has not begun and the undo asked again succeeds; the
    // data file is as before the save. Then the save is done again.
    void undoCutOff(const std::function<void()>& operation, const Bytes& before, const Bytes& after, std::size_t pick)
    {
        const std::optional<JournaledSaveInfo> last = LastSave(DataPath);
        require(last.has_value() && last->complete && !last->undoing, "a save that changed the data file is in the journal");
        const Bytes journal = memory_.bytes(JournalPath);
        const auto undo = [&] { UndoLastSave(DataPath, last->sequence); };
        std::vector<testing::FileCall> calls;
        const bool done = counted(undo, calls);
        require(done && data() == before, "undoing the last save puts back the bytes before it");
        memory_.put(DataPath, after);
        memory_.put(JournalPath, journal);
        const bool failed = failingAt(undo, calls, pick);
        require(failed, "an undo whose call fails reports it");
        require(data().size() == after.size(), "a failed undo keeps the data file's size");
        const JournalReport report = InspectJournal(DataPath);
        require(report.state != JournalState::Mismatch, "a failed undo's journal matches its data file");
        if (report.state == JournalState::Unfinished) {
            require(report.unfinished->undoing && report.unfinished->sequence == last->sequence,
                    "an undo cut off is reported as the undo of that save");
            require(step([] { RecoverUnfinishedSave(DataPath); }), "an unfinished undo can be finished");
        } else if (data() != before) {
            require(data() == after, "an undo not marked in the journal has not touched the data file");
            const std::optional<JournaledSaveInfo> still = LastSave(DataPath);
            require(still && still->sequence == last->sequence, "an undo that did not begin leaves the save in the journal");
            require(step(undo), "an undo that did not begin can be asked again");
        }
        require(data() == before, "an undo cut off ends as before the save");
        require(step(operation), "a save after an undo cut off succeeds");
        require(data() == after, "a save after an undo cut off writes the same");
    }

    // The save again from `before`, with its call number `pick` (modulo its calls) failing;
    // taken back as the next open does it, the data file is as before or as after.
    void failAndRecover(const std::function<void()>& operation, const Bytes& before, const Bytes& after, std::size_t pick)
    {
        memory_.put(DataPath, before);
        std::vector<testing::FileCall> calls;
        const bool done = counted(operation, calls);
        require(done && data() == after, "a save from the same bytes writes the same");
        memory_.put(DataPath, before);
        const bool failed = failingAt(operation, calls, pick);
        require(failed, "a save whose call fails reports it");
        require(data().size() == before.size(), "a failed save keeps the data file's size");
        const JournalReport report = InspectJournal(DataPath);
        require(report.state != JournalState::Mismatch, "a failed save's journal matches its data file");
        if (report.state == JournalState::Unfinished) {
            require(step([] { RecoverUnfinishedSave(DataPath); }), "an unfinished save can be taken back");
            require(data() == before, "taking back an unfinished save puts back the bytes before it");
        } else {
            require(data() == before || data() == after, "a failed save leaves the data file as before or as after");
        }
        memory_.put(DataPath, after);
    }

    int writes() const { return int(recorder_.writes().size()); }

private:
    Bytes index_;
    testing::MemoryFileAccess memory_;
    testing::FaultyFileAccess recorder_;
    FileAccess* previous_ = nullptr;
};

Bytes skillsWritten(Bytes file, const ArchiveState& state)
{
    for (std::int32_t k = 0; k < state.OfficerCount; ++k)
        std::memcpy(file.data() + state.Locators[std::size_t(k)].Offset, state.SkillRecords[std::size_t(k)].Slots.data(),
                    OfficerSkillsSize);
    return file;
}

Bytes boardsWritten(Bytes file, const ArchiveState& state)
{
    std::uint8_t* table = file.data() + state.BoardTableStart;
    for (const OfficerBoard& board : state.BoardRecords)
        for (const BoardNode& node : board.Nodes) {
            std::memcpy(table, node.NodeBytes.data(), BoardNodeSize);
            table += BoardNodeSize;
        }
    return file;
}

// Every byte of every record changes (an odd value never XORs to itself).
void changeEveryRecord(ArchiveState& state)
{
    for (std::size_t k = 0; k < state.SkillRecords.size(); ++k)
        for (std::size_t i = 0; i < OfficerSkillsSize; ++i)
            state.SkillRecords[k].Slots[i] ^= std::uint8_t((k * 7 + i * 13) | 1);
}

void changeEveryBoard(ArchiveState& state)
{
    for (std::size_t o = 0; o < state.BoardRecords.size(); ++o)
        for (std::size_t k = 0; k < state.BoardRecords[o].Nodes.size(); ++k)
            for (std::size_t b = 0; b < BoardNodeSize; ++b)
                state.BoardRecords[o].Nodes[k].NodeBytes[b] ^= std::uint8_t((o * 5 + k * 3 + b * 11) | 1);
}

void allowRecords(Writable& writable, const ArchiveState& state)
{
    for (const OfficerLocator& locator : state.Locators)
        writable.allow(locator.Offset, OfficerSkillsSize);
}

void allowBoards(Writable& writable, const ArchiveState& state)
{
    writable.allow(state.BoardTableStart, std::int64_t{state.OfficerCount} * OfficerBoardSize);
}

void fuzzSkillTable(Run& run, ArchiveState& state, const Bytes& index, bool saves)
{
    const Bytes original = run.data();
    const std::optional<ReferenceSkillTable> expected = ReferenceLoad(index, original);
    const ArchiveState before = state;
    const bool opened = run.step([&] { OpenArchive(state, DataPath, IndexPath); });
    require(opened == expected.has_value(), opened ? "accepts only a sound archive" : "refuses only an unsound archive");
    require(run.writes() == 0 && run.data() == original, "a load writes nothing");
    if (!opened) {
        require(state == before, "a refused open keeps the state");
        return;
    }

    require(state.OfficerCount == expected->count, "the officer count is the stored one");
    require(std::size_t(state.OfficerCount) <= original.size() / OfficerLocatorSize,
            "memory for the officers is bounded by the file's size");
    require(state.Locators.size() == std::size_t(state.OfficerCount) && state.SkillRecords.size() == state.Locators.size(),
            "one locator and one record per officer");
    for (std::size_t k = 0; k < state.Locators.size(); ++k) {
        require(state.Locators[k].Offset == expected->offsets[k], "each locator is made absolute from the table's start");
        require(std::memcmp(state.SkillRecords[k].Slots.data(), original.data() + state.Locators[k].Offset,
                            OfficerSkillsSize) == 0,
                "each record holds the file's bytes at its locator");
    }
    require(state.FirstRecordOffset == state.Locators.front().Offset, "FirstRecordOffset is officer 0's record");

    if (!saves)
        return;
    Writable records(original.size());
    allowRecords(records, state);
    const auto saveSkills = [&] { SaveOfficerSkills(state); };
    run.save(saveSkills, records, original);
    changeEveryRecord(state);
    const Bytes changed = skillsWritten(original, state);
    run.save(saveSkills, records, changed);
    if (changed != original) {
        run.undoAndRedo(saveSkills, original, changed);
        run.undoCutOff(saveSkills, original, changed, std::size_t(original.size() * 13 + original.front()));
        run.failAndRecover(saveSkills, original, changed, std::size_t(original.size() * 31 + original.back()));
    }
}

// Loads the board table; with `saves`, saves it as fuzzSkillTable saves the records.
// Whether the table was loaded.
bool fuzzBoardTable(Run& run, ArchiveState& state, const Bytes& index, bool saves)
{
    const ArchiveState before = state;
    const std::optional<std::int32_t> start = ReferenceSubFileStart(index, BoardTableSubFile);
    const bool located = run.step([&] { LocateBoardTable(state); });
    require(located == start.has_value(), located ? "locates only a sound index" : "refuses only an unsound index");
    if (!located) {
        require(state == before, "a refused location keeps the state");
        return false;
    }
    require(state.BoardTableStart == *start, "the board table starts at SubFileStart(17)");

    const Bytes current = run.data();
    const ArchiveState locatedState = state;
    const bool loaded = run.step([&] { LoadBoards(state); });
    require(loaded == ReferenceBoardsFit(*start, state.OfficerCount, current.size()),
            loaded ? "loads only a table inside the file" : "refuses only a table outside the file");
    if (!loaded) {
        require(state == locatedState, "a refused board load keeps the state");
        return false;
    }
    require(state.BoardRecords.size() == std::size_t(state.OfficerCount), "one board per officer");
    require(boardsWritten(current, state) == current, "each board holds the file's bytes");

    if (!saves)
        return true;
    Writable table(current.size());
    allowBoards(table, state);
    const auto saveBoards = [&] { SaveFile_UI(state); };
    run.save(saveBoards, table, current);
    changeEveryBoard(state);
    const Bytes changed = boardsWritten(current, state);
    run.save(saveBoards, table, changed);
    if (changed != current) {
        run.undoAndRedo(saveBoards, current, changed);
        run.undoCutOff(saveBoards, current, changed, std::size_t(current.size() * 7 + current.back()));
        run.failAndRecover(saveBoards, current, changed, std::size_t(current.size() * 17 + current.front()));
    }
    return true;
}

// Both tables changed once more and saved in one save: what the skill save then the board
// save would leave, one record in the journal, undone whole, cut off anywhere whole.
void fuzzBothTables(Run& run, ArchiveState& state)
{
    const Bytes current = run.data();
    Writable both(current.size());
    allowRecords(both, state);
    allowBoards(both, state);
    const auto saveBoth = [&] { SaveArchiveTables(state); };
    changeEveryRecord(state);
    changeEveryBoard(state);
    const Bytes changed = boardsWritten(skillsWritten(current, state), state);
    const std::optional<JournaledSaveInfo> earlier = LastSave(DataPath);
    run.save(saveBoth, both, changed);
    if (changed == current)
        return;
    const std::optional<JournaledSaveInfo> last = LastSave(DataPath);
    require(last && last->kind == SaveKind::SkillRecordsAndBoardTable && last->sequence == (earlier ? earlier->sequence : 0) + 1,
            "a save of both tables is one save of both");
    run.undoAndRedo(saveBoth, current, changed);
    run.undoCutOff(saveBoth, current, changed, std::size_t(current.size() * 5 + current[current.size() / 2]));
    run.failAndRecover(saveBoth, current, changed, std::size_t(current.size() * 11 + current.back()));
}

} // namespace

void FuzzArchive(std::span<const std::uint8_t> input, bool saves)
{
    const ArchiveInput split = SplitInput(input);
    const Bytes index(split.index.begin(), split.index.end());
    const Bytes data(split.data.begin(), split.data.end());

    Run run(index, data);
    ArchiveState state;
    state.sizeIndexEntries();
    fuzzSkillTable(run, state, index, saves);
    if (state.OfficerCount > 0 && fuzzBoardTable(run, state, index, saves) && saves)
        fuzzBothTables(run, state);
}

} // namespace quorlane::fuzz

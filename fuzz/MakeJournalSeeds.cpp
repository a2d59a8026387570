// make-journal-seeds FOLDER
// Writes the journal fuzz target's seed corpus into FOLDER: journals that real saves left
// beside its sample archive (JournalFuzzInput.h), each behind its flag byte.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/BoardTable.h"
#include "archive/JournalFormat.h"
#include "archive/SaveJournal.h"
#include "archive/SkillTable.h"
#include "fuzz/JournalFuzzInput.h"
#include "tests/support/FaultyFileAccess.h"
#include "tests/support/MemoryFileAccess.h"
#include "tools/SampleArchive.h"

namespace {

using namespace quorlane;
using Bytes = std::vector<std::uint8_t>;

// Writes a sample archive to a temporary folder, copies its two files into an in-memory file
// system and runs real saves on that copy, keeping the journal's bytes at chosen points. Each
// snapshot, whole or cut at its end, becomes one seed on disk. The steps build on one another: the
// archive is opened and its boards loaded before the first save, and later saves go on with the
// same journal, so moving one changes what the later seeds hold.
Bytes readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeSeed(const std::filesystem::path& folder, const char* name, std::uint8_t flags, const Bytes& journal)
{
    // Braces make a vector of one byte holding the flags; parentheses would make one of that many
    // zero bytes, so none at all for flags 0.
    Bytes seed{flags};
    seed.insert(seed.end(), journal.begin(), journal.end());
    std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-journal-seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    const std::filesystem::path work = std::filesystem::temp_directory_path() / "quorlane-journal-seeds";
    const sample::SampleLayout layout = sample::WriteSampleArchive(work.string(), {Edition::Japanese, fuzz::JournalFuzzOfficers, fuzz::JournalFuzzSeed});
    testing::MemoryFileAccess memory;
    memory.put(layout.dataPath, readAll(layout.dataPath));
    memory.put(layout.indexPath, readAll(layout.indexPath));
    std::filesystem::remove_all(work);
    // Needs a name: an unnamed temporary would be gone at the end of this line, before the first
    // save. The layout's paths now serve only as keys into the memory files.
    const testing::ScopedFileAccess installed(memory);
    const std::string journal = layout.dataPath + ".journal";

    ArchiveState state;
    state.sizeIndexEntries();
    OpenArchive(state, layout.dataPath, layout.indexPath);
    LocateBoardTable(state);
    LoadBoards(state);
    // An XOR with a non-zero value changes the slot whatever it held, so the save has a difference
    // to write.
    state.SkillRecords[3].Slots[4] ^= 0x11;
    SaveOfficerSkills(state);
    const Bytes one = memory.bytes(journal);
    writeSeed(out, "one-save", 0, one);
    // Cutting DoneRecordSize bytes off the end leaves the save without its closing record, as if
    // it had stopped just before finishing.
    writeSeed(out, "one-save-unfinished", 0, Bytes(one.begin(), one.end() - DoneRecordSize));
    writeSeed(out, "one-save-unfinished-resealed", 7, Bytes(one.begin(), one.end() - DoneRecordSize));
    // One save with changes to several officers: officer 0 in slot 0, officer 2 in slot 2 and so
    // on.
    for (int k = 0; k < fuzz::JournalFuzzOfficers; k += 2)
        state.SkillRecords[std::size_t(k)].Slots[std::size_t(k)] ^= 0x22;
    SaveOfficerSkills(state);
    state.BoardRecords[1].Nodes[2].NodeBytes[NodeXByte] ^= 0x01;
    SaveFile_UI(state);
    const Bytes three = memory.bytes(journal);
    writeSeed(out, "three-saves", 1, three);
    writeSeed(out, "three-saves-last-unfinished", 3, Bytes(three.begin(), three.end() - DoneRecordSize));
    writeSeed(out, "header-only", 1, Bytes(three.begin(), three.begin() + JournalHeaderSize));
    // Saves enough for the journal to wrap round (the eleventh, counting the three above,
    // wraps; three follow it); then those four undone, so that the older saves end it.
    for (int round = 0; round < 11; ++round) {
        // The slot is the round's own number, so no round reverses an earlier one even when the
        // remainder returns to the same officer.
        state.SkillRecords[std::size_t(round % fuzz::JournalFuzzOfficers)].Slots[std::size_t(round)] ^= 0x33;
        SaveOfficerSkills(state);
    }
    const Bytes wrapped = memory.bytes(journal);
    writeSeed(out, "wrapped", 1, wrapped);
    // The last save is looked up afresh on each pass because each undo changes it: of the 14
    // saves, 14, 13, 12 and 11 go, and the tenth is then the last.
    for (int undo = 0; undo < 4; ++undo)
        UndoLastSave(layout.dataPath, LastSave(layout.dataPath)->sequence);
    writeSeed(out, "wrapped-older-last", 1, memory.bytes(journal));
    return 0;
}

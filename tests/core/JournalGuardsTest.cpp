// The guards around the save journal and the archive's writers: a journal that is not a
// file of its own is refused before anything is written, a forged journal is never
// believed beyond what it can hold, one writer at a time holds the archive, and a save
// never writes over a table another program changed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#ifndef _WIN32
#include "support/AddressSpaceLimit.h"
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "archive/ArchiveError.h"
#include "archive/ArchiveLock.h"
#include "archive/ArchivePaths.h"
#include "archive/BoardTable.h"
#include "archive/Fingerprint.h"
#include "archive/JournalFile.h"
#include "archive/JournalFormat.h"
#include "archive/JournaledSave.h"
#include "archive/SaveJournal.h"
#include "archive/SkillTable.h"
#include "support/FaultyFileAccess.h"
#include "support/MemoryFileAccess.h"
#include "SampleFixture.h"

namespace quorlane {
namespace {

using testing::Bytes;
using testing::SampleArchive;
using sample::SampleOptions;
namespace fs = std::filesystem;

// ---- The journal is the file it claims to be ------------------------------------------

// What the journal's name leads to, made in the archive's folder.
enum class Impostor {
    LinkToIndex,
    LinkToData,
    LinkToOtherData,
    LinkToOtherIndex,
    HardLinkToIndex,
    HardLinkToData,
    HardLinkToOtherData,
    Fifo,
    Folder,
};

struct ImpostorCase {
    Impostor impostor;
    const char* name;
    const char* phrase;  // what the refusal says
};

constexpr ImpostorCase ImpostorCases[] = {
#ifndef _WIN32
    {Impostor::LinkToIndex, "symbolic link to LINKDATA.IDX", "符号链接"},
    {Impostor::LinkToData, "symbolic link to LINKDATA.BIN", "符号链接"},
    {Impostor::LinkToOtherData, "symbolic link to LINKDATA_T.BIN", "符号链接"},
    {Impostor::LinkToOtherIndex, "symbolic link to LINKDATA_T.IDX", "符号链接"},
    {Impostor::Fifo, "named pipe", "不是普通文件"},
#endif
    {Impostor::HardLinkToIndex, "hard link to LINKDATA.IDX", "硬链接"},
    {Impostor::HardLinkToData, "hard link to LINKDATA.BIN", "硬链接"},
    {Impostor::HardLinkToOtherData, "hard link to LINKDATA_T.BIN", "硬链接"},
    {Impostor::Folder, "folder", "不是普通文件"},
};

class JournalImpostorTest : public ::testing::Test {
protected:
    JournalImpostorTest()
    {
        // The other edition's files beside the first, as a game folder may hold both.
        const Bytes data = testing::ReadWholeFile(archive_.dataPath());
        testing::WriteWholeFile(otherData(), Bytes(data.size(), 0x5A));
        testing::WriteWholeFile(otherIndex(), testing::ReadWholeFile(archive_.indexPath()));
        state_ = archive_.open();
        LocateBoardTable(state_);
        LoadBoards(state_);
    }

    std::string file(const char* name) const { return ProgramFilePath(archive_.folder(), name); }
    std::string otherData() const { return file("LINKDATA_T.BIN"); }
    std::string otherIndex() const { return file("LINKDATA_T.IDX"); }
    std::string journal() const { return archive_.dataPath() + ".journal"; }

    void make(Impostor impostor) const
    {
        switch (impostor) {
        case Impostor::LinkToIndex: fs::create_symlink(archive_.indexPath(), journal()); break;
        case Impostor::LinkToData: fs::create_symlink(archive_.dataPath(), journal()); break;
        case Impostor::LinkToOtherData: fs::create_symlink(otherData(), journal()); break;
        case Impostor::LinkToOtherIndex: fs::create_symlink("LINKDATA_T.IDX", journal()); break;
        case Impostor::HardLinkToIndex: fs::create_hard_link(archive_.indexPath(), journal()); break;
        case Impostor::HardLinkToData: fs::create_hard_link(archive_.dataPath(), journal()); break;
        case Impostor::HardLinkToOtherData: fs::create_hard_link(otherData(), journal()); break;
#ifndef _WIN32
        case Impostor::Fifo: ASSERT_EQ(::mkfifo(journal().c_str(), 0600), 0); break;
#else
        case Impostor::Fifo: break;
#endif
        case Impostor::Folder: fs::create_directory(journal()); break;
        }
    }

    std::vector<Bytes> archiveFiles() const
    {
        return {testing::ReadWholeFile(archive_.dataPath()), testing::ReadWholeFile(archive_.indexPath()),
                testing::ReadWholeFile(otherData()), testing::ReadWholeFile(otherIndex())};
    }

    SampleArchive archive_{SampleOptions{Edition::Japanese, 60, 31}};
    ArchiveState state_;
};

TEST_F(JournalImpostorTest, AJournalThatIsNotAFileOfItsOwnIsRefusedAndNothingIsWritten)
{
#ifndef _WIN32
    // A pipe that made an open wait would end the test here rather than hang it.
    ::alarm(60);
#endif
    state_.SkillRecords[3].Slots[4] ^= 0x21;
    state_.BoardRecords[5].Nodes[6].NodeBytes[NodeXByte] ^= 0x03;
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"skill save", [&] { SaveOfficerSkills(state_); }},
        {"board save", [&] { SaveFile_UI(state_); }},
        {"inspect", [&] { InspectJournal(archive_.dataPath()); }},
        {"recover", [&] { RecoverUnfinishedSave(archive_.dataPath()); }},
        {"last save", [&] { LastSave(archive_.dataPath()); }},
        {"undo", [&] { UndoLastSave(archive_.dataPath(), 1); }},
    };
    for (const ImpostorCase& impostor : ImpostorCases) {
        make(impostor.impostor);
        const std::vector<Bytes> before = archiveFiles();
        for (const auto& [operation, run] : operations) {
            SCOPED_TRACE(std::string(impostor.name) + ", " + operation);
            try {
                run();
                ADD_FAILURE() << "not refused";
            } catch (const ArchiveError& error) {
                const std::string message = error.what();
                EXPECT_NE(message.find("日志文件“" + journal() + "”"), std::string::npos) << message;
                EXPECT_NE(message.find(impostor.phrase), std::string::npos) << message;
            }
            EXPECT_TRUE(archiveFiles() == before) << "an archive file was written";
        }
        std::error_code ignored;
        fs::remove(journal(), ignored);
    }
#ifndef _WIN32
    ::alarm(0);
#endif
    // The data and index files themselves may be links, as players keep them.
    const std::string real = file("real.bin");
    fs::rename(archive_.dataPath(), real);
#ifndef _WIN32
    fs::create_symlink(real, archive_.dataPath());
#else
    fs::copy_file(real, archive_.dataPath());
#endif
    SaveOfficerSkills(state_);
    EXPECT_EQ(InspectJournal(archive_.dataPath()).saves.size(), 1u);
}

// A second name of the index that counts as one link (a bind mount shows a file so):
// the journal is still the same file as the index, found by its identity.
TEST(JournalIdentityTest, AJournalThatIsAnArchiveFileUnderAnotherNameIsRefused)
{
    const SampleArchive archive(SampleOptions{Edition::Japanese, 40, 5});
    ArchiveState state = archive.open();
    testing::MemoryFileAccess memory;
    const testing::SampleFiles files = archive.files();
    memory.put(archive.dataPath(), files.data);
    memory.put(archive.indexPath(), files.index);
    memory.alias(archive.dataPath() + ".journal", archive.indexPath());
    const testing::ScopedFileAccess installed(memory);
    state.SkillRecords[0].Slots[0] ^= 1;
    try {
        SaveOfficerSkills(state);
        ADD_FAILURE() << "not refused";
    } catch (const ArchiveError& error) {
        EXPECT_NE(std::string(error.what()).find("与存档文件“" + archive.indexPath() + "”是同一个文件"), std::string::npos)
            << error.what();
    }
    EXPECT_TRUE(memory.bytes(archive.indexPath()) == files.index);
    EXPECT_TRUE(memory.bytes(archive.dataPath()) == files.data);
}

// ---- Every declared length is checked before it is believed --------------------------

class ForgedJournalTest : public ::testing::Test {
protected:
    ForgedJournalTest() : installed_(memory_)
    {
        const testing::SampleFiles files = archive_.files();
        memory_.put(archive_.dataPath(), files.data);
        memory_.put(archive_.indexPath(), files.index);
        const testing::ScopedFileAccess system(SystemFileAccess());
        state_ = archive_.open();
    }

    std::string dataPath() const { return archive_.dataPath(); }
    std::string journalPath() const { return archive_.dataPath() + ".journal"; }
    const Bytes& data() const { return memory_.bytes(dataPath()); }

    SampleArchive archive_{SampleOptions{Edition::Japanese, 50, 9}};
    testing::MemoryFileAccess memory_;
    testing::ScopedFileAccess installed_;
    ArchiveState state_;
};

// A save record as a forger writes it: its header and trailing fingerprints sound.
Bytes ForgedSave(const SaveHeader& header, const std::vector<JournalRange>& ranges, const Bytes& oldBytes)
{
    Bytes record(SaveHeaderSize + ranges.size() * JournalRangeSize);
    EncodeSaveHeader(header, std::span<std::uint8_t, SaveHeaderSize>(record.data(), SaveHeaderSize));
    for (std::size_t r = 0; r < ranges.size(); ++r)
        EncodeRange(ranges[r], record.data() + SaveHeaderSize + r * JournalRangeSize);
    const std::uint64_t seal = SaveRecordSeal(record);
    record.insert(record.end(), oldBytes.begin(), oldBytes.end());
    for (int i = 0; i < 8; ++i)
        record.push_back(std::uint8_t(seal >> (8 * i)));
    return record;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Header()
{
    const auto header = EncodeJournalHeader();
    return Bytes(header.begin(), header.end());
}

Bytes Done(std::uint64_t sequence)
{
    const auto done = EncodeDone(sequence);
    return Bytes(done.begin(), done.end());
}

struct ForgedCase {
    const char* name;
    std::function<Bytes(const Bytes& data)> journal;
    std::size_t completedSaves;  // read up to the tear: how many completed saves are believed
    bool unfinished;             // whether an unfinished save is believed
};

// One sound save of the byte at `offset`, its old byte what the data file holds.
Bytes SoundSave(const Bytes& data, std::uint64_t sequence, std::uint64_t offset, std::uint8_t written)
{
    SaveHeader header;
    header.sequence = sequence;
    header.dataSize = data.size();
    header.rangeCount = 1;
    header.oldLength = 1;
    const Bytes old{data[offset]};
    const Bytes now{written};
    return ForgedSave(header, {{offset, 1, Fingerprint64(now), Fingerprint64(old)}}, old);
}

SaveHeader Declaring(const Bytes& data, std::uint64_t sequence, std::uint32_t ranges, std::uint64_t oldLength)
{
    SaveHeader header;
    header.sequence = sequence;
    header.dataSize = data.size();
    header.rangeCount = ranges;
    header.oldLength = oldLength;
    return header;
}

const std::vector<ForgedCase>& ForgedCases()
{
    static const std::vector<ForgedCase> cases = {
        {"a record declaring more than the file holds",
         [](const Bytes& d) {
             Bytes forged = ForgedSave(Declaring(d, 1, 1u << 30, std::uint64_t{1} << 38), {}, {});
             return Concat({Header(), forged});
         },
         0, false},
        {"a record declaring 200 GB after a sound save",
         [](const Bytes& d) {
             Bytes forged = ForgedSave(Declaring(d, 2, 400000000u, std::uint64_t{187} << 30), {}, {});
             return Concat({Header(), SoundSave(d, 1, 100, 7), Done(1), forged});
         },
         1, false},
        {"a record more than a save of this data file can write",
         [](const Bytes& d) {
             // Ranges enough for 40 times the data file, declared in a file that holds them.
             const std::uint32_t ranges = std::uint32_t(d.size() + 1);
             Bytes forged = ForgedSave(Declaring(d, 1, ranges, std::uint64_t{ranges} * 40), {}, {});
             forged.resize(forged.size() + std::size_t(ranges) * (JournalRangeSize + 40));
             return Concat({Header(), forged});
         },
         0, false},
        {"ranges counted but old bytes fewer than ranges",
         [](const Bytes& d) { return Concat({Header(), ForgedSave(Declaring(d, 1, 4, 3), {}, Bytes(3))}); }, 0, false},
        {"old bytes more than 512 a range",
         [](const Bytes& d) { return Concat({Header(), ForgedSave(Declaring(d, 1, 1, 513), {}, Bytes(513))}); }, 0, false},
        {"a range beyond the data file",
         [](const Bytes& d) {
             SaveHeader header = Declaring(d, 1, 1, 1);
             return Concat({Header(), ForgedSave(header, {{d.size(), 1, 0, Fingerprint64(Bytes{0})}}, Bytes{0})});
         },
         0, false},
        {"a sequence number that does not rise",
         [](const Bytes& d) { return Concat({Header(), SoundSave(d, 5, 100, 7), Done(5), SoundSave(d, 5, 200, 7), Done(5)}); },
         1, false},
        {"the highest sequence number",
         [](const Bytes& d) {
             return Concat({Header(), SoundSave(d, std::numeric_limits<std::uint64_t>::max(), 100, 7)});
         },
         0, false},
        {"a completion record of another save",
         [](const Bytes& d) { return Concat({Header(), SoundSave(d, 3, 100, 7), Done(4)}); }, 0, true},
        {"two completions of one save",
         [](const Bytes& d) { return Concat({Header(), SoundSave(d, 3, 100, 7), Done(3), Done(3), SoundSave(d, 4, 300, 7)}); },
         1, false},
    };
    return cases;
}

TEST_F(ForgedJournalTest, AForgedJournalIsReadUpToWhatItCanHoldAndNeverCrashes)
{
    const Bytes original = data();
    for (const ForgedCase& forged : ForgedCases()) {
        SCOPED_TRACE(forged.name);
        memory_.put(dataPath(), original);
        memory_.put(journalPath(), forged.journal(original));
        const JournalReport report = InspectJournal(dataPath());
        EXPECT_EQ(report.saves.size(), forged.completedSaves);
        EXPECT_EQ(report.unfinished.has_value(), forged.unfinished);
        EXPECT_NE(report.state, JournalState::Mismatch) << report.problem;
        // Taken back, undone, saved over: each a refusal or a change of the records' bytes alone.
        const auto mayFail = [](const std::function<void()>& run) {
            try {
                run();
            } catch (const ArchiveError&) {
            }
        };
        mayFail([&] { RecoverUnfinishedSave(dataPath()); });
        mayFail([&] {
            if (const std::optional<JournaledSaveInfo> last = LastSave(dataPath()))
                UndoLastSave(dataPath(), last->sequence);
        });
        ArchiveState state = state_;
        state.SkillRecords[1].Slots[2] ^= 0x40;
        SaveOfficerSkills(state);
        EXPECT_EQ(data().size(), original.size());
        for (std::size_t i = 0; i < original.size(); ++i) {
            if (data()[i] != original[i] && i != 100 && i != 200 && i != 300
                && i != std::size_t(state.Locators[1].Offset) + 2)
                FAIL() << "byte " << i << " was written";
        }
        EXPECT_EQ(memory_.openFiles(), 0);
    }
}

#ifndef _WIN32
// The journal of the fault: a sparse file of 200 GB with a sound header and one record
// declaring all of it, opened with little memory to spare. Nothing the size of the claim
// is allocated; the journal is read up to the record, which is not believed.
TEST(ForgedJournalMemoryTest, ASparseJournalDeclaringHundredsOfGigabytesAllocatesNothingOfIt)
{
    if (const char* why = testing::AddressSpaceLimitUnavailable())
        GTEST_SKIP() << why;
    const SampleArchive archive(SampleOptions{Edition::Japanese, 40, 3});
    const Bytes data = testing::ReadWholeFile(archive.dataPath());
    const std::string journal = archive.dataPath() + ".journal";
    const std::uint64_t claimed = std::uint64_t{200} << 30;
    const std::uint32_t ranges = std::uint32_t((claimed - 72) / (JournalRangeSize + 400));
    Bytes forged = ForgedSave(Declaring(data, 1, ranges, claimed - 72 - std::uint64_t{ranges} * JournalRangeSize), {}, {});
    forged.resize(SaveHeaderSize);  // the rest is the file's hole
    testing::WriteWholeFile(journal, Concat({Header(), forged}));
    std::error_code sparse;
    fs::resize_file(journal, JournalHeaderSize + claimed, sparse);
    if (sparse)
        GTEST_SKIP() << "no sparse file of 200 GB here: " << sparse.message();
    const int status = testing::RunInChildProcess([&] {
        if (!testing::LimitAddressSpace(std::size_t{256} << 20))
            return false;
        const JournalReport report = InspectJournal(archive.dataPath());
        RecoverUnfinishedSave(archive.dataPath());
        return report.state == JournalState::Clean && report.saves.empty() && !report.unfinished;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(testing::ReadWholeFile(archive.dataPath()) == data);
}
#endif

// ---- One writer at a time ---------------------------------------------------------------

TEST(ArchiveLockTest, ASaveWaitsForAnotherWriterAndIsRefusedWhenItDoesNotFinish)
{
    const SampleArchive archive(SampleOptions{Edition::Japanese, 30, 2});
    ArchiveState state = archive.open();
    testing::MemoryFileAccess memory;
    const testing::SampleFiles files = archive.files();
    memory.put(archive.dataPath(), files.data);
    memory.put(archive.indexPath(), files.index);
    const testing::ScopedFileAccess installed(memory);
    state.SkillRecords[2].Slots[7] ^= 9;
    {
        // Another program's writer, as the lock sees it.
        const std::unique_ptr<FileLock> other = memory.tryLock(archive.dataPath());
        ASSERT_TRUE(other);
        for (const auto& run : {std::function<void()>([&] { SaveOfficerSkills(state); }),
                                std::function<void()>([&] { RecoverUnfinishedSave(archive.dataPath()); }),
                                std::function<void()>([&] { UndoLastSave(archive.dataPath(), 1); })}) {
            try {
                run();
                ADD_FAILURE() << "not refused";
            } catch (const ArchiveError& error) {
                EXPECT_NE(std::string(error.what()).find("正被另一个程序保存或恢复"), std::string::npos) << error.what();
            }
        }
        EXPECT_TRUE(memory.bytes(archive.dataPath()) == files.data);
        EXPECT_FALSE(memory.exists(archive.dataPath() + ".journal"));
    }
    // Once the other is done, the same save goes through, and leaves no lock behind.
    SaveOfficerSkills(state);
    EXPECT_FALSE(memory.locked(archive.dataPath()));
    EXPECT_EQ(LastSave(archive.dataPath())->sequence, 1u);
}

TEST(ArchiveLockTest, TheLockMayBeTakenAgainWithinTheProgram)
{
    const SampleArchive archive(SampleOptions{Edition::Japanese, 30, 2});
    ArchiveState state = archive.open();
    const ArchiveLock outer(archive.dataPath());
    state.SkillRecords[0].Slots[1] ^= 4;
    SaveOfficerSkills(state);
    EXPECT_EQ(InspectJournal(archive.dataPath()).saves.size(), 1u);
}

#ifndef _WIN32
// Two processes saving at once, each its own officer: one waits for the other, finds the
// table changed by it and is refused; whichever went first is in the file whole, and its
// save can be undone.
TEST(ArchiveLockTest, TwoProcessesSavingTogetherNeverLoseAChangeSilently)
{
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const SampleArchive archive(SampleOptions{Edition::Japanese, 400, std::uint64_t(round)});
        const ArchiveState loaded = archive.open();
        int pipes[2][2];
        pid_t children[2];
        for (int c = 0; c < 2; ++c) {
            ASSERT_EQ(::pipe(pipes[c]), 0);
            std::fflush(nullptr);
            children[c] = ::fork();
            ASSERT_GE(children[c], 0);
            if (children[c] == 0) {
                ArchiveState state = archive.open();
                state.SkillRecords[std::size_t(c * 5)].Slots[3] ^= 0x7F;
                char go = 0;
                ::close(pipes[c][1]);
                if (::read(pipes[c][0], &go, 1) != 1)
                    ::_exit(3);
                try {
                    SaveOfficerSkills(state);
                } catch (const ArchiveError& error) {
                    ::_exit(std::string(error.what()).find("被其它程序改动过") != std::string::npos ? 2 : 4);
                }
                ::_exit(0);
            }
            ::close(pipes[c][0]);
        }
        for (int c = 0; c < 2; ++c) {
            ASSERT_EQ(::write(pipes[c][1], "g", 1), 1);
            ::close(pipes[c][1]);
        }
        int exits[2];
        for (int c = 0; c < 2; ++c) {
            int raw = 0;
            ASSERT_EQ(::waitpid(children[c], &raw, 0), children[c]);
            exits[c] = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        }
        const ArchiveState now = archive.open();
        const bool first = now.SkillRecords[0].Slots[3] != loaded.SkillRecords[0].Slots[3];
        const bool second = now.SkillRecords[5].Slots[3] != loaded.SkillRecords[5].Slots[3];
        if (exits[0] == 0 && exits[1] == 0) {
            EXPECT_TRUE(first && second);
        } else {
            EXPECT_TRUE((exits[0] == 0 && exits[1] == 2 && first && !second) || (exits[1] == 0 && exits[0] == 2 && second && !first))
                << exits[0] << " " << exits[1];
        }
        const std::optional<JournaledSaveInfo> last = LastSave(archive.dataPath());
        ASSERT_TRUE(last);
        UndoLastSave(archive.dataPath(), last->sequence);
        EXPECT_TRUE(archive.open().SkillRecords == loaded.SkillRecords || (exits[0] == 0 && exits[1] == 0));
    }
}
#endif

// ---- Never over another program's save ------------------------------------------------

TEST(StaleSaveTest, ASaveOverATableAnotherProgramChangedIsRefusedWithNothingWritten)
{
    const SampleArchive archive(SampleOptions{Edition::Japanese, 120, 8});
    ArchiveState editor = archive.open();
    LocateBoardTable(editor);
    LoadBoards(editor);
    // Another program opens, changes officer 5 and its board, and saves.
    ArchiveState other = archive.open();
    LocateBoardTable(other);
    LoadBoards(other);
    other.SkillRecords[5].Slots[9] ^= 0x33;
    other.BoardRecords[5].Nodes[2].NodeBytes[NodeXByte] ^= 0x01;
    SaveOfficerSkills(other);
    SaveFile_UI(other);
    const Bytes theirs = testing::ReadWholeFile(archive.dataPath());
    const std::size_t journalBefore = testing::ReadWholeFile(archive.dataPath() + ".journal").size();

    editor.SkillRecords[0].Slots[1] ^= 0x44;
    editor.BoardRecords[0].Nodes[1].NodeBytes[NodeYByte] ^= 0x01;
    const ArchiveState edited = editor;
    for (const auto& [table, save] : {std::pair{"技能表", std::function<void()>([&] { SaveOfficerSkills(editor); })},
                                      std::pair{"技能盘表", std::function<void()>([&] { SaveFile_UI(editor); })}}) {
        try {
            save();
            ADD_FAILURE() << "a stale save of the " << table << " reported success";
        } catch (const ArchiveError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.find(std::string(table) + "已被其它程序改动过，没有写入。"), 0u) << message;
            EXPECT_NE(message.find("“" + archive.dataPath() + "”"), std::string::npos) << message;
        }
    }
    EXPECT_TRUE(testing::ReadWholeFile(archive.dataPath()) == theirs);
    EXPECT_EQ(testing::ReadWholeFile(archive.dataPath() + ".journal").size(), journalBefore);
    EXPECT_TRUE(editor == edited);

    // The writer's own saves, and the table it loaded, are never taken for another's.
    other.SkillRecords[6].Slots[0] ^= 0x01;
    SaveOfficerSkills(other);
    UndoLastSave(archive.dataPath(), LastSave(archive.dataPath())->sequence);
    other.SkillRecords[7].Slots[0] ^= 0x01;
    SaveOfficerSkills(other);
}

} // namespace
} // namespace quorlane

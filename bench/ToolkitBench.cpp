// The modder's toolkit against its limits: quorlane-skills' dump, diff and apply, each as
// the command runs it, at 10 000, 100 000 and 1 000 000 officers (or the counts given with
// --officers=N,N,...):
//     bench_toolkit [--officers=10000] [Google Benchmark's flags]
// The limit of each is the fewest system calls that read the archive's tables (the
// index, the count with the locators, the records' span, and the board table where the
// command needs it) and write the same number of output bytes: for dump and diff the
// output file's bytes, 1 MiB a write; for apply the change set read in one read and, for
// each table, a journaled save's calls (the span read, written into a journal and into
// the data file, an fsync after each).
// Counters as in bench_archive (limit_ms, x_limit, ns_per_officer), and the memory of
// the command: the real quorlane-skills run once as a process of its own, its most
// resident memory (ru_maxrss) less that of `quorlane-skills --help` (peak_mib), against
// the bytes of the tables it holds (tables_mib, both archives' for diff), and their
// ratio (x_tables).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <list>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>

#include "archive/BoardTable.h"
#include "archive/SkillTable.h"
#include "bench/AgainstLimit.h"
#include "bench/ArchiveLimits.h"
#include "bench/BenchArchives.h"
#include "bench/BenchFailures.h"
#include "bench/BenchMain.h"
#include "toolkit/ArchiveFolder.h"
#include "toolkit/ChangeSetJson.h"
#include "toolkit/SessionChanges.h"
#include "toolkit/TableDump.h"
#include "toolkit/TableValues.h"

namespace {

using namespace quorlane;
using namespace quorlane::bench;

[[noreturn]] void fail(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

// Writes `size` bytes of `chunk` (1 MiB) again and again into a new file, 1 MiB a write.
void limitWrite(const std::string& path, std::size_t size, const std::vector<char>& chunk)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        fail("open");
    for (std::size_t done = 0; done < size;) {
        const std::size_t piece = std::min(chunk.size(), size - done);
        if (::write(fd, chunk.data(), piece) != ssize_t(piece))
            fail("write");
        done += piece;
    }
    if (::close(fd) != 0)
        fail("close");
}

// Reads the whole file in one read, as the limit of reading a change set.
std::size_t limitRead(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail("open");
    const std::size_t size = std::size_t(std::filesystem::file_size(path));
    auto bytes = std::make_unique_for_overwrite<char[]>(size);
    if (::read(fd, bytes.get(), size) != ssize_t(size))
        fail("read");
    ::close(fd);
    benchmark::DoNotOptimize(bytes.get());
    return size;
}

// Runs quorlane-skills as a process of its own and gives its most resident memory. A
// process started straight from this one would count this one's memory too (a child's
// high-water mark includes what it shared before it replaced itself), so the commands
// are started by a small process forked before anything here grew.
class CommandRunner {
public:
    CommandRunner()
    {
        int toChild[2], fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
            fail("pipe");
        child_ = ::fork();
        if (child_ < 0)
            fail("fork");
        if (child_ == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            serve(toChild[0], fromChild[1]);
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        requests_ = toChild[1];
        answers_ = fromChild[0];
    }
    ~CommandRunner()
    {
        ::close(requests_);
        ::close(answers_);
        ::waitpid(child_, nullptr, 0);
    }

    // The most resident memory of quorlane-skills with `arguments`, in bytes; throws when
    // it does not end with status 0.
    double peakOf(const std::vector<std::string>& arguments)
    {
        std::string request;
        for (const std::string& argument : arguments)
            request += argument + '\0';
        const std::uint32_t size = std::uint32_t(request.size());
        if (::write(requests_, &size, sizeof size) != ssize_t(sizeof size) || ::write(requests_, request.data(), size) != ssize_t(size))
            fail("write");
        std::int64_t answer = 0;
        if (::read(answers_, &answer, sizeof answer) != ssize_t(sizeof answer))
            fail("read");
        if (answer < 0)
            throw std::runtime_error("quorlane-skills failed: " + arguments.front());
        return double(answer);
    }

private:
    static void serve(int requests, int answers)
    {
        for (;;) {
            std::uint32_t size = 0;
            if (::read(requests, &size, sizeof size) != ssize_t(sizeof size))
                return;
            std::string request(size, '\0');
            if (::read(requests, request.data(), size) != ssize_t(size))
                return;
            std::vector<std::string> words = {QUORLANE_SKILLS_PATH};
            for (std::size_t at = 0; at < request.size();) {
                const std::size_t end = request.find('\0', at);
                words.push_back(request.substr(at, end - at));
                at = end + 1;
            }
            std::vector<char*> argv;
            for (std::string& word : words)
                argv.push_back(word.data());
            argv.push_back(nullptr);
            std::int64_t answer = -1;
            const pid_t command = ::fork();
            if (command == 0) {
                const int null = ::open("/dev/null", O_WRONLY);
                ::dup2(null, 1);
                ::execv(argv[0], argv.data());
                ::_exit(127);
            }
            int status = 0;
            rusage usage{};
            if (command > 0 && ::wait4(command, &status, 0, &usage) == command && WIFEXITED(status) && WEXITSTATUS(status) == 0)
                answer = std::int64_t(usage.ru_maxrss) * 1024;
            if (::write(answers, &answer, sizeof answer) != ssize_t(sizeof answer))
                return;
        }
    }

    pid_t child_ = -1;
    int requests_ = -1;
    int answers_ = -1;
};

CommandRunner* runner = nullptr;

double peakOfCommand(const std::vector<std::string>& arguments)
{
    return runner->peakOf(arguments);
}

double commandMemory(const std::vector<std::string>& arguments)
{
    static const double baseline = peakOfCommand({"--help"});
    return std::max(0.0, peakOfCommand(arguments) - baseline);
}

double tableBytes(std::int32_t officers, bool boards)
{
    return double(officers) * (OfficerSkillsSize + OfficerLocatorSize + (boards ? OfficerBoardSize : 0));
}

void runAgainstLimit(benchmark::State& run, std::int32_t officers, const TimedSide& editor, const TimedSide& limit,
                     double tables, const std::vector<std::vector<std::string>>& commands)
{
    try {
        double memory = 0;
        for (const std::vector<std::string>& command : commands)
            memory = std::max(memory, commandMemory(command));
        TimeAgainstLimit(run, officers, editor, limit);
        run.counters["peak_mib"] = memory / (1 << 20);
        run.counters["tables_mib"] = tables / (1 << 20);
        run.counters["x_tables"] = memory / tables;
    } catch (const std::exception& error) {
        FailBenchmark(run, error.what());
    }
}

// One archive's folder and the copies the benchmarks write into.
struct Subjects {
    sample::SampleLayout vanilla;
    std::string folder;
    std::string moddedFolder;  // a few slots and nodes changed: one officer in eight
    std::string targetFolder;  // where apply writes, going from vanilla to modded and back
    std::string forward;       // the change set vanilla -> modded
    std::string backward;      // modded -> vanilla
    std::string output;        // where dump and diff write
    mutable bool targetIsVanilla = true;
    LimitPlan plan, moddedPlan, targetPlan;
};

sample::SampleLayout relocated(sample::SampleLayout layout, const std::string& folder)
{
    layout.dataPath = ProgramFilePath(folder, FilesOf(Edition::Japanese).DataName);
    layout.indexPath = ProgramFilePath(folder, FilesOf(Edition::Japanese).IndexName);
    return layout;
}

std::string copyArchive(const sample::SampleLayout& layout, const std::string& folder)
{
    std::filesystem::create_directories(folder);
    const sample::SampleLayout copy = relocated(layout, folder);
    std::filesystem::copy_file(layout.dataPath, copy.dataPath, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(layout.indexPath, copy.indexPath, std::filesystem::copy_options::overwrite_existing);
    return folder;
}

Subjects prepare(const BenchArchives& archives, std::int32_t officers)
{
    Subjects s;
    s.vanilla = archives.layout(officers);
    s.folder = archives.folder(officers);
    s.moddedFolder = copyArchive(s.vanilla, s.folder + "-modded");
    s.targetFolder = copyArchive(s.vanilla, s.folder + "-target");
    s.output = s.folder + "-output";

    ArchiveState modded = LoadArchive(LocateArchive(s.moddedFolder, Edition::Japanese), true);
    for (std::int32_t i = 0; i < officers; i += 8) {
        std::uint8_t& slot = modded.SkillRecords[std::size_t(i)].Slots[std::size_t(i % SlotCount)];
        slot = std::uint8_t((slot + 1) % 66);
        modded.BoardRecords[std::size_t(i)].Nodes[std::size_t((i / 8) % SlotCount)].NodeBytes[NodeXByte] ^= 1;
    }
    SaveOfficerSkills(modded);
    SaveFile_UI(modded);
    const ArchiveState vanilla = LoadArchive(LocateArchive(s.folder, Edition::Japanese), true);
    s.forward = s.folder + "-forward.json";
    s.backward = s.folder + "-backward.json";
    WriteTextFile(s.forward, [&](TextOutput& out) { WriteChangeSetJson(out, DiffArchives(vanilla, modded, Edition::Japanese)); });
    WriteTextFile(s.backward, [&](TextOutput& out) { WriteChangeSetJson(out, DiffArchives(modded, vanilla, Edition::Japanese)); });

    s.plan = PlanOf(s.vanilla);
    s.moddedPlan = PlanOf(relocated(s.vanilla, s.moddedFolder));
    s.targetPlan = PlanOf(relocated(s.vanilla, s.targetFolder));
    for (const std::string& path : {relocated(s.vanilla, s.moddedFolder).dataPath, relocated(s.vanilla, s.targetFolder).dataPath,
                                    s.forward, s.backward})
        SettleInPageCache(path);
    return s;
}

const std::vector<char>& outputChunk()
{
    static const std::vector<char> chunk(std::size_t{1} << 20, 'x');
    return chunk;
}

// dump DIR [--format csv] -o FILE: the open, the table written as JSON or CSV.
void Dump(benchmark::State& run, const Subjects& s, bool csv)
{
    const ArchiveLocation location = LocateArchive(s.folder, Edition::Japanese);
    const TimedSide editor = [&] {
        return secondsOf([&] {
            const ArchiveState state = LoadArchive(location, false);
            WriteTextFile(s.output, [&](TextOutput& out) {
                if (csv)
                    WriteDumpCsv(out, state, AllOfficers(state.OfficerCount));
                else
                    WriteDumpJson(out, state, Edition::Japanese, AllOfficers(state.OfficerCount), false);
            });
        });
    };
    editor();
    const std::size_t outputBytes = std::size_t(std::filesystem::file_size(s.output));
    const TimedSide limit = [&] {
        return secondsOf([&] {
            const OpenedBytes bytes = LimitOpen(s.plan);
            benchmark::DoNotOptimize(bytes.records.data.get());
            limitWrite(s.output, outputBytes, outputChunk());
        });
    };
    runAgainstLimit(run, s.vanilla.officerCount, editor, limit, tableBytes(s.vanilla.officerCount, false),
                    {{"dump", s.folder, "--format", csv ? "csv" : "json", "-o", s.output}});
    run.counters["output_mib"] = double(outputBytes) / (1 << 20);
}

// diff DIR_A DIR_B -o FILE: both archives opened with their boards, the change set written.
void Diff(benchmark::State& run, const Subjects& s)
{
    const ArchiveLocation a = LocateArchive(s.folder, Edition::Japanese);
    const ArchiveLocation b = LocateArchive(s.moddedFolder, Edition::Japanese);
    const TimedSide editor = [&] {
        return secondsOf([&] {
            const ArchiveState from = LoadArchive(a, true);
            const ArchiveState to = LoadArchive(b, true);
            WriteTextFile(s.output, [&](TextOutput& out) { WriteChangeSetJson(out, DiffArchives(from, to, a.edition)); });
        });
    };
    editor();
    const std::size_t outputBytes = std::size_t(std::filesystem::file_size(s.output));
    const TimedSide limit = [&] {
        return secondsOf([&] {
            for (const LimitPlan* plan : {&s.plan, &s.moddedPlan}) {
                const OpenedBytes skills = LimitOpen(*plan);
                const BoardBytes boards = LimitLoadBoards(*plan);
                benchmark::DoNotOptimize(skills.records.data.get());
                benchmark::DoNotOptimize(boards.boards.data.get());
            }
            limitWrite(s.output, outputBytes, outputChunk());
        });
    };
    runAgainstLimit(run, s.vanilla.officerCount, editor, limit, 2 * tableBytes(s.vanilla.officerCount, true),
                    {{"diff", s.folder, s.moddedFolder, "-o", s.output}});
    run.counters["output_mib"] = double(outputBytes) / (1 << 20);
}

// apply DIR CHANGES.json: the change set read, the archive opened in a session with its
// boards, the changes checked and applied through it, both tables saved. Runs go forward
// and back in turn.
void Apply(benchmark::State& run, const Subjects& s)
{
    const ArchiveLocation target = LocateArchive(s.targetFolder, Edition::Japanese);
    std::size_t changes = 0;
    const TimedSide editor = [&] {
        const std::string& file = s.targetIsVanilla ? s.forward : s.backward;
        s.targetIsVanilla = !s.targetIsVanilla;
        return secondsOf([&] {
            const ChangeList set = ReadChangeSetJson(ReadTextFile(file), file);
            EditSession session;
            OpenInSession(session, target, set.touchesBoards());
            CheckChangesFit(session.state(), set);
            if (!FindConflicts(session.state(), set).empty())
                throw std::runtime_error("conflicts in the benchmark's change set");
            ApplyAndWrite(session, set);
            changes = set.changes.size();
        });
    };
    bool limitForward = true;
    const TimedSide limit = [&] {
        const std::string& file = limitForward ? s.forward : s.backward;
        limitForward = !limitForward;
        return secondsOf([&] {
            limitRead(file);
            const OpenedBytes skills = LimitOpen(s.targetPlan);
            const BoardBytes boards = LimitLoadBoards(s.targetPlan);
            LimitJournaledSave(s.targetPlan, s.targetPlan.recordSpan);
            LimitJournaledSave(s.targetPlan, s.targetPlan.boardTable);
        });
    };
    runAgainstLimit(run, s.vanilla.officerCount, editor, limit, tableBytes(s.vanilla.officerCount, true),
                    {{"apply", s.targetFolder, s.targetIsVanilla ? s.forward : s.backward},
                     {"apply", s.targetFolder, s.targetIsVanilla ? s.backward : s.forward}});
    std::filesystem::remove(LimitJournalPath(s.targetPlan));
    run.counters["changes"] = double(changes);
}

} // namespace

int main(int argc, char** argv)
{
    CommandRunner commands;  // first, while this process is small
    runner = &commands;
    return RunBenchmarkProgram("bench_toolkit", argc, argv, {10'000, 100'000, 1'000'000}, [](const std::vector<std::int32_t>& counts) {
        const BenchArchives archives(counts);
        std::list<Subjects> subjects;
        for (const std::int32_t officers : counts)
            subjects.push_back(prepare(archives, officers));
        for (const Subjects& s : subjects) {
            const std::string size = "/" + std::to_string(s.vanilla.officerCount);
            for (benchmark::internal::Benchmark* registered : {
                     benchmark::RegisterBenchmark(("DumpJson" + size).c_str(), [&s](benchmark::State& run) { Dump(run, s, false); }),
                     benchmark::RegisterBenchmark(("DumpCsv" + size).c_str(), [&s](benchmark::State& run) { Dump(run, s, true); }),
                     benchmark::RegisterBenchmark(("Diff" + size).c_str(), [&s](benchmark::State& run) { Diff(run, s); }),
                     benchmark::RegisterBenchmark(("Apply" + size).c_str(), [&s](benchmark::State& run) { Apply(run, s); })})
                registered->UseManualTime()->Unit(benchmark::kMillisecond);
        }
        benchmark::RunSpecifiedBenchmarks();
    });
}

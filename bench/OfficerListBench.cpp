// How long the main window takes to show a large archive: the whole open command, and the
// officer list's rebuild and first paint alone, for archives of 1 000 to 100 000 officers.
//   build/bench/bench_officer_list
#include <map>
#include <memory>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>

#include "archive/ArchiveState.h"
#include "mainwindow/OfficerListModel.h"
#include "mainwindow/frmMain.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "tools/SampleArchive.h"

namespace {

using namespace quorlane;

// One generated archive and one shown main window per officer count, kept for the run.
struct Fixture {
    // The archive is written once here, outside any timed loop; opening it is left to the
    // benchmarks.
    explicit Fixture(std::int32_t officers) : window(state)
    {
        sample::WriteSampleArchive(folder.path().toStdString(), {Edition::Japanese, officers, 1});
        window.show();
    }
    void pointProgramHere() const { SetProgramFolderOverride(folder.path().toStdString()); }

    // The order matters: the window is built on the state, so it is declared after it and
    // destroyed before it.
    QTemporaryDir folder;
    ArchiveState state;
    frmMain window;
};

// Google Benchmark may call a benchmark function several times while it settles the iteration
// count, so the fixture is cached and its archive generated once per count. The program folder is
// set on each call, because the previous call may have been for another count.
Fixture& fixture(std::int32_t officers)
{
    static std::map<std::int32_t, std::unique_ptr<Fixture>> fixtures;
    auto& made = fixtures[officers];
    if (!made)
        made = std::make_unique<Fixture>(officers);
    made->pointProgramHere();
    return *made;
}

// repaint() draws at once instead of queueing an update, so the drawing falls inside the timed
// iteration; the events still pending are then delivered.
void paint(frmMain& window)
{
    window.lstMain->viewport()->repaint();
    QApplication::processEvents();
}

void BM_OpenCommand(benchmark::State& run)
{
    Fixture& f = fixture(static_cast<std::int32_t>(run.range(0)));
    for (auto _ : run) {
        f.window.cmdOpen_Click();
        paint(f.window);
    }
    // Counts officers as items: 10 iterations at 1 000 officers make 10 000, so the reported rate
    // is officers per second.
    run.SetItemsProcessed(run.iterations() * run.range(0));
}
BENCHMARK(BM_OpenCommand)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_ListRebuildAndPaint(benchmark::State& run)
{
    Fixture& f = fixture(static_cast<std::int32_t>(run.range(0)));
    // Opened once before timing, so the loop measures the list's work without the archive's
    // reading.
    f.window.cmdOpen_Click();
    OfficerListModel& list = *f.window.officerList();
    for (auto _ : run) {
        list.Clear();
        list.BuildColumns();
        list.FillOfficerList();
        paint(f.window);
    }
    run.SetItemsProcessed(run.iterations() * run.range(0));
}
BENCHMARK(BM_ListRebuildAndPaint)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// One iteration covers both directions, with a paint at each end, so its time is that of two jumps
// and two paints.
void BM_ScrollToTheLastRow(benchmark::State& run)
{
    Fixture& f = fixture(static_cast<std::int32_t>(run.range(0)));
    f.window.cmdOpen_Click();
    for (auto _ : run) {
        f.window.lstMain->scrollToBottom();
        paint(f.window);
        f.window.lstMain->scrollToTop();
        paint(f.window);
    }
}
BENCHMARK(BM_ScrollToTheLastRow)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication is constructed, which picks the platform then; a value
    // already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Answers each message with Ok in code, as nobody is there to press a button during a run.
    quorlane::SetMessageHandler([](const quorlane::MessageRequest&) { return quorlane::MessageAnswer::Ok; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

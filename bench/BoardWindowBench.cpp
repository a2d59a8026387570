// How long the board window takes to open (made, loaded, shown and painted) and to redraw
// after an applied change. Runs offscreen unless a platform is chosen:
//     build/bench/bench_skill_board
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "archive/ArchiveState.h"
#include "archive/BoardTable.h"
#include "archive/SkillTable.h"
#include "editors/frmSkillTreeUI.h"
#include "tools/SampleArchive.h"

namespace {

using namespace quorlane;

// A sample archive of 41 officers, opened and with its boards loaded.
ArchiveState& loadedState()
{
    static QTemporaryDir dir;
    static ArchiveState state = [] {
        const sample::SampleLayout layout =
            sample::WriteSampleArchive(dir.path().toStdString(), {Edition::Japanese, 41, 3});
        ArchiveState loaded;
        loaded.SizeIndexEntries();
        OpenArchive(loaded, layout.dataPath, layout.indexPath);
        LocateBoardTable(loaded);
        LoadBoards(loaded);
        return loaded;
    }();
    return state;
}

void OpenBoardWindow(benchmark::State& run)
{
    ArchiveState& state = loadedState();
    for (auto _ : run) {
        frmSkillTreeUI board(state, 7);
        board.show();
        board.repaint();
        QApplication::processEvents();
        benchmark::DoNotOptimize(board.CellSlot());
    }
}
BENCHMARK(OpenBoardWindow)->Unit(benchmark::kMillisecond);

void RedrawBoard(benchmark::State& run)
{
    ArchiveState& state = loadedState();
    frmSkillTreeUI board(state, 7);
    board.show();
    QApplication::processEvents();
    int slot = 0;
    for (auto _ : run) {
        // An applied move: one node changes cell, then the board is drawn anew.
        BoardNode& node = state.BoardRecords[7].Nodes[std::size_t(slot)];
        std::swap(node.NodeBytes[6], state.BoardRecords[7].Nodes[std::size_t(48 - slot)].NodeBytes[6]);
        board.ShowSkill();
        board.repaint();
        slot = (slot + 1) % 49;
    }
}
BENCHMARK(RedrawBoard)->Unit(benchmark::kMillisecond);

void ShowSkillOnly(benchmark::State& run)
{
    ArchiveState& state = loadedState();
    frmSkillTreeUI board(state, 7);
    for (auto _ : run)
        board.ShowSkill();
}
BENCHMARK(ShowSkillOnly)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// How long the slot editor takes to open (load, show, first paint) and to apply one
// changed slot to many selected officers.
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <benchmark/benchmark.h>

#include "archive/ArchiveState.h"
#include "editors/frmEdit.h"
#include "mainwindow/OfficerListModel.h"
#include "mainwindow/frmMain.h"

using namespace quorlane;

namespace {

// A shown main window over a table made in memory, with no archive read. `state` is declared
// before `main`, so it is built first and destroyed last.
struct LoadedList {
    ArchiveState state;
    std::unique_ptr<frmMain> main;

    explicit LoadedList(int officers)
    {
        state.OfficerCount = officers;
        state.Locators.resize(static_cast<std::size_t>(officers));
        state.SkillRecords.resize(static_cast<std::size_t>(officers));
        // Ids run from 0 to 65 and neighbouring slots differ: officer 65 has 65 in slot 0 and 0 in
        // slot 1.
        for (int k = 0; k < officers; ++k)
            for (int s = 0; s < SlotCount; ++s)
                state.SkillRecords[static_cast<std::size_t>(k)].Slots[static_cast<std::size_t>(s)] =
                    static_cast<std::uint8_t>((k + s) % 66);
        main = std::make_unique<frmMain>(state);
        main->officerList()->BuildColumns();
        main->officerList()->FillOfficerList();
        main->lstMain->setEnabled(true);
        main->show();
        // Delivers the show and its first events now, so that they do not fall into a benchmark's
        // time.
        QApplication::processEvents();
    }

    // Every `step`-th row selected, the first one current.
    void select(int step)
    {
        QItemSelectionModel& selection = *main->lstMain->selectionModel();
        OfficerListModel& model = *main->officerList();
        if (step == 1) {
            selection.select(QItemSelection(model.index(0, 0), model.index(model.rowCount() - 1, 0)),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        } else {
            // The ranges are gathered first and handed over in one call, so the selection model
            // does not handle a change for each row.
            QItemSelection rows;
            for (int row = 0; row < model.rowCount(); row += step)
                rows.select(model.index(row, 0), model.index(row, 0));
            selection.select(rows, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        // NoUpdate moves the current row without touching the selection just made.
        selection.setCurrentIndex(model.index(0, 0), QItemSelectionModel::NoUpdate);
    }
};

// Builds a new editor in each iteration, because a second show of the same one would skip the
// load.
void BM_OpenSlotEditor(benchmark::State& state)
{
    LoadedList list(41);
    list.select(1);
    for (auto _ : state) {
        frmEdit editor(*list.main, 7);
        editor.show();
        QApplication::processEvents();  // the first paint
        benchmark::DoNotOptimize(editor.cmb[48]->currentIndex());
    }
}
BENCHMARK(BM_OpenSlotEditor)->Unit(benchmark::kMillisecond);

// Arg 0: officers; arg 1: every how many-th row is selected.
void BM_ApplyOneSlot(benchmark::State& state)
{
    LoadedList list(static_cast<int>(state.range(0)));
    list.select(static_cast<int>(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<frmEdit>(*list.main, 0);
        // Makes one slot differ from what the editor loaded; index 65 wraps to 0. This is done
        // while the clock is paused.
        editor->cmb[5]->setCurrentIndex((editor->cmb[5]->currentIndex() + 1) % 66);
        state.ResumeTiming();
        editor->cmdSet->click();
        QApplication::processEvents();  // the list repaints the rewritten cells
        state.PauseTiming();
        // Destroyed while paused, so that only the click and the repaint are timed.
        editor.reset();
        state.ResumeTiming();
    }
}
// At 100 000 officers, step 1 selects all rows as one range and step 2 selects 50 000 rows as
// separate ranges, which shows what a broken-up selection costs.
BENCHMARK(BM_ApplyOneSlot)
    ->Args({41, 1})
    ->Args({100'000, 1})
    ->Args({100'000, 2})
    ->Unit(benchmark::kMillisecond);

} // namespace

// The platform must be chosen before QApplication is constructed, which loads it; a value already
// in the environment is kept. QApplication also takes its own options out of argv before the
// benchmark library reads the rest.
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

// The windows on the offscreen platform, at 41 and 100 000 officers (or the counts given
// with --officers=N,N,...):
//     bench_windows [--officers=41,100000] [Google Benchmark's flags]
// Each time runs from the command (a click on its button) to the window drawn: the events
// the command leaves behind (postponed layouts, the update it asked for) are delivered
// until the paint has happened, and a modal window counts as drawn once the pass that
// paints it and all its controls is over (WindowProbes.h).
#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include "archive/ArchiveState.h"
#include "archive/BoardTable.h"
#include "bench/BenchArchives.h"
#include "bench/BenchFailures.h"
#include "bench/RowSelection.h"
#include "bench/WindowProbes.h"
#include "editors/BoardLinksPainter.h"
#include "editors/BoardSettings.h"
#include "editors/BoardView.h"
#include "mainwindow/SlotEditorCommands.h"
#include "editors/frmEdit.h"
#include "editors/frmSkillTreeUI.h"
#include "mainwindow/OfficerFindBar.h"
#include "mainwindow/OfficerListModel.h"
#include "mainwindow/RecentFolders.h"
#include "mainwindow/UnsavedEdits.h"
#include "mainwindow/frmMain.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "session/EditSession.h"
#include "session/qt/SessionDocument.h"

namespace {

using namespace quorlane;
using namespace quorlane::bench;

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Any message box the program asks for is an error here: nothing the benchmarks do
// should raise one.
QString& lastMessage()
{
    static QString text;
    return text;
}

// One main window per officer count, shown, with its archive opened, kept for the run.
class OpenedWindow {
public:
    explicit OpenedWindow(std::string folder) : folder_(std::move(folder)), window_(document_)
    {
        session_.sizeIndexEntries();
        window_.show();
        QApplication::processEvents();
        pointProgramHere();
        window_.cmdOpen->click();
        QApplication::processEvents();
    }

    void pointProgramHere() const { SetProgramFolderOverride(folder_); }
    // When the session last told of an open: the core's open is over, and nothing of
    // the windows has heard of it yet.
    Clock::time_point skillsLoadedAt() const { return skillsLoadedAt_; }
    frmMain& window() { return window_; }
    EditSession& session() { return session_; }
    SessionDocument& document() { return document_; }
    QTableView& list() { return *window_.lstMain; }

    void selectAllRows() { selectRows(1); }
    void selectEveryOtherRow() { selectRows(2); }
    void selectFirstRow() { selectRows(window_.officerList()->rowCount()); }

private:
    // The rows selected quietly, then the list drawn afresh.
    void selectRows(int step)
    {
        SelectRowsQuietly(window_, step);
        list().viewport()->update();
        QApplication::processEvents();
    }

    int watchOpens()
    {
        return session_.subscribe([this](const SessionChange& change) {
            if (change.kind == SessionChange::Kind::SkillsLoaded)
                skillsLoadedAt_ = Clock::now();
        });
    }

    std::string folder_;
    EditSession session_;
    Clock::time_point skillsLoadedAt_;
    int openWatch_ = watchOpens();  // before the document's: told first
    SessionDocument document_{session_};
    frmMain window_;
};

const BenchArchives* archives = nullptr;
std::map<std::int32_t, std::unique_ptr<OpenedWindow>> windows;

OpenedWindow& openedWindow(std::int32_t officers)
{
    std::unique_ptr<OpenedWindow>& made = windows[officers];
    if (!made)
        made = std::make_unique<OpenedWindow>(archives->folder(officers));
    made->pointProgramHere();
    return *made;
}

// The first officer's board window over the opened main window of `officers`, with the
// board table read afresh, shown and drawn; its links turned on or off before it is shown
// where `links` says so.
struct ShownBoard {
    explicit ShownBoard(std::int32_t officers, std::optional<bool> links = std::nullopt)
        : opened(openedWindow(officers)), session(reloaded(opened)), board(opened.document(), 0, &opened.window())
    {
        if (links)
            board.chkShowLinks->setChecked(*links);
        board.show();
        QApplication::processEvents();
    }

    static EditSession& reloaded(OpenedWindow& window)
    {
        window.session().reloadBoards();
        return window.session();
    }

    OpenedWindow& opened;
    EditSession& session;
    frmSkillTreeUI board;
};

// Runs one timed step per iteration; the step returns its seconds, or a negative number
// when what it waited for never came.
template <typename Step>
void runSteps(benchmark::State& run, Step step)
{
    lastMessage().clear();
    for (auto _ : run) {
        const double seconds = step();
        if (!lastMessage().isEmpty()) {
            FailBenchmark(run, lastMessage().toStdString());
            break;
        }
        if (seconds < 0) {
            FailBenchmark(run, "the window was never drawn");
            break;
        }
        run.SetIterationTime(seconds);
    }
}

// From the click on cmdOpen to the list drawn with the new rows. The counters split it
// at the session's notice of the open: the core's open with the command's checks before
// it (core_ms), and what the windows do after it, up to the list drawn (windows_ms).
void OpenCommand(benchmark::State& run, std::int32_t officers)
{
    OpenedWindow& opened = openedWindow(officers);
    const PaintCounter painted(*opened.list().viewport());
    double coreSeconds = 0;
    double windowSeconds = 0;
    runSteps(run, [&] {
        const int before = painted.count();
        const auto start = Clock::now();
        opened.window().cmdOpen->click();
        if (!WaitForPaint(painted, before))
            return -1.0;
        const auto drawn = Clock::now();
        coreSeconds += secondsBetween(start, opened.skillsLoadedAt());
        windowSeconds += secondsBetween(opened.skillsLoadedAt(), drawn);
        return secondsBetween(start, drawn);
    });
    if (run.iterations() > 0) {
        run.counters["core_ms"] = coreSeconds / double(run.iterations()) * 1e3;
        run.counters["windows_ms"] = windowSeconds / double(run.iterations()) * 1e3;
    }
}

// The list alone, rebuilt from the loaded table as the open command rebuilds it, and
// drawn: the part of the open command that must not grow with the rows off screen.
void ListRebuild(benchmark::State& run, std::int32_t officers)
{
    OpenedWindow& opened = openedWindow(officers);
    OfficerListModel& list = *opened.window().officerList();
    const PaintCounter painted(*opened.list().viewport());
    runSteps(run, [&] {
        const int before = painted.count();
        const auto start = Clock::now();
        list.rebuild();
        return WaitForPaint(painted, before) ? secondsBetween(start, Clock::now()) : -1;
    });
}

// A jump to the last row (or back to the first) and the rows then in sight drawn.
void ScrollToEnd(benchmark::State& run, std::int32_t officers)
{
    OpenedWindow& opened = openedWindow(officers);
    bool down = true;
    runSteps(run, [&] {
        const auto start = Clock::now();
        if (down)
            opened.list().scrollToBottom();
        else
            opened.list().scrollToTop();
        down = !down;
        opened.list().viewport()->repaint();
        return secondsBetween(start, Clock::now());
    });
}

// Opens the slot editor on officer 0 without showing it modally and changes slot 5 to
// the next id; outside any time.
frmEdit* editorWithOneSlotChanged(OpenedWindow& opened)
{
    auto* editor = MakeSlotEditor(opened.window(), 0);
    editor->setWindowTitle(QStringLiteral("批量编辑技能"));
    editor->show();
    QApplication::processEvents();
    editor->cmb[5]->setCurrentIndex((editor->cmb[5]->currentIndex() + 1) % 66);
    QApplication::processEvents();
    return editor;
}

// The main window's undo, as Ctrl+Z triggers it.
void undoByTheKeys(OpenedWindow& opened)
{
    opened.window().findChild<QAction*>(QStringLiteral("undoKeys"))->trigger();
}

// One slot changed in the editor, applied to the selected rows: from the click on its
// apply button to the list drawn with the new names. The editor is made and the slot
// changed outside the time; the step is taken back after it, also outside, so that every
// apply starts from the same table and the history stays one step long.
void applyOneSlot(benchmark::State& run, OpenedWindow& opened)
{
    const PaintCounter painted(*opened.list().viewport());
    runSteps(run, [&] {
        frmEdit* editor = editorWithOneSlotChanged(opened);
        const int before = painted.count();
        const auto start = Clock::now();
        editor->cmdSet->click();
        const bool drawn = WaitForPaint(painted, before);
        const double seconds = secondsBetween(start, Clock::now());
        delete editor;
        undoByTheKeys(opened);
        QApplication::processEvents();
        return drawn ? seconds : -1;
    });
}

// Every row selected: one range.
void BatchApply(benchmark::State& run, std::int32_t officers)
{
    OpenedWindow& opened = openedWindow(officers);
    opened.selectAllRows();
    applyOneSlot(run, opened);
}

// Every other row selected: as many ranges as rows selected, the selection at its most
// costly to read.
void BatchApplyEveryOtherRow(benchmark::State& run, std::int32_t officers)
{
    OpenedWindow& opened = openedWindow(officers);
    opened.selectEveryOtherRow();
    applyOneSlot(run, opened);
}

// The same batch on every row taken back: from the undo (the action of Ctrl+Z) to the
// list drawn with the old names again. The apply before it is outside the time.
void BatchUndo(benchmark::State& run, std::int32_t officers)
{
    OpenedWindow& opened = openedWindow(officers);
    opened.selectAllRows();
    const PaintCounter painted(*opened.list().viewport());
    runSteps(run, [&] {
        frmEdit* editor = editorWithOneSlotChanged(opened);
        editor->cmdSet->click();
        delete editor;
        QApplication::processEvents();
        const int before = painted.count();
        const auto start = Clock::now();
        undoByTheKeys(opened);
        return WaitForPaint(painted, before) ? secondsBetween(start, Clock::now()) : -1;
    });
}

// The find bar's words typed in one go (the bar open, every row shown and the first one
// selected, outside the time): from the text set to the list drawn with the rows that
// match. The bar's text is emptied again after each step, outside the time.
void findRows(benchmark::State& run, std::int32_t officers, const QString& words)
{
    OpenedWindow& opened = openedWindow(officers);
    opened.selectFirstRow();
    OfficerFindBar& bar = opened.window().findBar();
    bar.open();
    QApplication::processEvents();
    const PaintCounter painted(*opened.list().viewport());
    int shown = 0;
    runSteps(run, [&] {
        const int before = painted.count();
        const auto start = Clock::now();
        bar.findText->setText(words);
        const bool drawn = WaitForPaint(painted, before);
        const double seconds = secondsBetween(start, Clock::now());
        shown = opened.window().officerList()->rowCount();
        bar.findText->clear();
        QApplication::processEvents();
        return drawn ? seconds : -1;
    });
    run.counters["shown"] = shown;
    bar.close();
    QApplication::processEvents();
}

// Part of a name: the named officers read their names, the others share one answer.
void FindByName(benchmark::State& run, std::int32_t officers)
{
    findRows(run, officers, QStringLiteral("曹"));
}

// One slot of every officer read.
void FindBySlotSkill(benchmark::State& run, std::int32_t officers)
{
    findRows(run, officers, QStringLiteral("s5=耐炎"));
}

// Every slot of every officer read: the most a filter reads.
void FindBySkill(benchmark::State& run, std::int32_t officers)
{
    findRows(run, officers, QStringLiteral("耐炎"));
}

// The rows hidden by a skill all shown again by Esc: from the key to the list drawn.
void FindClose(benchmark::State& run, std::int32_t officers)
{
    OpenedWindow& opened = openedWindow(officers);
    opened.selectFirstRow();
    OfficerFindBar& bar = opened.window().findBar();
    const PaintCounter painted(*opened.list().viewport());
    runSteps(run, [&] {
        bar.open();
        bar.findText->setText(QStringLiteral("耐炎"));
        QApplication::processEvents();
        const int before = painted.count();
        const auto start = Clock::now();
        bar.close();
        return WaitForPaint(painted, before) ? secondsBetween(start, Clock::now()) : -1;
    });
}

// From the click on a command to its modal window drawn (the probe then closes it);
// `after` is given the step's seconds and runs after it, outside the time.
template <typename Prepare, typename After = void (*)(OpenedWindow&, double)>
void ModalCommand(benchmark::State& run, std::int32_t officers, Prepare prepare, QPushButton* frmMain::*command,
                  After after = [](OpenedWindow&, double) {})
{
    OpenedWindow& opened = openedWindow(officers);
    prepare(opened);
    FirstPaintProbe probe;
    runSteps(run, [&] {
        probe.arm();
        const auto start = Clock::now();
        (opened.window().*command)->click();
        const double seconds = probe.drawn() ? secondsBetween(start, *probe.drawn()) : -1;
        after(opened, seconds);
        return seconds;
    });
}

// cmdEdit with every row selected: the batch editor, the heaviest way to open it.
void SlotEditor(benchmark::State& run, std::int32_t officers)
{
    ModalCommand(run, officers, [](OpenedWindow& opened) { opened.selectAllRows(); }, &frmMain::cmdEdit);
}

// cmdEditSkillTreeUI: reads the board table afresh, then makes and draws the window.
// After each step the read alone (LocateBoardTable and LoadBoards into new boards, the
// boards of before freed outside its time, as bench_archive times it), in the same
// process and under the same load: the counters give its time and the window's over it.
void BoardWindow(benchmark::State& run, std::int32_t officers)
{
    double windowSeconds = 0;
    double loadSeconds = 0;
    ModalCommand(
        run, officers, [](OpenedWindow& opened) { opened.selectFirstRow(); }, &frmMain::cmdEditSkillTreeUI,
        [&](OpenedWindow& opened, double seconds) {
            windowSeconds += seconds;
            const ArchiveState& state = opened.session().state();
            ArchiveState scratch;
            scratch.DataPath = state.DataPath;
            scratch.IndexPath = state.IndexPath;
            scratch.OfficerCount = state.OfficerCount;
            const auto start = Clock::now();
            LocateBoardTable(scratch);
            LoadBoards(scratch);
            loadSeconds += secondsBetween(start, Clock::now());
        });
    if (run.iterations() > 0 && loadSeconds > 0) {
        run.counters["LoadBoards_ms"] = loadSeconds / double(run.iterations()) * 1e3;
        run.counters["x_LoadBoards"] = windowSeconds / loadSeconds;
    }
}

// One move applied through the session (a node changes cell), the redraw its notice
// brings and the window drawn again; the counter gives ShowSkill's own share, timed on
// its own after each step.
void BoardRedraw(benchmark::State& run, std::int32_t officers)
{
    ShownBoard shown(officers);
    EditSession& session = shown.session;
    frmSkillTreeUI& board = shown.board;
    const PaintCounter painted(board);
    double showSkillSeconds = 0;
    int slot = 0;
    runSteps(run, [&] {
        const BoardNode& node = session.state().BoardRecords[0].Nodes[std::size_t(slot)];
        auto move = session.moveNode(0, slot, std::uint8_t((node.x() + 1) % GridColumns), node.y());
        slot = (slot + 1) % 49;
        const int before = painted.count();
        const auto start = Clock::now();
        move->redo();
        const bool drawn = WaitForPaint(painted, before);
        const double seconds = secondsBetween(start, Clock::now());
        const auto alone = Clock::now();
        board.ShowSkill();
        showSkillSeconds += secondsBetween(alone, Clock::now());
        return drawn ? seconds : -1;
    });
    if (run.iterations() > 0)
        run.counters["ShowSkill_us"] = showSkillSeconds / double(run.iterations()) * 1e6;
}

// The board command again with the links turned off ("显示连线" unchecked): what the
// window with its links is measured against.
void BoardWindowNoLines(benchmark::State& run, std::int32_t officers)
{
    SaveShowLinks(false);
    BoardWindow(run, officers);
    SaveShowLinks(true);
}

// The board window painted whole, with its links drawn or turned off: the drawing alone,
// without the table's read.
void paintBoard(benchmark::State& run, std::int32_t officers, bool lines)
{
    ShownBoard shown(officers, lines);
    frmSkillTreeUI& board = shown.board;
    runSteps(run, [&] {
        const auto start = Clock::now();
        board.repaint();
        return secondsBetween(start, Clock::now());
    });
    SaveShowLinks(true);
}

void BoardPaint(benchmark::State& run, std::int32_t officers)
{
    paintBoard(run, officers, true);
}

void BoardPaintNoLines(benchmark::State& run, std::int32_t officers)
{
    paintBoard(run, officers, false);
}

// The pointer moving from one drawn cell onto another: its links drawn stronger, its
// neighbours framed, from the enter event to the window drawn again.
void BoardHover(benchmark::State& run, std::int32_t officers)
{
    ShownBoard shown(officers);
    frmSkillTreeUI& board = shown.board;
    std::vector<QLabel*> drawn;
    for (int n = 0; n < GridCells; ++n)
        if (board.CellSlot()[std::size_t(n)] >= 0)
            drawn.push_back(board.lbl[std::size_t(n)]);
    const PaintCounter painted(*board.view()->links());
    std::size_t next = 0;
    runSteps(run, [&] {
        QLabel* cell = drawn[next];
        next = (next + 1) % drawn.size();
        const int before = painted.count();
        const auto start = Clock::now();
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), cell->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(cell, &enter);
        return WaitForPaint(painted, before) ? secondsBetween(start, Clock::now()) : -1;
    });
}

// A slot dragged onto an empty cell (the step the drag's release pushes, outside the
// time) and taken back by the board's Ctrl+Z: from the undo to the window drawn again,
// its lines and texts worked out afresh from the session's notice.
void BoardDragUndo(benchmark::State& run, std::int32_t officers)
{
    ShownBoard shown(officers);
    frmSkillTreeUI& board = shown.board;
    QAction* undo = board.findChild<QAction*>(QStringLiteral("undoKeys"));
    const PaintCounter painted(board);
    runSteps(run, [&] {
        const auto& cells = board.CellSlot();
        const auto drawn = std::find_if(cells.begin(), cells.end(), [](std::int32_t s) { return s >= 0; });
        const auto empty = std::find(cells.begin(), cells.end(), -1);
        if (drawn == cells.end() || empty == cells.end() || undo == nullptr)
            return -1.0;
        board.moveSlotToCell(*drawn, int(empty - cells.begin()));
        QApplication::processEvents();
        const int before = painted.count();
        const auto start = Clock::now();
        undo->trigger();
        return WaitForPaint(painted, before) ? secondsBetween(start, Clock::now()) : -1.0;
    });
}

using Benchmark = void (*)(benchmark::State&, std::int32_t);

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::int32_t> counts;
    try {
        counts = TakeOfficerCounts(argc, argv, {41, 100'000});
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_windows: %s\n", error.what());
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The board window's settings in a file of the run's own, never the user's.
    const QTemporaryDir settingsDir;
    SetBoardSettingsFile(settingsDir.filePath(QStringLiteral("settings.ini")));
    SetRecentFoldersFile(settingsDir.filePath(QStringLiteral("recent.ini")));
    // And the edits the windows keep unsaved.
    const QTemporaryDir unsavedDir;
    SetUnsavedEditsFolder(unsavedDir.path());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    SetMessageHandler([](const MessageRequest& request) {
        lastMessage() = request.title + QStringLiteral(": ") + request.text;
        return request.buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
    });

    int status = 0;
    try {
        const BenchArchives made(counts);
        archives = &made;
        const std::pair<const char*, Benchmark> benchmarks[] = {
            {"OpenCommand", OpenCommand}, {"ListRebuild", ListRebuild}, {"ScrollToEnd", ScrollToEnd},
            {"BatchApply", BatchApply},   {"BatchUndo", BatchUndo},
            {"BatchApplyEveryOtherRow", BatchApplyEveryOtherRow},
            {"SlotEditor", SlotEditor},   {"BoardWindow", BoardWindow},
            {"BoardRedraw", BoardRedraw}, {"BoardWindowNoLines", BoardWindowNoLines},
            {"BoardPaint", BoardPaint},   {"BoardPaintNoLines", BoardPaintNoLines},
            {"BoardHover", BoardHover},   {"BoardDragUndo", BoardDragUndo},
            {"FindByName", FindByName},   {"FindBySlotSkill", FindBySlotSkill},
            {"FindBySkill", FindBySkill}, {"FindClose", FindClose},
        };
        for (const auto& [name, function] : benchmarks) {
            for (const std::int32_t officers : counts) {
                benchmark::RegisterBenchmark((std::string(name) + "/" + std::to_string(officers)).c_str(),
                                             [function = function, officers](benchmark::State& run) { function(run, officers); })
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            }
        }
        benchmark::RunSpecifiedBenchmarks();
        windows.clear();
        archives = nullptr;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_windows: %s\n", error.what());
        status = 1;
    }
    windows.clear();
    SetProgramFolderOverride({});
    SetMessageHandler({});
    SetBoardSettingsFile({});
    SetRecentFoldersFile({});
    SetUnsavedEditsFolder({});
    benchmark::Shutdown();
    return AnyBenchmarkFailed() ? 1 : status;
}

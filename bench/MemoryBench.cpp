// The editor's memory with a large archive open: a real main window on the offscreen
// platform opens a generated archive of 100 000 officers (or each count given with
// --officers=N,N,...) through its open command, then opens the board window through its
// command; after each step it reports how much more memory the process holds and held
// at its peak than before the step, against the bytes of the tables it loaded. Then it
// applies one slot to every row (and to every other row) through the slot editor and
// reports what the undo step holds against the bytes it changed.
//     bench_memory [--officers=100000]
#include <cstdio>
#include <exception>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QUndoStack>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>

#include "archive/ArchiveState.h"
#include "bench/BenchArchives.h"
#include "bench/ProcessMemory.h"
#include "bench/RowSelection.h"
#include "bench/WindowProbes.h"
#include "mainwindow/OfficerListModel.h"
#include "mainwindow/frmMain.h"
#include "platform/MessageBox.h"
#include "mainwindow/SlotEditorCommands.h"
#include "editors/frmEdit.h"
#include "platform/ProgramFolder.h"
#include "session/qt/UndoSteps.h"
#include "session/EditSession.h"
#include "session/qt/SessionDocument.h"

namespace {

using namespace quorlane;
using namespace quorlane::bench;

template <typename T, typename Allocator>
std::uint64_t bytesOf(const std::vector<T, Allocator>& array)
{
    return std::uint64_t(array.capacity()) * sizeof(T);
}

// The skill records' own bytes, as the file holds them (the buffer that holds them also
// holds the bytes between them, which count as held beyond the tables).
std::uint64_t bytesOf(const SkillArray& records)
{
    return std::uint64_t(records.size()) * OfficerSkillsSize;
}

double mib(double bytes)
{
    return bytes / (1 << 20);
}

// One step's growth: what the process holds after it and held at its peak during it,
// beyond what it held before, set against the tables it holds after it.
void report(const char* step, std::int32_t officers, const ResidentMemory& before, const ResidentMemory& after,
            std::uint64_t tables)
{
    const double held = double(after.current) - double(before.current);
    const double peak = double(after.peak) - double(before.current);
    std::printf("%-28s %9d %12.1f %12.1f %12.1f %14.0f %14.0f\n", step, officers, mib(double(tables)), mib(held),
                mib(peak), (held - double(tables)) / officers, (peak - double(tables)) / officers);
}

// Slot 5 of the selected rows set through the slot editor's apply; the undo step it
// leaves against the bytes it changed (one a row), and what the process grew by.
bool measureUndoStep(frmMain& window, const char* what, std::int32_t officers, int step)
{
    SelectRowsQuietly(window, step);
    std::unique_ptr<frmEdit> editor(MakeSlotEditor(window, 0));
    editor->cmb[5]->setCurrentIndex((editor->cmb[5]->currentIndex() + 1) % 66);
    QUndoStack& history = window.skillHistory();
    const int steps = history.index();
    const ResidentMemory before = ReadResidentMemory();
    editor->cmdSet->click();
    const ResidentMemory after = ReadResidentMemory();
    if (history.index() != steps + 1)
        return false;
    const auto& undoStep = static_cast<const UndoStep&>(*history.command(history.index() - 1));
    const std::uint64_t changed = (std::uint64_t(officers) + std::uint64_t(step) - 1) / std::uint64_t(step);
    const std::uint64_t held = undoStep.command().heldBytes();
    std::printf("%-34s %9d %14llu %14llu %14lld %12.1f\n", what, officers, static_cast<unsigned long long>(changed),
                static_cast<unsigned long long>(held), static_cast<long long>(held) - static_cast<long long>(changed),
                mib(double(after.current) - double(before.current)));
    history.undo();
    return true;
}

bool measure(const BenchArchives& archives, std::int32_t officers)
{
    EditSession session;
    session.sizeIndexEntries();
    SessionDocument document(session);
    frmMain window(document);
    const ArchiveState& state = session.state();
    window.show();
    QApplication::processEvents();
    SetProgramFolderOverride(archives.folder(officers));

    // The open command, up to the list drawn.
    const PaintCounter painted(*window.lstMain->viewport());
    ResetPeakMemory();
    const ResidentMemory beforeOpen = ReadResidentMemory();
    int paints = painted.count();
    window.cmdOpen->click();
    if (!WaitForPaint(painted, paints) || state.OfficerCount != officers)
        return false;
    const ResidentMemory afterOpen = ReadResidentMemory();
    const std::uint64_t skillTables = bytesOf(state.IndexEntries) + bytesOf(state.Locators) + bytesOf(state.SkillRecords);
    report("open command, list drawn", officers, beforeOpen, afterOpen, skillTables);

    // Scrolled through to the last row and back: the rows drawn on the way cost nothing
    // that stays.
    window.lstMain->scrollToBottom();
    window.lstMain->viewport()->repaint();
    window.lstMain->scrollToTop();
    window.lstMain->viewport()->repaint();
    const ResidentMemory afterScroll = ReadResidentMemory();
    report("  and scrolled to the end", officers, beforeOpen, afterScroll, skillTables);

    // The board command on the first row, up to the board window drawn (then closed).
    window.lstMain->selectionModel()->setCurrentIndex(window.officerList()->index(0, 0),
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    FirstPaintProbe probe;
    ResetPeakMemory();
    const ResidentMemory beforeBoards = ReadResidentMemory();
    probe.arm();
    window.cmdEditSkillTreeUI->click();
    if (!probe.drawn())
        return false;
    QApplication::processEvents();
    const ResidentMemory afterBoards = ReadResidentMemory();
    report("board command, window drawn", officers, beforeBoards, afterBoards, bytesOf(state.BoardRecords));
    report("  all tables, from before open", officers, beforeOpen,
           {afterBoards.current, std::max(afterOpen.peak, afterBoards.peak)}, skillTables + bytesOf(state.BoardRecords));

    std::printf("\n%-34s %9s %14s %14s %14s %12s\n", "undo step", "officers", "bytes changed", "step holds",
                "holds-changed", "held MiB");
    if (!measureUndoStep(window, "one slot, every row", officers, 1)
        || !measureUndoStep(window, "one slot, every other row", officers, 2))
        return false;
    std::printf("\n");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::int32_t> counts;
    try {
        counts = TakeOfficerCounts(argc, argv, {100'000});
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_memory: %s\n", error.what());
        return 2;
    }
    if (argc > 1) {
        std::fprintf(stderr, "usage: bench_memory [--officers=N,N,...]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QString message;
    SetMessageHandler([&](const MessageRequest& request) {
        message = request.text;
        return MessageAnswer::Ok;
    });

    int status = 0;
    try {
        const BenchArchives archives(counts);
        if (!ResetPeakMemory())
            std::printf("(this system does not let the peak be reset: peaks count from the start)\n");
        std::printf("%-28s %9s %12s %12s %12s %14s %14s\n", "step", "officers", "tables MiB", "held MiB", "peak MiB",
                    "held-tables/o", "peak-tables/o");
        for (const std::int32_t officers : counts) {
            if (!measure(archives, officers)) {
                std::fprintf(stderr, "bench_memory: the window was never drawn %s\n", message.toStdString().c_str());
                status = 1;
            }
        }
        std::printf("(held and peak: beyond what the process held before the step; /o: bytes per officer)\n");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_memory: %s\n", error.what());
        status = 1;
    }
    SetProgramFolderOverride({});
    SetMessageHandler({});
    return status;
}

// "检查技能盘…": the list of every board's faults, filled a slice at a time, stopped, its
// double click opening the board with the faulty cell framed, its mends as steps of the
// board history, and the board table's save.
#include <filesystem>

#include <QtTest>

#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QUndoStack>

#include "BoardFixture.h"
#include "archive/ArchiveError.h"
#include "archive/BoardFaults.h"
#include "archive/BoardGeometry.h"
#include "archive/BoardMends.h"
#include "editors/frmSkillTreeUI.h"
#include "editors/BoardCellFrame.h"
#include "mainwindow/BoardProblemsActions.h"
#include "mainwindow/BoardProblemsModel.h"
#include "mainwindow/frmBoardProblems.h"
#include "mainwindow/UnsavedEdits.h"
#include "mainwindow/frmMain.h"
#include "names/OfficerNames.h"
#include "platform/ErrorBox.h"
#include "session/BoardMendCommand.h"
#include "support/MessageRecorder.h"
#include "support/RightClickMenu.h"
#include "support/SampleFolder.h"
#include "toolkit/BoardCheck.h"
#include "toolkit/TextOutput.h"

using namespace quorlane;
using quorlane::test::MenuEntry;
using quorlane::test::MessageRecorder;
using quorlane::test::SampleBoards;
using quorlane::test::SampleFolder;
using quorlane::test::WithNextModal;

namespace {

// The sample's planted faults at 12 officers (tools/: officers 2..10, one each).
constexpr int SampleFindings = 12;
// Officers enough for many slices of 1 ms, each of at least one piece of 1 024 officers.
constexpr std::int32_t SliceTestOfficers = 20'000;

// Waits, in the event loop, until the list has stopped filling.
#define QVERIFY_FILLED(window) QTRY_VERIFY_WITH_TIMEOUT(!(window).isFilling(), 20000)

// The rows as `quorlane-skills check` prints its text report.
QString asCheckReport(const BoardProblemsModel& model, std::int32_t checked)
{
    // Rows are taken in model order and read through data(), so the comparison covers the texts a
    // user sees as well as the findings behind them.
    QString text;
    using C = BoardProblemsModel;
    // A heading is written where the officer differs from the row above, so rows of one officer
    // must stand together. Officers 2, 2, 3 give two headings, while 2, 3, 2 would give three and
    // no longer match the report. Row 0 is tested first, so that no row -1 is asked for.
    for (int r = 0; r < model.rowCount(); ++r) {
        const auto cell = [&](int column) { return model.data(model.index(r, column)).toString(); };
        if (r == 0 || cell(C::OfficerColumn) != model.data(model.index(r - 1, C::OfficerColumn)).toString())
            text += QStringLiteral("武将 %1（%2）：\n").arg(cell(C::OfficerColumn), cell(C::NameColumn));
        text += QStringLiteral("  技能 %1：%2\n").arg(cell(C::SlotColumn), cell(C::FaultColumn));
    }
    // The last line counts two things: an officer with two faults adds one to %2 and two to %3. An
    // empty list takes the other sentence, which has only the number checked.
    text += model.rowCount() == 0
                ? QStringLiteral("检查了 %1 名武将的技能盘，没有发现可疑之处。\n").arg(checked)
                : QStringLiteral("检查了 %1 名武将的技能盘：%2 名武将的技能盘有可疑之处，共 %3 处。\n")
                      .arg(checked)
                      .arg(model.officersWithFindings())
                      .arg(model.rowCount());
    return text;
}

// Gives the expected text: the checker's own report for the whole table, collected in a string.
// The range has both ends included, hence OfficerCount - 1. Comparing against it spares the tests
// a second copy of each fault's wording.
QString checkReport(const ArchiveState& state)
{
    std::string text;
    // The sink holds a reference to text, so text has to be declared first and outlive out.
    // finish() comes before the conversion, so the string is read after the output has ended.
    TextOutput out([&text](const char* data, std::size_t size) { text.append(data, size); });
    WriteCheckReport(out, state, Edition::Japanese, {0, state.OfficerCount - 1}, false);
    out.finish();
    return QString::fromStdString(text);
}

// Gives the first row that matches, or -1 when there is none. A negative slot matches any slot, so
// a board with the same kind of fault on slots 5 and 9 yields whichever is listed first. Callers
// have to rule out -1 before they cast the result to an index.
int rowOf(const BoardProblemsModel& model, std::int32_t officer, FaultKind kind, int slot = -1)
{
    for (std::size_t r = 0; r < model.findings().size(); ++r) {
        const BoardFinding& f = model.findings()[r];
        if (f.officer == officer && f.fault.kind == kind && (slot < 0 || f.fault.slot == slot))
            return int(r);
    }
    return -1;
}

// The point is in the viewport's coordinates, so mouse events must go to list.viewport() and not
// to the list itself. For a row scrolled out of view it falls outside the viewport, so scroll to
// the row before asking for it.
QPoint rowPoint(const QTableView& list, int row)
{
    return list.visualRect(list.model()->index(row, BoardProblemsModel::FaultColumn)).center();
}

// Scrolls first, because rowPoint() depends on the scroll position at the moment it is called.
void clickRow(QTableView& list, int row)
{
    list.scrollTo(list.model()->index(row, 0));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowPoint(list, row));
}

// The result keeps the order of cmdMend, so position i is the same button as the "button" column
// of the mend tests: 0 for a requirement without its unlock, 1 for an unlock without its
// requirement, 2 for a stray link, 3 for a node off the grid.
QList<bool> mendButtonsEnabled(const frmBoardProblems& window)
{
    QList<bool> enabled;
    for (const QPushButton* button : window.cmdMend)
        enabled << button->isEnabled();
    return enabled;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot named with _data supplies the rows for the
// test of that name. Each test builds its own sample, so none relies on what another left behind
// and any of them can be run alone.
class BoardProblemsTest : public QObject {
    Q_OBJECT

private slots:
    void theMenuOpensTheListOfEveryFaultWithTheCheckTexts();
    void aTableThatCannotBeReadIsReportedAndOpensNothing();
    void theListFillsInSlicesWhileTheEventLoopRuns();
    void stoppedTheListKeepsWhatWasFoundAndGoesNoFurther();
    void editsWhileItFillsEndInTheCheckOfTheBoardsAsTheyAre();
    void aDoubleClickOpensTheBoardWithTheFaultyCellFramed_data();
    void aDoubleClickOpensTheBoardWithTheFaultyCellFramed();
    void returnOpensTheCurrentRowsBoard();
    void theBoardCommandFramesNoCell();
    void eachMendIsOneStepAndItsUndoListsTheFaultAgain_data();
    void eachMendIsOneStepAndItsUndoListsTheFaultAgain();
    void anEditInTheOpenedBoardListsItsOfficerAgain();
    void theSaveWritesTheMendedBoardAndNothingElse_data();
    void theSaveWritesTheMendedBoardAndNothingElse();
};

// Goes the whole way from the right click on the main list to the filled window, and checks that
// the boards stay unread until the command is given.
void BoardProblemsTest::theMenuOpensTheListOfEveryFaultWithTheCheckTexts()
{
    SampleFolder folder;
    folder.write(Edition::Japanese, 12);
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    {
        // With no folder opened yet the entry is present but disabled. The menu lives in its own
        // scope, so it is gone before the folder is opened.
        QMenu menu;
        AddBoardProblemsActions(menu, document, window.unsavedEdits(), window);
        QCOMPARE(menu.actions().size(), 1);
        QCOMPARE(menu.actions()[0]->text(), QStringLiteral("检查技能盘…"));
        QVERIFY(!menu.actions()[0]->isEnabled());
    }
    window.cmdOpen_Click();
    // The boards are read only by the command, as by the board window's.
    QVERIFY(!session.boardsLoaded());

    // Set inside the branch for the right window type. Without it, some other modal would be
    // closed and the test would pass with none of the list's checks run.
    bool seen = false;
    // The answerer has to exist before the right click, since it must be waiting when the modal
    // list appears.
    test::ModalAnswerer answerer([&](QWidget* modal) {
        auto* problems = qobject_cast<frmBoardProblems*>(modal);
        if (problems != nullptr) {
            QVERIFY_FILLED(*problems);
            seen = true;
            const BoardProblemsModel& model = problems->problems();
            QCOMPARE(model.rowCount(), SampleFindings);
            QCOMPARE(problems->windowTitle(), QStringLiteral("检查技能盘 - 共 12 处可疑之处"));
            // The first row, column by column.
            QCOMPARE(model.data(model.index(0, BoardProblemsModel::OfficerColumn)).toString(), QStringLiteral("2"));
            QCOMPARE(model.data(model.index(0, BoardProblemsModel::NameColumn)).toString(), QStringLiteral("司马懿"));
            QCOMPARE(model.data(model.index(0, BoardProblemsModel::SlotColumn)).toString(), QStringLiteral("5"));
            QCOMPARE(model.data(model.index(0, BoardProblemsModel::SkillColumn)).toString(), QStringLiteral("无"));
            QCOMPARE(model.data(model.index(0, BoardProblemsModel::FaultColumn)).toString(),
                     QStringLiteral("技能编号 206 超出 0..65，显示为“无”"));
            // Every row says what the check says, in its order, and the summary is its.
            QCOMPARE(asCheckReport(model, 12), checkReport(session.state()));
            // The report ends in a newline, so its last section is empty and section -2 to the end
            // is the final line with its newline: "a\nb\n" gives "b\n". That is why the label gets
            // a "\n" added before the comparison.
            QCOMPARE(problems->lblSummary->text() + "\n", checkReport(session.state()).section('\n', -2));
            QCOMPARE(problems->prgFill->value(), problems->prgFill->maximum());
        }
        modal->close();
    });
    const QList<MenuEntry> entries =
        test::RightClickMenu(window.lstMain->viewport(), QPoint(20, 20), QStringLiteral("检查技能盘…"));
    QVERIFY(entries.contains(MenuEntry{QStringLiteral("检查技能盘…"), true}));
    QTRY_VERIFY(answerer.answered());
    QVERIFY(seen);
    QVERIFY(session.boardsLoaded());
}

// A failed load must leave the session's state as it was, show the loader's own message once, and
// open no list.
void BoardProblemsTest::aTableThatCannotBeReadIsReportedAndOpensNothing()
{
    SampleBoards sample(12);
    // Cuts the data file 500 bytes into the board table, so the table's start is there but its
    // boards cannot all be read.
    std::filesystem::resize_file(sample.layout.dataPath, std::uintmax_t(sample.layout.boardTableStart) + 500);
    QString expected;
    try {
        // The expected message comes from loading a copy, so the throw cannot leave sample.state
        // half changed before the command under test runs. If the load did not throw, expected
        // would stay empty and the check below would end the test.
        ArchiveState scratch = sample.state;
        LocateBoardTable(scratch);
        LoadBoards(scratch);
    } catch (const ArchiveError& error) {
        expected = QString::fromStdString(error.what());
    }
    QVERIFY(!expected.isEmpty());
    const ArchiveState before = sample.state;
    QWidget owner;
    UnsavedEditsKeeper keeper(sample.session);
    MessageRecorder messages;
    // The false result says that no dialog turned up while the command ran; the error is looked
    // for in the recorder instead.
    const bool opened = WithNextModal<QDialog>([&] { ShowBoardProblems(sample.document, keeper, owner); }, [](QDialog&) {});
    QVERIFY(!opened);
    QCOMPARE(messages.texts(), QStringList{expected});
    QCOMPARE(messages.messages()[0].title, QStringLiteral("打开错误"));
    // The box must belong to the widget passed to the command, so the pointer itself is compared.
    QCOMPARE(messages.messages()[0].owner, &owner);
    QVERIFY(sample.state == before);
}

void BoardProblemsTest::theListFillsInSlicesWhileTheEventLoopRuns()
{
    SampleBoards sample(SliceTestOfficers);
    frmBoardProblems window(sample.document);
    // Set before show(), so that the first slice already runs with the short time. One millisecond
    // against 20 000 officers makes the fill take several slices.
    window.setSliceTime(1);
    window.show();
    // Nothing is scanned before the event loop runs.
    QCOMPARE(window.nextOfficer(), 0);
    QVERIFY(window.isFilling());
    QCOMPARE(window.windowTitle(), QStringLiteral("检查技能盘 - 已发现 0 处可疑之处（检查中）"));

    int steps = 0;
    int timerTicks = 0;
    // A zero timer fires each time the event loop gets round to it, so its ticks show whether the
    // fill gives control back between slices.
    QTimer other;
    connect(&other, &QTimer::timeout, [&] { ++timerTicks; });
    other.start(0);
    // Connected after show() but before the loop runs, so no step is missed. Each change of the
    // bar's value counts as one step.
    connect(window.prgFill, &QProgressBar::valueChanged, [&] {
        ++steps;
        // Rows are listed as their officers are checked.
        QVERIFY(window.problems().rowCount() == 0
                || window.problems().findings().back().officer < window.nextOfficer());
    });
    QVERIFY_FILLED(window);
    // More than one slice, and the loop served others between them.
    QVERIFY2(steps > 1, qPrintable(QString::number(steps)));
    // Between n steps there are n - 1 gaps, and each should let the other timer fire: 5 steps ask
    // for at least 4 ticks.
    QVERIFY(timerTicks >= steps - 1);
    QVERIFY(window.isComplete());
    // The sliced result must equal a check made in one go, so a board skipped or listed twice
    // where two slices meet would show here.
    QCOMPARE(asCheckReport(window.problems(), SliceTestOfficers), checkReport(sample.state));
    QCOMPARE(window.windowTitle(), BoardProblemsTitle(window.problems().findings().size(), false, true));
}

void BoardProblemsTest::stoppedTheListKeepsWhatWasFoundAndGoesNoFurther()
{
    SampleBoards sample(SliceTestOfficers);
    frmBoardProblems window(sample.document);
    window.setSliceTime(1);
    window.show();
    // The spy is in place before the event loop first runs, so it cannot miss the end of the fill.
    // Its one argument is false for a fill that was stopped.
    QSignalSpy ended(&window, &frmBoardProblems::fillEnded);
    // Stopped at its first step.
    connect(window.prgFill, &QProgressBar::valueChanged, &window, [&] { QTest::mouseClick(window.cmdStop, Qt::LeftButton); });
    QTRY_COMPARE(ended.size(), 1);
    QCOMPARE(ended[0][0].toBool(), false);
    // nextOfficer() is the first officer not yet checked. As the fill starts at 0, it is also the
    // number checked: at 2 048, officers 0..2 047 are done. So the scan below ends at reached - 1
    // while the summary names reached itself.
    const std::int32_t reached = window.nextOfficer();
    QVERIFY(reached > 0 && reached < SliceTestOfficers);
    QVERIFY(!window.cmdStop->isEnabled());
    const std::size_t found = window.problems().findings().size();
    QCOMPARE(window.windowTitle(), QStringLiteral("检查技能盘 - 已停止，发现 %1 处可疑之处").arg(found));
    // qWait() runs the event loop, which gives a fill that was still scheduled time to go on.
    // Comparing at once would prove nothing.
    QTest::qWait(100);
    QCOMPARE(window.nextOfficer(), reached);
    QCOMPARE(window.problems().findings().size(), found);
    // What was found is what the check finds among the officers checked.
    std::vector<BoardFinding> expected;
    BoardFaultScan scan(sample.state, 0, reached - 1);
    scan.scanNext(reached, expected);
    QVERIFY(window.problems().findings() == expected);
    QVERIFY(window.lblSummary->text().startsWith(QStringLiteral("检查了 %1 名武将的技能盘").arg(reached)));
}

// Three edits arrive in the middle of a fill: one behind it that adds a fault, one ahead of it,
// and one behind it that takes a listed fault away. The finished list has to equal a fresh check
// of the edited boards.
void BoardProblemsTest::editsWhileItFillsEndInTheCheckOfTheBoardsAsTheyAre()
{
    constexpr std::int32_t Officers = SliceTestOfficers;
    SampleBoards sample(Officers);
    frmBoardProblems window(sample.document);
    window.setSliceTime(1);
    window.show();
    bool edited = false;
    std::int32_t reachedThen = 0;
    connect(window.prgFill, &QProgressBar::valueChanged, &window, [&] {
        if (edited)
            return;
        // Set before the edits, so that a further change of the bar, even one they bring about
        // themselves, does not edit a second time.
        edited = true;
        reachedThen = window.nextOfficer();
        // A stray value on a board already listed, and on one the fill has not reached.
        sample.setNodeByte(0, 0, 2, 200);
        sample.setNodeByte(Officers - 1, 0, 2, 200);
        // A board listed with a fault, mended.
        const int row = rowOf(window.problems(), 6, FaultKind::StrayLinkValue);
        QVERIFY(row >= 0);
        // The fault is copied out before the edit, since the edit may change the findings and
        // leave a reference dangling.
        const BoardFault stray = window.problems().findings()[std::size_t(row)].fault;
        sample.setNodeByte(6, stray.slot, stray.linkByte, NoLink);
    });
    QVERIFY_FILLED(window);
    // Confirms that the edits came at the intended moment: past officers 0 and 6, which were then
    // already checked, and short of the last officer, 19 999.
    QVERIFY(edited && reachedThen > 10 && reachedThen < Officers - 1);
    QCOMPARE(asCheckReport(window.problems(), Officers), checkReport(sample.state));
    // Officer 0 comes before the planted faults, so its new row must be row 0. A list that
    // appended late findings at its end would fail here.
    QVERIFY(rowOf(window.problems(), 0, FaultKind::StrayLinkValue) == 0);
    QVERIFY(rowOf(window.problems(), Officers - 1, FaultKind::StrayLinkValue) >= 0);
    QCOMPARE(rowOf(window.problems(), 6, FaultKind::StrayLinkValue), -1);
}

// The "where" column says what the framed cell should hold: "drawn" is the faulty slot itself,
// "named" a higher slot that covers it, and "bottom row" a cell worked out from a node below the
// grid. A slot of -1 takes the first fault of that kind.
void BoardProblemsTest::aDoubleClickOpensTheBoardWithTheFaultyCellFramed_data()
{
    QTest::addColumn<int>("officer");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("where");  // what the frame marks
    QTest::newRow("drawn by its cell number") << 9 << int(FaultKind::OffGrid) << -1 << "drawn";
    QTest::newRow("below the grid") << 7 << int(FaultKind::OffGrid) << -1 << "bottom row";
    // The lower slot of the shared cell comes first.
    QTest::newRow("hidden by a higher slot") << 8 << int(FaultKind::SharedCell) << -1 << "named";
    QTest::newRow("drawn in its cell") << 5 << int(FaultKind::SelfLink) << -1 << "drawn";
}

void BoardProblemsTest::aDoubleClickOpensTheBoardWithTheFaultyCellFramed()
{
    QFETCH(int, officer);
    QFETCH(int, kind);
    QFETCH(int, slot);
    QFETCH(QString, where);
    SampleBoards sample(12);
    frmBoardProblems window(sample.document);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY_FILLED(window);
    const int row = rowOf(window.problems(), officer, FaultKind(kind), slot);
    QVERIFY(row >= 0);
    const int faulty = window.problems().findings()[std::size_t(row)].fault.slot;
    const BoardNode& node = sample.node(officer, faulty);
    // In most cases the frame goes on the cell the node names. A node below the grid has no such
    // cell, so its column is x modulo GridColumns in the last row: an x of GridColumns + 2 gives
    // column 2.
    int expected = NodeCell(node);
    if (where == "bottom row")
        expected = CellIndex(node.x() % GridColumns, GridRows - 1);
    // Has to come before rowPoint() is called in the lambda, or the clicks could land outside the
    // viewport.
    window.lstProblems->scrollTo(window.problems().index(row, 0));

    const bool opened = WithNextModal<frmSkillTreeUI>(
        [&] {
            // The events a double click brings: a click, then a press that the system
            // reports as the double click, then the release.
            QWidget* viewport = window.lstProblems->viewport();
            const QPoint at = rowPoint(*window.lstProblems, row);
            QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
            QTest::mousePress(viewport, Qt::LeftButton, {}, at);
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
        },
        [&](frmSkillTreeUI& board) {
            QCOMPARE(board.lID(), officer);
            QCOMPARE(board.windowTitle(), QStringLiteral("编辑武将技能盘UI - ") + CoreText(OfficerName(officer)));
            QCOMPARE(board.framedCell(), expected);
            const auto* frame = board.findChild<QWidget*>(QStringLiteral("boardCellFrame"));
            QVERIFY(frame != nullptr && frame->isVisible());
            // For "bottom row" neither branch applies: only the frame's place is checked there,
            // not which slot the cell shows.
            if (where == "drawn")
                QCOMPARE(board.CellSlot()[std::size_t(expected)], faulty);
            else if (where == "named")
                QVERIFY(board.CellSlot()[std::size_t(expected)] > faulty);
            // The frame lies around the cell, in the frame's colour, on the window's picture.
            const QImage shot = board.grab().toImage();
            // The probed point is one pixel above the cell's top edge, at its middle column, so a
            // frame drawn only inside the cell would not pass.
            const QRect cell = CellPixels(expected);
            QCOMPARE(shot.pixelColor(cell.center().x(), cell.top() - 1), BoardCellFrame::Colour);
        });
    QVERIFY(opened);
}

// Return on the list opens the current row's board, as a double click does.
void BoardProblemsTest::returnOpensTheCurrentRowsBoard()
{
    SampleBoards sample(12);
    frmBoardProblems window(sample.document);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY_FILLED(window);
    const int row = rowOf(window.problems(), 9, FaultKind::OffGrid, -1);
    QVERIFY(row >= 0);
    window.lstProblems->setFocus();
    // The row is made current without a click, so the board can only be opened by the key.
    // Starting shown at -1 keeps an unopened board from looking like an officer.
    window.lstProblems->setCurrentIndex(window.problems().index(row, 0));
    int shown = -1;
    const bool opened = WithNextModal<frmSkillTreeUI>([&] { QTest::keyClick(window.lstProblems, Qt::Key_Return); },
                                                      [&](frmSkillTreeUI& board) { shown = board.lID(); });
    QVERIFY(opened);
    QCOMPARE(shown, 9);
}

void BoardProblemsTest::theBoardCommandFramesNoCell()
{
    SampleFolder folder;
    folder.write(Edition::Japanese, 12);
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    window.cmdOpen_Click();
    window.lstMain->setCurrentIndex(window.lstMain->model()->index(9, 0));
    const bool opened = WithNextModal<frmSkillTreeUI>([&] { window.cmdEditSkillTreeUI_Click(); }, [&](frmSkillTreeUI& board) {
        // -1 stands for no framed cell. The child is looked up by name as well, so a frame that
        // was created and merely left hidden would fail too.
        QCOMPARE(board.framedCell(), -1);
        QVERIFY(board.findChild<QWidget*>(QStringLiteral("boardCellFrame")) == nullptr);
    });
    QVERIFY(opened);
}

void BoardProblemsTest::eachMendIsOneStepAndItsUndoListsTheFaultAgain_data()
{
    // "button" is the position in cmdMend of the one button that should be enabled for the row.
    // Both kinds of off-grid node share button 3. The save test uses these same rows, so a row
    // added here is also saved and read back there.
    QTest::addColumn<int>("officer");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("button");
    QTest::newRow("requirement without its unlock") << 3 << int(FaultKind::RequirementWithoutUnlock) << -1 << 0;
    QTest::newRow("unlock without its requirement") << 4 << int(FaultKind::UnlockWithoutRequirement) << -1 << 1;
    QTest::newRow("stray link value") << 6 << int(FaultKind::StrayLinkValue) << -1 << 2;
    QTest::newRow("below the grid") << 7 << int(FaultKind::OffGrid) << -1 << 3;
    QTest::newRow("drawn by its cell number") << 9 << int(FaultKind::OffGrid) << -1 << 3;
}

// Takes one fault through its full round: the right button offered, one step in the history, the
// fault gone from the list, then undone with board and list exactly as at the start.
void BoardProblemsTest::eachMendIsOneStepAndItsUndoListsTheFaultAgain()
{
    QFETCH(int, officer);
    QFETCH(int, kind);
    QFETCH(int, slot);
    QFETCH(int, button);
    SampleBoards sample(12);
    frmBoardProblems window(sample.document);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY_FILLED(window);
    // Both snapshots are copies taken before the mend. They tell which fault was mended and are
    // what the undo is measured against.
    const std::vector<BoardFinding> before = window.problems().findings();
    const OfficerBoard boardBefore = sample.board(officer);

    // A row without a plain mend offers none.
    clickRow(*window.lstProblems, rowOf(window.problems(), 5, FaultKind::SelfLink));
    QCOMPARE(mendButtonsEnabled(window), QList<bool>({false, false, false, false}));

    const int row = rowOf(window.problems(), officer, FaultKind(kind), slot);
    QVERIFY(row >= 0);
    clickRow(*window.lstProblems, row);
    QList<bool> offered{false, false, false, false};
    offered[button] = true;
    QCOMPARE(mendButtonsEnabled(window), offered);
    const BoardFinding finding = before[std::size_t(row)];
    // Worked out from the board before the click, while the fault is still there. The dereference
    // relies on this fault having a plain mend, which the enabled button has just shown.
    const BoardMend mend = *PlainMend(boardBefore, finding);

    QTest::mouseClick(window.cmdMend[std::size_t(button)], Qt::LeftButton);
    QUndoStack& history = sample.document.boardHistory();
    // The count and the text together show that the mend went in as a single named step, however
    // many bytes of the node it changed.
    QCOMPARE(history.count(), 1);
    QCOMPARE(history.undoText(), CoreText(MendStepText(officer, mend)));
    // The mend's node alone changed, and the list is the check of the boards as they are.
    for (int s = 0; s < SlotCount; ++s)
        if (s != mend.node)
            QVERIFY(sample.node(officer, s) == boardBefore.Nodes[std::size_t(s)]);
    // The loop above leaves out the mended node, so this line makes sure that it did change; a
    // mend that did nothing would otherwise get through the node checks.
    QVERIFY(!(sample.node(officer, mend.node) == boardBefore.Nodes[std::size_t(mend.node)]));
    QVERIFY(std::find(window.problems().findings().begin(), window.problems().findings().end(), finding)
            == window.problems().findings().end());
    QCOMPARE(asCheckReport(window.problems(), 12), checkReport(sample.state));
    QCOMPARE(window.windowTitle(), BoardProblemsTitle(window.problems().findings().size(), false, true));
    QVERIFY(window.windowTitle() != BoardProblemsTitle(before.size(), false, true));

    // Ctrl+Z on the window takes it back: the board and the list as before.
    QTest::keyClick(window.lstProblems, Qt::Key_Z, Qt::ControlModifier);
    // Undo moves the stack's index back and keeps the step for redo, so the index is checked and
    // not the count, which stays at 1.
    QCOMPARE(history.index(), 0);
    QVERIFY(sample.board(officer) == boardBefore);
    QVERIFY(window.problems().findings() == before);
    QCOMPARE(window.windowTitle(), QStringLiteral("检查技能盘 - 共 12 处可疑之处"));
}

// An edit made in the board window, and not by a mend button, must also bring the list up to date.
void BoardProblemsTest::anEditInTheOpenedBoardListsItsOfficerAgain()
{
    SampleBoards sample(12);
    frmBoardProblems window(sample.document);
    window.show();
    QVERIFY_FILLED(window);
    const int row = rowOf(window.problems(), 9, FaultKind::OffGrid);
    const bool opened = WithNextModal<frmSkillTreeUI>([&] { window.lstProblems_DblClick(row); }, [&](frmSkillTreeUI& board) {
        // The slot drawn by its cell number dragged into its own cell, as the board does.
        const int slot = window.problems().findings()[std::size_t(row)].fault.slot;
        board.moveSlotToCell(slot, window.frameCellOf(sample.board(9), slot));
    });
    QVERIFY(opened);
    QCOMPARE(rowOf(window.problems(), 9, FaultKind::OffGrid), -1);
    // One fewer than 12 also shows that the node's new cell brought no other fault with it, such
    // as a cell shared with another slot.
    QCOMPARE(window.problems().rowCount(), SampleFindings - 1);
    QCOMPARE(window.windowTitle(), QStringLiteral("检查技能盘 - 共 11 处可疑之处"));
}

void BoardProblemsTest::theSaveWritesTheMendedBoardAndNothingElse_data()
{
    eachMendIsOneStepAndItsUndoListsTheFaultAgain_data();
}

void BoardProblemsTest::theSaveWritesTheMendedBoardAndNothingElse()
{
    QFETCH(int, officer);
    QFETCH(int, kind);
    QFETCH(int, slot);
    QFETCH(int, button);
    SampleBoards sample(12);
    MessageRecorder messages;
    // The file's bytes are kept from before any window or mend, as the base for the byte
    // comparison after the save.
    const QByteArray original = sample.dataBytes();
    frmBoardProblems window(sample.document);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY_FILLED(window);
    const BoardFinding finding = window.problems().findings()[std::size_t(rowOf(window.problems(), officer, FaultKind(kind), slot))];
    const BoardMend mend = *PlainMend(sample.board(officer), finding);

    clickRow(*window.lstProblems, rowOf(window.problems(), officer, FaultKind(kind), slot));
    QTest::mouseClick(window.cmdMend[std::size_t(button)], Qt::LeftButton);
    // A second mend, of another board, taken back: the save writes the first alone.
    const std::int32_t other = officer == 6 ? 3 : 6;
    const FaultKind otherKind = other == 6 ? FaultKind::StrayLinkValue : FaultKind::RequirementWithoutUnlock;
    clickRow(*window.lstProblems, rowOf(window.problems(), other, otherKind));
    QTest::mouseClick(window.cmdMend[other == 6 ? 2 : 0], Qt::LeftButton);
    // Two steps prove that the second mend really happened. Without this, Ctrl+Z might take back
    // the first one and the save would be tested on the wrong board.
    QCOMPARE(sample.document.boardHistory().count(), 2);
    QTest::keyClick(window.lstProblems, Qt::Key_Z, Qt::ControlModifier);
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);
    QCOMPARE(messages.texts(), QStringList({QStringLiteral("保存技能盘界面完毕！")}));
    QVERIFY(!sample.session.boardsModified());

    // Read back: the mended node's bytes the mend names, and nothing else, changed.
    const QByteArray saved = sample.dataBytes();
    // Equal sizes come first, since the loop below uses one index for both arrays.
    QCOMPARE(saved.size(), original.size());
    QList<qsizetype> changed;
    for (qsizetype b = 0; b < saved.size(); ++b)
        if (saved[b] != original[b])
            changed << b;
    const qsizetype node = sample.nodeOffset(officer, mend.node);
    // Moving a node writes x and y, but a coordinate that was already right stays the same byte.
    // So one or two bytes may differ, and both are then compared with the mend's values.
    if (mend.kind == MendKind::MoveOntoGrid) {
        QVERIFY(!changed.isEmpty() && changed.size() <= 2);
        for (const qsizetype b : changed)
            QVERIFY(b == node + NodeXByte || b == node + NodeYByte);
        QCOMPARE(std::uint8_t(saved[node + NodeXByte]), mend.x);
        QCOMPARE(std::uint8_t(saved[node + NodeYByte]), mend.y);
    } else {
        // Any other mend sets a single byte of the node, so the list of changed offsets must be
        // exactly that one. This also catches traces of the second mend that was undone.
        QCOMPARE(changed, QList<qsizetype>({node + mend.linkByte}));
        QCOMPARE(std::uint8_t(saved[changed[0]]), mend.value);
    }
}

// The class with Q_OBJECT is declared in this source file and not in a header, so its moc output
// has to be included here, after the class.
QTEST_MAIN(BoardProblemsTest)
#include "test_board_problems.moc"

// The skill board window: its design, the cells and grid lines, how ShowSkill draws a
// board, the main window's board command, and the save.
#include <filesystem>
#include <system_error>

#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QtTest>

#include "archive/ArchiveError.h"
#include "archive/FileAccess.h"
#include "editors/BoardGrid.h"
#include "mainwindow/SkillBoardCommand.h"
#include "editors/frmEdit2A.h"
#include "editors/frmSkillTreeUI.h"
#include "mainwindow/OfficerListModel.h"
#include "mainwindow/frmMain.h"
#include "names/EntryTexts.h"
#include "names/OfficerNames.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"
#include "platform/WindowIcons.h"
#include "support/MessageRecorder.h"
#include "BoardFixture.h"
#include "../support/FaultyFileAccess.h"
#include "session/qt/SessionDocument.h"

using namespace quorlane;
using quorlane::test::MessageRecorder;
using quorlane::test::SampleBoards;
using quorlane::test::WithNextModal;

namespace {

// Turns a layout box in twips into pixels, so that it can be compared with a widget's geometry.
QRect pixelsOf(const TwipsBox& box)
{
    return TwipsRect(box.left, box.top, box.width, box.height);
}

// The caption separates its two lines with CR LF, while the label texts are compared with a plain
// LF. Slot 9 with the unnamed id 200 gives "9", LF, "无".
QString cellText(int slot, std::uint8_t skillId)
{
    return QString::fromStdString(BoardCellCaption(slot, skillId)).replace("\r\n", "\n");
}

// The main window over a sample archive, opened through its own open command.
struct OpenedMainWindow {
    // The override must be set before the open command runs, so that the command works on the
    // sample's temporary folder. The window uses the sample's document, so the sample has to be
    // declared first and outlive this object.
    explicit OpenedMainWindow(SampleBoards& sample) : window(sample.document)
    {
        SetProgramFolderOverride(sample.dir.path().toStdString());
        window.cmdOpen_Click();
        window.show();
    }
    // The override outlasts this object unless it is cleared, and the next test would then be
    // pointed at a temporary folder that is already deleted.
    ~OpenedMainWindow() { SetProgramFolderOverride({}); }

    // Makes the row current as a user's choice would. In these tests the row number is also the
    // officer number that the board window receives.
    void selectRow(int row)
    {
        window.lstMain->setCurrentIndex(window.officerList()->index(row, 0));
    }

    frmMain window;
};

} // namespace

class SkillBoardWindowTest : public QObject {
    Q_OBJECT

private slots:
    void windowHasItsDesign();
    void cellsLieOnTheGrid_data();
    void cellsLieOnTheGrid();
    void gridLinesHaveTheirElements_data();
    void gridLinesHaveTheirElements();
    void linesShowThroughEmptyCellsOnly();
    void sampleBoardShowsFortyNineBoxes();
    void showSkillDrawsByCellNumber();

    void boardCommandOpensTheCurrentOfficer();
    void boardCommandWithoutCurrentRowDoesNothing();
    void boardCommandReportsAnUnreadableTable_data();
    void boardCommandReportsAnUnreadableTable();
    void unsavedChangesAreGoneAfterReopening();

    void savingTwiceWritesTheSameBytes();
    void loadThenSaveLeavesTheFileAsItWas();
    void failedSaveShowsTheReasonAndKeepsTheWindow_data();
    void failedSaveShowsTheReasonAndKeepsTheWindow();
    void moveAndRewireChangeExactlyThoseNodes();
};

// Compares the freshly built window with fixed design values. The window is never shown, so the
// checks rely on properties that are already set by the constructor.
void SkillBoardWindowTest::windowHasItsDesign()
{
    SampleBoards sample;
    std::vector<IconSend> icons;
    // The observer goes in before the window is built, since the icons are sent during
    // construction. It captures a local vector by reference, so the previous observer is put back
    // right afterwards.
    const IconSendObserver previous =
        SetIconSendObserver([&](const IconSend& send) { icons.push_back(send); });
    frmSkillTreeUI board(sample.document, 0);
    SetIconSendObserver(previous);

    QCOMPARE(board.objectName(), QStringLiteral("frmSkillTreeUI"));
    QCOMPARE(board.windowTitle(), QStringLiteral("编辑技能盘UI"));
    QCOMPARE(board.size(), TwipsSize(14910, 7200));
    // Equal minimum and maximum sizes are what stop the user from resizing the window.
    QCOMPARE(board.minimumSize(), board.maximumSize());
    const Qt::WindowFlags flags = board.windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(icons.size() >= 2);  // the big and the small icon, sent to the window itself
    QCOMPARE(icons.back().window, static_cast<QWidget*>(&board));

    QCOMPARE(board.cmdSave->text(), QStringLiteral("保存Linkdata"));
    QCOMPARE(board.cmdSave->geometry(), TwipsRect(7560, 6720, 1215, 375));
    QCOMPARE(board.cmdCancel->text(), QStringLiteral("取消"));
    QCOMPARE(board.cmdCancel->geometry(), TwipsRect(6120, 6720, 1215, 375));

    // Takes the first cell, its neighbour and the last one. Each is looked up by object name and
    // must be the same label as the array entry, so names and indices cannot drift apart.
    for (int n : {0, 1, 159}) {
        const QLabel* cell = board.findChild<QLabel*>(QStringLiteral("lbl(%1)").arg(n));
        QVERIFY(cell != nullptr);
        QCOMPARE(cell, board.lbl[n]);
        QCOMPARE(cell->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(cell->font().pointSizeF(), 8.25);
        QCOMPARE(cell->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(cell->palette().color(QPalette::Window), QColor(255, 255, 255));
        QVERIFY(cell->alignment() & Qt::AlignHCenter);
        // isVisible would be false here because the window itself is not shown; isVisibleTo asks
        // whether the cell would appear together with it.
        QVERIFY(cell->isVisibleTo(&board));
    }
}

// Cells run row by row, 20 to a row, with a step of 720 twips from (240, 600). Cell 39 is column
// 19 of row 1, so its left is 240 + 19 * 720 = 13920 and its top is 600 + 720 = 1320.
void SkillBoardWindowTest::cellsLieOnTheGrid_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");

    QTest::newRow("0, the designed cell") << 0 << 240 << 600 << 0 << 0;
    QTest::newRow("1") << 1 << 960 << 600 << 1 << 0;
    QTest::newRow("19, end of row 0") << 19 << 13920 << 600 << 19 << 0;
    QTest::newRow("20, start of row 1") << 20 << 240 << 1320 << 0 << 1;
    QTest::newRow("39") << 39 << 13920 << 1320 << 19 << 1;
    QTest::newRow("159, the last") << 159 << 13920 << 5640 << 19 << 7;
}

// Checks the cell arithmetic in both directions first, then the label's real place, once against
// the literal numbers of the row and once against CellBox.
void SkillBoardWindowTest::cellsLieOnTheGrid()
{
    QFETCH(int, cell);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, column);
    QFETCH(int, row);

    QCOMPARE(CellPosition(cell).X, column);
    QCOMPARE(CellPosition(cell).Y, row);
    QCOMPARE(CellIndex(column, row), cell);

    SampleBoards sample;
    frmSkillTreeUI board(sample.document, 0);
    // A cell is 735 twips wide and high, 15 more than the step between cells, so neighbours
    // overlap by that strip.
    QCOMPARE(board.lbl[cell]->geometry(), TwipsRect(left, top, 735, 735));
    QCOMPARE(board.lbl[cell]->geometry(), pixelsOf(CellBox(cell)));
}

// The element number says nothing about a line's place, hence the table. Horizontal line k lies at
// y = 600 + 720k and vertical line k at x = 240 + 720k; k = 10 gives 7440. Each line runs 120
// twips past the grid at both ends.
void SkillBoardWindowTest::gridLinesHaveTheirElements_data()
{
    QTest::addColumn<int>("element");
    QTest::addColumn<QLine>("twips");

    QTest::newRow("Line1(0), horizontal k = 2") << 0 << QLine(120, 2040, 14760, 2040);
    QTest::newRow("Line1(13), vertical k = 20") << 13 << QLine(14640, 480, 14640, 6480);
    QTest::newRow("Line1(3), vertical k = 0") << 3 << QLine(240, 480, 240, 6480);
    QTest::newRow("Line1(6), horizontal k = 0") << 6 << QLine(120, 600, 14760, 600);
    QTest::newRow("Line1(7), horizontal k = 8") << 7 << QLine(120, 6360, 14760, 6360);
    QTest::newRow("Line1(19), vertical k = 10") << 19 << QLine(7440, 480, 7440, 6480);
    QTest::newRow("Line1(21), vertical k = 19") << 21 << QLine(13920, 480, 13920, 6480);
}

// Compares the line's end points in twips first, then the frame that draws it, found by name and
// by index.
void SkillBoardWindowTest::gridLinesHaveTheirElements()
{
    QFETCH(int, element);
    QFETCH(QLine, twips);

    const TwipsLine line = GridLine(element);
    QCOMPARE(QLine(line.x1, line.y1, line.x2, line.y2), twips);

    SampleBoards sample;
    frmSkillTreeUI board(sample.document, 0);
    const QFrame* frame = board.findChild<QFrame*>(QStringLiteral("Line1(%1)").arg(element));
    QVERIFY(frame != nullptr);
    QCOMPARE(frame, board.Line1[element]);
    const QPoint from = TwipsPoint(twips.x1(), twips.y1());
    const QPoint to = TwipsPoint(twips.x2(), twips.y2());
    // A QRect made from two points includes both of them, so a line whose ends share a y is one
    // pixel high, not zero.
    QCOMPARE(frame->geometry(), QRect(from, to));
    QCOMPARE(frame->palette().color(QPalette::Window), QColor(192, 192, 192));
}

// Empty cells have to let the grey lines behind them through, and drawn cells have to cover them.
// The test proves it by reading pixels from a picture of the window.
void SkillBoardWindowTest::linesShowThroughEmptyCellsOnly()
{
    SampleBoards sample;
    sample.placeSlotsFrom(0, 40);  // cells 40..88 drawn, the rest empty
    for (int s = 0; s < SlotCount; ++s)  // short captions, "s" over "无"
        sample.setSlot(0, s, 200);
    frmSkillTreeUI board(sample.document, 0);
    // Grabbing paints the window into a picture without showing it on the screen.
    const QImage image = board.grab().toImage();

    // A point of the vertical line along a cell's left edge, below its text.
    const auto lineInside = [&](int n) {
        // A cell's left edge and the vertical line of its column have the same x, so this pixel is
        // grey when the label is not filled and white when it is.
        const QRect cell = board.lbl[n]->geometry();
        return image.pixelColor(cell.left(), cell.bottom() - 3);
    };
    // Cells 25 and 159 lie on either side of the filled run, while 40 and 88 are its first and
    // last cell, so a run shifted by one would be noticed.
    QCOMPARE(lineInside(25), QColor(192, 192, 192));
    QCOMPARE(lineInside(159), QColor(192, 192, 192));
    QCOMPARE(lineInside(40), QColor(255, 255, 255));
    QCOMPARE(lineInside(88), QColor(255, 255, 255));
}

// Walks all cells of the grid and holds each label against CellSlot, where a negative entry marks
// an empty cell. An empty cell must have neither text nor fill.
void SkillBoardWindowTest::sampleBoardShowsFortyNineBoxes()
{
    SampleBoards sample;
    frmSkillTreeUI board(sample.document, 1);

    int drawn = 0;
    for (int n = 0; n < GridCells; ++n) {
        const std::int32_t s = board.CellSlot()[n];
        const QLabel* cell = board.lbl[n];
        if (s < 0) {
            QVERIFY(cell->text().isEmpty());
            QVERIFY(!cell->autoFillBackground());
            continue;
        }
        ++drawn;
        QVERIFY(cell->autoFillBackground());
        QCOMPARE(cell->text(), cellText(s, sample.state.SkillRecords[1].Slots[std::size_t(s)]));
        QCOMPARE(cell->text().split('\n').size(), 2);
    }
    // No two slots of the sample share a cell and none lies off the grid, so each of the 49 slots
    // is counted once.
    QCOMPARE(drawn, 49);
}

// A node is drawn in cell Y * 20 + X, and only that number is tested against the grid, not X and Y
// by themselves. The moves below give a shared cell, an X past the row's end and two numbers
// beyond the last cell, 159.
void SkillBoardWindowTest::showSkillDrawsByCellNumber()
{
    SampleBoards sample;
    sample.placeSlotsFrom(2, 100);                         // slot s in cell 100 + s
    // Calling redo directly applies the step without putting it on a history. The target is 5 * 20
    // + 3 = 103, the cell that slot 3 already holds.
    sample.session.moveNode(2, 10, 3, 5)->redo();          // slot 10 onto slot 3's cell
    // X 25 is past the last column, yet 0 * 20 + 25 is a valid cell number, so the slot shows up
    // in column 5 of row 1.
    sample.session.moveNode(2, 5, 25, 0)->redo();          // X 25, Y 0: cell 25
    sample.session.moveNode(2, 7, 19, 8)->redo();          // cell 179, off the grid
    sample.session.moveNode(2, 48, 255, 255)->redo();      // cell 5355, far off
    sample.setSlot(2, 9, 200);                             // an id without a name
    // Taken after the moves and before the window exists, so that any correction of the stray
    // nodes by the drawing would show in the last check.
    const OfficerBoard before = sample.board(2);

    frmSkillTreeUI board(sample.document, 2);
    std::array<std::int32_t, GridCells> expected{};
    expected.fill(-1);
    for (int s = 0; s < 48; ++s)
        expected[std::size_t(100 + s)] = s;
    // Slots 3 and 10 share this cell and the higher slot number is the one shown. Slot 3 is then
    // found nowhere on the board.
    expected[103] = 10;
    // The cells that slots 5, 7 and 10 left behind stay empty. Slot 48's old cell, 148, is empty
    // too, because the loop above stops at slot 47.
    for (int n : {105, 107, 110})
        expected[std::size_t(n)] = -1;
    expected[25] = 5;
    QCOMPARE(board.CellSlot(), expected);

    QCOMPARE(board.lbl[103]->text(), cellText(10, sample.state.SkillRecords[2].Slots[10]));
    QCOMPARE(board.lbl[25]->text(), cellText(5, sample.state.SkillRecords[2].Slots[5]));
    QCOMPARE(board.lbl[109]->text(), QStringLiteral("9\n无"));
    for (int n : {105, 107, 110, 148})
        QVERIFY2(board.lbl[n]->text().isEmpty() && !board.lbl[n]->autoFillBackground(),
                 qPrintable(QString::number(n)));
    QVERIFY(sample.board(2) == before);  // the nodes off the grid are kept as they are
}

// Clicks the real button and inspects the window that opens: title, officer, parent, modality,
// place and contents.
void SkillBoardWindowTest::boardCommandOpensTheCurrentOfficer()
{
    SampleBoards sample;
    OpenedMainWindow main(sample);
    main.selectRow(1);

    MessageRecorder messages;
    // A failed check inside the callback returns only from the callback. The flag is set on its
    // last line, so it also tells whether all the checks were reached.
    bool asExpected = false;
    // The click does not return while the modal window is open, so the checks have to run from
    // inside it as a callback. The result tells whether such a window appeared.
    const bool opened = WithNextModal<frmSkillTreeUI>(
        [&] { QTest::mouseClick(main.window.cmdEditSkillTreeUI, Qt::LeftButton); },
        [&](frmSkillTreeUI& board) {
            QCOMPARE(board.windowTitle(), QStringLiteral("编辑武将技能盘UI - ")
                                              + QString::fromUtf8(OfficerName(1).data()));
            QCOMPARE(board.lID(), 1);
            QCOMPARE(board.parentWidget(), static_cast<QWidget*>(&main.window));
            QVERIFY(board.isModal());
            // Adds the horizontal and vertical distance between the two centres. A little slack is
            // left because halving odd sizes rounds.
            const QPoint offCentre =
                board.frameGeometry().center() - board.screen()->availableGeometry().center();
            QVERIFY2(offCentre.manhattanLength() <= 2, "centred on the screen");
            QCOMPARE(board.CellSlot(), CellSlots(sample.state.BoardRecords[1]));
            asExpected = true;
        });
    QVERIFY(opened);
    QVERIFY(asExpected);
    QVERIFY(messages.messages().empty());
}

// With no row chosen the command has to return before it touches anything: no window, no message
// and no reading of the boards.
void SkillBoardWindowTest::boardCommandWithoutCurrentRowDoesNothing()
{
    SampleBoards sample;
    OpenedMainWindow main(sample);
    main.window.lstMain->setCurrentIndex({});
    // The open dropped the boards: read them again, as an earlier board command did, and
    // make an unsaved change that a reload would undo.
    sample.session.reloadBoards();
    // This byte exists only in memory, so a needless reload would replace it and the comparison of
    // the states at the end would fail.
    sample.setNodeByte(0, 0, 0, 77);
    const ArchiveState before = sample.state;

    MessageRecorder messages;
    // Waiting for a plain QDialog catches whatever dialog might open, not just the board window.
    const bool opened = WithNextModal<QDialog>([&] { OpenSkillBoard(main.window); },
                                               [](QDialog&) {});
    QVERIFY(!opened);
    QVERIFY(messages.messages().empty());
    QVERIFY(sample.state == before);
}

void SkillBoardWindowTest::boardCommandReportsAnUnreadableTable_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("data file ends inside the board table") << "truncated";
    QTest::newRow("index file gone") << "no index";
}

// Damages the archive after it was opened, so that the fault is met by the board command and not
// by the open. The command must report it once, open nothing and leave the state alone.
void SkillBoardWindowTest::boardCommandReportsAnUnreadableTable()
{
    QFETCH(QString, fault);

    SampleBoards sample;
    OpenedMainWindow main(sample);
    main.selectRow(0);
    if (fault == "truncated")
        std::filesystem::resize_file(sample.layout.dataPath,
                                     std::uintmax_t(sample.layout.boardTableStart) + 500);
    else
        std::filesystem::remove(sample.layout.indexPath);
    const ArchiveState before = sample.state;

    QString expected;
    // Runs the two loading calls on a copy of the state to learn which message the fault produces.
    // The test then requires that very text without spelling it out, and the real state is not
    // touched.
    try {
        ArchiveState scratch = before;
        LocateBoardTable(scratch);
        LoadBoards(scratch);
    } catch (const ArchiveError& error) {
        expected = QString::fromStdString(error.what());
    }
    // Without this check a fault that causes no error would leave the expected text empty and hide
    // a broken setup.
    QVERIFY(!expected.isEmpty());

    MessageRecorder messages;
    const bool opened = WithNextModal<QDialog>([&] { OpenSkillBoard(main.window); },
                                               [](QDialog&) {});
    QVERIFY(!opened);
    QCOMPARE(messages.texts(), QStringList{expected});
    QCOMPARE(messages.messages()[0].icon, MessageIcon::Error);
    QCOMPARE(messages.messages()[0].buttons, MessageButtons::Ok);
    QCOMPARE(messages.messages()[0].owner, static_cast<QWidget*>(&main.window));
    QVERIFY(sample.state == before);
}

// Closing the board with cancel does not take the change back in memory. It is the next board
// command that discards it, by reading the boards from the file again.
void SkillBoardWindowTest::unsavedChangesAreGoneAfterReopening()
{
    SampleBoards sample;
    OpenedMainWindow main(sample);
    const OfficerBoard stored = sample.board(1);

    // Move slot 0 of officer 1 into an empty cell and close without saving.
    main.selectRow(1);
    int target = -1;
    QVERIFY(WithNextModal<frmSkillTreeUI>(
        [&] { main.window.cmdEditSkillTreeUI_Click(); },
        [&](frmSkillTreeUI& board) {
            // Finds the first empty cell. One must exist, since at most 49 of the 160 cells can be
            // taken.
            target = int(std::find(board.CellSlot().begin(), board.CellSlot().end(), -1)
                         - board.CellSlot().begin());
            // The editor is opened from an empty cell and confirmed without choosing anything,
            // which places slot 0 there, as the check below shows.
            QVERIFY(WithNextModal<frmEdit2A>(
                [&] { QTest::mouseClick(board.lbl[target], Qt::LeftButton); },
                [](frmEdit2A& editor) { QTest::mouseClick(editor.cmdSet, Qt::LeftButton); }));
            QCOMPARE(board.CellSlot()[std::size_t(target)], 0);
            QTest::mouseClick(board.cmdCancel, Qt::LeftButton);
        }));
    QVERIFY(target >= 0);
    // The window is closed by now and the moved node is still in memory. If it were not, the rest
    // of the test would prove nothing.
    QVERIFY(!(sample.board(1) == stored));

    // Another officer, then officer 1 again: the file's board is back.
    for (int row : {2, 1}) {
        main.selectRow(row);
        QVERIFY(WithNextModal<frmSkillTreeUI>(
            [&] { main.window.cmdEditSkillTreeUI_Click(); },
            [&](frmSkillTreeUI& board) {
                QCOMPARE(board.lID(), row);
                QCOMPARE(board.CellSlot(), CellSlots(sample.state.BoardRecords[std::size_t(row)]));
            }));
    }
    QVERIFY(sample.board(1) == stored);
    // The boards have been loaded several times by now. A load that appended instead of replacing
    // would leave more than three records.
    QCOMPARE(sample.state.BoardRecords.size(), std::size_t(3));
}

// A save may change only the node that differs from the file, and a second save must find nothing
// more to change.
void SkillBoardWindowTest::savingTwiceWritesTheSameBytes()
{
    SampleBoards sample;
    sample.setNode(2, 4, {1, 2, 3, 5, 6, 255, 7, 7});
    // The expected file is the present one with the eight bytes of node 4 of board 2 replaced, so
    // its length stays the same.
    QByteArray expected = sample.dataBytes();
    expected.replace(sample.nodeOffset(2, 4), 8, QByteArray("\x01\x02\x03\x05\x06\xff\x07\x07", 8));

    frmSkillTreeUI board(sample.document, 2);
    MessageRecorder messages;
    // The second round would show a save that alters the boards in memory, writes at a shifted
    // place or lengthens the file.
    for (int round = 0; round < 2; ++round) {
        QTest::mouseClick(board.cmdSave, Qt::LeftButton);
        QCOMPARE(sample.dataBytes(), expected);
    }
    QCOMPARE(messages.texts(), QStringList({"保存技能盘界面完毕！", "保存技能盘界面完毕！"}));
    for (const MessageRequest& message : messages.messages()) {
        QCOMPARE(message.title, QStringLiteral("保存"));
        QCOMPARE(message.icon, MessageIcon::Information);
        QCOMPARE(message.buttons, MessageButtons::Ok);
        QCOMPARE(message.owner, static_cast<QWidget*>(&board));
    }
}

// Goes the full way from open command to save without an edit. The file has to come out byte for
// byte the same, so reading and writing must be exact inverses.
void SkillBoardWindowTest::loadThenSaveLeavesTheFileAsItWas()
{
    SampleBoards sample;
    const QByteArray original = sample.dataBytes();
    OpenedMainWindow main(sample);
    main.selectRow(2);

    MessageRecorder messages;
    QVERIFY(WithNextModal<frmSkillTreeUI>(
        [&] { main.window.cmdEditSkillTreeUI_Click(); },
        [&](frmSkillTreeUI& board) { QTest::mouseClick(board.cmdSave, Qt::LeftButton); }));
    QCOMPARE(messages.texts(), QStringList{"保存技能盘界面完毕！"});
    QVERIFY(sample.dataBytes() == original);
}

void SkillBoardWindowTest::failedSaveShowsTheReasonAndKeepsTheWindow_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("file refused for writing") << "refused";
    QTest::newRow("disk takes half the bytes") << "short write";
    QTest::newRow("file cut short since the load") << "truncated";
}

// Whatever makes the save fail, the user has to see one error, keep the window and keep the edit,
// so that nothing entered is lost.
void SkillBoardWindowTest::failedSaveShowsTheReasonAndKeepsTheWindow()
{
    QFETCH(QString, fault);

    SampleBoards sample;
    OpenedMainWindow main(sample);
    main.selectRow(0);
    testing::FaultyFileAccess faulty;
    if (fault == "refused")
        faulty.failOn(testing::FileCall::Open, 1, std::errc::permission_denied);
    else if (fault == "short write")
        faulty.shortWriteOn(1);

    MessageRecorder messages;
    QByteArray before;
    bool stillOpen = false;
    BoardNode changed;
    QVERIFY(WithNextModal<frmSkillTreeUI>(
        [&] { main.window.cmdEditSkillTreeUI_Click(); },
        [&](frmSkillTreeUI& board) {
            // The edit is made while the window is open, because the board command reads the
            // boards again and would discard an earlier one.
            sample.setNodeByte(0, 1, 3, 9);
            changed = sample.node(0, 1);
            // The file is cut only now, after the load. Cut any earlier, the board could not be
            // read and its window would not open.
            if (fault == "truncated")
                std::filesystem::resize_file(sample.layout.dataPath,
                                             std::uintmax_t(sample.layout.boardTableStart) + 100);
            // Taken after the cut and just before the click, so that a later difference can come
            // only from the save.
            before = sample.dataBytes();
            // The faulty access is in place only around the click, so the save alone meets the
            // fault and not the load before it.
            SetFileAccess(&faulty);
            QTest::mouseClick(board.cmdSave, Qt::LeftButton);
            SetFileAccess(nullptr);
            // Lets a close that is still waiting in the event queue happen first; otherwise the
            // window could look open although it is about to go.
            QApplication::processEvents();
            stillOpen = board.isVisible();
        }));
    // The faulty access is a local object, so the program must not go on pointing to it when this
    // test returns.
    SetFileAccess(nullptr);

    QVERIFY(stillOpen);
    QCOMPARE(messages.messages().size(), std::size_t(1));
    const MessageRequest& message = messages.messages()[0];
    QCOMPARE(message.icon, MessageIcon::Error);
    QVERIFY(!message.text.isEmpty());
    QVERIFY(message.text != QStringLiteral("保存技能盘界面完毕！"));
    // The edited node is still in memory, so the user can save again once the cause is gone.
    QVERIFY(sample.node(0, 1) == changed);
    if (fault != "short write")  // the half that the disk took is there, and reported
        QVERIFY(sample.dataBytes() == before);
}

// Makes two edits through the editor window, saves, and compares the whole file. Only the eight
// bytes of each of the two nodes may differ, and those must hold exactly the expected values.
void SkillBoardWindowTest::moveAndRewireChangeExactlyThoseNodes()
{
    SampleBoards sample;
    const QByteArray original = sample.dataBytes();
    OpenedMainWindow main(sample);
    main.selectRow(1);
    const BoardNode moved = sample.node(1, 9);

    MessageRecorder messages;
    int emptyCell = -1;
    QVERIFY(WithNextModal<frmSkillTreeUI>(
        [&] { main.window.cmdEditSkillTreeUI_Click(); },
        [&](frmSkillTreeUI& board) {
            // Rewire slot 5: its second requirement becomes slot 12, its last unlock none.
            const int cell5 = CellIndex(sample.node(1, 5).NodeBytes[NodeXByte], sample.node(1, 5).NodeBytes[NodeYByte]);
            // Slot 5's node is opened by clicking the cell where its X and Y place it.
            QVERIFY(WithNextModal<frmEdit2A>(
                [&] { QTest::mouseClick(board.lbl[cell5], Qt::LeftButton); },
                [](frmEdit2A& editor) {
                    // The entries of a link box follow the slot numbers, so entry 12 is saved as
                    // byte 12. The last entry stands for no link and is saved as 255.
                    editor.cmb[1]->setCurrentIndex(12);
                    editor.cmb[5]->setCurrentIndex(frmEdit2A::LinkEntryCount - 1);
                    QTest::mouseClick(editor.cmdSet, Qt::LeftButton);
                }));
            // Move slot 9 into the last empty cell.
            for (int n = GridCells - 1; n >= 0 && emptyCell < 0; --n)
                if (board.CellSlot()[std::size_t(n)] == -1)
                    emptyCell = n;
            // The loop above runs downwards and stops at the first hit, so this is the empty cell
            // with the highest number. It runs after the first edit, on the board as redrawn.
            QVERIFY(WithNextModal<frmEdit2A>(
                [&] { QTest::mouseClick(board.lbl[emptyCell], Qt::LeftButton); },
                [](frmEdit2A& editor) {
                    // The editor was opened from an empty cell, so choosing slot 9 here decides
                    // which node moves there.
                    editor.slotList()->setCurrentIndex(9);
                    QTest::mouseClick(editor.cmdSet, Qt::LeftButton);
                }));
            QTest::mouseClick(board.cmdSave, Qt::LeftButton);
        }));
    QCOMPARE(messages.texts(), QStringList{"保存技能盘界面完毕！"});

    const QByteArray saved = sample.dataBytes();
    QCOMPARE(saved.size(), original.size());
    const qsizetype node5 = sample.nodeOffset(1, 5);
    const qsizetype node9 = sample.nodeOffset(1, 9);
    // Each byte outside the two nodes must equal the original. The first one that does not is
    // named, which tells more than a failed comparison of whole files.
    for (qsizetype i = 0; i < saved.size(); ++i) {
        const bool inChangedNode = (i >= node5 && i < node5 + 8) || (i >= node9 && i < node9 + 8);
        if (!inChangedNode && saved[i] != original[i])
            QFAIL(qPrintable(QStringLiteral("byte %1 changed").arg(i)));
    }
    // A node has eight bytes: 0 to 5 are links, 6 is X and 7 is Y. X and Y stay as they were here,
    // because only links were changed.
    QByteArray rewired = original.mid(node5, 8);
    rewired[1] = 12;
    rewired[5] = char(255);
    // Bytes 1 and 5 are left out because they already hold the values chosen above. Confirming the
    // editor writes all six boxes back, so the untouched links have to be expected in their shown
    // form.
    for (int b : {0, 2, 3, 4})  // the boxes show a stray link from 49 to 254 as 255
        if (std::uint8_t(rewired[b]) > 48)
            rewired[b] = char(255);
    QCOMPARE(saved.mid(node5, 8), rewired);
    QByteArray movedBytes = original.mid(node9, 8);
    // No link of slot 9 was chosen by hand, so all six go through the same rule: 48 stays 48,
    // while 49 becomes 255.
    for (int b = 0; b < 6; ++b)
        if (std::uint8_t(movedBytes[b]) > 48)
            movedBytes[b] = char(255);
    movedBytes[6] = char(CellPosition(emptyCell).X);
    movedBytes[7] = char(CellPosition(emptyCell).Y);
    QCOMPARE(saved.mid(node9, 8), movedBytes);
    // Makes sure that the chosen cell was not the node's old place, since a move that changes
    // nothing would pass the comparison above.
    QVERIFY(moved.NodeBytes[NodeXByte] != movedBytes[6] || moved.NodeBytes[NodeYByte] != movedBytes[7]);
}

QTEST_MAIN(SkillBoardWindowTest)
#include "test_skill_board_window.moc"

// The board window as a picture of its tree: the links drawn under the cells and turned
// off with "显示连线" (remembered), the pointed cell's tooltip, accessible texts and
// emphasis, the fault marks, a drag that moves a slot (one undo step), and the picture
// it exports from the board's right-click menu.
#include <algorithm>
#include <functional>

#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QSignalSpy>
#include <QtTest>

#include "archive/BoardLinks.h"
#include "editors/BoardGrid.h"
#include "editors/BoardImageExport.h"
#include "editors/BoardLinksPainter.h"
#include "editors/BoardMarks.h"
#include "editors/BoardSettings.h"
#include "editors/BoardView.h"
#include "editors/BoardWindowDesign.h"
#include "editors/frmEdit2A.h"
#include "editors/frmSkillTreeUI.h"
#include "names/OfficerNames.h"
#include "names/SkillNames.h"
#include "platform/FormBuilder.h"
#include "platform/Twips.h"
#include "support/MessageRecorder.h"
#include "support/RightClickMenu.h"
#include "tests/support/TestFiles.h"
#include "BoardFixture.h"
#include "session/qt/SessionDocument.h"

using namespace quorlane;
using quorlane::test::MenuEntry;
using quorlane::test::MessageRecorder;
using quorlane::test::RightClickMenu;
using quorlane::test::SampleBoards;
using quorlane::test::WithNextModal;

namespace {

// A cell number counts along rows of 20, so cell % 20 is its column and cell / 20 its row. The
// three constants here turn that into window pixels; they must agree with the window's own layout,
// since the tests sample single pixels at the positions computed from them.
constexpr int Pitch = 48;  // pixels from one cell to the next
constexpr int GridX = 16;  // the grid's top left corner, in pixels
constexpr int GridY = 40;

// The centre of a cell, in the window's pixels.
QPoint centreOf(int cell)
{
    // Cell 6 is column 6, row 0: x = 16 + 48 * 6 + 24 = 328, y = 40 + 24 = 64. Cell 130 is column
    // 10, row 6, which gives (520, 352).
    return {GridX + Pitch * (cell % 20) + Pitch / 2, GridY + Pitch * (cell / 20) + Pitch / 2};
}

// The sum of the three channel differences, from 0 for equal colours to 765 between black and
// white. Alpha is left out.
int distance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

bool near(const QColor& a, const QColor& b)
{
    // The tolerance is on the sum of the channels: 13 off in each of the three is 39 and still
    // near, 14 off in each is 42 and not.
    return distance(a, b) <= 40;
}

// Whether a pixel of `area` is drawn in `colour`: nearer to it than halfway from the
// window's background (lines are antialiased, so their pixels are blends).
bool drawnIn(const QImage& image, const QRect& area, const QColor& colour)
{
    // The test is relative to the background, so `colour` must differ from it. If the two were
    // equal, the right side of the comparison would be 0 and no pixel could pass.
    const QColor background = QApplication::palette().color(QPalette::Window);
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (distance(image.pixelColor(x, y), colour) * 2 < distance(background, colour))
                return true;
    // One matching pixel is enough for true, so false means that the whole area, both edges
    // included, holds none.
    return false;
}

// A few pixels around a point of a line: across it, and along it past a dash's gap.
QRect across(QPoint at, bool horizontal, int reach = 2)
{
    // A QRect built from two points includes both, so the area is 13 pixels along the line and 2 *
    // reach + 1 across it. With reach 0 it is the single row or column through `at`.
    return horizontal ? QRect(at - QPoint(6, reach), at + QPoint(6, reach))
                      : QRect(at - QPoint(reach, 6), at + QPoint(reach, 6));
}

// Writes the two position bytes and leaves the links alone. It does not look whether the cell is
// taken or even on the grid, which the tests use to stack two slots or to put one below the last
// row.
void place(OfficerBoard& board, int slot, int cell)
{
    board.Nodes[std::size_t(slot)].NodeBytes[NodeXByte] = std::uint8_t(cell % 20);
    board.Nodes[std::size_t(slot)].NodeBytes[NodeYByte] = std::uint8_t(cell / 20);
}

// Officer 0's board without links, slot s in cell 60 + s (rows 3..5), then:
// slot 12 (大喝) in cell 0, slot 20 in cell 4 with 3 (分身·极) in cell 8 and 7 (耐冰) in
// cell 44: 20 requires 3 and 7 and unlocks 12, every pair agreeing; slot 5 in cell 110
// requires 9 in cell 150, which does not unlock it. `adjust` changes the board further
// before it goes into the archive, through the session.
void layOutTree(SampleBoards& sample, const std::function<void(OfficerBoard&)>& adjust = {})
{
    // The changes are made on a copy. The archive sees nothing of them until the setNode loop
    // below has run, so `adjust` works on a finished arrangement.
    OfficerBoard board = sample.board(0);
    for (int s = 0; s < SlotCount; ++s) {
        // 255 in a link byte stands for no link. Bytes 0 to 2 hold the slots required, bytes 3 and
        // on the slots unlocked; the last two bytes are the position, filled in by the next line.
        board.Nodes[std::size_t(s)].NodeBytes = {255, 255, 255, 255, 255, 255, 0, 0};
        place(board, s, 60 + s);
    }
    place(board, 12, 0);
    place(board, 20, 4);
    place(board, 3, 8);
    place(board, 7, 44);
    place(board, 5, 110);
    place(board, 9, 150);
    auto& links20 = board.Nodes[20].NodeBytes;
    // Each agreeing pair is stored at both ends: 20 names 3 as required in byte 0, and 3 names 20
    // as unlocked in byte 3 below. Changing one end alone makes the link one-sided, which is drawn
    // in another colour and reported as a fault.
    links20[0] = 3;
    links20[1] = 7;
    links20[3] = 12;
    board.Nodes[3].NodeBytes[3] = 20;
    board.Nodes[7].NodeBytes[4] = 20;
    board.Nodes[12].NodeBytes[2] = 20;
    // Slot 9 keeps its unlock bytes at 255, so this link exists at one end only. Several tests
    // depend on that for the one-sided line and for the fault mark in cell 110.
    board.Nodes[5].NodeBytes[0] = 9;
    // Without an argument `adjust` is an empty std::function, and calling one of those throws. It
    // runs after the links are set, so it can override all of them.
    if (adjust)
        adjust(board);
    for (int s = 0; s < SlotCount; ++s)
        sample.setNode(0, s, board.Nodes[std::size_t(s)].NodeBytes);

    // The skills are kept apart from the nodes. Slots 3, 7 and 12 get skills of their own, so that
    // their names can be told apart in the texts; each other slot gets skill 0, which is why the
    // tests expect SkillName(0) for slot 20.
    SlotEdits skills;
    for (int s = 0; s < SlotCount; ++s)
        skills.push_back({s, std::uint8_t(s == 3 ? 37 : s == 7 ? 13 : s == 12 ? 64 : 0)});
    // The command is run directly instead of being pushed on a board window's history, so a window
    // opened afterwards starts with nothing to undo.
    sample.session.setSlots({{0, 1}}, skills)->redo();
}

// The cell slot `slot` is drawn in, -1 when none.
int cellOf(const frmSkillTreeUI& board, int slot)
{
    // The search goes through what the window draws, not through the records. A slot that lies off
    // the grid or under a higher-numbered one in the same cell is therefore not found.
    const auto found = std::find(board.CellSlot().begin(), board.CellSlot().end(), slot);
    return found == board.CellSlot().end() ? -1 : int(found - board.CellSlot().begin());
}

// The last empty cell of the board.
int lastEmptyCell(const frmSkillTreeUI& board)
{
    // Searched from the end, because the layout above leaves the cells after 150 free. The tests
    // get a target far from the links, and the cell before it is empty as well.
    for (int n = GridCells - 1; n >= 0; --n)
        if (board.CellSlot()[std::size_t(n)] == -1)
            return n;
    return -1;
}

// Drags the drawn cell `from` onto cell `to` with the left button, as the pointer would.
void drag(frmSkillTreeUI& board, int from, int to)
{
    QLabel* pressed = board.lbl[std::size_t(from)];
    // Mouse positions are given relative to the widget pressed, while geometry() is relative to
    // the window. Subtracting the pressed cell's position turns the target's centre into the
    // pressed cell's coordinates, where it may well be negative or beyond the cell's size.
    const QPoint target = board.lbl[std::size_t(to)]->geometry().center() - pressed->pos();
    QTest::mousePress(pressed, Qt::LeftButton, {}, QPoint(20, 20));
    // The first move goes 20 across and 10 down, more than Qt's default drag distance of 10, yet
    // stays in the 48 pixel cell. The drag has thus begun before the pointer leaves the cell.
    QTest::mouseMove(pressed, QPoint(40, 30));
    // All the events go to the cell pressed, even over other cells, because a widget keeps the
    // mouse from the press until the release.
    QTest::mouseMove(pressed, target);
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, target);
}

// The keys go to the active window; the offscreen platform does not always activate a
// window by itself.
bool activate(QWidget& window)
{
    // Only a request to the window system, so the result has to be waited for. A test that goes on
    // without it could send its keys to a window that ignores them.
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

} // namespace

// QtTest calls each private slot as a test, with init before and cleanup after it. A slot whose
// name ends in _data is not a test but fills the table for the test of the same name.
class BoardTreeTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void linesAppearAndDisappearWithTheCheckBox();
    void theCheckBoxIsRemembered();
    void aPointedCellTellsItsLinks();
    void aPointedCellLightsItsLinksAndNeighbours();
    void faultsAreMarkedAndExplained();
    void dragMovesOnlyXAndY();
    void aDragIsOneUndoStep();
    void anUndoDuringADragMovesNothing();
    void dropsThatMoveNothing_data();
    void dropsThatMoveNothing();
    void aClickStillOpensTheNodeEditor();
    void theViewTellsClicksAndDropsAlone();
    void exportsThePictureAtTwiceTheResolution();
    void aFailedExportIsReported();
    void noPictureIsWrittenOverTheArchive();

private:
    // One folder serves all the tests of the run, and is deleted along with this object. What
    // keeps the tests apart is that init removes the file in it.
    QTemporaryDir settingsDir_;
};

void BoardTreeTest::init()
{
    // A check box state saved by an earlier test would otherwise decide whether the next one finds
    // its lines drawn.
    QFile::remove(settingsDir_.filePath("settings.ini"));
    SetBoardSettingsFile(settingsDir_.filePath("settings.ini"));
}

void BoardTreeTest::cleanup()
{
    SetBoardSettingsFile({});
}

void BoardTreeTest::linesAppearAndDisappearWithTheCheckBox()
{
    SampleBoards sample;
    layOutTree(sample, [](OfficerBoard& tree) {
        // 170 / 20 is row 8, one below the last row, 7. Slots 46 and 47 name each other, so the
        // line is of the agreeing kind although one end has no cell.
        place(tree, 47, 170);  // X 10, Y 8: drawn nowhere, unlocked by 46
        tree.Nodes[46].NodeBytes[3] = 47;
        tree.Nodes[47].NodeBytes[0] = 46;
    });
    frmSkillTreeUI board(sample.document, 0);
    board.show();
    QCheckBox* check = board.findChild<QCheckBox*>(QStringLiteral("chkShowLinks"));
    QVERIFY(check != nullptr);
    QCOMPARE(check->text(), QStringLiteral("显示连线"));
    QVERIFY(check->isChecked());
    QVERIFY(check->geometry().bottom() < TwipsPoint(0, 480).y());  // above the grid lines

    // Between 20 (cell 4) and 3 (cell 8), across the empty cells 5..7; and the one-sided
    // link from 9 (cell 150) up to 5 (cell 110), across empty cell 130.
    const QPoint agreeing = centreOf(6);
    const QPoint oneSided = centreOf(130);
    QImage image = board.grab().toImage();
    // 15 pixels below the centre is still inside cell 6, but clear of the line through its middle.
    // The colour found here is what the line's pixels must return to once the links are off.
    const QColor empty = image.pixelColor(agreeing + QPoint(0, 15));  // off every line
    QCOMPARE(empty, QApplication::palette().color(QPalette::Window));
    QVERIFY(drawnIn(image, across(agreeing, true), linkcolours::Agreeing));
    QVERIFY(!drawnIn(image, across(agreeing, true), linkcolours::OneSided));
    QVERIFY(drawnIn(image, across(oneSided, false), linkcolours::OneSided));
    // The line to 47 ends at the grid's bottom edge below column 10, with a mark.
    const QRect edgeMark(QPoint(GridX + Pitch * 10 + Pitch / 2 - 5, GridY + Pitch * 8 - 5), QSize(11, 11));
    QVERIFY(drawnIn(image, edgeMark, linkcolours::Agreeing.darker(130)));

    QTest::mouseClick(check, Qt::LeftButton);
    QVERIFY(!check->isChecked());
    image = board.grab().toImage();
    // Seven pixels across each line must equal the background exactly. A tolerance would let a
    // faint antialiased remainder pass.
    for (int dy = -3; dy <= 3; ++dy) {
        QCOMPARE(image.pixelColor(agreeing + QPoint(0, dy)), empty);
        QCOMPARE(image.pixelColor(oneSided + QPoint(dy, 0)), empty);
    }
    QVERIFY(!drawnIn(image, edgeMark, linkcolours::Agreeing.darker(130)));

    QTest::mouseClick(check, Qt::LeftButton);
    QVERIFY(drawnIn(board.grab().toImage(), across(agreeing, true), linkcolours::Agreeing));
}

void BoardTreeTest::theCheckBoxIsRemembered()
{
    SampleBoards sample;
    {
        frmSkillTreeUI board(sample.document, 0);
        board.chkShowLinks->setChecked(false);
    }
    // The window is gone by now, so the value is read from the settings file's own store and not
    // from a live check box.
    QCOMPARE(QSettings(settingsDir_.filePath("settings.ini"), QSettings::IniFormat).value("board/showLinks"),
             QVariant(false));
    {
        // Opened for another officer on purpose: the setting belongs to all boards, not to the one
        // it was changed on.
        frmSkillTreeUI board(sample.document, 1);
        QVERIFY(!board.chkShowLinks->isChecked());
        // The window is not shown in this test, so isVisible() would be false whatever the
        // setting. isVisibleTo() tells whether the links would appear if the board did.
        QVERIFY(!board.view()->links()->isVisibleTo(&board));
        board.chkShowLinks->setChecked(true);
    }
    frmSkillTreeUI board(sample.document, 0);
    QVERIFY(board.chkShowLinks->isChecked());
    QVERIFY(board.view()->links()->isVisibleTo(&board));
}

void BoardTreeTest::aPointedCellTellsItsLinks()
{
    SampleBoards sample;
    layOutTree(sample);
    frmSkillTreeUI board(sample.document, 0);

    // The links are listed in the order of the bytes that hold them, 3 before 7, each with its
    // slot number and skill name. The window need not be shown for the texts to be there.
    QCOMPARE(board.lbl[4]->toolTip(), QStringLiteral("需要：3 分身·极，7 耐冰 / 激活：12 大喝"));
    QCOMPARE(board.lbl[4]->accessibleName(),
             QStringLiteral("第 1 行第 5 列：20 ") + QString::fromUtf8(SkillName(0).data()));
    QCOMPARE(board.lbl[4]->accessibleDescription(), board.lbl[4]->toolTip());
    QCOMPARE(board.lbl[0]->accessibleName(), QStringLiteral("第 1 行第 1 列：12 大喝"));
    QCOMPARE(board.lbl[0]->toolTip(), QStringLiteral("需要：20 ") + QString::fromUtf8(SkillName(0).data())
                                          + QStringLiteral(" / 激活：无"));
    // An empty cell has no tooltip, but keeps an accessible name with its place. Rows and columns
    // count from 1 there: cell 159 is row 7, column 19, and is told as row 8, column 20.
    QCOMPARE(board.lbl[1]->toolTip(), QString());
    QCOMPARE(board.lbl[1]->accessibleName(), QStringLiteral("第 1 行第 2 列"));
    QCOMPARE(board.lbl[159]->accessibleName(), QStringLiteral("第 8 行第 20 列"));

    // The texts follow the board: after a move, the old cell is only a place again.
    board.moveSlotToCell(20, 2);
    QCOMPARE(board.lbl[4]->toolTip(), QString());
    QCOMPARE(board.lbl[4]->accessibleName(), QStringLiteral("第 1 行第 5 列"));
    // Links are stored by slot number, not by cell, so the text moves along with slot 20
    // unchanged.
    QCOMPARE(board.lbl[2]->toolTip(), QStringLiteral("需要：3 分身·极，7 耐冰 / 激活：12 大喝"));
}

void BoardTreeTest::aPointedCellLightsItsLinksAndNeighbours()
{
    SampleBoards sample;
    layOutTree(sample);
    frmSkillTreeUI board(sample.document, 0);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));

    const QPoint between20And3 = centreOf(6);
    // A point one pixel inside the cell's left edge, halfway down, where the frame of an
    // emphasised cell is drawn. For cell 8 the centre is x = 424, the left edge 400 and the point
    // 401.
    const auto frameOf = [](int cell) { return centreOf(cell) - QPoint(Pitch / 2 - 1, 0); };
    QImage image = board.grab().toImage();
    // Reach 0 looks at the middle row of the line alone.
    QVERIFY(!drawnIn(image, across(between20And3, true, 0), linkcolours::AgreeingStrong));
    QVERIFY(!near(image.pixelColor(frameOf(8)), markcolours::Required));

    // The pointer moves over cell 8 (slot 3), then onto cell 4 (slot 20). On Windows the
    // system tells the window of a moved pointer by a message of its own, a moment later.
    QTest::mouseMove(board.lbl[8], QPoint(10, 10));
    QTRY_COMPARE(board.view()->hoveredCell(), 8);
    QTest::mouseMove(board.lbl[4], QPoint(10, 10));
    QTRY_COMPARE(board.view()->hoveredCell(), 4);
    image = board.grab().toImage();
    QVERIFY(drawnIn(image, across(between20And3, true, 0), linkcolours::AgreeingStrong));
    QVERIFY(near(image.pixelColor(frameOf(8)), markcolours::Required));    // slot 3
    QVERIFY(near(image.pixelColor(frameOf(44)), markcolours::Required));   // slot 7
    QVERIFY(near(image.pixelColor(frameOf(0)), markcolours::Unlocked));    // slot 12
    // Cell 110 holds slot 5, which has no link with 20 in either direction, so it must carry
    // neither frame.
    QVERIFY(!near(image.pixelColor(frameOf(110)), markcolours::Required));
    QVERIFY(!near(image.pixelColor(frameOf(110)), markcolours::Unlocked));

    // The grid begins at (16, 40), so this point lies on the window itself. Leaving the cells must
    // take back both the strong line and the frames.
    QTest::mouseMove(&board, QPoint(2, 2));  // off the grid
    QTRY_COMPARE(board.view()->hoveredCell(), -1);
    image = board.grab().toImage();
    QVERIFY(!drawnIn(image, across(between20And3, true, 0), linkcolours::AgreeingStrong));
    QVERIFY(!near(image.pixelColor(frameOf(8)), markcolours::Required));
}

void BoardTreeTest::faultsAreMarkedAndExplained()
{
    SampleBoards sample;
    layOutTree(sample, [](OfficerBoard& tree) {
        tree.Nodes[30].NodeBytes[4] = 30;  // a link to itself, in cell 90
        // Slot 31 stays at 60 + 31 = 91, so two slots now share that cell. Of the two, 32 is drawn
        // for its higher number, and its tooltip names 31 as the one hidden.
        place(tree, 32, 91);               // over 31, in cell 91
    });
    frmSkillTreeUI board(sample.document, 0);
    board.show();

    QCOMPARE(board.lbl[110]->toolTip(),
             QStringLiteral("需要：9 体力+5 / 激活：无\n问题：需要 9 号技能，但 9 号技能的激活技能里没有本技能"));
    // The link to itself is told only as a fault: the list of unlocked slots stays empty. It is
    // called the second one because byte 4 follows byte 3, the first unlock.
    QCOMPARE(board.lbl[90]->toolTip(),
             QStringLiteral("需要：无 / 激活：无\n问题：第 2 个激活技能是本技能自己"));
    QCOMPARE(board.lbl[91]->toolTip(),
             QStringLiteral("需要：无 / 激活：无\n问题：与 31 号技能在同一格（第 5 行第 12 列），只显示编号最大的技能"));
    QCOMPARE(board.lbl[110]->accessibleDescription(), board.lbl[110]->toolTip());

    // Cell 150 is absent although slot 9 is part of the one-sided link. The fault belongs to slot
    // 5, which claims the requirement, so the mark is in cell 110 alone.
    const std::vector<int> expected{90, 91, 110};
    QCOMPARE(board.view()->marks()->faultCells(), expected);
    const QImage image = board.grab().toImage();
    // The mark is looked for one pixel in from the cell's top right corner. In a cell without a
    // fault that pixel must be pure white, so the second loop compares exactly.
    const auto topRight = [&](int cell) {
        const QRect r = board.lbl[cell]->geometry();
        return image.pixelColor(r.right() - 1, r.top() + 1);
    };
    for (int cell : expected)
        QVERIFY2(near(topRight(cell), markcolours::Fault), qPrintable(QString::number(cell)));
    for (int cell : {0, 4, 8, 150})
        QCOMPARE(topRight(cell), QColor(255, 255, 255));
}

void BoardTreeTest::dragMovesOnlyXAndY()
{
    SampleBoards sample;
    layOutTree(sample, [](OfficerBoard& tree) {
        // Slot 9's six link bytes get values that include itself to no purpose of the tree, such
        // as 100 and 254. A move must write them back as they were, not tidy them up.
        const std::uint8_t strayLinks[] = {3, 100, 255, 49, 254, 7};  // kept as stored
        std::copy(std::begin(strayLinks), std::end(strayLinks), tree.Nodes[9].NodeBytes.begin());
    });
    frmSkillTreeUI board(sample.document, 0);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    MessageRecorder messages;
    // Saved before the drag, so that the file already holds this layout and the drag is the one
    // difference between the two readings of it.
    QTest::mouseClick(board.cmdSave, Qt::LeftButton);
    const QByteArray before = sample.dataBytes();
    const OfficerBoard boardBefore = sample.board(0);

    const int from = cellOf(board, 9);
    QCOMPARE(from, 150);
    const int to = lastEmptyCell(board);
    QVERIFY(to >= 0);

    drag(board, from, to);

    QCOMPARE(board.CellSlot()[std::size_t(to)], 9);
    QCOMPARE(board.CellSlot()[std::size_t(from)], -1);
    QVERIFY(board.lbl[from]->text().isEmpty());
    // The expected board is the old one with two bytes changed. Comparing it whole also catches a
    // change to any other slot.
    OfficerBoard expected = boardBefore;
    expected.Nodes[9].NodeBytes[NodeXByte] = std::uint8_t(to % 20);
    expected.Nodes[9].NodeBytes[NodeYByte] = std::uint8_t(to / 20);
    QVERIFY(sample.board(0) == expected);
    QCOMPARE(messages.messages().size(), std::size_t(1));  // the first save, no editor, no box

    QTest::mouseClick(board.cmdSave, Qt::LeftButton);
    const QByteArray after = sample.dataBytes();
    QCOMPARE(after.size(), before.size());
    QByteArray expectedFile = before;
    // Bytes 6 and 7 of the node's record are X and Y. A drop on cell 159, for example, stores 19
    // and 7, and all the rest of the file must stay equal.
    expectedFile[sample.nodeOffset(0, 9) + 6] = char(to % 20);
    expectedFile[sample.nodeOffset(0, 9) + 7] = char(to / 20);
    QVERIFY(after == expectedFile);
    // The stray links again, in hexadecimal: 3, 100, 255, 49, 254, 7. The length is given
    // explicitly, so the bytes are taken as data and not as text with an end to be found.
    QCOMPARE(after.mid(sample.nodeOffset(0, 9), 6), QByteArray("\x03\x64\xff\x31\xfe\x07", 6));
}

// The view on a bare window, without a session or a history: it draws what it is given,
// and a click or a drop is only a signal.
void BoardTreeTest::theViewTellsClicksAndDropsAlone()
{
    SampleBoards sample;
    layOutTree(sample);
    QWidget window;
    window.resize(TwipsSize(BoardWindowDesign.clientWidth, BoardWindowDesign.clientHeight));
    const BuiltControls built = BuildControls(window, BoardWindowControls);
    std::array<QFrame*, GridLineCount> lines{};
    for (int e = 0; e < GridLineCount; ++e)
        lines[std::size_t(e)] = built.get<QFrame>("Line1", e);
    // The view gets just the first cell and the grid's lines, and yet must offer the others under
    // names such as lbl(150), at the places CellPixels gives.
    BoardView view(window, *built.get<QLabel>("lbl", 0), lines);
    view.showBoard(sample.board(0), sample.skills(0));
    const OfficerBoard before = sample.board(0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(view.cellSlots(), CellSlots(sample.board(0)));
    QCOMPARE(view.cells()[150]->objectName(), QStringLiteral("lbl(150)"));
    QCOMPARE(view.cells()[150]->geometry(), CellPixels(150));

    QSignalSpy clicked(&view, &BoardView::cellClicked);
    QSignalSpy dropped(&view, &BoardView::slotDropped);
    const auto dragOn = [&](int from, int to) {
        QLabel* pressed = view.cells()[std::size_t(from)];
        const QPoint target = CellPixels(to).center() - pressed->pos();
        QTest::mousePress(pressed, Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseMove(pressed, QPoint(40, 30));
        QTest::mouseMove(pressed, target);
        QTest::mouseRelease(pressed, Qt::LeftButton, {}, target);
    };
    // base() of a reverse iterator points one past the element found, hence the - 1. If no cell is
    // empty the result is 0 - 1 = -1, which the check below catches before it is used as an index.
    const int empty = int(std::find(view.cellSlots().rbegin(), view.cellSlots().rend(), -1).base()
                          - view.cellSlots().begin()) - 1;
    QVERIFY(empty >= 0 && view.cellSlots()[std::size_t(empty)] == -1);

    QTest::mouseClick(view.cells()[std::size_t(empty)], Qt::LeftButton);  // an empty cell is clicked too
    QTest::mouseClick(view.cells()[150], Qt::RightButton);               // not a click
    QCOMPARE(clicked.count(), 1);
    // takeFirst() also empties the spy, so that the counts of 0 after the drags speak of the drags
    // alone.
    QCOMPARE(clicked.takeFirst().at(0).toInt(), empty);

    dragOn(150, empty);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(dropped.count(), 1);
    const QList<QVariant> drop = dropped.takeFirst();
    QCOMPARE(drop.at(0).toInt(), 9);
    QCOMPARE(drop.at(1).toInt(), empty);
    QVERIFY(sample.board(0) == before);  // nothing but the signal: the view changes no record
    // The slot is still drawn in its old cell after the drop. Moving it is up to whoever receives
    // the signal and then shows the changed board.
    QCOMPARE(view.cellSlots()[150], 9);

    // The first cell that holds a slot other than 9; -1 is excluded as well, since an empty cell
    // would accept the drop.
    const int drawn = int(std::find_if(view.cellSlots().begin(), view.cellSlots().end(),
                                       [](std::int32_t s) { return s >= 0 && s != 9; })
                          - view.cellSlots().begin());
    dragOn(150, drawn);  // onto a drawn cell: nothing
    QCOMPARE(dropped.count(), 0);
    QCOMPARE(clicked.count(), 0);
}

void BoardTreeTest::aDragIsOneUndoStep()
{
    SampleBoards sample;
    layOutTree(sample);
    frmSkillTreeUI board(sample.document, 0);
    board.show();
    QVERIFY(activate(board));
    MessageRecorder messages;
    QTest::mouseClick(board.cmdSave, Qt::LeftButton);
    // The file as saved before the drag. The last check of the test compares against it after the
    // move, the undo, the redo and the undo from the menu.
    const QByteArray saved = sample.dataBytes();
    const OfficerBoard before = sample.board(0);
    const QString caption = board.lbl[150]->text();
    const QString toolTip = board.lbl[150]->toolTip();
    const int to = lastEmptyCell(board);
    QVERIFY(to >= 0 && to != 150);
    OfficerBoard moved = before;
    place(moved, 9, to);

    // The pointer passes over several cells on its way: still one step.
    drag(board, 150, to);
    QVERIFY(sample.board(0) == moved);
    QCOMPARE(board.boardHistory().count(), 1);
    QCOMPARE(board.boardHistory().undoText(), QStringLiteral("移动技能 9"));
    QCOMPARE(RightClickMenu(board.lbl[to], {5, 5}),
             (QList<MenuEntry>{{"撤销 移动技能 9", true}, {"重做", false}, {"导出图片…", true}}));

    // Checks that slot 9 is completely in one cell and completely gone from the other: number,
    // caption and tooltip. A failed check in here returns from the lambda, not from the test,
    // which is still reported as failed.
    const auto shownAt = [&](int slotCell, int emptyCell) {
        QCOMPARE(board.CellSlot()[std::size_t(slotCell)], 9);
        QCOMPARE(board.CellSlot()[std::size_t(emptyCell)], -1);
        QCOMPARE(board.lbl[slotCell]->text(), caption);
        QCOMPARE(board.lbl[slotCell]->toolTip(), toolTip);
        QVERIFY(board.lbl[emptyCell]->text().isEmpty());
        QVERIFY(board.lbl[emptyCell]->toolTip().isEmpty());
    };

    // The menu opened just before may have taken the activation, so it is asked for again before
    // each key.
    QVERIFY(activate(board));
    QTest::keyClick(&board, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(sample.board(0) == before);
    shownAt(150, to);
    // Asked on the window itself this time and not on a cell: the same three entries must be
    // offered in both places.
    QCOMPARE(RightClickMenu(&board, {5, 5}),
             (QList<MenuEntry>{{"撤销", false}, {"重做 移动技能 9", true}, {"导出图片…", true}}));

    QVERIFY(activate(board));
    QTest::keyClick(&board, Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(sample.board(0) == moved);
    shownAt(to, 150);

    // Taken back by the menu and saved: the file is as it was before the drag.
    RightClickMenu(board.lbl[to], {5, 5}, QStringLiteral("撤销 移动技能 9"));
    QVERIFY(sample.board(0) == before);
    shownAt(150, to);
    QTest::mouseClick(board.cmdSave, Qt::LeftButton);
    QCOMPARE(messages.texts(), QStringList({"保存技能盘界面完毕！", "保存技能盘界面完毕！"}));
    QVERIFY(sample.dataBytes() == saved);
}

void BoardTreeTest::anUndoDuringADragMovesNothing()
{
    SampleBoards sample;
    layOutTree(sample);
    frmSkillTreeUI board(sample.document, 0);
    board.show();
    QVERIFY(activate(board));
    const OfficerBoard before = sample.board(0);
    const int to = lastEmptyCell(board);
    drag(board, 150, to);
    QCOMPARE(board.CellSlot()[std::size_t(to)], 9);

    // Slot 9 is picked up again, and Ctrl+Z takes the first drag back under the pointer:
    // the cell pressed is empty by the drop, which moves nothing.
    MessageRecorder messages;
    QLabel* pressed = board.lbl[std::size_t(to)];
    // The cell before the last empty one, itself empty. The drop would be accepted there, so only
    // the undo in between can be the reason that nothing moves.
    const int elsewhere = to - 1;
    QCOMPARE(board.CellSlot()[std::size_t(elsewhere)], -1);
    const QPoint target = board.lbl[std::size_t(elsewhere)]->geometry().center() - pressed->pos();
    QTest::mousePress(pressed, Qt::LeftButton, {}, QPoint(20, 20));
    // The drag must have begun before the undo comes, so the distance is taken from the
    // application's own limit, plus 10 to be clearly over it.
    QTest::mouseMove(pressed, QPoint(20, 20) + QPoint(QApplication::startDragDistance() + 10, 0));
    QTest::keyClick(&board, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(board.CellSlot()[150], 9);
    QTest::mouseMove(pressed, target);
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, target);

    QVERIFY(sample.board(0) == before);
    QCOMPARE(board.CellSlot()[150], 9);
    QCOMPARE(board.CellSlot()[std::size_t(elsewhere)], -1);
    QVERIFY(messages.messages().empty());
    QVERIFY(!board.boardHistory().canUndo());
    // The redo is still there, which proves that the drop pushed no step at all: a new one on the
    // stack would have discarded it.
    QCOMPARE(board.boardHistory().redoText(), QStringLiteral("移动技能 9"));
}

void BoardTreeTest::dropsThatMoveNothing_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("onto a drawn cell") << "drawn";
    QTest::newRow("outside the grid") << "outside";
    QTest::newRow("back onto itself") << "itself";
}

void BoardTreeTest::dropsThatMoveNothing()
{
    QFETCH(QString, where);
    SampleBoards sample;
    layOutTree(sample);
    frmSkillTreeUI board(sample.document, 0);
    board.show();
    const OfficerBoard before = sample.board(0);

    QLabel* pressed = board.lbl[4];
    // The release on itself, at (30, 30), is in the 48 pixel cell that was pressed. As the pointer
    // has been beyond the drag distance by then, it must count neither as a move nor as a click.
    const QPoint target = where == "drawn"     ? board.lbl[8]->geometry().center() - pressed->pos()
                        : where == "outside" ? board.cmdSave->geometry().center() - pressed->pos()
                                             : QPoint(30, 30);
    QTest::mousePress(pressed, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(pressed, QPoint(10, 10) + QPoint(QApplication::startDragDistance() + 20, 0));
    QTest::mouseMove(pressed, target);
    // The release is the moment when a click would open the editor, so it is the action watched
    // for a modal dialog. The handler does nothing; what matters is whether a dialog came up.
    const bool opened = WithNextModal<QDialog>(
        [&] { QTest::mouseRelease(pressed, Qt::LeftButton, {}, target); }, [](QDialog&) {});
    QVERIFY(!opened);
    QVERIFY(sample.board(0) == before);
    QCOMPARE(board.CellSlot()[4], 20);
    QVERIFY(!board.boardHistory().canUndo());
}

void BoardTreeTest::aClickStillOpensTheNodeEditor()
{
    SampleBoards sample;
    layOutTree(sample);
    frmSkillTreeUI board(sample.document, 0);
    board.show();
    const OfficerBoard before = sample.board(0);

    // A plain click, and a press and release with a move shorter than a drag.
    for (const QPoint moved : {QPoint(0, 0), QPoint(1, 1)}) {
        QString caption;
        QVERIFY(WithNextModal<frmEdit2A>(
            [&] {
                QTest::mousePress(board.lbl[4], Qt::LeftButton, {}, QPoint(20, 20));
                QTest::mouseMove(board.lbl[4], QPoint(20, 20) + moved);
                QTest::mouseRelease(board.lbl[4], Qt::LeftButton, {}, QPoint(20, 20) + moved);
            },
            [&](frmEdit2A& editor) { caption = editor.windowTitle(); }));
        // The title carries the slot number, 20, not the number of the cell clicked, 4.
        QCOMPARE(caption, QStringLiteral("编辑技能 - 20"));
    }
    QVERIFY(sample.board(0) == before);
}

void BoardTreeTest::exportsThePictureAtTwiceTheResolution()
{
    SampleBoards sample;
    layOutTree(sample);
    frmSkillTreeUI board(sample.document, 0);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    QTemporaryDir out;
    const QString path = out.filePath("board.png");
    QWidget* owner = nullptr;
    FileSuggestion offered;
    // Takes the place of the file dialog, which would wait for a user. It also records which
    // window asked and what folder and name were suggested.
    board.imageExport()->setPathChooser([&](QWidget* asking, const FileSuggestion& suggestion) {
        owner = asking;
        offered = suggestion;
        return path;
    });

    // A right-click on a cell offers it after undo and redo.
    const QList<MenuEntry> entries = RightClickMenu(board.lbl[30], {5, 5}, QStringLiteral("导出图片…"));
    QCOMPARE(entries, (QList<MenuEntry>{{"撤销", false}, {"重做", false}, {"导出图片…", true}}));
    QCOMPARE(owner, static_cast<QWidget*>(&board));
    // Over the board, in the archive's folder, named after the officer.
    QCOMPARE(QDir(offered.folder), QDir(sample.dir.path()));
    QCOMPARE(offered.name, QStringLiteral("技能盘-") + QString::fromUtf8(OfficerName(0).data()) + QStringLiteral(".png"));

    QImage picture(path);
    QVERIFY(!picture.isNull());
    // The two points are the opposite corners of the exported area, not a corner and a size. It
    // starts above and to the left of the first cell, so the picture includes the grid's outer
    // border.
    const QRect grid(TwipsPoint(120, 480), TwipsPoint(14760, 6480));
    QCOMPARE(picture.size(), grid.size() * 2);
    // From window to picture coordinates: take off the area's corner, then double. The search area
    // of 12 by 4 on each side is the usual 6 by 2, doubled likewise.
    const QPoint inPicture = (centreOf(6) - grid.topLeft()) * 2;
    QVERIFY(drawnIn(picture, QRect(inPicture - QPoint(12, 4), inPicture + QPoint(12, 4)), linkcolours::Agreeing));
    QCOMPARE(picture.pixelColor((board.lbl[4]->geometry().topLeft() + QPoint(10, 40) - grid.topLeft()) * 2),
             QColor(255, 255, 255));  // the drawn cell lies over its lines
}

void BoardTreeTest::aFailedExportIsReported()
{
    SampleBoards sample;
    frmSkillTreeUI board(sample.document, 0);
    board.show();
    QTemporaryDir out;
    // The folder in this path is not created, so the file cannot be written.
    const QString path = out.filePath("no such folder/board.png");
    board.imageExport()->setPathChooser([&](QWidget*, const FileSuggestion&) { return path; });
    MessageRecorder messages;
    RightClickMenu(&board, {5, 5}, QStringLiteral("导出图片…"));
    QCOMPARE(messages.messages().size(), std::size_t(1));
    QCOMPARE(messages.messages()[0].icon, MessageIcon::Error);
    QCOMPARE(messages.messages()[0].title, QStringLiteral("导出图片"));
    QVERIFY(messages.messages()[0].text.contains(QDir::toNativeSeparators(path)));
    QVERIFY(!QFile::exists(path));

    // An empty path is how the chooser reports a cancel. The count stays at the 1 of the failure
    // before: no message, neither of success nor of error.
    board.imageExport()->setPathChooser([](QWidget*, const FileSuggestion&) { return QString(); });  // cancelled
    RightClickMenu(&board, {5, 5}, QStringLiteral("导出图片…"));
    QCOMPARE(messages.messages().size(), std::size_t(1));
}

void BoardTreeTest::noPictureIsWrittenOverTheArchive()
{
    SampleBoards sample;
    frmSkillTreeUI board(sample.document, 0);
    board.show();
    // The whole archive file is kept in memory to compare at the end, since a refusal has to come
    // before the file is opened for writing.
    const quorlane::testing::Bytes data = quorlane::testing::ReadWholeFile(sample.layout.dataPath);
    const QString dataPath = QString::fromStdString(sample.layout.dataPath);
    const QString folder = QFileInfo(dataPath).path();
    const QString journal = dataPath + QStringLiteral(".journal");
    // Each pair holds the path chosen and the file the message must name. The journal's path is
    // spelled with an extra "/./", so comparing the texts alone would not recognise it. The
    // journal does not exist at this point and must be refused all the same.
    for (const auto& [path, archiveFile] : {std::pair{dataPath, dataPath}, std::pair{folder + QStringLiteral("/./LINKDATA.BIN.journal"), journal}}) {
        board.imageExport()->setPathChooser([&](QWidget*, const quorlane::FileSuggestion&) { return path; });
        // A new recorder for each path, so that the count of 1 holds in both rounds.
        MessageRecorder messages;
        RightClickMenu(&board, {5, 5}, QStringLiteral("导出图片…"));
        QCOMPARE(messages.messages().size(), std::size_t(1));
        QCOMPARE(messages.messages()[0].icon, MessageIcon::Error);
        QCOMPARE(messages.messages()[0].title, QStringLiteral("导出图片"));
        QCOMPARE(messages.messages()[0].text, QStringLiteral("不能把输出写到存档文件 ") + archiveFile + QStringLiteral(" 上；什么也没有写入。"));
    }
    QVERIFY(quorlane::testing::ReadWholeFile(sample.layout.dataPath) == data);
    // Had the second export gone through, the picture would now lie where the journal belongs.
    QVERIFY(!QFile::exists(journal));
}

// Creates the QApplication that the windows need and runs the tests. The include after it brings
// in the code moc generates for the class, needed here because the class is declared in a source
// file and not in a header.
QTEST_MAIN(BoardTreeTest)
#include "test_board_tree.moc"

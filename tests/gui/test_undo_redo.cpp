// Undo and redo through the real windows: slot edits (one officer and a batch) in the
// main window and node edits (edit and move) in the board window, each by the keys and by
// the right-click menus, checked in the list's cells, the board's cells and the file.
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QUndoStack>
#include <QtTest>

#include "editors/BoardMenu.h"
#include "editors/frmEdit.h"
#include "editors/frmEdit2A.h"
#include "editors/frmSkillTreeUI.h"
#include "platform/ContextMenu.h"
#include "mainwindow/OfficerListModel.h"
#include "mainwindow/frmMain.h"
#include "names/EntryTexts.h"
#include "names/OfficerNames.h"
#include "names/SkillNames.h"
#include "platform/ProgramFolder.h"
#include "session/EditSession.h"
#include "support/MessageRecorder.h"
#include "support/RightClickMenu.h"
#include "BoardFixture.h"
#include "session/qt/SessionDocument.h"

using namespace quorlane;
using quorlane::test::MenuEntry;
using quorlane::test::RightClickMenu;
using quorlane::test::WithNextModal;

namespace {

// Makes edits through the real windows, takes them back and repeats them, and compares what is
// shown, what the session holds and what the file contains. OpenedArchive carries the shared
// setup: it opens a sample archive in the main window and offers helpers to select rows, edit a
// slot, read a cell or its stored id, and use the list's menu. The board window is modal, so tests
// of it run inside the callback given to WithNextModal, and a node editor opened from there nests
// a second one. Before keys are sent, the receiving window has to be active.
QString nameOf(std::uint8_t id)
{
    const std::string_view name = SkillName(id);
    // A string_view need not end in a null character, so its size is passed along with the
    // pointer.
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

QString officerName(std::int32_t officer)
{
    const std::string_view name = OfficerName(officer);
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

// The window the keys go to must be the active one; the offscreen platform does not
// always activate a window that a modal one over it left.
bool activate(QWidget& window)
{
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

void pressUndo(QWidget& window)
{
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
}

// Redo has two shortcuts, and the flag picks which one is sent: Ctrl+Shift+Z when true, Ctrl+Y
// when false.
void pressRedo(QWidget& window, bool withShift)
{
    if (withShift)
        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    else
        QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
}

// The main window over a sample archive, opened through its own command and active.
struct OpenedArchive {
    // The folder override comes first because cmdOpen_Click opens the archive found there. The
    // result of the wait is kept for the tests to check, as a constructor cannot return one.
    explicit OpenedArchive(std::int32_t officers = 8) : sample(officers)
    {
        SetProgramFolderOverride(sample.dir.path().toStdString());
        window.cmdOpen_Click();
        window.show();
        window.activateWindow();
        activeAgain = QTest::qWaitForWindowActive(&window);
    }
    // The override outlives the object that set it, so it is cleared here before the sample's
    // temporary folder goes away.
    ~OpenedArchive() { SetProgramFolderOverride({}); }

    // Clearing first drops rows left from an earlier call. The current row is set last and with
    // NoUpdate, so the selection stays exactly `rows`.
    void select(std::initializer_list<int> rows, int current)
    {
        QItemSelectionModel& selection = *window.lstMain->selectionModel();
        selection.clear();
        for (const int row : rows)
            selection.select(window.officerList()->index(row, 0),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection.setCurrentIndex(window.officerList()->index(current, 0), QItemSelectionModel::NoUpdate);
    }

    // Sets `slot` to `id` in the slot editor that cmdEdit opens, and applies.
    void editSlot(int slot, std::uint8_t id)
    {
        // A failing QVERIFY returns from this helper and not from the test that called it. Choose
        // an `id` other than the slot's present one, since selecting the entry already selected is
        // no edit.
        QVERIFY(WithNextModal<frmEdit>([&] { window.cmdEdit_Click(); },
                                       [&](frmEdit& editor) {
                                           editor.cmb[slot]->setCurrentIndex(id);
                                           QTest::mouseClick(editor.cmdSet, Qt::LeftButton);
                                       }));
        QVERIFY(activate(window));
    }

    // Reads the text the list's model gives for the slot, while slotOf reads the stored id.
    // Checking both shows that an undo reached the data and the display alike.
    QString cell(int row, int slot)
    {
        return window.officerList()->index(row, OfficerListModel::slotColumn(slot)).data().toString();
    }
    std::uint8_t slotOf(int officer, int slot) const
    {
        return sample.state.SkillRecords[std::size_t(officer)].Slots[std::size_t(slot)];
    }

    // A right click on the list at a row's name, choosing `choose`.
    QList<MenuEntry> listMenu(int row, const QString& choose = {})
    {
        // visualRect answers in viewport coordinates, which is why the click goes to the viewport
        // and not to the view itself.
        const QRect rect = window.lstMain->visualRect(window.officerList()->index(row, 1));
        return RightClickMenu(window.lstMain->viewport(), rect.center(), choose);
    }

    // Declared before `window`, which is built on the sample's document and must be destroyed
    // before it.
    test::SampleBoards sample;
    frmMain window{sample.document};
    bool activeAgain = false;
};

// The officer list's menu: `undoRedo`, the copy, paste and replace of skills, then the
// change-set commands every open archive offers and the archive folders' (the folder just
// opened is the recent one), then `more` (the parts a test adds).
QList<MenuEntry> listEntries(const QList<MenuEntry>& undoRedo, const QList<MenuEntry>& more = {})
{
    return undoRedo + QList<MenuEntry>{{"复制技能", true}, {"粘贴技能", true}, {"替换技能…", true}}
         + QList<MenuEntry>{{"导出更改…", true}, {"应用更改集…", true}, {"导出 CSV…", true}, {"撤销上次保存…", true}, {"恢复未保存的修改…", true}, {"检查技能盘…", true}}
         + QList<MenuEntry>{{"打开其它文件夹…", true}, {"最近打开", true}, {"查找…", true}}
         + more;
}

// Gives an id that differs from the one passed and stays within 0 to 65: 12 becomes 19, and 60
// becomes 67 % 66 = 1.
std::uint8_t otherId(std::uint8_t id)
{
    return std::uint8_t((id + 7) % 66);
}

// Searches the board's cells for the one that holds `slot`; -1 means no cell does.
int cellOf(const frmSkillTreeUI& board, int slot)
{
    for (int n = 0; n < GridCells; ++n)
        if (board.CellSlot()[std::size_t(n)] == slot)
            return n;
    return -1;
}

// Finds the lowest numbered free cell. Here -1 has two meanings: in CellSlot it marks a free cell,
// as the result it says the board has none.
int emptyCell(const frmSkillTreeUI& board)
{
    for (int n = 0; n < GridCells; ++n)
        if (board.CellSlot()[std::size_t(n)] == -1)
            return n;
    return -1;
}

// Builds the expected label from the id stored at the moment of the call. The caption breaks lines
// with \r\n and the label with \n alone, so the breaks are converted before comparing.
QString caption(const OpenedArchive& opened, std::int32_t officer, int slot)
{
    return QString::fromStdString(BoardCellCaption(slot, opened.slotOf(officer, slot))).replace("\r\n", "\n");
}

} // namespace

// Each test opens its own archive, so neither a history nor a changed file carries over to the
// next.
class UndoRedoTest : public QObject {
    Q_OBJECT

private slots:
    void slotEditOfOneOfficerByKeys_data();
    void slotEditOfOneOfficerByKeys();
    void batchEditByTheListMenu();
    void undoAfterASaveDiffersFromTheFileAgain();
    void openingAgainEndsTheHistory();

    void moveByKeysAndByTheBoardMenu();
    void nodeEditByTheBoardMenu();
    void rightClickOnACellOpensNoEditor();
    void boardHistoryEndsWithTheWindow();
    void menusTakeTheActionsOfOtherFeatures();
};

// Qt Test pairs this with the test of the same name without _data and runs that test once for each
// row.
void UndoRedoTest::slotEditOfOneOfficerByKeys_data()
{
    QTest::addColumn<bool>("redoWithShift");
    QTest::newRow("Ctrl+Y") << false;
    QTest::newRow("Ctrl+Shift+Z") << true;
}

void UndoRedoTest::slotEditOfOneOfficerByKeys()
{
    QFETCH(bool, redoWithShift);
    OpenedArchive opened;
    QVERIFY(opened.activeAgain);
    opened.select({4}, 4);
    const std::uint8_t before = opened.slotOf(4, 12);
    const std::uint8_t after = otherId(before);
    opened.editSlot(12, after);
    QCOMPARE(opened.cell(4, 12), nameOf(after));
    // A step on one officer carries the officer's name; a batch step, as the list menu's test
    // shows, carries the number of officers.
    QCOMPARE(opened.window.skillHistory().undoText(), QStringLiteral("编辑技能 - ") + officerName(4));

    pressUndo(opened.window);
    QCOMPARE(opened.cell(4, 12), nameOf(before));
    QCOMPARE(opened.slotOf(4, 12), before);
    pressUndo(opened.window);  // nothing more to take back
    QCOMPARE(opened.slotOf(4, 12), before);

    pressRedo(opened.window, redoWithShift);
    QCOMPARE(opened.cell(4, 12), nameOf(after));
    QCOMPARE(opened.slotOf(4, 12), after);
}

void UndoRedoTest::batchEditByTheListMenu()
{
    OpenedArchive opened;
    QVERIFY(opened.activeAgain);
    // With no history both entries are present but disabled, and their texts name no step.
    QCOMPARE(opened.listMenu(0), listEntries({{"撤销", false}, {"重做", false}}));

    opened.select({1, 2, 5}, 2);
    // Kept for all eight rows, so that the untouched ones can be compared as well.
    QStringList before;
    for (int row = 0; row < 8; ++row)
        before << opened.cell(row, 30);
    opened.editSlot(30, 64);
    for (int row = 0; row < 8; ++row)
        QCOMPARE(opened.cell(row, 30), (row == 1 || row == 2 || row == 5) ? nameOf(64) : before[row]);

    const QString step = QStringLiteral("批量编辑技能 - 3 名武将");
    // The returned entries show the menu as it opened, so undo is still enabled here although
    // choosing it has already run. Row 0 is not part of the edit: the step undone comes from the
    // history, not from the row clicked.
    QCOMPARE(opened.listMenu(0, "撤销 " + step),
             listEntries({{"撤销 " + step, true}, {"重做", false}}));
    for (int row = 0; row < 8; ++row)
        QCOMPARE(opened.cell(row, 30), before[row]);

    // After the undo the step's text has moved from the first entry to the second, and the first
    // is bare and disabled.
    QCOMPARE(opened.listMenu(7, "重做 " + step),
             listEntries({{"撤销", false}, {"重做 " + step, true}}));
    QCOMPARE(opened.cell(5, 30), nameOf(64));
    QCOMPARE(opened.slotOf(1, 30), 64);
}

void UndoRedoTest::undoAfterASaveDiffersFromTheFileAgain()
{
    OpenedArchive opened;
    const QByteArray original = opened.sample.dataBytes();
    opened.select({3}, 3);
    const std::uint8_t before = opened.slotOf(3, 0);
    opened.editSlot(0, otherId(before));

    test::MessageRecorder messages;
    QTest::mouseClick(opened.window.cmdSave, Qt::LeftButton);
    QByteArray edited = original;
    // Slot 0 is the record's first byte, so the record's offset alone addresses it.
    edited[qsizetype(opened.sample.layout.recordOffsets[3])] = char(otherId(before));
    QCOMPARE(opened.sample.dataBytes(), edited);
    QVERIFY(opened.window.skillHistory().canUndo());  // a save keeps the history

    pressUndo(opened.window);
    // The file now holds the edited id and memory the earlier one, so the session counts as
    // modified although the edit itself was saved.
    QVERIFY(opened.sample.session.skillsModified());
    QCOMPARE(opened.sample.dataBytes(), edited);  // nothing is written by an undo
    QTest::mouseClick(opened.window.cmdSave, Qt::LeftButton);
    // The second save writes the earlier id back, which brings the whole file to its first state.
    QCOMPARE(opened.sample.dataBytes(), original);
    QCOMPARE(messages.texts(), QStringList({"保存技能盘完毕！", "保存技能盘完毕！"}));
}

void UndoRedoTest::openingAgainEndsTheHistory()
{
    OpenedArchive opened;
    opened.select({2}, 2);
    const std::uint8_t before = opened.slotOf(2, 7);
    opened.editSlot(7, otherId(before));
    opened.window.cmdOpen_Click();
    QVERIFY(!opened.window.skillHistory().canUndo());
    // The edit was never saved, so reading the file again brings the old id back without an undo.
    QCOMPARE(opened.slotOf(2, 7), before);
    pressUndo(opened.window);
    QCOMPARE(opened.slotOf(2, 7), before);
    QCOMPARE(opened.cell(2, 7), nameOf(before));
}

void UndoRedoTest::moveByKeysAndByTheBoardMenu()
{
    OpenedArchive opened;
    opened.select({1}, 1);
    const QByteArray original = opened.sample.dataBytes();
    test::MessageRecorder messages;
    QVERIFY(WithNextModal<frmSkillTreeUI>([&] { opened.window.cmdEditSkillTreeUI_Click(); }, [&](frmSkillTreeUI& board) {
        QVERIFY(activate(board));
        // Both cells are looked up before the move, because CellSlot follows the board and would
        // give other answers afterwards.
        const int from = cellOf(board, 3);
        const int to = emptyCell(board);
        QVERIFY(from >= 0 && to >= 0);
        QVERIFY(WithNextModal<frmEdit2A>([&] { QTest::mouseClick(board.lbl[to], Qt::LeftButton); },
                                         [&](frmEdit2A& editor) {
                                             // Clicking an empty cell and entering a slot that
                                             // already has a place moves that slot: cell `to`
                                             // takes slot 3 and `from` becomes empty.
                                             editor.slotBox()->setText(QStringLiteral("3"));
                                             QTest::mouseClick(editor.cmdSet, Qt::LeftButton);
                                         }));
        QVERIFY(activate(board));
        QCOMPARE(board.lbl[to]->text(), caption(opened, 1, 3));
        QVERIFY(board.lbl[from]->text().isEmpty());

        pressUndo(board);
        // A move changes the position and not the skill, so the same caption is expected in
        // whichever cell holds slot 3.
        QCOMPARE(board.lbl[from]->text(), caption(opened, 1, 3));
        QVERIFY(board.lbl[to]->text().isEmpty());
        pressRedo(board, false);
        QCOMPARE(board.lbl[to]->text(), caption(opened, 1, 3));

        const QList<MenuEntry> entries =
            RightClickMenu(board.lbl[from], {10, 10}, QStringLiteral("撤销 移动技能 3"));
        QCOMPARE(entries,
                 (QList<MenuEntry>{{"撤销 移动技能 3", true}, {"重做", false}, {"导出图片…", true},
                                   {"复制技能盘", true}, {"粘贴技能盘到选中的武将", false}}));
        QCOMPARE(board.lbl[from]->text(), caption(opened, 1, 3));
        QVERIFY(board.lbl[to]->text().isEmpty());

        // Taken back and saved: the file is as it was.
        QTest::mouseClick(board.cmdSave, Qt::LeftButton);
        QCOMPARE(opened.sample.dataBytes(), original);
        // A click on the board beside the cells offers redo too, and the step is still there after
        // the save.
        RightClickMenu(&board, {5, 5}, QStringLiteral("重做 移动技能 3"));
        QCOMPARE(board.lbl[to]->text(), caption(opened, 1, 3));
        QTest::mouseClick(board.cmdSave, Qt::LeftButton);
        // The new position is stored in bytes 6 and 7 of the node's record, X before Y. No other
        // byte of the file may differ after the move is saved.
        const CellXY at = CellPosition(to);
        QByteArray moved = original;
        moved[opened.sample.nodeOffset(1, 3) + 6] = char(at.X);
        moved[opened.sample.nodeOffset(1, 3) + 7] = char(at.Y);
        QCOMPARE(opened.sample.dataBytes(), moved);
    }));
    QCOMPARE(messages.texts(), QStringList({"保存技能盘界面完毕！", "保存技能盘界面完毕！"}));
}

void UndoRedoTest::nodeEditByTheBoardMenu()
{
    OpenedArchive opened;
    opened.select({2}, 2);
    QVERIFY(WithNextModal<frmSkillTreeUI>([&] { opened.window.cmdEditSkillTreeUI_Click(); }, [&](frmSkillTreeUI& board) {
        const BoardNode before = opened.sample.node(2, 6);
        const int cell = cellOf(board, 6);
        QVERIFY(WithNextModal<frmEdit2A>([&] { QTest::mouseClick(board.lbl[cell], Qt::LeftButton); },
                                         [&](frmEdit2A& editor) {
                                             editor.cmb[4]->setCurrentIndex(20);
                                             QTest::mouseClick(editor.cmdSet, Qt::LeftButton);
                                         }));
        // The value picked in cmb[4] lands in NodeBytes[4]. Both sides are compared as int so that
        // a failure prints numbers.
        QCOMPARE(int(opened.sample.node(2, 6).NodeBytes[4]), 20);
        // Copied while the edit is in force, to be compared with the node after the redo.
        BoardNode stored = opened.sample.node(2, 6);
        RightClickMenu(board.lbl[cell], {3, 3}, QStringLiteral("撤销 编辑节点 6"));
        // Compares the whole node, so an undo that restored the one byte but disturbed another
        // field would fail.
        QVERIFY(opened.sample.node(2, 6) == before);
        QCOMPARE(board.boardHistory().redoText(), QStringLiteral("编辑节点 6"));
        // The steps so far used the mouse and the menu; the redo keys need the board to be the
        // active window.
        QVERIFY(activate(board));
        pressRedo(board, true);
        QVERIFY(opened.sample.node(2, 6) == stored);
    }));
}

void UndoRedoTest::rightClickOnACellOpensNoEditor()
{
    OpenedArchive opened;
    opened.select({0}, 0);
    QVERIFY(WithNextModal<frmSkillTreeUI>([&] { opened.window.cmdEditSkillTreeUI_Click(); }, [&](frmSkillTreeUI& board) {
        const int cell = cellOf(board, 0);
        // WithNextModal returns false when no frmEdit2A opens, which is the outcome wanted both
        // for the bare right click and for the menu opened without a choice.
        QVERIFY(!WithNextModal<frmEdit2A>([&] { QTest::mouseClick(board.lbl[cell], Qt::RightButton); },
                                          [](frmEdit2A&) {}));
        QVERIFY(!WithNextModal<frmEdit2A>([&] { RightClickMenu(board.lbl[cell], {4, 4}); }, [](frmEdit2A&) {}));
    }));
}

void UndoRedoTest::boardHistoryEndsWithTheWindow()
{
    OpenedArchive opened;
    opened.select({1}, 1);
    const BoardNode stored = opened.sample.node(1, 0);
    // Applies the node editor on an empty cell without entering a slot. That moves slot 0, as the
    // comparison of node (1, 0) after the window closes confirms.
    const auto moveSlotZero = [&](frmSkillTreeUI& board) {
        const int to = emptyCell(board);
        QVERIFY(WithNextModal<frmEdit2A>([&] { QTest::mouseClick(board.lbl[to], Qt::LeftButton); },
                                         [&](frmEdit2A& editor) { QTest::mouseClick(editor.cmdSet, Qt::LeftButton); }));
        QVERIFY(board.boardHistory().canUndo());
    };
    QVERIFY(WithNextModal<frmSkillTreeUI>([&] { opened.window.cmdEditSkillTreeUI_Click(); }, moveSlotZero));
    // Closing the board does not take the move back: the session still holds it until the board is
    // opened again.
    QVERIFY(!(opened.sample.node(1, 0) == stored));
    QVERIFY(WithNextModal<frmSkillTreeUI>([&] { opened.window.cmdEditSkillTreeUI_Click(); }, [&](frmSkillTreeUI& board) {
        QVERIFY(!board.boardHistory().canUndo());
        QVERIFY(opened.sample.node(1, 0) == stored);  // read afresh: the unsaved move is gone
        QVERIFY(activate(board));
        pressUndo(board);
        QVERIFY(opened.sample.node(1, 0) == stored);
    }));
    // The main window's keys take back skill edits only.
    QVERIFY(!opened.window.skillHistory().canUndo());
}

void UndoRedoTest::menusTakeTheActionsOfOtherFeatures()
{
    OpenedArchive opened;
    opened.select({1, 2}, 1);
    int rowsSeen = 0;
    // The added part captures local variables by reference, so they have to live as long as the
    // menu can still be opened.
    opened.window.listMenu().addPart([&](QMenu& menu) {
        menu.addAction(QStringLiteral("另一项"), [&] {
            rowsSeen = int(opened.window.lstMain->selectionModel()->selectedRows().size());
        });
    });
    QCOMPARE(opened.listMenu(1, QStringLiteral("另一项")),
             listEntries({{"撤销", false}, {"重做", false}}, {{"另一项", true}}));
    // The right click lands on row 1, which is already selected, and leaves both selected rows in
    // place for the action.
    QCOMPARE(rowsSeen, 2);

    QVERIFY(WithNextModal<frmSkillTreeUI>([&] { opened.window.cmdEditSkillTreeUI_Click(); }, [&](frmSkillTreeUI& board) {
        QList<int> cells;
        // A part of the board's menu is also told the cell clicked, or -1 when the click falls
        // outside the cells.
        board.boardMenu().addPart([&](QMenu& menu, int cell) {
            cells << cell;
            menu.addAction(QStringLiteral("格子 %1").arg(cell));
        });
        // After the board's own parts (the picture's export, the copy and paste of a board).
        const QList<MenuEntry> onCell = RightClickMenu(board.lbl[45], {2, 2});
        // The board brings five entries of its own: undo, redo, the export, copy and paste. The
        // added one is therefore the sixth, at index 5.
        QCOMPARE(onCell.size(), 6);
        QCOMPARE(onCell[5].text, QStringLiteral("格子 45"));
        RightClickMenu(&board, {2, 2});
        // Two menus were opened, so two values are recorded, which also shows that the part ran
        // once per opening.
        QCOMPARE(cells, QList<int>({45, -1}));
    }));
}

QTEST_MAIN(UndoRedoTest)
#include "test_undo_redo.moc"

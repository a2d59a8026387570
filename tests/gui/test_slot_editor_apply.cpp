// What the slot editor leaves behind, opened by cmdEdit: apply writes the changed slots of
// every selected officer and rewrites exactly those cells of the list; cancel and the
// close box write nothing; a byte without a list entry survives every apply that did not
// touch it.
#include <set>
#include <utility>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

#include "editors/frmEdit.h"
#include "mainwindow/OfficerListModel.h"
#include "names/SkillNames.h"
#include "support/OfficerTable.h"
#include "support/SlotEditorView.h"

using namespace quorlane;
using quorlane::test::OfficerTable;

namespace {

using Cell = std::pair<int, int>;  // row, column

// Every cell the list was told to read again.
class CellSpy {
public:
    explicit CellSpy(OfficerListModel& model)
    {
        // With context_ as the receiver the connection ends when the spy is destroyed, so the
        // lambda never runs on a dead `this`.
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &context_,
                         [this](const QModelIndex& from, const QModelIndex& to) {
                             // dataChanged names a rectangle whose two corners both belong to it,
                             // hence <=. From (1, 5) to (1, 6) two cells are recorded.
                             for (int row = from.row(); row <= to.row(); ++row)
                                 for (int column = from.column(); column <= to.column(); ++column)
                                     cells_.insert({row, column});
                         });
    }
    // A set: a cell reported twice counts once, so the tests check which cells were refreshed and
    // not how often.
    const std::set<Cell>& cells() const { return cells_; }

private:
    QObject context_;
    std::set<Cell> cells_;
};

// Takes an int for the callers' sake but narrows it to a byte, so the id must lie in 0 to 255; -1
// would silently be looked up as 255.
QString nameOf(int id)
{
    const std::string_view name = SkillName(static_cast<std::uint8_t>(id));
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// The list's texts of every slot cell, row by row.
QStringList allCells(OfficerTable& table)
{
    // Slot s of row r ends up at index r * SlotCount + s, which batchWritesExactlyTheChangedSlots
    // relies on to patch single cells.
    QStringList texts;
    for (int row = 0; row < table.state.OfficerCount; ++row)
        for (int slot = 0; slot < SlotCount; ++slot)
            texts << table.cell(row, slot);
    return texts;
}

} // namespace

// The function given to editSelection works on the open editor, and the records are compared after
// it has closed. The tests therefore see what was left behind and not a state halfway.
class SlotEditorApplyTest : public QObject {
    Q_OBJECT

private slots:
    void applyingAtOnceChangesNothing();
    void batchWritesExactlyTheChangedSlots();
    void rowSetBackIsWrittenToEverySelectedOfficer();
    void cancelAndCloseBoxWriteNothing_data();
    void cancelAndCloseBoxWriteNothing();
    void byteWithoutEntrySurvivesApply();
    void byteWithoutEntryIsWrittenOnceChosen();
};

void SlotEditorApplyTest::applyingAtOnceChangesNothing()
{
    OfficerTable table(6);
    // Rows 1, 3 and 4 are selected and 3 is current, so the editor starts from officer 3's slots.
    // An apply that wrote all its rows would give them to officers 1 and 4.
    table.selectRows({1, 3, 4}, 3);
    const auto before = table.records();
    // Made after the selection and before the edit, so it records only what the edit refreshes.
    CellSpy spy(*table.main.officerList());

    // Neither Rejected (0) nor Accepted (1), so an editor that never finished cannot pass for
    // either.
    int result = -1;
    QVERIFY(table.editSelection([&](frmEdit& editor) {
        QObject::connect(&editor, &QDialog::finished, [&](int code) { result = code; });
        QTest::mouseClick(editor.cmdSet, Qt::LeftButton);
    }));

    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(table.records() == before);
    QVERIFY(spy.cells().empty());
    // An apply without changes must not add an undo step that does nothing.
    QVERIFY(!table.main.skillHistory().canUndo());
}

void SlotEditorApplyTest::batchWritesExactlyTheChangedSlots()
{
    OfficerTable table(6);
    table.selectRows({1, 3, 4}, 3);
    auto expected = table.records();
    const QStringList cellsBefore = allCells(table);
    CellSpy spy(*table.main.officerList());

    int slot5 = -1;
    QVERIFY(table.editSelection([&](frmEdit& editor) {
        // Slot 5 by the list, slot 30 by typing its id.
        slot5 = (editor.cmb[5]->currentIndex() + 1) % 66;
        editor.cmb[5]->setCurrentIndex(slot5);
        // Typing then replaces the old id; without the selection the digits would be added to it.
        editor.txtEdit[30]->selectAll();
        QTest::keyClicks(editor.txtEdit[30], QStringLiteral("47"));
        QCOMPARE(test::YellowRows(editor), QList<int>({5, 30}));
        QTest::mouseClick(editor.cmdSet, Qt::LeftButton);
    }));

    std::set<Cell> expectedCells;
    QStringList expectedTexts = cellsBefore;
    for (const int row : {1, 3, 4}) {
        expected[row][5] = static_cast<std::uint8_t>(slot5);
        expected[row][30] = 47;
        for (const auto& [slot, id] : {std::pair{5, slot5}, std::pair{30, 47}}) {
            expectedCells.insert({row, OfficerListModel::slotColumn(slot)});
            // For row 3 and slot 30 this is 3 * 49 + 30 = 177, the place allCells gives that cell.
            expectedTexts[row * SlotCount + slot] = nameOf(id);
        }
    }
    QVERIFY(table.records() == expected);
    // Three officers times two slots: exactly six cells. A refresh of whole rows or of the whole
    // list fails here.
    QVERIFY(spy.cells() == expectedCells);
    QCOMPARE(allCells(table), expectedTexts);
}

void SlotEditorApplyTest::rowSetBackIsWrittenToEverySelectedOfficer()
{
    OfficerTable table(5);
    // The same slot differs between the two: 10 for the current officer, whom the editor shows,
    // and 20 for the other.
    table.putSlot(2, 3, 10);
    table.putSlot(4, 3, 20);
    table.selectRows({2, 4}, 2);
    auto expected = table.records();

    QVERIFY(table.editSelection([&](frmEdit& editor) {
        // Goes to 11 and back, so the row ends on officer 2's own value. It still counts as
        // changed, because having been touched is what decides and not a comparison with the value
        // at loading.
        editor.cmb[3]->setCurrentIndex(11);
        editor.cmb[3]->setCurrentIndex(10);
        QCOMPARE(test::LookOfRow(editor, 3), test::RowLook::Yellow);
        QTest::mouseClick(editor.cmdSet, Qt::LeftButton);
    }));

    // Officer 2 already had 10, so only officer 4 changes. Skipping the row as unchanged would
    // leave 20 here.
    expected[4][3] = 10;
    QVERIFY(table.records() == expected);
    QCOMPARE(table.cell(4, 3), nameOf(10));
}

void SlotEditorApplyTest::cancelAndCloseBoxWriteNothing_data()
{
    QTest::addColumn<bool>("byCloseBox");
    QTest::newRow("cmdCancel") << false;
    QTest::newRow("close box") << true;
}

void SlotEditorApplyTest::cancelAndCloseBoxWriteNothing()
{
    QFETCH(bool, byCloseBox);
    OfficerTable table(4);
    table.selectRows({0, 1, 2, 3}, 0);
    const auto before = table.records();
    CellSpy spy(*table.main.officerList());

    int result = -1;
    QVERIFY(table.editSelection([&](frmEdit& editor) {
        QObject::connect(&editor, &QDialog::finished, [&](int code) { result = code; });
        // One change through a list and one through a box, in the first and the last row, so that
        // leaving really has something to throw away.
        editor.cmb[0]->setCurrentIndex(40);
        editor.txtEdit[48]->setText(QStringLiteral("2"));
        if (byCloseBox)
            QVERIFY(editor.close());
        else
            QTest::mouseClick(editor.cmdCancel, Qt::LeftButton);
    }));

    // Closing a QDialog by its close box rejects it, so both ways out give the same result.
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(table.records() == before);
    QVERIFY(spy.cells().empty());
}

void SlotEditorApplyTest::byteWithoutEntrySurvivesApply()
{
    OfficerTable table(3);
    // 200 lies past the last entry, 65, so no entry of the row's list can stand for it.
    table.putSlot(0, 7, 200);
    table.putSlot(2, 7, 9);
    table.selectRows({0, 2}, 0);
    auto expected = table.records();

    QVERIFY(table.editSelection([&](frmEdit& editor) {
        // Changes another row than 7, so the apply does write something while the row without an
        // entry stays untouched.
        editor.cmb[5]->setCurrentIndex(1);
        QTest::mouseClick(editor.cmdSet, Qt::LeftButton);
    }));

    // Slot 7 is left out of the expected changes: it keeps 200 and 9. If the row had fallen back
    // to entry 0 and been written, both would be 0.
    expected[0][5] = 1;
    expected[2][5] = 1;
    QVERIFY(table.records() == expected);
    QCOMPARE(table.cell(0, 7), QStringLiteral("无"));
}

void SlotEditorApplyTest::byteWithoutEntryIsWrittenOnceChosen()
{
    OfficerTable table(3);
    table.putSlot(1, 7, 66);
    table.selectRows({1}, 1);

    QVERIFY(table.editSelection([&](frmEdit& editor) {
        // The list stands on no entry (-1) for 66, so choosing entry 0 is a real change. Had it
        // already rested on 0, no change would be signalled and 66 would stay.
        editor.cmb[7]->setCurrentIndex(0);
        QCOMPARE(editor.txtEdit[7]->text(), QStringLiteral("0"));
        QTest::mouseClick(editor.cmdSet, Qt::LeftButton);
    }));

    QCOMPARE(int(table.state.SkillRecords[1].Slots[7]), 0);
    QCOMPARE(table.cell(1, 7), nameOf(0));
}

QTEST_MAIN(SlotEditorApplyTest)
#include "test_slot_editor_apply.moc"

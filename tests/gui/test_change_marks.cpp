// The officer list's marks of changed cells on a generated archive: a cell whose slot an
// apply changed is tinted and its tool tip says what it was, the other cells are not;
// Ctrl+Z back to the saved id clears the mark, Ctrl+Y sets it again; a save clears every
// mark (an undo after it marks the cell again, as it differs from the file), and so does
// an open.
#include <QBrush>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "editors/frmEdit.h"
#include "mainwindow/OfficerListModel.h"
#include "mainwindow/frmMain.h"
#include "names/EntryTexts.h"
#include "names/SkillNames.h"
#include "session/EditSession.h"
#include "session/qt/SessionDocument.h"
#include "support/MessageRecorder.h"
#include "support/ModalAnswerer.h"
#include "support/SampleFolder.h"
#include "support/WindowActivation.h"

using namespace quorlane;

namespace {

struct OpenedWindow {
    OpenedWindow()
    {
        folder.write(Edition::Japanese, 20, 5);
        main.cmdOpen_Click();
        main.show();
    }

    QModelIndex cell(int officer, int slot) { return main.officerList()->index(officer, OfficerListModel::slotColumn(slot)); }
    bool marked(int officer, int slot) { return cell(officer, slot).data(Qt::BackgroundRole).isValid(); }
    QString tip(int officer, int slot) { return cell(officer, slot).data(Qt::ToolTipRole).toString(); }
    int markedCells()
    {
        int count = 0;
        for (int k = 0; k < 20; ++k)
            for (int s = 0; s < SlotCount; ++s)
                count += marked(k, s) ? 1 : 0;
        return count;
    }
    std::uint8_t id(int officer, int slot) { return session.state().SkillRecords[std::size_t(officer)].Slots[std::size_t(slot)]; }

    // Slot `slot` of the selected officers set to `id` through the slot editor.
    void apply(std::initializer_list<int> officers, int slot, int id)
    {
        QItemSelectionModel& selection = *main.lstMain->selectionModel();
        selection.clear();
        for (const int row : officers)
            selection.select(main.officerList()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection.setCurrentIndex(main.officerList()->index(*officers.begin(), 0), QItemSelectionModel::NoUpdate);
        test::ModalAnswerer answerer([&](QWidget* modal) {
            auto& editor = *qobject_cast<frmEdit*>(modal);
            editor.cmb[slot]->setCurrentIndex(id);
            editor.cmdSet->click();
        });
        main.cmdEdit_Click();
        QVERIFY(answerer.answered());
    }

    test::SampleFolder folder;
    test::MessageRecorder messages;
    EditSession session;
    SessionDocument document{session};
    frmMain main{document};
};

QString entryOf(std::uint8_t id)
{
    return QString::fromStdString(NumberedEntry(id, SkillName(id)));
}

} // namespace

class ChangeMarksTest : public QObject {
    Q_OBJECT

private slots:
    void aChangedCellIsTintedAndTellsWhatItWas();
    void undoBackToTheSavedIdClearsTheMark();
    void aSaveAndAnOpenClearEveryMark();
};

void ChangeMarksTest::aChangedCellIsTintedAndTellsWhatItWas()
{
    OpenedWindow window;
    QCOMPARE(window.markedCells(), 0);
    const std::uint8_t was3 = window.id(3, 5);
    const std::uint8_t was8 = window.id(8, 5);
    const int id = (was3 + 1) % 66;
    window.apply({3, 8}, 5, id);
    QCOMPARE(window.cell(3, 5).data(Qt::BackgroundRole).value<QBrush>().color(), ChangedCellColour());
    QCOMPARE(window.tip(3, 5), QStringLiteral("原为 ") + entryOf(was3));
    QCOMPARE(window.marked(8, 5), was8 != id);
    QCOMPARE(window.markedCells(), 1 + (was8 != id ? 1 : 0));
    QVERIFY(window.tip(3, 6).isEmpty());
    QVERIFY(window.tip(4, 5).isEmpty());
    // Neither the index nor the name column is ever marked.
    QVERIFY(!window.main.officerList()->index(3, OfficerListModel::NameColumn).data(Qt::BackgroundRole).isValid());
}

void ChangeMarksTest::undoBackToTheSavedIdClearsTheMark()
{
    OpenedWindow window;
    const std::uint8_t was = window.id(2, 40);
    window.apply({2}, 40, (was + 1) % 66);
    window.apply({2}, 40, (was + 2) % 66);
    QCOMPARE(window.tip(2, 40), QStringLiteral("原为 ") + entryOf(was));
    QVERIFY(test::BecomesActive(window.main));
    QTest::keyClick(&window.main, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window.tip(2, 40), QStringLiteral("原为 ") + entryOf(was));
    QTest::keyClick(&window.main, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window.id(2, 40), was);
    QCOMPARE(window.markedCells(), 0);
    QTest::keyClick(&window.main, Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(window.marked(2, 40));
    // A change set back by hand to the saved id is no change either.
    window.apply({2}, 40, was);
    QCOMPARE(window.markedCells(), 0);
}

void ChangeMarksTest::aSaveAndAnOpenClearEveryMark()
{
    OpenedWindow window;
    const std::uint8_t was = window.id(6, 0);
    const std::uint8_t now = std::uint8_t((was + 1) % 66);
    window.apply({6, 7}, 0, now);
    QVERIFY(window.marked(6, 0));
    window.main.cmdSave_Click();
    QCOMPARE(window.messages.texts(), QStringList{QStringLiteral("保存技能盘完毕！")});
    QCOMPARE(window.markedCells(), 0);

    // Taken back after the save, the slot differs from the file again: it was `now` there.
    QVERIFY(test::BecomesActive(window.main));
    QTest::keyClick(&window.main, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window.id(6, 0), was);
    QCOMPARE(window.tip(6, 0), QStringLiteral("原为 ") + entryOf(now));

    window.main.cmdOpen_Click();
    QCOMPARE(window.markedCells(), 0);
}

QTEST_MAIN(ChangeMarksTest)
#include "test_change_marks.moc"

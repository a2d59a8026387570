// A batch edit through the slot editor on a generated archive: the data file stays as it
// was until the main window's save, which then writes exactly the changed slots.
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "archive/ArchiveState.h"
#include "editors/frmEdit.h"
#include "mainwindow/OfficerListModel.h"
#include "mainwindow/frmMain.h"
#include "session/EditSession.h"
#include "support/MessageRecorder.h"
#include "support/ModalAnswerer.h"
#include "support/SampleFolder.h"
#include "tests/support/TestFiles.h"
#include "session/qt/SessionDocument.h"

using namespace quorlane;
using quorlane::test::MessageRecorder;
using quorlane::test::ModalAnswerer;
using quorlane::test::SampleFolder;

// Runs one batch edit from open to save and compares whole files byte for byte. A generated folder
// of 60 officers is opened through the window's command, three rows are selected, and a callback
// fills in the slot editor that opens over the window. The expected values come out of that
// callback through captured variables, then are looked for first in the session's state and
// afterwards in the data file. The order matters: the file's bytes are read before the open and
// again before the save, so a write made too early shows up.
class SlotEditorSaveTest : public QObject {
    Q_OBJECT

private slots:
    void batchEditReachesTheFileOnlyBySave();
};

void SlotEditorSaveTest::batchEditReachesTheFileOnlyBySave()
{
    SampleFolder folder;
    const sample::SampleLayout layout = folder.write(Edition::Japanese, 60, 4);
    const testing::Bytes data = testing::ReadWholeFile(layout.dataPath);
    const testing::Bytes index = testing::ReadWholeFile(layout.indexPath);
    MessageRecorder messages;
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    // Taken before the open and read after the edit, so the session has to keep filling this same
    // state object.
    const ArchiveState& state = session.state();
    window.cmdOpen_Click();
    QCOMPARE(window.officerList()->rowCount(), 60);

    const std::vector<int> officers{3, 17, 41};
    QItemSelectionModel& selection = *window.lstMain->selectionModel();
    for (const int row : officers)
        selection.select(window.officerList()->index(row, 0),
                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current row to 17 and leaves the three selected rows as they are.
    selection.setCurrentIndex(window.officerList()->index(17, 0), QItemSelectionModel::NoUpdate);

    int slot5 = -1;
    int slot30 = -1;
    // Set up before cmdEdit is clicked, since the callback has to act while the modal editor is
    // open.
    ModalAnswerer answerer([&](QWidget* modal) {
        auto& editor = *qobject_cast<frmEdit*>(modal);
        editor.cmb[5]->setFocus();
        // Id 65 is the last entry, where Down would change nothing, so the step goes up to 64
        // there; from 12 it goes down to 13.
        QTest::keyClick(editor.cmb[5], editor.cmb[5]->currentIndex() == 65 ? Qt::Key_Up : Qt::Key_Down);
        slot5 = editor.cmb[5]->currentIndex();
        // Adding 7 modulo 66 gives another id that is still in the list: 60 becomes 67 % 66 = 1.
        slot30 = (editor.cmb[30]->currentIndex() + 7) % 66;
        editor.txtEdit[30]->selectAll();
        QTest::keyClicks(editor.txtEdit[30], QString::number(slot30));
        QTest::mouseClick(editor.cmdSet, Qt::LeftButton);
    });
    QTest::mouseClick(window.cmdEdit, Qt::LeftButton);
    QVERIFY(answerer.answered());
    QVERIFY(slot5 >= 0 && slot30 >= 0);

    // In memory only.
    for (const int officer : officers) {
        QCOMPARE(int(state.SkillRecords[officer].Slots[5]), slot5);
        QCOMPARE(int(state.SkillRecords[officer].Slots[30]), slot30);
    }
    QVERIFY(testing::ReadWholeFile(layout.dataPath) == data);
    QVERIFY(messages.messages().empty());

    QTest::mouseClick(window.cmdSave, Qt::LeftButton);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存技能盘完毕！")});
    // A slot is one byte at the record's offset plus the slot number, so six bytes of the copy
    // change and a stray write elsewhere fails the comparison.
    testing::Bytes expected = data;
    for (const int officer : officers) {
        expected[std::size_t(layout.recordOffsets[officer]) + 5] = std::uint8_t(slot5);
        expected[std::size_t(layout.recordOffsets[officer]) + 30] = std::uint8_t(slot30);
    }
    QVERIFY(testing::ReadWholeFile(layout.dataPath) == expected);
    QVERIFY(testing::ReadWholeFile(layout.indexPath) == index);
}

QTEST_MAIN(SlotEditorSaveTest)
#include "test_slot_editor_save.moc"

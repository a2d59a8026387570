// The main window's two ways into the slot editor and its unloading: the double click on
// a row and cmdEdit, with their titles and the officer the rows start from; nothing at
// all without a current row; the editor modal over the main window, centred, with its
// icons and the focus on cmdCancel; gone with the main window.
#include <vector>

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QtTest>

#include "mainwindow/SlotEditorCommands.h"
#include "editors/frmEdit.h"
#include "mainwindow/OfficerListModel.h"
#include "platform/WindowIcons.h"
#include "support/ModalAnswerer.h"
#include "support/OfficerTable.h"

using namespace quorlane;
using quorlane::test::ModalAnswerer;
using quorlane::test::OfficerTable;

namespace {

// What the editor showed when it opened.
struct Opened {
    QString title;
    // -1 is no row, so a reading that never took place cannot match an expected officer.
    std::int32_t mainSelected = -1;
    std::vector<QString> boxes;
    bool modal = false;
    QWidget* owner = nullptr;
    bool active = false;
    QString focus;  // the object name of the focus widget once the editor is active
    QPoint centre;
};

// Arms an answer that reads the editor, then leaves it with `leave` (cancel by default).
class EditorReader {
public:
    // Has to exist before the command that opens the editor, because that command does not return
    // while the editor is open. `leave` is captured by value, since it is called long after the
    // constructor has ended.
    explicit EditorReader(std::function<void(frmEdit&)> leave = {})
        : answerer_([this, leave](QWidget* modal) {
              auto* editor = qobject_cast<frmEdit*>(modal);
              // Some other modal window came up. It is closed so that the test does not hang, and
              // the empty reading then fails the comparisons.
              if (editor == nullptr) {
                  modal->close();
                  return;
              }
              // Everything is read before `leave` runs, as that may change rows and closes the
              // editor.
              opened.title = editor->windowTitle();
              opened.mainSelected = editor->MainSelected();
              for (QLineEdit* box : editor->txtEdit)
                  opened.boxes.push_back(box->text());
              opened.modal = editor->isModal();
              opened.owner = editor->parentWidget();
              // There is a focus widget only once the window is active, so the wait has to come
              // before the focus is read.
              opened.active = QTest::qWaitForWindowActive(editor);
              if (QWidget* focus = QApplication::focusWidget())
                  opened.focus = focus->objectName();
              // The frame includes the title bar, so it is the whole window whose centre is taken
              // and not just its contents.
              opened.centre = editor->frameGeometry().center();
              // A `leave` given by a test must close the editor itself; cancel is pressed only
              // when there is none.
              if (leave)
                  leave(*editor);
              else
                  QTest::mouseClick(editor->cmdCancel, Qt::LeftButton);
          })
    {
    }

    bool answered() const { return answerer_.answered(); }

    // Declared before answerer_, whose function writes into it, so it is built first and destroyed
    // last.
    Opened opened;

private:
    ModalAnswerer answerer_;
};

// The expected box texts, taken from the records: each slot's byte in decimal, also for ids that
// have no entry.
std::vector<QString> boxesOf(const OfficerTable& table, int officer)
{
    std::vector<QString> texts;
    for (int slot = 0; slot < SlotCount; ++slot)
        texts.push_back(QString::number(table.state.SkillRecords[officer].Slots[slot]));
    return texts;
}

QString nameOfRow(OfficerTable& table, int row)
{
    return table.main.officerList()->index(row, OfficerListModel::NameColumn).data().toString();
}

} // namespace

class SlotEditorOpeningTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cmdEditTitles_data();
    void cmdEditTitles();
    void doubleClickOpensTheRow();
    void doubleClickWithSeveralSelectedWritesToAll();
    void oneOfficerAfterAnother();
    void nothingOpensWithoutCurrentRow_data();
    void nothingOpensWithoutCurrentRow();
    void opensModalCentredWithFocusOnCancel();
    void getsItsIcons();
    void closingTheMainWindowUnloadsTheEditor();
};

// Qt Test runs this before every test and every data row, so an editor left open by one of them is
// reported here and does not disturb the next silently.
void SlotEditorOpeningTest::init()
{
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void SlotEditorOpeningTest::cmdEditTitles_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("batch");

    QTest::newRow("one row") << QList<int>{4} << 4 << false;
    QTest::newRow("two rows") << QList<int>{1, 4} << 4 << true;
    // The current row is neither the first nor the last selected, so an editor that took either of
    // those would be caught.
    QTest::newRow("three rows, current in the middle") << QList<int>{0, 3, 5} << 3 << true;
}

void SlotEditorOpeningTest::cmdEditTitles()
{
    QFETCH(QList<int>, rows);
    QFETCH(int, current);
    QFETCH(bool, batch);

    OfficerTable table(6);
    QItemSelectionModel& selection = *table.main.lstMain->selectionModel();
    // Selects without moving the current row; each call adds to the rows selected before.
    for (const int row : rows)
        selection.select(table.main.officerList()->index(row, 0),
                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current row and leaves the selection alone. An ordinary setCurrentIndex
    // on the view would replace the rows just selected.
    selection.setCurrentIndex(table.main.officerList()->index(current, 0), QItemSelectionModel::NoUpdate);

    EditorReader reader;
    table.main.cmdEdit_Click();
    QVERIFY(reader.answered());
    // With several rows selected cmdEdit gives the batch title; with one it names the officer. In
    // both cases the boxes start from the current row.
    QCOMPARE(reader.opened.title, batch ? QStringLiteral("批量编辑技能")
                                        : QStringLiteral("编辑技能 - ") + nameOfRow(table, current));
    QCOMPARE(reader.opened.mainSelected, current);
    QVERIFY(reader.opened.boxes == boxesOf(table, current));
}

void SlotEditorOpeningTest::doubleClickOpensTheRow()
{
    OfficerTable table(6);
    table.main.show();
    // The clicks are aimed at a place on the screen, so the list must be shown and laid out before
    // that place is worked out.
    QVERIFY(QTest::qWaitForWindowExposed(&table.main));
    QTableView& list = *table.main.lstMain;
    const QPoint onRow = list.visualRect(table.main.officerList()->index(2, 1)).center();

    EditorReader reader;
    // The events a double click brings: a click, then a press that the system reports
    // as the double click, then the release.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, onRow);
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, onRow);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, onRow);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, onRow);
    QVERIFY(reader.answered());
    QCOMPARE(reader.opened.title, QStringLiteral("编辑技能 - ") + nameOfRow(table, 2));
    QCOMPARE(reader.opened.mainSelected, 2);
    QVERIFY(reader.opened.boxes == boxesOf(table, 2));
}

void SlotEditorOpeningTest::doubleClickWithSeveralSelectedWritesToAll()
{
    OfficerTable table(5);
    table.selectRows({0, 2, 3}, 2);
    EditorReader reader([](frmEdit& editor) {
        editor.cmb[9]->setCurrentIndex(64);
        QTest::mouseClick(editor.cmdSet, Qt::LeftButton);
    });
    // Called directly and not by mouse, because a real click would first reduce the selection to
    // one row.
    table.main.lstMain_DblClick();
    QVERIFY(reader.answered());
    // Unlike cmdEdit, the double click names the single officer even with several selected, yet
    // the apply below still reaches all three.
    QCOMPARE(reader.opened.title, QStringLiteral("编辑技能 - ") + nameOfRow(table, 2));
    for (const int officer : {0, 2, 3})
        QCOMPARE(int(table.state.SkillRecords[officer].Slots[9]), 64);
    // The officers that were not selected keep the value the table gave them at the start.
    for (const int officer : {1, 4})
        QCOMPARE(int(table.state.SkillRecords[officer].Slots[9]), int(OfficerTable::DefaultSlot(officer, 9)));
}

void SlotEditorOpeningTest::oneOfficerAfterAnother()
{
    OfficerTable table(6);
    table.selectRows({1}, 1);
    {
        // The block ends the first reader before the second is made, so that two of them never
        // wait for the same editor.
        EditorReader first([](frmEdit& editor) {
            editor.cmb[0]->setCurrentIndex(30);  // an edit thrown away by the cancel
            QTest::mouseClick(editor.cmdCancel, Qt::LeftButton);
        });
        table.main.cmdEdit_Click();
        QVERIFY(first.answered());
        QCOMPARE(first.opened.mainSelected, 1);
    }
    table.selectRows({5}, 5);
    EditorReader second;
    table.main.cmdEdit_Click();
    QVERIFY(second.answered());
    QCOMPARE(second.opened.title, QStringLiteral("编辑技能 - ") + nameOfRow(table, 5));
    QCOMPARE(second.opened.mainSelected, 5);
    // Boxes from officer 5's record show that neither officer 1's slots nor the discarded entry 30
    // were carried over.
    QVERIFY(second.opened.boxes == boxesOf(table, 5));
}

void SlotEditorOpeningTest::nothingOpensWithoutCurrentRow_data()
{
    QTest::addColumn<bool>("otherRowsSelected");
    QTest::newRow("no current row") << false;
    QTest::newRow("current row deselected, others selected") << true;
}

void SlotEditorOpeningTest::nothingOpensWithoutCurrentRow()
{
    QFETCH(bool, otherRowsSelected);
    OfficerTable table(3);
    if (otherRowsSelected)
        table.selectRows({1, 2}, 0);
    else
        table.main.lstMain->selectionModel()->clear();
    const auto before = table.records();

    ModalAnswerer answerer([](QWidget* modal) { modal->close(); }, 200);
    // The two commands and the two handlers are tried in turn; a single editor from any of them
    // would be answered and fail the test.
    OpenSlotEditorForRow(table.main);
    OpenSlotEditorForSelection(table.main);
    table.main.lstMain_DblClick();
    table.main.cmdEdit_Click();
    // Keeps events running for a while, so an editor opened late, by a timer or a queued call, is
    // noticed too.
    QTest::qWait(300);
    QVERIFY(!answerer.answered());
    QVERIFY(table.main.findChild<frmEdit*>() == nullptr);
    QVERIFY(table.records() == before);
}

void SlotEditorOpeningTest::opensModalCentredWithFocusOnCancel()
{
    OfficerTable table(3);
    table.selectRows({0}, 0);
    table.main.show();
    EditorReader reader;
    table.main.cmdEdit_Click();
    QVERIFY(reader.answered());
    QVERIFY(reader.opened.modal);
    QCOMPARE(reader.opened.owner, &table.main);
    QVERIFY(reader.opened.active);
    QCOMPARE(reader.opened.focus, QStringLiteral("cmdCancel"));
    // Measured against the whole screen and not the part left free by a taskbar.
    const QPoint screenCentre = table.main.screen()->geometry().center();
    // QRect::center drops half pixels, so an exact match cannot be expected. One pixel off both
    // across and down still passes.
    QVERIFY2((reader.opened.centre - screenCentre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("centre %1,%2").arg(reader.opened.centre.x()).arg(reader.opened.centre.y())));
    // Unloaded once closed.
    QVERIFY(table.main.findChild<frmEdit*>() == nullptr);
}

void SlotEditorOpeningTest::getsItsIcons()
{
    OfficerTable table(2);
    table.selectRows({0}, 0);
    std::vector<IconSend> sends;
    // Keeps the former observer, so that it can be put back once the command is done.
    const IconSendObserver previous =
        SetIconSendObserver([&sends](const IconSend& send) { sends.push_back(send); });
    QWidget* editorWindow = nullptr;
    ModalAnswerer answerer([&editorWindow](QWidget* modal) {
        editorWindow = modal;
        qobject_cast<QDialog*>(modal)->reject();
    });
    table.main.cmdEdit_Click();
    // Restored before the first check: a failing check returns at once, and the observer would go
    // on holding a reference to the dead `sends`.
    SetIconSendObserver(previous);

    QVERIFY(answerer.answered());
    // Big then small, each first to the top of the owner chain, the main window.
    QCOMPARE(sends.size(), std::size_t(4));
    QCOMPARE(sends[0].window, &table.main);
    // editorWindow is only compared as an address here; the window itself is already gone.
    QCOMPARE(sends[1].window, editorWindow);
    QCOMPARE(sends[2].window, &table.main);
    QCOMPARE(sends[3].window, editorWindow);
    QVERIFY(sends[0].kind == IconKind::Big && sends[1].kind == IconKind::Big);
    QVERIFY(sends[2].kind == IconKind::Small && sends[3].kind == IconKind::Small);
    // Only the editor's own two sends are checked for an icon handle; those to the main window are
    // checked for target and size.
    QVERIFY(sends[1].icon != 0 && sends[3].icon != 0);
}

void SlotEditorOpeningTest::closingTheMainWindowUnloadsTheEditor()
{
    OfficerTable table(3);
    table.selectRows({0, 1, 2}, 0);
    table.main.show();
    const auto before = table.records();
    // QPointer turns null when its widget is destroyed, so it tells an unloaded editor from one
    // that is merely hidden.
    QPointer<QWidget> editor;
    ModalAnswerer answerer([&](QWidget* modal) {
        editor = modal;
        static_cast<frmEdit*>(modal)->cmb[4]->setCurrentIndex(50);
        // Closes the main window from inside the editor's modal loop, with an edit in row 4 not
        // yet applied.
        table.main.close();
    });
    // Has to come back although nobody pressed a button in the editor: closing the main window
    // must end the modal loop.
    table.main.cmdEdit_Click();

    QVERIFY(answerer.answered());
    QVERIFY(!answerer.timedOut());
    QVERIFY(editor.isNull());
    // The pending choice of entry 50 is dropped, as a cancel would do, and is not written on the
    // way out.
    QVERIFY(table.records() == before);
    QVERIFY(!table.main.isVisible());
    UnloadSlotEditor();  // nothing loaded now: nothing to do
}

QTEST_MAIN(SlotEditorOpeningTest)
#include "test_slot_editor_opening.moc"

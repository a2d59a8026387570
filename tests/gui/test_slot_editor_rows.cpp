// A row's list and box keep each other in step: what a typed or written text does to the
// list, to the box and to the row's mark, how the events of the two map onto Qt's
// signals, and where the caret ends up while the user types.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "editors/frmEdit.h"
#include "support/OfficerTable.h"
#include "support/SlotEditorView.h"
#include "support/WindowActivation.h"

using namespace quorlane;
using quorlane::test::LookOfRow;
using quorlane::test::OfficerTable;
using quorlane::test::RowLook;

namespace {

constexpr int Officer = 1;
constexpr int Row = 5;
constexpr int StartId = 12;

enum class Entry { Typed, Written };

struct Editing {
    OfficerTable table{3};
    std::unique_ptr<frmEdit> editor;

    Editing()
    {
        table.putSlot(Officer, Row, StartId);
        editor = std::make_unique<frmEdit>(table.main, Officer, table.record(Officer));
        editor->show();
    }

    QLineEdit& box() { return *editor->txtEdit[Row]; }
    QComboBox& list() { return *editor->cmb[Row]; }

    // The user clicks into the box, which selects its text, and types over it.
    bool typeOver(const QString& text)
    {
        editor->activateWindow();
        if (!test::BecomesActive(*editor))
            return false;
        QTest::mouseClick(&box(), Qt::LeftButton);
        if (!QTest::qWaitFor([this] { return box().selectedText() == box().text(); }))
            return false;
        if (text.isEmpty())
            QTest::keyClick(&box(), Qt::Key_Backspace);
        else
            QTest::keyClicks(&box(), text);
        return true;
    }
};

} // namespace

class SlotEditorRowsTest : public QObject {
    Q_OBJECT

private slots:
    void boxTextDecidesTheList_data();
    void boxTextDecidesTheList();
    void digitsTypedOneByOneStayInPlace();
    void rewriteLeavesTheCaretAtTheEnd();
    void listChoiceWritesTheBox();
    void unchangedWritesRaiseNothing();
    void rowChangedAndSetBackStaysYellow();
    void focusSelectsTheWholeBox();
    void idAboveTheListIsShownAndKept();
    void escapeAndEnterDoNotCloseTheEditor();
};

void SlotEditorRowsTest::boxTextDecidesTheList_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("marked");

    struct Case {
        const char* name;
        Entry entry;
        const char* text;
        int id;
        const char* shown;
        bool marked;
    };
    // The row starts on id 12. Typed texts go in key by key, each key raising the box's
    // handling; written ones arrive whole, as the program or a paste would put them.
    static constexpr Case cases[] = {
        {"typed 0", Entry::Typed, "0", 0, "0", true},
        {"typed 65", Entry::Typed, "65", 65, "65", true},
        {"typed 66: the 6 counts", Entry::Typed, "66", 6, "66", true},
        {"typed -1", Entry::Typed, "-1", StartId, "-1", false},
        {"typed abc", Entry::Typed, "abc", StartId, "abc", false},
        {"emptied", Entry::Typed, "", StartId, "", false},
        {"typed 3.6", Entry::Typed, "3.6", 4, "4", true},
        {"typed 64.5: 64 was chosen at its second digit", Entry::Typed, "64.5", 64, "64.5", true},
        {"typed 65.2: 65 was chosen at its second digit", Entry::Typed, "65.2", 65, "65.2", true},
        {"typed 07", Entry::Typed, "07", 7, "7", true},
        {"written 0", Entry::Written, "0", 0, "0", true},
        {"written 65", Entry::Written, "65", 65, "65", true},
        {"written 66", Entry::Written, "66", StartId, "66", false},
        {"written -1", Entry::Written, "-1", StartId, "-1", false},
        {"written abc", Entry::Written, "abc", StartId, "abc", false},
        {"written empty", Entry::Written, "", StartId, "", false},
        {"written 3.6", Entry::Written, "3.6", 4, "4", true},
        {"written 64.5", Entry::Written, "64.5", 64, "64", true},
        {"written 65.2", Entry::Written, "65.2", StartId, "65.2", false},
        {"written 07", Entry::Written, "07", 7, "7", true},
        {"written 2.5, half to even", Entry::Written, "2.5", 2, "2", true},
        {"written 3.5, half to even", Entry::Written, "3.5", 4, "4", true},
        {"written 0.4", Entry::Written, "0.4", 0, "0", true},
        {"written -0.4, below 0", Entry::Written, "-0.4", StartId, "-0.4", false},
        {"written +9", Entry::Written, "+9", 9, "9", true},
        {"written with blanks", Entry::Written, " 8 ", 8, "8", true},
        {"written 1e1", Entry::Written, "1e1", StartId, "1e1", false},
        {"written .5, half to even", Entry::Written, ".5", 0, "0", true},
        {"written 5.", Entry::Written, "5.", 5, "5", true},
        {"written -0", Entry::Written, "-0", 0, "0", true},
        {"written 1.2.3", Entry::Written, "1.2.3", StartId, "1.2.3", false},
        {"written a number too long for any id", Entry::Written, "123456789012345678901234567890",
         StartId, "123456789012345678901234567890", false},
        {"written 12.0, the id it holds", Entry::Written, "12.0", StartId, "12.0", true},
    };
    for (const Case& c : cases)
        QTest::newRow(c.name) << c.entry << QString::fromLatin1(c.text) << c.id
                              << QString::fromLatin1(c.shown) << c.marked;
}

void SlotEditorRowsTest::boxTextDecidesTheList()
{
    QFETCH(Entry, entry);
    QFETCH(QString, text);
    QFETCH(int, id);
    QFETCH(QString, shown);
    QFETCH(bool, marked);

    Editing editing;
    if (entry == Entry::Typed)
        QVERIFY(editing.typeOver(text));
    else
        editing.box().setText(text);

    QCOMPARE(editing.list().currentIndex(), id);
    QCOMPARE(editing.box().text(), shown);
    QCOMPARE(LookOfRow(*editing.editor, Row), marked ? RowLook::Yellow : RowLook::Plain);
    QCOMPARE(test::YellowRows(*editing.editor), marked ? QList<int>{Row} : QList<int>{});
}

void SlotEditorRowsTest::digitsTypedOneByOneStayInPlace()
{
    Editing editing;
    QVERIFY(editing.typeOver(QStringLiteral("6")));
    QCOMPARE(editing.list().currentIndex(), 6);
    QCOMPARE(editing.box().text(), QStringLiteral("6"));
    QCOMPARE(editing.box().cursorPosition(), 1);

    QTest::keyClick(&editing.box(), Qt::Key_6);
    QCOMPARE(editing.box().text(), QStringLiteral("66"));
    QCOMPARE(editing.box().cursorPosition(), 2);
    QCOMPARE(editing.list().currentIndex(), 6);

    // Taking the second digit back and typing another goes on from the same place.
    QTest::keyClick(&editing.box(), Qt::Key_Backspace);
    QTest::keyClick(&editing.box(), Qt::Key_1);
    QCOMPARE(editing.box().text(), QStringLiteral("61"));
    QCOMPARE(editing.list().currentIndex(), 61);
    QCOMPARE(editing.box().cursorPosition(), 2);

    // Digits typed in front of others: the box already reads the id the list took, so it
    // is left alone and the caret stays after the digit just typed.
    editing.box().setText(QStringLiteral("5"));
    editing.box().setCursorPosition(0);
    QTest::keyClick(&editing.box(), Qt::Key_1);
    QCOMPARE(editing.list().currentIndex(), 15);
    QCOMPARE(editing.box().cursorPosition(), 1);
    QTest::keyClick(&editing.box(), Qt::Key_2);
    QCOMPARE(editing.box().text(), QStringLiteral("125"));
    QCOMPARE(editing.list().currentIndex(), 15);
}

void SlotEditorRowsTest::rewriteLeavesTheCaretAtTheEnd()
{
    Editing editing;
    QVERIFY(editing.typeOver(QStringLiteral("3.6")));
    QCOMPARE(editing.box().text(), QStringLiteral("4"));
    QCOMPARE(editing.box().cursorPosition(), 1);
    QVERIFY(!editing.box().hasSelectedText());

    // A point typed inside the id: 36 becomes 3.6, so 4, and the caret goes to the end.
    editing.box().setText(QStringLiteral("36"));
    editing.box().setCursorPosition(1);
    QTest::keyClick(&editing.box(), Qt::Key_Period);
    QCOMPARE(editing.list().currentIndex(), 4);
    QCOMPARE(editing.box().text(), QStringLiteral("4"));
    QCOMPARE(editing.box().cursorPosition(), 1);
}

void SlotEditorRowsTest::listChoiceWritesTheBox()
{
    Editing editing;

    // The user steps the list on by a key.
    editing.list().setFocus();
    QTest::keyClick(&editing.list(), Qt::Key_Down);
    QCOMPARE(editing.list().currentIndex(), StartId + 1);
    QCOMPARE(editing.box().text(), QString::number(StartId + 1));
    QCOMPARE(LookOfRow(*editing.editor, Row), RowLook::Yellow);

    // The program selects another entry in another row: the same handling.
    editing.editor->cmb[30]->setCurrentIndex(65);
    QCOMPARE(editing.editor->txtEdit[30]->text(), QStringLiteral("65"));
    QCOMPARE(test::YellowRows(*editing.editor), QList<int>({Row, 30}));
}

void SlotEditorRowsTest::unchangedWritesRaiseNothing()
{
    Editing editing;
    QSignalSpy textChanges(&editing.box(), &QLineEdit::textChanged);
    QSignalSpy listChanges(&editing.list(), &QComboBox::currentIndexChanged);

    // Selecting the entry already selected and writing the text already there are no edits.
    editing.list().setCurrentIndex(StartId);
    editing.box().setText(QString::number(StartId));
    QCOMPARE(textChanges.count(), 0);
    QCOMPARE(listChanges.count(), 0);
    QCOMPARE(test::YellowRows(*editing.editor), QList<int>());

    // One accepted text raises the pair once each way and settles.
    editing.box().setText(QStringLiteral("20.0"));
    QCOMPARE(listChanges.count(), 1);
    QCOMPARE(textChanges.count(), 2);  // the written text, then its rewrite to 20
    QCOMPARE(editing.box().text(), QStringLiteral("20"));
}

void SlotEditorRowsTest::rowChangedAndSetBackStaysYellow()
{
    Editing editing;
    editing.list().setCurrentIndex(StartId + 3);
    editing.box().setText(QString::number(StartId));
    QCOMPARE(editing.list().currentIndex(), StartId);
    QCOMPARE(LookOfRow(*editing.editor, Row), RowLook::Yellow);
}

void SlotEditorRowsTest::focusSelectsTheWholeBox()
{
    Editing editing;
    editing.editor->activateWindow();
    QVERIFY(test::BecomesActive(*editing.editor));

    // By Tab from the row's list.
    editing.list().setFocus(Qt::TabFocusReason);
    QTest::keyClick(&editing.list(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &editing.box());
    QCOMPARE(editing.box().selectedText(), QString::number(StartId));

    // By the program.
    QLineEdit& other = *editing.editor->txtEdit[6];
    other.setFocus(Qt::OtherFocusReason);
    QCOMPARE(other.selectedText(), other.text());

    // By a click, which would otherwise drop the caret where it landed.
    QLineEdit& clicked = *editing.editor->txtEdit[7];
    QTest::mouseClick(&clicked, Qt::LeftButton, {}, QPoint(2, clicked.height() / 2));
    QCOMPARE(clicked.selectedText(), clicked.text());
    QTest::keyClick(&clicked, Qt::Key_9);
    QCOMPARE(clicked.text(), QStringLiteral("9"));

    // A second click into the box that has the focus places the caret as usual.
    QTest::mouseClick(&clicked, Qt::LeftButton, {}, QPoint(2, clicked.height() / 2));
    QVERIFY(!clicked.hasSelectedText());

    // Keys that follow the Tab at once type over the whole text, nothing selects again.
    QLineEdit& next = *editing.editor->txtEdit[8];
    editing.editor->cmb[8]->setFocus();
    QTest::keyClick(editing.editor->cmb[8], Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &next);
    QTest::keyClick(&next, Qt::Key_1);
    QCoreApplication::processEvents();
    QTest::keyClick(&next, Qt::Key_2);
    QCOMPARE(next.text(), QStringLiteral("12"));
    QCOMPARE(editing.editor->cmb[8]->currentIndex(), 12);
}

void SlotEditorRowsTest::idAboveTheListIsShownAndKept()
{
    OfficerTable table(2);
    table.putSlot(0, 7, 200);
    frmEdit editor(table.main, 0, table.record(0));
    editor.show();

    QCOMPARE(editor.txtEdit[7]->text(), QStringLiteral("200"));
    QCOMPARE(editor.cmb[7]->currentIndex(), -1);
    QCOMPARE(LookOfRow(editor, 7), RowLook::Plain);

    // Typing another number out of range changes nothing; an id in range picks it.
    editor.txtEdit[7]->setText(QStringLiteral("201"));
    QCOMPARE(editor.cmb[7]->currentIndex(), -1);
    QCOMPARE(LookOfRow(editor, 7), RowLook::Plain);
    editor.txtEdit[7]->setText(QStringLiteral("33"));
    QCOMPARE(editor.cmb[7]->currentIndex(), 33);
    QCOMPARE(LookOfRow(editor, 7), RowLook::Yellow);
}

void SlotEditorRowsTest::escapeAndEnterDoNotCloseTheEditor()
{
    Editing editing;
    QSignalSpy finished(editing.editor.get(), &QDialog::finished);
    QTest::keyClick(&editing.box(), Qt::Key_Return);
    QTest::keyClick(&editing.box(), Qt::Key_Escape);
    QTest::keyClick(editing.editor->cmdCancel, Qt::Key_Escape);
    QTest::keyClick(editing.editor->cmdSet, Qt::Key_Enter);
    QVERIFY(editing.editor->isVisible());
    QCOMPARE(finished.count(), 0);
}

QTEST_MAIN(SlotEditorRowsTest)
#include "test_slot_editor_rows.moc"

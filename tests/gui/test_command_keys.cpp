// The command keys through the real windows on a generated archive: on the officer list
// Return opens the slot editor on the current row, Ctrl+E the batch editor, Ctrl+B the
// board window, Ctrl+S saves the skill table and Ctrl+O opens; in the board window Ctrl+S
// saves the board table. Neither the slot editor nor the node editor takes any of them,
// and the right-click menus show the keys of their entries.
#include <memory>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include "editors/frmEdit.h"
#include "editors/frmEdit2A.h"
#include "editors/frmSkillTreeUI.h"
#include "mainwindow/OfficerFindBar.h"
#include "mainwindow/OfficerListModel.h"
#include "mainwindow/frmMain.h"
#include "platform/ContextMenu.h"
#include "session/EditSession.h"
#include "session/qt/SessionDocument.h"
#include "session/qt/SessionSignals.h"
#include "support/MessageRecorder.h"
#include "support/ModalAnswerer.h"
#include "support/SampleFolder.h"
#include "support/WindowActivation.h"
#include "BoardFixture.h"

using namespace quorlane;

namespace {

// Opens a freshly written sample folder through the main window and leaves rows 2 and 5 selected
// with row 5 current. With that selection the key tests can tell commands apart: Return must act
// on the current row, Ctrl+E on the selection. The constructor body runs after the members are
// built, so the recorder already exists when the folder is opened.
struct OpenedWindow {
    OpenedWindow()
    {
        folder.write(Edition::Japanese, 12, 3);
        main.cmdOpen_Click();
        main.show();
        QItemSelectionModel& selection = *main.lstMain->selectionModel();
        // Select adds to what is already selected and Rows widens the one index to its whole row,
        // so both rows stay selected after the loop.
        for (const int row : {2, 5})
            selection.select(main.officerList()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves the current row and leaves the selection alone; a plain setCurrentIndex
        // on the view would drop row 2. The officer in row 5 is the one named in the expected
        // titles.
        selection.setCurrentIndex(main.officerList()->index(5, 0), QItemSelectionModel::NoUpdate);
    }

    test::SampleFolder folder;
    test::MessageRecorder messages;
    EditSession session;
    // The document is built on the session and the window on the document, so the three must stay
    // in this order: members are built from the top down and destroyed from the bottom up.
    SessionDocument document{session};
    frmMain main{document};
};

// One key press as QTest sends it. Enter on the number pad is a key of its own and comes with
// KeypadModifier, so it is listed beside Return.
struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// Every key of the main window's commands, and Ctrl+F of its find bar.
const Key MainWindowKeys[] = {{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier},
                              {Qt::Key_E, Qt::ControlModifier},   {Qt::Key_B, Qt::ControlModifier},
                              {Qt::Key_S, Qt::ControlModifier},   {Qt::Key_O, Qt::ControlModifier},
                              {Qt::Key_F, Qt::ControlModifier}};

// The text of each entry of `menu` with the key it shows, "text|key".
QStringList entriesWithKeys(QMenu& menu)
{
    QStringList entries;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        // An entry whose key is not shown in the menu gives an empty key, such as "undo|", so a
        // shortcut that works but is not displayed still fails the menu test.
        const QString key = action->isShortcutVisibleInContextMenu() ? action->shortcut().toString() : QString();
        // The part before the bar is the action's object name, which is why the test looks for
        // "undo" and "redo" and not for a displayed caption.
        entries << action->objectName() + QLatin1Char('|') + key;
    }
    return entries;
}

} // namespace

class CommandKeysTest : public QObject {
    Q_OBJECT

private slots:
    void eachKeyDoesWhatItsButtonDoes_data();
    void eachKeyDoesWhatItsButtonDoes();
    void theSlotEditorTakesNoneOfTheMainWindowsKeys();
    void theBoardWindowSavesByCtrlSAndTheNodeEditorDoesNot();
    void theMenusShowTheirKeys();
};

void CommandKeysTest::eachKeyDoesWhatItsButtonDoes_data()
{
    // Key and modifiers travel as plain integers and are turned back into Qt's types when the key
    // is sent.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("opens");  // the window's title, or the message shown
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << QStringLiteral("编辑技能 - 周瑜");
    QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << QStringLiteral("编辑技能 - 周瑜");
    QTest::newRow("Ctrl+E") << int(Qt::Key_E) << int(Qt::ControlModifier) << QStringLiteral("批量编辑技能");
    QTest::newRow("Ctrl+B") << int(Qt::Key_B) << int(Qt::ControlModifier) << QStringLiteral("编辑武将技能盘UI - 周瑜");
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << int(Qt::ControlModifier) << QStringLiteral("保存技能盘完毕！");
    // This value is a marker, neither title nor message: the test answers it by counting the
    // skillsLoaded signal.
    QTest::newRow("Ctrl+O") << int(Qt::Key_O) << int(Qt::ControlModifier) << QStringLiteral("opened");
}

void CommandKeysTest::eachKeyDoesWhatItsButtonDoes()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, opens);
    OpenedWindow window;
    // Made after the fixture has opened the folder once, so that load is not counted and Ctrl+O
    // has to bring the count from 0 to 1.
    QSignalSpy opened(&window.document.notices(), &SessionSignals::skillsLoaded);
    // Qt matches a shortcut against the active window, so without this the key press could go
    // unanswered.
    QVERIFY(test::BecomesActive(window.main));
    window.main.lstMain->setFocus();
    QString title;
    // Set up before the key is sent: a modal window can hold up the click until it is closed, so
    // its title has to be read and the window closed from in here.
    test::ModalAnswerer answerer([&](QWidget* modal) {
        title = modal->windowTitle();
        modal->close();
    });
    QTest::keyClick(window.main.lstMain, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Delivers what the key press may have posted, so that its effect is in place before the
    // checks.
    QCoreApplication::sendPostedEvents();
    if (opens == QStringLiteral("opened")) {
        QCOMPARE(opened.count(), 1);
        // A reload must come about without a modal window on the way.
        QVERIFY(!answerer.answered());
    } else if (opens.startsWith(QStringLiteral("保存"))) {
        // The whole list is compared, so a second message would fail as well as a missing one.
        QCOMPARE(window.messages.texts(), QStringList{opens});
    } else {
        QVERIFY(answerer.answered());
        QCOMPARE(title, opens);
    }
}

void CommandKeysTest::theSlotEditorTakesNoneOfTheMainWindowsKeys()
{
    OpenedWindow window;
    QSignalSpy opened(&window.document.notices(), &SessionSignals::skillsLoaded);
    bool stayedOpen = true;
    test::ModalAnswerer answerer([&](QWidget* modal) {
        QVERIFY(test::BecomesActive(*modal));
        auto& editor = *qobject_cast<frmEdit*>(modal);
        // A list and a text box are both tried, as the two kinds of control handle keys
        // differently. With seven keys for each, the editor gets fourteen presses.
        for (QWidget* target : {static_cast<QWidget*>(editor.cmb[3]), static_cast<QWidget*>(editor.txtEdit[3])}) {
            target->setFocus();
            for (const Key& key : MainWindowKeys) {
                QTest::keyClick(target, key.key, key.modifiers);
                QCoreApplication::sendPostedEvents();
                // Once false it stays false, so an early failure is not hidden by later keys. The
                // editor must also still be the active modal widget, which catches another modal
                // window opened over it.
                stayedOpen = stayedOpen && editor.isVisible() && QApplication::activeModalWidget() == &editor;
            }
        }
        editor.reject();
    });
    window.main.cmdEdit_Click();
    QVERIFY(answerer.answered());
    QVERIFY(stayedOpen);
    // The keys that open no modal window are checked by their traces: a message for Ctrl+S, a load
    // for Ctrl+O and the find bar for Ctrl+F.
    QVERIFY(window.messages.messages().empty());
    QCOMPARE(opened.count(), 0);
    QVERIFY(window.main.findBar().isHidden());
}

void CommandKeysTest::theBoardWindowSavesByCtrlSAndTheNodeEditorDoesNot()
{
    test::SampleBoards sample;
    test::MessageRecorder messages;
    frmSkillTreeUI board(sample.document, 1);
    board.show();
    QVERIFY(test::BecomesActive(board));
    QTest::keyClick(&board, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存技能盘界面完毕！")});

    // The first function opens the node editor and the second runs while it is open; the result
    // tells whether a frmEdit2A was met at all.
    bool seen = test::WithNextModal<frmEdit2A>([&] { board.lbl_Click(150); }, [&](frmEdit2A& editor) {
        QVERIFY(test::BecomesActive(editor));
        editor.txtEdit[0]->setFocus();
        QTest::keyClick(editor.txtEdit[0], Qt::Key_S, Qt::ControlModifier);
        QVERIFY(editor.isVisible());
    });
    QVERIFY(seen);
    // Still the one message of the board's own save. A save from the node editor would add a
    // second entry, even with the same text.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存技能盘界面完毕！")});
}

void CommandKeysTest::theMenusShowTheirKeys()
{
    OpenedWindow window;
    const std::unique_ptr<QMenu> list(window.main.listMenu().build());
    const QStringList entries = entriesWithKeys(*list);
    // On failure the entries found are printed, which shows whether the entry or just its key is
    // missing.
    QVERIFY2(entries.contains(QStringLiteral("undo|Ctrl+Z")), qPrintable(entries.join(' ')));
    QVERIFY(entries.contains(QStringLiteral("redo|Ctrl+Y")));
    QVERIFY(entries.contains(QStringLiteral("find|Ctrl+F")));

    test::SampleBoards sample;
    frmSkillTreeUI board(sample.document, 1);
    // The menu that belongs to the window itself is preferred; a search through the whole tree
    // could meet one of a nested widget first, so it is just the fallback.
    auto* menu = board.findChild<ContextMenu*>(QString(), Qt::FindDirectChildrenOnly);
    if (menu == nullptr)
        menu = board.findChild<ContextMenu*>();
    QVERIFY(menu != nullptr);
    const std::unique_ptr<QMenu> built(menu->build());
    const QStringList boardEntries = entriesWithKeys(*built);
    QVERIFY2(boardEntries.contains(QStringLiteral("undo|Ctrl+Z")), qPrintable(boardEntries.join(' ')));
    QVERIFY(boardEntries.contains(QStringLiteral("redo|Ctrl+Y")));
}

// Supplies main() with a QApplication. The moc file is included below it because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(CommandKeysTest)
#include "test_command_keys.moc"

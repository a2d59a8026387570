// Copy and paste of the officer list's rows: Ctrl+C and Ctrl+V on the list (and the
// right-click menu's "复制技能" / "粘贴技能"), one row onto many and n rows onto n, the
// shapes and values refused with their reason, a spreadsheet's text, one undo step.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QTableView>
#include <QUndoStack>
#include <QtTest>

#include "archive/ArchiveState.h"
#include "editors/frmEdit.h"
#include "mainwindow/OfficerListModel.h"
#include "mainwindow/frmMain.h"
#include "names/EntryTexts.h"
#include "names/SkillNames.h"
#include "session/EditSession.h"
#include "session/qt/SessionDocument.h"
#include "BoardFixture.h"
#include "support/MessageRecorder.h"
#include "support/OpenedList.h"
#include "support/RightClickMenu.h"
#include "support/SampleFolder.h"
#include "toolkit/SkillRowsText.h"

using namespace quorlane;
using quorlane::test::MessageRecorder;
using quorlane::test::OpenedList;

namespace {

// Builds the string from the name's data and size, so nothing here relies on a terminating null.
QString nameOf(std::uint8_t id)
{
    return QString::fromUtf8(SkillName(id).data(), qsizetype(SkillName(id).size()));
}

// A row of 49 slots, each written as `write` gives the id.
template <typename Write>
QString rowText(const SkillRow& row, Write write)
{
    // join puts tabs only between cells: 49 ids give 48 tabs, with no empty fiftieth cell at the
    // end.
    QStringList cells;
    for (const std::uint8_t id : row)
        cells << write(id);
    return cells.join(QLatin1Char('\t'));
}

// Titles from "技能 0" to "技能 48", tab-separated and without a line end, which the caller adds. They
// are worded as in the header line of a copied text.
QString slotTitles()
{
    QStringList titles;
    for (int s = 0; s < SlotCount; ++s)
        titles << QStringLiteral("技能 %1").arg(s);
    return titles.join(QLatin1Char('\t'));
}

} // namespace

// Each test sets up its own window and its own clipboard text, because the clipboard outlives a
// test. Undo counts can therefore be compared with absolute numbers: a fresh history starts at 0.
class SkillClipboardTest : public QObject {
    Q_OBJECT

private slots:
    void theMenuOffersTheCommandsWithTheirKeys();
    void oneCopiedRowFillsEverySelectedRowAsOneStep();
    void nCopiedRowsFillNSelectedRowsInOrder();
    void aFilteredListCopiesAndPastesTheOfficersItShows();
    void otherShapesAreRefusedSayingWhy();
    void aSpreadsheetsTextIsPasted_data();
    void aSpreadsheetsTextIsPasted();
    void aValueThatIsNoSkillIsRefusedWithItsRowAndColumn();
    void theKeysAreNotBoundBeforeAnArchiveIsOpen();
    void theKeysAreNotTheSlotEditors();
};

// Right-clicks row 3, picks the copy entry and then looks at the clipboard, so the menu is checked
// for what it runs as well as for what it lists.
void SkillClipboardTest::theMenuOffersTheCommandsWithTheirKeys()
{
    OpenedList list;
    QVERIFY(list.active);
    list.select({3});
    // The click falls inside the row that is already selected, so row 3 is the expected officer
    // whether or not a right click moves the selection.
    const QRect rect = list.window.lstMain->visualRect(list.window.officerList()->index(3, 1));
    const QList<test::MenuEntry> entries =
        test::RightClickMenu(list.window.lstMain->viewport(), rect.center(), QStringLiteral("复制技能"));
    QVERIFY(entries.contains(test::MenuEntry{QStringLiteral("复制技能"), true}));
    QVERIFY(entries.contains(test::MenuEntry{QStringLiteral("粘贴技能"), true}));
    QVERIFY(entries.contains(test::MenuEntry{QStringLiteral("替换技能…"), true}));
    // The expected text comes from the writer itself, so only the way to the clipboard is checked
    // here. The format is checked in oneCopiedRowFillsEverySelectedRowAsOneStep.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QString::fromStdString(WriteSkillRowsText(list.session.state(), {{3, 1}})));
    // The keys shown in the menu are the window's own.
    const auto* copy = list.window.findChild<QAction*>(QStringLiteral("actCopySkills"));
    const auto* paste = list.window.findChild<QAction*>(QStringLiteral("actPasteSkills"));
    QVERIFY(copy && paste);
    QCOMPARE(copy->shortcut(), QKeySequence(QKeySequence::Copy));
    QCOMPARE(paste->shortcut(), QKeySequence(QKeySequence::Paste));
    // A shortcut works only through a widget the action was added to, so the window must hold the
    // action. The const_cast merely matches the list's element type; nothing is modified.
    QVERIFY(list.window.actions().contains(const_cast<QAction*>(copy)));
}

void SkillClipboardTest::oneCopiedRowFillsEverySelectedRowAsOneStep()
{
    OpenedList list;
    QVERIFY(list.active);
    // Serves twice: as the expected value of the rows the paste must leave alone, and of the whole
    // table after the undo.
    const std::vector<SkillRow> before = list.table();
    list.select({2});
    list.copy();
    const QString text = QGuiApplication::clipboard()->text();
    QVERIFY(text.startsWith(QStringLiteral("序号\t武将名字\t技能 0\t技能 1\t")));
    // The leading newline ties the match to the start of a line, after the header. Officer 2's
    // line starts with number and name, then slot 0 written as id-name.
    QVERIFY(text.contains(QStringLiteral("\n2\t司马懿\t%1-%2\t").arg(before[2][0]).arg(nameOf(before[2][0]))));

    MessageRecorder messages;
    list.select({5, 7, 9});
    list.paste();
    QVERIFY(messages.texts().isEmpty());
    // Comparing the untouched rows too catches a paste that writes beyond 5, 7 and 9, not just one
    // that misses a row.
    for (int k = 0; k < 16; ++k)
        QCOMPARE(list.slotsOf(k), (k == 5 || k == 7 || k == 9) ? before[2] : before[std::size_t(k)]);
    QCOMPARE(list.cell(7, 30), nameOf(before[2][30]));
    // Three officers make one step. With one step per officer the single Ctrl+Z below would
    // restore only one of them.
    QCOMPARE(list.window.skillHistory().count(), 1);
    QCOMPARE(list.window.skillHistory().undoText(), QStringLiteral("粘贴技能 - 3 名武将"));

    QTest::keyClick(&list.window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(list.table(), before);
    // The records are back already; this asks whether the list's shown text went back with them.
    QCOMPARE(list.cell(7, 30), nameOf(before[7][30]));
}

void SkillClipboardTest::nCopiedRowsFillNSelectedRowsInOrder()
{
    OpenedList list;
    QVERIFY(list.active);
    const std::vector<SkillRow> before = list.table();
    list.select({1, 2, 3});
    list.copy();
    // Picked in another order: the rows go down the list in order all the same.
    list.select({14, 10, 12});
    list.paste();
    for (int k = 0; k < 16; ++k) {
        // Sources 1, 2, 3 go to the targets sorted by row: 10 gets 1, 12 gets 2, 14 gets 3. In the
        // order of picking, 14 would have got 1. Other rows map to themselves.
        const int from = k == 10 ? 1 : k == 12 ? 2 : k == 14 ? 3 : k;
        QCOMPARE(list.slotsOf(k), before[std::size_t(from)]);
    }
    QCOMPARE(list.window.skillHistory().count(), 1);
    list.window.skillHistory().undo();
    QCOMPARE(list.table(), before);
}

// While the find bar filters, row r is the r-th shown officer: the copy names the officers
// of the rows picked and the paste lands on theirs, never on officer r.
void SkillClipboardTest::aFilteredListCopiesAndPastesTheOfficersItShows()
{
    OpenedList list;
    QVERIFY(list.active);
    const std::vector<SkillRow> before = list.table();
    list.window.officerList()->showOnly(std::vector<std::int32_t>{1, 4, 6, 11, 13});
    // Row 2 of the filtered list is officer 6, the third of the five shown. A copy by bare row
    // number would take officer 2 instead.
    list.select({2});
    list.copy();
    QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("\n6\t")));

    MessageRecorder messages;
    // Rows 3 and 4 show officers 11 and 13, which are the two the loop below expects to change.
    list.select({3, 4});
    list.paste();
    QVERIFY(messages.texts().isEmpty());
    // slotsOf is asked by officer number here: k runs to 15 although the list shows five rows.
    for (int k = 0; k < 16; ++k)
        QCOMPARE(list.slotsOf(k), (k == 11 || k == 13) ? before[6] : before[std::size_t(k)]);
    QCOMPARE(list.window.skillHistory().undoText(), QStringLiteral("粘贴技能 - 2 名武将"));
}

void SkillClipboardTest::otherShapesAreRefusedSayingWhy()
{
    OpenedList list;
    QVERIFY(list.active);
    const std::vector<SkillRow> before = list.table();
    list.select({1, 2});
    list.copy();
    MessageRecorder messages;
    // Two copied rows meet three selected ones, which is neither one onto many nor n onto n.
    list.select({4, 5, 6});
    list.paste();
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral("复制的是 2 行技能，选中的却是 3 名武将：一行技能可以粘贴到任意多名武将，"
                                        "多行技能只能粘贴到同样多名武将（依次对应）。请选中 1 名或 2 名武将后再粘贴。")});
    QCOMPARE(messages.messages().front().title, QStringLiteral("粘贴技能"));
    QCOMPARE(messages.messages().front().icon, MessageIcon::Error);

    // Drops the first refusal, so that the size of 1 below counts the second one alone.
    messages.clear();
    // Text without a tab is one line of one column. The three selected rows would accept a single
    // copied row, so the refusal comes from the column count and not from the selection.
    QGuiApplication::clipboard()->setText(QStringLiteral("随便什么文字"));
    list.paste();
    QCOMPARE(messages.texts().size(), 1);
    QVERIFY(messages.texts().front().startsWith(QStringLiteral("第 1 行有 1 列：")));
    QCOMPARE(list.table(), before);
    // A refused paste must not leave an empty step that the user would have to undo.
    QCOMPARE(list.window.skillHistory().count(), 0);
}

void SkillClipboardTest::aSpreadsheetsTextIsPasted_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<bool>("header");
    QTest::addColumn<bool>("officerColumns");
    // Two forms, with or without header, with or without officer columns: eight rows in all. Form
    // 1 with a header and no officer columns is named "entries, header".
    for (const int form : {0, 1}) {
        for (const bool header : {false, true}) {
            for (const bool officerColumns : {false, true}) {
                QTest::newRow(qPrintable(QStringLiteral("%1%2%3")
                                             .arg(form == 0 ? "ids" : "entries")
                                             .arg(header ? ", header" : "")
                                             .arg(officerColumns ? ", officer columns" : "")))
                    << form << header << officerColumns;
            }
        }
    }
}

void SkillClipboardTest::aSpreadsheetsTextIsPasted()
{
    QFETCH(int, form);
    QFETCH(bool, header);
    QFETCH(bool, officerColumns);
    OpenedList list;
    QVERIFY(list.active);
    const std::vector<SkillRow> before = list.table();
    // Two rows of other skills, one of them above 65.
    SkillRow first{};
    SkillRow second{};
    for (std::size_t s = 0; s < SlotCount; ++s) {
        // The remainder keeps ids within 0 to 65: slot 0 gets 1, slot 21 gets 64, and slot 22
        // wraps from 67 to 1.
        first[s] = std::uint8_t((s * 3 + 1) % 66);
        // Slot 4 gets 200, an id past the named skills that must still be accepted. The others
        // follow the formula, for example slot 13: 67 becomes 1.
        second[s] = std::uint8_t(s == 4 ? 200 : (s * 5 + 2) % 66);
    }
    const auto write = [form](std::uint8_t id) {
        return form == 0 ? QString::number(id) : QStringLiteral("%1-%2").arg(id).arg(nameOf(id));
    };
    QString text;
    // The parentheses matter: without them the + would bind to the second branch of the ?: and the
    // slot titles would vanish whenever the officer columns are there.
    if (header)
        text += (officerColumns ? QStringLiteral("序号\t武将名字\t") : QString()) + slotTitles() + QStringLiteral("\r\n");
    // The lines name officers 0 and 1 but are pasted onto 8 and 11, so the officer columns must
    // not choose the target. The last line ends in CRLF too, and the empty rest after it must not
    // count as a third row.
    text += (officerColumns ? QStringLiteral("0\t夏侯惇\t") : QString()) + rowText(first, write) + QStringLiteral("\r\n");
    text += (officerColumns ? QStringLiteral("1\t典韦\t") : QString()) + rowText(second, write) + QStringLiteral("\r\n");
    QGuiApplication::clipboard()->setText(text);

    MessageRecorder messages;
    list.select({8, 11});
    list.paste();
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('\n')));
    for (int k = 0; k < 16; ++k)
        QCOMPARE(list.slotsOf(k), k == 8 ? first : k == 11 ? second : before[std::size_t(k)]);
    // Officer 11 holds 200 in slot 4, which the list shows as "无" while the stored byte stays 200.
    QCOMPARE(list.cell(11, 4), QStringLiteral("无"));
    QCOMPARE(list.window.skillHistory().undoText(), QStringLiteral("粘贴技能 - 2 名武将"));
}

void SkillClipboardTest::aValueThatIsNoSkillIsRefusedWithItsRowAndColumn()
{
    OpenedList list;
    QVERIFY(list.active);
    const std::vector<SkillRow> before = list.table();
    list.select({0, 1});
    list.copy();
    // The second officer's slot 5, in a spreadsheet: line 3, column 8.
    QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
    QStringList cells = lines[2].split(QLatin1Char('\t'));
    // Two officer columns come before the slots, so slot 5 sits at index 2 + 5 = 7, counted from
    // one as column 8.
    cells[7] = QStringLiteral("耐火");
    lines[2] = cells.join(QLatin1Char('\t'));
    QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));

    MessageRecorder messages;
    list.select({4, 5});
    list.paste();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("第 3 行第 8 列（技能 5）的“耐火”不是技能：应为技能编号（0 … 255）、"
                                                          "“编号-名字”或技能的名字，例如 12、12-耐炎 或 耐炎。")});
    // One bad cell refuses the whole text: officer 4 is unchanged too, although the row meant for
    // it was fine.
    QCOMPARE(list.table(), before);
    QCOMPARE(list.window.skillHistory().count(), 0);
}

void SkillClipboardTest::theKeysAreNotBoundBeforeAnArchiveIsOpen()
{
    test::SampleFolder folder;
    EditSession session;
    // Session, document and window are each built on the one before, so they are declared in this
    // order and destroyed in reverse.
    SessionDocument document(session);
    frmMain window(document);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // This text shows up either key: a copy would replace it, and a paste would refuse its single
    // column with a message.
    QGuiApplication::clipboard()->setText(QStringLiteral("不变"));
    MessageRecorder messages;
    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("不变"));
    QVERIFY(messages.texts().isEmpty());
    // The action exists before an archive is open; it is disabled rather than absent.
    QVERIFY(!window.findChild<QAction*>(QStringLiteral("actPasteSkills"))->isEnabled());
}

void SkillClipboardTest::theKeysAreNotTheSlotEditors()
{
    OpenedList list;
    QVERIFY(list.active);
    const std::vector<SkillRow> before = list.table();
    list.select({1});
    list.copy();
    const QString copied = QGuiApplication::clipboard()->text();
    // One copied row and one selected officer make a valid paste, so a Ctrl+V that got through to
    // the main window would change officer 4.
    list.select({4});
    MessageRecorder messages;
    // cmdEdit_Click returns only when the editor has closed, so the keys are pressed from the
    // second function, which runs while it is open.
    QVERIFY(test::WithNextModal<frmEdit>([&] { list.window.cmdEdit_Click(); }, [&](frmEdit& editor) {
        editor.activateWindow();
        // Until the editor is active, focusWidget may be null or belong to the main window, and
        // the keys would test the wrong target.
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    }));
    QCOMPARE(list.table(), before);
    QCOMPARE(list.window.skillHistory().count(), 0);
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
}

// The test class is defined in this source, so its moc output is included after it; without that
// the class's meta-object would be missing at link time.
QTEST_MAIN(SkillClipboardTest)
#include "test_skill_clipboard.moc"

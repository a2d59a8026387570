// The board node editor, opened from the cells of a real board window: its design, the
// lists, edit and move mode, the rules that keep each box and its list in step, apply,
// cancel and the keys.
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "editors/BoardGrid.h"
#include "editors/BoardView.h"
#include "editors/frmEdit2A.h"
#include "editors/frmSkillTreeUI.h"
#include "names/EntryTexts.h"
#include "names/SkillNames.h"
#include "platform/Twips.h"
#include "support/WindowActivation.h"
#include "BoardFixture.h"

using namespace quorlane;
using quorlane::test::SampleBoards;
using quorlane::test::WithNextModal;

namespace {

// Node bytes 0..5 are the links and the last two are X and Y. The values 100 and 49 lie in the
// range that reads as no link, 255 is the regular no-link value, and 48 is the highest slot
// number, so this one node covers both sides of the limit.
constexpr int OddSlot = 6;     // holds the node with links 3, 255, 100, 7, 48, 49
// Twenty cells make a row, so a cell is Y * 20 + X: 2 * 20 + 6 = 46. This is also 40 + OddSlot,
// where the bench places the slot, so the two constants and the last two bytes of the odd node
// have to change together.
constexpr int OddCell = 46;    // X 6, Y 2
// The index of the "255-无" entry, 49 in a link list of 50. Entries 0..48 have their slot number as
// index, so just this last entry has an index that differs from the value it stands for.
constexpr int LastEntry = frmEdit2A::LinkEntryCount - 1;

// How a stored link shows in its box: 49..254 read as no link.
QString shownLink(std::uint8_t value)
{
    // The limit is exclusive: 48 still shows as 48, while 49, 100 and 255 all give "255".
    return value > 48 ? QStringLiteral("255") : QString::number(value);
}

// The list index that goes with shownLink for the same byte: 7 gives entry 7, and 100 gives entry
// 49. The two must use the same limit, or a box and its list would be expected to disagree.
int entryOf(std::uint8_t value)
{
    return value > 48 ? LastEntry : value;
}

// The user replaces a box's whole text at once, as a paste does.
void replaceText(QLineEdit* box, const QString& text)
{
    // The insertion takes the place of the selection, so the editor's rules see the finished text.
    // Typed key by key, "60" would first be handled as "6" and rewritten on the way.
    box->selectAll();
    box->insert(text);
}

// A shown board window of officer 0 with slot s in cell 40 + s, so that cells 0..39 and
// 89..159 are empty, and slot 6 holding the node with the odd links.
struct EditorBench {
    using Tweak = std::function<void(SampleBoards&)>;

    // The window is built from the document that prepare() returns, so every change to the sample
    // is in place before the board is first drawn.
    explicit EditorBench(const Tweak& tweak = {}) : board(prepare(sample, tweak), 0)
    {
        board.show();
    }

    // Static because it runs while the bench is still being constructed; it may touch the sample
    // it is given but no other member.
    static SessionDocument& prepare(SampleBoards& sample, const Tweak& tweak)
    {
        // The tweak comes last so that a test can override the placement or the odd node. Links
        // set on slot 6 before placeSlotsFrom or setNode could be overwritten here.
        sample.placeSlotsFrom(0, 40);
        sample.setNode(0, OddSlot, {3, 255, 100, 7, 48, 49, 6, 2});
        if (tweak)
            tweak(sample);
        return sample.document;
    }

    // Clicks cell n and hands the editor it opens to `act` once it is the active window:
    // a click into a window that is not active yet gives the focus only when the window
    // becomes active, later than a test looks.
    bool openCell(int n, const std::function<void(frmEdit2A&)>& act)
    {
        // Returns whether an editor appeared, which the tests verify. Values are copied out of the
        // editor inside `act` and mostly compared after this call, once the editor is done with.
        return WithNextModal<frmEdit2A>([&] { QTest::mouseClick(board.lbl[n], Qt::LeftButton); },
                                        [&](frmEdit2A& editor) {
                                            // (It activates itself as it is shown; the black-box
                                            // run checks that it is the foreground window.)
                                            QVERIFY(test::BecomesActive(editor));
                                            // A QVERIFY that fails in here leaves just this
                                            // lambda: `act` is then skipped and the test function
                                            // goes on to its own comparisons with whatever its
                                            // locals were initialised to.
                                            act(editor);
                                        });
    }


    // Must stay declared before the board. Members are initialised in declaration order, and the
    // board's initialiser writes to the sample and takes its document; on destruction the window
    // goes first, while the document it refers to still exists.
    SampleBoards sample;
    frmSkillTreeUI board;
};

// The six link rows as texts and list indexes, both in link order, so that position k in either
// list belongs to node byte k.
struct Shown {
    QStringList boxes;
    QList<int> entries;
};

// Reads what the editor displays at this moment, including edits not yet applied. Compare it with
// storedLinks, which gives what the same rows should show for a stored node.
Shown linkRows(const frmEdit2A& editor)
{
    // Rows 0..5 are the links. The bound matters for the lists: cmb[6] and cmb[7] are null,
    // because the X and Y boxes have no list beside them.
    Shown shown;
    for (int k = 0; k < 6; ++k) {
        shown.boxes << editor.txtEdit[k]->text();
        shown.entries << editor.cmb[k]->currentIndex();
    }
    return shown;
}

// Translates stored bytes to their displayed form, so it does not return raw values. The odd
// node's 3, 255, 100, 7, 48, 49 becomes the boxes 3, 255, 255, 7, 48, 255 and the entries 3, 49,
// 49, 7, 48, 49.
Shown storedLinks(const BoardNode& node)
{
    Shown shown;
    for (int b = 0; b < 6; ++b) {
        shown.boxes << shownLink(node.NodeBytes[b]);
        shown.entries << entryOf(node.NodeBytes[b]);
    }
    return shown;
}

} // namespace

// The design and list tests construct the editor directly and never show it, which is the state
// where the boxes still hold their design text "-1". The behaviour tests go through
// EditorBench::openCell, because the clicked cell decides between edit mode and move mode and
// supplies X and Y.
class BoardNodeEditorTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a test with its rows by name, the test's own name plus "_data", so a rename
    // has to be made to both.
    void controlsHaveTheirDesign_data();
    void controlsHaveTheirDesign();
    void windowHasItsDesign();
    void loadFillsTheListsWithoutChoosing();

    void editModeShowsAndStoresTheNode();
    void overlappingCellOpensTheHigherSlot();
    void pastedLinkTexts_data();
    void pastedLinkTexts();
    void typedLinkKeysKeepTheCaretAtTheEnd();
    void listsAndProgramWritesRaiseTheRules();
    void enteringABoxSelectsItsText();

    void moveModeOpensOnAnEmptyCell_data();
    void moveModeOpensOnAnEmptyCell();
    void slotBoxTexts_data();
    void slotBoxTexts();
    void choosingAnotherSlotDiscardsEditedLinks();
    void appliedMoveEmptiesTheOldCell();
    void nodeOffTheGridCanBeMovedIn();

    void cancelStoresNothing_data();
    void cancelStoresNothing();
    void enterAndEscape();
    void boardTakesClicksAfterTheEditorCloses_data();
    void boardTakesClicksAfterTheEditorCloses();
};

// The name column is the control's objectName, by which the test finds it, and the rectangle is x,
// y, width and height in twips. The table is a selection: for the repeated link rows it lists some
// of the boxes, lists and captions.
void BoardNodeEditorTest::controlsHaveTheirDesign_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("twips");

    QTest::newRow("Label1(2)") << "Label1(2)" << "  本技能" << QRect(0, 240, 3975, 255);
    QTest::newRow("lblCap(6)") << "lblCap(6)" << "技能名称" << QRect(600, 660, 825, 210);
    QTest::newRow("txtEdit(8)") << "txtEdit(8)" << "-1" << QRect(1560, 600, 495, 315);
    QTest::newRow("cmb(8)") << "cmb(8)" << "" << QRect(2160, 600, 1815, 315);
    QTest::newRow("Label1(3)") << "Label1(3)" << "  本技能盘坐标位置" << QRect(0, 1200, 3975, 255);
    QTest::newRow("lblCap(7)") << "lblCap(7)" << "X坐标" << QRect(600, 1620, 825, 210);
    QTest::newRow("txtEdit(6)") << "txtEdit(6)" << "-1" << QRect(1560, 1560, 495, 315);
    QTest::newRow("lblCap(8)") << "lblCap(8)" << "Y坐标" << QRect(2520, 1620, 825, 210);
    QTest::newRow("txtEdit(7)") << "txtEdit(7)" << "-1" << QRect(3480, 1560, 495, 315);
    QTest::newRow("Label1(0)") << "Label1(0)" << "  需要激活以下任一技能才能使用本技能"
                               << QRect(0, 2160, 3975, 255);
    QTest::newRow("lblCap(0)") << "lblCap(0)" << "需要技能" << QRect(600, 2580, 825, 210);
    QTest::newRow("lblCap(2)") << "lblCap(2)" << "需要技能" << QRect(600, 3540, 825, 210);
    QTest::newRow("txtEdit(0)") << "txtEdit(0)" << "-1" << QRect(1560, 2520, 495, 315);
    QTest::newRow("txtEdit(1)") << "txtEdit(1)" << "-1" << QRect(1560, 3000, 495, 315);
    QTest::newRow("cmb(2)") << "cmb(2)" << "" << QRect(2160, 3480, 1815, 315);
    QTest::newRow("Label1(1)") << "Label1(1)" << "  激活本技能后允许激活以下任一技能"
                               << QRect(0, 4080, 3975, 255);
    QTest::newRow("lblCap(3)") << "lblCap(3)" << "激活技能" << QRect(600, 4500, 825, 210);
    QTest::newRow("lblCap(5)") << "lblCap(5)" << "激活技能" << QRect(600, 5460, 825, 210);
    QTest::newRow("txtEdit(4)") << "txtEdit(4)" << "-1" << QRect(1560, 4920, 495, 315);
    QTest::newRow("cmb(3)") << "cmb(3)" << "" << QRect(2160, 4440, 1815, 315);
    QTest::newRow("cmb(5)") << "cmb(5)" << "" << QRect(2160, 5400, 1815, 315);
    QTest::newRow("cmdCancel") << "cmdCancel" << "取消" << QRect(1440, 6240, 1215, 375);
    QTest::newRow("cmdSet") << "cmdSet" << "编辑数据" << QRect(2760, 6240, 1215, 375);
}

// The control's type decides which checks apply, tried in the order label, box, list; whatever is
// left must be a push button.
void BoardNodeEditorTest::controlsHaveTheirDesign()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, twips);

    // Constructing the editor without opening it from a cell keeps it free of node data, so the
    // boxes can be compared with their design text.
    EditorBench bench;
    frmEdit2A editor(bench.sample.skills(0), bench.sample.board(0), 0, bench.board);
    auto* control = editor.findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->geometry(), TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));

    const QColor blue(0, 0, 255);
    if (auto* label = qobject_cast<QLabel*>(control)) {
        QCOMPARE(label->text(), text);
        // The Label1 controls are the section bars, red on yellow and bold with a filled
        // background. The other labels are field captions and leave the background unpainted.
        if (name.startsWith("Label1")) {
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
            QCOMPARE(label->palette().color(QPalette::Window), QColor(255, 255, 0));
            QVERIFY(label->autoFillBackground());
            QCOMPARE(label->font().family(), QStringLiteral("Tahoma"));
            QCOMPARE(label->font().pointSizeF(), 9.0);
            QVERIFY(label->font().bold());
        } else {
            QCOMPARE(label->palette().color(QPalette::WindowText), blue);
            QVERIFY(!label->autoFillBackground());
            QVERIFY(label->alignment() & Qt::AlignRight);
            QCOMPARE(label->font().family(), QStringLiteral("Times New Roman"));
            QCOMPARE(label->font().pointSizeF(), 8.25);
        }
    } else if (auto* box = qobject_cast<QLineEdit*>(control)) {
        QCOMPARE(box->text(), text);
        QCOMPARE(box->alignment(), Qt::AlignCenter);
        QCOMPARE(box->palette().color(QPalette::Text), blue);
        // The X, Y and slot boxes start disabled. Opening on an empty cell enables the slot box
        // and its list, while X and Y stay disabled there too, since the clicked cell fixes them.
        QCOMPARE(box->isEnabled(), !(name == "txtEdit(6)" || name == "txtEdit(7)" || name == "txtEdit(8)"));
    } else if (auto* list = qobject_cast<QComboBox*>(control)) {
        QVERIFY(!list->isEditable());
        QCOMPARE(list->palette().color(QPalette::Text), blue);
        QCOMPARE(list->palette().color(QPalette::ButtonText), blue);
        QCOMPARE(list->isEnabled(), name != "cmb(8)");
    } else {
        auto* button = qobject_cast<QPushButton*>(control);
        QVERIFY(button != nullptr);
        QCOMPARE(button->text(), text);
        QCOMPARE(button->font().family(), QStringLiteral("Tahoma"));
        QVERIFY(button->font().bold());
    }
}

void BoardNodeEditorTest::windowHasItsDesign()
{
    EditorBench bench;
    frmEdit2A editor(bench.sample.skills(0), bench.sample.board(0), 0, bench.board);

    QCOMPARE(editor.objectName(), QStringLiteral("frmEdit2A"));
    QCOMPARE(editor.windowType(), Qt::Tool);  // a tool window: not in the taskbar
    QVERIFY(!(editor.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(editor.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(editor.parentWidget(), static_cast<QWidget*>(&bench.board));
    QCOMPARE(editor.size(), TwipsSize(4095, 6735));
    QVERIFY(editor.minimumSize() != editor.maximumSize());  // sizeable
    QCOMPARE(editor.font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(editor.font().pointSizeF(), 8.25);
    QVERIFY(editor.font().bold());
    // Lists share their index with the box beside them, which leaves holes at 6 and 7. Code that
    // walks cmb has to skip these two.
    QVERIFY(editor.cmb[6] == nullptr && editor.cmb[7] == nullptr);

    QVERIFY(editor.Line1 != nullptr);
    QCOMPARE(editor.Line1->objectName(), QStringLiteral("Line1"));
    QCOMPARE(editor.Line1->geometry(), QRect(0, 399, TwipsToPixels(10320) + 1, 3));  // both ends included
    QCOMPARE(editor.Line1->palette().color(QPalette::Window), QColor(128, 128, 128));

    // Resizing moves nothing.
    const QRect before = editor.cmdSet->geometry();
    editor.resize(editor.size() * 2);
    QCOMPARE(editor.cmdSet->geometry(), before);
}

void BoardNodeEditorTest::loadFillsTheListsWithoutChoosing()
{
    // Slot 3 gets the value 70, whose name comes out as "无", so the lists are also checked with a
    // slot that has no skill name.
    EditorBench bench([](SampleBoards& sample) { sample.setSlot(0, 3, 70); });
    frmEdit2A editor(bench.sample.skills(0), bench.sample.board(0), 0, bench.board);
    const auto& skills = bench.sample.state.SkillRecords[0].Slots;

    for (int k : {0, 1, 2, 3, 4, 5, 8}) {
        const QComboBox* list = editor.cmb[k];
        QCOMPARE(list->objectName(), QStringLiteral("cmb(%1)").arg(k));
        // List 8 chooses the slot to edit and so has just the 49 slots 0..48. The link lists have
        // one entry more, since a link may also be none.
        QCOMPARE(list->count(), k == 8 ? 49 : 50);
        for (int j = 0; j < 49; ++j)
            QCOMPARE(list->itemText(j), QString::fromStdString(NumberedEntry(j, SkillName(skills[j]))));
        if (k != 8)
            QCOMPARE(list->itemText(49), QStringLiteral("255-无"));
        // Filling raised no Click: nothing is selected and no box was written.
        QCOMPARE(list->currentIndex(), -1);
    }
    // A slot without a skill name still takes up its entry. Leaving it out would shift the later
    // entries, and index and slot number would no longer be equal.
    QCOMPARE(editor.cmb[0]->itemText(3), QStringLiteral("3-无"));
    for (int k = 0; k < 9; ++k)
        QCOMPARE(editor.txtEdit[k]->text(), QStringLiteral("-1"));
}

// Opens the odd node and applies it without any edit, which shows both the display rules and what
// applying alone does to the stored bytes.
void BoardNodeEditorTest::editModeShowsAndStoresTheNode()
{
    EditorBench bench;
    Shown shown;
    QString caption;
    QStringList others;
    bool slotRowEnabled = true;
    QPoint offCentre;
    QVERIFY(bench.openCell(OddCell, [&](frmEdit2A& editor) {
        // Measured while the editor is open, against the board's outer frame. The later check
        // allows a distance of 2 pixels in total, since the centre of a frame is rounded to whole
        // pixels.
        offCentre = editor.frameGeometry().center() - bench.board.frameGeometry().center();
        shown = linkRows(editor);
        caption = editor.windowTitle();
        others << editor.xBox()->text() << editor.yBox()->text() << editor.slotBox()->text()
               << QString::number(editor.slotList()->currentIndex());
        slotRowEnabled = editor.slotBox()->isEnabled() || editor.slotList()->isEnabled();
        QCOMPARE(editor.lID(), 0);
        QTest::mouseClick(editor.cmdSet, Qt::LeftButton);
    }));

    QCOMPARE(shown.boxes, QStringList({"3", "255", "255", "7", "48", "255"}));
    QCOMPARE(shown.entries, QList<int>({3, LastEntry, LastEntry, 7, 48, LastEntry}));
    QCOMPARE(others, QStringList({"6", "2", "6", "6"}));
    QCOMPARE(caption, QStringLiteral("编辑技能 - 6"));
    QVERIFY(!slotRowEnabled);
    QVERIFY2(offCentre.manhattanLength() <= 2, "centred on the board window");

    // Applying stores what the rows show, so 100 and 49 turn into 255 although the user touched
    // neither. The other links and the position 6, 2 come back unchanged.
    const BoardNode expected{{3, 255, 255, 7, 48, 255, 6, 2}};
    QVERIFY(bench.sample.node(0, OddSlot) == expected);
    QCOMPARE(bench.board.CellSlot()[OddCell], OddSlot);
}

void BoardNodeEditorTest::overlappingCellOpensTheHigherSlot()
{
    EditorBench bench([](SampleBoards& sample) {
        // Calling redo() on the returned step carries it out at once. Both slots now have X 6 and
        // Y 2, but a cell maps to a single slot, and the higher number, 20, is the one shown and
        // opened.
        sample.session.moveNode(0, 20, 6, 2)->redo();  // slot 20 onto slot 6's cell
    });
    QCOMPARE(bench.board.CellSlot()[OddCell], 20);

    QString caption;
    Shown shown;
    QVERIFY(bench.openCell(OddCell, [&](frmEdit2A& editor) {
        caption = editor.windowTitle();
        shown = linkRows(editor);
        QCOMPARE(editor.slotBox()->text(), QStringLiteral("20"));
    }));
    QCOMPARE(caption, QStringLiteral("编辑技能 - 20"));
    QCOMPARE(shown.boxes, storedLinks(bench.sample.node(0, 20)).boxes);
}

// The text is read as a number, with unreadable text as 0. Values below 0 become 0, values above
// 48 become 255, and the rest are rounded with halves going to the even number, so 2.5 gives 2 and
// 4.6 gives 5.
void BoardNodeEditorTest::pastedLinkTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("stored");

    // Box 0 starts on link 3, entry 3.
    QTest::newRow("letters") << "abc" << "0" << 0 << 0;
    QTest::newRow("-3") << "-3" << "0" << 0 << 0;
    QTest::newRow("60") << "60" << "255" << LastEntry << 255;
    // The order of the steps shows here: rounding first would turn 48.5 into the even 48, a valid
    // link. The comparison with 48 comes first, so the result is no link.
    QTest::newRow("48.5, above 48 before rounding") << "48.5" << "255" << LastEntry << 255;
    QTest::newRow("empty") << "" << "0" << 0 << 0;
    QTest::newRow("2.5 to the even 2") << "2.5" << "2" << 2 << 2;
    QTest::newRow("4.6") << "4.6" << "5" << 5 << 5;
    QTest::newRow("48") << "48" << "48" << 48 << 48;
    QTest::newRow("255") << "255" << "255" << LastEntry << 255;
    QTest::newRow("blanks around 12") << " 12 " << "12" << 12 << 12;
    // The box is rewritten when its list's selection changes. 3.4 leads to entry 3, which is
    // already selected, so no change is raised and the typed text stays, while the stored byte is
    // 3.
    QTest::newRow("3.4, entry 3 already chosen") << "3.4" << "3.4" << 3 << 3;
}

void BoardNodeEditorTest::pastedLinkTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, box);
    QFETCH(int, entry);
    QFETCH(int, stored);

    EditorBench bench;
    QString shownText;
    // Neither an entry nor the -1 of an empty selection, so a value that was never read from the
    // list cannot pass for a real one.
    int shownEntry = -2;
    QVERIFY(bench.openCell(OddCell, [&](frmEdit2A& editor) {
        replaceText(editor.txtEdit[0], text);
        shownText = editor.txtEdit[0]->text();
        shownEntry = editor.cmb[0]->currentIndex();
        QTest::mouseClick(editor.cmdSet, Qt::LeftButton);
    }));
    QCOMPARE(shownText, box);
    QCOMPARE(shownEntry, entry);
    QCOMPARE(int(bench.sample.node(0, OddSlot).NodeBytes[0]), stored);
}

// The editor rewrites the box in the middle of typing, and the caret has to end up behind the new
// text. With the caret in front, the next Backspace would delete nothing and a typed digit would
// land before the old ones.
void BoardNodeEditorTest::typedLinkKeysKeepTheCaretAtTheEnd()
{
    EditorBench bench;
    QStringList seen;
    QVERIFY(bench.openCell(OddCell, [&](frmEdit2A& editor) {
        QLineEdit* box = editor.txtEdit[3];
        const auto look = [&] {
            seen << QStringLiteral("%1|%2|%3")
                        .arg(box->text())
                        .arg(editor.cmb[3]->currentIndex())
                        .arg(box->cursorPosition() == box->text().size() ? "end" : "inside");
        };
        QTest::mouseClick(box, Qt::LeftButton);
        QApplication::processEvents();  // entering selects the whole text
        seen << box->selectedText();
        QTest::keyClicks(box, "60");
        look();
        QTest::keyClick(box, Qt::Key_Backspace);
        look();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Backspace);
        look();
        QTest::keyClicks(box, "7");
        look();
        QTest::keyClicks(box, "x");
        look();
    }));
    // Typing 6 then 0 gives 60, which becomes 255. One Backspace leaves 25, a valid link; two more
    // leave 2 and then an empty box, which becomes 0. Typing 7 makes "07", rewritten as 7, and x
    // makes "7x", which is no number and becomes 0.
    QCOMPARE(seen, QStringList({"7", "255|49|end", "25|25|end", "0|0|end", "7|7|end", "0|0|end"}));
}

void BoardNodeEditorTest::listsAndProgramWritesRaiseTheRules()
{
    EditorBench bench;
    QStringList seen;
    QVERIFY(bench.openCell(OddCell, [&](frmEdit2A& editor) {
        const auto look = [&](int k) {
            seen << editor.txtEdit[k]->text() + "|" + QString::number(editor.cmb[k]->currentIndex());
        };
        // The user moves through a list with the keyboard: each entry reaches the box.
        editor.cmb[2]->setFocus();
        // Home and End change the selection of a closed list directly, without opening its popup:
        // Home picks entry 0 and End picks entry 49, which must reach the box as 255 and not as
        // 49.
        QTest::keyClick(editor.cmb[2], Qt::Key_Home);
        look(2);
        QTest::keyClick(editor.cmb[2], Qt::Key_End);
        look(2);
        // The program's writes are handled as the user's.
        editor.cmb[1]->setCurrentIndex(10);
        look(1);
        editor.txtEdit[1]->setText(QStringLiteral("60"));
        look(1);
        // Re-selecting the chosen entry raises nothing: the box keeps its own text.
        replaceText(editor.txtEdit[0], QStringLiteral("3.4"));
        editor.cmb[0]->setCurrentIndex(3);
        look(0);
        editor.cmb[0]->setCurrentIndex(2);
        look(0);
    }));
    // The fifth result is the case without a signal: entry 3 stays chosen, so "3.4" survives.
    // Choosing entry 2 afterwards is a real change and overwrites the box with 2.
    QCOMPARE(seen, QStringList({"0|0", "255|49", "10|10", "255|49", "3.4|3", "2|2"}));
}

void BoardNodeEditorTest::enteringABoxSelectsItsText()
{
    EditorBench bench;
    QStringList selected;
    QVERIFY(bench.openCell(OddCell, [&](frmEdit2A& editor) {
        // A click near the left edge would normally just place the caret there, so a full
        // selection must come from the editor's own handling of entering the box.
        QTest::mouseClick(editor.txtEdit[4], Qt::LeftButton, {}, QPoint(3, 5));
        QApplication::processEvents();
        selected << editor.txtEdit[4]->selectedText();
        // Qt selects a line edit's text by itself when Tab brings the focus. Another focus reason
        // leaves that out, so the selection seen here is again the editor's doing.
        editor.txtEdit[1]->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        selected << editor.txtEdit[1]->selectedText();
    }));
    QCOMPARE(selected, QStringList({"48", "255"}));
}

// The cells must be among those the bench leaves empty, 0..39 and 89..159. X is the remainder and
// Y the quotient of cell / 20: 39 gives 19 and 1, and the last cell, 159, gives 19 and 7.
void BoardNodeEditorTest::moveModeOpensOnAnEmptyCell_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");

    QTest::newRow("0") << 0 << "0" << "0";
    QTest::newRow("20") << 20 << "0" << "1";
    QTest::newRow("39") << 39 << "19" << "1";
    QTest::newRow("159") << 159 << "19" << "7";
}

void BoardNodeEditorTest::moveModeOpensOnAnEmptyCell()
{
    QFETCH(int, cell);
    QFETCH(QString, x);
    QFETCH(QString, y);

    EditorBench bench;
    QCOMPARE(bench.board.CellSlot()[std::size_t(cell)], -1);
    QStringList seen;
    Shown shown;
    QVERIFY(bench.openCell(cell, [&](frmEdit2A& editor) {
        seen << editor.windowTitle() << editor.xBox()->text() << editor.yBox()->text()
             << editor.slotBox()->text() << QString::number(editor.slotList()->currentIndex());
        QVERIFY(editor.slotBox()->isEnabled() && editor.slotList()->isEnabled());
        QVERIFY(!editor.xBox()->isEnabled() && !editor.yBox()->isEnabled());
        shown = linkRows(editor);
    }));
    // Move mode starts on slot 0 with the links of slot 0 loaded, so applying straight away would
    // move slot 0 to the clicked cell.
    QCOMPARE(seen, QStringList({"移动其它技能到这里", x, y, "0", "0"}));
    const Shown slot0 = storedLinks(bench.sample.node(0, 0));
    QCOMPARE(shown.boxes, slot0.boxes);
    QCOMPARE(shown.entries, slot0.entries);
}

// The slot box limits its value to 0..48, unlike a link box: 100 becomes slot 48 here, where a
// link box would turn it into 255, because a move always needs an actual slot.
void BoardNodeEditorTest::slotBoxTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("slot");

    QTest::newRow("100 to the last slot") << "100" << 48;
    QTest::newRow("-5") << "-5" << 0;
    QTest::newRow("3.6") << "3.6" << 4;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("6, the odd node") << "6" << 6;
    QTest::newRow("48.5") << "48.5" << 48;
}

void BoardNodeEditorTest::slotBoxTexts()
{
    QFETCH(QString, text);
    QFETCH(int, slot);

    // Six different links give slot 0 rows that can be told from those of other slots, so the test
    // notices rows that were not reloaded.
    EditorBench bench([](SampleBoards& sample) {
        sample.setNode(0, 0, {1, 2, 3, 4, 5, 6, 0, 2});  // cell 40
    });
    QString box;
    int entry = -2;
    Shown shown;
    QVERIFY(bench.openCell(0, [&](frmEdit2A& editor) {
        // Start away from the slot, so that every row changes the selection.
        editor.slotList()->setCurrentIndex(slot == 0 ? 1 : 0);
        replaceText(editor.slotBox(), text);
        box = editor.slotBox()->text();
        entry = editor.slotList()->currentIndex();
        shown = linkRows(editor);
    }));
    QCOMPARE(box, QString::number(slot));
    QCOMPARE(entry, slot);
    const Shown stored = storedLinks(bench.sample.node(0, slot));
    QCOMPARE(shown.boxes, stored.boxes);
    QCOMPARE(shown.entries, stored.entries);
}

// Choosing a slot reloads the link rows from the stored board. Going to slot 6 and back to slot 0
// shows that the edits, 30 in row 0 and entry 11 in row 4, are not kept aside for slot 0 either.
void BoardNodeEditorTest::choosingAnotherSlotDiscardsEditedLinks()
{
    EditorBench bench;
    const OfficerBoard before = bench.sample.board(0);
    Shown afterSix;
    Shown afterZero;
    QVERIFY(bench.openCell(0, [&](frmEdit2A& editor) {
        replaceText(editor.txtEdit[0], QStringLiteral("30"));
        editor.cmb[4]->setCurrentIndex(11);
        editor.slotList()->setCurrentIndex(OddSlot);
        afterSix = linkRows(editor);
        replaceText(editor.slotBox(), QStringLiteral("0"));
        afterZero = linkRows(editor);
    }));
    QCOMPARE(afterSix.boxes, QStringList({"3", "255", "255", "7", "48", "255"}));
    QCOMPARE(afterZero.boxes, storedLinks(before.Nodes[0]).boxes);
    QCOMPARE(afterZero.entries, storedLinks(before.Nodes[0]).entries);
    QVERIFY(bench.sample.board(0) == before);
}

void BoardNodeEditorTest::appliedMoveEmptiesTheOldCell()
{
    EditorBench bench;
    const OfficerBoard before = bench.sample.board(0);
    QVERIFY(bench.openCell(0, [&](frmEdit2A& editor) {
        // The slot is chosen before the link is edited, because choosing it reloads the rows and
        // would discard the 9.
        editor.slotList()->setCurrentIndex(OddSlot);
        replaceText(editor.txtEdit[4], QStringLiteral("9"));
        QTest::mouseClick(editor.cmdSet, Qt::LeftButton);
    }));

    QCOMPARE(bench.board.CellSlot()[0], OddSlot);
    QVERIFY(bench.board.lbl[0]->autoFillBackground());
    QCOMPARE(bench.board.lbl[0]->text().split('\n').first(), QStringLiteral("6"));
    QCOMPARE(bench.board.CellSlot()[OddCell], -1);
    QVERIFY(bench.board.lbl[OddCell]->text().isEmpty());
    QVERIFY(!bench.board.lbl[OddCell]->autoFillBackground());

    OfficerBoard expected = before;
    // Link 4 changes from 48 to 9, the links 100 and 49 are stored as 255, and X and Y become 0, 0
    // for cell 0. Comparing whole boards also proves that no other node changed.
    expected.Nodes[OddSlot].NodeBytes = {3, 255, 255, 7, 9, 255, 0, 0};
    QVERIFY(bench.sample.board(0) == expected);
}

void BoardNodeEditorTest::nodeOffTheGridCanBeMovedIn()
{
    EditorBench bench([](SampleBoards& sample) {
        // Y 8 is one row below the grid, whose rows are 0..7: 8 * 20 + 19 = 179, past the last
        // cell, 159. No cell shows slot 7, so it is reached by typing its number into the slot box
        // of an editor opened on an empty cell.
        sample.session.moveNode(0, 7, 19, 8)->redo();  // cell 179: drawn nowhere
    });
    QVERIFY(std::find(bench.board.CellSlot().begin(), bench.board.CellSlot().end(), 7)
            == bench.board.CellSlot().end());
    QVERIFY(bench.openCell(159, [&](frmEdit2A& editor) {
        replaceText(editor.slotBox(), QStringLiteral("7"));
        QTest::mouseClick(editor.cmdSet, Qt::LeftButton);
    }));
    QCOMPARE(bench.board.CellSlot()[159], 7);
    QCOMPARE(int(bench.sample.node(0, 7).NodeBytes[NodeXByte]), 19);
    QCOMPARE(int(bench.sample.node(0, 7).NodeBytes[NodeYByte]), 7);
}

void BoardNodeEditorTest::cancelStoresNothing_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<bool>("closeBox");

    QTest::newRow("edit mode, cmdCancel") << OddCell << false;
    QTest::newRow("edit mode, close box") << OddCell << true;
    QTest::newRow("move mode, cmdCancel") << 0 << false;
    QTest::newRow("move mode, close box") << 159 << true;
}

// Edits are made in the slot, a link box and a link list before leaving, so the test covers
// pending changes of each kind. Besides the stored board, the cell map and the drawn texts are
// compared with copies taken before the editor opened.
void BoardNodeEditorTest::cancelStoresNothing()
{
    QFETCH(int, cell);
    QFETCH(bool, closeBox);

    EditorBench bench;
    const OfficerBoard before = bench.sample.board(0);
    const auto cells = bench.board.CellSlot();
    QStringList texts;
    for (const QLabel* label : bench.board.lbl)
        texts << label->text();

    bool closed = false;
    QVERIFY(bench.openCell(cell, [&](frmEdit2A& editor) {
        // An enabled slot box marks move mode. The slot goes first, since a later change of slot
        // would reload the rows and undo the two link edits below.
        if (editor.slotBox()->isEnabled())
            replaceText(editor.slotBox(), QStringLiteral("12"));
        replaceText(editor.txtEdit[0], QStringLiteral("20"));
        editor.cmb[5]->setCurrentIndex(0);
        if (closeBox)
            editor.close();
        else
            QTest::mouseClick(editor.cmdCancel, Qt::LeftButton);
        closed = !editor.isVisible();
    }));
    QVERIFY(closed);
    QVERIFY(bench.sample.board(0) == before);
    QCOMPARE(bench.board.CellSlot(), cells);
    QStringList after;
    for (const QLabel* label : bench.board.lbl)
        after << label->text();
    QCOMPARE(after, texts);
}

// Enter and Escape inside a box must neither apply nor close, although a plain dialog closes on
// Escape. The typed 9 replaces the 255 selected on entering, and it is stored once the focused
// apply button is pressed with Enter.
void BoardNodeEditorTest::enterAndEscape()
{
    EditorBench bench;
    bool openAfterKeys = false;
    QVERIFY(bench.openCell(OddCell, [&](frmEdit2A& editor) {
        QTest::mouseClick(editor.txtEdit[1], Qt::LeftButton);
        QApplication::processEvents();
        QTest::keyClicks(editor.txtEdit[1], "9");
        QTest::keyClick(editor.txtEdit[1], Qt::Key_Return);
        QTest::keyClick(editor.txtEdit[1], Qt::Key_Escape);
        QApplication::processEvents();
        openAfterKeys = editor.isVisible();
        // Enter on the focused apply button presses it.
        editor.cmdSet->setFocus();
        QTest::keyClick(editor.cmdSet, Qt::Key_Return);
    }));
    QVERIFY(openAfterKeys);
    QCOMPARE(int(bench.sample.node(0, OddSlot).NodeBytes[1]), 9);
}

void BoardNodeEditorTest::boardTakesClicksAfterTheEditorCloses_data()
{
    // The values "cancel" and "apply" are compared literally in the test; any other text closes
    // the window directly.
    QTest::addColumn<QString>("way");
    QTest::newRow("取消") << "cancel";
    QTest::newRow("编辑数据") << "apply";
    QTest::newRow("close box") << "close box";
}

// The editor opens only once the click's release has been handled, with the board's
// pointer state forgotten, so that nothing of the click is live in the editor's modal
// loop; its opening leaves the board's widgets without native windows; closed by any way, the board goes on taking clicks: on its cells, each opening
// the editor on its own cell, and on its buttons.
void BoardNodeEditorTest::boardTakesClicksAfterTheEditorCloses()
{
    QFETCH(QString, way);
    EditorBench bench;

    struct Opening {
        int cell;
        QString caption;
    };
    // The three openings share one board, so the captions must hold after each way of closing.
    // With "apply", the first leaves slot 6 in cell 46 and the second moves slot 0 from cell 40 to
    // cell 0; slot 1 stays in cell 41 for the third.
    const Opening openings[] = {
        {OddCell, QStringLiteral("编辑技能 - 6")},
        {0, QStringLiteral("移动其它技能到这里")},
        {41, QStringLiteral("编辑技能 - 1")},
    };
    for (const Opening& opening : openings) {
        bool releaseHandled = false;
        bool handledBeforeOpening = false;
        // The view reports -1 when no cell is hovered, so the start value has to be something else
        // for the check to mean anything.
        int hoveredAtOpening = -2;
        QWidget* grabberAtOpening = nullptr;
        // Filled by way of internalWinId(), which just reads the handle. Calling winId() instead
        // would create the native windows this check is looking for.
        QStringList nativeChildren;
        QString caption;
        bool closed = false;
        QVERIFY(WithNextModal<frmEdit2A>(
            [&] {
                QTest::mouseClick(bench.board.lbl[opening.cell], Qt::LeftButton);
                // Reached when mouseClick has returned, with press and release both delivered. Had
                // the editor opened from inside the click, its modal loop would run within
                // mouseClick and the callback would still find this flag false.
                releaseHandled = true;
            },
            [&](frmEdit2A& editor) {
                handledBeforeOpening = releaseHandled;
                hoveredAtOpening = bench.board.view()->hoveredCell();
                grabberAtOpening = QWidget::mouseGrabber();
                // The board's cells, buttons and overlays stay parts of its one window: as
                // native windows of their own (on Windows) the overlays took the clicks.
                for (const QWidget* child : bench.board.findChildren<QWidget*>())
                    if (!child->isWindow() && child->internalWinId() != 0)
                        nativeChildren << child->objectName();
                caption = editor.windowTitle();
                QVERIFY(test::BecomesActive(editor));
                if (way == "cancel")
                    QTest::mouseClick(editor.cmdCancel, Qt::LeftButton);
                else if (way == "apply")
                    QTest::mouseClick(editor.cmdSet, Qt::LeftButton);
                else
                    editor.close();
                closed = !editor.isVisible();
            }));
        // The observations are checked out here, after the editor has been closed, so that a
        // failure ends the test function and not merely the callback.
        QVERIFY(handledBeforeOpening);
        QCOMPARE(hoveredAtOpening, -1);
        QCOMPARE(grabberAtOpening, nullptr);
        QCOMPARE(nativeChildren, QStringList());
        QCOMPARE(caption, opening.caption);
        QVERIFY(closed);
        QVERIFY(bench.board.isVisible());
    }
    QTest::mouseClick(bench.board.cmdCancel, Qt::LeftButton);
    QVERIFY(!bench.board.isVisible());
    QCOMPARE(bench.board.result(), int(QDialog::Rejected));
}

QTEST_MAIN(BoardNodeEditorTest)
#include "test_board_node_editor.moc"

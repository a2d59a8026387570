// The officer list's find bar through the real window: hidden until Ctrl+F, each form of
// word hiding the rows that do not match (in officer order, with the count), a word it
// does not understand told in the bar, Esc and its close button showing every row again
// in the designed layout, and Ctrl+A and the batch editor acting on the shown rows only.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include "editors/frmEdit.h"
#include "mainwindow/OfficerFindBar.h"
#include "mainwindow/OfficerListModel.h"
#include "mainwindow/frmMain.h"
#include "session/EditSession.h"
#include "session/qt/SessionDocument.h"
#include "support/ModalAnswerer.h"
#include "support/WindowActivation.h"

using namespace quorlane;

namespace {

// 45 officers (41 named, 4 "未知"), every slot 0, but skill 12 (耐炎) in slot 5 of
// officers 3, 20 and 43 and in slot 40 of officer 7, and skill 60 (破甲) in slot 5 of
// officer 4.
ArchiveState plantedTable()
{
    ArchiveState table;
    table.OfficerCount = 45;
    table.Locators.resize(45);
    table.SkillRecords.resize(45);
    // Slot 40 of officer 7 sets a search for the skill apart from a search for the skill in slot
    // 5: the first finds four officers, the second three. The first pair names the type that the
    // other braces are converted to.
    for (const auto& [officer, slot] : {std::pair{3, 5}, {20, 5}, {43, 5}, {7, 40}})
        table.SkillRecords[std::size_t(officer)].Slots[std::size_t(slot)] = 12;
    // Officer 4 is also one of the three whose name holds 曹, yet has another skill here, so 曹 and
    // 耐炎 together leave nobody.
    table.SkillRecords[4].Slots[5] = 60;
    return table;
}

// The main window over the planted table, with no folder opened: the list is built, filled and
// enabled by direct calls. The tests then type into the bar through find() and read the result
// through shownOfficers().
struct ListWindow {
    ListWindow()
    {
        // The columns are made before the rows are filled, and the list is enabled by hand, since
        // no open command runs here.
        main.officerList()->BuildColumns();
        main.officerList()->FillOfficerList();
        main.lstMain->setEnabled(true);
        main.show();
    }

    OfficerFindBar& bar() { return main.findBar(); }
    // The officers the list shows, read from its index column, top to bottom.
    QList<int> shownOfficers()
    {
        QList<int> officers;
        // The row count is that of the shown rows, and the officer is read from the displayed
        // text, so the result is what a user would see, in the same order.
        for (int row = 0; row < main.officerList()->rowCount(); ++row)
            officers << main.officerList()->index(row, 0).data().toString().toInt();
        return officers;
    }
    void find(const QString& text)
    {
        bar().open();
        // The tests look at the rows straight after this without waiting for events, so they rely
        // on the bar filtering as soon as its text changes.
        bar().findText->setText(text);
    }

    EditSession session{plantedTable()};
    SessionDocument document{session};
    frmMain main{document};
};

QList<int> officersFrom(int first, int last)
{
    // Both ends are included: 10 to 14 gives five officers. A first above the last gives an empty
    // list.
    QList<int> officers;
    for (int k = first; k <= last; ++k)
        officers << k;
    return officers;
}

} // namespace

// Each test builds its own ListWindow, so a filter, a selection or an edit never reaches the next
// test.
class FindBarTest : public QObject {
    Q_OBJECT

private slots:
    void hiddenUntilAskedFor();
    void eachFormHidesTheRowsThatDoNotMatch_data();
    void eachFormHidesTheRowsThatDoNotMatch();
    void aWordItDoesNotUnderstandIsToldAndTheRowsStay();
    void escAndTheCloseButtonShowEveryRowInTheDesignedLayout_data();
    void escAndTheCloseButtonShowEveryRowInTheDesignedLayout();
    void selectAllAndTheBatchEditorActOnTheShownRowsOnly();
};

void FindBarTest::hiddenUntilAskedFor()
{
    ListWindow window;
    // Taken before the bar opens, as the layout that the list and bar must share between them
    // afterwards.
    const QRect designed = window.main.lstMain->geometry();
    QVERIFY(window.bar().isHidden());
    QVERIFY(test::BecomesActive(window.main));
    QTest::keyClick(window.main.lstMain, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(!window.bar().isHidden());
    QCOMPARE(QApplication::focusWidget(), window.bar().findText);
    // Along the bottom edge of the list, which gives up the bar's height.
    const QRect list = window.main.lstMain->geometry();
    const QRect bar = window.bar().geometry();
    QCOMPARE(list.topLeft(), designed.topLeft());
    QCOMPARE(list.width(), designed.width());
    // QRect's bottom is the last row of pixels inside it, so one more means that the two touch
    // without gap or overlap. A list designed for rows 0 to 299 with a bar 30 high would end at
    // 269, and the bar would take 270 to 299.
    QCOMPARE(bar.top(), list.bottom() + 1);
    QCOMPARE(bar.bottom(), designed.bottom());
    QCOMPARE(window.bar().findStatus->text(), QStringLiteral("显示 45 / 45 名武将"));
}

void FindBarTest::eachFormHidesTheRowsThatDoNotMatch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("shown");
    QTest::newRow("nothing") << QString() << officersFrom(0, 44);
    // A bare number is an officer's index; a skill's number needs the # used further down, where
    // #12 finds four officers.
    QTest::newRow("an index") << QStringLiteral("12") << QList<int>{12};
    QTest::newRow("a range") << QStringLiteral("10-14") << officersFrom(10, 14);
    QTest::newRow("part of a name") << QStringLiteral("曹") << QList<int>{4, 21, 22};
    QTest::newRow("the unnamed") << QStringLiteral("未知") << officersFrom(41, 44);
    QTest::newRow("a skill by name") << QStringLiteral("耐炎") << QList<int>{3, 7, 20, 43};
    QTest::newRow("a skill by id") << QStringLiteral("#12") << QList<int>{3, 7, 20, 43};
    // Officer 7 drops out here, having the skill in slot 40 and not in slot 5.
    QTest::newRow("a slot and a skill") << QStringLiteral("s5=12") << QList<int>{3, 20, 43};
    QTest::newRow("a slot and a skill by name") << QStringLiteral("s5=破甲") << QList<int>{4};
    // The first word leaves 3, 20 and 43, and the range then takes away 43.
    QTest::newRow("words together") << QStringLiteral("s5=耐炎 and 0-30") << QList<int>{3, 20};
    // Words parted by a space alone must also match together: 曹 leaves 4, 21 and 22, and none of
    // them has skill 12.
    QTest::newRow("none left") << QStringLiteral("曹 耐炎") << QList<int>{};
}

void FindBarTest::eachFormHidesTheRowsThatDoNotMatch()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, shown);
    ListWindow window;
    window.find(text);
    QCOMPARE(window.shownOfficers(), shown);
    QCOMPARE(window.bar().findStatus->text(), QStringLiteral("显示 %1 / 45 名武将").arg(shown.size()));
    // Each shown row is its officer's own: its slot 5 as the table holds it.
    for (int row = 0; row < shown.size(); ++row) {
        // The table is asked by officer and the model by shown row, which catches a mix-up of the
        // two. For #12, row 1 is officer 7, whose slot 5 holds 0 and so reads 体力+5.
        const int id = window.session.state().SkillRecords[std::size_t(shown[row])].Slots[5];
        QCOMPARE(window.main.officerList()->index(row, OfficerListModel::slotColumn(5)).data().toString(),
                 id == 12 ? QStringLiteral("耐炎") : id == 60 ? QStringLiteral("破甲") : QStringLiteral("体力+5"));
    }
}

void FindBarTest::aWordItDoesNotUnderstandIsToldAndTheRowsStay()
{
    ListWindow window;
    window.find(QStringLiteral("曹"));
    window.bar().findText->setText(QStringLiteral("曹 s60=1"));
    // The list is in parentheses because the macro would otherwise split it at its commas. These
    // are the rows that 曹 alone had left, neither the full list nor an empty one.
    QCOMPARE(window.shownOfficers(), (QList<int>{4, 21, 22}));
    // The message quotes the word at fault, not the whole text, and names the range of slots.
    QVERIFY2(window.bar().findStatus->text().startsWith(QStringLiteral("看不懂“s60=1”：技能格应为 s0 到 s48")),
             qPrintable(window.bar().findStatus->text()));
    // A word that is understood filters again at once. Skill 1 was planted nowhere, so no row is
    // left, and that is told as a count and not as an error.
    window.bar().findText->setText(QStringLiteral("曹 s5=1"));
    QCOMPARE(window.shownOfficers(), QList<int>{});
    QCOMPARE(window.bar().findStatus->text(), QStringLiteral("显示 0 / 45 名武将"));
}

void FindBarTest::escAndTheCloseButtonShowEveryRowInTheDesignedLayout_data()
{
    QTest::addColumn<bool>("byEsc");
    QTest::newRow("Esc") << true;
    QTest::newRow("close button") << false;
}

void FindBarTest::escAndTheCloseButtonShowEveryRowInTheDesignedLayout()
{
    QFETCH(bool, byEsc);
    ListWindow window;
    const QRect designed = window.main.lstMain->geometry();
    QVERIFY(test::BecomesActive(window.main));
    // The current row, shown throughout, stays current and selected.
    window.main.lstMain->selectRow(20);
    window.find(QStringLiteral("耐炎"));
    QCOMPARE(window.shownOfficers().size(), 4);
    // The answer is an officer, not a row: among 3, 7, 20 and 43 officer 20 stands in row 2, yet
    // 20 is expected.
    QCOMPARE(window.main.selectedOfficer(), std::optional<std::int32_t>(20));
    if (byEsc)
        QTest::keyClick(window.bar().findText, Qt::Key_Escape);
    else
        QTest::mouseClick(window.bar().findClose, Qt::LeftButton);
    QVERIFY(window.bar().isHidden());
    QCOMPARE(window.shownOfficers(), officersFrom(0, 44));
    QCOMPARE(window.main.lstMain->geometry(), designed);
    QCOMPARE(window.main.selectedOfficer(), std::optional<std::int32_t>(20));
    // With the full list back, the current index must have moved from row 2 to row 20 along with
    // its officer.
    QCOMPARE(window.main.lstMain->currentIndex().row(), 20);
}

void FindBarTest::selectAllAndTheBatchEditorActOnTheShownRowsOnly()
{
    ListWindow window;
    QVERIFY(test::BecomesActive(window.main));
    // Every row selected first: the rows the bar hides leave the selection.
    window.main.lstMain->selectAll();
    // NoUpdate keeps all the rows selected while the current one moves to officer 3, who stays
    // shown.
    window.main.lstMain->selectionModel()->setCurrentIndex(window.main.officerList()->index(3, 0),
                                                          QItemSelectionModel::NoUpdate);
    window.find(QStringLiteral("s5=耐炎"));
    QCOMPARE(window.shownOfficers(), (QList<int>{3, 20, 43}));
    QCOMPARE(window.main.lstMain->selectionModel()->selectedRows().size(), 3);
    // Cleared first, so that the three rows counted below come from Ctrl+A and not from the
    // earlier selection.
    window.main.lstMain->clearSelection();
    window.main.lstMain->setFocus();
    QTest::keyClick(window.main.lstMain, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(window.main.lstMain->selectionModel()->selectedRows().size(), 3);

    QString title;
    test::ModalAnswerer answerer([&](QWidget* modal) {
        auto* editor = qobject_cast<frmEdit*>(modal);
        QVERIFY(editor != nullptr);
        title = editor->windowTitle();
        // Choosing entry 33 is expected to store the number 33 below, so position in the list and
        // skill number have to agree here.
        editor->cmb[10]->setCurrentIndex(33);
        editor->cmdSet->click();
    });
    window.main.cmdEdit_Click();
    QVERIFY(answerer.answered());
    QCOMPARE(title, QStringLiteral("批量编辑技能"));
    for (std::int32_t k = 0; k < 45; ++k) {
        // The 42 hidden officers are checked too: each must still have 0 in slot 10, as planted.
        const bool shown = k == 3 || k == 20 || k == 43;
        QCOMPARE(int(window.session.state().SkillRecords[std::size_t(k)].Slots[10]), shown ? 33 : 0);
    }
    // The filter is still on after the edit, so row 1 is officer 20, and its cell already shows
    // the new skill without a refill by the test.
    QCOMPARE(window.main.officerList()->index(1, OfficerListModel::slotColumn(10)).data().toString(),
             QStringLiteral("猛进"));
}

QTEST_MAIN(FindBarTest)
#include "test_find_bar.moc"

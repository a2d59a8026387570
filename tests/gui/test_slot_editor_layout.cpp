// The skill slot editor as it loads: the window, its 49 rows in three columns, fonts and
// colours, the focus order, and every row showing the officer's own slot without a mark.
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include "editors/frmEdit.h"
#include "platform/Twips.h"
#include "support/OfficerTable.h"
#include "support/SlotEditorView.h"

using namespace quorlane;
using quorlane::test::OfficerTable;

namespace {

// Expected places are given in twips and pass through TwipsRect, so they are compared in whole
// pixels.
QRect fromTwips(int left, int top, int width, int height)
{
    return TwipsRect(left, top, width, height);
}

// The role matters because widgets take their text colour from different ones: WindowText for the
// labels, Text for the boxes, ButtonText and Text for the lists.
QColor textColour(const QWidget& widget, QPalette::ColorRole role)
{
    return widget.palette().color(role);
}

} // namespace

// The editors are built directly and never shown or run: size, palette, texts and focus are
// already settled by the constructor.
class SlotEditorLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void windowHasItsDesign();
    void rowsLieInThreeColumns_data();
    void rowsLieInThreeColumns();
    void everyRowLooksLikeRowZero();
    void listsHoldTheSixtySixSkills();
    void focusRunsFromTheButtonsThroughTheRows();
    void loadingShowsTheOfficerAndMarksNothing();
};

void SlotEditorLayoutTest::windowHasItsDesign()
{
    OfficerTable table(3);
    // Declared after the table on purpose. The editor is a child of table.main but lives on the
    // stack, so it has to be destroyed first; otherwise the parent would try to delete it.
    frmEdit editor(table.main, 1, table.record(1));

    QCOMPARE(editor.size(), TwipsSize(9750, 7695));
    // Equal minimum and maximum mean that the user cannot resize the window.
    QCOMPARE(editor.minimumSize(), editor.maximumSize());
    const Qt::WindowFlags flags = editor.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
    QCOMPARE(editor.parentWidget(), &table.main);

    QCOMPARE(editor.cmdCancel->text(), QStringLiteral("取消"));
    QCOMPARE(editor.cmdCancel->geometry(), fromTwips(7080, 7200, 1215, 375));
    QCOMPARE(editor.cmdSet->text(), QStringLiteral("编辑数据"));
    QCOMPARE(editor.cmdSet->geometry(), fromTwips(8400, 7200, 1215, 375));
    for (QPushButton* button : {editor.cmdCancel, editor.cmdSet}) {
        QVERIFY(!button->isDefault());
        // Push buttons in a QDialog are autoDefault unless told otherwise, and then Enter in one
        // of the boxes could press one.
        QVERIFY(!button->autoDefault());
        QCOMPARE(button->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(button->font().pointSizeF(), 8.25);
    }

    // Three pixels of grey centred on 7080 twips, from the left edge past the right one.
    QCOMPARE(editor.Line1->geometry(), QRect(0, 471, 689, 3));
    // A plain frame paints its palette's Window colour only with this flag on; the grey checked
    // next would not be seen without it.
    QVERIFY(editor.Line1->autoFillBackground());
    QCOMPARE(editor.Line1->palette().color(QPalette::Window), QColor(128, 128, 128));

    // The names carry the row in brackets, such as lblCap(7). The brackets are escaped and the
    // pattern anchored, so only whole names of this form are counted.
    QCOMPARE(editor.findChildren<QLabel*>(QRegularExpression(QStringLiteral("^lblCap\\(\\d+\\)$"))).size(), 49);
    QCOMPARE(editor.findChildren<QComboBox*>(QRegularExpression(QStringLiteral("^cmb\\(\\d+\\)$"))).size(), 49);
    QCOMPARE(editor.findChildren<QLineEdit*>(QRegularExpression(QStringLiteral("^txtEdit\\(\\d+\\)$"))).size(), 49);
}

// Twenty rows to a column: 0 to 19, 20 to 39, and the nine left over, 40 to 48. The cases sit at
// the edges, where a wrong column length would show.
void SlotEditorLayoutTest::rowsLieInThreeColumns_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("line");

    QTest::newRow("row 0") << 0 << 0 << 0;
    QTest::newRow("row 1") << 1 << 0 << 1;
    QTest::newRow("row 19, foot of the first column") << 19 << 0 << 19;
    QTest::newRow("row 20, level with row 0") << 20 << 1 << 0;
    QTest::newRow("row 39") << 39 << 1 << 19;
    QTest::newRow("row 40") << 40 << 2 << 0;
    QTest::newRow("row 48, line 8 of the third column") << 48 << 2 << 8;
}

void SlotEditorLayoutTest::rowsLieInThreeColumns()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, line);

    OfficerTable table(1);
    frmEdit editor(table.main, 0, table.record(0));
    const int across = 3300 * column;
    const int down = 330 * line;

    QLabel* label = editor.findChild<QLabel*>(QStringLiteral("lblCap(%1)").arg(row));
    QComboBox* list = editor.findChild<QComboBox*>(QStringLiteral("cmb(%1)").arg(row));
    QLineEdit* box = editor.findChild<QLineEdit*>(QStringLiteral("txtEdit(%1)").arg(row));
    // The object name and the place in the member arrays must give the same widget, since other
    // tests reach the rows by index alone.
    QVERIFY(label == editor.lblCap[row] && list == editor.cmb[row] && box == editor.txtEdit[row]);

    QCOMPARE(label->text(), QStringLiteral("技能 %1").arg(row));
    QCOMPARE(label->geometry(), fromTwips(240 + across, 300 + down, 705, 210));
    QCOMPARE(list->geometry(), fromTwips(1080 + across, 240 + down, 1455, 315));
    // The box starts at 2520 while the list ends at 1080 + 1455 = 2535: they overlap by 15 twips,
    // so that their borders share a pixel.
    QCOMPARE(box->geometry(), fromTwips(2520 + across, 240 + down, 495, 315));
}

void SlotEditorLayoutTest::everyRowLooksLikeRowZero()
{
    OfficerTable table(1);
    frmEdit editor(table.main, 0, table.record(0));
    const QColor blue(0, 0, 255);

    for (int row = 0; row < SlotCount; ++row) {
        const QString where = QStringLiteral("row %1").arg(row);
        const QLabel& label = *editor.lblCap[row];
        QCOMPARE(label.font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(label.font().pointSizeF(), 8.25);
        // alignment() also holds the vertical flags, so it is masked before the comparison.
        QCOMPARE(label.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QVERIFY2(!label.autoFillBackground(), qPrintable(where));
        QCOMPARE(textColour(label, QPalette::WindowText), blue);

        const QComboBox& list = *editor.cmb[row];
        QVERIFY2(!list.isEditable(), qPrintable(where));
        QCOMPARE(list.font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(list.font().pointSizeF(), 8.25);
        QCOMPARE(textColour(list, QPalette::ButtonText), blue);
        QCOMPARE(textColour(list, QPalette::Text), blue);

        const QLineEdit& box = *editor.txtEdit[row];
        QCOMPARE(box.font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(box.font().pointSizeF(), 8.25);
        QCOMPARE(box.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(textColour(box, QPalette::Text), blue);
    }
}

void SlotEditorLayoutTest::listsHoldTheSixtySixSkills()
{
    OfficerTable table(1);
    frmEdit editor(table.main, 0, table.record(0));

    for (int row = 0; row < SlotCount; ++row) {
        const QComboBox& list = *editor.cmb[row];
        QCOMPARE(list.count(), 66);
        QCOMPARE(list.itemText(0), QStringLiteral("0-体力+5"));
        QCOMPARE(list.itemText(65), QStringLiteral("65-战术指挥"));
        // Entry number and skill id must agree in every list: choosing or showing an id is done by
        // setting that index.
        for (int id = 0; id < 66; ++id)
            QVERIFY(list.itemText(id).startsWith(QString::number(id) + QLatin1Char('-')));
    }
}

void SlotEditorLayoutTest::focusRunsFromTheButtonsThroughTheRows()
{
    OfficerTable table(1);
    frmEdit editor(table.main, 0, table.record(0));

    // Two buttons and then a list and a box for each of 49 rows: 100 stops.
    QList<QWidget*> expected{editor.cmdCancel, editor.cmdSet};
    for (int row = 0; row < SlotCount; ++row)
        expected << editor.cmb[row] << editor.txtEdit[row];

    // The stops Tab visits, from cmdCancel round to it again.
    QList<QWidget*> stops{editor.cmdCancel};
    for (QWidget* next = editor.cmdCancel->nextInFocusChain(); next != editor.cmdCancel;
         next = next->nextInFocusChain()) {
        // The chain also links widgets that Tab does not stop at, such as labels, and possibly
        // ones of other windows; both kinds are passed over.
        if ((next->focusPolicy() & Qt::TabFocus) && next->window() == &editor)
            stops << next;
        // The chain is a ring, but a fault in it might never lead back to cmdCancel. The bound
        // ends the test once too many stops have been gathered.
        QVERIFY(stops.size() <= expected.size() + 1);
    }
    QCOMPARE(stops, expected);
    // Holds before the window is shown: this is the widget that gets the focus when it becomes
    // active.
    QCOMPARE(editor.focusWidget(), editor.cmdCancel);
}

void SlotEditorLayoutTest::loadingShowsTheOfficerAndMarksNothing()
{
    OfficerTable table(3);
    // A reference to the live record, so the loop below reads the values put in after this line.
    const auto& bytes = table.state.SkillRecords[2].Slots;
    table.putSlot(2, 0, 0);    // the entry a new list would fall on by itself
    // 65 is the last id with an entry, next to 66 below, the first without one.
    table.putSlot(2, 1, 65);
    table.putSlot(2, 2, 66);   // no entry for these: the box alone shows them
    table.putSlot(2, 47, 255);
    table.putSlot(2, 48, 0);
    // Comes after the putSlot calls, because the record is handed over here and the rows are
    // filled from it.
    frmEdit editor(table.main, 2, table.record(2));

    QCOMPARE(editor.MainSelected(), 2);
    for (int row = 0; row < SlotCount; ++row) {
        const int id = bytes[static_cast<std::size_t>(row)];
        const QString where = QStringLiteral("row %1 holding %2").arg(row).arg(id);
        QCOMPARE(editor.txtEdit[row]->text(), QString::number(id));
        // Up to 65 the index equals the id; 66 and 255 must leave the list on no entry, -1, rather
        // than on a wrong skill.
        QVERIFY2(editor.cmb[row]->currentIndex() == (id <= 65 ? id : -1), qPrintable(where));
    }
    QCOMPARE(editor.cmb[2]->currentText(), QString());
    // Filling the rows sets the same lists and boxes that a user changes, and this must not count
    // as an edit: a marked row would be written to every selected officer.
    QCOMPARE(test::YellowRows(editor), QList<int>());
}

QTEST_MAIN(SlotEditorLayoutTest)
#include "test_slot_editor_layout.moc"

// The officer list over a loaded archive: its rows, columns and cells, the click that
// shows a record's offset, what happens without a current row, and a cell rewritten by
// the slot editor.
#include <QHeaderView>
#include <QSignalSpy>
#include <QtTest>

#include "archive/ArchiveState.h"
#include "archive/SkillRecords.h"
#include "mainwindow/OfficerListModel.h"
#include "mainwindow/frmMain.h"
#include "names/OfficerNames.h"
#include "names/SkillNames.h"
#include "platform/Twips.h"
#include "session/EditSession.h"
#include "support/MessageRecorder.h"
#include "support/ModalAnswerer.h"
#include "support/SampleFolder.h"
#include "support/SessionEdits.h"
#include "session/qt/SessionDocument.h"

using namespace quorlane;
using quorlane::test::MessageRecorder;
using quorlane::test::ModalAnswerer;
using quorlane::test::SampleFolder;

namespace {

// A string_view need not end in a zero byte, so the length is passed along with the pointer.
QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// Reads the model, not the painted view, so the row need not be scrolled into sight.
QString cell(frmMain& window, int row, int column)
{
    return window.officerList()->index(row, column).data().toString();
}

// visualRect() gives viewport coordinates, so the click goes to the viewport and not to the table
// view around it. The row must be scrolled into sight first, or the point lies outside the
// viewport.
void clickRow(frmMain& window, int row)
{
    const QRect rect = window.lstMain->visualRect(window.officerList()->index(row, 1));
    QTest::mouseClick(window.lstMain->viewport(), Qt::LeftButton, {}, rect.center());
}

// A shown main window with the sample folder's Japanese archive opened.
struct OpenedWindow {
    // Members are built in the order they are declared, whatever the initializer list says: the
    // folder before the layout written into it, the recorder before anything can report, and the
    // session and document before the window, which is destroyed first. The open works without
    // choosing an edition because the Japanese option is checked from the start.
    explicit OpenedWindow(std::int32_t officers)
        : layout(folder.write(Edition::Japanese, officers, 5)), window(document)
    {
        window.show();
        window.cmdOpen_Click();
    }
    SampleFolder folder;
    sample::SampleLayout layout;
    MessageRecorder messages;
    EditSession session;
    SessionDocument document{session};
    const ArchiveState& state = session.state();
    frmMain window;
};

} // namespace

// Every test builds an OpenedWindow with the number of officers it needs and then compares three
// things: the list model's cells, the records in the session's state, and the offsets the sample
// writer returned in its layout. Clicks go through the view, while edits go through the session
// and must come back to the list as a model signal. Columns 0 and 1 hold the index and the name,
// and slot n is in column n + 2.
class OfficerListTest : public QObject {
    Q_OBJECT

private slots:
    void columnsHaveTheirTitlesAndWidths();
    void rowsShowIndexNameAndSkills();
    void clickShowsTheRowsRecordOffset();
    void withoutCurrentRowClicksAndCommandsDoNothing();
    void rewrittenSlotCellShowsTheNewSkill();
    void aHundredThousandOfficersAreAllListed();
};

void OfficerListTest::columnsHaveTheirTitlesAndWidths()
{
    OpenedWindow opened(50);
    OfficerListModel& list = *opened.window.officerList();
    QHeaderView* header = opened.window.lstMain->horizontalHeader();

    QCOMPARE(list.columnCount(), 51);
    QCOMPARE(list.headerData(0, Qt::Horizontal).toString(), QStringLiteral("序号"));
    QCOMPARE(list.headerData(1, Qt::Horizontal).toString(), QStringLiteral("武将名字"));
    for (int slot = 0; slot < SlotCount; ++slot) {
        QCOMPARE(OfficerListModel::slotColumn(slot), slot + 2);
        QCOMPARE(list.headerData(slot + 2, Qt::Horizontal).toString(),
                 QStringLiteral("技能 ") + QString::number(slot));
    }
    // Widths are given in twips: 1200 for a slot column is 80 pixels.
    QCOMPARE(header->sectionSize(0), TwipsToPixels(550));
    QCOMPARE(header->sectionSize(1), TwipsToPixels(950));
    for (int column = 2; column < 51; ++column)
        QCOMPARE(header->sectionSize(column), TwipsToPixels(1200));
    QVERIFY(!opened.window.lstMain->isSortingEnabled());
}

void OfficerListTest::rowsShowIndexNameAndSkills()
{
    OpenedWindow opened(70);
    frmMain& window = opened.window;
    const ArchiveState& state = opened.state;

    QCOMPARE(window.officerList()->rowCount(), 70);
    QCOMPARE(cell(window, 0, 0), QStringLiteral("0"));
    QCOMPARE(cell(window, 69, 0), QStringLiteral("69"));
    QCOMPARE(cell(window, 40, 1), QStringLiteral("黄月英"));
    QCOMPARE(cell(window, 41, 1), QStringLiteral("未知"));
    QCOMPARE(cell(window, 69, 1), QStringLiteral("未知"));

    bool sawUnnamedId = false;
    for (int row = 0; row < 70; ++row) {
        QCOMPARE(cell(window, row, 0), QString::number(row));
        QCOMPARE(cell(window, row, 1), text(OfficerName(row)));
        for (int slot = 0; slot < SlotCount; ++slot) {
            const std::uint8_t id = state.SkillRecords[std::size_t(row)].Slots[std::size_t(slot)];
            QCOMPARE(cell(window, row, slot + 2), text(SkillName(id)));
            // Ids 0 to 65 have names of their own, and anything above shows the same fixed text.
            // That text is spelled out here because the comparison above uses SkillName on both
            // sides. The flag makes sure the sample reached this branch at all.
            if (id > 65) {
                QCOMPARE(cell(window, row, slot + 2), QStringLiteral("无"));
                sawUnnamedId = true;
            }
        }
    }
    QVERIFY2(sawUnnamedId, "the sample should hold some ids above 65");
}

void OfficerListTest::clickShowsTheRowsRecordOffset()
{
    OpenedWindow opened(45);
    frmMain& window = opened.window;

    clickRow(window, 3);

    QCOMPARE(window.selectedOfficer(), std::optional<std::int32_t>(3));
    QCOMPARE(window.selectedOfficerName(), QStringLiteral("张辽"));
    // Upper case is applied to the digits before they are inserted, so the closing "h" stays
    // small.
    QCOMPARE(window.lblOffset->text(),
             QStringLiteral("BIN Offset: %1 h")
                 .arg(QString::number(opened.layout.recordOffsets[3], 16).toUpper()));
    QVERIFY(window.lblOffset->isHidden());
    QVERIFY(opened.messages.messages().empty());
}

void OfficerListTest::withoutCurrentRowClicksAndCommandsDoNothing()
{
    OpenedWindow opened(3);
    frmMain& window = opened.window;
    const QString caption = window.lblOffset->text();
    QVERIFY(!window.selectedOfficer().has_value());
    QVERIFY(window.selectedOfficerName().isEmpty());

    // Empty space below the last of three rows.
    QTest::mouseClick(window.lstMain->viewport(), Qt::LeftButton, {},
                      QPoint(20, window.lstMain->viewport()->height() - 5));
    // The view's clicked signal is emitted only for a valid index, so the handler is also called
    // directly to show that it copes with no selected row.
    window.lstMain_Click();
    QCOMPARE(window.lblOffset->text(), caption);

    // A row selected, then cleared by a click on empty space, or deselected with Ctrl:
    // it stays the current row but is no row to act on.
    clickRow(window, 1);
    QCOMPARE(window.selectedOfficer(), std::optional<std::int32_t>(1));
    QTest::mouseClick(window.lstMain->viewport(), Qt::LeftButton, {},
                      QPoint(20, window.lstMain->viewport()->height() - 5));
    QVERIFY(!window.selectedOfficer().has_value());
    clickRow(window, 2);
    const QRect row2 = window.lstMain->visualRect(window.officerList()->index(2, 1));
    QTest::mouseClick(window.lstMain->viewport(), Qt::LeftButton, Qt::ControlModifier, row2.center());
    QCOMPARE(window.lstMain->currentIndex().row(), 2);
    QVERIFY(!window.selectedOfficer().has_value());
    QVERIFY(window.selectedOfficerName().isEmpty());
    // Read again because the clicks on rows 1 and 2 may have changed the caption since the first
    // reading.
    const QString afterClicks = window.lblOffset->text();
    window.lstMain_Click();
    QCOMPARE(window.lblOffset->text(), afterClicks);

    // The buttons are enabled while an archive is open, so the clicks do reach the commands.
    // Should a dialog appear, the answerer closes it and answered() turns true, which fails the
    // test.
    for (QPushButton* command : {window.cmdEdit, window.cmdEditSkillTreeUI}) {
        ModalAnswerer answerer([](QWidget* modal) { modal->close(); }, 300);
        QTest::mouseClick(command, Qt::LeftButton);
        QVERIFY2(!answerer.answered(), qPrintable(command->objectName()));
    }
    ModalAnswerer answerer([](QWidget* modal) { modal->close(); }, 300);
    window.lstMain_DblClick();
    QVERIFY(!answerer.answered());
    QVERIFY(opened.messages.messages().empty());
}

void OfficerListTest::rewrittenSlotCellShowsTheNewSkill()
{
    OpenedWindow opened(45);
    OfficerListModel& list = *opened.window.officerList();
    QSignalSpy changed(&list, &OfficerListModel::dataChanged);
    // A reference, not a copy: after the edit it reads the new id, which the last comparison
    // relies on.
    const std::uint8_t& slot = opened.state.SkillRecords[4].Slots[10];
    // Writes 65, or 0 where 65 is already stored, so the edit is a real change.
    test::PutSlot(opened.session, 4, 10, static_cast<std::uint8_t>(slot == 65 ? 0 : 65));

    QCOMPARE(changed.size(), 1);
    // Slot 10 is column 12. Both corners of the changed range name that one cell, so the rest of
    // the list is not announced as changed.
    QCOMPARE(changed[0][0].toModelIndex(), list.index(4, 12));
    QCOMPARE(changed[0][1].toModelIndex(), list.index(4, 12));
    QCOMPARE(cell(opened.window, 4, 12), text(SkillName(slot)));
}

void OfficerListTest::aHundredThousandOfficersAreAllListed()
{
    OpenedWindow opened(100'000);
    frmMain& window = opened.window;
    QCOMPARE(window.officerList()->rowCount(), 100'000);

    // The last row has to be in sight before clickRow can hit it.
    window.lstMain->scrollToBottom();
    const QModelIndex last = window.officerList()->index(99'999, 0);
    QVERIFY(window.lstMain->viewport()->rect().intersects(window.lstMain->visualRect(last)));
    clickRow(window, 99'999);
    QCOMPARE(window.selectedOfficer(), std::optional<std::int32_t>(99'999));
    QCOMPARE(window.lblOffset->text(),
             QStringLiteral("BIN Offset: %1 h")
                 .arg(QString::number(opened.layout.recordOffsets[99'999], 16).toUpper()));
}

QTEST_MAIN(OfficerListTest)
#include "test_officer_list.moc"

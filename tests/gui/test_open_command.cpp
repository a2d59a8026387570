// The open command: the edition choice, the missing-file messages, a malformed archive
// refused with nothing changed, and opening again.
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

#include "archive/ArchiveState.h"
#include "mainwindow/OfficerListModel.h"
#include "mainwindow/frmMain.h"
#include "session/EditSession.h"
#include "support/MessageRecorder.h"
#include "support/SampleFolder.h"
#include "support/SessionEdits.h"
#include "tests/support/TestFiles.h"
#include "session/qt/SessionDocument.h"

using namespace quorlane;
using quorlane::test::MessageRecorder;
using quorlane::test::SampleFolder;

namespace {

// The edition is an index into optLang: 0 for the Japanese files, 1 for the traditional Chinese
// ones. Real clicks are used, so a disabled button would do nothing. A failing QVERIFY leaves only
// this helper; the failure is recorded and the calling test runs on.
void chooseEditionAndOpen(frmMain& window, int edition)
{
    QTest::mouseClick(window.optLang[edition], Qt::LeftButton);
    QVERIFY(window.optLang[edition]->isChecked());
    QTest::mouseClick(window.cmdOpen, Qt::LeftButton);
}

// Spells the caption out without calling OffsetCaption, so the window is not compared with its own
// formatting. An offset of 255 becomes "ff", then "FF", then "BIN Offset: FF h".
QString expectedCaption(std::int32_t offset)
{
    return QStringLiteral("BIN Offset: %1 h").arg(QString::number(offset, 16).toUpper());
}

bool commandsEnabled(const frmMain& window)
{
    return window.lstMain->isEnabled() && window.cmdSave->isEnabled() && window.cmdEdit->isEnabled()
           && window.cmdEditSkillTreeUI->isEnabled();
}

} // namespace

// Writes sample archives into a folder, opens them through the window's own option and button, and
// checks three places that must agree: the session's state, the list and the recorded messages. A
// successful open replaces the state, list, selection and caption together. A refused one must
// leave all of them as they were, whether another archive is open or none is. The tests that
// reopen compare against a value, a snapshot or a second window taken before the open under test.
class OpenCommandTest : public QObject {
    Q_OBJECT

private slots:
    void missingFilesAreNamedIndexFirst_data();
    void missingFilesAreNamedIndexFirst();
    void opensTheChosenEdition();
    void openingAgainRebuildsAndDropsUnsavedEdits();
    void openingAgainShowsTheListAsAFirstOpenDoes_data();
    void openingAgainShowsTheListAsAFirstOpenDoes();
    void offsetCaptionIsUpperCaseHex_data();
    void offsetCaptionIsUpperCaseHex();
    void malformedArchiveIsRefusedWithNothingChanged_data();
    void malformedArchiveIsRefusedWithNothingChanged();
    void firstOpenRefusedLeavesTheWindowAsAtStart();
};

// With both files missing only the index file is named. The data file is named only when the index
// file is there.
void OpenCommandTest::missingFilesAreNamedIndexFirst_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<QStringList>("present");  // files written beside the program
    QTest::addColumn<QString>("named");        // the file the message names

    QTest::newRow("japanese, both missing") << 0 << QStringList{} << "LINKDATA.IDX";
    QTest::newRow("japanese, index missing") << 0 << QStringList{"LINKDATA.BIN"} << "LINKDATA.IDX";
    QTest::newRow("japanese, data missing") << 0 << QStringList{"LINKDATA.IDX"} << "LINKDATA.BIN";
    QTest::newRow("traditional, both missing") << 1 << QStringList{} << "LINKDATA_T.IDX";
    QTest::newRow("traditional, data missing")
        << 1 << QStringList{"LINKDATA_T.IDX"} << "LINKDATA_T.BIN";
    // The other edition's files do not stand in for the chosen one's.
    QTest::newRow("traditional chosen, japanese present")
        << 1 << QStringList{"LINKDATA.BIN", "LINKDATA.IDX"} << "LINKDATA_T.IDX";
}

void OpenCommandTest::missingFilesAreNamedIndexFirst()
{
    QFETCH(int, edition);
    QFETCH(QStringList, present);
    QFETCH(QString, named);

    SampleFolder folder;
    // Writing an edition makes both of its files, so the one not wanted is removed afterwards, and
    // an edition with neither file wanted is skipped. For {"LINKDATA_T.IDX"} the Japanese edition
    // is skipped, and the traditional one is written and then loses LINKDATA_T.BIN.
    for (const Edition written : {Edition::Japanese, Edition::TraditionalChinese}) {
        const EditionFiles files = FilesOf(written);
        if (!present.contains(files.DataName) && !present.contains(files.IndexName))
            continue;
        folder.write(written);
        for (const char* name : {files.DataName, files.IndexName})
            if (!present.contains(name))
                folder.remove(name);
    }
    MessageRecorder messages;
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    const ArchiveState& state = session.state();

    chooseEditionAndOpen(window, edition);

    QCOMPARE(messages.messages().size(), std::size_t{1});
    const MessageRequest& message = messages.messages().front();
    QCOMPARE(message.text, QStringLiteral("打开错误：找不到 ") + QString::fromStdString(folder.path(named.toStdString()))
                               + QStringLiteral(" ！"));
    QCOMPARE(message.title, QStringLiteral("打开错误"));
    QCOMPARE(message.icon, MessageIcon::Error);
    QCOMPARE(message.buttons, MessageButtons::Ok);
    QVERIFY(state.DataPath.empty());
    QCOMPARE(window.officerList()->columnCount(), 0);
    QVERIFY(!commandsEnabled(window));
}

// The two archives differ in their number of officers, 44 and 67, so the row count alone tells
// which one is open.
void OpenCommandTest::opensTheChosenEdition()
{
    SampleFolder folder;
    const sample::SampleLayout japanese = folder.write(Edition::Japanese, 44, 3);
    const sample::SampleLayout traditional = folder.write(Edition::TraditionalChinese, 67, 4);
    MessageRecorder messages;
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    const ArchiveState& state = session.state();

    chooseEditionAndOpen(window, 1);
    QCOMPARE(state.DataPath, traditional.dataPath);
    QCOMPARE(state.IndexPath, traditional.indexPath);
    QCOMPARE(window.officerList()->rowCount(), 67);
    // No row has been clicked yet: opening by itself puts the first record's offset into the
    // caption.
    QCOMPARE(window.lblOffset->text(), expectedCaption(traditional.recordOffsets[0]));
    QVERIFY(window.lblOffset->isHidden());
    QVERIFY(commandsEnabled(window));

    chooseEditionAndOpen(window, 0);
    QCOMPARE(state.DataPath, japanese.dataPath);
    QCOMPARE(window.officerList()->rowCount(), 44);
    // Still 51 after the second open: the columns are replaced, not added to the earlier ones.
    QCOMPARE(window.officerList()->columnCount(), 51);
    QCOMPARE(window.lblOffset->text(), expectedCaption(japanese.recordOffsets[0]));
    QVERIFY(messages.messages().empty());
}

void OpenCommandTest::openingAgainRebuildsAndDropsUnsavedEdits()
{
    SampleFolder folder;
    folder.write(Edition::Japanese, 70);
    MessageRecorder messages;
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    const ArchiveState& state = session.state();
    chooseEditionAndOpen(window, 0);
    // A copy, unlike the state reference above, so it keeps the id from the file while the slot is
    // edited.
    const std::uint8_t stored = state.SkillRecords[5].Slots[7];
    // The new id lies between 0 and 65 and differs from the stored one whatever that is: 65 gives
    // 0, and 200 gives 201 % 66 = 3.
    test::PutSlot(session, 5, 7, static_cast<std::uint8_t>((stored + 1) % 66));
    window.lstMain->selectRow(5);
    QVERIFY(window.selectedOfficer().has_value());

    chooseEditionAndOpen(window, 0);

    QCOMPARE(window.officerList()->columnCount(), 51);
    QCOMPARE(window.officerList()->rowCount(), 70);
    QCOMPARE(window.lstMain->horizontalHeader()->count(), 51);
    QCOMPARE(state.SkillRecords[5].Slots[7], stored);
    QVERIFY(!window.selectedOfficer().has_value());
    QVERIFY(!window.lstMain->selectionModel()->hasSelection());
    // Unsaved edits are dropped without a question or a notice.
    QVERIFY(messages.messages().empty());
}

// What a user sees of the list and can act on: its shape, the column widths, where it is
// scrolled, the current row and the selection.
struct ListLook {
    int rows = 0;
    QList<int> columnWidths;
    int rowHeight = 0;
    int rowsLength = 0;
    int vertical = 0;
    int verticalMax = 0;
    int horizontal = 0;
    int horizontalMax = 0;
    QModelIndex topLeft;
    QModelIndex current;
    bool selected = false;

    // Copies everything at once, so the look can be compared after the window has changed. The
    // list must have at least one row, because the row height is read from the last one. The two
    // model indexes stay meaningful only while the model is not rebuilt, so a look is taken after
    // the last open.
    explicit ListLook(const frmMain& window)
    {
        const QTableView& list = *window.lstMain;
        rows = list.verticalHeader()->count();
        for (int column = 0; column < list.horizontalHeader()->count(); ++column)
            columnWidths.push_back(list.horizontalHeader()->sectionSize(column));
        rowHeight = list.verticalHeader()->sectionSize(rows - 1);
        rowsLength = list.verticalHeader()->length();
        vertical = list.verticalScrollBar()->value();
        verticalMax = list.verticalScrollBar()->maximum();
        horizontal = list.horizontalScrollBar()->value();
        horizontalMax = list.horizontalScrollBar()->maximum();
        topLeft = list.indexAt(QPoint(1, 1));
        current = list.currentIndex();
        selected = list.selectionModel()->hasSelection();
    }
};

// The archive opened before is the traditional Chinese one and the one opened after it is the
// Japanese one.
void OpenCommandTest::openingAgainShowsTheListAsAFirstOpenDoes_data()
{
    QTest::addColumn<int>("before");  // officers of the archive open before
    QTest::addColumn<int>("after");
    QTest::newRow("as many officers") << 300 << 300;
    QTest::newRow("fewer") << 300 << 120;
    QTest::newRow("more") << 120 << 300;
}

// One window opens the Japanese archive first thing. The other opens the traditional one, has its
// list scrolled, widened and selected in, and then opens the same Japanese archive. Both looks
// must match, so anything left over from the earlier archive shows up as a difference.
void OpenCommandTest::openingAgainShowsTheListAsAFirstOpenDoes()
{
    QFETCH(int, before);
    QFETCH(int, after);
    SampleFolder folder;
    folder.write(Edition::TraditionalChinese, before, 5);
    folder.write(Edition::Japanese, after, 6);
    MessageRecorder messages;

    // The list as the first open of the archive leaves it.
    EditSession freshSession;
    SessionDocument freshDocument(freshSession);
    frmMain fresh(freshDocument);
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    chooseEditionAndOpen(fresh, 0);
    // Views put off part of their layout until events are handled; without this the scroll ranges
    // could be read too early.
    QCoreApplication::processEvents();
    const ListLook expected(fresh);

    // The same archive opened over another one scrolled, widened and selected in.
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    chooseEditionAndOpen(window, 1);
    QCoreApplication::processEvents();
    QTableView& list = *window.lstMain;
    list.horizontalHeader()->resizeSection(3, 300);
    list.selectRow(before - 2);
    list.scrollTo(window.officerList()->index(before - 2, 40));
    QCoreApplication::processEvents();
    // Makes sure the list really has moved both ways. If it had not, matching scroll positions at
    // the end would prove nothing.
    QVERIFY(list.verticalScrollBar()->value() > 0 && list.horizontalScrollBar()->value() > 0);
    chooseEditionAndOpen(window, 0);
    QCoreApplication::processEvents();
    const ListLook reopened(window);

    QCOMPARE(reopened.rows, after);
    QCOMPARE(reopened.columnWidths, expected.columnWidths);
    QCOMPARE(reopened.rowHeight, expected.rowHeight);
    QCOMPARE(reopened.rowsLength, expected.rowsLength);
    QCOMPARE(reopened.vertical, expected.vertical);
    QCOMPARE(reopened.verticalMax, expected.verticalMax);
    QCOMPARE(reopened.horizontal, expected.horizontal);
    QCOMPARE(reopened.horizontalMax, expected.horizontalMax);
    // Row and column are compared separately because the indexes belong to the models of two
    // windows and would not be equal as a whole.
    QCOMPARE(reopened.topLeft.row(), expected.topLeft.row());
    QCOMPARE(reopened.topLeft.column(), expected.topLeft.column());
    QCOMPARE(reopened.current.isValid(), expected.current.isValid());
    QCOMPARE(reopened.selected, expected.selected);
    QVERIFY(!reopened.selected);
    QCOMPARE(window.officerList()->index(after - 1, 0).data().toString(), QString::number(after - 1));
    QVERIFY(messages.messages().empty());
}

void OpenCommandTest::offsetCaptionIsUpperCaseHex_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("caption");
    QTest::newRow("255") << 255 << "BIN Offset: FF h";
    QTest::newRow("0") << 0 << "BIN Offset: 0 h";
    QTest::newRow("no leading zeros") << 0x0A0B0C << "BIN Offset: A0B0C h";
    QTest::newRow("largest") << 0x7FFFFFFF << "BIN Offset: 7FFFFFFF h";
}

void OpenCommandTest::offsetCaptionIsUpperCaseHex()
{
    QFETCH(int, offset);
    QFETCH(QString, caption);
    // Calls the formatting function directly, which allows values such as 0x7FFFFFFF that no
    // sample file could have as an offset.
    QCOMPARE(OffsetCaption(offset), caption);
}

// Each row carries a short tag that the test turns into one kind of damage. A new tag needs a
// branch of its own there, since an unknown one falls through to the last.
void OpenCommandTest::malformedArchiveIsRefusedWithNothingChanged_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("negative officer count") << "count";
    QTest::newRow("data file ends inside the table") << "short-data";
    QTest::newRow("index file too short") << "short-index";
    QTest::newRow("record beyond the data file") << "locator";
}

void OpenCommandTest::malformedArchiveIsRefusedWithNothingChanged()
{
    QFETCH(QString, fault);

    SampleFolder folder;
    const sample::SampleLayout good = folder.write(Edition::Japanese, 60, 21);
    const sample::SampleLayout bad = folder.write(Edition::TraditionalChinese, 60, 22);
    // The table begins with a 4-byte officer count, followed by 8 bytes for each officer, so 60
    // officers take 484 bytes and a cut after 100 ends inside it. The last officer's entry is at 4
    // + 8 * 59 = 476; it is given the data file's own size, the first position past the end. The
    // shortened index file keeps 96 bytes.
    if (fault == "count")
        testing::PatchInt32(bad.dataPath, std::uint64_t(bad.skillTableStart), -3);
    else if (fault == "short-data")
        testing::ResizeFile(bad.dataPath, std::uint64_t(bad.skillTableStart) + 100);
    else if (fault == "short-index")
        testing::ResizeFile(bad.indexPath, 8 * 12);
    else
        testing::PatchInt32(bad.dataPath, std::uint64_t(bad.skillTableStart) + 4 + 8 * 59,
                            std::int32_t(bad.dataSize));

    MessageRecorder messages;
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    const ArchiveState& state = session.state();
    chooseEditionAndOpen(window, 0);
    test::PutSlot(session, 2, 3, static_cast<std::uint8_t>((state.SkillRecords[2].Slots[3] + 1) % 66));
    window.lstMain->selectRow(2);
    // Selecting a row in code is not a click, so the click is what brings record 2's offset into
    // the caption. A refused open that reset the caption would then be noticed.
    QTest::mouseClick(window.lstMain->viewport(), Qt::LeftButton, {},
                      window.lstMain->visualRect(window.officerList()->index(2, 1)).center());
    // A full copy, while state is a reference that follows the session. It is taken after the
    // edit, so the unsaved change has to survive the refused open too.
    const ArchiveState before = state;
    const QString caption = window.lblOffset->text();
    const testing::Bytes goodData = testing::ReadWholeFile(good.dataPath);
    const testing::Bytes badData = testing::ReadWholeFile(bad.dataPath);

    chooseEditionAndOpen(window, 1);

    QCOMPARE(messages.messages().size(), std::size_t{1});
    const MessageRequest& message = messages.messages().front();
    QCOMPARE(message.title, QStringLiteral("打开错误"));
    QCOMPARE(message.icon, MessageIcon::Error);
    QCOMPARE(message.buttons, MessageButtons::Ok);
    QVERIFY(!message.text.isEmpty());
    // Both files exist, so the message must be another one than that for a missing file.
    QVERIFY(!message.text.startsWith(QStringLiteral("打开错误：找不到")));

    QVERIFY(state == before);
    QCOMPARE(window.officerList()->rowCount(), 60);
    QCOMPARE(window.officerList()->columnCount(), 51);
    QCOMPARE(window.lblOffset->text(), caption);
    QCOMPARE(window.selectedOfficer(), std::optional<std::int32_t>(2));
    QVERIFY(commandsEnabled(window));

    // The edit is still the earlier archive's, and a save puts it back where it came from.
    messages.clear();
    // The traditional option is still checked after the refused open, but the Japanese archive is
    // the one in the state. The save has to follow the state and not the option.
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存技能盘完毕！")});
    testing::Bytes expected = goodData;
    // The only byte that may differ: slots take one byte each from the start of the record, so
    // slot 3 of officer 2 is at that record's offset + 3. The data was read before the save, when
    // the edit was only in memory.
    expected[std::size_t(good.recordOffsets[2]) + 3] = state.SkillRecords[2].Slots[3];
    QVERIFY(testing::ReadWholeFile(good.dataPath) == expected);
    QVERIFY(testing::ReadWholeFile(bad.dataPath) == badData);
}

// An officer count of zero is refused just as a negative one is.
void OpenCommandTest::firstOpenRefusedLeavesTheWindowAsAtStart()
{
    SampleFolder folder;
    const sample::SampleLayout bad = folder.write(Edition::Japanese, 50);
    testing::PatchInt32(bad.dataPath, std::uint64_t(bad.skillTableStart), 0);
    MessageRecorder messages;
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    const ArchiveState& state = session.state();

    chooseEditionAndOpen(window, 0);

    QCOMPARE(messages.messages().size(), std::size_t{1});
    QCOMPARE(messages.messages().front().title, QStringLiteral("打开错误"));
    QVERIFY(state.DataPath.empty());
    QVERIFY(state.SkillRecords.empty());
    QCOMPARE(window.officerList()->columnCount(), 0);
    QCOMPARE(window.officerList()->rowCount(), 0);
    QCOMPARE(window.lblOffset->text(), QStringLiteral("0h"));
    // The four are checked one by one, because a negated commandsEnabled() would already hold with
    // a single one disabled.
    QVERIFY(!window.lstMain->isEnabled());
    QVERIFY(!window.cmdSave->isEnabled());
    QVERIFY(!window.cmdEdit->isEnabled());
    QVERIFY(!window.cmdEditSkillTreeUI->isEnabled());
}

QTEST_MAIN(OpenCommandTest)
#include "test_open_command.moc"

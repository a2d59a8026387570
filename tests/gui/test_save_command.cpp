// The main window's save: the edited slots reach the data file and nothing else changes;
// a save that fails says why and keeps the edits.
#include <QtTest>

#include "archive/ArchiveState.h"
#include "archive/FileAccess.h"
#include "mainwindow/frmMain.h"
#include "session/EditSession.h"
#include "support/MessageRecorder.h"
#include "support/SampleFolder.h"
#include "support/SessionEdits.h"
#include "tests/support/FaultyFileAccess.h"
#include "tests/support/TestFiles.h"
#include "session/qt/SessionDocument.h"

using namespace quorlane;
using quorlane::test::MessageRecorder;
using quorlane::test::SampleFolder;

namespace {

const QString Saved = QStringLiteral("保存技能盘完毕！");

// Gives an id that differs from the one passed in, so an edit made with it is a real change. Ids 0
// to 65 stay in that range: 12 becomes 13, and 65 wraps to 0.
std::uint8_t otherId(std::uint8_t id)
{
    return static_cast<std::uint8_t>(id == 65 ? 0 : id + 1);
}

} // namespace

class SaveCommandTest : public QObject {
    Q_OBJECT

private slots:
    void writesTheSlotsAndConfirms();
    void failingSaveShowsTheReasonAndKeepsTheEdits_data();
    void failingSaveShowsTheReasonAndKeepsTheEdits();
};

void SaveCommandTest::writesTheSlotsAndConfirms()
{
    SampleFolder folder;
    const sample::SampleLayout layout = folder.write(Edition::Japanese, 70, 8);
    // Both files are read before the window opens them, as the reference for the comparison after
    // the save.
    const testing::Bytes data = testing::ReadWholeFile(layout.dataPath);
    const testing::Bytes index = testing::ReadWholeFile(layout.indexPath);
    MessageRecorder messages;
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    const ArchiveState& state = session.state();
    window.cmdOpen_Click();

    // References into the live records: once PutSlot has run they read the edited values, which
    // `expected` uses below. The places are an early record and the last slot of the last of 70
    // officers.
    const std::uint8_t& first = state.SkillRecords[2].Slots[5];
    const std::uint8_t& last = state.SkillRecords[69].Slots[48];
    test::PutSlot(session, 2, 5, otherId(first));
    test::PutSlot(session, 69, 48, otherId(last));
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);

    QCOMPARE(messages.messages().size(), std::size_t{1});
    const MessageRequest& message = messages.messages().front();
    QCOMPARE(message.text, Saved);
    QCOMPARE(message.title, QStringLiteral("保存"));
    QCOMPARE(message.icon, MessageIcon::Information);
    QCOMPARE(message.buttons, MessageButtons::Ok);

    // The old bytes with two of them replaced, one byte a slot: slot 5 lies at record 2's offset
    // plus 5. Comparing the whole file also catches a write that strays elsewhere.
    testing::Bytes expected = data;
    expected[std::size_t(layout.recordOffsets[2]) + 5] = first;
    expected[std::size_t(layout.recordOffsets[69]) + 48] = last;
    QVERIFY(testing::ReadWholeFile(layout.dataPath) == expected);
    QVERIFY(testing::ReadWholeFile(layout.indexPath) == index);
}

// The strings in the column pick the branch that sets up the fault, and each row runs the test
// with a new folder and window.
void SaveCommandTest::failingSaveShowsTheReasonAndKeepsTheEdits_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("data file gone") << "gone";
    QTest::newRow("disk full: a short write") << "short";
    QTest::newRow("write refused") << "refused";
}

void SaveCommandTest::failingSaveShowsTheReasonAndKeepsTheEdits()
{
    QFETCH(QString, fault);

    SampleFolder folder;
    const sample::SampleLayout layout = folder.write(Edition::Japanese, 60, 9);
    MessageRecorder messages;
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    const ArchiveState& state = session.state();
    window.cmdOpen_Click();
    const std::uint8_t& slot = state.SkillRecords[7].Slots[30];
    test::PutSlot(session, 7, 30, otherId(slot));
    // Copied after the edit, so that equality after the failed save shows the edit is still there,
    // not just the archive as opened.
    const ArchiveState edited = state;

    // Stays without a fault in the "gone" row, where the removed file itself makes the save fail.
    testing::FaultyFileAccess faulty;
    if (fault == "gone")
        folder.remove("LINKDATA.BIN");
    else if (fault == "short")
        faulty.shortWriteOn(1);
    else
        faulty.failOn(testing::FileCall::Write, 1, std::errc::no_space_on_device);
    {
        // Installed for this one click. The end of the block takes it out again, so the retry
        // below no longer meets the fault.
        testing::ScopedFileAccess access(faulty);
        QTest::mouseClick(window.cmdSave, Qt::LeftButton);
    }

    QCOMPARE(messages.messages().size(), std::size_t{1});
    const MessageRequest& message = messages.messages().front();
    QCOMPARE(message.title, QStringLiteral("保存错误"));
    QCOMPARE(message.icon, MessageIcon::Error);
    QCOMPARE(message.buttons, MessageButtons::Ok);
    QVERIFY(!message.text.isEmpty());
    QVERIFY(message.text != Saved);
    QVERIFY(state == edited);
    // The button has to stay usable, since the retry goes through it.
    QVERIFY(window.cmdSave->isEnabled());

    // With the data file removed there is nothing to save into, so this row ends before the retry.
    if (fault == "gone")
        return;
    // Once the disk takes the bytes again, the kept edit is saved.
    messages.clear();
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);
    QCOMPARE(messages.texts(), QStringList{Saved});
    // `slot` still refers to the live record, so this compares the byte on disk with the edit kept
    // in memory.
    QCOMPARE(testing::ReadWholeFile(layout.dataPath)[std::size_t(layout.recordOffsets[7]) + 30], slot);
}

QTEST_MAIN(SaveCommandTest)
#include "test_save_command.moc"

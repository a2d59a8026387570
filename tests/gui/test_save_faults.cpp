// Both windows' save commands against a failing disk: every call a clean save makes to
// the file access, failing alone in turn (no space, I/O error, permission denied, and
// each write coming up short). Each click must show one error box that says why, never
// the success message, keep the edits in memory and the data file's size; taken back as
// the next open does it, the data file is as before the click or as after a clean one;
// a click once the disk works again saves them.
#include <QtTest>

#include "archive/ArchiveState.h"
#include "archive/SaveJournal.h"
#include "editors/frmSkillTreeUI.h"
#include "mainwindow/frmMain.h"
#include "session/EditSession.h"
#include "support/MessageRecorder.h"
#include "support/SampleFolder.h"
#include "BoardFixture.h"
#include "tests/support/FaultCases.h"
#include "tests/support/FaultyFileAccess.h"
#include "tests/support/MemoryFileAccess.h"
#include "tests/support/TestFiles.h"
#include "session/qt/SessionDocument.h"

using namespace quorlane;
using quorlane::test::MessageRecorder;

namespace {

// Clicks `cmdSave` once cleanly and then once for every single fault of that clean save,
// with the archive's files in memory as they were at the start of each click.
void SaveAgainstEveryFault(QPushButton* cmdSave, const ArchiveState& state, const QString& success)
{
    const ArchiveState edited = state;
    testing::MemoryFileAccess memory;
    const testing::Bytes data = testing::ReadWholeFile(state.DataPath);
    const testing::Bytes index = testing::ReadWholeFile(state.IndexPath);
    const std::string journal = state.DataPath + ".journal";
    const auto restore = [&] {
        memory.put(state.DataPath, data);
        memory.put(state.IndexPath, index);
        if (memory.exists(journal))
            memory.remove(journal);
    };

    MessageRecorder messages;
    restore();
    testing::FaultyFileAccess counting(memory);
    {
        const testing::ScopedFileAccess installed(counting);
        QTest::mouseClick(cmdSave, Qt::LeftButton);
    }
    QCOMPARE(messages.texts(), QStringList{success});
    const testing::Bytes saved = memory.bytes(state.DataPath);
    QVERIFY(saved != data);

    const std::vector<testing::FaultCase> faults = testing::EveryFault(counting);
    QVERIFY(faults.size() >= 6 * 3);
    for (const testing::FaultCase& fault : faults) {
        const QByteArray name = QByteArray::fromStdString(fault.name());
        restore();
        messages.clear();
        testing::FaultyFileAccess access(memory);
        fault.arm(access);
        {
            const testing::ScopedFileAccess installed(access);
            QTest::mouseClick(cmdSave, Qt::LeftButton);
        }
        QVERIFY2(messages.messages().size() == 1, name);
        const MessageRequest& message = messages.messages().front();
        QVERIFY2(message.icon == MessageIcon::Error, name);
        QVERIFY2(message.title == QStringLiteral("保存错误"), name);
        QVERIFY2(message.buttons == MessageButtons::Ok, name);
        QVERIFY2(message.text.contains(QString::fromUtf8(fault.reason())), name + ": " + message.text.toUtf8());
        QVERIFY2(message.text.contains(QString::fromStdString(state.DataPath)), name + ": " + message.text.toUtf8());
        QVERIFY2(!message.text.contains(success), name);
        QVERIFY2(state == edited, name + ": the edits were not kept");
        QVERIFY2(memory.bytes(state.DataPath).size() == data.size(), name + ": the data file changed its size");
        QVERIFY2(memory.bytes(state.IndexPath) == index, name + ": the index changed");
        {
            testing::MemoryFileAccess reopened = memory;
            const testing::ScopedFileAccess installed(reopened);
            const JournalReport report = InspectJournal(state.DataPath);
            QVERIFY2(report.state != JournalState::Mismatch, name);
            if (report.state == JournalState::Unfinished)
                RecoverUnfinishedSave(state.DataPath);
            const testing::Bytes& now = reopened.bytes(state.DataPath);
            QVERIFY2(now == data || now == saved, name + ": neither before nor after once taken back");
        }

        messages.clear();
        access.clearFaults();
        const testing::ScopedFileAccess installed(access);
        QTest::mouseClick(cmdSave, Qt::LeftButton);
        QVERIFY2(messages.texts() == QStringList{success}, name + ": the retried save failed");
        QVERIFY2(memory.bytes(state.DataPath) == saved, name + ": the retried save differs");
    }
}

} // namespace

class SaveFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void mainWindowSaveFailsClearly();
    void boardWindowSaveFailsClearly();
};

void SaveFaultsTest::mainWindowSaveFailsClearly()
{
    test::SampleFolder folder;
    const sample::SampleLayout layout = folder.write(Edition::Japanese, 41, 12);
    MessageRecorder opening;
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    const ArchiveState& state = session.state();
    window.cmdOpen_Click();
    QCOMPARE(state.OfficerCount, 41);
    for (std::size_t k = 0; k < state.SkillRecords.size(); k += 4)
        test::PutSlot(session, std::int32_t(k), int(k % 49), std::uint8_t(state.SkillRecords[k].Slots[k % 49] ^ 0x21));

    SaveAgainstEveryFault(window.cmdSave, state, QStringLiteral("保存技能盘完毕！"));
}

void SaveFaultsTest::boardWindowSaveFailsClearly()
{
    test::SampleBoards sample(5, 23);
    frmSkillTreeUI board(sample.document, 2);
    sample.setNodeByte(2, 7, 3, 11);
    sample.setNodeByte(4, 48, 6, std::uint8_t(sample.node(4, 48).NodeBytes[NodeXByte] ^ 1));

    SaveAgainstEveryFault(board.cmdSave, sample.state, QStringLiteral("保存技能盘界面完毕！"));
}

QTEST_MAIN(SaveFaultsTest)
#include "test_save_faults.moc"

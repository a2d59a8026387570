// The save journal through the real main window, on a generated archive: a save cut
// short by a failing disk leaves an unfinished save that the next open (the open command
// and the start-up offer) reports and, answered yes, takes back; answered no, it opens
// nothing and changes no file. A journal that does not match its data file is refused.
// "撤销上次保存…" from the officer list's right-click menu puts back the last save's bytes
// after a confirmation that names its time, reopens the archive, and is refused once the
// file no longer holds what that save wrote.
#include <filesystem>

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QtTest>

#include "archive/ArchiveState.h"
#include "archive/SaveJournal.h"
#include "mainwindow/OfficerListModel.h"
#include "mainwindow/SaveJournalPrompts.h"
#include "mainwindow/frmMain.h"
#include "session/EditSession.h"
#include "names/SkillNames.h"
#include "support/MessageRecorder.h"
#include "support/SampleFolder.h"
#include "support/SessionEdits.h"
#include "tests/support/FaultyFileAccess.h"
#include "tests/support/TestFiles.h"
#include "session/qt/SessionDocument.h"
#include "session/qt/UndoSteps.h"

using namespace quorlane;
using quorlane::test::MessageRecorder;
using quorlane::test::SampleFolder;

namespace {

const QString Saved = QStringLiteral("保存技能盘完毕！");

// Opens the Japanese archive of the folder in a window, edits slot 4 of every other
// officer and clicks cmdSave with the given file access installed.
void editAndSave(frmMain& window, FileAccess& access, std::uint8_t value)
{
    for (std::int32_t k = 0; k < window.state().OfficerCount; k += 2)
        test::PutSlot(window.session(), k, 4, value);
    const testing::ScopedFileAccess installed(access);
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);
}

// Picks the action named `name` from the officer list's right-click menu.
bool chooseFromListMenu(frmMain& window, const char* name)
{
    bool chosen = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* action = menu->findChild<QAction*>(QString::fromLatin1(name));
        menu->close();
        if (action && action->isEnabled()) {
            chosen = true;
            action->trigger();
        }
    });
    emit window.lstMain->customContextMenuRequested(QPoint(10, 10));
    return chosen;
}

// The system's files, except that opening the save journal runs out of memory, as a
// journal forged to make its reader allocate without bound would have made it.
class JournalOutOfMemory final : public FileAccess {
public:
    std::unique_ptr<OpenFile> open(const std::string& path, FileMode mode) override
    {
        if (path.size() > 8 && path.compare(path.size() - 8, 8, ".journal") == 0)
            throw std::bad_alloc();
        return SystemFileAccess().open(path, mode);
    }
    void resetAttributes(const std::string& path) override { SystemFileAccess().resetAttributes(path); }
    void remove(const std::string& path) override { SystemFileAccess().remove(path); }
    std::optional<FileIdentity> identityOf(const std::string& path) override { return SystemFileAccess().identityOf(path); }
    std::unique_ptr<FileLock> tryLock(const std::string& path) override { return SystemFileAccess().tryLock(path); }
};

} // namespace

class SaveJournalWindowTest : public QObject {
    Q_OBJECT

private slots:
    void anUnfinishedSaveIsOfferedAtOpenAndYesTakesItBack();
    void theStartUpOfferLeadsToTheSameQuestion();
    void noOpensNothingAndChangesNoFile();
    void aJournalThatDoesNotMatchIsRefused();
    void anErrorOfAnyKindAtTheJournalsOfferIsShownInChineseAndTheWindowGoesOn();
    void undoLastSavePutsBackItsBytesAndReopens();
    void undoLastSaveIsRefusedOnceTheBytesChanged();

private:
    // A folder with the Japanese archive, saved once through a window whose save failed
    // at its first write to the data file (a short write): the journal holds an
    // unfinished save. Returns the data file's bytes before that save.
    testing::Bytes leaveUnfinishedSave(SampleFolder& folder)
    {
        folder.write(Edition::Japanese, 60, 21);
        const testing::Bytes before = testing::ReadWholeFile(folder.path("LINKDATA.BIN"));
        MessageRecorder messages;
        EditSession session;
        SessionDocument document(session);
        frmMain window(document);
        window.cmdOpen_Click();
        testing::FaultyFileAccess failing;
        failing.shortWriteTo(folder.path("LINKDATA.BIN"), 1);  // the records, after the journal
        editAndSave(window, failing, 0x2A);
        // Checked by each test through the journal's state.
        if (messages.messages().size() != 1 || messages.messages().front().icon != MessageIcon::Error)
            qWarning("the failing save did not fail");
        return before;
    }
};

void SaveJournalWindowTest::anUnfinishedSaveIsOfferedAtOpenAndYesTakesItBack()
{
    SampleFolder folder;
    const testing::Bytes before = leaveUnfinishedSave(folder);
    const std::string dataPath = folder.path("LINKDATA.BIN");
    QVERIFY(testing::ReadWholeFile(dataPath) != before);
    QCOMPARE(InspectJournal(dataPath).state, JournalState::Unfinished);

    MessageRecorder messages;
    messages.answerYesNo({MessageAnswer::Yes});
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    const ArchiveState& state = session.state();
    QTest::mouseClick(window.cmdOpen, Qt::LeftButton);
    QCOMPARE(messages.messages().size(), std::size_t(1));
    const MessageRequest& offer = messages.messages().front();
    QCOMPARE(offer.title, QStringLiteral("恢复存档"));
    QCOMPARE(offer.buttons, MessageButtons::YesNo);
    QVERIFY2(offer.text.contains(QStringLiteral("没有完成")), qPrintable(offer.text));
    QVERIFY(offer.text.contains(QStringLiteral("武将技能")));

    QVERIFY(testing::ReadWholeFile(dataPath) == before);
    QVERIFY(!std::filesystem::exists(dataPath + ".journal"));
    QCOMPARE(state.OfficerCount, 60);
    QVERIFY(window.lstMain->isEnabled());
    for (std::int32_t k = 0; k < state.OfficerCount; ++k)
        QVERIFY(std::equal(state.SkillRecords[k].Slots.begin(), state.SkillRecords[k].Slots.end(),
                           before.begin() + state.Locators[k].Offset));
}

void SaveJournalWindowTest::theStartUpOfferLeadsToTheSameQuestion()
{
    SampleFolder folder;
    const testing::Bytes before = leaveUnfinishedSave(folder);
    QCOMPARE(InspectJournal(folder.path("LINKDATA.BIN")).state, JournalState::Unfinished);
    MessageRecorder messages;
    messages.answerYesNo({MessageAnswer::Yes, MessageAnswer::Yes});
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    const ArchiveState& state = session.state();
    window.Form_Load();
    QCOMPARE(messages.messages().size(), std::size_t(2));
    QCOMPARE(messages.messages()[0].text, QStringLiteral("找到 LINKDATA.BIN 文件，是否自动打开？"));
    QCOMPARE(messages.messages()[1].title, QStringLiteral("恢复存档"));
    QVERIFY(testing::ReadWholeFile(folder.path("LINKDATA.BIN")) == before);
    QCOMPARE(state.OfficerCount, 60);
}

void SaveJournalWindowTest::noOpensNothingAndChangesNoFile()
{
    SampleFolder folder;
    leaveUnfinishedSave(folder);
    const std::string dataPath = folder.path("LINKDATA.BIN");
    QCOMPARE(InspectJournal(dataPath).state, JournalState::Unfinished);
    const testing::Bytes data = testing::ReadWholeFile(dataPath);
    const testing::Bytes journal = testing::ReadWholeFile(dataPath + ".journal");

    MessageRecorder messages;
    messages.answerYesNo({MessageAnswer::No});
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    const ArchiveState& state = session.state();
    QTest::mouseClick(window.cmdOpen, Qt::LeftButton);
    QCOMPARE(messages.messages().size(), std::size_t(1));
    QCOMPARE(state.OfficerCount, 0);
    QVERIFY(state.DataPath.empty());
    QVERIFY(!window.lstMain->isEnabled());
    QVERIFY(!window.cmdSave->isEnabled());
    QCOMPARE(window.officerList()->rowCount(), 0);
    QVERIFY(testing::ReadWholeFile(dataPath) == data);
    QVERIFY(testing::ReadWholeFile(dataPath + ".journal") == journal);
}

void SaveJournalWindowTest::anErrorOfAnyKindAtTheJournalsOfferIsShownInChineseAndTheWindowGoesOn()
{
    SampleFolder folder;
    folder.write(Edition::Japanese, 30, 4);
    const testing::Bytes data = testing::ReadWholeFile(folder.path("LINKDATA.BIN"));
    MessageRecorder messages;
    messages.answerYesNo({MessageAnswer::Yes});
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    {
        JournalOutOfMemory failing;
        const testing::ScopedFileAccess installed(failing);
        window.Form_Load();
    }
    QCOMPARE(messages.messages().size(), std::size_t(2));
    const MessageRequest& refusal = messages.messages()[1];
    QCOMPARE(refusal.icon, MessageIcon::Error);
    QCOMPARE(refusal.title, QStringLiteral("打开错误"));
    QCOMPARE(refusal.text, QStringLiteral("内存不足，操作没有完成。"));
    QCOMPARE(session.state().OfficerCount, 0);
    QVERIFY(testing::ReadWholeFile(folder.path("LINKDATA.BIN")) == data);

    // The window goes on: the same open, once memory is there, opens the archive.
    messages.clear();
    QTest::mouseClick(window.cmdOpen, Qt::LeftButton);
    QVERIFY(messages.messages().empty());
    QCOMPARE(session.state().OfficerCount, 30);
    QVERIFY(window.lstMain->isEnabled());
}

void SaveJournalWindowTest::aJournalThatDoesNotMatchIsRefused()
{
    SampleFolder folder;
    leaveUnfinishedSave(folder);
    const std::string dataPath = folder.path("LINKDATA.BIN");
    QCOMPARE(InspectJournal(dataPath).state, JournalState::Unfinished);
    testing::Bytes data = testing::ReadWholeFile(dataPath);
    data.push_back(7);  // another file now: one byte longer
    testing::WriteWholeFile(dataPath, data);
    const testing::Bytes journal = testing::ReadWholeFile(dataPath + ".journal");

    MessageRecorder messages;
    messages.answerYesNo({MessageAnswer::Yes});
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    const ArchiveState& state = session.state();
    QTest::mouseClick(window.cmdOpen, Qt::LeftButton);
    QCOMPARE(messages.messages().size(), std::size_t(1));
    const MessageRequest& refusal = messages.messages().front();
    QCOMPARE(refusal.icon, MessageIcon::Error);
    QCOMPARE(refusal.title, QStringLiteral("打开错误"));
    QVERIFY2(refusal.text.contains(QStringLiteral("不符")), qPrintable(refusal.text));
    QVERIFY(refusal.text.contains(QStringLiteral("没有写入任何数据")));
    QVERIFY(refusal.text.contains(QString::fromStdString(dataPath + ".journal")));
    QCOMPARE(state.OfficerCount, 0);
    QVERIFY(!window.lstMain->isEnabled());
    QVERIFY(testing::ReadWholeFile(dataPath) == data);
    QVERIFY(testing::ReadWholeFile(dataPath + ".journal") == journal);
}

void SaveJournalWindowTest::undoLastSavePutsBackItsBytesAndReopens()
{
    SampleFolder folder;
    folder.write(Edition::Japanese, 60, 22);
    const std::string dataPath = folder.path("LINKDATA.BIN");
    MessageRecorder messages;
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    const ArchiveState& state = session.state();
    window.cmdOpen_Click();
    FileAccess& system = SystemFileAccess();
    editAndSave(window, system, 0x11);
    const testing::Bytes first = testing::ReadWholeFile(dataPath);
    editAndSave(window, system, 0x22);
    QCOMPARE(messages.texts(), QStringList({Saved, Saved}));
    QVERIFY(testing::ReadWholeFile(dataPath) != first);

    // Unsaved edits are dropped by the reopening, their steps with them; the edition
    // shown is the reopened archive's whatever was ticked since.
    PushEdit(window.skillHistory(), session.setSlots({{1, 1}}, {{0, 0x33}}));
    window.optLang[1]->setChecked(true);
    QVERIFY(window.skillHistory().count() > 0);
    const std::optional<JournaledSaveInfo> last = LastSave(dataPath);
    QVERIFY(last);
    messages.clear();
    messages.answerYesNo({MessageAnswer::Yes});
    QVERIFY(chooseFromListMenu(window, "actUndoLastSave"));
    QCOMPARE(messages.messages().size(), std::size_t(2));
    const MessageRequest& confirm = messages.messages()[0];
    QCOMPARE(confirm.title, QStringLiteral("撤销上次保存"));
    QCOMPARE(confirm.buttons, MessageButtons::YesNo);
    QVERIFY2(confirm.text.contains(SaveTimeText(*last)), qPrintable(confirm.text));
    QCOMPARE(messages.messages()[1].text, QStringLiteral("已撤销 %1 的保存。").arg(SaveTimeText(*last)));

    QVERIFY(testing::ReadWholeFile(dataPath) == first);
    QVERIFY(window.optLang[0]->isChecked());
    QCOMPARE(window.skillHistory().count(), 0);
    QCOMPARE(state.SkillRecords[0].Slots[4], std::uint8_t(0x11));
    QCOMPARE(state.SkillRecords[1].Slots[0], std::uint8_t(first[std::size_t(state.Locators[1].Offset)]));
    const QModelIndex cell = window.officerList()->index(0, OfficerListModel::slotColumn(4));
    QCOMPARE(cell.data().toString(), QString::fromUtf8(SkillName(0x11).data(), qsizetype(SkillName(0x11).size())));

    // Declined, nothing changes; the save before can be undone next.
    messages.clear();
    messages.answerYesNo({MessageAnswer::No});
    QVERIFY(chooseFromListMenu(window, "actUndoLastSave"));
    QVERIFY(testing::ReadWholeFile(dataPath) == first);
    QCOMPARE(LastSave(dataPath)->sequence, last->sequence - 1);
}

void SaveJournalWindowTest::undoLastSaveIsRefusedOnceTheBytesChanged()
{
    SampleFolder folder;
    folder.write(Edition::Japanese, 60, 23);
    const std::string dataPath = folder.path("LINKDATA.BIN");
    MessageRecorder messages;
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    const ArchiveState& state = session.state();
    window.cmdOpen_Click();
    FileAccess& system = SystemFileAccess();
    editAndSave(window, system, 0x44);
    // Another program writes into one of the records that save wrote.
    testing::Bytes changed = testing::ReadWholeFile(dataPath);
    changed[std::size_t(state.Locators[0].Offset) + 4] = 0x45;
    testing::WriteWholeFile(dataPath, changed);

    messages.clear();
    messages.answerYesNo({MessageAnswer::Yes});
    QVERIFY(chooseFromListMenu(window, "actUndoLastSave"));
    QCOMPARE(messages.messages().size(), std::size_t(2));
    const MessageRequest& refusal = messages.messages()[1];
    QCOMPARE(refusal.icon, MessageIcon::Error);
    QVERIFY2(refusal.text.contains(QStringLiteral("已不是那次保存写入的内容")), qPrintable(refusal.text));
    QVERIFY(testing::ReadWholeFile(dataPath) == changed);
}

QTEST_MAIN(SaveJournalWindowTest)
#include "test_save_journal.moc"

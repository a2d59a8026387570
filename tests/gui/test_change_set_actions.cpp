// The officer list's change-set commands: the right-click menu, 导出更改…, 应用更改集…
// (its dialog before anything is applied) and 导出 CSV….
#include <QtTest>

#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QUndoStack>

#include "archive/ArchiveState.h"
#include "archive/BoardTable.h"
#include "archive/SkillTable.h"
#include "mainwindow/ChangeSetActions.h"
#include "mainwindow/ChangeSetDialog.h"
#include "mainwindow/OfficerListModel.h"
#include "mainwindow/frmMain.h"
#include "session/EditSession.h"
#include "session/qt/UndoSteps.h"
#include "support/MessageRecorder.h"
#include "support/ModalAnswerer.h"
#include "support/RightClickMenu.h"
#include "support/SampleFolder.h"
#include "support/SessionEdits.h"
#include "tests/support/FaultyFileAccess.h"
#include "tests/support/TestFiles.h"
#include "toolkit/ArchiveFolder.h"
#include "toolkit/ChangeSetJson.h"
#include "toolkit/OutputGuard.h"
#include "toolkit/TableDump.h"
#include "toolkit/TableValues.h"
#include "session/qt/SessionDocument.h"

using namespace quorlane;
using quorlane::test::MenuEntry;
using quorlane::test::MessageRecorder;
using quorlane::test::ModalAnswerer;
using quorlane::test::SampleFolder;

namespace {

// Answers the commands' file questions from a table, and remembers what was asked.
class PathAnswers {
public:
    explicit PathAnswers(std::map<PathPurpose, QString> answers) : answers_(std::move(answers))
    {
        // The chooser holds `this`, so the object must stay where it was built until its
        // destructor has taken the chooser out again.
        previous_ = SetPathChooser([this](QWidget* owner, const PathRequest& request) {
            asked_.push_back(request.purpose);
            requests_.push_back(request);
            owners_.push_back(owner);
            // A purpose that is not in the table gets a null QString from operator[], which the
            // commands take as a cancelled dialog. This also adds the purpose to the map, so the
            // table cannot be const.
            return answers_[request.purpose];
        });
    }
    ~PathAnswers() { SetPathChooser(std::move(previous_)); }
    const std::vector<PathPurpose>& asked() const { return asked_; }
    // The three records grow together, one entry for each question, so index i in one belongs to
    // index i in the others.
    const std::vector<PathRequest>& requests() const { return requests_; }
    const std::vector<QWidget*>& owners() const { return owners_; }

private:
    std::map<PathPurpose, QString> answers_;
    std::vector<PathPurpose> asked_;
    std::vector<PathRequest> requests_;
    std::vector<QWidget*> owners_;
    PathChooser previous_;
};

std::string text(const std::string& path)
{
    const testing::Bytes bytes = testing::ReadWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Gives an id that differs from the one passed in and, for ids 0 to 65, stays in that range: 12
// becomes 13, 64 becomes 65 and 65 wraps to 0. Tests use it where an edit must really change a
// slot, or where an old value must not match.
std::uint8_t other(std::uint8_t id)
{
    return std::uint8_t(id == 65 ? 0 : id + 1);
}

} // namespace

// Qt Test runs each private slot as a test of its own, apart from the _data one. Each test builds
// its own sample folder, session, document and window, in that order: locals are destroyed in
// reverse, so the window goes before the document and session it was built on.
class ChangeSetActionsTest : public QObject {
    Q_OBJECT

private slots:
    void theMenuHasTheThreeCommandsOnceAnArchiveIsOpen();
    void exportCsvWritesTheListWithTheEditsInMemory();
    void exportChangesFromTheDiskHoldsTheUnsavedEdits();
    void exportChangesFromAnUntouchedArchiveHoldsSlotsAndNodes();
    void applyListsEveryChangeAndAppliesOnlyWhenAsked();
    void conflictsHoldTheApplyButtonUntilForced();
    void anAppliedChangeSetIsOneUndoStep();
    void aFailedBoardWriteAppliesNothing();
    void noExportIsWrittenOverAnArchive();
    // Qt Test pairs this with the slot of the same name without _data and runs that slot once for
    // each row added here.
    void theDialogsOpenInTheArchivesFolderWithANameSayingWhatItIs_data();
    void theDialogsOpenInTheArchivesFolderWithANameSayingWhatItIs();
};

void ChangeSetActionsTest::theMenuHasTheThreeCommandsOnceAnArchiveIsOpen()
{
    SampleFolder folder;
    folder.write(Edition::Japanese, 20);
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    QCOMPARE(window.lstMain->contextMenuPolicy(), Qt::CustomContextMenu);
    {
        // Before an archive is open the three commands are present but disabled. The menu is
        // filled directly here, without a right click, so it holds these commands alone and their
        // indices are 0 to 2; the other tests rely on that order.
        QMenu menu;
        AddChangeSetActions(menu, window.document(), window);
        QCOMPARE(menu.actions().size(), 3);
        QCOMPARE(menu.actions()[0]->text(), QStringLiteral("导出更改…"));
        QCOMPARE(menu.actions()[1]->text(), QStringLiteral("应用更改集…"));
        QCOMPARE(menu.actions()[2]->text(), QStringLiteral("导出 CSV…"));
        for (QAction* action : menu.actions())
            QVERIFY(!action->isEnabled());
    }
    window.cmdOpen_Click();
    window.show();
    // One menu on the list: undo and redo of the skill edits, the copy, paste and replace of
    // skills, then the three commands, the save history's, the kept unsaved edits', the
    // board check's, the archive folders' (the folder just opened is the recent one), then
    // the find bar's.
    const QList<MenuEntry> entries = test::RightClickMenu(window.lstMain->viewport(), QPoint(20, 20));
    // The whole menu is compared, order and enabled state included, so a command added, moved or
    // renamed elsewhere in the list's menu must be entered here too. Undo and redo are disabled
    // because nothing has been edited yet.
    QCOMPARE(entries, QList<MenuEntry>({{QStringLiteral("撤销"), false},
                                        {QStringLiteral("重做"), false},
                                        {QStringLiteral("复制技能"), true},
                                        {QStringLiteral("粘贴技能"), true},
                                        {QStringLiteral("替换技能…"), true},
                                        {QStringLiteral("导出更改…"), true},
                                        {QStringLiteral("应用更改集…"), true},
                                        {QStringLiteral("导出 CSV…"), true},
                                        {QStringLiteral("撤销上次保存…"), true},
                                        {QStringLiteral("恢复未保存的修改…"), true},
                                        {QStringLiteral("检查技能盘…"), true},
                                        {QStringLiteral("打开其它文件夹…"), true},
                                        {QStringLiteral("最近打开"), true},
                                        {QStringLiteral("查找…"), true}}));
}

void ChangeSetActionsTest::exportCsvWritesTheListWithTheEditsInMemory()
{
    SampleFolder folder;
    folder.write(Edition::Japanese, 30);
    MessageRecorder messages;
    EditSession session;
    const ArchiveState& state = session.state();
    SessionDocument document(session);
    frmMain window(document);
    window.cmdOpen_Click();
    // The edit is made in the session and not saved, so a CSV taken from the file on the disk
    // would differ from the expected text in this one slot.
    test::PutSlot(session, 4, 7, other(state.SkillRecords[4].Slots[7]));

    const std::string csv = folder.path("list.csv");
    PathAnswers answers({{PathPurpose::SaveCsv, q(csv)}});
    QMenu menu;
    AddChangeSetActions(menu, window.document(), window);
    menu.actions()[2]->trigger();

    // The expected text comes from the same CSV writer, run on the live state after the edit. The
    // test therefore checks what the command hands to the writer and where the result goes, not
    // the CSV format itself.
    StringOutput expected;
    WriteDumpCsv(expected.out(), state, AllOfficers(30));
    QCOMPARE(q(text(csv)), q(expected.text()));
    // The whole list of messages is compared, so opening the archive and exporting may show
    // nothing besides this one line.
    QCOMPARE(messages.texts(), QStringList({QStringLiteral("已导出 30 名武将到 ") + QDir::toNativeSeparators(q(csv)) + QStringLiteral("。")}));
}

void ChangeSetActionsTest::exportChangesFromTheDiskHoldsTheUnsavedEdits()
{
    SampleFolder folder;
    folder.write(Edition::Japanese, 30);
    MessageRecorder messages;
    // The answer to the export's question about an untouched archive. With No the session is
    // compared with its own files on the disk, which leaves just the unsaved edits.
    messages.answerYesNo({MessageAnswer::No});
    EditSession session;
    const ArchiveState& state = session.state();
    SessionDocument document(session);
    frmMain window(document);
    window.cmdOpen_Click();
    // Copied before the edit, because `state` refers to the live session and would give the new id
    // afterwards.
    const std::uint8_t before = state.SkillRecords[9].Slots[48];
    test::PutSlot(session, 9, 48, other(before));

    const std::string changes = folder.path("changes.json");
    PathAnswers answers({{PathPurpose::SaveChangeSet, q(changes)}});
    ExportChanges(window.document(), window);

    const ChangeList set = ReadChangeSetJson(text(changes), changes);
    QCOMPARE(set.changes.size(), std::size_t{1});
    QCOMPARE(set.changes[0].officer, 9);
    QCOMPARE(set.changes[0].place, std::uint8_t{48});
    QCOMPARE(set.changes[0].oldValue, before);
    QCOMPARE(set.changes[0].newValue, other(before));
    // With No as the answer the folder of an untouched archive is not asked for; the save path is
    // the one question.
    QCOMPARE(answers.asked(), std::vector<PathPurpose>({PathPurpose::SaveChangeSet}));
    // The last message is checked, not the full list, because the yes/no question is recorded
    // before it.
    QCOMPARE(messages.messages().back().text, QStringLiteral("已导出 1 项更改到 ") + QDir::toNativeSeparators(q(changes)) + QStringLiteral("。"));
}

void ChangeSetActionsTest::exportChangesFromAnUntouchedArchiveHoldsSlotsAndNodes()
{
    SampleFolder folder;
    const sample::SampleLayout layout = folder.write(Edition::Japanese, 30);
    QTemporaryDir untouched;
    // This second archive has to match the first one in every slot and node before the mod is
    // made. Any other difference would turn up in the exported set and break the count of two
    // below.
    sample::WriteSampleArchive(untouched.path().toStdString(), {Edition::Japanese, 30, 1});
    // The mod: one node of the board table on the disk, one slot in memory.
    ArchiveState modded = LoadArchive({Edition::Japanese, layout.dataPath, layout.indexPath}, true);
    // Flipping the lowest bit changes the byte whatever it held, for example 6 to 7 or 7 to 6.
    modded.BoardRecords[3].Nodes[4].NodeBytes[NodeYByte] ^= 1;
    // The node is written before the window opens the archive, so the disk and the session both
    // hold it. A comparison with the disk would miss it; a comparison with the untouched archive
    // finds it.
    SaveFile_UI(modded);

    MessageRecorder messages;
    messages.answerYesNo({MessageAnswer::Yes});
    EditSession session;
    const ArchiveState& state = session.state();
    SessionDocument document(session);
    frmMain window(document);
    window.cmdOpen_Click();
    test::PutSlot(session, 2, 0, other(state.SkillRecords[2].Slots[0]));

    const std::string changes = folder.path("changes.json");
    PathAnswers answers({{PathPurpose::UntouchedFolder, untouched.path()}, {PathPurpose::SaveChangeSet, q(changes)}});
    ExportChanges(window.document(), window);
    const ChangeList set = ReadChangeSetJson(text(changes), changes);
    // One change comes from the disk and one from memory, which shows that the export compares the
    // session's present state, saved or not, with the untouched archive.
    QCOMPARE(set.changes.size(), std::size_t{2});
    QCOMPARE(set.changes[0].target, ChangeTarget::Slot);
    QCOMPARE(set.changes[0].officer, 2);
    QCOMPARE(set.changes[1].target, ChangeTarget::Node);
    QCOMPARE(set.changes[1].officer, 3);
    // The position of the Y byte within the node, the one flipped above.
    QCOMPARE(set.changes[1].byte, std::uint8_t{7});
}

void ChangeSetActionsTest::applyListsEveryChangeAndAppliesOnlyWhenAsked()
{
    SampleFolder folder;
    const sample::SampleLayout layout = folder.write(Edition::Japanese, 30);
    const testing::Bytes dataBefore = testing::ReadWholeFile(layout.dataPath);
    MessageRecorder messages;
    EditSession session;
    const ArchiveState& state = session.state();
    SessionDocument document(session);
    frmMain window(document);
    window.cmdOpen_Click();
    // A separate copy loaded from the files, which later edits in the session do not touch. It
    // supplies the old values of the change set and the reference for the cancelled run.
    const ArchiveState onDisk = LoadArchive({Edition::Japanese, layout.dataPath, layout.indexPath}, true);

    ChangeList set;
    // The fields are officer, target, slot or node number, byte within the node, old value and new
    // value, then a last one left at 0. The old values are those the archive holds now, so neither
    // change is a conflict and the dialog needs no force box.
    set.changes = {{5, ChangeTarget::Slot, 3, 0, onDisk.SkillRecords[5].Slots[3], 65, 0},
                   {6, ChangeTarget::Node, 2, 6, onDisk.BoardRecords[6].Nodes[2].NodeBytes[NodeXByte], 19, 0}};
    const std::string changes = folder.path("changes.json");
    WriteTextFile(changes, [&](TextOutput& out) { WriteChangeSetJson(out, set); });
    PathAnswers answers({{PathPurpose::OpenChangeSet, q(changes)}});

    // Cancelled: nothing changes.
    QStringList listed;
    {
        // The answerer has to exist before the command is called, since the dialog is modal and
        // the call does not return until it is closed. The block ends its life before the second
        // answerer is made.
        ModalAnswerer cancel([&](QWidget* modal) {
            auto* dialog = qobject_cast<ChangeSetDialog*>(modal);
            QVERIFY(dialog != nullptr);
            // The texts are copied out while the dialog is open and checked after the command has
            // returned.
            for (int i = 0; i < dialog->lstChanges->count(); ++i)
                listed << dialog->lstChanges->item(i)->text();
            QVERIFY(dialog->cmdApply->isEnabled());
            QVERIFY(dialog->chkForce == nullptr);
            dialog->cmdCancel->click();
        });
        ApplyChangeSet(window.document(), window);
        QVERIFY(cancel.answered());
    }
    QCOMPARE(listed.size(), 2);
    QVERIFY(listed[0].startsWith(QStringLiteral("武将 5（周瑜）技能 3：")));
    QVERIFY(listed[0].endsWith(QStringLiteral(" → 65-战术指挥")));
    QVERIFY(listed[1].startsWith(QStringLiteral("武将 6（陆逊）节点 2 X：")));
    // Cancelling must leave three things alone: the slot in memory, the bytes of the data file and
    // the user, who gets no message.
    QCOMPARE(state.SkillRecords[5].Slots[3], onDisk.SkillRecords[5].Slots[3]);
    QVERIFY(testing::ReadWholeFile(layout.dataPath) == dataBefore);
    QVERIFY(messages.messages().empty());

    // The second run asks for the path again and gets the same file from the table; this time the
    // dialog is accepted.
    ModalAnswerer apply([](QWidget* modal) { qobject_cast<ChangeSetDialog*>(modal)->cmdApply->click(); });
    ApplyChangeSet(window.document(), window);
    QVERIFY(apply.answered());
    QCOMPARE(state.SkillRecords[5].Slots[3], std::uint8_t{65});
    // Read through the list's model as well as the state, so the test also fails if the list does
    // not show the new skill's name.
    const QModelIndex cell = window.officerList()->index(5, OfficerListModel::slotColumn(3));
    QCOMPARE(cell.data().toString(), QStringLiteral("战术指挥"));
    // The node is in the file at once; the slot waits for 保存 Linkdata.
    testing::Bytes expected = dataBefore;
    // Board records are 392 bytes and nodes 8 bytes, so byte 6 of node 2 of officer 6 lies 6 * 392
    // + 2 * 8 + 6 = 2374 bytes into the board table. Comparing the whole file with this one byte
    // changed also proves that the slot change has not been written.
    expected[std::size_t(layout.boardTableStart) + 6 * 392 + 2 * 8 + 6] = 19;
    QVERIFY(testing::ReadWholeFile(layout.dataPath) == expected);
    QCOMPARE(messages.texts(), QStringList({QStringLiteral("已应用 2 项更改。技能格的更改请按“保存 Linkdata”写入存档。")}));
}

void ChangeSetActionsTest::conflictsHoldTheApplyButtonUntilForced()
{
    SampleFolder folder;
    folder.write(Edition::Japanese, 30);
    MessageRecorder messages;
    EditSession session;
    const ArchiveState& state = session.state();
    SessionDocument document(session);
    frmMain window(document);
    window.cmdOpen_Click();
    const std::uint8_t now = state.SkillRecords[1].Slots[1];

    ChangeList set;
    // The old value given is one above the slot's id, or 0 for 65, so it cannot match what the
    // session holds and the change is a conflict.
    set.changes = {{1, ChangeTarget::Slot, 1, 0, other(now), 0, 0}};
    const std::string changes = folder.path("changes.json");
    WriteTextFile(changes, [&](TextOutput& out) { WriteChangeSetJson(out, set); });
    PathAnswers answers({{PathPurpose::OpenChangeSet, q(changes)}});

    // With a conflict the dialog has a force box and Apply starts disabled. Ticking the box
    // enables the button at once, before the click; a click on a disabled button would do nothing
    // and leave the dialog open.
    ModalAnswerer force([](QWidget* modal) {
        auto* dialog = qobject_cast<ChangeSetDialog*>(modal);
        QVERIFY(dialog->chkForce != nullptr);
        QVERIFY(!dialog->cmdApply->isEnabled());
        QVERIFY(dialog->lstChanges->item(0)->text().startsWith(QStringLiteral("冲突：武将 1（典韦）技能 1：")));
        QVERIFY(dialog->lblSummary->text().contains(QStringLiteral("有 1 项冲突")));
        dialog->chkForce->setChecked(true);
        QVERIFY(dialog->cmdApply->isEnabled());
        dialog->cmdApply->click();
    });
    ApplyChangeSet(window.document(), window);
    QVERIFY(force.answered());
    // The forced change writes its new value even though the old one did not match.
    QCOMPARE(state.SkillRecords[1].Slots[1], std::uint8_t{0});
}

void ChangeSetActionsTest::anAppliedChangeSetIsOneUndoStep()
{
    SampleFolder folder;
    const sample::SampleLayout layout = folder.write(Edition::Japanese, 30);
    MessageRecorder messages;
    EditSession session;
    const ArchiveState& state = session.state();
    SessionDocument document(session);
    frmMain window(document);
    window.cmdOpen_Click();
    window.show();
    window.activateWindow();
    // The Ctrl+Z and Ctrl+Y sent later are shortcuts, which need an active window.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Three slots of three officers and a node byte, one of the slots changed in the list
    // by an earlier edit of the user's.
    PushEdit(window.skillHistory(), session.setSlots({{8, 1}}, {{10, 0}}));
    // Officer 8, slot 10 is the slot the user's edit has just set to 0, so one of the three slots
    // already differs from the file.
    const std::vector<std::pair<int, int>> edited = {{2, 0}, {8, 10}, {21, 48}};
    ChangeList set;
    QStringList before;
    for (const auto& [officer, slot] : edited) {
        // Taken from the session after the user's edit, so officer 8, slot 10 has 0 as its old
        // value and not the id in the file. Apply is clicked below without a force box, so the old
        // values must be matched against memory.
        const std::uint8_t now = state.SkillRecords[std::size_t(officer)].Slots[std::size_t(slot)];
        set.changes.push_back({officer, ChangeTarget::Slot, std::uint8_t(slot), 0, now, 65, 0});
        before << window.officerList()->index(officer, OfficerListModel::slotColumn(slot)).data().toString();
    }
    const std::uint8_t x = LoadArchive({Edition::Japanese, layout.dataPath, layout.indexPath}, true)
                               .BoardRecords[4].Nodes[9].NodeBytes[NodeXByte];
    // The new X byte is 19, or 0 where it is 19 already, so the node change is a real one and the
    // file is written.
    set.changes.push_back({4, ChangeTarget::Node, 9, 6, x, std::uint8_t(x == 19 ? 0 : 19), 0});
    const std::string changes = folder.path("changes.json");
    WriteTextFile(changes, [&](TextOutput& out) { WriteChangeSetJson(out, set); });
    PathAnswers answers({{PathPurpose::OpenChangeSet, q(changes)}});

    ModalAnswerer apply([](QWidget* modal) { qobject_cast<ChangeSetDialog*>(modal)->cmdApply->click(); });
    ApplyChangeSet(window.document(), window);
    QVERIFY(apply.answered());
    // The user's edit is one step and the change set the other, however many slots it holds.
    QCOMPARE(window.skillHistory().count(), 2);
    // The set has four changes, but the step counts the three slots; the node byte is not part of
    // it.
    QCOMPARE(window.skillHistory().undoText(), QStringLiteral("应用更改集 - 3 项"));
    // Reads the cells afresh at each call, so the same helper serves after the apply, the undo and
    // the redo.
    const auto cells = [&] {
        QStringList shown;
        for (const auto& [officer, slot] : edited)
            shown << window.officerList()->index(officer, OfficerListModel::slotColumn(slot)).data().toString();
        return shown;
    };
    const QStringList after = {QStringLiteral("战术指挥"), QStringLiteral("战术指挥"), QStringLiteral("战术指挥")};
    QCOMPARE(cells(), after);
    // The file as the apply left it, node byte included. Undo and redo are compared with it at the
    // end to show that they do not write.
    const testing::Bytes written = testing::ReadWholeFile(layout.dataPath);

    window.activateWindow();
    // The change set dialog was the active window in between, so the main window has to become
    // active again before it gets the keys.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(cells(), before);
    // One step back: the user's own edit before it stays.
    QCOMPARE(window.skillHistory().index(), 1);
    // Undo returns to the 0 of the user's edit, not to the id the file holds.
    QCOMPARE(state.SkillRecords[8].Slots[10], std::uint8_t{0});
    QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(cells(), after);
    // The step is the slots': the node byte stays in the board table it was written to.
    QCOMPARE(state.SkillRecords[8].Slots[10], std::uint8_t{65});
    QVERIFY(testing::ReadWholeFile(layout.dataPath) == written);
}

void ChangeSetActionsTest::aFailedBoardWriteAppliesNothing()
{
    SampleFolder folder;
    const sample::SampleLayout layout = folder.write(Edition::Japanese, 30);
    const testing::Bytes dataBefore = testing::ReadWholeFile(layout.dataPath);
    MessageRecorder messages;
    EditSession session;
    const ArchiveState& state = session.state();
    SessionDocument document(session);
    frmMain window(document);
    window.cmdOpen_Click();
    const QString cellBefore = window.officerList()->index(5, OfficerListModel::slotColumn(3)).data().toString();
    const ArchiveState onDisk = LoadArchive({Edition::Japanese, layout.dataPath, layout.indexPath}, true);
    const std::uint8_t slotBefore = onDisk.SkillRecords[5].Slots[3];
    // Both old values are noted before the command so that memory and file can be compared
    // afterwards.
    const std::uint8_t x = onDisk.BoardRecords[6].Nodes[2].NodeBytes[NodeXByte];

    ChangeList set;
    // Each new value is chosen to differ from the old one, so a change that slipped through would
    // show in the checks below.
    set.changes = {{5, ChangeTarget::Slot, 3, 0, slotBefore, std::uint8_t(slotBefore == 65 ? 0 : 65), 0},
                   {6, ChangeTarget::Node, 2, 6, x, std::uint8_t(x == 19 ? 0 : 19), 0}};
    const std::string changes = folder.path("changes.json");
    WriteTextFile(changes, [&](TextOutput& out) { WriteChangeSetJson(out, set); });
    PathAnswers answers({{PathPurpose::OpenChangeSet, q(changes)}});

    // The board table's write is the command's only write.
    testing::FaultyFileAccess faulty;
    // The first write fails as on a full disk.
    faulty.failOn(testing::FileCall::Write, 1, std::errc::no_space_on_device);
    ModalAnswerer apply([](QWidget* modal) { qobject_cast<ChangeSetDialog*>(modal)->cmdApply->click(); });
    {
        // The failing file access is in place for the command alone. The change set was written
        // before it, so that write is not the one counted, and the checks afterwards read the real
        // files.
        const testing::ScopedFileAccess installed(faulty);
        ApplyChangeSet(window.document(), window);
    }
    QVERIFY(apply.answered());
    // Exactly one message, the error: the success line must not follow a failed write.
    QCOMPARE(messages.messages().size(), std::size_t{1});
    QCOMPARE(messages.messages().front().icon, MessageIcon::Error);
    QCOMPARE(messages.messages().front().title, QStringLiteral("应用更改集"));
    QVERIFY(testing::ReadWholeFile(layout.dataPath) == dataBefore);
    // The slot change could have been made without the disk, yet it must not be: slots are changed
    // only once the board table has been written. State, list and undo history are each checked
    // for that.
    QCOMPARE(state.SkillRecords[5].Slots[3], slotBefore);
    QCOMPARE(state.BoardRecords[6].Nodes[2].NodeBytes[NodeXByte], x);
    QCOMPARE(window.officerList()->index(5, OfficerListModel::slotColumn(3)).data().toString(), cellBefore);
    QVERIFY(!window.skillHistory().canUndo());
}

// 导出 CSV… and 导出更改… refuse a path that is one of the archive's files, the other
// edition's and the journals included, and the untouched archive's: an error box, nothing
// written.
void ChangeSetActionsTest::noExportIsWrittenOverAnArchive()
{
    SampleFolder folder;
    const sample::SampleLayout layout = folder.write(Edition::Japanese, 30);
    QTemporaryDir untouched;
    const std::string untouchedFolder = untouched.path().toStdString();
    sample::WriteSampleArchive(untouchedFolder, {Edition::Japanese, 30, 1});
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    window.cmdOpen_Click();
    const testing::Bytes data = testing::ReadWholeFile(layout.dataPath);
    const testing::Bytes index = testing::ReadWholeFile(layout.indexPath);
    const testing::Bytes untouchedData = testing::ReadWholeFile(untouchedFolder + "/LINKDATA.BIN");

    // One refused export: the path the user picks, the archive file the message must name, which
    // command is run, and whether the changes are taken against the untouched archive.
    struct Refused {
        std::string path;      // asked for
        std::string archive;   // the archive's file it names
        bool csv;
        bool fromUntouched;
    };
    // The folder as the data path has it (its separator is the system's).
    const std::string dataFolder = FolderOfFile(layout.dataPath);
    // Builds the path with the program's own function, so that it has the separators the message
    // shows.
    const auto inFolder = [&](const char* name) { return ProgramFilePath(dataFolder, name); };
    // The second path has "/./" in it, so comparing strings would not recognise it; the message
    // names the plain path. The journals do not exist at this point, so they must be refused by
    // name and not because a file is there.
    const std::vector<Refused> cases = {
        {layout.dataPath, layout.dataPath, true, false},
        {dataFolder + "/./LINKDATA_T.BIN.journal", inFolder("LINKDATA_T.BIN.journal"), true, false},
        {layout.indexPath, layout.indexPath, false, false},
        {inFolder("LINKDATA.BIN.journal"), inFolder("LINKDATA.BIN.journal"), false, true},
        {untouchedFolder + "/LINKDATA.BIN", ProgramFilePath(untouchedFolder, "LINKDATA.BIN"), false, true},
    };
    for (const Refused& refused : cases) {
        // A new recorder for each case, so the last message belongs to that case.
        MessageRecorder messages;
        messages.answerYesNo({refused.fromUntouched ? MessageAnswer::Yes : MessageAnswer::No});
        // Both save questions get the refused path, so the case's csv flag alone decides which
        // command meets it.
        PathAnswers answers({{PathPurpose::SaveCsv, q(refused.path)},
                             {PathPurpose::SaveChangeSet, q(refused.path)},
                             {PathPurpose::UntouchedFolder, q(untouchedFolder)}});
        if (refused.csv)
            ExportCsv(window.document(), window);
        else
            ExportChanges(window.document(), window);
        QCOMPARE(messages.messages().back().icon, MessageIcon::Error);
        QCOMPARE(messages.messages().back().title, refused.csv ? QStringLiteral("导出 CSV") : QStringLiteral("导出更改"));
        QCOMPARE(messages.messages().back().text,
                 QStringLiteral("不能把输出写到存档文件 ") + q(refused.archive) + QStringLiteral(" 上；什么也没有写入。"));
        // Checked inside the loop, so that a journal left behind is caught in the case that made
        // it.
        QVERIFY(!QFileInfo::exists(q(inFolder("LINKDATA.BIN.journal"))));
        QVERIFY(!QFileInfo::exists(q(inFolder("LINKDATA_T.BIN.journal"))));
    }
    // The refused paths include the live files themselves, so their bytes are compared with those
    // read before the first case.
    QVERIFY(testing::ReadWholeFile(layout.dataPath) == data);
    QVERIFY(testing::ReadWholeFile(layout.indexPath) == index);
    QVERIFY(testing::ReadWholeFile(untouchedFolder + "/LINKDATA.BIN") == untouchedData);
}

void ChangeSetActionsTest::theDialogsOpenInTheArchivesFolderWithANameSayingWhatItIs_data()
{
    // The index into a menu that holds these three commands alone.
    QTest::addColumn<int>("action");  // in the menu: 导出更改…, 应用更改集…, 导出 CSV…
    QTest::addColumn<bool>("untouched");
    QTest::addColumn<QList<int>>("purposes");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("导出 CSV…") << 2 << false << QList<int>{int(PathPurpose::SaveCsv)}
                             << QStringList{QStringLiteral("武将技能.csv")};
    QTest::newRow("导出更改… from the disk") << 0 << false << QList<int>{int(PathPurpose::SaveChangeSet)}
                                         << QStringList{QStringLiteral("更改集.json")};
    // The folder question is the one dialog expected here: cancelling it ends the command before
    // it asks where to save.
    QTest::newRow("导出更改… from an untouched archive")
        << 0 << true << QList<int>{int(PathPurpose::UntouchedFolder)} << QStringList{QString()};
    QTest::newRow("应用更改集…") << 1 << false << QList<int>{int(PathPurpose::OpenChangeSet)} << QStringList{QString()};
}

// Every file dialog of the commands is owned by the main window and opens in the
// archive's folder; those that write offer a name that says what the file holds.
// (Every answer here is a cancel.)
void ChangeSetActionsTest::theDialogsOpenInTheArchivesFolderWithANameSayingWhatItIs()
{
    QFETCH(int, action);
    QFETCH(bool, untouched);
    QFETCH(QList<int>, purposes);
    QFETCH(QStringList, names);

    SampleFolder folder;
    folder.write(Edition::Japanese, 5);
    MessageRecorder messages;
    messages.answerYesNo({untouched ? MessageAnswer::Yes : MessageAnswer::No});
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    window.cmdOpen_Click();
    // Counted after the archive is open, so the check at the end sees what the command adds: one
    // message for 导出更改…, its yes/no question, and none for the other two.
    const std::size_t shownBefore = messages.messages().size();

    // An empty table, so each question gets a null path.
    PathAnswers answers({});
    QMenu menu;
    AddChangeSetActions(menu, window.document(), window);
    menu.actions()[action]->trigger();

    // Comes before the loop because a failed QCOMPARE leaves the test, which keeps the indices
    // below within the recorded requests.
    QCOMPARE(int(answers.requests().size()), purposes.size());
    for (int i = 0; i < purposes.size(); ++i) {
        const PathRequest& request = answers.requests()[std::size_t(i)];
        QCOMPARE(int(request.purpose), purposes[i]);
        // Compared as QDir and not as text, so a different way of writing the same folder does not
        // count as a difference.
        QCOMPARE(QDir(request.suggestion.folder), QDir(q(folder.folder())));
        QCOMPARE(request.suggestion.name, names[i]);
        QCOMPARE(answers.owners()[std::size_t(i)], static_cast<QWidget*>(&window));
    }
    // A cancelled dialog writes nothing and says nothing more.
    QCOMPARE(messages.messages().size(), shownBefore + (action == 0 ? 1 : 0));
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ChangeSetActionsTest)
#include "test_change_set_actions.moc"

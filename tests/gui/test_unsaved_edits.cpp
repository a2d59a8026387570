// The edits the windows drop unsaved are kept as change sets in the user's data folder:
// at the main window's close, at an open that replaces the archive (also the reopening
// after "撤销上次保存…") and at the board window's close, once each, never beside the
// archive, nothing when nothing was unsaved, the newest 10 of each archive. The officer
// list's "恢复未保存的修改…" lists them and applies the one chosen through the change-set
// dialog as one undo step.
#include <QtTest>

#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QUndoStack>

#include <memory>

#include "archive/ArchiveState.h"
#include "archive/SkillTable.h"
#include "editors/frmSkillTreeUI.h"
#include "mainwindow/ChangeSetDialog.h"
#include "mainwindow/KeptSetsDialog.h"
#include "platform/ContextMenu.h"
#include "mainwindow/OfficerListModel.h"
#include "mainwindow/SaveHistoryActions.h"
#include "mainwindow/UnsavedEdits.h"
#include "mainwindow/frmMain.h"
#include "session/EditSession.h"
#include "session/qt/UndoSteps.h"
#include "support/MessageRecorder.h"
#include "support/ModalAnswerer.h"
#include "support/SampleFolder.h"
#include "support/SessionEdits.h"
#include "tests/support/TestFiles.h"
#include "toolkit/ArchiveFolder.h"
#include "toolkit/ChangeSetJson.h"
#include "toolkit/TableValues.h"
#include "session/qt/SessionDocument.h"

using namespace quorlane;
using quorlane::test::MessageRecorder;
using quorlane::test::ModalAnswerer;
using quorlane::test::SampleFolder;

namespace {

// Gives a value that differs from the one passed in, so that each edit in these tests is a real
// change. 65 wraps to 0, and otherwise 1 is added: 12 gives 13, 64 gives 65. Applied twice, it
// gives a third value, different from both, which the conflict test relies on.
std::uint8_t other(std::uint8_t id)
{
    return std::uint8_t(id == 65 ? 0 : id + 1);
}

// Hidden files are listed too, so a leftover that a plain listing would pass over still shows up
// in the counts. Sorting by name lets two listings of an unchanged folder compare equal.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QStringList filesIn(const SampleFolder& folder)
{
    return filesIn(QString::fromStdString(folder.folder()));
}

// The kept set as the toolkit reads it back, its lines left out.
ChangeList readSet(const KeptSet& kept)
{
    const std::string path = kept.setPath.toStdString();
    ChangeList set = ReadChangeSetJson(ReadTextFile(path), path);
    // The tests compare whole changes with literals that end in 0, so the position of a change in
    // the JSON text must not take part in the comparison.
    for (Change& change : set.changes)
        change.line = 0;
    return set;
}

// The main window over the folder's Japanese archive, opened through its command.
struct OpenedWindow {
    // The members are already built when this body runs, so the open works on a complete window.
    // The sample files have to be written before an OpenedWindow is made, and the tests create
    // their MessageRecorder first so that it is in place during this open.
    OpenedWindow()
    {
        window.cmdOpen_Click();
    }
    const ArchiveState& state() const { return session.state(); }
    // Reads the table in memory, not the file, so it shows unsaved edits as well. Tests that need
    // the content on disk read the file themselves.
    std::uint8_t slot(std::int32_t officer, int slot) const
    {
        return state().SkillRecords[std::size_t(officer)].Slots[std::size_t(slot)];
    }

    // The order of these three matters: the document refers to the session and the window to the
    // document. They are built from top to bottom and destroyed in reverse, so the window goes
    // first.
    EditSession session;
    SessionDocument document{session};
    frmMain window{document};
};

// Triggers "恢复未保存的修改…" as the list's right-click menu holds it.
void chooseRestore(frmMain& window)
{
    // The menu is built anew for this call and freed at its end. The command runs inside
    // trigger(), so any dialog it opens must have its ModalAnswerer waiting before this function
    // is called. A failed QVERIFY here leaves only this helper, not the test that called it.
    const std::unique_ptr<QMenu> menu(window.listMenu().build());
    QAction* restore = menu->findChild<QAction*>(QStringLiteral("actRestoreUnsavedEdits"));
    QVERIFY(restore != nullptr);
    QCOMPARE(restore->text(), QStringLiteral("恢复未保存的修改…"));
    QVERIFY(restore->isEnabled());
    restore->trigger();
}

} // namespace

// Qt Test runs the private slots as test functions. Most of them follow one pattern: write sample
// archives, open a window over them, edit, drop the edits in some way, then read back what
// KeptSetsOf lists for that archive's path.
class UnsavedEditsTest : public QObject {
    Q_OBJECT

private slots:
    void closingTheMainWindowKeepsTheUnsavedSlots();
    // Qt Test pairs this slot with the function of the same name without the suffix, and runs that
    // function once for each row added here.
    void nothingIsKeptWhenNothingIsUnsaved_data();
    void nothingIsKeptWhenNothingIsUnsaved();
    void anOpenOverEditsKeepsThemForTheirArchive();
    void aRefusedOpenKeepsNothingAndTheCloseKeepsOnce();
    void theReopeningAfterUndoingASaveKeepsTheEditsOnce();
    void theBoardWindowsUnsavedNodesAreKeptAtItsCloseOnly();
    void boardEditsNotKeptAtTheCloseAreKeptByTheOpenAndNeverForAnother();
    void boardsLeftFromAnotherArchiveAreNeverKept();
    void eachArchiveKeepsItsNewestTen();
    void aFailureToKeepStopsNeitherTheCloseNorTheOpen();
    void restoreAppliesTheChosenSetAsOneUndoStep();
    void restoreShowsConflictsWhenTheArchiveChangedSince();
    void restoreWithNothingKeptSaysSo();
};

void UnsavedEditsTest::closingTheMainWindowKeepsTheUnsavedSlots()
{
    SampleFolder folder;
    const sample::SampleLayout layout = folder.write(Edition::Japanese, 20);
    const testing::Bytes dataBefore = testing::ReadWholeFile(layout.dataPath);
    MessageRecorder messages;
    OpenedWindow opened;
    // Taken after the open, so the later comparison shows only what the edits and the close add
    // beside the archive.
    const QStringList archiveFiles = filesIn(folder);
    const std::uint8_t a = opened.slot(3, 5);
    const std::uint8_t b = opened.slot(17, 48);
    // One edit goes through the undo history and the other straight into the session; the close
    // has to find both. The range {3, 1} is a first officer and a count, so it touches officer 3
    // alone.
    PushEdit(opened.window.skillHistory(), opened.session.setSlots({{3, 1}}, {{5, other(a)}}));
    test::PutSlot(opened.session, 17, 48, other(b));
    opened.window.show();

    QVERIFY(opened.window.close());
    // The window closes without asking or telling the user anything.
    QVERIFY(messages.messages().empty());
    const std::vector<KeptSet> kept = KeptSetsOf(layout.dataPath);
    QCOMPARE(kept.size(), std::size_t{1});
    QCOMPARE(kept[0].moment, KeepMoment::MainWindowClosed);
    QCOMPARE(kept[0].slotChanges, 2);
    QCOMPARE(kept[0].nodeChanges, 0);
    // The file name begins with a key made from the archive's path, so sets of several archives
    // can share one folder.
    QVERIFY(QFileInfo(kept[0].setPath).fileName().startsWith(ArchiveKey(layout.dataPath) + QLatin1Char('-')));
    const ChangeList set = readSet(kept[0]);
    QCOMPARE(set.edition, Edition::Japanese);
    // The values are officer, target, slot, byte within a node (0 for a slot), old value, new
    // value and line. The old value is the one in the file, which a later restore needs in order
    // to detect conflicts.
    QCOMPARE(set.changes, std::vector<Change>({{3, ChangeTarget::Slot, 5, 0, a, other(a), 0},
                                               {17, ChangeTarget::Slot, 48, 0, b, other(b), 0}}));
    // The set and its side file in the data folder; nothing beside the archive, which is
    // as it was.
    QCOMPARE(filesIn(folder.unsavedFolder()).size(), 2);
    QCOMPARE(filesIn(folder), archiveFiles);
    QVERIFY(testing::ReadWholeFile(layout.dataPath) == dataBefore);
}

void UnsavedEditsTest::nothingIsKeptWhenNothingIsUnsaved_data()
{
    QTest::addColumn<QString>("history");
    QTest::newRow("no edit") << "";
    QTest::newRow("an edit taken back") << "undo";
    QTest::newRow("an edit saved") << "save";
}

void UnsavedEditsTest::nothingIsKeptWhenNothingIsUnsaved()
{
    QFETCH(QString, history);
    SampleFolder folder;
    const sample::SampleLayout layout = folder.write(Edition::Japanese, 12);
    MessageRecorder messages;
    OpenedWindow opened;
    if (!history.isEmpty()) {
        // Both remaining rows start from this edit of officers 2 to 4. Undoing it brings memory
        // back to the file's content, and saving it brings the file to memory's content, so either
        // way there is no difference left to keep.
        PushEdit(opened.window.skillHistory(), opened.session.setSlots({{2, 3}}, {{0, other(opened.slot(2, 0))}}));
        if (history == "undo")
            opened.window.skillHistory().undo();
        else
            opened.window.cmdSave_Click();
    }
    // An open over it, then the close.
    opened.window.cmdOpen_Click();
    opened.window.show();
    QVERIFY(opened.window.close());
    QVERIFY(KeptSetsOf(layout.dataPath).empty());
    // The folder is checked as well as the list, so a stray file that KeptSetsOf would not report
    // also fails the test.
    QVERIFY(filesIn(folder.unsavedFolder()).isEmpty());
}

void UnsavedEditsTest::anOpenOverEditsKeepsThemForTheirArchive()
{
    SampleFolder folder;
    const sample::SampleLayout japanese = folder.write(Edition::Japanese, 15);
    const sample::SampleLayout chinese = folder.write(Edition::TraditionalChinese, 15, 2);
    MessageRecorder messages;
    OpenedWindow opened;
    const std::uint8_t before = opened.slot(6, 9);
    test::PutSlot(opened.session, 6, 9, other(before));

    // The other edition's open replaces the edits of the Japanese archive.
    opened.window.optLang[1]->setChecked(true);
    // The set has to be made before the new archive takes the place of the old one in the session,
    // and filed under the old path. The checks below look under both paths to prove this.
    opened.window.cmdOpen_Click();
    QCOMPARE(opened.state().DataPath, chinese.dataPath);
    QVERIFY(messages.messages().empty());
    const std::vector<KeptSet> kept = KeptSetsOf(japanese.dataPath);
    QCOMPARE(kept.size(), std::size_t{1});
    QCOMPARE(kept[0].moment, KeepMoment::ArchiveReplaced);
    QCOMPARE(readSet(kept[0]).changes, std::vector<Change>({{6, ChangeTarget::Slot, 9, 0, before, other(before), 0}}));
    QVERIFY(KeptSetsOf(chinese.dataPath).empty());

    // Its own open, over an edit of the Chinese archive.
    const std::uint8_t chineseBefore = opened.slot(1, 1);
    test::PutSlot(opened.session, 1, 1, other(chineseBefore));
    // Reopening the same archive reads its file again, so the slot returns to its earlier value
    // while the edit lives on in the kept set.
    opened.window.cmdOpen_Click();
    QCOMPARE(KeptSetsOf(chinese.dataPath).size(), std::size_t{1});
    QCOMPARE(opened.slot(1, 1), chineseBefore);
    // Nothing was left unsaved by the opens.
    opened.window.show();
    // After each open, memory matches the file just read, so this close must add no set to either
    // archive.
    QVERIFY(opened.window.close());
    QCOMPARE(KeptSetsOf(japanese.dataPath).size(), std::size_t{1});
    QCOMPARE(KeptSetsOf(chinese.dataPath).size(), std::size_t{1});
}

void UnsavedEditsTest::aRefusedOpenKeepsNothingAndTheCloseKeepsOnce()
{
    SampleFolder folder;
    const sample::SampleLayout layout = folder.write(Edition::Japanese, 15);
    MessageRecorder messages;
    OpenedWindow opened;
    test::PutSlot(opened.session, 4, 4, other(opened.slot(4, 4)));

    // The other edition is not there: nothing is opened, and the edits stay in memory.
    opened.window.optLang[1]->setChecked(true);
    // This open fails after the user has asked for it, but the edit is still in the session. If a
    // set were written at this point, the close below would write the same edit a second time.
    opened.window.cmdOpen_Click();
    QCOMPARE(messages.messages().size(), std::size_t{1});
    QCOMPARE(messages.messages()[0].title, QStringLiteral("打开错误"));
    QVERIFY(KeptSetsOf(layout.dataPath).empty());

    opened.window.show();
    QVERIFY(opened.window.close());
    QCOMPARE(KeptSetsOf(layout.dataPath).size(), std::size_t{1});
}

void UnsavedEditsTest::theReopeningAfterUndoingASaveKeepsTheEditsOnce()
{
    SampleFolder folder;
    const sample::SampleLayout layout = folder.write(Edition::Japanese, 20);
    MessageRecorder messages;
    OpenedWindow opened;
    const std::uint8_t first = opened.slot(0, 4);
    test::PutSlot(opened.session, 0, 4, other(first));
    // This save gives the command something to undo. The next edit is made after it and is the
    // only unsaved one.
    opened.window.cmdSave_Click();
    const std::uint8_t saved = opened.slot(1, 0);
    test::PutSlot(opened.session, 1, 0, other(saved));

    messages.clear();
    // The answer has to be queued before the command runs, because its question is answered from
    // this list. Clearing the recorder first makes the count below cover this command alone.
    messages.answerYesNo({MessageAnswer::Yes});
    UndoLastSaveCommand(opened.window.document(), opened.window.unsavedEdits(), opened.window);
    QCOMPARE(messages.messages().size(), std::size_t{2});
    QCOMPARE(opened.slot(0, 4), first);
    // Kept against the file as saved, once: the reopening found them kept.
    const std::vector<KeptSet> kept = KeptSetsOf(layout.dataPath);
    QCOMPARE(kept.size(), std::size_t{1});
    // Only officer 1 is listed, which shows that the comparison was made with the saved file.
    // Against the file as it was before the save, the already saved slot 4 of officer 0 would have
    // appeared as a change too.
    QCOMPARE(readSet(kept[0]).changes, std::vector<Change>({{1, ChangeTarget::Slot, 0, 0, saved, other(saved), 0}}));
}

void UnsavedEditsTest::theBoardWindowsUnsavedNodesAreKeptAtItsCloseOnly()
{
    SampleFolder folder;
    const sample::SampleLayout layout = folder.write(Edition::Japanese, 10);
    const testing::Bytes dataBefore = testing::ReadWholeFile(layout.dataPath);
    MessageRecorder messages;
    OpenedWindow opened;
    // The board window edits the list's current officer, so row 2 is made current first; the
    // checks then use board record 2.
    opened.window.lstMain->selectionModel()->setCurrentIndex(
        opened.window.officerList()->index(2, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    std::array<std::uint8_t, BoardNodeSize> node{};
    int cell = -1;
    // The answerer is set up before the click that opens the board window, since that call does
    // not return until the modal window is closed. The code in the lambda runs while the window is
    // open.
    ModalAnswerer edit([&](QWidget* modal) {
        auto* board = qobject_cast<frmSkillTreeUI*>(modal);
        QVERIFY(board != nullptr);
        const auto& cells = board->CellSlot();
        // -1 marks a cell with no node. With no free cell the search would give the size of the
        // map, and the range check after the click would fail.
        cell = int(std::find(cells.begin(), cells.end(), -1) - cells.begin());
        // Copied before the move, because these bytes are the old values expected in the set.
        node = opened.state().BoardRecords[2].Nodes[7].NodeBytes;
        board->moveSlotToCell(7, cell);
        // Leaves the window without saving, which is the moment at which the node edits are kept.
        board->cmdCancel->click();
    });
    opened.window.cmdEditSkillTreeUI_Click();
    QVERIFY(edit.answered());
    QVERIFY(cell >= 0 && cell < GridCells);

    std::vector<KeptSet> kept = KeptSetsOf(layout.dataPath);
    QCOMPARE(kept.size(), std::size_t{1});
    QCOMPARE(kept[0].moment, KeepMoment::BoardWindowClosed);
    std::vector<Change> moved;
    // Cells are numbered row by row, 20 to a row: cell 47 is column 7, row 2. Node byte 6 holds
    // the column and byte 7 the row.
    const std::uint8_t x = std::uint8_t(cell % 20);
    const std::uint8_t y = std::uint8_t(cell / 20);
    // A set lists only bytes that really changed. A node moved from column 7, row 5 to cell 47
    // keeps its column, so it gives one change, 5 to 2 in byte 7.
    if (node[6] != x)
        moved.push_back({2, ChangeTarget::Node, 7, 6, node[6], x, 0});
    if (node[7] != y)
        moved.push_back({2, ChangeTarget::Node, 7, 7, node[7], y, 0});
    QCOMPARE(readSet(kept[0]).changes, moved);
    QVERIFY(testing::ReadWholeFile(layout.dataPath) == dataBefore);

    // The boards left in memory are not kept again: the close keeps the slot alone.
    const std::uint8_t before = opened.slot(5, 5);
    test::PutSlot(opened.session, 5, 5, other(before));
    opened.window.show();
    QVERIFY(opened.window.close());
    kept = KeptSetsOf(layout.dataPath);
    QCOMPARE(kept.size(), std::size_t{2});
    // The list runs from newest to oldest, so the set from this close comes before the board
    // window's.
    QCOMPARE(kept[0].moment, KeepMoment::MainWindowClosed);
    QCOMPARE(readSet(kept[0]).changes, std::vector<Change>({{5, ChangeTarget::Slot, 5, 0, before, other(before), 0}}));
    QVERIFY(messages.messages().empty());
}

void UnsavedEditsTest::boardEditsNotKeptAtTheCloseAreKeptByTheOpenAndNeverForAnother()
{
    SampleFolder folder;
    const sample::SampleLayout japanese = folder.write(Edition::Japanese, 10, 3);
    const sample::SampleLayout chinese = folder.write(Edition::TraditionalChinese, 10, 4);
    MessageRecorder messages;
    OpenedWindow opened;
    opened.window.lstMain->selectionModel()->setCurrentIndex(
        opened.window.officerList()->index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    // The board window's close cannot keep its edit: a file lies where the folder would be.
    const QString blocked = folder.unsavedFolder() + QStringLiteral("/blocked");
    // A plain file takes the name of the parent folder, so the folder below it cannot be created
    // and the board window's close fails to write its set.
    testing::WriteWholeFile(blocked.toStdString(), testing::Bytes{1});
    SetUnsavedEditsFolder(blocked + QStringLiteral("/unsaved"));
    ModalAnswerer edit([&](QWidget* modal) {
        auto* board = qobject_cast<frmSkillTreeUI*>(modal);
        const auto& cells = board->CellSlot();
        board->moveSlotToCell(3, int(std::find(cells.begin(), cells.end(), -1) - cells.begin()));
        board->cmdCancel->click();
    });
    // Must come before the call that logs the warning. It also makes the warning required: Qt Test
    // fails the function if it does not appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^未能保留未保存的修改")));
    opened.window.cmdEditSkillTreeUI_Click();
    QVERIFY(edit.answered());
    // With the usable folder back, the next attempt to keep the boards can succeed.
    SetUnsavedEditsFolder(folder.unsavedFolder());

    // The open of the other edition keeps them for their own archive...
    opened.window.optLang[1]->setChecked(true);
    opened.window.cmdOpen_Click();
    const std::vector<KeptSet> kept = KeptSetsOf(japanese.dataPath);
    QCOMPARE(kept.size(), std::size_t{1});
    QCOMPARE(kept[0].slotChanges, 0);
    // Not an exact number, since the move changes one or two bytes depending on where the free
    // cell lies.
    QVERIFY(kept[0].nodeChanges > 0);
    // ...and the boards still in memory are never compared with the other archive's.
    opened.window.show();
    QVERIFY(opened.window.close());
    QVERIFY(KeptSetsOf(chinese.dataPath).empty());
    // The failed keep at the board window's close was only logged; no message box was shown.
    QVERIFY(messages.messages().empty());
}

void UnsavedEditsTest::boardsLeftFromAnotherArchiveAreNeverKept()
{
    SampleFolder folder;
    folder.write(Edition::Japanese, 10, 3);
    const sample::SampleLayout chinese = folder.write(Edition::TraditionalChinese, 10, 4);
    MessageRecorder messages;
    OpenedWindow opened;
    opened.window.lstMain->selectionModel()->setCurrentIndex(
        opened.window.officerList()->index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // A move taken back: the board table in memory is the Japanese file's, still counted
    // as modified.
    ModalAnswerer edit([&](QWidget* modal) {
        auto* board = qobject_cast<frmSkillTreeUI*>(modal);
        const auto& cells = board->CellSlot();
        board->moveSlotToCell(3, int(std::find(cells.begin(), cells.end(), -1) - cells.begin()));
        // The board window has its own undo history. Undoing there restores the nodes but does not
        // clear the session's modified mark.
        board->boardHistory().undo();
        board->cmdCancel->click();
    });
    opened.window.cmdEditSkillTreeUI_Click();
    QVERIFY(edit.answered());
    // Guards the point of the test: with the mark cleared, the boards would not count as edited
    // and the checks below would pass without proving anything.
    QVERIFY(opened.session.boardsModified());

    opened.window.optLang[1]->setChecked(true);
    opened.window.cmdOpen_Click();
    opened.window.show();
    QVERIFY(opened.window.close());
    QVERIFY(KeptSetsOf(chinese.dataPath).empty());
    // Nothing for the Japanese archive, whose boards equal its file, and nothing for the Chinese
    // one, whose file those boards did not come from.
    QVERIFY(filesIn(folder.unsavedFolder()).isEmpty());
}

void UnsavedEditsTest::eachArchiveKeepsItsNewestTen()
{
    QTemporaryDir kept;
    // The setter returns the folder used until now, which is put back at the end so that later
    // tests are not affected.
    const QString previous = SetUnsavedEditsFolder(kept.path());
    QTemporaryDir archiveA;
    QTemporaryDir archiveB;
    // Both paths end in the same file name, so only the folder tells the two archives apart. No
    // archive is written here; the path alone identifies the sets.
    const std::string a = ProgramFilePath(archiveA.path().toStdString(), "LINKDATA.BIN");
    const std::string b = ProgramFilePath(archiveB.path().toStdString(), "LINKDATA.BIN");
    ChangeList set;
    set.changes = {{0, ChangeTarget::Slot, 0, 0, 1, 2, 0}};

    // The time is passed in, so the test needs no waiting and can place two sets in the same
    // second.
    const QDateTime start(QDate(2026, 12, 25), QTime(15, 0, 0), Qt::UTC);
    KeepChangeSet(b, set, KeepMoment::MainWindowClosed, start);
    // Twelve sets of A, the fourth and fifth in the same second.
    const int seconds[] = {0, 1, 2, 3, 3, 4, 5, 6, 7, 8, 9, 10};
    std::vector<KeptSet> written;
    for (const int second : seconds) {
        // Each set carries its own index as its new value, 0 to 11, so that the content read back
        // shows which set it is.
        set.changes[0].newValue = std::uint8_t(written.size());
        written.push_back(KeepChangeSet(a, set, KeepMoment::ArchiveReplaced, start.addSecs(second)));
    }
    // Indexes 3 and 4 share second 3. The later one gets sequence number 2, which keeps their file
    // names apart and their order known.
    QCOMPARE(written[4].sequence, 2);

    const std::vector<KeptSet> listed = KeptSetsOf(a);
    QCOMPARE(listed.size(), std::size_t{KeptSetsPerArchive});
    for (std::size_t i = 0; i < listed.size(); ++i) {
        // Newest first: entry 0 is set 11, entry 9 is set 2. Entries 7 and 8 are sets 4 and 3, so
        // the sequence decides between sets of the same second.
        QCOMPARE(listed[i].setPath, written[written.size() - 1 - i].setPath);
        QCOMPARE(readSet(listed[i]).changes[0].newValue, std::uint8_t(written.size() - 1 - i));
    }
    QCOMPARE(listed.back().time, start.addSecs(2));
    // Twelve sets less the ten kept leaves the two oldest, indexes 0 and 1, to be removed.
    for (std::size_t gone : {0, 1}) {
        QVERIFY(!QFileInfo::exists(written[gone].setPath));
        // The side file shares the set's base name, so this finds it if pruning removed only the
        // set.
        QVERIFY(filesIn(kept.path()).filter(QFileInfo(written[gone].setPath).completeBaseName()).isEmpty());
    }
    // B's set stays: pruning counts each archive on its own.
    QCOMPARE(KeptSetsOf(b).size(), std::size_t{1});
    // Two files for each set: ten sets of A and one of B make 22.
    QCOMPARE(filesIn(kept.path()).size(), 2 * (KeptSetsPerArchive + 1));
    SetUnsavedEditsFolder(previous);
}

void UnsavedEditsTest::aFailureToKeepStopsNeitherTheCloseNorTheOpen()
{
    SampleFolder folder;
    const sample::SampleLayout layout = folder.write(Edition::Japanese, 12);
    // The data folder cannot be made: a file lies where it would be.
    const QString blocked = folder.unsavedFolder() + QStringLiteral("/blocked");
    testing::WriteWholeFile(blocked.toStdString(), testing::Bytes{1});
    const QString previous = SetUnsavedEditsFolder(blocked + QStringLiteral("/unsaved"));
    MessageRecorder messages;
    OpenedWindow opened;

    const std::uint8_t before = opened.slot(3, 3);
    test::PutSlot(opened.session, 3, 3, other(before));
    opened.window.cmdOpen_Click();
    // The open went ahead although the edit could not be kept, so the slot holds the file's value
    // again. Here the user is told, through the one error message checked below.
    QCOMPARE(opened.slot(3, 3), before);
    QCOMPARE(messages.messages().size(), std::size_t{1});
    QCOMPARE(messages.messages()[0].title, QStringLiteral("保留未保存的修改"));
    QCOMPARE(messages.messages()[0].icon, MessageIcon::Error);
    QVERIFY(messages.messages()[0].text.startsWith(QStringLiteral("未能保留未保存的修改：\n")));

    // The close shows nothing and closes.
    test::PutSlot(opened.session, 3, 3, other(before));
    // Shown first, so that the check for a hidden window after the close means something.
    opened.window.show();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^未能保留未保存的修改")));
    QVERIFY(opened.window.close());
    QVERIFY(!opened.window.isVisible());
    // Still the one message from the open: at the close the failure goes to the log only.
    QCOMPARE(messages.messages().size(), std::size_t{1});
    SetUnsavedEditsFolder(previous);
}

void UnsavedEditsTest::restoreAppliesTheChosenSetAsOneUndoStep()
{
    SampleFolder folder;
    const sample::SampleLayout layout = folder.write(Edition::Japanese, 20);
    const testing::Bytes dataBefore = testing::ReadWholeFile(layout.dataPath);
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    {
        // The first window and its recorder live in this block only, so the restore below starts
        // from a fresh session that knows the edits just from the kept set.
        MessageRecorder quiet;
        OpenedWindow first;
        a = first.slot(2, 0);
        b = first.slot(11, 30);
        // Two separate undo steps, so that the single step after the restore can be told from a
        // replay of the original ones.
        PushEdit(first.window.skillHistory(), first.session.setSlots({{2, 1}}, {{0, other(a)}}));
        PushEdit(first.window.skillHistory(), first.session.setSlots({{11, 1}}, {{30, other(b)}}));
        first.window.show();
        QVERIFY(first.window.close());
    }
    QCOMPARE(KeptSetsOf(layout.dataPath).size(), std::size_t{1});

    MessageRecorder messages;
    OpenedWindow opened;
    opened.window.show();
    QStringList listed;
    QString dialogTitle;
    // Declared outside the first callback because the second dialog's answerer must outlive it,
    // and because the test asks it afterwards whether it was used.
    std::unique_ptr<ModalAnswerer> apply;
    ModalAnswerer choose([&](QWidget* modal) {
        auto* dialog = qobject_cast<KeptSetsDialog*>(modal);
        QVERIFY(dialog != nullptr);
        for (int i = 0; i < dialog->lstSets->count(); ++i)
            listed << dialog->lstSets->item(i)->text();
        // Created before the click on cmdShow, which leads to the change-set dialog, so that an
        // answer is waiting when that dialog opens.
        apply = std::make_unique<ModalAnswerer>([&](QWidget* next) {
            auto* changes = qobject_cast<ChangeSetDialog*>(next);
            QVERIFY(changes != nullptr);
            dialogTitle = changes->windowTitle();
            QCOMPARE(changes->lstChanges->count(), 2);
            // The box for forcing changes exists only when there are conflicts. Here the file
            // still holds the old values, so there are none.
            QVERIFY(changes->chkForce == nullptr);
            changes->cmdApply->click();
        });
        dialog->cmdShow->click();
    });
    chooseRestore(opened.window);
    QVERIFY(choose.answered());
    QVERIFY(apply && apply->answered());
    QCOMPARE(listed.size(), 1);
    QVERIFY2(listed[0].contains(QStringLiteral("关闭主窗口时 — 2 项更改（技能格 2 项，技能盘节点字节 0 项）")), qPrintable(listed[0]));
    QCOMPARE(dialogTitle, QStringLiteral("恢复未保存的修改"));

    QCOMPARE(opened.slot(2, 0), other(a));
    QCOMPARE(opened.slot(11, 30), other(b));
    QCOMPARE(opened.window.skillHistory().count(), 1);
    QCOMPARE(opened.window.skillHistory().undoText(), QStringLiteral("应用更改集 - 2 项"));
    QCOMPARE(messages.texts(), QStringList({QStringLiteral("已应用 2 项更改。技能格的更改请按“保存 Linkdata”写入存档。")}));
    // Applying the set changes memory only. The file stays as it was until the save further down,
    // also across the undo and redo.
    QVERIFY(testing::ReadWholeFile(layout.dataPath) == dataBefore);

    opened.window.skillHistory().undo();
    QCOMPARE(opened.slot(2, 0), a);
    QCOMPARE(opened.slot(11, 30), b);
    // Puts the changes back, since the save that follows must have them in memory.
    opened.window.skillHistory().redo();
    QVERIFY(testing::ReadWholeFile(layout.dataPath) == dataBefore);
    // Saved, the file holds them.
    opened.window.cmdSave_Click();
    // Loaded from disk into a separate state, so the checks do not depend on the window's own
    // memory.
    const ArchiveState saved = LoadArchive({Edition::Japanese, layout.dataPath, layout.indexPath}, false);
    QCOMPARE(saved.SkillRecords[2].Slots[0], other(a));
    QCOMPARE(saved.SkillRecords[11].Slots[30], other(b));
}

void UnsavedEditsTest::restoreShowsConflictsWhenTheArchiveChangedSince()
{
    SampleFolder folder;
    const sample::SampleLayout layout = folder.write(Edition::Japanese, 20);
    MessageRecorder messages;
    OpenedWindow opened;
    const std::uint8_t before = opened.slot(7, 7);
    test::PutSlot(opened.session, 7, 7, other(before));
    opened.window.cmdOpen_Click();
    QCOMPARE(KeptSetsOf(layout.dataPath).size(), std::size_t{1});
    // Another program writes that slot in the meantime.
    testing::Bytes data = testing::ReadWholeFile(layout.dataPath);
    // A slot is one byte, so slot 7 lies 7 bytes into officer 7's record. The value fits neither
    // side of the kept change: with 10 before, the set says 10 to 11 while the file now holds 12.
    data[std::size_t(layout.recordOffsets[7]) + 7] = other(other(before));
    testing::WriteWholeFile(layout.dataPath, data);
    // Brings the other program's value into memory, where the kept change is checked against it.
    opened.window.cmdOpen_Click();

    std::unique_ptr<ModalAnswerer> cancel;
    bool conflicted = false;
    ModalAnswerer choose([&](QWidget* modal) {
        cancel = std::make_unique<ModalAnswerer>([&](QWidget* next) {
            auto* changes = qobject_cast<ChangeSetDialog*>(next);
            QVERIFY(changes != nullptr);
            // With a conflict the dialog offers the force box and leaves its apply button
            // disabled, so the set cannot be applied by a plain click.
            conflicted = changes->chkForce != nullptr && !changes->cmdApply->isEnabled()
                      && changes->lblSummary->text().contains(QStringLiteral("有 1 项冲突"));
            changes->cmdCancel->click();
        });
        qobject_cast<KeptSetsDialog*>(modal)->cmdShow->click();
    });
    chooseRestore(opened.window);
    QVERIFY(cancel && cancel->answered());
    QVERIFY(conflicted);
    // Cancelling leaves the other program's value in place, and no undo step is added.
    QCOMPARE(opened.slot(7, 7), other(other(before)));
    QVERIFY(!opened.window.skillHistory().canUndo());
    QVERIFY(messages.messages().empty());
}

void UnsavedEditsTest::restoreWithNothingKeptSaysSo()
{
    SampleFolder folder;
    folder.write(Edition::Japanese, 10);
    MessageRecorder messages;
    OpenedWindow opened;
    // The menu entry is enabled even with no set kept, as chooseRestore checks, and the command
    // answers with a message. No ModalAnswerer is set up, since no dialog is expected.
    chooseRestore(opened.window);
    QCOMPARE(messages.texts(), QStringList({QStringLiteral("本存档没有保留下来的未保存的修改。")}));
    QCOMPARE(messages.messages()[0].title, QStringLiteral("恢复未保存的修改"));
}

// Supplies main() with an application object, which the widgets need. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(UnsavedEditsTest)
#include "test_unsaved_edits.moc"

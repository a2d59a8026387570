// Archives in any folder: "打开其它文件夹…" (the officer list's menu, Ctrl+Shift+O on the
// main window) chooses a folder whose data files the detection offers and whose archive
// the edition buttons open, with every message naming that folder's files; "最近打开"
// lists the last 8 folders opened, greys a missing one and removes it; a folder, a data
// or an index file dropped onto the window opens, anything else is refused; the journal's
// offer and the kept edits work there as beside the program.
#include <filesystem>
#include <fstream>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "archive/ArchiveState.h"
#include "archive/SaveJournal.h"
#include "mainwindow/ArchiveFolders.h"
#include "mainwindow/OfficerListModel.h"
#include "mainwindow/RecentFolders.h"
#include "mainwindow/UnsavedEdits.h"
#include "mainwindow/frmMain.h"
#include "platform/ContextMenu.h"
#include "platform/ProgramFolder.h"
#include "session/EditSession.h"
#include "session/qt/SessionDocument.h"
#include "support/MessageRecorder.h"
#include "support/ModalAnswerer.h"
#include "support/RightClickMenu.h"
#include "support/SampleFolder.h"
#include "support/SessionEdits.h"
#include "support/WindowActivation.h"
#include "tests/support/FaultyFileAccess.h"
#include "tests/support/TestFiles.h"
#include "tools/SampleArchive.h"

using namespace quorlane;
using quorlane::test::MessageRecorder;
using quorlane::test::SampleFolder;

namespace {

// These must equal the menu's texts character for character, since RightClickMenu and ListMenu
// find entries by comparing the whole text.
const QString ChooseEntry = QStringLiteral("打开其它文件夹…");
const QString RecentTitle = QStringLiteral("最近打开");
const QString ForgetEntry = QStringLiteral("移除不存在的文件夹");

QString text(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// A folder other than the program's, with archives written into it on request.
class OtherFolder {
public:
    // Passed through ArchiveFolderPath, so the folder is spelled as the window and the recent list
    // spell it and the tests can compare plain strings. Unlike SampleFolder, this class does not
    // change which folder the program takes for its own.
    std::string folder() const { return ArchiveFolderPath(dir_.path()); }
    QString shown() const { return text(folder()); }
    std::string path(std::string_view name) const { return ProgramFilePath(folder(), name); }
    sample::SampleLayout write(Edition edition, std::int32_t officers, std::uint64_t seed = 1) const
    {
        return sample::WriteSampleArchive(folder(), {edition, officers, seed});
    }
    void remove(std::string_view name) const { std::filesystem::remove(path(name)); }

private:
    QTemporaryDir dir_;
};

// The offer for a folder other than the program's, which names the data file by its full path;
// beside the program the offer has the bare file name.
QString offerOf(const std::string& dataPath)
{
    return QStringLiteral("找到 %1 文件，是否自动打开？").arg(text(dataPath));
}

// Answers "打开其它文件夹…" with the folders given, in order (a cancel once they run out),
// and keeps what each question offered.
class FolderAnswers {
public:
    // The installed chooser holds this object's address, so the object has to stay in place until
    // its destructor puts the previous chooser back.
    FolderAnswers()
    {
        previous_ = SetFolderChooser([this](QWidget* owner, const FileSuggestion& suggestion) {
            owners.push_back(owner);
            startedIn << suggestion.folder;
            // An empty string stands for a cancelled dialog, so a test that queues no answer tests
            // the cancel.
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
    }
    ~FolderAnswers() { SetFolderChooser(std::move(previous_)); }

    QStringList answers;
    QList<QWidget*> owners;
    QStringList startedIn;

private:
    FolderChooser previous_;
};

// Finds the action by its object name, not its text, so the tests can trigger it without opening
// the menu.
QAction& chooseAction(frmMain& window)
{
    auto* action = window.findChild<QAction*>(QStringLiteral("actOpenFolder"));
    Q_ASSERT(action != nullptr);
    return *action;
}

// The officer list's menu as a right click now builds it, and its "最近打开".
struct ListMenu {
    // The menu is built once, here, and shows the state of that moment. After a folder is opened,
    // deleted or forgotten, a test needs a new ListMenu to see the change.
    explicit ListMenu(frmMain& window) : menu(window.listMenu().build())
    {
        for (QAction* action : menu->actions())
            if (action->menu() != nullptr && action->text() == RecentTitle)
                recent = action->menu();
    }
    // Leaves the separators out but keeps the entry that removes missing folders, which therefore
    // appears in the expected lists after the folders.
    QStringList recentTexts() const
    {
        QStringList texts;
        for (QAction* action : recent->actions())
            if (!action->isSeparator())
                texts << action->text();
        return texts;
    }
    // Gives null when no entry has this text; the callers ask only for entries they expect to be
    // there.
    QAction* recentEntry(const QString& entryText) const
    {
        for (QAction* action : recent->actions())
            if (action->text() == entryText)
                return action;
        return nullptr;
    }
    std::unique_ptr<QMenu> menu;
    QMenu* recent = nullptr;
};

// The Japanese archive of the window's folder, edited in every other officer's slot 4 and
// saved with `access` installed.
void editAndSave(frmMain& window, FileAccess& access, std::uint8_t value)
{
    // Spreads the change over the archive: with 60 officers, those numbered 0, 2, 4 up to 58 are
    // edited, 30 in all.
    for (std::int32_t k = 0; k < window.state().OfficerCount; k += 2)
        test::PutSlot(window.session(), k, 4, value);
    // Installed after the edits and removed on return, so the given file access serves only what
    // the click on the save button does.
    const testing::ScopedFileAccess installed(access);
    QTest::mouseClick(window.cmdSave, Qt::LeftButton);
}

} // namespace

// A test with a window makes its folders first, then the message recorder, the session, the
// document and the window. That order puts the program's folder and the message answers in place
// before the window needs them, and takes the window down before what it refers to.
class ArchiveFoldersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void theMenuChoosesAFolderWhoseArchiveReplacesTheOpenOne();
    void ctrlShiftOAsksForAFolderBeforeAnyArchiveIsOpen();
    void theFolderDialogOpensOverTheWindowInTheFolderInUse();
    void aFolderWithBothEditionsOffersEachAndTheEditionButtonsChoose();
    void aFolderWithoutADataFileIsNamedAndChangesNothing_data();
    void aFolderWithoutADataFileIsNamedAndChangesNothing();
    void recentFoldersAreNewestFirstOnceAndAtMostEight();
    void theRecentMenuOpensAFolderGreysAMissingOneAndRemovesIt();
    void aDropOpensWhatItCarries_data();
    void aDropOpensWhatItCarries();
    void theJournalsOfferComesInAnotherFolderToo();

private:
    // Set by init and given up by cleanup, so these hold a value only while a test runs.
    std::unique_ptr<QTemporaryDir> settings_;
    QString settingsFile_;
    QString previousSettings_;
};

void ArchiveFoldersTest::initTestCase()
{
    // Qt's own dialog, which the test can read; the native one takes the same owner and
    // folder from the same dialog object.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

// Qt Test calls this before every test function and every data row, so each of them starts with an
// empty list of recent folders.
void ArchiveFoldersTest::init()
{
    // A settings file of each test's own, never the user's.
    settings_ = std::make_unique<QTemporaryDir>();
    settingsFile_ = settings_->filePath(QStringLiteral("settings.ini"));
    previousSettings_ = SetRecentFoldersFile(settingsFile_);
}

// Runs after a failed test too. The previous settings file is put back before the temporary folder
// is deleted, so the recent list never points into a folder that is gone.
void ArchiveFoldersTest::cleanup()
{
    SetRecentFoldersFile(previousSettings_);
    settings_.reset();
}

void ArchiveFoldersTest::theMenuChoosesAFolderWhoseArchiveReplacesTheOpenOne()
{
    SampleFolder beside;
    const sample::SampleLayout besideArchive = beside.write(Edition::Japanese, 45, 11);
    OtherFolder other;
    const sample::SampleLayout otherArchive = other.write(Edition::Japanese, 50, 12);
    MessageRecorder messages;
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    window.cmdOpen_Click();
    QCOMPARE(session.state().DataPath, besideArchive.dataPath);
    const std::uint8_t before = session.state().SkillRecords[3].Slots[7];
    // Picks a value that differs from the one there: 9 becomes 10, anything else becomes 9.
    // Writing the same value would change nothing, and the check for kept edits below needs a real
    // change.
    test::PutSlot(session, 3, 7, std::uint8_t(before == 9 ? 10 : 9));

    // The entry shows the window's key; it is the window's own action.
    QAction& choose = chooseAction(window);
    QCOMPARE(choose.shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    // With this context the key works while the focus is on the window or on any control in it.
    // The action also has to be among the window's own actions, checked next, for the key to reach
    // it.
    QCOMPARE(choose.shortcutContext(), Qt::WidgetWithChildrenShortcut);
    QVERIFY(window.actions().contains(&choose));
    QVERIFY(ListMenu(window).menu->actions().contains(&choose));

    // A cancel changes nothing and says nothing.
    FolderAnswers folders;
    // No folder has been queued yet, so the chooser returns an empty string. The question is still
    // recorded, with the window as its owner and the program's folder as its starting place.
    test::RightClickMenu(window.lstMain->viewport(), QPoint(10, 10), ChooseEntry);
    QCOMPARE(folders.owners, QList<QWidget*>{&window});
    QCOMPARE(folders.startedIn, QStringList{text(beside.folder())});
    QVERIFY(messages.messages().empty());
    QCOMPARE(window.archiveFolder(), beside.folder());

    folders.answers << other.shown();
    messages.answerYesNo({MessageAnswer::Yes});
    const QList<test::MenuEntry> entries =
        test::RightClickMenu(window.lstMain->viewport(), QPoint(10, 10), ChooseEntry);
    QVERIFY(entries.contains(test::MenuEntry{ChooseEntry, true}));
    QVERIFY(entries.contains(test::MenuEntry{RecentTitle, true}));
    // Two questions so far: the cancelled one and this one.
    QCOMPARE(folders.owners.size(), 2);
    // The offer is the only message, so replacing an archive with unsaved edits asks nothing about
    // them; they are kept without a question, as checked below.
    QCOMPARE(messages.texts(), QStringList{offerOf(otherArchive.dataPath)});
    QCOMPARE(messages.messages()[0].title, QStringLiteral("打开文件"));
    QCOMPARE(messages.messages()[0].buttons, MessageButtons::YesNo);
    QCOMPARE(session.state().DataPath, otherArchive.dataPath);
    QCOMPARE(window.officerList()->rowCount(), 50);
    QCOMPARE(window.archiveFolder(), other.folder());

    // The open that replaced the edited archive kept its edit first, for that archive.
    const std::vector<KeptSet> kept = KeptSetsOf(besideArchive.dataPath);
    QCOMPARE(kept.size(), std::size_t{1});
    QCOMPARE(kept[0].moment, KeepMoment::ArchiveReplaced);
    // Kept edits are looked up by the data file's path, so the archive just opened must have none.
    // SampleFolder gives them a temporary folder of their own, which is why the count above can be
    // exact.
    QVERIFY(KeptSetsOf(otherArchive.dataPath).empty());
    // The next question starts in the folder now in use.
    choose.trigger();
    QCOMPARE(folders.startedIn.last(), other.shown());
}

void ArchiveFoldersTest::ctrlShiftOAsksForAFolderBeforeAnyArchiveIsOpen()
{
    // Nothing is written here, so the program's folder has no archive and the window starts with
    // none open.
    SampleFolder beside;
    OtherFolder other;
    other.write(Edition::TraditionalChinese, 20, 5);
    MessageRecorder messages;
    messages.answerYesNo({MessageAnswer::Yes});
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    window.show();
    // Shortcuts are matched only in an active window, so the key press below needs this wait to
    // have succeeded.
    QVERIFY(test::BecomesActive(window));
    window.cmdOpen->setFocus();

    FolderAnswers folders;
    folders.answers << other.shown();
    // Sent to a button and not to the list, which shows that the key does not depend on the list's
    // menu or on the list having the focus.
    QTest::keyClick(window.cmdOpen, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(folders.owners, QList<QWidget*>{&window});
    QCOMPARE(session.state().DataPath, other.path("LINKDATA_T.BIN"));
    // The edition button follows the file that was opened, though nobody clicked it.
    QVERIFY(window.optLang[1]->isChecked());
}

void ArchiveFoldersTest::theFolderDialogOpensOverTheWindowInTheFolderInUse()
{
    // No FolderAnswers in this test: the real dialog has to appear, since its owner, starting
    // folder and mode are what is checked.
    SampleFolder beside;
    OtherFolder other;
    other.write(Edition::Japanese, 15, 4);
    MessageRecorder messages;
    messages.answerYesNo({MessageAnswer::Yes});
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QWidget* parent = nullptr;
    QString startedIn;
    bool foldersOnly = false;
    // Prepared before the action is triggered, because trigger returns only when the dialog has
    // closed. What the dialog shows is copied into the variables above while it is open, and the
    // checks follow afterwards.
    test::ModalAnswerer answerer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        // A failed check in here leaves only this lambda, not the test; the checks after the
        // trigger catch what was not filled in.
        QVERIFY(dialog != nullptr);
        parent = dialog->parentWidget();
        startedIn = dialog->directory().absolutePath();
        foldersOnly = dialog->fileMode() == QFileDialog::Directory;
        dialog->setDirectory(QDir::fromNativeSeparators(other.shown()));
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog keeps its accept protected
    });
    chooseAction(window).trigger();
    QVERIFY(answerer.answered());
    QCOMPARE(parent, &window);
    // Compared as QDir objects, because the dialog and the program may write the same folder with
    // different separators.
    QCOMPARE(QDir(startedIn), QDir(text(beside.folder())));
    QVERIFY(foldersOnly);
    QCOMPARE(messages.texts(), QStringList{offerOf(other.path("LINKDATA.BIN"))});
    QCOMPARE(session.state().DataPath, other.path("LINKDATA.BIN"));
}

void ArchiveFoldersTest::aFolderWithBothEditionsOffersEachAndTheEditionButtonsChoose()
{
    SampleFolder beside;
    beside.write(Edition::Japanese, 10, 1);
    OtherFolder other;
    // The sizes differ, 10 beside the program and 30 and 35 here, so the row count tells which
    // archive is open.
    other.write(Edition::Japanese, 30, 2);
    other.write(Edition::TraditionalChinese, 35, 3);
    MessageRecorder messages;
    messages.answerYesNo({MessageAnswer::No, MessageAnswer::No});
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);

    FolderAnswers folders;
    folders.answers << other.shown();
    chooseAction(window).trigger();
    // The parentheses around the braces are needed: the macro would otherwise split its arguments
    // at the comma between the two offers.
    QCOMPARE(messages.texts(),
             QStringList({offerOf(other.path("LINKDATA.BIN")), offerOf(other.path("LINKDATA_T.BIN"))}));
    // Declining both offers opens nothing, yet the chosen folder is now the one in use, which the
    // open button's tooltip shows.
    QVERIFY(session.state().DataPath.empty());
    QVERIFY(window.cmdOpen->toolTip().contains(other.shown()));

    // Both declined, the edition buttons choose between that folder's files.
    messages.clear();
    // Clicking the edition and then the open button opens the file without an offer, so no answer
    // is queued for it.
    QTest::mouseClick(window.optLang[1], Qt::LeftButton);
    QTest::mouseClick(window.cmdOpen, Qt::LeftButton);
    QVERIFY(messages.messages().empty());
    QCOMPARE(session.state().DataPath, other.path("LINKDATA_T.BIN"));
    QCOMPARE(window.officerList()->rowCount(), 35);

    // And the open's messages name that folder's files.
    other.remove("LINKDATA.IDX");
    QTest::mouseClick(window.optLang[0], Qt::LeftButton);
    QTest::mouseClick(window.cmdOpen, Qt::LeftButton);
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral("打开错误：找不到 %1 ！").arg(text(other.path("LINKDATA.IDX")))});
    QCOMPARE(messages.messages()[0].title, QStringLiteral("打开错误"));
    QCOMPARE(messages.messages()[0].icon, MessageIcon::Error);
    // The open that failed leaves the archive opened before it in place.
    QCOMPARE(session.state().DataPath, other.path("LINKDATA_T.BIN"));
}

void ArchiveFoldersTest::aFolderWithoutADataFileIsNamedAndChangesNothing_data()
{
    QTest::addColumn<QStringList>("contents");  // "J-index": the index alone; "J-folder": a folder named like the data file
    QTest::newRow("empty") << QStringList{};
    QTest::newRow("an index file alone") << QStringList{"J-index"};
    QTest::newRow("a folder named like the data file") << QStringList{"J-folder"};
}

void ArchiveFoldersTest::aFolderWithoutADataFileIsNamedAndChangesNothing()
{
    QFETCH(QStringList, contents);
    SampleFolder beside;
    const sample::SampleLayout besideArchive = beside.write(Edition::Japanese, 12, 1);
    OtherFolder other;
    if (contents.contains("J-index")) {
        // Written as a pair and then stripped of its data file, which leaves a valid index that
        // must not be enough for an offer.
        other.write(Edition::Japanese, 5);
        other.remove("LINKDATA.BIN");
    }
    if (contents.contains("J-folder"))
        std::filesystem::create_directory(other.path("LINKDATA.BIN"));
    MessageRecorder messages;
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    // An archive is opened first, so that "changes nothing" can be seen: the folder in use and the
    // open file must both be the same after the refusal.
    window.cmdOpen_Click();

    FolderAnswers folders;
    folders.answers << other.shown();
    chooseAction(window).trigger();
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral("文件夹“%1”中没有 LINKDATA.BIN 或 LINKDATA_T.BIN。").arg(other.shown())});
    QCOMPARE(messages.messages()[0].title, QStringLiteral("找不到修改文件"));
    QCOMPARE(messages.messages()[0].icon, MessageIcon::Information);
    QCOMPARE(window.archiveFolder(), beside.folder());
    QCOMPARE(session.state().DataPath, besideArchive.dataPath);
}

void ArchiveFoldersTest::recentFoldersAreNewestFirstOnceAndAtMostEight()
{
    QCOMPARE(RecentFolders(), QStringList{});
    QTemporaryDir root;
    QStringList made;
    // Nine paths for a list that holds eight. They are only composed, never created on disk, so
    // remembering a folder must not depend on its being there.
    for (int k = 0; k < 9; ++k)
        made << ArchiveFolderPath(root.filePath(QStringLiteral("存档%1").arg(k))).c_str();
    for (const QString& folder : made)
        RememberRecentFolder(folder);
    // The oldest went; the newest is first.
    QStringList expected;
    // Remembered in the order 0 to 8, the list reads 8, 7, 6 down to 1, and folder 0 has dropped
    // out.
    for (int k = 8; k >= 1; --k)
        expected << made[k];
    QCOMPARE(RecentFolders(), expected);

    // A folder opened again moves up, however its path was written.
    RememberRecentFolder(QDir::fromNativeSeparators(made[3]) + QStringLiteral("/"));
    expected.removeOne(made[3]);
    expected.prepend(made[3]);
    QCOMPARE(RecentFolders(), expected);

    // Kept in the settings file, as the next run reads it.
    QCOMPARE(QSettings(settingsFile_, QSettings::IniFormat).value("archive/recentFolders").toStringList(), expected);
    // Another settings file gives an empty list and going back gives the full one, so the list
    // belongs to the file and is not carried over in memory.
    QTemporaryDir elsewhere;
    SetRecentFoldersFile(elsewhere.filePath(QStringLiteral("settings.ini")));
    QCOMPARE(RecentFolders(), QStringList{});
    SetRecentFoldersFile(settingsFile_);
    QCOMPARE(RecentFolders(), expected);

    // Takes several folders at once and leaves the order of the rest alone: 7, 6, 5, 4, 2, 1
    // remain.
    ForgetRecentFolders({made[3], made[8]});
    expected.removeOne(made[3]);
    expected.removeOne(made[8]);
    QCOMPARE(RecentFolders(), expected);
}

void ArchiveFoldersTest::theRecentMenuOpensAFolderGreysAMissingOneAndRemovesIt()
{
    SampleFolder beside;
    beside.write(Edition::Japanese, 10, 1);
    // Held by a pointer so that the folder can be deleted in the middle of the test while the
    // window lives on. Its path is copied below, as it cannot be asked for afterwards.
    auto gone = std::make_unique<OtherFolder>();
    gone->write(Edition::Japanese, 20, 2);
    const QString goneFolder = gone->shown();
    OtherFolder other;
    other.write(Edition::TraditionalChinese, 30, 3);
    MessageRecorder messages;
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    // Before the first open there is nothing to list, so the whole submenu is greyed.
    QVERIFY(!ListMenu(window).recent->menuAction()->isEnabled());

    // Every open puts its folder first: beside the program, then two others.
    window.cmdOpen_Click();
    FolderAnswers folders;
    // One folder and one yes for each of the two triggers below: first the folder that will be
    // deleted, then the other.
    folders.answers << goneFolder << other.shown();
    messages.answerYesNo({MessageAnswer::Yes, MessageAnswer::Yes});
    chooseAction(window).trigger();
    chooseAction(window).trigger();
    QCOMPARE(session.state().DataPath, other.path("LINKDATA_T.BIN"));
    // As the list keeps it, with the system's separators.
    const QString besideFolder = text(ArchiveFolderPath(text(beside.folder())));
    QCOMPARE(RecentFolders(), QStringList({other.shown(), goneFolder, besideFolder}));

    // Deletes the folder from disk. Its entry stays in the list, greyed, until the user removes
    // it.
    gone.reset();
    {
        const ListMenu menu(window);
        QVERIFY(menu.recent->menuAction()->isEnabled());
        QCOMPARE(menu.recentTexts(), QStringList({other.shown(), goneFolder, besideFolder, ForgetEntry}));
        QVERIFY(menu.recentEntry(other.shown())->isEnabled());
        QVERIFY(!menu.recentEntry(goneFolder)->isEnabled());
        QVERIFY(menu.recentEntry(ForgetEntry)->isEnabled());

        // The program's folder chosen from the list speaks as at start-up.
        messages.clear();
        messages.answerYesNo({MessageAnswer::Yes});
        menu.recentEntry(besideFolder)->trigger();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("找到 LINKDATA.BIN 文件，是否自动打开？")});
        QCOMPARE(session.state().DataPath, beside.path("LINKDATA.BIN"));
        // Opening from the list counts as an open, so the program's folder moves from last place
        // to first and the other two keep their order.
        QCOMPARE(RecentFolders(), QStringList({besideFolder, other.shown(), goneFolder}));
    }
    {
        const ListMenu menu(window);
        // Removes only the folders that are missing; the two that still exist stay, in the list
        // and in the settings file.
        menu.recentEntry(ForgetEntry)->trigger();
    }
    QCOMPARE(RecentFolders(), QStringList({besideFolder, other.shown()}));
    QCOMPARE(QSettings(settingsFile_, QSettings::IniFormat).value("archive/recentFolders").toStringList(),
             QStringList({besideFolder, other.shown()}));
    const ListMenu menu(window);
    // With no folder missing the entry is still in the menu, but greyed.
    QVERIFY(!menu.recentEntry(ForgetEntry)->isEnabled());
}

void ArchiveFoldersTest::aDropOpensWhatItCarries_data()
{
    // dropped: the urls, "{O}" standing for the other folder; accepted: whether the drag
    // is taken; answers: to the offers; messages: "{O}" again, "{S}" the separator;
    // opened: the data file open afterwards, or "".
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("opened");

    const QStringList none;
    const QString refusedFile =
        QStringLiteral("只能打开 LINKDATA.BIN、LINKDATA_T.BIN、它们的索引文件（.IDX）或存档所在的文件夹；"
                       "“{O}{S}说明.txt”不是，没有打开。");
    // A dropped file is opened without an offer, so the row has neither answers nor messages.
    QTest::newRow("japanese data file") << QStringList{"{O}/LINKDATA.BIN"} << true << none << none
                                        << "LINKDATA.BIN";
    // The index file stands for its archive: the data file beside it is what ends up open.
    QTest::newRow("traditional index file") << QStringList{"{O}/LINKDATA_T.IDX"} << true << none << none
                                            << "LINKDATA_T.BIN";
    // The dropped name is recognised in any letter case, while the path opened has the usual
    // spelling.
    QTest::newRow("letter case aside") << QStringList{"{O}/linkdata_t.bin"} << true << none << none
                                       << "LINKDATA_T.BIN";
    // A folder does not say which edition is meant, so both files are offered as from the menu:
    // "no" to the first and "yes" to the second opens the Traditional Chinese one.
    QTest::newRow("a folder, as the menu's choice")
        << QStringList{"{O}"} << true << QStringList{"no", "yes"}
        << QStringList{"找到 {O}{S}LINKDATA.BIN 文件，是否自动打开？", "找到 {O}{S}LINKDATA_T.BIN 文件，是否自动打开？"}
        << "LINKDATA_T.BIN";
    // The drag is taken because it carries a single local path; whether that can be opened is
    // decided at the drop, which answers with the message.
    QTest::newRow("another file") << QStringList{"{O}/说明.txt"} << true << none << QStringList{refusedFile} << "";
    // What the drag does not take is never dropped.
    QTest::newRow("two files") << QStringList{"{O}/LINKDATA.BIN", "{O}/LINKDATA_T.BIN"} << false << none << none
                               << "";
    QTest::newRow("a web address") << QStringList{"https://example.org/LINKDATA.BIN"} << false << none << none
                                   << "";
}

void ArchiveFoldersTest::aDropOpensWhatItCarries()
{
    QFETCH(QStringList, dropped);
    QFETCH(bool, accepted);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, messages);
    QFETCH(QString, opened);

    SampleFolder beside;
    OtherFolder other;
    other.write(Edition::Japanese, 30, 2);
    other.write(Edition::TraditionalChinese, 35, 3);
    std::ofstream(other.path("说明.txt")) << "readme";
    MessageRecorder recorder;
    for (const QString& answer : answers)
        recorder.answerYesNo({answer == "yes" ? MessageAnswer::Yes : MessageAnswer::No});
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    QVERIFY(window.acceptDrops());

    QList<QUrl> urls;
    // Taken by value because replace changes the string in place. Anything not starting with "{O}"
    // goes in as an ordinary address; the rest become local file addresses in the other folder.
    for (QString url : dropped) {
        if (!url.startsWith(QLatin1String("{O}"))) {
            urls << QUrl(url);
            continue;
        }
        urls << QUrl::fromLocalFile(url.replace(QLatin1String("{O}"), QDir::fromNativeSeparators(other.shown())));
    }
    // The events only point to this data and do not own it, so it has to outlive both of them.
    QMimeData data;
    data.setUrls(urls);
    const QPoint at(40, 300);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QCOMPARE(enter.isAccepted(), accepted);

    // Sent even where the drag was refused: such a drop must open nothing and show no message
    // either.
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    // The open waits until the drop is over.
    QVERIFY(recorder.messages().empty());
    QVERIFY(session.state().DataPath.empty());
    // Runs the open that the drop put off, together with its offers, so the messages are complete
    // after this line.
    QCoreApplication::processEvents();

    QStringList expected;
    for (QString message : messages)
        expected << message.replace(QLatin1String("{S}"), QDir::separator()).replace(QLatin1String("{O}"), other.shown());
    QCOMPARE(recorder.texts(), expected);
    if (opened.isEmpty()) {
        // After a refusal the folder in use is still the program's own, so a failed drop does not
        // redirect the open button.
        QVERIFY(session.state().DataPath.empty());
        QCOMPARE(window.archiveFolder(), beside.folder());
    } else {
        QCOMPARE(session.state().DataPath, other.path(opened.toStdString()));
        QCOMPARE(window.archiveFolder(), other.folder());
        QVERIFY(window.optLang[opened == "LINKDATA.BIN" ? 0 : 1]->isChecked());
    }
}

void ArchiveFoldersTest::theJournalsOfferComesInAnotherFolderToo()
{
    SampleFolder beside;
    OtherFolder other;
    other.write(Edition::Japanese, 60, 21);
    const std::string dataPath = other.path("LINKDATA.BIN");
    // The bytes before the save, which the recovery at the end must bring back exactly.
    const testing::Bytes before = testing::ReadWholeFile(dataPath);
    {
        // A save there cut short after its journal record: an unfinished save.
        MessageRecorder messages;
        messages.answerYesNo({MessageAnswer::Yes});
        EditSession session;
        SessionDocument document(session);
        frmMain window(document);
        FolderAnswers folders;
        folders.answers << other.shown();
        chooseAction(window).trigger();
        QCOMPARE(session.state().DataPath, dataPath);
        testing::FaultyFileAccess failing;
        // Makes the write to the data file fail while the save's other files are left alone, so
        // the journal is there and the data file is only partly rewritten.
        failing.shortWriteTo(dataPath, 1);
        editAndSave(window, failing, 0x2A);
        QCOMPARE(messages.messages().back().icon, MessageIcon::Error);
    }
    QCOMPARE(InspectJournal(dataPath).state, JournalState::Unfinished);
    // The data file really was changed, so the comparison after the recovery cannot pass by the
    // save having done nothing.
    QVERIFY(testing::ReadWholeFile(dataPath) != before);
    // The journal lies next to the archive it belongs to, in the chosen folder, and not beside the
    // program.
    QVERIFY(!std::filesystem::exists(beside.path("LINKDATA.BIN.journal")));

    MessageRecorder messages;
    // The first yes accepts the offer to open the file, the second the recovery. The window and
    // session of the first run are gone by now, so the unfinished save is known only from the
    // files on disk, as after a restart.
    messages.answerYesNo({MessageAnswer::Yes, MessageAnswer::Yes});
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    FolderAnswers folders;
    folders.answers << other.shown();
    chooseAction(window).trigger();
    QCOMPARE(messages.messages().size(), std::size_t{2});
    QCOMPARE(messages.messages()[0].text, offerOf(dataPath));
    QCOMPARE(messages.messages()[1].title, QStringLiteral("恢复存档"));
    QVERIFY(messages.messages()[1].text.contains(QStringLiteral("没有完成")));
    QVERIFY(testing::ReadWholeFile(dataPath) == before);
    // Once the old bytes are back the journal is removed, so the next open does not offer the
    // recovery again. The same trigger then goes on to open the archive, with all its 60 officers.
    QVERIFY(!std::filesystem::exists(dataPath + ".journal"));
    QCOMPARE(session.state().DataPath, dataPath);
    QCOMPARE(session.state().OfficerCount, 60);
}

QTEST_MAIN(ArchiveFoldersTest)
#include "test_archive_folders.moc"

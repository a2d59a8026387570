/*
 * Makes a folder from the dialog, the recent list or a drop the main window's archive folder, then
 * starts an open there. OpenArchiveFolder checks the folder and leaves the choice of edition to
 * the window's detection, while OpenArchiveIn already knows the edition and goes straight to the
 * open command. The recent list is fed by the document's load signal, not by these functions.
 * InstallArchiveFolders ties it together and needs the window's list menu and document to exist.
 */
#include "mainwindow/ArchiveFolders.h"

#include <initializer_list>
#include <utility>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>

#include "mainwindow/ArchiveDrops.h"
#include "mainwindow/RecentFolders.h"
#include "mainwindow/frmMain.h"
#include "platform/ContextMenu.h"
#include "platform/ErrorBox.h"
#include "platform/FileLookup.h"
#include "platform/MessageBox.h"
#include "session/qt/SessionDocument.h"
#include "session/qt/SessionSignals.h"

namespace quorlane {

namespace {

const QString ChooseText = QStringLiteral("打开其它文件夹…");
const QString NotFoundTitle = QStringLiteral("找不到修改文件");

// Holds the one chooser shared by ChooseArchiveFolder and SetFolderChooser, returned by reference
// so that it can be replaced. While it is empty, the folder dialog is used.
FolderChooser& folderChooser()
{
    static FolderChooser chooser;
    return chooser;
}

// A menu entry shows a folder as it is: an ampersand in its name is no accelerator.
QString entryText(const QString& folder)
{
    // A folder named R&D becomes R&&D, which Qt draws as R&D. Only the label is altered; the
    // entry's data and its handler keep the real path.
    QString text = folder;
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

// One edition's data file is enough, and index files are not looked for.
bool holdsDataFile(const std::string& folder)
{
    for (const Edition edition : {Edition::Japanese, Edition::TraditionalChinese})
        if (FileIsPresent(ProgramFilePath(folder, FilesOf(edition).DataName)))
            return true;
    return false;
}

// "最近打开": each folder that still exists opens as a chosen one; one that no longer
// does is greyed, and "移除不存在的文件夹" drops those from the list.
void addRecentFolders(QMenu& menu, frmMain& window)
{
    QMenu* recent = menu.addMenu(QStringLiteral("最近打开"));
    recent->setObjectName(QStringLiteral("mnuRecentFolders"));
    const QStringList folders = RecentFolders();
    QStringList missing;
    for (const QString& folder : folders) {
        QAction* entry = recent->addAction(entryText(folder));
        entry->setData(folder);
        // Checked while the menu is being filled. A folder that disappears after that is still
        // caught by OpenArchiveFolder when its entry is clicked.
        const bool present = QFileInfo(folder).isDir();
        entry->setEnabled(present);
        if (!present)
            missing << folder;
        QObject::connect(entry, &QAction::triggered, &window,
                         [&window, folder] { OpenArchiveFolder(window, folder); });
    }
    recent->menuAction()->setEnabled(!folders.isEmpty());
    if (folders.isEmpty())
        return;
    recent->addSeparator();
    QAction* forget = recent->addAction(QStringLiteral("移除不存在的文件夹"));
    forget->setObjectName(QStringLiteral("actForgetMissingFolders"));
    forget->setEnabled(!missing.isEmpty());
    // The list is captured by value, so a click removes exactly the folders found missing here,
    // even if others have vanished since.
    QObject::connect(forget, &QAction::triggered, &window, [missing] { ForgetRecentFolders(missing); });
}

} // namespace

std::string ArchiveFolderPath(const QString& folder)
{
    // Relative paths are resolved against the current directory, and cleanPath then removes dot
    // segments and a trailing separator: on Windows, C:/Games/x/../ ends up as C:\Games.
    const QString absolute = QFileInfo(QDir::fromNativeSeparators(folder)).absoluteFilePath();
    const QByteArray utf8 = QDir::toNativeSeparators(QDir::cleanPath(absolute)).toUtf8();
    return std::string(utf8.constData(), std::size_t(utf8.size()));
}

QString ArchiveOfferText(const frmMain& window, Edition edition)
{
    const char* name = FilesOf(edition).DataName;
    // An empty otherFolder stands for the program's own folder, where the bare file name is
    // enough.
    const QString file = window.otherFolder().empty() ? QString::fromLatin1(name)
                                                      : CoreText(ProgramFilePath(window.otherFolder(), name));
    return QStringLiteral("找到 %1 文件，是否自动打开？").arg(file);
}

void OpenArchiveFolder(frmMain& window, const QString& folder)
{
    const std::string path = ArchiveFolderPath(folder);
    const QString shown = CoreText(path);
    if (!QFileInfo(shown).isDir()) {
        ShowMessage(&window, QStringLiteral("找不到文件夹“%1”。").arg(shown), NotFoundTitle, MessageIcon::Information);
        return;
    }
    if (!holdsDataFile(path)) {
        ShowMessage(&window, QStringLiteral("文件夹“%1”中没有 LINKDATA.BIN 或 LINKDATA_T.BIN。").arg(shown),
                    NotFoundTitle, MessageIcon::Information);
        return;
    }
    // Set only after both checks, so a refused folder leaves the window as it was, and before the
    // detection, which takes no folder argument.
    window.setArchiveFolder(path);
    window.DetectArchive();
}

void OpenArchiveIn(frmMain& window, const QString& folder, Edition edition)
{
    // Nothing is checked here, unlike in OpenArchiveFolder: a folder or file that has gone missing
    // is left to the open command.
    window.setArchiveFolder(ArchiveFolderPath(folder));
    // Button 1 is Traditional Chinese and button 0 Japanese. It has to be checked before the
    // click, since cmdOpen_Click is not told the edition.
    window.optLang[edition == Edition::TraditionalChinese ? 1 : 0]->setChecked(true);
    window.cmdOpen_Click();
}

void ChooseArchiveFolder(frmMain& window)
{
    const FileSuggestion at{CoreText(window.archiveFolder()), QString()};
    const QString chosen = folderChooser() ? folderChooser()(&window, at)
                                           : AskFolder(&window, QStringLiteral("打开其它文件夹"), at);
    if (chosen.isEmpty())
        return;
    OpenArchiveFolder(window, chosen);
}

void InstallArchiveFolders(frmMain& window)
{
    // One action, the window's: its key works wherever the focus is in the window (never
    // in the editors, windows of their own), and the menu shows it with its key.
    auto* choose = new QAction(ChooseText, &window);
    choose->setObjectName(QStringLiteral("actOpenFolder"));
    choose->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    choose->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(choose, &QAction::triggered, &window, [&window] { ChooseArchiveFolder(window); });
    // Qt ties a shortcut to the widgets its action was added to, so without this the key would
    // depend on the menu alone.
    window.addAction(choose);

    window.listMenu().addPart([&window, choose](QMenu& menu) {
        menu.addAction(choose);
        addRecentFolders(menu, window);
    });

    // Every archive opened, from whatever folder and however, puts its folder first.
    SessionDocument& document = window.document();
    // Following the load rather than the choice means that opens by the edition buttons count and
    // refused folders don't. The folder is read when the signal arrives, not at installation.
    QObject::connect(&document.notices(), &SessionSignals::skillsLoaded, &window,
                     [&document] { RememberRecentFolder(CoreText(document.dataFolder())); });

    AcceptArchiveDrops(window);
}

FolderChooser SetFolderChooser(FolderChooser chooser)
{
    // Returns the old chooser while storing the new one, so a caller can put it back later.
    return std::exchange(folderChooser(), std::move(chooser));
}

} // namespace quorlane

#pragma once

#include <functional>
#include <string>

#include <QString>

#include "archive/ArchivePaths.h"
#include "platform/FileDialogs.h"

class QMenu;
class QWidget;

namespace quorlane {

class frmMain;

// Archives in any folder: "打开其它文件夹…" (Ctrl+Shift+O), "最近打开" and the drops
// (mainwindow/ArchiveDrops) choose the folder whose archive the main window's edition
// buttons and "打开 Linkdata" open, the program's own until another is chosen. The open
// itself is the window's open command, with its journal, lock and kept edits.

// The detection's offer of the edition's data file in the window's folder: the file named
// alone in the program's folder ("找到 LINKDATA.BIN 文件，是否自动打开？"), by its full
// path in another.
QString ArchiveOfferText(const frmMain& window, Edition edition);

// A folder chosen to open (any separators): one holding neither data file is refused in a
// box naming it, and nothing changes; otherwise it becomes the window's folder and the
// detection offers each data file found there, as at start-up.
void OpenArchiveFolder(frmMain& window, const QString& folder);
// The edition's archive in `folder` (the folder of a data or index file dropped): the
// folder becomes the window's and the open command runs on that edition.
void OpenArchiveIn(frmMain& window, const QString& folder, Edition edition);
// "打开其它文件夹…": a folder asked for over the window, starting in the window's folder;
// a cancel changes nothing.
void ChooseArchiveFolder(frmMain& window);

// Installs the feature on the window: its Ctrl+Shift+O, its part of the officer list's
// menu (after the parts added before), the recent list following every open, the drops.
void InstallArchiveFolders(frmMain& window);

// Where "打开其它文件夹…" asks for its folder. Tests put their own answer here; an empty
// chooser restores the folder dialog. An empty answer is a cancel. Returns the chooser
// set before.
using FolderChooser = std::function<QString(QWidget* owner, const FileSuggestion& suggestion)>;
FolderChooser SetFolderChooser(FolderChooser chooser);

// A folder as the window keeps it (UTF-8, native separators, none at its end but at a
// root), from a path of any separators.
std::string ArchiveFolderPath(const QString& folder);

} // namespace quorlane

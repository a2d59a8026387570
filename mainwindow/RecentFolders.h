#pragma once

#include <QString>
#include <QStringList>

namespace quorlane {

// The folders archives were last opened from, newest first, at most RecentFolderCount of
// them, remembered from run to run in the user's settings of the editor (QSettings of
// `Quorlane` / `SkillBoardEditor`), or in the ini file set below. Each folder is kept with
// native separators and no trailing one, and once.
inline constexpr int RecentFolderCount = 8;

QStringList RecentFolders();
// Puts `folder` first; the same folder further down moves up, the oldest beyond the count
// go. An empty folder is ignored.
void RememberRecentFolder(const QString& folder);
// Drops every entry of these folders from the list.
void ForgetRecentFolders(const QStringList& folders);

// Whether two folders are the same by their paths (letter case aside on Windows, where
// the file system ignores it), whichever separators they were written with.
bool SameFolder(const QString& a, const QString& b);

// Keeps the list in the ini file `path` instead, for tests and benchmarks, so that they
// never touch the user's own; an empty path goes back to the user's settings. Returns
// the file set before.
QString SetRecentFoldersFile(QString path);

} // namespace quorlane

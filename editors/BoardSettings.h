#pragma once

#include <QString>

namespace quorlane {

// What the board window remembers between runs: whether it draws the links. Kept in the
// user's settings of the editor (QSettings), or in the ini file set below.
bool LoadShowLinks();              // true when nothing is stored yet
void SaveShowLinks(bool show);

// Keeps the settings in the ini file `path` instead, for tests and benchmarks, so that
// they never touch the user's own; an empty path goes back to the user's settings.
void SetBoardSettingsFile(const QString& path);

} // namespace quorlane

#pragma once

#include <memory>

#include <QSettings>
#include <QString>

namespace quorlane {

// The user's settings of this program (organisation "Quorlane", application
// "SkillBoardEditor"), or, when `file` is not empty, the ini file a test or a benchmark
// names instead, so that they never touch the user's own.
std::unique_ptr<QSettings> OpenUserSettings(const QString& file);

} // namespace quorlane

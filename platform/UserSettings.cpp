/*
 * Opens either the named ini file or the platform's native store, and gives the caller sole
 * ownership of the result.
 */
#include "platform/UserSettings.h"

namespace quorlane {

std::unique_ptr<QSettings> OpenUserSettings(const QString& file)
{
    if (!file.isEmpty())
        return std::make_unique<QSettings>(file, QSettings::IniFormat);
    return std::make_unique<QSettings>(QStringLiteral("Quorlane"), QStringLiteral("SkillBoardEditor"));
}

} // namespace quorlane

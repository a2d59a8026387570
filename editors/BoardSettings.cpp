/*
 * Loads and saves one flag, opening the settings afresh for each call, so a changed path applies
 * from the next call on.
 */
#include "editors/BoardSettings.h"

#include <memory>

#include <QSettings>

#include "platform/UserSettings.h"

namespace quorlane {

namespace {

const QString ShowLinksKey = QStringLiteral("board/showLinks");

QString& settingsFile()
{
    static QString path;
    return path;
}

std::unique_ptr<QSettings> openSettings()
{
    return OpenUserSettings(settingsFile());
}

} // namespace

bool LoadShowLinks()
{
    return openSettings()->value(ShowLinksKey, true).toBool();
}

void SaveShowLinks(bool show)
{
    // The temporary QSettings is destroyed when the statement ends, which writes the value out.
    openSettings()->setValue(ShowLinksKey, show);
}

void SetBoardSettingsFile(const QString& path)
{
    settingsFile() = path;
}

} // namespace quorlane

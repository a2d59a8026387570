#include "editors/BoardSettings.h"

#include <memory>

#include <QSettings>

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
    if (!settingsFile().isEmpty())
        return std::make_unique<QSettings>(settingsFile(), QSettings::IniFormat);
    return std::make_unique<QSettings>(QStringLiteral("Quorlane"), QStringLiteral("SkillBoardEditor"));
}

} // namespace

bool LoadShowLinks()
{
    return openSettings()->value(ShowLinksKey, true).toBool();
}

void SaveShowLinks(bool show)
{
    openSettings()->setValue(ShowLinksKey, show);
}

void SetBoardSettingsFile(const QString& path)
{
    settingsFile() = path;
}

} // namespace quorlane

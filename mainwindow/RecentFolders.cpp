#include "mainwindow/RecentFolders.h"

#include <memory>
#include <utility>

#include <QDebug>
#include <QDir>
#include <QSettings>

#include "platform/UserSettings.h"

namespace quorlane {

namespace {

const QString RecentFoldersKey = QStringLiteral("archive/recentFolders");

QString& settingsFile()
{
    static QString path;
    return path;
}

std::unique_ptr<QSettings> openSettings()
{
    return OpenUserSettings(settingsFile());
}

QString normalized(const QString& folder)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QDir::fromNativeSeparators(folder)));
}

// What the settings hold, made a list again whatever was stored there: the blank and the
// repeated entries left out, at most the count.
QStringList cleaned(const QStringList& stored)
{
    QStringList folders;
    for (const QString& entry : stored) {
        const QString folder = normalized(entry.trimmed());
        if (folder.isEmpty() || folder == QStringLiteral("."))
            continue;
        bool known = false;
        for (const QString& kept : folders)
            known = known || SameFolder(kept, folder);
        if (!known)
            folders << folder;
        if (folders.size() == RecentFolderCount)
            break;
    }
    return folders;
}

void store(const QStringList& folders)
{
    const std::unique_ptr<QSettings> settings = openSettings();
    settings->setValue(RecentFoldersKey, folders);
    settings->sync();
    // The list is a convenience: a settings store that cannot be written stops no open.
    if (settings->status() != QSettings::NoError)
        qWarning("最近打开的文件夹没能保存到设置中（%s）", qUtf8Printable(settings->fileName()));
}

} // namespace

bool SameFolder(const QString& a, const QString& b)
{
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity Case = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity Case = Qt::CaseSensitive;
#endif
    return normalized(a).compare(normalized(b), Case) == 0;
}

QStringList RecentFolders()
{
    return cleaned(openSettings()->value(RecentFoldersKey).toStringList());
}

void RememberRecentFolder(const QString& folder)
{
    if (normalized(folder).isEmpty())
        return;
    const QStringList before = RecentFolders();
    const QStringList after = cleaned(QStringList{folder} + before);
    // The archive opened again from the folder already first writes nothing.
    if (after != before)
        store(after);
}

void ForgetRecentFolders(const QStringList& forgotten)
{
    QStringList folders = RecentFolders();
    folders.removeIf([&](const QString& folder) {
        for (const QString& gone : forgotten)
            if (SameFolder(folder, gone))
                return true;
        return false;
    });
    store(folders);
}

QString SetRecentFoldersFile(QString path)
{
    return std::exchange(settingsFile(), std::move(path));
}

} // namespace quorlane

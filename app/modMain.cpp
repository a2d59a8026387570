#include "app/modMain.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "archive/ArchiveState.h"
#include "mainwindow/frmMain.h"
#include "platform/CommonControls.h"

namespace quorlane {

namespace {

// The program speaks Simplified Chinese whatever the system's language, and so do the
// texts Qt itself puts into its dialogs and menus.
void loadQtTranslations()
{
    static QTranslator translator;
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    QLocale::setDefault(chinese);
    if (translator.load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || translator.load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                           QApplication::applicationDirPath() + QStringLiteral("/translations")))
        QApplication::installTranslator(&translator);
}

} // namespace

void Main()
{
    try {
        InitCommonControlsAtStartup();
    } catch (...) {
        // Without the extended classes the windows still work; start-up goes on.
    }

    loadQtTranslations();

    // The loaded archive lives as long as the program.
    static ArchiveState state;
    auto* window = new frmMain(state);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->Form_Load();
    window->showMaximized();
}

void SetWindowIcons(WindowHandle hWnd, const char* iconName, bool setTopLevel)
{
    WindowHandle topWindow = nullptr;
    if (setTopLevel) {
        topWindow = hWnd;
        while (WindowHandle owner = WindowOwner(topWindow))
            topWindow = owner;
    }

    const IconHandle bigIcon = LoadSharedIcon(iconName, SystemMetricValue(SystemMetric::IconWidth),
                                          SystemMetricValue(SystemMetric::IconHeight));
    if (topWindow != nullptr)
        SendSetIcon(topWindow, IconKind::Big, bigIcon);
    SendSetIcon(hWnd, IconKind::Big, bigIcon);

    const IconHandle smallIcon =
        LoadSharedIcon(iconName, SystemMetricValue(SystemMetric::SmallIconWidth),
                       SystemMetricValue(SystemMetric::SmallIconHeight));
    if (topWindow != nullptr)
        SendSetIcon(topWindow, IconKind::Small, smallIcon);
    SendSetIcon(hWnd, IconKind::Small, smallIcon);
}

} // namespace quorlane

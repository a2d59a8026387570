#include "app/modMain.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/GuardedApplication.h"
#include "session/EditSession.h"
#include "mainwindow/frmMain.h"
#include "platform/CommonControls.h"
#include "platform/WindowIconSteps.h"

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

    // The open archive lives as long as the program.
    static EditSession session;
    auto* window = new frmMain(session);
    window->setAttribute(Qt::WA_DeleteOnClose);
    try {
        window->Form_Load();
    } catch (...) {
        // The window's own commands show their errors; whatever still escapes its load is
        // shown here, and the window opens all the same.
        ShowCurrentError(window);
    }
    window->showMaximized();
}

namespace {

// The platform layer's window calls, in the shape SendWindowIcons takes: the same steps
// run here and on native windows in the Win32 layer's tests.
struct PlatformIconCalls {
    WindowHandle owner(WindowHandle window) const { return WindowOwner(window); }
    int metric(SystemMetric which) const { return SystemMetricValue(which); }
    IconHandle load(const char* name, int width, int height) const
    {
        return LoadSharedIcon(name, width, height);
    }
    void send(WindowHandle window, IconKind kind, IconHandle icon) const
    {
        SendSetIcon(window, kind, icon);
    }
};

} // namespace

void SetWindowIcons(WindowHandle hWnd, const char* iconName, bool setTopLevel)
{
    PlatformIconCalls calls;
    SendWindowIcons(calls, hWnd, iconName, setTopLevel);
}

} // namespace quorlane

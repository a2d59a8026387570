#include "app/modMain.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/GuardedApplication.h"
#include "app/ProgramVersionText.h"
#include "platform/ErrorBox.h"
#include "session/EditSession.h"
#include "session/qt/SessionDocument.h"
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

    // The open archive and its document live as long as the program.
    static EditSession session;
    static SessionDocument document(session);
    auto* window = new frmMain(document);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setProgramVersion(ProgramVersionText());
    try {
        window->Form_Load();
    } catch (...) {
        // The window's own commands show their errors; whatever still escapes its load is
        // shown here, and the window opens all the same.
        ShowCurrentError(window, QStringLiteral("错误"));
    }
    window->showMaximized();
}

} // namespace quorlane

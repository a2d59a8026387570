// Main: the main window is loaded before it first shows, opens maximized, and restores to
// its design size in the middle of the screen.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include "app/modMain.h"
#include "mainwindow/frmMain.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"
#include "platform/MessageBox.h"

using namespace quorlane;

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void mainLoadsThenShowsTheWindowMaximized();
};

void StartupTest::mainLoadsThenShowsTheWindowMaximized()
{
    QTemporaryDir folder;
    SetProgramFolderOverride(folder.path().toStdString());
    bool visibleDuringLoad = true;
    SetMessageHandler([&](const MessageRequest& request) {
        // The load's message comes while the window is still hidden.
        visibleDuringLoad = request.owner != nullptr && request.owner->isVisible();
        return MessageAnswer::Ok;
    });

    Main();

    frmMain* window = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<frmMain*>(top))
            window = main;
    QVERIFY(window != nullptr);
    QVERIFY(!visibleDuringLoad);
    QVERIFY(window->isVisible());
    QVERIFY(window->isMaximized());
    QCOMPARE(window->windowTitle(), QStringLiteral("Quorlane技能盘修改器 2.0.0"));

    window->showNormal();
    QTRY_VERIFY(!window->isMaximized());
    QTRY_COMPARE(window->size(), TwipsSize(10710, 8760));
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Centred as a whole: its frame, whose margins are known only once it is shown.
    QVERIFY((window->frameGeometry().center() - screenCentre).manhattanLength() <= 8);

    // Qt's own texts are Chinese too.
    QCOMPARE(QApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));

    window->close();
    SetMessageHandler({});
    SetProgramFolderOverride({});
}

QTEST_MAIN(StartupTest)
#include "test_startup.moc"

// SetWindowIcons: which windows get which icon, in which order, and that the icons come
// from the program's own resources.
#include <vector>

#include <QDialog>
#include <QTemporaryDir>
#include <QtTest>

#include "app/modMain.h"
#include "archive/ArchiveState.h"
#include "mainwindow/frmMain.h"
#include "session/EditSession.h"
#include "platform/ProgramFolder.h"
#include "platform/WindowIcons.h"
#include "platform/MessageBox.h"
#include "session/qt/SessionDocument.h"

#ifdef Q_OS_WIN
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

using namespace quorlane;

namespace {

// Every icon sent while it lives.
class IconRecorder {
public:
    // The observer holds this recorder's address, so the recorder must stay where it was made
    // while it listens. The observer that was set before comes back from the call and is kept for
    // the destructor.
    IconRecorder()
    {
        previous_ = SetIconSendObserver([this](const IconSend& send) { sends_.push_back(send); });
    }
    // Putting the former observer back lets recorders nest and stops later sends from reaching a
    // vector that is gone.
    ~IconRecorder() { SetIconSendObserver(std::move(previous_)); }
    const std::vector<IconSend>& sends() const { return sends_; }

private:
    IconSendObserver previous_;
    std::vector<IconSend> sends_;
};

struct Expected {
    QWidget* window;
    IconKind kind;
};

// The sizes are compared first, so that expected[i] stays in range in the loop. A failed QCOMPARE
// returns from this helper alone; the calling test then goes on with its next line.
void compareSends(const std::vector<IconSend>& sends, const std::vector<Expected>& expected)
{
    QCOMPARE(sends.size(), expected.size());
    for (std::size_t i = 0; i < sends.size(); ++i) {
        QCOMPARE(sends[i].window, expected[i].window);
        QCOMPARE(sends[i].kind, expected[i].kind);
    }
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them as tests in the order of
// their declaration.
class WindowIconsTest : public QObject {
    Q_OBJECT

private slots:
    void windowWithoutOwnerIsItsOwnTopWindow();
    void withoutTopLevelOnlyTheWindowGetsIcons();
    void ownerChainIsFollowedToTheTop();
    void iconsComeFromTheResources();
    void missingIconGroupSendsNoIcon();
    void mainWindowLoadSetsItsIconsFirst();
};

void WindowIconsTest::windowWithoutOwnerIsItsOwnTopWindow()
{
    QWidget window;
    IconRecorder icons;
    // With no parent the window is also the top of its own chain, so each size goes to it twice:
    // once as the top window and once as itself.
    SetWindowIcons(&window, "QRN", true);
    compareSends(icons.sends(), {{&window, IconKind::Big}, {&window, IconKind::Big},
                                 {&window, IconKind::Small}, {&window, IconKind::Small}});
    // Sends 0 and 1 are the big ones, 2 and 3 the small ones; within a size the same handle must
    // go out both times.
    QCOMPARE(icons.sends()[0].icon, icons.sends()[1].icon);
    QCOMPARE(icons.sends()[2].icon, icons.sends()[3].icon);
}

void WindowIconsTest::withoutTopLevelOnlyTheWindowGetsIcons()
{
    QWidget owner;
    QDialog dialog(&owner);
    IconRecorder icons;
    // The dialog has an owner, but with false the chain is not followed and the owner hears
    // nothing.
    SetWindowIcons(&dialog, "QRN", false);
    compareSends(icons.sends(), {{&dialog, IconKind::Big}, {&dialog, IconKind::Small}});
}

void WindowIconsTest::ownerChainIsFollowedToTheTop()
{
    // The owners are declared before what they own, so the children are destroyed first; a parent
    // that went first would delete a child that lives on the stack. The middle dialog is neither
    // the top nor the window given and gets no icon.
    QWidget top;
    QDialog middle(&top);
    QDialog window(&middle);
    IconRecorder icons;
    SetWindowIcons(&window, "QRN", true);
    // Big before small; for each size the top window before the window itself.
    compareSends(icons.sends(), {{&top, IconKind::Big}, {&window, IconKind::Big},
                                 {&top, IconKind::Small}, {&window, IconKind::Small}});
}

void WindowIconsTest::iconsComeFromTheResources()
{
    // The sizes are asked for because a QIcon made from a file name need not be null when there is
    // nothing to read behind it.
    QVERIFY(!QIcon(QStringLiteral(":/icons/QRN.ico")).availableSizes().isEmpty());
    QVERIFY(!QIcon(QStringLiteral(":/icons/APP.ico")).availableSizes().isEmpty());

    QWidget window;
    IconRecorder icons;
    SetWindowIcons(&window, "QRN", true);
    // With the window as its own top, send 0 is the first big icon and send 2 the first small one.
    QVERIFY(icons.sends()[0].icon != 0);
    QVERIFY(icons.sends()[2].icon != 0);
    QVERIFY(icons.sends()[0].icon != icons.sends()[2].icon);
#ifdef Q_OS_WIN
    // The icons are the native window's, which Qt's windowIcon() does not report.
    const auto native = reinterpret_cast<HWND>(window.winId());
    // WM_GETICON gives the handle the window now has for that size, which shows that what the
    // observer heard was really set.
    QCOMPARE(static_cast<IconHandle>(SendMessageW(native, WM_GETICON, ICON_BIG, 0)),
             icons.sends()[0].icon);
    QCOMPARE(static_cast<IconHandle>(SendMessageW(native, WM_GETICON, ICON_SMALL, 0)),
             icons.sends()[2].icon);
#else
    QVERIFY(!window.windowIcon().isNull());
#endif
}

void WindowIconsTest::missingIconGroupSendsNoIcon()
{
    QWidget window;
    IconRecorder icons;
    // A name without an icon does not shorten the list: both sizes are still sent, each with
    // handle 0.
    SetWindowIcons(&window, "NOSUCHICON", false);
    compareSends(icons.sends(), {{&window, IconKind::Big}, {&window, IconKind::Small}});
    QCOMPARE(icons.sends()[0].icon, IconHandle{0});
    QCOMPARE(icons.sends()[1].icon, IconHandle{0});
}

void WindowIconsTest::mainWindowLoadSetsItsIconsFirst()
{
    QTemporaryDir folder;
    SetProgramFolderOverride(folder.path().toStdString());
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    // The recorder is made after the window, so that the list holds the sends of Form_Load and
    // none from the constructor.
    IconRecorder icons;
    // It stays 0 if no message comes, so the comparison with 4 below fails in that case too.
    std::size_t sentBeforeFirstMessage = 0;
    // The load's only message comes after the icons.
    SetMessageHandler([&](const MessageRequest&) {
        sentBeforeFirstMessage = icons.sends().size();
        return MessageAnswer::Ok;
    });

    window.Form_Load();

    compareSends(icons.sends(), {{&window, IconKind::Big}, {&window, IconKind::Big},
                                 {&window, IconKind::Small}, {&window, IconKind::Small}});
    QCOMPARE(sentBeforeFirstMessage, std::size_t{4});
    // The handler refers to locals of this test and the folder is about to be removed, so both
    // settings are cleared before the test ends.
    SetMessageHandler({});
    SetProgramFolderOverride({});
}

// The class with Q_OBJECT stands in a .cpp file, so its moc output has to be included here, after
// the class.
QTEST_MAIN(WindowIconsTest)
#include "test_window_icons.moc"

// The file dialogs of the export and import commands: owned by their window, opened over
// it, in the folder and with the name they were given.
#include <QDir>
#include <QFileDialog>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/FileDialogs.h"
#include "support/ModalAnswerer.h"

using namespace quorlane;
using quorlane::test::ModalAnswerer;

// Reads a save dialog from inside the modal handler while it is open and compares the findings
// once it has closed, then checks how a data file's path is turned into its folder.
class FileDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this once before the tests, so the attribute is set before a dialog is made.
    void initTestCase();
    void saveDialogOpensOverItsOwnerInTheFolderWithTheName();
    void archiveFolderIsTheDataFilesFolder_data();
    void archiveFolderIsTheDataFilesFolder();
};

void FileDialogsTest::initTestCase()
{
    // Qt's own dialog, which the test can read; the native one takes the same owner,
    // folder and name from the same dialog object.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

void FileDialogsTest::saveDialogOpensOverItsOwnerInTheFolderWithTheName()
{
    QTemporaryDir dir;
    QWidget owner;
    owner.resize(900, 600);
    // Placed near a corner of the screen, so that on a large screen a dialog centred on the screen
    // would not pass for one centred on its owner.
    owner.move(owner.screen()->availableGeometry().topLeft() + QPoint(40, 30));
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));

    QWidget* parent = nullptr;
    QString folder;
    QStringList selected;
    // Starts far outside the limit of 40, so a handler that never reached the measurement fails
    // the check below.
    QPoint centreOffset(1000, 1000);
    ModalAnswerer answerer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog != nullptr);
        parent = dialog->parentWidget();
        folder = dialog->directory().absolutePath();
        selected = dialog->selectedFiles();
        // Frames are compared, title bars included, since the frame is what the user sees centred.
        centreOffset = dialog->frameGeometry().center() - owner.frameGeometry().center();
        // The call is virtual, so QFileDialog's own accept still runs.
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog keeps its accept protected
    });
    const QString chosen =
        AskSavePath(&owner, QStringLiteral("导出 CSV"), {dir.path(), QStringLiteral("武将技能.csv")},
                    QStringLiteral("CSV 文件 (*.csv)"));

    QVERIFY(answerer.answered());
    QCOMPARE(parent, &owner);
    // Compared as directories, so a different spelling of the same path does not matter.
    QCOMPARE(QDir(folder), QDir(dir.path()));
    QCOMPARE(selected, QStringList{QDir(dir.path()).filePath(QStringLiteral("武将技能.csv"))});
    // The length is |x| + |y|: an offset of (10, -25) gives 35 and passes, (30, 15) gives 45 and
    // fails.
    QVERIFY2(centreOffset.manhattanLength() <= 40,
             qPrintable(QStringLiteral("%1, %2 from the owner's centre").arg(centreOffset.x()).arg(centreOffset.y())));
    QCOMPARE(chosen, QDir(dir.path()).filePath(QStringLiteral("武将技能.csv")));
}

void FileDialogsTest::archiveFolderIsTheDataFilesFolder_data()
{
    QTest::addColumn<QString>("dataPath");
    QTest::addColumn<QString>("folder");
    QTest::newRow("slashes") << "/games/q/LINKDATA.BIN" << "/games/q";
    // The file name is dropped and the backslashes come back as forward ones, with the Chinese
    // folder name intact.
    QTest::newRow("backslashes") << "C:\\游戏\\LINKDATA_T.BIN" << "C:/游戏";
    QTest::newRow("none open") << "" << "";
}

void FileDialogsTest::archiveFolderIsTheDataFilesFolder()
{
    QFETCH(QString, dataPath);
    QFETCH(QString, folder);
#ifdef Q_OS_WIN
    // Each platform skips the row written in the other's form of path; the empty path runs on
    // both.
    if (dataPath.startsWith(QLatin1Char('/')))
        QSKIP("a path without a drive is on the current drive on Windows");
#else
    if (dataPath.startsWith(QLatin1String("C:")))
        QSKIP("a drive letter is a Windows path");
#endif
    // The path is handed over as UTF-8 bytes with their length, so characters outside ASCII do not
    // depend on the local code page.
    const QByteArray utf8 = dataPath.toUtf8();
    QCOMPARE(ArchiveFolderOf(std::string(utf8.constData(), std::size_t(utf8.size()))), folder);
}

QTEST_MAIN(FileDialogsTest)
#include "test_file_dialogs.moc"

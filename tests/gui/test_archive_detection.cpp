// The start-up search for an archive beside the program: which data files lie there, how
// each offer is answered, which messages appear and which edition ends up open.
#include <filesystem>

#include <QRadioButton>
#include <QtTest>

#include "app/ProgramVersionText.h"
#include "archive/ArchiveState.h"
#include "mainwindow/OfficerListModel.h"
#include "mainwindow/frmMain.h"
#include "session/EditSession.h"
#include "support/MessageRecorder.h"
#include "support/SampleFolder.h"
#include "session/qt/SessionDocument.h"

using namespace quorlane;
using quorlane::test::MessageRecorder;
using quorlane::test::SampleFolder;

namespace {

const QString OfferJapanese = QStringLiteral("找到 LINKDATA.BIN 文件，是否自动打开？");
const QString OfferTraditional = QStringLiteral("找到 LINKDATA_T.BIN 文件，是否自动打开？");
const QString NothingBeside =
    QStringLiteral("请把修改器放在游戏目录中或者和 Linkdata.bin / Linkdata_T.bin 在一起");

// "{NAME}" in an expected text stands for that file's full path in the sample folder.
QString withPaths(QString text, const SampleFolder& folder)
{
    // The braces are part of what is replaced, so only "{LINKDATA.IDX}" becomes a full path. A
    // bare LINKDATA.BIN, as in the offers, stays as it is, because the offers beside the program
    // name the file without its folder.
    for (const char* name : {"LINKDATA.BIN", "LINKDATA.IDX", "LINKDATA_T.BIN", "LINKDATA_T.IDX"})
        text.replace(QStringLiteral("{%1}").arg(QLatin1String(name)),
                     QString::fromStdString(folder.path(name)));
    return text;
}

struct Kind {
    QString title;
    MessageIcon icon;
    MessageButtons buttons;
};

// Derives the expected title, icon and buttons from the text alone. Any text that is neither an
// offer nor the nothing-found message counts as an open error, so a new kind of message needs its
// own branch here.
Kind kindOf(const QString& text)
{
    if (text == OfferJapanese || text == OfferTraditional)
        return {QStringLiteral("打开文件"), MessageIcon::Information, MessageButtons::YesNo};
    if (text == NothingBeside)
        return {QStringLiteral("找不到修改文件"), MessageIcon::Information, MessageButtons::Ok};
    return {QStringLiteral("打开错误"), MessageIcon::Error, MessageButtons::Ok};
}

} // namespace

// One data-driven test: each row sets up a folder, queues the answers, runs the start-up and
// compares the messages, the edition button and the open archive.
class ArchiveDetectionTest : public QObject {
    Q_OBJECT

private slots:
    void offersWhatLiesBesideTheProgram_data();
    void offersWhatLiesBesideTheProgram();
};

void ArchiveDetectionTest::offersWhatLiesBesideTheProgram_data()
{
    // besides: which files lie in the program's folder ("J" a Japanese archive, "T" a
    // Traditional Chinese one, "J-index" a Japanese data file without its index, "J-folder"
    // a folder named like the Japanese data file). answers: the Yes/No answers in order.
    QTest::addColumn<QStringList>("besides");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("opened");  // the data file open afterwards, or ""
    QTest::addColumn<int>("edition");     // the option button selected afterwards

    const QStringList none;
    QTest::newRow("nothing") << none << none << QStringList{NothingBeside} << "" << 0;
    QTest::newRow("japanese, yes") << QStringList{"J"} << QStringList{"yes"}
                                   << QStringList{OfferJapanese} << "LINKDATA.BIN" << 0;
    QTest::newRow("japanese, no") << QStringList{"J"} << QStringList{"no"}
                                  << QStringList{OfferJapanese} << "" << 0;
    QTest::newRow("traditional, yes") << QStringList{"T"} << QStringList{"yes"}
                                      << QStringList{OfferTraditional} << "LINKDATA_T.BIN" << 1;
    // A declined offer leaves the first edition button selected, hence 0 here against 1 in the
    // accepted row above.
    QTest::newRow("traditional, no") << QStringList{"T"} << QStringList{"no"}
                                     << QStringList{OfferTraditional} << "" << 0;
    QTest::newRow("both, first accepted: the other is not offered")
        << QStringList{"J", "T"} << QStringList{"yes"} << QStringList{OfferJapanese}
        << "LINKDATA.BIN" << 0;
    // The answers are used in the order of the offers: "no" goes to the Japanese file and "yes" to
    // the Traditional Chinese one, which then opens and selects button 1.
    QTest::newRow("both, second accepted")
        << QStringList{"J", "T"} << QStringList{"no", "yes"}
        << QStringList{OfferJapanese, OfferTraditional} << "LINKDATA_T.BIN" << 1;
    QTest::newRow("both declined: no missing-file message")
        << QStringList{"J", "T"} << QStringList{"no", "no"}
        << QStringList{OfferJapanese, OfferTraditional} << "" << 0;
    // The offer depends on the data file alone, so it still comes; the missing index shows up only
    // once the answer is yes, as a second message, and nothing is opened.
    QTest::newRow("japanese data without its index")
        << QStringList{"J-index"} << QStringList{"yes"}
        << QStringList{OfferJapanese, QStringLiteral("打开错误：找不到 {LINKDATA.IDX} ！")} << "" << 0;
    QTest::newRow("a folder is not a data file")
        << QStringList{"J-folder"} << none << QStringList{NothingBeside} << "" << 0;
}

void ArchiveDetectionTest::offersWhatLiesBesideTheProgram()
{
    QFETCH(QStringList, besides);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, messages);
    QFETCH(QString, opened);
    QFETCH(int, edition);

    // Made before the window, so that the search looks in this folder and not in that of the test
    // program.
    SampleFolder folder;
    // The editions differ in size, so the list shows which one was opened.
    if (besides.contains("J") || besides.contains("J-index"))
        folder.write(Edition::Japanese, 45, 11);
    // The archive is always written as a pair, so the lone data file is made by taking the index
    // away afterwards.
    if (besides.contains("J-index"))
        folder.remove("LINKDATA.IDX");
    if (besides.contains("T"))
        folder.write(Edition::TraditionalChinese, 50, 12);
    if (besides.contains("J-folder"))
        std::filesystem::create_directory(folder.path("LINKDATA.BIN"));

    // In place before the window exists, with the answers queued before Form_Load, because the
    // questions are asked and answered inside that call.
    MessageRecorder recorder;
    for (const QString& answer : answers)
        recorder.answerYesNo({answer == "yes" ? MessageAnswer::Yes : MessageAnswer::No});
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    const ArchiveState& state = session.state();

    // The start-up hands the version over.
    window.setProgramVersion(ProgramVersionText());
    window.Form_Load();

    QStringList expected;
    for (const QString& text : messages)
        expected << withPaths(text, folder);
    // Compares the whole list, so a message too many, one missing or two in the wrong order fails
    // the row.
    QCOMPARE(recorder.texts(), expected);
    for (const MessageRequest& message : recorder.messages()) {
        const Kind kind = kindOf(message.text);
        QCOMPARE(message.title, kind.title);
        QCOMPARE(message.icon, kind.icon);
        QCOMPARE(message.buttons, kind.buttons);
        QCOMPARE(message.owner, &window);
    }

    // Checked in every row, also where nothing opened: the button must not follow an offer that
    // was declined.
    QVERIFY(window.optLang[edition]->isChecked());
    QCOMPARE(window.windowTitle(), QStringLiteral("Quorlane技能盘修改器 2.0.0"));
    if (opened.isEmpty()) {
        // An empty DataPath is how the state shows that no archive is open; the list is then
        // empty, and both it and the save button are disabled.
        QVERIFY(state.DataPath.empty());
        QCOMPARE(window.officerList()->rowCount(), 0);
        QVERIFY(!window.lstMain->isEnabled());
        QVERIFY(!window.cmdSave->isEnabled());
    } else {
        QCOMPARE(state.DataPath, folder.path(opened.toStdString()));
        QCOMPARE(window.officerList()->rowCount(), opened == "LINKDATA.BIN" ? 45 : 50);
        QVERIFY(window.lstMain->isEnabled());
        QVERIFY(window.cmdSave->isEnabled());
    }
}

QTEST_MAIN(ArchiveDetectionTest)
#include "test_archive_detection.moc"

// The main window as it starts: its controls, texts, places, colours and tab order, the
// title, and the stretching of the list.
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "app/ProgramVersionText.h"
#include "archive/ArchiveState.h"
#include "mainwindow/frmMain.h"
#include "session/EditSession.h"
#include "mainwindow/OfficerListModel.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"
#include "support/MessageRecorder.h"
#include "session/qt/SessionDocument.h"

using namespace quorlane;
using quorlane::test::MessageRecorder;

// Builds frmMain over its own EditSession and SessionDocument in each test and compares what the
// widgets report with fixed values. The window takes the document and the document takes the
// session, so they are declared in that order and, as locals, go away in reverse. Places and sizes
// are written in twips and converted at 15 twips to the pixel. No archive is opened here. The
// list's stretching is checked only after the window is shown and exposed; an unshown window still
// has the list at the size it was built with.
class MainWindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void controlsHaveTheirDesign_data();
    void controlsHaveTheirDesign();
    void startsWithNothingOpen();
    void tabOrderFollowsTheDesign();
    void labelsHaveTheirColours();
    void loadSetsTitleAndReportsMissingFiles();
    void listFillsTheWindowBelowTheButtons();
    void resizeSkipsAStepThatComesOutNegative();
    void minimizingAndRestoringKeepsTheListFitting();
};

namespace {
// The list 20 twips short of the right edge and from its top (600 twips) to the bottom.
QSize fittedListSize(const QWidget& window)
{
    // At the start size of 714 x 584 pixels this is 10710 - 20 = 10690 and 8760 - 600 = 8160
    // twips, which comes to 713 x 544 pixels. The subtraction is done in twips, before the
    // rounding.
    return {TwipsToPixels(window.width() * TwipsPerPixel - 20),
            TwipsToPixels(window.height() * TwipsPerPixel - 600)};
}
} // namespace

// One row for each button. The name is the widget's object name, and the rectangle holds left,
// top, width and height in twips: cmdOpen at 3840, 120, 1215, 375 is expected at 256, 8 with 81 x
// 25 pixels.
void MainWindowLayoutTest::controlsHaveTheirDesign_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("twips");

    QTest::newRow("optLang(0)") << "optLang(0)" << "日文版" << QRect(1080, 180, 1095, 255);
    QTest::newRow("optLang(1)") << "optLang(1)" << "繁体中文版" << QRect(2280, 180, 1455, 255);
    QTest::newRow("cmdOpen") << "cmdOpen" << "打开 Linkdata" << QRect(3840, 120, 1215, 375);
    QTest::newRow("cmdSave") << "cmdSave" << "保存 Linkdata" << QRect(5160, 120, 1215, 375);
    QTest::newRow("cmdEdit") << "cmdEdit" << "批量编辑" << QRect(6600, 120, 1215, 375);
    QTest::newRow("cmdEditSkillTreeUI") << "cmdEditSkillTreeUI" << "编辑技能盘UI"
                                        << QRect(7920, 120, 1215, 375);
}

void MainWindowLayoutTest::controlsHaveTheirDesign()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, twips);

    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    // QAbstractButton is the common base of radio buttons and push buttons, so one lookup serves
    // every row. An unknown object name gives null, caught before the pointer is used.
    auto* control = window.findChild<QAbstractButton*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->text(), text);
    QCOMPARE(control->geometry(), TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    QCOMPARE(control->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(control->font().pointSizeF(), 8.25);
}

void MainWindowLayoutTest::startsWithNothingOpen()
{
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);

    QVERIFY(window.optLang[0]->isChecked());
    QVERIFY(!window.optLang[1]->isChecked());
    QVERIFY(window.cmdOpen->isEnabled());
    // A braced list in a range-for needs one element type, hence the casts of the buttons and the
    // table view to QWidget.
    for (QWidget* idle : {static_cast<QWidget*>(window.cmdSave), static_cast<QWidget*>(window.cmdEdit),
                          static_cast<QWidget*>(window.cmdEditSkillTreeUI),
                          static_cast<QWidget*>(window.lstMain)})
        QVERIFY2(!idle->isEnabled(), qPrintable(idle->objectName()));
    QCOMPARE(window.officerList()->rowCount(), 0);
    QCOMPARE(window.officerList()->columnCount(), 0);
    QCOMPARE(window.lstMain->geometry(), TwipsRect(0, 600, 9015, 5295));
    QCOMPARE(window.lstMain->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(window.lstMain->selectionBehavior(), QAbstractItemView::SelectRows);
    QVERIFY(!window.lstMain->isSortingEnabled());
    QVERIFY(!window.lstMain->accessibleName().isEmpty());
    QCOMPARE(window.lblOffset->text(), QStringLiteral("0h"));
    // isHidden() asks about the label itself. isVisible() would be false for every child here,
    // because the window is not shown.
    QVERIFY(window.lblOffset->isHidden());
    QCOMPARE(window.size(), TwipsSize(10710, 8760));
    QVERIFY(!window.selectedOfficer().has_value());
}

void MainWindowLayoutTest::tabOrderFollowsTheDesign()
{
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    const QList<QWidget*> expected = {window.optLang[0], window.optLang[1], window.cmdOpen,
                                      window.cmdSave,    window.cmdEdit,    window.cmdEditSkillTreeUI,
                                      window.lstMain};
    // Compares neighbours, six pairs for seven widgets. nextInFocusChain() also passes through
    // widgets that take no focus, so nothing else may stand between two of these.
    for (int i = 0; i + 1 < expected.size(); ++i)
        QCOMPARE(expected[i]->nextInFocusChain(), expected[i + 1]);
    QCOMPARE(window.Label1->focusPolicy(), Qt::NoFocus);
    QCOMPARE(window.lblOffset->focusPolicy(), Qt::NoFocus);
}

void MainWindowLayoutTest::labelsHaveTheirColours()
{
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    QCOMPARE(window.Label1->text(), QStringLiteral("选择版本："));
    QCOMPARE(window.Label1->pos(), TwipsPoint(75, 195));
    QCOMPARE(window.Label1->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QVERIFY(!window.Label1->autoFillBackground());
    QCOMPARE(window.lblOffset->pos(), TwipsPoint(9960, 240));
    QCOMPARE(window.lblOffset->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QVERIFY(!window.lblOffset->autoFillBackground());
}

void MainWindowLayoutTest::loadSetsTitleAndReportsMissingFiles()
{
    QTemporaryDir folder;
    SetProgramFolderOverride(folder.path().toStdString());
    MessageRecorder messages;
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    const ArchiveState& state = session.state();

    // The start-up hands the version over.
    window.setProgramVersion(ProgramVersionText());
    // The version is passed in first because the title compared below ends with it.
    window.Form_Load();

    QCOMPARE(window.windowTitle(), QStringLiteral("Quorlane技能盘修改器 2.0.0"));
    QCOMPARE(state.IndexEntries.size(), std::size_t{1572});
    QCOMPARE(messages.messages().size(), std::size_t{1});
    const MessageRequest& message = messages.messages().front();
    QCOMPARE(message.text,
             QStringLiteral("请把修改器放在游戏目录中或者和 Linkdata.bin / Linkdata_T.bin 在一起"));
    QCOMPARE(message.title, QStringLiteral("找不到修改文件"));
    QCOMPARE(message.icon, MessageIcon::Information);
    QCOMPARE(message.buttons, MessageButtons::Ok);
    SetProgramFolderOverride({});
}

void MainWindowLayoutTest::listFillsTheWindowBelowTheButtons()
{
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.lstMain->size(), fittedListSize(window));
    QCOMPARE(window.lstMain->size(), QSize(713, 544));

    window.resize(900, 700);
    // A resize may take effect only after the window system answers, so the size is awaited before
    // the list is measured. The list then has 13500 - 20 twips, or 899 pixels, by 10500 - 600, or
    // 660 pixels.
    QTRY_COMPARE(window.size(), QSize(900, 700));
    QCOMPARE(window.lstMain->size(), fittedListSize(window));
    QCOMPARE(window.lstMain->pos(), TwipsPoint(0, 600));
}

void MainWindowLayoutTest::resizeSkipsAStepThatComesOutNegative()
{
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int heightBefore = window.lstMain->height();

    // 30 pixels are 450 twips, less than the list's top: only the width follows.
    window.resize(300, 30);
    QTRY_COMPARE(window.size(), QSize(300, 30));
    // The width is 4500 - 20 = 4480 twips, or 299 pixels. The height would be 450 - 600 = -150
    // twips, so the list keeps the one it had.
    QCOMPARE(window.lstMain->width(), fittedListSize(window).width());
    QCOMPARE(window.lstMain->height(), heightBefore);
    QCOMPARE(window.lstMain->pos(), TwipsPoint(0, 600));
}

void MainWindowLayoutTest::minimizingAndRestoringKeepsTheListFitting()
{
    MessageRecorder messages;
    EditSession session;
    SessionDocument document(session);
    frmMain window(document);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    window.showMinimized();
    QTRY_VERIFY(window.isMinimized());
    window.showNormal();
    QTRY_VERIFY(!window.isMinimized());

    QCOMPARE(window.lstMain->size(), fittedListSize(window));
    // The recorder exists before the window does, so a message raised during minimizing or
    // restoring would be counted here.
    QVERIFY(messages.messages().empty());
}

// Creates the application object that widgets need and runs the private slots in the order of
// their declaration, each _data slot ahead of its test. The .moc include below is needed because
// the Q_OBJECT class stands in a .cpp file.
QTEST_MAIN(MainWindowLayoutTest)
#include "test_main_window_layout.moc"

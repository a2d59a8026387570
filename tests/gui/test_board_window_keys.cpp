// The board window and the keyboard: it opens with the focus on "取消", so that a Return
// pressed out of habit closes it as a cancel does and never saves the board table.
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include "editors/frmSkillTreeUI.h"
#include "platform/ModalShow.h"
#include "support/MessageRecorder.h"
#include "support/ModalAnswerer.h"
#include "support/WindowActivation.h"
#include "BoardFixture.h"
#include "session/qt/SessionDocument.h"

using namespace quorlane;
using quorlane::test::MessageRecorder;
using quorlane::test::ModalAnswerer;
using quorlane::test::SampleBoards;

class BoardWindowKeysTest : public QObject {
    Q_OBJECT

private slots:
    void returnOnOpeningCancelsAndWritesNothing();
};

void BoardWindowKeysTest::returnOnOpeningCancelsAndWritesNothing()
{
    SampleBoards sample;
    const QByteArray stored = sample.dataBytes();
    sample.setNode(1, 3, {4, 5, 6, 7, 8, 9, 10, 2});  // a change a save would write

    MessageRecorder messages;
    frmSkillTreeUI board(sample.document, 1);
    QPointer<QWidget> opensWith;
    QPointer<QWidget> focused;
    bool active = false;
    bool closedByReturn = false;
    ModalAnswerer answerer([&](QWidget* modal) {
        opensWith = modal->focusWidget();
        // Keys reach the window once it is the active window. The window system reports the
        // activation after the window is shown (under Wine some time after), and only then
        // does the application's focus move into it.
        active = test::BecomesActive(*modal);
        focused = QApplication::focusWidget();
        QTest::keyClick(focused != nullptr ? focused.data() : modal, Qt::Key_Return);
        closedByReturn = !modal->isVisible();
        if (!closedByReturn)
            modal->close();
    });
    const int result = ShowModal(board, nullptr);

    QVERIFY(answerer.answered());
    QCOMPARE(opensWith.data(), static_cast<QWidget*>(board.cmdCancel));
    QVERIFY(active);
    QCOMPARE(focused.data(), static_cast<QWidget*>(board.cmdCancel));
    QVERIFY(closedByReturn);
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(messages.messages().empty());
    QVERIFY(sample.dataBytes() == stored);
}

QTEST_MAIN(BoardWindowKeysTest)
#include "test_board_window_keys.moc"

// The board menu's "复制技能盘" and "粘贴技能盘到选中的武将": one officer's whole board put onto
// the officers selected in the list as one step of the board history, written by the
// board's save with no other byte of the file changed; a board that breaks the board
// rules asks first.
#include <QByteArray>
#include <QFile>
#include <QUndoStack>
#include <QtTest>

#include "archive/BoardFaults.h"
#include "editors/BoardCopyPaste.h"
#include "editors/frmSkillTreeUI.h"
#include "mainwindow/frmMain.h"
#include "support/MessageRecorder.h"
#include "support/OpenedList.h"
#include "BoardFixture.h"

using namespace quorlane;
using quorlane::test::MenuEntry;
using quorlane::test::MessageRecorder;
using quorlane::test::OpenedList;
using quorlane::test::RightClickMenu;
using quorlane::test::WithNextModal;

namespace {

const QString Copy = QStringLiteral("复制技能盘");
const QString Paste = QStringLiteral("粘贴技能盘到选中的武将");

QByteArray dataFile(const OpenedList& list)
{
    QFile file(QString::fromStdString(list.session.state().DataPath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens the board window of the list's current row and hands it to `act`.
bool withBoard(OpenedList& list, const std::function<void(frmSkillTreeUI&)>& act)
{
    return WithNextModal<frmSkillTreeUI>([&] { list.window.cmdEditSkillTreeUI_Click(); }, act);
}

bool menuOffers(frmSkillTreeUI& board, const QString& text, bool enabled)
{
    return RightClickMenu(&board, {2, 2}).contains(MenuEntry{text, enabled});
}

} // namespace

class BoardCopyTest : public QObject {
    Q_OBJECT

private slots:
    void init() { BoardCopyPaste::forget(); }
    void aBoardPastedOntoTwoOfficersIsSavedWithNoOtherByteChanged();
    void aCopiedBoardGoesOntoTheRowsSelectedAtALaterOpening();
    void aBoardWithFaultsAsksBeforePasting();
};

void BoardCopyTest::aBoardPastedOntoTwoOfficersIsSavedWithNoOtherByteChanged()
{
    OpenedList list;
    QVERIFY(list.active);
    // Officer 1 is shown and selected with 4 and 12; its board is one the rules accept.
    list.select({1, 4, 12});
    const QByteArray before = dataFile(list);
    qsizetype start = 0;
    MessageRecorder messages;
    QVERIFY(withBoard(list, [&](frmSkillTreeUI& board) {
        const ArchiveState& state = list.session.state();
        start = state.BoardTableStart;
        QVERIFY(FindBoardFaults(state.BoardRecords[1]).empty());
        QVERIFY(menuOffers(board, Paste, false));
        RightClickMenu(board.lbl[0], {2, 2}, Copy);
        RightClickMenu(&board, {2, 2}, Paste);
        QVERIFY(messages.texts().isEmpty());
        // Officer 1 itself already has the board: two officers change, in one step.
        QCOMPARE(board.boardHistory().count(), 1);
        QCOMPARE(board.boardHistory().undoText(), QStringLiteral("粘贴技能盘 - 2 名武将"));
        QVERIFY(state.BoardRecords[4] == state.BoardRecords[1]);
        QVERIFY(state.BoardRecords[12] == state.BoardRecords[1]);
        // Nothing is written before the save.
        QCOMPARE(dataFile(list), before);
        board.cmdSave_Click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存技能盘界面完毕！")});
    }));

    const QByteArray after = dataFile(list);
    QCOMPARE(after.size(), before.size());
    const auto boardAt = [&](int officer) { return start + qsizetype{OfficerBoardSize} * officer; };
    const QByteArray source = before.mid(boardAt(1), OfficerBoardSize);
    QVERIFY(before.mid(boardAt(4), OfficerBoardSize) != source);
    QVERIFY(before.mid(boardAt(12), OfficerBoardSize) != source);
    QCOMPARE(after.mid(boardAt(4), OfficerBoardSize), source);
    QCOMPARE(after.mid(boardAt(12), OfficerBoardSize), source);
    // Every byte outside those two boards as it was.
    QByteArray expected = before;
    expected.replace(boardAt(4), OfficerBoardSize, source);
    expected.replace(boardAt(12), OfficerBoardSize, source);
    QVERIFY(after == expected);
}

void BoardCopyTest::aCopiedBoardGoesOntoTheRowsSelectedAtALaterOpening()
{
    OpenedList list;
    QVERIFY(list.active);
    list.select({0});
    OfficerBoard copied;
    QVERIFY(withBoard(list, [&](frmSkillTreeUI& board) {
        RightClickMenu(&board, {2, 2}, Copy);
        copied = list.session.state().BoardRecords[0];
    }));
    list.select({13, 15});
    QVERIFY(withBoard(list, [&](frmSkillTreeUI& board) {
        QVERIFY(menuOffers(board, Paste, true));
        RightClickMenu(&board, {2, 2}, Paste);
        const ArchiveState& state = list.session.state();
        QVERIFY(state.BoardRecords[13] == copied);
        QVERIFY(state.BoardRecords[15] == copied);
        // The shown board is drawn as pasted: its cells hold the slots officer 0's do.
        const frmSkillTreeUI source(list.document, 0);
        QCOMPARE(board.CellSlot(), source.CellSlot());
        board.boardHistory().undo();
        QVERIFY(!(state.BoardRecords[13] == copied));
        QVERIFY(!(state.BoardRecords[15] == copied));
    }));
}

void BoardCopyTest::aBoardWithFaultsAsksBeforePasting()
{
    OpenedList list;
    QVERIFY(list.active);
    // Officer 3's board has a requirement whose parent does not unlock it.
    list.select({3, 6, 13});
    MessageRecorder messages;
    messages.answerYesNo({MessageAnswer::No, MessageAnswer::Yes});
    QVERIFY(withBoard(list, [&](frmSkillTreeUI& board) {
        const ArchiveState& state = list.session.state();
        const OfficerBoard faulty = state.BoardRecords[3];
        const std::vector<BoardFault> faults = FindBoardFaults(faulty);
        QVERIFY(!faults.empty());
        const OfficerBoard six = state.BoardRecords[6];
        RightClickMenu(&board, {2, 2}, Copy);

        RightClickMenu(&board, {2, 2}, Paste);
        QCOMPARE(messages.messages().size(), std::size_t(1));
        const MessageRequest& asked = messages.messages().front();
        QCOMPARE(asked.buttons, MessageButtons::YesNo);
        QCOMPARE(asked.title, QStringLiteral("粘贴技能盘"));
        QVERIFY(asked.text.startsWith(QStringLiteral("复制的技能盘（张辽）有 %1 处问题：\n技能格 %2：%3")
                                          .arg(faults.size())
                                          .arg(faults[0].slot)
                                          .arg(QString::fromStdString(FaultText(faults[0])))));
        QVERIFY(asked.text.endsWith(QStringLiteral("仍要把它粘贴到 2 名武将吗？")));
        // No: nothing pasted, no step.
        QVERIFY(state.BoardRecords[6] == six);
        QCOMPARE(board.boardHistory().count(), 0);

        RightClickMenu(&board, {2, 2}, Paste);
        QCOMPARE(messages.messages().size(), std::size_t(2));
        QVERIFY(state.BoardRecords[6] == faulty);
        QVERIFY(state.BoardRecords[13] == faulty);
        QCOMPARE(board.boardHistory().count(), 1);
    }));
}

QTEST_MAIN(BoardCopyTest)
#include "test_board_copy.moc"

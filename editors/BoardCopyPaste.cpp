/*
 * Copies one officer's board into a store that the whole program shares, and pastes it onto the
 * officers given at construction. The menu part makes both actions and ties them to copyBoard()
 * and pasteBoard(). A paste first drops the officers who already have that board, then asks if the
 * board has faults, and last hands the session's edit to the window's history through PushEdit.
 */
#include "editors/BoardCopyPaste.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QAction>
#include <QMenu>
#include <QUndoStack>

#include "archive/BoardFaults.h"
#include "archive/BoardRecords.h"
#include "editors/BoardMenu.h"
#include "editors/frmSkillTreeUI.h"
#include "names/OfficerNames.h"
#include "platform/ErrorBox.h"
#include "platform/MessageBox.h"
#include "session/EditSession.h"
#include "session/qt/SessionDocument.h"
#include "session/qt/UndoSteps.h"

namespace quorlane {

namespace {

const QString PasteTitle = QStringLiteral("粘贴技能盘");

// The faults named in the question; the rest are counted.
constexpr std::size_t FaultsNamed = 5;

// The officer number does not affect what is pasted; it only names the board's source in the fault
// question.
struct CopiedBoard {
    OfficerBoard board;
    std::int32_t officer = 0;
};

// One store for every board window, so a board copied in one can be pasted from another. It is
// empty until the first copy and again after forget().
std::optional<CopiedBoard>& copied()
{
    static std::optional<CopiedBoard> board;
    return board;
}

// The officers of `targets` whose board is not `board` already.
OfficerRanges officersToChange(const ArchiveState& state, const OfficerRanges& targets, const OfficerBoard& board)
{
    // One flag per board record, so an officer found in two ranges counts once. If officers 3 to 6
    // are targets and 5 already has the board, the flags of 3, 4 and 6 are set.
    std::vector<bool> change(state.BoardRecords.size());
    for (const OfficerRange& range : targets) {
        for (std::int32_t officer = range.first; officer - range.first < range.count; ++officer) {
            // A negative number becomes a huge one here and fails the size check below, like an
            // officer past the last record.
            const auto at = static_cast<std::size_t>(officer);
            if (at < change.size() && !(state.BoardRecords[at] == board))
                change[at] = true;
        }
    }
    return RangesOf(change);
}

QString faultQuestion(const CopiedBoard& copy, const std::vector<BoardFault>& faults, std::int64_t officers)
{
    QString text = QStringLiteral("复制的技能盘（%1）有 %2 处问题：")
                       .arg(CoreText(OfficerName(copy.officer)))
                       .arg(faults.size());
    for (std::size_t i = 0; i < faults.size() && i < FaultsNamed; ++i)
        text += QStringLiteral("\n技能格 %1：%2").arg(faults[i].slot).arg(CoreText(FaultText(faults[i])));
    // With seven faults, the first five are listed and this line stands for the other two; the
    // heading still says 7.
    if (faults.size() > FaultsNamed)
        text += QStringLiteral("\n……");
    return text + QStringLiteral("\n\n仍要把它粘贴到 %1 名武将吗？").arg(officers);
}

} // namespace

BoardCopyPaste::BoardCopyPaste(frmSkillTreeUI& window, SessionDocument& document, OfficerRanges targets)
    : QObject(&window), window_(window), document_(document), targets_(std::move(targets))
{
    window.boardMenu().addPart([this](QMenu& menu, int) {
        QAction* copy = menu.addAction(QStringLiteral("复制技能盘"));
        copy->setObjectName(QStringLiteral("actCopyBoard"));
        connect(copy, &QAction::triggered, this, [this] { copyBoard(); });
        QAction* paste = menu.addAction(QStringLiteral("粘贴技能盘到选中的武将"));
        paste->setObjectName(QStringLiteral("actPasteBoard"));
        // Worked out when the menu part runs, not at construction, so a copy made since then
        // counts.
        paste->setEnabled(hasCopiedBoard() && OfficersIn(targets_) > 0);
        connect(paste, &QAction::triggered, this, [this] { pasteBoard(); });
    });
}

void BoardCopyPaste::copyBoard()
{
    const ArchiveState& state = document_.state();
    const auto officer = static_cast<std::size_t>(window_.lID());
    copied() = CopiedBoard{state.BoardRecords.at(officer), window_.lID()};
}

void BoardCopyPaste::pasteBoard()
{
    if (!copied())
        return;
    // Taken by value, so that the board checked and asked about is the one pasted, even if the
    // shared store changes while a message box is open.
    const CopiedBoard copy = *copied();
    const OfficerRanges officers = officersToChange(document_.state(), targets_, copy.board);
    // Also the way out when no target lies within the records. It comes before the fault check, so
    // nobody is asked about a paste that would change nothing.
    if (officers.empty()) {
        ShowMessage(&window_, QStringLiteral("选中的武将的技能盘已与复制的技能盘相同，没有要粘贴的。"), PasteTitle,
                    MessageIcon::Information);
        return;
    }
    const std::vector<BoardFault> faults = FindBoardFaults(copy.board);
    if (!faults.empty()
        && ShowMessage(&window_, faultQuestion(copy, faults, OfficersIn(officers)), PasteTitle, MessageIcon::Information,
                       MessageButtons::YesNo)
               != MessageAnswer::Yes)
        return;
    try {
        PushEdit(window_.boardHistory(), document_.session().pasteBoard(officers, copy.board));
    } catch (...) {
        // Reports whatever the session or the push threw, so that no exception leaves through the
        // menu action's signal.
        ShowCurrentError(&window_, PasteTitle);
    }
}

bool BoardCopyPaste::hasCopiedBoard()
{
    return copied().has_value();
}

void BoardCopyPaste::forget()
{
    copied().reset();
}

} // namespace quorlane

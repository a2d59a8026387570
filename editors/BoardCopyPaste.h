#pragma once

#include <cstdint>

#include <QObject>

#include "session/SessionTypes.h"

namespace quorlane {

class BoardMenu;
class SessionDocument;
class frmSkillTreeUI;

// "复制技能盘" and "粘贴技能盘到选中的武将" of the board's right-click menu. The copy keeps the
// shown officer's 49 nodes for the rest of the run (not on the system clipboard, whose
// text is the officer list's); the paste puts them onto the officers selected in the
// list when the window opened, as one step of the board history ("粘贴技能盘 - N 名
// 武将"), which the window's save writes. Officers whose board already is the copied one
// are left out. A copied board that breaks the board rules (FindBoardFaults) is named
// with its faults, and pasted only when the user says yes.
class BoardCopyPaste : public QObject {
public:
    // Adds its two actions to `window`'s menu; `targets` are the officers the paste goes
    // onto (the list's selection). Lives as long as the window.
    BoardCopyPaste(frmSkillTreeUI& window, SessionDocument& document, OfficerRanges targets);

    // The menu's actions.
    void copyBoard();
    void pasteBoard();

    // Whether a board was copied in this run; the tests start afresh with forget().
    static bool hasCopiedBoard();
    static void forget();

private:
    frmSkillTreeUI& window_;
    SessionDocument& document_;
    OfficerRanges targets_;
};

} // namespace quorlane

#pragma once

#include <array>
#include <cstdint>

#include <QDialog>

#include "archive/ArchiveState.h"
#include "editors/BoardGrid.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QUndoStack;

namespace quorlane {

class BoardCellFrame;
class BoardImageExport;
class BoardMenu;
class BoardView;
class EditSession;
class SessionDocument;
class SessionSignals;

// The skill board window: one officer's 49 slots drawn on the 20 x 8 grid, each in the
// cell its node names (its BoardView). A click on a drawn cell opens the node editor on
// that slot, a click on an empty cell opens it to move another slot there, a drag moves
// a slot. Its save writes the board table of all officers back into the data file. It
// changes the boards only through the document's session and redraws from its notices;
// its board edits, steps of the document's board history, can be undone (Ctrl+Z, the
// right-click menu) while it is open.
class frmSkillTreeUI : public QDialog {
    Q_OBJECT

public:
    // The window's load runs here, for officer `officer` (the opener's lID), which must
    // index both SkillRecords and BoardRecords of the document's archive. `document` must
    // outlive the window.
    frmSkillTreeUI(SessionDocument& document, std::int32_t officer, QWidget* owner = nullptr);
    ~frmSkillTreeUI() override;

    // The document's board history: cleared whenever the boards are read again, as
    // before every opening of the window.
    QUndoStack& boardHistory() { return *history_; }
    // The right-click menu, for features that add their actions to it.
    BoardMenu& boardMenu() { return *menu_; }

    // The officer shown, given at construction.
    std::int32_t lID() const { return lID_; }

    // Redraws all 160 cells and CellSlot for officer lID from the records in memory.
    void ShowSkill();

    // Puts slot `slot` into cell `cell` (0..159) through the session: only the node's X
    // and Y change, as one step of the board's history ("移动技能 <slot>"), and the
    // session's notice redraws the board. A drag of a drawn cell onto an empty one ends
    // here.
    void moveSlotToCell(int slot, int cell);

    // The board itself: cells, lines, links, marks, pointer (made by the load).
    BoardView* view() const { return view_; }
    // "导出图片…" of the right-click menu.
    BoardImageExport* imageExport() const { return export_; }

    // Frames cell `cell` (0..159) over the board, so that an opener can show the user one
    // slot (the board problems list does); -1 takes the frame away. A window opened
    // without it shows no frame.
    void frameCell(int cell);
    // The framed cell, -1 for none.
    int framedCell() const;

    // The slot drawn in each cell, -1 for an empty cell; rebuilt by every ShowSkill.
    const std::array<std::int32_t, GridCells>& CellSlot() const;

    // The event handlers, public so that tests can run them as the user would.
    void cmdSave_Click();
    void cmdCancel_Click();
    void lbl_Click(int index);

    // A click on cell `index` as the mouse gives it: the node editor opens once the
    // release has been handled, with the pointer's state reset first (see the .cpp).
    void clickCell(int index);

    // The controls, named as the window's design names them; the cells and the grid
    // lines are the view's children.
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    std::array<QLabel*, GridCells> lbl{};
    std::array<QFrame*, GridLineCount> Line1{};
    // "显示连线": the links drawn or not, remembered from one opening to the next.
    QCheckBox* chkShowLinks = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void createLinksSwitch();

    std::int32_t lID_;
    EditSession& session_;
    SessionSignals* sessionSignals_ = nullptr;
    QUndoStack* history_ = nullptr;
    BoardMenu* menu_ = nullptr;
    BoardView* view_ = nullptr;
    BoardImageExport* export_ = nullptr;
    BoardCellFrame* cellFrame_ = nullptr;
    bool centred_ = false;
    bool cellClickPending_ = false;
};

} // namespace quorlane

#pragma once

#include <array>
#include <cstdint>

#include <QDialog>

#include "archive/ArchiveState.h"
#include "editors/BoardGrid.h"

class QFrame;
class QLabel;
class QPushButton;

namespace quorlane {

class BoardTree;

// The skill board window: one officer's 49 slots drawn on the 20 x 8 grid, each in the
// cell its node names. A click on a drawn cell opens the node editor on that slot, a click
// on an empty cell opens it to move another slot there. Its save writes the board table
// of all officers back into the data file.
class frmSkillTreeUI : public QDialog {
    Q_OBJECT

public:
    // The window's load runs here, for officer `officer` (the opener's lID), which must
    // index both SkillRecords and BoardRecords of `state`.
    frmSkillTreeUI(ArchiveState& state, std::int32_t officer, QWidget* owner = nullptr);

    // The officer shown.
    std::int32_t lID = 0;

    // Redraws all 160 cells and CellSlot for officer lID from the records in memory.
    void ShowSkill();

    // Puts slot `slot` into cell `cell` (0..159): only the node's X and Y change, then
    // ShowSkill redraws. A drag of a drawn cell onto an empty one ends here.
    void moveSlotToCell(int slot, int cell);

    // The links, marks, pointer and menu of the board (made by the load).
    BoardTree* tree() const { return tree_; }

    // The slot drawn in each cell, -1 for an empty cell; rebuilt by every ShowSkill.
    const std::array<std::int32_t, BoardCellCount>& CellSlot() const { return cellSlot_; }

    // The event handlers, public so that tests can run them as the user would.
    void cmdSave_Click();
    void cmdCancel_Click();
    void lbl_Click(int index);

    // The controls, named as the window's design names them.
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    std::array<QLabel*, BoardCellCount> lbl{};
    std::array<QFrame*, GridLineCount> Line1{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void CreateCells();
    void setCellDrawn(int n, bool drawn);

    ArchiveState& state_;
    std::array<std::int32_t, BoardCellCount> cellSlot_{};
    bool centred_ = false;
    BoardTree* tree_ = nullptr;
};

} // namespace quorlane

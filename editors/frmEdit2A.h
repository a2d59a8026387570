#pragma once

#include <array>
#include <cstdint>

#include <QDialog>

#include "archive/ArchiveState.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorlane {

class frmSkillTreeUI;

// The board node editor: one node of officer lID, its six links, its cell and its slot,
// each number box paired with a list that always shows the same value. Opened by a cell
// of the board window (frmSkillTreeUI::lbl_Click), which fills the boxes for edit mode
// (a drawn cell: only the links change) or move mode (an empty cell: a chosen slot is
// moved there). Its apply writes the node into BoardRecords and redraws the board.
class frmEdit2A : public QDialog {
    Q_OBJECT

public:
    // The window's load runs here, building the lists for `officer` (the board's lID).
    frmEdit2A(ArchiveState& state, std::int32_t officer, frmSkillTreeUI& board);

    // The officer edited.
    std::int32_t lID = 0;

    // The link lists cmb(0..5) hold the 49 slots and then this entry for 255, no link.
    static constexpr int LinkEntryCount = 50;
    static constexpr int SlotEntryCount = 49;

    // The event handlers, one per control array, given the element's index. The boxes
    // and lists are wired to them: cmb Click is any change of the selection, txtEdit
    // Change any change of the text, by the user or by the program alike.
    void cmb_Click(int index);
    void txtEdit_Change(int index);
    void txtEdit_GotFocus(int index);
    void cmdSet_Click();
    void cmdCancel_Click();

    // The controls, named as the window's design names them. cmb(6) and cmb(7) do not
    // exist (the position boxes have no list).
    std::array<QLineEdit*, 9> txtEdit{};
    std::array<QComboBox*, 9> cmb{};
    std::array<QLabel*, 9> lblCap{};
    std::array<QLabel*, 4> Label1{};
    QFrame* Line1 = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdSet = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void FillNodeLists();
    void StoreNode();
    void linkBoxChanged(int k);
    void slotBoxChanged();
    void slotChosen(int j);

    ArchiveState& state_;
    frmSkillTreeUI& board_;
    bool centred_ = false;
};

} // namespace quorlane

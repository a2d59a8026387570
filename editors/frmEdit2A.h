#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <QDialog>

#include "archive/BoardRecords.h"
#include "archive/SkillRecords.h"
#include "session/SessionTypes.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorlane {

// The board node editor: one node of officer lID, its six links, its cell and its slot,
// each number box paired with a list that always shows the same value. Opened by a cell
// of the board window (frmSkillTreeUI::lbl_Click), which asks for edit mode (editNode: a
// drawn cell, only the links change) or move mode (moveIntoCell: an empty cell, a chosen
// slot is moved there). Its apply hands the node to its opener (nodeStored(), then
// stored()); it never writes a record itself.
class frmEdit2A : public QDialog {
    Q_OBJECT

public:
    // The window's load runs here, building the lists for `officer` (the board's lID)
    // from its skill record and its board, which it keeps a copy of.
    frmEdit2A(const OfficerSkills& skills, const OfficerBoard& board, std::int32_t officer, QWidget& owner);

    // Edit mode for slot `slot` (0..48): the boxes take its node's bytes, the caption
    // "编辑技能 - " and the slot. Move mode for board cell `cell` (0..159): the position
    // boxes take the cell's column and row, the slot row is enabled and starts on slot 0,
    // the caption is "移动其它技能到这里". Each write goes through the box rules.
    void editNode(int slot);
    void moveIntoCell(int cell);

    // What the apply stored: the node's slot, all eight bytes, and whether it was a move.
    struct StoredNode {
        int slot = 0;
        BoardNode node;
        NodeEditKind kind = NodeEditKind::Edit;
    };
    // Empty until the apply button is pressed.
    const std::optional<StoredNode>& stored() const { return stored_; }

    // The officer edited, given at construction.
    std::int32_t lID() const { return lID_; }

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

    // Which element of the control arrays is which row: txtEdit(k) and cmb(k) for link k
    // (0..5, the node's link k), the position boxes txtEdit(6) and txtEdit(7) (the node's
    // X and Y bytes), the slot row txtEdit(8) and cmb(8); the row labels lblCap(0..5) of
    // the links, then those of the slot, X and Y.
    static constexpr int LinkBoxCount = LinkByteCount;
    static constexpr int XBox = NodeXByte;
    static constexpr int YBox = NodeYByte;
    static constexpr int SlotBox = 8;
    static constexpr int SlotCaption = 6;
    static constexpr int XCaption = 7;
    static constexpr int YCaption = 8;

    // The controls, named as the window's design names them. cmb(6) and cmb(7) do not
    // exist (the position boxes have no list).
    std::array<QLineEdit*, SlotBox + 1> txtEdit{};
    std::array<QComboBox*, SlotBox + 1> cmb{};
    std::array<QLabel*, YCaption + 1> lblCap{};

    QLineEdit* xBox() const { return txtEdit[XBox]; }
    QLineEdit* yBox() const { return txtEdit[YBox]; }
    QLineEdit* slotBox() const { return txtEdit[SlotBox]; }
    QComboBox* slotList() const { return cmb[SlotBox]; }
    std::array<QLabel*, 4> Label1{};
    QFrame* Line1 = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdSet = nullptr;

signals:
    // The apply button stored a node; the window closes right after.
    void nodeStored();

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

    std::int32_t lID_;
    OfficerSkills skills_;
    OfficerBoard board_;
    NodeEditKind mode_ = NodeEditKind::Edit;
    std::optional<StoredNode> stored_;
    bool centred_ = false;
};

} // namespace quorlane

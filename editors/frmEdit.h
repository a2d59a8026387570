#pragma once

#include <array>
#include <cstdint>

#include <QDialog>

#include "archive/SkillRecords.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorlane {

struct ArchiveState;
class frmMain;

// The skill slot editor: one row per skill slot, a list of the 66 skills and a box for
// the id, kept in step with each other. Changed rows turn yellow; the apply button writes
// the changed slots into every officer selected in the main window's list. Constructing
// it is loading it: the rows are filled from the officer `MainSelected`; destroying it
// unloads it, and every edit not applied is gone.
class frmEdit : public QDialog {
    Q_OBJECT

public:
    // `main` owns the editor and gives it the officers and the list; `mainSelected` is the
    // officer whose slots fill the rows, a valid index into its SkillRecords.
    frmEdit(frmMain& main, std::int32_t mainSelected);

    std::int32_t MainSelected() const { return mainSelected_; }

    // Control arrays, element i belonging to slot i. Object names "lblCap(i)", "cmb(i)",
    // "txtEdit(i)".
    std::array<QLabel*, SlotCount> lblCap{};
    std::array<QComboBox*, SlotCount> cmb{};
    std::array<QLineEdit*, SlotCount> txtEdit{};
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdSet = nullptr;
    QFrame* Line1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void designRowZero();
    void designButtons();
    void CreateSlotRows(int count);
    void wireRows();
    void FillSlotLists();
    void setFocusOrder();

    void cmbClick(int index);
    void txtEditChange(int index);
    void txtEditGotFocus(int index);
    void cmdSetClick();
    void cmdCancelClick();

    void markRow(int index);
    void ApplySlotEdits();

    frmMain& main_;
    ArchiveState& state_;
    std::int32_t mainSelected_;
    std::array<bool, SlotCount> SlotChanged{};
    bool centred_ = false;
    int clickedInto_ = -1;  // the box that a click has just given the focus
};

} // namespace quorlane

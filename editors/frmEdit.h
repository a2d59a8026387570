#pragma once

#include <array>
#include <cstdint>

#include <QDialog>

#include "archive/SkillRecords.h"
#include "session/SessionTypes.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorlane {

// The skill slot editor: one row per skill slot, a list of the 66 skills and a box for
// the id, kept in step with each other. Changed rows turn yellow; the apply button hands
// the changed slots to its opener (applied(), then changedSlots()), which sets them for
// every officer selected. It never writes a record. Constructing it is loading it: the
// rows are filled from the record it is given; destroying it unloads it, and every edit
// not applied is gone.
class frmEdit : public QDialog {
    Q_OBJECT

public:
    // `owner` owns the editor; `record` is the skill record of officer `mainSelected`,
    // whose slots fill the rows.
    frmEdit(QWidget& owner, std::int32_t mainSelected, const OfficerSkills& record);

    std::int32_t MainSelected() const { return mainSelected_; }

    // Each changed slot (its row yellow) with the id its list shows, in slot order.
    SlotEdits changedSlots() const;

signals:
    // The apply button was pressed; the window closes right after.
    void applied();

public:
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

    void cmb_Click(int index);
    void txtEdit_Change(int index);
    void txtEdit_GotFocus(int index);
    void cmdSet_Click();
    void cmdCancel_Click();

    void markRow(int index);

    QWidget& owner_;
    OfficerSkills record_;
    std::int32_t mainSelected_;
    std::array<bool, SlotCount> SlotChanged{};
    bool centred_ = false;
    int clickedInto_ = -1;  // the box that a click has just given the focus
};

} // namespace quorlane

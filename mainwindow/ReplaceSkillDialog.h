#pragma once

#include <cstdint>
#include <optional>

#include <QDialog>
#include <QString>

#include "archive/ArchiveState.h"
#include "session/SessionTypes.h"
#include "session/SkillReplacement.h"

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace quorlane {

class frmMain;

// The officers a replacement may go over: those selected in the list, those it shows
// (not hidden), every one.
struct ReplaceScopes {
    OfficerRanges selected;
    OfficerRanges shown;
    OfficerRanges all;
};

// What the dialog was asked to do: skill `from` given skill `to`, in the slots of `span`,
// over `officers` (one of the scopes).
struct ReplaceRequest {
    std::uint8_t from = 0;
    std::uint8_t to = 0;
    SlotSpan span;
    OfficerRanges officers;
};

// "替换技能": skill A to skill B (each a drop-down of the 66 numbered entries that also
// takes an id 0..255, an entry or a name typed in, as the command line does), in slots
// a..b (all by default), over the selected, the shown or all officers (the selected when
// two or more are selected, all otherwise). It says how many slots of how many officers
// it will change (CountReplacement over `state`) before anything is done, and its
// "替换" is usable only when that is something. It changes nothing itself: the caller
// reads request() once it was accepted.
class ReplaceSkillDialog : public QDialog {
    Q_OBJECT

public:
    ReplaceSkillDialog(const ArchiveState& state, ReplaceScopes scopes, QWidget* owner = nullptr);

    // The choice as the controls hold it now; nullopt while a skill is no skill or the
    // slots run backwards.
    std::optional<ReplaceRequest> request() const;
    // What the choice changes now.
    ReplacePlan plan() const { return plan_; }

    QComboBox* cmbFrom = nullptr;
    QComboBox* cmbTo = nullptr;
    QSpinBox* spnFirst = nullptr;
    QSpinBox* spnLast = nullptr;
    QRadioButton* optSelected = nullptr;
    QRadioButton* optShown = nullptr;
    QRadioButton* optAll = nullptr;
    QLabel* lblCount = nullptr;
    QPushButton* cmdReplace = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void update();

    const ArchiveState& state_;
    ReplaceScopes scopes_;
    ReplacePlan plan_;
};

// "替换技能…" of the officer list: the dialog over `main` for the list's selected and shown
// rows, then the replacement as one step of the skill history ("替换技能 - …").
void ReplaceSkillInList(frmMain& main);

// Adds "替换技能…" to `menu` (the list's right-click menu), enabled once an archive is open.
void AddReplaceSkillAction(QMenu& menu, frmMain& main);

} // namespace quorlane

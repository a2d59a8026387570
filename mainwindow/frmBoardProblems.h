#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <QDialog>
#include <QString>

#include "archive/BoardFaultScan.h"
#include "archive/BoardMends.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;

namespace quorlane {

class BoardProblemsModel;
class ContextMenu;
class SessionDocument;

// "检查技能盘…": every fault the board rules find on the boards of all officers, one row
// each (officer, slot, skill and the text `quorlane-skills check` prints), with their
// count in the title. The list fills itself while it is shown and can be stopped; a
// double click opens the row's board with the faulty slot's cell framed; a plain mend is
// one button per fault kind, each one step of the document's board history (Ctrl+Z, the
// list's right-click menu), written by the board table's save (cmdSave). Whatever changes
// a board listed already lists it again.
//
// The fill runs on the windows' own thread, a slice of the event loop at a time: every
// edit happens on that thread too, so between two slices nothing can be half changed,
// and no copy of the boards (392 bytes an officer) is made. Each slice scans officers
// nothing changes during its run; a board edited before its slice is scanned as it
// stands then, one edited after is scanned again at once.
class frmBoardProblems : public QDialog {
    Q_OBJECT

public:
    // The mend buttons, one per fault kind that has a plain mend, in this order.
    static constexpr std::array<FaultKind, 4> MendableKinds{
        FaultKind::RequirementWithoutUnlock, FaultKind::UnlockWithoutRequirement, FaultKind::StrayLinkValue,
        FaultKind::OffGrid};

    // The document's boards must be loaded; `document` must outlive the window. The fill
    // starts with the window, from the first officer.
    explicit frmBoardProblems(SessionDocument& document, QWidget* owner = nullptr);
    ~frmBoardProblems() override;

    BoardProblemsModel& problems() { return *problems_; }
    // The list is still filling.
    bool isFilling() const;
    // Every officer was checked (and not stopped since).
    bool isComplete() const { return !isFilling() && next_ > lastOfficer_; }
    // The officer the fill checks next.
    std::int32_t nextOfficer() const { return next_; }

    // Starts the fill afresh from the first officer.
    void startFill();
    // How long a slice of the fill scans before it hands the thread back to the event
    // loop: 30 ms unless set (tests shorten it, to see many slices of a small table).
    void setSliceTime(int milliseconds) { sliceMilliseconds_ = milliseconds; }
    // The plain mend of the list's current row for the button of `kind`, if it offers one.
    std::optional<BoardMend> mendFor(FaultKind kind) const;

    // The event handlers, public so that tests can run them as the user would.
    void cmdStop_Click();
    void cmdMend_Click(int index);
    void cmdSave_Click();
    void lstProblems_DblClick(int row);

    // The cell the board window frames for a finding: where its slot is drawn, else the
    // cell it names when a higher slot hides it there, else, for a cell number beyond the
    // grid, the bottom row's cell of its column.
    static int frameCellOf(const OfficerBoard& board, int slot);

    // The controls.
    QProgressBar* prgFill = nullptr;
    QPushButton* cmdStop = nullptr;
    QTableView* lstProblems = nullptr;
    QLabel* lblSummary = nullptr;
    std::array<QPushButton*, MendableKinds.size()> cmdMend{};
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;

signals:
    // The fill came to its end (every officer checked) or was stopped.
    void fillEnded(bool complete);

private:
    void createControls();
    void fillSlice();
    void officersChanged(std::int32_t first, std::int64_t count);
    void rescanOfficer(std::int32_t officer);
    void updateTexts();
    void updateMendButtons();
    const BoardFinding* currentFinding() const;

    SessionDocument& document_;
    BoardProblemsModel* problems_ = nullptr;
    ContextMenu* menu_ = nullptr;
    QTimer* slices_ = nullptr;
    std::int32_t lastOfficer_ = -1;
    std::int32_t next_ = 0;
    int sliceMilliseconds_;
};

// The window's title for `count` faults found: complete or not.
QString BoardProblemsTitle(std::size_t count, bool filling, bool complete);

} // namespace quorlane

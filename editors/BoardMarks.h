#pragma once

#include <vector>

#include <QColor>
#include <QWidget>

namespace quorlane {

namespace markcolours {
inline const QColor Fault(220, 0, 0);
inline const QColor Required(30, 110, 235);
inline const QColor Unlocked(20, 160, 70);
inline const QColor DropAllowed(20, 160, 70);
} // namespace markcolours

// What the board window draws over its cells: a small red corner mark on each cell whose
// slot has a fault, a coloured frame around the cells of the slots that the pointed slot
// requires and unlocks, and, while a slot is dragged, a frame around the empty cell it
// would drop into. Takes no mouse input.
class BoardMarks : public QWidget {
public:
    explicit BoardMarks(QWidget* board);

    void setFaultCells(std::vector<int> cells);
    void setNeighbourCells(std::vector<int> required, std::vector<int> unlocked);
    void setDropCell(int cell);  // -1 for none

    const std::vector<int>& faultCells() const { return faultCells_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<int> faultCells_;
    std::vector<int> required_;
    std::vector<int> unlocked_;
    int dropCell_ = -1;
};

} // namespace quorlane

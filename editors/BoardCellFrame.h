#pragma once

#include <QColor>
#include <QWidget>

namespace quorlane {

// A frame around one cell of the board window, for a window that opens the board to show
// one slot (the board problems list's double click). It lies over the board, takes no
// mouse input, and is not part of the board's picture (its export): it belongs to the
// window, not to the board view.
class BoardCellFrame : public QWidget {
public:
    static inline const QColor Colour{255, 140, 0};

    explicit BoardCellFrame(QWidget& window);

    // Frames cell `cell` (0..159); -1 or any other value frames none.
    void setCell(int cell);
    int cell() const { return cell_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int cell_ = -1;
};

} // namespace quorlane

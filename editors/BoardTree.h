#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <QImage>
#include <QObject>
#include <QPoint>

#include "archive/ArchiveState.h"
#include "editors/BoardGrid.h"

class QCheckBox;

namespace quorlane {

class BoardImageExport;
class BoardLinksPainter;
class BoardMarks;
class frmSkillTreeUI;

// The board window as a picture of its tree: the links drawn under the cells (the check
// box "显示连线" turns them off), faults marked in a corner of their cells, a pointed
// cell's links drawn stronger and its neighbours framed, its links and faults in its
// tooltip and accessible texts, a drawn cell dragged onto an empty one to move its slot,
// and "导出图片…" on the window's right-click menu, which exports the picture.
class BoardTree : public QObject {
public:
    BoardTree(frmSkillTreeUI& board, const ArchiveState& state);

    // Takes the board again from the records in memory; the window's ShowSkill calls it
    // after every redraw of the cells.
    void refresh();

    // The grid as shown, cells and lines, without the pointer's emphasis, at `scale`
    // times the window's pixels.
    QImage renderImage(qreal scale);

    QCheckBox* chkShowLinks = nullptr;
    BoardLinksPainter* links() const { return links_; }
    BoardMarks* marks() const { return marks_; }
    BoardImageExport* imageExport() const { return export_; }
    int hoveredCell() const { return hoveredCell_; }

    // Forgets the pointer: no cell pointed at, no press, no drag. The window calls it
    // before it opens the node editor from a click, so that nothing of the click's
    // handling outlives it into the editor's modal loop.
    void resetPointer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int cellOf(QObject* watched) const;
    int cellAt(const QPoint& boardPoint) const;
    void setHoveredCell(int cell);
    void showEmphasis();
    bool dragEvent(int cell, QEvent* event);

    frmSkillTreeUI& board_;
    const ArchiveState& state_;
    BoardLinksPainter* links_ = nullptr;
    BoardMarks* marks_ = nullptr;
    BoardImageExport* export_ = nullptr;
    int hoveredCell_ = -1;

    // A press on a drawn cell becomes a drag once the pointer has moved far enough. The
    // slot pressed is kept: an undo or redo during the drag may move it away.
    int pressedCell_ = -1;
    std::int32_t pressedSlot_ = -1;
    QPoint pressedAt_;
    bool dragging_ = false;
};

} // namespace quorlane

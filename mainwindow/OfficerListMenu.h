#pragma once

#include <functional>
#include <vector>

#include <QObject>
#include <QPoint>

class QMenu;
class QTableView;
class QUndoStack;
class QWidget;

namespace quorlane {

// The officer list's right-click menu: undo and redo of the skill edits first, then the
// parts other features add, each after a separator. It is built afresh at every right
// click, so every text and enabled state is that moment's.
class OfficerListMenu : public QObject {
    Q_OBJECT

public:
    // Shows itself at a right click on `list`; undo and redo act on `history`.
    OfficerListMenu(QTableView& list, QUndoStack& history);

    // A feature's actions: `fill` adds them to the menu being built (it may read the
    // list's selection as it stands then). Parts follow in the order they were added.
    using Part = std::function<void(QMenu& menu)>;
    void addPart(Part fill);

    // The menu a right click shows now, owned by `parent` (or by the caller when null).
    QMenu* build(QWidget* parent = nullptr) const;

private:
    void popUp(const QPoint& at);

    QTableView& list_;
    QUndoStack& history_;
    std::vector<Part> parts_;
};

} // namespace quorlane

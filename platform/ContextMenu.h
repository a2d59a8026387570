#pragma once

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include <QObject>
#include <QPoint>
#include <QString>

class QMenu;
class QWidget;

namespace quorlane {

// A right-click menu built afresh at every right click from the parts the window and its
// features add, in the order they were added, a separator between two parts, so that
// every text and enabled state is that moment's. The officer list's and the board's.
class ContextMenu : public QObject {
    Q_OBJECT

public:
    // Shows itself at a right click on `widget`, the menu named `name`. `origin` is the
    // widget whose coordinates the click comes in (a scroll area's viewport; `widget`
    // itself when null).
    ContextMenu(QWidget& widget, QString name, QWidget* origin = nullptr);

    // A part's actions: `fill` adds them to the menu being built; `at` is the click in
    // the origin's coordinates. A part that needs no place may take the menu alone.
    using Part = std::function<void(QMenu& menu, const QPoint& at)>;
    template <typename Fill>
    void addPart(Fill fill)
    {
        if constexpr (std::is_invocable_v<Fill&, QMenu&>)
            parts_.push_back([fill = std::move(fill)](QMenu& menu, const QPoint&) mutable { fill(menu); });
        else
            parts_.push_back(Part(std::move(fill)));
    }

    // The menu a right click at `at` shows now, owned by `parent` (or by the caller when
    // null).
    QMenu* build(const QPoint& at = {}, QWidget* parent = nullptr) const;

private:
    void popUp(const QPoint& at);

    QWidget& widget_;
    QWidget& origin_;
    QString name_;
    std::vector<Part> parts_;
};

} // namespace quorlane

/*
 * Answers each context-menu request on the widget by building a menu from the stored parts,
 * running it and discarding it.
 */
#include "platform/ContextMenu.h"

#include <memory>

#include <QMenu>
#include <QWidget>

namespace quorlane {

ContextMenu::ContextMenu(QWidget& widget, QString name, QWidget* origin)
    : QObject(&widget), widget_(widget), origin_(origin ? *origin : widget), name_(std::move(name))
{
    widget_.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&widget_, &QWidget::customContextMenuRequested, this, &ContextMenu::popUp);
}

QMenu* ContextMenu::build(const QPoint& at, QWidget* parent) const
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(name_);
    for (std::size_t k = 0; k < parts_.size(); ++k) {
        if (k > 0)
            menu->addSeparator();
        parts_[k](*menu, at);
    }
    return menu;
}

void ContextMenu::popUp(const QPoint& at)
{
    // Built without a parent, so this pointer is its sole owner; exec returns once the menu has
    // closed, and it is deleted then.
    const std::unique_ptr<QMenu> menu(build(at));
    menu->exec(origin_.mapToGlobal(at));
}

} // namespace quorlane

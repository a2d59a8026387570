/*
 * Builds the officer list's context menu on request: popUp() calls build(), which runs the
 * registered parts in order, and the menu is destroyed once it closes.
 */
#include "mainwindow/OfficerListMenu.h"

#include <memory>
#include <utility>

#include <QMenu>
#include <QTableView>

#include "session/qt/UndoSteps.h"

namespace quorlane {

// The history is held by reference and must outlive this object.
OfficerListMenu::OfficerListMenu(QTableView& list, QUndoStack& history)
    : QObject(&list), list_(list), history_(history)
{
    // Qt emits customContextMenuRequested only under this policy.
    list_.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&list_, &QWidget::customContextMenuRequested, this, &OfficerListMenu::popUp);
}

void OfficerListMenu::addPart(Part fill)
{
    parts_.push_back(std::move(fill));
}

QMenu* OfficerListMenu::build(QWidget* parent) const
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("lstMainMenu"));
    AddUndoActions(*menu, history_);
    for (const Part& part : parts_) {
        menu->addSeparator();
        part(*menu);
    }
    return menu;
}

void OfficerListMenu::popUp(const QPoint& at)
{
    // A scroll area reports the click in its viewport's coordinates.
    const std::unique_ptr<QMenu> menu(build());
    // exec() returns after the menu has closed, so the unique_ptr can own it; a call that did not
    // wait would destroy the menu while it was opening.
    menu->exec(list_.viewport()->mapToGlobal(at));
}

} // namespace quorlane

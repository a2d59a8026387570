#pragma once

// Right-clicks a widget and works its context menu while it is open: the menu runs its
// own event loop, so the answer is armed first and polls for the menu.
//
//     const auto entries = test::RightClickMenu(list.viewport(), point, QStringLiteral("撤销 编辑技能 - 曹操"));

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QList>
#include <QMenu>
#include <QTimer>
#include <QtTest>

namespace quorlane::test {

struct MenuEntry {
    QString text;
    bool enabled = false;
    friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

// Sends `widget` the context menu event of a right click at `at` (its coordinates), reads
// the actions of the menu that opens and chooses the one whose text is `choose` (by the
// keyboard, as a user would), or closes the menu when `choose` is empty or not there.
// Returns the menu's actions, separators left out; nothing when no menu opened.
inline QList<MenuEntry> RightClickMenu(QWidget* widget, const QPoint& at, const QString& choose = {})
{
    QList<MenuEntry> entries;
    QTimer poll;
    QDeadlineTimer deadline(5000);
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            if (deadline.hasExpired())
                poll.stop();
            return;
        }
        poll.stop();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            entries.push_back({action->text(), action->isEnabled()});
            if (!choose.isEmpty() && action->text() == choose && action->isEnabled())
                chosen = action;
        }
        if (chosen != nullptr) {
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            menu->close();
        }
    });
    poll.start();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    return entries;
}

} // namespace quorlane::test

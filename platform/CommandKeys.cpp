#include "platform/CommandKeys.h"

#include <utility>

#include <QAction>
#include <QApplication>
#include <QWidget>

namespace quorlane {

QAction* BindKey(QWidget& window, const QKeySequence& key, const QString& name, std::function<void()> act,
                 Qt::ShortcutContext context)
{
    auto* action = new QAction(&window);
    action->setObjectName(name);
    action->setShortcut(key);
    action->setShortcutContext(context);
    QObject::connect(action, &QAction::triggered, &window, [&window, act = std::move(act)] {
        // While a modal window over this one is open (an editor it opened), the keys are
        // that window's, wherever the focus was left behind.
        const QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal != window.window())
            return;
        act();
    });
    window.addAction(action);
    return action;
}

void ShowKey(QWidget& button, const QKeySequence& key)
{
    button.setToolTip(key.toString(QKeySequence::NativeText));
}

void ShowKey(QAction& entry, const QKeySequence& key)
{
    entry.setShortcut(key);
    entry.setShortcutContext(Qt::WidgetShortcut);
    entry.setShortcutVisibleInContextMenu(true);
}

} // namespace quorlane

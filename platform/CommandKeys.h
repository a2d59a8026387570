#pragma once

#include <functional>

#include <QKeySequence>
#include <QString>
#include <Qt>

class QAction;
class QWidget;

namespace quorlane {

// A command's key on `window`: `act` runs when the key is pressed while the focus is in
// the window or one of its controls, never in a window it opens (the slot editor and the
// node editor keep their own keys), nor while a modal window is open over it. The action is `window`'s, named `name`. A narrower
// `context` (Qt::WidgetShortcut) binds it on `window` alone, such as the officer list.
QAction* BindKey(QWidget& window, const QKeySequence& key, const QString& name, std::function<void()> act,
                 Qt::ShortcutContext context = Qt::WidgetWithChildrenShortcut);

// Shows `key` at the right of a menu entry: the key bound elsewhere for the same command
// (BindKey, or the undo keys). The entry itself takes the key only while its menu is
// open, so it never competes with the window's.
void ShowKey(QAction& entry, const QKeySequence& key);
// Shows `key` in the tool tip of the button whose command it is, the button's text
// staying as designed.
void ShowKey(QWidget& button, const QKeySequence& key);

} // namespace quorlane

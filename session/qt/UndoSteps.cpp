/*
 * Puts session commands on a QUndoStack and offers undo and redo as menu entries and as window
 * shortcuts. An UndoStep owns one command and forwards to it, and PushEdit is the way a command
 * enters a history. Menu entries take their text and enabled state when they are added; the
 * shortcut actions stay enabled and rely on the stack doing nothing when no step is left.
 */
#include "session/qt/UndoSteps.h"

#include <utility>

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QUndoStack>
#include <QWidget>

#include "platform/CommandKeys.h"

namespace quorlane {

UndoStep::UndoStep(std::unique_ptr<SessionCommand> command) : command_(std::move(command))
{
    // The stack hands this text back through undoText() and redoText(), from which the menu
    // entries are built.
    setText(QString::fromStdString(command_->text()));
}

void UndoStep::redo()
{
    command_->redo();
}

void UndoStep::undo()
{
    command_->undo();
}

void PushEdit(QUndoStack& history, std::unique_ptr<SessionCommand> command)
{
    // A null command adds no step. push() takes ownership and calls redo() at once, so this is
    // where the edit is first applied; it also deletes any undone steps above the current one.
    if (command)
        history.push(new UndoStep(std::move(command)));
}

namespace {
QString menuText(const QString& verb, bool possible, const QString& step)
{
    // For a step named 编辑技能 - 曹操 the entry reads 撤销 编辑技能 - 曹操; with nothing to undo it is the verb
    // alone.
    return possible ? verb + QLatin1Char(' ') + step : verb;
}
} // namespace

QString UndoMenuText(const QUndoStack& history)
{
    return menuText(QStringLiteral("撤销"), history.canUndo(), history.undoText());
}

QString RedoMenuText(const QUndoStack& history)
{
    return menuText(QStringLiteral("重做"), history.canRedo(), history.redoText());
}

// Text and enabled state are a snapshot: nothing here follows the stack afterwards, so a menu has
// to be filled again to show later steps.
void AddUndoActions(QMenu& menu, QUndoStack& history)
{
    QAction* undo = menu.addAction(UndoMenuText(history));
    undo->setObjectName(QStringLiteral("undo"));
    undo->setEnabled(history.canUndo());
    QObject::connect(undo, &QAction::triggered, &history, &QUndoStack::undo);
    ShowKey(*undo, QKeySequence(Qt::CTRL | Qt::Key_Z));

    QAction* redo = menu.addAction(RedoMenuText(history));
    redo->setObjectName(QStringLiteral("redo"));
    redo->setEnabled(history.canRedo());
    ShowKey(*redo, QKeySequence(Qt::CTRL | Qt::Key_Y));
    QObject::connect(redo, &QAction::triggered, &history, &QUndoStack::redo);
}

void AddUndoKeys(QWidget& window, QUndoStack& history)
{
    auto* undo = new QAction(&window);
    undo->setObjectName(QStringLiteral("undoKeys"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // The keys act while this window is the active one, so windows with different histories can
    // use the same keys.
    undo->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(undo, &QAction::triggered, &history, &QUndoStack::undo);
    // Being the window's child only settles when the action is deleted; the shortcut works once
    // the action is added to the widget.
    window.addAction(undo);

    auto* redo = new QAction(&window);
    redo->setObjectName(QStringLiteral("redoKeys"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    redo->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(redo, &QAction::triggered, &history, &QUndoStack::redo);
    window.addAction(redo);
}

} // namespace quorlane

#pragma once

#include <memory>

#include <QString>
#include <QUndoCommand>

#include "session/SessionCommand.h"

class QMenu;
class QUndoStack;
class QWidget;

namespace quorlane {

// A session command on a QUndoStack: the stack's redo and undo run the command's, and
// its text is the command's.
class UndoStep : public QUndoCommand {
public:
    explicit UndoStep(std::unique_ptr<SessionCommand> command);

    void redo() override;
    void undo() override;

    const SessionCommand& command() const { return *command_; }

private:
    std::unique_ptr<SessionCommand> command_;
};

// Pushes `command` onto `history`, which runs it. Nothing for a null command.
void PushEdit(QUndoStack& history, std::unique_ptr<SessionCommand> command);

// The menu texts of the next undo and redo: "撤销 " / "重做 " and the step's text, or the
// bare word when there is no such step.
QString UndoMenuText(const QUndoStack& history);
QString RedoMenuText(const QUndoStack& history);

// Appends "撤销 …" and "重做 …" for `history` to `menu`, each disabled when there is no
// such step; their object names are "undo" and "redo", and they show their keys (Ctrl+Z,
// Ctrl+Y).
void AddUndoActions(QMenu& menu, QUndoStack& history);

// Ctrl+Z undoes; Ctrl+Y and Ctrl+Shift+Z redo, while `window` is the active window (a
// modal window over it takes its own keys).
void AddUndoKeys(QWidget& window, QUndoStack& history);

} // namespace quorlane

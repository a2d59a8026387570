#pragma once

#include <optional>

#include "mainwindow/UnsavedEdits.h"

class QMenu;
class QUndoStack;
class QWidget;

namespace quorlane {

class SessionDocument;

// The moments that drop edits keep them first, through `keeper`. Nothing stops for a
// failure to keep: it is shown in an error box over `reportTo` ("保留未保存的修改"), or,
// with no `reportTo` (a closing window, which asks and shows nothing), written to the
// debug output only.

// Collects the unsaved edits of `scope` before the moment that drops them (nullopt when
// there is none, or when they could not be read, reported).
std::optional<UnsavedEditsKeeper::Pending> CollectUnsavedEdits(const UnsavedEditsKeeper& keeper, EditScope scope,
                                                               QWidget* reportTo);
// Writes what CollectUnsavedEdits gave, once the moment happened.
void WriteUnsavedEdits(UnsavedEditsKeeper& keeper, const std::optional<UnsavedEditsKeeper::Pending>& pending,
                       KeepMoment moment, QWidget* reportTo);
// Both at once, for a moment after which nothing can fail any more (a window closing).
void KeepUnsavedEdits(UnsavedEditsKeeper& keeper, EditScope scope, KeepMoment moment, QWidget* reportTo);

// "恢复未保存的修改…": lists the sets kept for the document's archive in a small dialog
// over `owner`, then shows the one chosen in the change-set dialog and applies it as
// "应用更改集…" does (its slots one step of the skill history, its nodes written at once).
void RestoreUnsavedEdits(SessionDocument& document, QWidget& owner);

// Adds "恢复未保存的修改…" to a menu over `owner` (the officer list's); usable once an
// archive is open.
void AddUnsavedEditsActions(QMenu& menu, SessionDocument& document, QWidget& owner);

} // namespace quorlane

#pragma once

class QDialog;
class QWidget;

namespace quorlane {

// Shows a dialog modally, owned by `owner` (it stays above it, and the owner takes no
// input until it closes); returns when it has closed, with the dialog's result code.
int ShowModal(QDialog& dialog, QWidget* owner);

} // namespace quorlane

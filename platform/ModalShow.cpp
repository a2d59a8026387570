#include "platform/ModalShow.h"

#include <QDialog>
#include <QWidget>

namespace quorlane {

int ShowModal(QDialog& dialog, QWidget* owner)
{
    if (owner != nullptr && dialog.parentWidget() != owner) {
        // Re-parenting resets the window flags; keep the dialog's own.
        const Qt::WindowFlags flags = dialog.windowFlags();
        dialog.setParent(owner, flags);
    }
    dialog.setWindowModality(Qt::ApplicationModal);
    return dialog.exec();
}

} // namespace quorlane

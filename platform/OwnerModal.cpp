#include "OwnerModal.h"

#include <QWidget>

void MakeOwnerModal(QWidget* window) {
    if (window == nullptr) {
        return;
    }
    // Qt blocks the chain of transient parents of a window-modal window: with no owner there is
    // none, and the dialog would block nothing.
    window->setWindowModality(window->parentWidget() != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
}

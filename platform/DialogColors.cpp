#include "DialogColors.h"

#include <QApplication>
#include <QWidget>

QPalette DialogPalette() {
    QPalette palette = QApplication::palette();
    const QColor gray(192, 192, 192);
    const QColor black(0, 0, 0);
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, gray);
        palette.setColor(group, QPalette::WindowText, black);
        palette.setColor(group, QPalette::Button, gray);
        palette.setColor(group, QPalette::ButtonText, black);
        palette.setColor(group, QPalette::Text, black);
    }
    palette.setColor(QPalette::Disabled, QPalette::Window, gray);
    palette.setColor(QPalette::Disabled, QPalette::Button, gray);
    // Greyed text must still read on the grey: the desktop's own disabled grey is about as
    // light as the background and would make a disabled label vanish.
    const QColor darkGray(128, 128, 128);
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        palette.setColor(QPalette::Disabled, role, darkGray);
    }
    return palette;
}

void ApplyDialogColors(QWidget* widget) {
    if (widget == nullptr)
        return;
    widget->setPalette(DialogPalette());
    widget->setAutoFillBackground(true);
}

void InstallDialogColors() {
    // A class palette reaches every QDialog, including the message boxes and choosers that Qt
    // itself builds, without a style sheet (which would change how every control draws).
    QApplication::setPalette(DialogPalette(), "QDialog");
}

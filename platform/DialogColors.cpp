#include "DialogColors.h"

#include <QApplication>
#include <QWidget>

namespace {

// The roles of one colour group, in the program's grey look.
struct GroupColors {
    QColor text;   // WindowText, Text, ButtonText
    QColor base;   // an edit's or a list's ground
    QColor window; // the dialog's and a button's face
};

void SetGroup(QPalette& palette, QPalette::ColorGroup group, const GroupColors& colors) {
    const QColor white(255, 255, 255);
    const QColor black(0, 0, 0);
    palette.setColor(group, QPalette::Window, colors.window);
    palette.setColor(group, QPalette::WindowText, colors.text);
    palette.setColor(group, QPalette::Base, colors.base);
    palette.setColor(group, QPalette::AlternateBase, colors.base);
    palette.setColor(group, QPalette::Text, colors.text);
    palette.setColor(group, QPalette::PlaceholderText, QColor(128, 128, 128));
    palette.setColor(group, QPalette::Button, colors.window);
    palette.setColor(group, QPalette::ButtonText, colors.text);
    palette.setColor(group, QPalette::BrightText, white);
    // The bevels of buttons, frames and check boxes: white light, grey and black shadows.
    palette.setColor(group, QPalette::Light, white);
    palette.setColor(group, QPalette::Midlight, QColor(223, 223, 223));
    palette.setColor(group, QPalette::Mid, QColor(160, 160, 160));
    palette.setColor(group, QPalette::Dark, QColor(128, 128, 128));
    palette.setColor(group, QPalette::Shadow, black);
    palette.setColor(group, QPalette::Highlight, QColor(0, 0, 128));
    palette.setColor(group, QPalette::HighlightedText, white);
    palette.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 225));
    palette.setColor(group, QPalette::ToolTipText, black);
    palette.setColor(group, QPalette::Link, QColor(0, 0, 255));
    palette.setColor(group, QPalette::LinkVisited, QColor(128, 0, 128));
}

} // namespace

// Built from nothing rather than from the desktop's palette: a role left to the theme would be
// the theme's (a dark base under black text, say).
QPalette DialogPalette() {
    QPalette palette;
    const QColor gray(192, 192, 192);
    const GroupColors normal{QColor(0, 0, 0), QColor(255, 255, 255), gray};
    SetGroup(palette, QPalette::Active, normal);
    SetGroup(palette, QPalette::Inactive, normal);
    // Greyed text must still read on the grey and on an edit's white: the desktop's own
    // disabled grey is about as light as the background and would make a disabled label vanish.
    SetGroup(palette, QPalette::Disabled, {QColor(128, 128, 128), QColor(255, 255, 255), gray});
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(128, 128, 128));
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

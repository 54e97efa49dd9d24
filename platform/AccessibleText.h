#pragma once

#include <QAccessible>
#include <QString>

class QWidget;

// A window that paints its own text tells screen readers what it shows through this. The text
// is asked for only when a reader asks, so a window that repaints every second puts nothing on
// the accessibility bus by doing so.
class IAccessibleText {
public:
    virtual ~IAccessibleText() = default;
    // What the window shows now, as a reader should say it.
    virtual QString AccessibleText() const = 0;
    virtual QAccessible::Role AccessibleRole() const { return QAccessible::StaticText; }
};

// Gives every widget that implements IAccessibleText a read-only text interface; safe to call
// more than once. Each such widget calls it when it is made.
void InstallAccessibleTextFactory();

// Tells a listening reader that what the widget shows has changed (its name); nothing when no
// reader listens.
void AnnounceTextChanged(QWidget* widget);

// Tells a listening reader that the widget is an alert that wants attention now.
void AnnounceAlert(QWidget* widget);

#include "AccessibleText.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

// The read-only text of a self-painted widget: its name, and a text interface over the same
// string, so that a reader can say it whole or walk it by word and character.
class CAccessibleTextWidget : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    CAccessibleTextWidget(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name || t == QAccessible::Value)
            return Text();
        return QAccessibleWidget::text(t);
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // Nothing to select or edit in a painted text.
    void selection(int /*selectionIndex*/, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int /*startOffset*/, int /*endOffset*/) override {}
    void removeSelection(int /*selectionIndex*/) override {}
    void setSelection(int /*selectionIndex*/, int /*startOffset*/, int /*endOffset*/) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int /*position*/) override {}

    QString text(int startOffset, int endOffset) const override {
        const QString all = Text();
        if (startOffset < 0 || endOffset < startOffset)
            return {};
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Text().size()); }
    // The text's place is the widget's: the characters are painted, not laid out by Qt.
    QRect characterRect(int /*offset*/) const override { return rect(); }
    int offsetAtPoint(const QPoint& /*point*/) const override { return -1; }
    void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}
    QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    // Looked up on every call, never kept: while the widget is being destroyed its text source is
    // already gone, and a reader that asks then gets an empty text.
    QString Text() const {
        const auto* source = dynamic_cast<const IAccessibleText*>(object());
        return source != nullptr ? source->AccessibleText() : QString();
    }
};

QAccessibleInterface* AccessibleTextFactory(const QString& /*key*/, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    const auto* source = dynamic_cast<const IAccessibleText*>(object);
    if (widget == nullptr || source == nullptr)
        return nullptr;
    return new CAccessibleTextWidget(widget, source->AccessibleRole()); // Qt's cache owns it
}

} // namespace

void InstallAccessibleTextFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(AccessibleTextFactory);
        return true;
    }();
    (void)installed;
}

void AnnounceTextChanged(QWidget* widget) {
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void AnnounceAlert(QWidget* widget) {
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

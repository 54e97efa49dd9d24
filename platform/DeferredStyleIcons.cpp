/*
 * Wraps the application's style in a proxy that hands out the two tool bar extension arrows as
 * placeholders. The proxy answers a request for one with an icon whose engine holds just the base
 * style and the icon's number. The engine's first paint, measurement or null check fetches the
 * real icon, and later calls reuse it.
 */
#include "DeferredStyleIcons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>

#include <optional>

namespace {

// An icon that asks the style for the real one the first time it is drawn or measured.
class DeferredIconEngine : public QIconEngine {
public:
    DeferredIconEngine(const QStyle* style, QStyle::StandardPixmap which) : m_style(style), m_which(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        Real().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Real().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Real().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Real().availableSizes(mode, state);
    }
    bool isNull() override { return Real().isNull(); }
    QString key() const override { return QStringLiteral("varnolet-deferred"); }
    // A copy made after the fetch carries the icon along; one made before it fetches its own.
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    // If the style is gone before the first use, the QPointer is null and an empty icon is kept
    // for good.
    const QIcon& Real() {
        if (!m_icon.has_value()) {
            m_icon = m_style != nullptr ? m_style->standardIcon(m_which) : QIcon();
        }
        return *m_icon;
    }

    QPointer<const QStyle> m_style;
    QStyle::StandardPixmap m_which;
    std::optional<QIcon> m_icon;
};

class DeferredIconStyle : public QProxyStyle {
public:
    explicit DeferredIconStyle(QStyle* base) : QProxyStyle(base) {}

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        // A style option belongs to the caller and may not outlive this call, so such requests are
        // answered at once.
        if (option == nullptr &&
            (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton)) {
            // The engine must ask the base style: asking this proxy would yield another deferred
            // icon, without end.
            return QIcon(new DeferredIconEngine(baseStyle(), which));
        }
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

} // namespace

QStyle* MakeDeferredIconStyle(QStyle* base) {
    return new DeferredIconStyle(base);
}

void InstallDeferredStyleIcons() {
    // A fresh copy of the style Qt chose for this desktop, so that the look stays the same.
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    // The factory returns null for a name it does not know; the application then keeps its present
    // style.
    if (base == nullptr) {
        return;
    }
    QApplication::setStyle(MakeDeferredIconStyle(base));
}

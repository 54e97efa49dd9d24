#pragma once

#include "CDC.h"
#include "CTextLineWnd.h"
#include "CVarnoletView.h"
#include "FrameFixture.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>

namespace viewtest {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

using Ink = std::set<std::pair<int, int>>;

// The pixels of exactly this colour inside rect, as (x, y) relative to the image.
inline Ink InkOf(const QImage& image, QRgb color, const QRect& rect) {
    Ink ink;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFFu) == (color & 0xFFFFFFu)) {
                ink.insert({x, y});
            }
        }
    }
    return ink;
}

// The ink of text drawn with the device context at (x, y) on an image of the given size.
inline Ink TextInk(QSize size, const QFont* font, const QString& text, int x, int y) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        CDC dc(painter);
        dc.SelectFont(font);
        dc.SetBkModeTransparent(true);
        dc.SetTextColor(RGB(0, 0, 0));
        dc.TextOut(x, y, text);
    }
    return InkOf(image, qRgb(0, 0, 0), image.rect());
}

// The extent of a text in a font, as the device context measures it.
inline QSize Extent(const QFont* font, const QString& text) {
    QImage image(1, 1, QImage::Format_RGB32);
    QPainter painter(&image);
    CDC dc(painter);
    dc.SelectFont(font);
    return dc.GetTextExtent(text);
}

inline std::string Describe(const Ink& ink) {
    if (ink.empty()) {
        return "no ink";
    }
    int l = ink.begin()->first, r = l, t = ink.begin()->second, b = t;
    for (const auto& [x, y] : ink) {
        l = std::min(l, x);
        r = std::max(r, x);
        t = std::min(t, y);
        b = std::max(b, y);
    }
    return std::to_string(ink.size()) + " pixels in (" + std::to_string(l) + ", " + std::to_string(t) +
           ")-(" + std::to_string(r) + ", " + std::to_string(b) + ")";
}

inline testing::AssertionResult SameInk(const Ink& got, const Ink& want) {
    if (got == want) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "ink is " << Describe(got) << ", want " << Describe(want);
}

inline std::string Str(const QRect& r) {
    return "(" + std::to_string(r.x()) + ", " + std::to_string(r.y()) + ") " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

// The program's frame and view for real (FrameFixture.h). The frame starts as the program does:
// minimized by the first draw; the view's own tests that look at the first draw call
// CreateView alone.
class ViewFixture : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        CreateView();
        view->FirstDraw();
    }

    // The view made and created in the frame, as the application does.
    void CreateView() {
        view = new CVarnoletView(doc, *frame);
        frame->SetView(view);
        view->OnCreate();
    }

    // The main window restored with a client area of the given size.
    void Show(int cx, int cy) {
        frame->showNormal();
        frame->resize(cx, cy);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        Settle();
        ASSERT_EQ(view->size(), QSize(cx, cy));
    }

    // Delivers the pending paints and moves until nothing is left to do.
    static void Settle() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
        }
    }

    void Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            view->OnBeat();
        }
    }

    CTextLineWnd& Line() const { return *view->GetCountLine(); }

    // The view as it shows, its children included.
    QImage Shot() const { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    CVarnoletView* view = nullptr; // a Qt child of the frame
};

} // namespace viewtest

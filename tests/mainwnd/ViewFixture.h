#pragma once

#include "CDC.h"
#include "CMainFrame.h"
#include "CProfile.h"
#include "CTextLineWnd.h"
#include "CVarnoletDoc.h"
#include "CVarnoletView.h"
#include "IClock.h"
#include "IServices.h"
#include "RecordingServices.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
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

// The program's frame and view for real on the offscreen platform, under a settable clock and a
// recording services double. The frame starts as the program does: minimized by the first draw.
class ViewFixture : public testing::Test {
protected:
    static constexpr std::int64_t kStart = 1767603900; // 2026-01-05 09:05:00 UTC

    ViewFixture() : clockScope(clock), servicesScope(services) {}

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        doc.m_strCfgPath = dir.filePath(QStringLiteral("varnolet.cfg")).toStdString();
        profile = std::make_unique<CProfile>(dir.filePath(QStringLiteral("varnolet.ini")));
        frame = std::make_unique<CMainFrame>(doc, *profile);
        view = new CVarnoletView(doc, *frame);
        frame->SetView(view);
        view->OnCreate();
        view->FirstDraw();
    }

    void TearDown() override { frame.reset(); }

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

    ManualClock clock{kStart};
    ClockScope clockScope;
    RecordingServices services;
    ServicesScope servicesScope;
    QTemporaryDir dir;
    CVarnoletDoc doc; // its Big Event is the fixture's start
    std::unique_ptr<CProfile> profile;
    std::unique_ptr<CMainFrame> frame;
    CVarnoletView* view = nullptr; // a Qt child of the frame
};

} // namespace viewtest

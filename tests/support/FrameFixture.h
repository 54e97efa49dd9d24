#pragma once

#include "CMainFrame.h"
#include "COLORREF.h"
#include "DocumentFixture.h"

#include <memory>

// The program's main frame for real on the offscreen platform, over the document and profile of
// DocumentFixture.h; the view's tests add the view (ViewFixture.h).
class FrameFixture : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        frame = std::make_unique<CMainFrame>(doc, *profile);
    }

    void TearDown() override { frame.reset(); }

    // Clock faces in black on white inside a red border: colours that a pixel check tells apart.
    void UsePlainFaceColours() {
        doc.m_clrIconText = RGB(0, 0, 0);
        doc.m_clrIconBack = RGB(255, 255, 255);
        doc.m_clrIconBorder = RGB(255, 0, 0);
    }

    std::unique_ptr<CMainFrame> frame;
};

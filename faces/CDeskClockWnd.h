#pragma once

#include "AccessibleText.h"
#include "ClockLook.h"
#include "FaceTexts.h"
#include "ShapedLine.h"

#include <QPoint>
#include <QWidget>

#include <cstdint>

class CProfile;

// The desktop clock: a small frameless window above all others, without a taskbar entry,
// showing the time (and the date) in the icon clock's look. It is dragged with the left
// button (it jumps once, on release, by the mouse's travel) and a double click brings the
// main window back. Its place is kept in the profile under "DESKTOP"/"XPOS","YPOS".
class CDeskClockWnd : public QWidget, public IAccessibleText {
    Q_OBJECT
public:
    // mainFrame is the window a double click (or a close request) brings back.
    CDeskClockWnd(CProfile& profile, QWidget& mainFrame);
    ~CDeskClockWnd() override;
    CDeskClockWnd(const CDeskClockWnd&) = delete;
    CDeskClockWnd& operator=(const CDeskClockWnd&) = delete;

    // Creates the window hidden at the remembered place.
    void CreateClock();
    // The look copied from the document each time the frame shows the clock.
    void SetLook(const ClockLook& look);
    const ClockLook& Look() const { return m_look; }
    // Sizes the window to its text, puts it on top and shows it; a place wholly off every
    // screen is moved onto the nearest one and written to the profile.
    void FitToFace();
    // Repaints the face when the time or date it shows has changed since its last paint.
    void RefreshFace();
    // Moves the window by the travel from the anchor to the release point (client
    // coordinates) and writes the new place to the profile.
    void MoveByDrag(QPoint point);
    // Hides the clock and brings back the main window.
    void RestoreMainWindow();
    // What a screen reader says: the time shown and, with the date option, the date.
    QString AccessibleText() const override;
    // Repaints the face at once, whatever it showed last (the time zone changed).
    void RepaintNow();

    // The place kept in the profile, and the face's size.
    QPoint Position() const { return {m_nXPos, m_nYPos}; }
    QSize FaceSize() const { return {m_cx, m_cy}; }
    // A drag from a point of the window (client coordinates), as a press of the left button starts.
    void StartDrag(QPoint anchor);
    bool IsDragging() const { return m_bDragging; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::int16_t m_nXPos = 0;
    std::int16_t m_nYPos = 0;
    std::int16_t m_cx = 0;
    std::int16_t m_cy = 0;
    QPoint m_ptAnchor;
    bool m_bDragging = false;

    void WritePosition();

    CProfile& m_profile;
    QWidget& m_mainFrame;
    ClockLook m_look;
    ShapedLine m_timeLine; // the face's texts, shaped in the look's paint font on this window
    ShapedLine m_dateLine;
    bool m_bLinesMade = false;
    // The minute last painted (-1 before the first paint): the face is repainted, and a reader
    // told of a new text, once a minute; every paint paints the whole face.
    std::int64_t m_nShownMinute = -1;
};

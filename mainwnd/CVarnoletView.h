#pragma once

#include "AccessibleText.h"
#include "CommandRouting.h"
#include "IOptionHost.h"
#include "LOGFONT.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class CDC;
class QRegion;
class CEventCommands;
class COptionCommands;
class CTargetDateCommand;
class CMainFrame;
class CTextLineWnd;
class CVarnoletDoc;

// The main view: the festive picture, "It's Been" / the count / "Since <caption>" (or "Only"
// ... "Till <caption>") over it. It paints for the program's heartbeat (OnBeat, once a second):
// while the frame shows, each beat refreshes the count, otherwise every 5th beat repaints the
// visible clock face; the tray clock has every beat. Its first drawing minimizes the program to
// its clock.
class CVarnoletView : public QWidget, public ICommandTarget, public IOptionHost, public IAccessibleText {
    Q_OBJECT
public:
    static constexpr int kIconCycle = 5;
    // The picture's size; it is drawn centred, never left of or above the client's corner.
    static constexpr int kPictureWidth = 385;
    static constexpr int kPictureHeight = 278;

    CVarnoletView(CVarnoletDoc& doc, CMainFrame& frame);
    ~CVarnoletView() override;
    CVarnoletView(const CVarnoletView&) = delete;
    CVarnoletView& operator=(const CVarnoletView&) = delete;

    // Creation in its order: the frame's icon font, the label font, the count line with its
    // font.
    void OnCreate();
    // What one beat of the heartbeat repaints.
    void OnBeat();
    // The first drawing: minimizes the main window to its clock, once. The application calls
    // it to bring the program up, so the frame is mapped as a clock straight away.
    void FirstDraw();
    // The per-second refresh of the count; a change of direction repaints the whole view.
    void UpdateCount();

    // The count line at its own size in the middle of the client area; nothing while a size is
    // not positive.
    void CenterCountLine();
    // The count line back to 1 x 1 at the top-left corner; it regrows to fit from the event loop.
    void ResetCountLine() override;

    // For the option commands: a font record made into the font it stands for.
    void SetIconFont(const LOGFONT& lf) override;
    void SetLabelFont(const LOGFONT& lf) override;
    // The caller resets the count line afterwards, so that it fits the new font.
    void SetCountLineFont(const LOGFONT& lf) override;
    // The whole view repainted with erasing (a colour or the caption changed).
    void InvalidateView() override;
    // The main window's title, written only when it changes.
    void SetFrameTitle(const QString& title) override;

    // The Events and Setup commands, handed to the command objects that carry them out.
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CCmdUI& ui) override;

    CTextLineWnd* GetCountLine() const { return m_pCountLine; }
    const QFont* GetLabelFont() const { return m_pLabelFont.get(); }
    // The label lines as they read now.
    QString TopLine() const;
    QString BottomLine() const;
    // What a screen reader says: the top and bottom lines as they read now (the count line is an
    // object of its own), asked for only when a reader asks, so the per-second count puts nothing
    // on the accessibility bus.
    QString AccessibleText() const override;

    // Whether the first drawing is still to come.
    bool FirstDrawPending() const { return m_bFirstDraw; }
    // The beats counted towards the next icon repaint.
    int IconTicks() const { return m_nIconTicks; }
    // Whether the count runs since the Big Event (it is past) rather than till it.
    bool CountsSince() const { return m_bSince; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_bFirstDraw = true;
    std::int16_t m_nIconTicks = 0;
    std::int16_t m_cxClient = 0;
    std::int16_t m_cyClient = 0;
    bool m_bSince = true;

    // Draws the picture (only where it shows in the paint event's region) and the label lines.
    void OnDraw(CDC& dc, const QRegion& region);
    void OnSize(int cx, int cy);
    // Draws one label line centred on the client's width with its top half its height above y.
    void DrawLabelLine(CDC& dc, const QString& text, int y);

    CVarnoletDoc& m_doc;
    CMainFrame& m_frame;
    CTextLineWnd* m_pCountLine = nullptr; // a Qt child of the view
    std::unique_ptr<QFont> m_pLabelFont;
    std::unique_ptr<CEventCommands> m_pEventCommands;
    std::unique_ptr<CTargetDateCommand> m_pTargetDate;
    std::unique_ptr<COptionCommands> m_pOptionCommands;
};

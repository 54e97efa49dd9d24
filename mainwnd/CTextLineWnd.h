#pragma once

#include "AccessibleText.h"
#include "ShapedLine.h"

#include <QFont>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringView>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

class CVarnoletDoc;

// One line of text centred in a white box of its own, in a font of its own. The box never
// shrinks (so a shorter text does not make the middle of the view jump); when a text no longer
// fits, the box takes the text's size and asks its parent to place it anew (placeNeeded). The
// parent decides where the box stands.
//
// The line changes every second, mostly in its seconds: it is kept shaped in pieces and only
// the columns of the box where changed pieces stand or leave ink are repainted, as long as the
// text stays where it was; the pieces' glyphs are drawn once and copied after that. What shows
// is pixel for pixel what repainting the whole box would show.
class CTextLineWnd : public QWidget, public IAccessibleText {
    Q_OBJECT
public:
    // A visible child of parent at (0, 0), 1 x 1, with no font of its own yet.
    CTextLineWnd(CVarnoletDoc& doc, QWidget& parent);
    ~CTextLineWnd() override;
    CTextLineWnd(const CTextLineWnd&) = delete;
    CTextLineWnd& operator=(const CTextLineWnd&) = delete;

    // The line shown, repainted with erasing (as far as it changed): a text that stays in place is
    // painted at once, anything else from the event loop.
    void SetText(QStringView text);
    const QString& GetText() const { return m_line.Text(); }
    // What a screen reader says: the line as shown.
    QString AccessibleText() const override { return m_line.Text(); }
    // Replaces the font (null: the context's default font); the caller resets the size to fit.
    void SetLineFont(std::unique_ptr<QFont> font);
    const QFont* GetLineFont() const { return m_pFont.get(); }

    // How many paints drew the text.
    int GetTextPaints() const { return m_nTextPaints; }

    // A text that does not fit the box makes the box exactly its size, and the parent places the
    // box anew (placeNeeded, which repaints it); whether it had to. The box is sized when its text is set
    // (or, after the parent reset it, from the event loop), never while it paints.
    bool FitText();

    // The box's size, or the size the parent is about to give it; set back to 1 x 1 only by the
    // parent (the view's ResetCountLine).
    QSize BoxSize() const { return {m_cx, m_cy}; }
    void ResetBoxSize() {
        m_cx = 1;
        m_cy = 1;
    }

signals:
    // The box has a new size (BoxSize): the parent places it, at once, and repaints it.
    void placeNeeded();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::int16_t m_cx = 1;
    std::int16_t m_cy = 1;

    // The paint font built once per font, on this window's screen, when the line is first
    // needed: a program that starts as a clock may never show it.
    void ShapeForScreen();
    void EnsureShaped();
    // The box made exactly the text's size, and placed anew by the parent.
    void GrowToText();
    // Where the text's top-left corner goes in the box, or nothing while it does not fit.
    std::optional<QPoint> TextPlace() const;

    CVarnoletDoc& m_doc;
    std::unique_ptr<QFont> m_pFont;
    ShapedLine m_line; // the text, shaped once for measuring and drawing
    int m_nDpi = 0;    // the screen resolution it was shaped for
    bool m_bShaped = false;
    int m_nTextPaints = 0;
};

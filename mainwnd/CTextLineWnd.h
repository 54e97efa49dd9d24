#pragma once

#include "AccessibleText.h"

#include <QFont>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class CVarnoletDoc;
class CVarnoletView;

// One line of text centred in a white box of its own, in a font of its own. The box never
// shrinks (so a shorter text does not make the middle of the view jump); when a text no longer
// fits, the box takes the text's size and asks the view to place it anew. The view decides
// where the box stands.
class CTextLineWnd : public QWidget, public IAccessibleText {
    Q_OBJECT
public:
    // A visible child of the view at (0, 0), 1 x 1, with no font of its own yet.
    CTextLineWnd(CVarnoletDoc& doc, CVarnoletView& view);
    ~CTextLineWnd() override;
    CTextLineWnd(const CTextLineWnd&) = delete;
    CTextLineWnd& operator=(const CTextLineWnd&) = delete;

    // The line shown, repainted with erasing.
    void SetText(const QString& text);
    const QString& GetText() const { return m_strText; }
    // What a screen reader says: the line as shown.
    QString AccessibleText() const override { return m_strText; }
    // Replaces the font (null: the context's default font); the caller resets the size to fit.
    void SetLineFont(std::unique_ptr<QFont> font);
    const QFont* GetLineFont() const { return m_pFont.get(); }

    // How many paints drew the text: a paint that only grew the box draws nothing.
    int GetTextPaints() const { return m_nTextPaints; }

    // The box's size, or the size the view is about to give it; set back to 1 x 1 only by the
    // view's ResetCountLine.
    std::int16_t m_cx = 1;
    std::int16_t m_cy = 1;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CVarnoletDoc& m_doc;
    CVarnoletView& m_view;
    QString m_strText;
    std::unique_ptr<QFont> m_pFont;
    // The extent of the text last measured; measuring shapes the whole text, and an expose
    // or a repeat of the same text need not do that again.
    QString m_strMeasured;
    QSize m_measured;
    bool m_bMeasureValid = false;
    int m_nTextPaints = 0;
};

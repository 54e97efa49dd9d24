#pragma once

#include "CDialog.h"

#include <QImage>
#include <QPoint>
#include <QRect>

// The About box (dialog 100): centred on the screen, with the logo painted where the hidden
// group box 1018 marks it.
class CAboutDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr int kLogoWidth = 120; // the bitmap's last column is not shown
    static constexpr int kLogoHeight = 50;

    explicit CAboutDlg(QWidget* parent = nullptr);

    // The logo's place in client coordinates: the control's window rectangle less the
    // dialog's, both on the screen. So it sits right of and below the group box by the
    // dialog's left border and by its caption and top border, as it always has.
    static QPoint LogoOffset(const QRect& controlOnScreen, const QRect& dialogOnScreen);
    QPoint LogoOffset() const;

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QImage m_logo;
    bool m_bCentredInFrame = false;
};

/*
 * Shows a dialog with a bitmap painted straight onto its surface, at a place worked out from a
 * marker control and the window's frame. Each paint asks LogoOffset again, so nothing has to be
 * stored when the frame changes; event() only has to ask for a repaint.
 */
#include "CAboutDlg.h"

#include "CDC.h"
#include "CMainFrame.h"
#include "Dialogs.h"
#include "Pictures.h"
#include "Resource.h"
#include "WindowPlacement.h"

#include <QEvent>
#include <QPainter>

CAboutDlg::CAboutDlg(QWidget* parent)
    : CDialog(AboutDialogTemplate(), parent),
      m_logo(LoadBitmap(IDB_LOGO).convertToFormat(QImage::Format_RGB32)) {
    setObjectName(QStringLiteral("aboutDialog"));
}

QPoint CAboutDlg::LogoOffset(const QRect& controlOnScreen, const QRect& dialogOnScreen) {
    return controlOnScreen.topLeft() - dialogOnScreen.topLeft();
}

QPoint CAboutDlg::LogoOffset() const {
    const QWidget* marker = GetDlgItem(IDC_ABOUT_LOGO);
    // Without the marker the offset is (0, 0), and the logo lands in the top left corner.
    if (marker == nullptr) {
        return {};
    }
    const QRect control(marker->mapToGlobal(QPoint(0, 0)), marker->size());
    // With the control at (110, 150) and the frame at (100, 100) on the screen, the logo goes to
    // (10, 50).
    return LogoOffset(control, frameGeometry());
}

bool CAboutDlg::OnInitDialog() {
    CenterOnScreen(this);
    return CDialog::OnInitDialog();
}

void CAboutDlg::paintEvent(QPaintEvent* event) {
    // The base class paints first, so that the logo lies on top of what it draws.
    CDialog::paintEvent(event);
    QPainter painter(this);
    CDC dc(painter);
    const QPoint at = LogoOffset();
    dc.BitBlt(at.x(), at.y(), kLogoWidth, kLogoHeight, m_logo, 0, 0);
}

bool CAboutDlg::event(QEvent* event) {
    const bool handled = CDialog::event(event);
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        // The window manager's frame is known only once the box is mapped: centre the outer
        // window again then, once, and repaint the logo at its offset from that frame.
        if (!m_bCentredInFrame && frameGeometry().size() != size()) {
            // Set before the move, because centring can bring another Move event back into this
            // method.
            m_bCentredInFrame = true;
            CenterOnScreen(this);
        }
        update();
    }
    return handled;
}

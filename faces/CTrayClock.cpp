#include "CTrayClock.h"

#include <QIcon>
#include <QSystemTrayIcon>

#include <utility>

CTrayClock::CTrayClock(QObject* parent)
    : QObject(parent), m_trayCheck([] { return QSystemTrayIcon::isSystemTrayAvailable(); }) {}

CTrayClock::~CTrayClock() = default;

void CTrayClock::ShowFace(const QPixmap& face, const QString& toolTip) {
    if (m_pIcon && m_pIcon->isVisible() && face.cacheKey() == m_face.cacheKey() && toolTip == m_toolTip) {
        return; // the same face again: nothing for the tray host to redraw
    }
    m_face = face;
    m_toolTip = toolTip;
    if (!m_pIcon) {
        if (!m_trayCheck || !m_trayCheck()) {
            return;
        }
        m_pIcon = std::make_unique<QSystemTrayIcon>();
        connect(m_pIcon.get(), &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason why) {
                    if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick) {
                        emit restoreRequested();
                    }
                });
    }
    m_pIcon->setIcon(QIcon(face));
    if (m_pIcon->toolTip() != toolTip) {
        m_pIcon->setToolTip(toolTip);
    }
    if (!m_pIcon->isVisible()) {
        m_pIcon->show();
    }
}

void CTrayClock::Hide() {
    if (m_pIcon && m_pIcon->isVisible()) {
        m_pIcon->hide();
    }
}

bool CTrayClock::IsShowing() const {
    return m_pIcon && m_pIcon->isVisible();
}

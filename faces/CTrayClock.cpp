#include "CTrayClock.h"

#include "ClockFace.h"
#include "Resource.h"

#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMetaMethod>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace {
// How long a tray may take to give the embedded icon its slot.
constexpr int kSettleMs = 1000;

qint64 CurrentMinute() {
    return QDateTime::currentSecsSinceEpoch() / 60;
}
} // namespace

CTrayClock::CTrayClock(LookSource look, QObject* parent)
    : QObject(parent), m_lookSource(std::move(look)),
      m_toolTipSource([](CTimeValue time) { return ClockDateText(time); }),
      m_trayCheck([] { return QSystemTrayIcon::isSystemTrayAvailable(); }) {
    m_settle.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, &CTrayClock::Refresh);
}

CTrayClock::~CTrayClock() = default;

void CTrayClock::Start() {
    if (m_bStarted) {
        return;
    }
    m_bStarted = true;
    Refresh();
}

void CTrayClock::Tick() {
    if (!m_bStarted) {
        return;
    }
    if (CurrentMinute() != m_lastMinute) {
        Refresh();
        return;
    }
    if (m_pIcon && m_toolTipDue >= 0) {
        const CTimeValue now = CTimeValue::GetCurrentTime();
        if (now.GetTime() >= m_toolTipDue) {
            SetToolTip(m_toolTipSource ? m_toolTipSource(now) : QString(), now);
        }
    }
}

void CTrayClock::SetToolTip(const QString& toolTip, CTimeValue now) {
    const CTimeValue due = m_toolTipChangeSource ? m_toolTipChangeSource(now) : CTimeValue(-1);
    m_toolTipDue = due.IsValid() ? due.GetTime() : -1;
    if (toolTip == m_toolTip) {
        return;
    }
    m_pIcon->setToolTip(toolTip);
    // The tip on the screen is the text it was shown with: it is shown again with the new one.
    if (QToolTip::isVisible() && QToolTip::text() == m_toolTip) {
        QToolTip::showText(QCursor::pos(), toolTip);
    }
    m_toolTip = toolTip;
}

void CTrayClock::Refresh() {
    if (!m_bStarted) {
        return;
    }
    m_lastMinute = CurrentMinute();
    if (!MakeIcon()) {
        return;
    }
    const CTimeValue now = CTimeValue::GetCurrentTime();
    const ClockLook look = m_lookSource ? m_lookSource() : ClockLook();
    std::vector<QSize> sizes = FaceSizes();
    std::vector<QImage> faces;
    faces.reserve(sizes.size());
    for (const QSize& size : sizes) {
        faces.push_back(RenderTrayFace(look, size.width(), size.height(), now));
    }
    const QString toolTip = m_toolTipSource ? m_toolTipSource(now) : QString();
    // Every new icon makes the tray host redraw: sent only when something shows differently.
    if (m_pIcon->isVisible() && sizes == m_sizes && faces == m_faces && toolTip == m_toolTip) {
        SetToolTip(toolTip, now); // only its next change
        return;
    }
    if (sizes != m_sizes || faces != m_faces || m_pIcon->icon().isNull()) {
        QIcon icon;
        for (const QImage& face : faces) {
            icon.addPixmap(QPixmap::fromImage(face));
        }
        m_pIcon->setIcon(icon);
    }
    m_sizes = std::move(sizes);
    m_faces = std::move(faces);
    SetToolTip(toolTip, now);
    if (!m_pIcon->isVisible()) {
        m_pIcon->show();
        m_settle.start(kSettleMs);
    }
}

bool CTrayClock::IsShowing() const {
    return m_pIcon && m_pIcon->isVisible();
}

std::vector<QSize> CTrayClock::FaceSizes() const {
    std::vector<QSize> sizes;
    const QSize slot = m_pIcon ? m_pIcon->geometry().size() : QSize();
    // A slot of a pixel or two is one the tray has not sized yet.
    if (slot.width() > 2 && slot.height() > 2) {
        sizes.push_back(slot);
    }
    for (const int size : kIconFaceSizes) {
        if (QSize(size, size) != slot) {
            sizes.emplace_back(size, size);
        }
    }
    return sizes;
}

bool CTrayClock::MakeIcon() {
    if (m_pIcon) {
        return true;
    }
    // Asking for the tray is a round trip to the X server (or the session bus): once none was
    // found, it is asked again only when the X server says one came up.
    if (m_bAwaitingTray || !m_trayCheck) {
        return false;
    }
    if (!m_trayCheck()) {
        m_bAwaitingTray = WatchForTray();
        return false;
    }
    BuildMenu();
    m_pIcon = std::make_unique<QSystemTrayIcon>();
    m_pIcon->setContextMenu(m_pMenu.get());
    connect(m_pIcon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
        if (why == QSystemTrayIcon::Trigger) {
            emit windowToggleRequested();
        } else if (why == QSystemTrayIcon::DoubleClick) {
            emit restoreRequested();
        }
    });
    return true;
}

void CTrayClock::BuildMenu() {
    m_pMenu = std::make_unique<QMenu>();
    m_pMenu->setObjectName(QStringLiteral("trayMenu"));
    m_pWindowAction =
        m_pMenu->addAction(QStringLiteral("&Restore"), this, &CTrayClock::windowToggleRequested);
    m_pDeskTopAction = m_pMenu->addAction(QStringLiteral("&DeskTop Clock"));
    m_pDeskTopAction->setCheckable(true);
    m_pMenu->addSeparator();
    QAction* schedule = m_pMenu->addAction(QStringLiteral("&Schedule (New)"));
    QAction* browse = m_pMenu->addAction(QStringLiteral("&Browse"));
    m_pBrowseAction = browse;
    m_pMenu->addSeparator();
    QAction* exit = m_pMenu->addAction(QStringLiteral("E&xit"));
    const std::pair<QAction*, int> commands[] = {
        {m_pDeskTopAction, ID_SETUP_ICON_DESKTOP},
        {schedule, ID_EVENTS_SCHEDULENEW},
        {browse, ID_EVENTS_BROWSE},
        {exit, ID_APP_EXIT},
    };
    for (const auto& [action, id] : commands) {
        const int command = id;
        connect(action, &QAction::triggered, this, [this, command] { emit commandChosen(command); });
        if (command != ID_APP_EXIT) {
            m_commandActions.push_back(action);
        }
    }
    connect(m_pMenu.get(), &QMenu::aboutToShow, this, &CTrayClock::UpdateMenu);
    UpdateMenu();
}

void CTrayClock::UpdateMenu() {
    const MenuState state = m_menuStateSource ? m_menuStateSource() : MenuState();
    m_pWindowAction->setText(state.frameShowing ? QStringLiteral("&Minimize") : QStringLiteral("&Restore"));
    m_pDeskTopAction->setChecked(state.deskTop);
    for (QAction* action : m_commandActions) {
        action->setEnabled(!state.busy);
    }
    m_pBrowseAction->setEnabled(!state.busy && state.browse);
}

// The xcb platform passes on the tray manager's announcement as a signal of its native
// interface; other platforms have none, and the tray is then looked for every minute.
bool CTrayClock::WatchForTray() {
    if (m_bTrayWatched) {
        return true;
    }
    // The native interface's class is not in Qt's public headers; it is a QObject and nothing
    // else, so its address is its QObject's.
    QObject* native =
        qGuiApp != nullptr ? reinterpret_cast<QObject*>(QGuiApplication::platformNativeInterface()) : nullptr;
    const int announced =
        native != nullptr ? native->metaObject()->indexOfSignal("systemTrayWindowChanged(QScreen*)") : -1;
    if (announced < 0) {
        return false;
    }
    const QMetaMethod signal = native->metaObject()->method(announced);
    const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("OnTrayAppeared()"));
    m_bTrayWatched = static_cast<bool>(connect(native, signal, this, slot));
    return m_bTrayWatched;
}

void CTrayClock::OnTrayAppeared() {
    m_bAwaitingTray = false;
    Refresh();
}

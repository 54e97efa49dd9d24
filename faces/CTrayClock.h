#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>

#include <functional>
#include <memory>

class QSystemTrayIcon;

// The icon clock's face in the system tray, for desktops that show no window icons (GNOME, most
// Wayland compositors). It shows while the main window is minimized to its icon clock, with the
// same pixmap as the window icon; clicking it asks for the main window back. Without a tray it
// does nothing at all.
class CTrayClock : public QObject {
    Q_OBJECT
public:
    using TrayCheck = std::function<bool()>;

    explicit CTrayClock(QObject* parent = nullptr);
    ~CTrayClock() override;
    CTrayClock(const CTrayClock&) = delete;
    CTrayClock& operator=(const CTrayClock&) = delete;

    // Shows (or repaints) the face with its tool tip, when the desktop has a tray now: a tray
    // that starts later is found with the next face the frame hands over (at the next minute).
    void ShowFace(const QPixmap& face, const QString& toolTip);
    void Hide();

    bool IsShowing() const;
    // What the tray shows, or was last given; null before the first face.
    const QPixmap& Face() const { return m_face; }
    const QString& ToolTip() const { return m_toolTip; }
    // Null until a tray was there to show the face.
    QSystemTrayIcon* Icon() const { return m_pIcon.get(); }

    // For tests on a platform without a tray: whether one is there.
    void SetTrayCheck(TrayCheck check) { m_trayCheck = std::move(check); }

signals:
    // A click or double click on the tray icon.
    void restoreRequested();

private:
    TrayCheck m_trayCheck;
    std::unique_ptr<QSystemTrayIcon> m_pIcon;
    QPixmap m_face;
    QString m_toolTip;
};

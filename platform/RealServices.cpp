#include "RealServices.h"

#include "CFontChooser.h"
#include "CHelpWnd.h"
#include "ColorConversion.h"
#include "DialogColors.h"
#include "MessageBoxFit.h"
#include "OwnerModal.h"
#include "ProgramLauncher.h"
#include "StderrLine.h"
#include "WavePlayer.h"
#include "WaveThread.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <string>

namespace {

// There is no default label, so a compiler can warn when an icon is added without a case. None
// leaves the switch and becomes NoIcon.
QMessageBox::Icon ToQtIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The choosers are Qt's own, never the desktop's: those of a desktop theme (GTK's) come up
// untitled, at most of the screen's size and in the theme's colours. Qt's are titled, as large as
// what they hold and in the program's grey, whatever the theme; and modal to the dialog that
// opened them only, so that a reminder pop-up that comes up meanwhile can be acknowledged.
template <typename Chooser> void PrepareChooser(Chooser& chooser, const QString& title) {
    chooser.setOption(Chooser::DontUseNativeDialog);
    chooser.setWindowTitle(title);
    ApplyDialogColors(&chooser);
    MakeOwnerModal(&chooser);
    chooser.ensurePolished(); // its size with the program's fonts and style, as it will show
    QSize size = chooser.sizeHint().expandedTo(chooser.minimumSizeHint());
    if (const QScreen* screen = chooser.screen()) {
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    }
    chooser.resize(size);
}

std::optional<QString> RunFileDialog(QFileDialog& dialog, const QString& title) {
    PrepareChooser(dialog, title);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty()) {
        return std::nullopt;
    }
    return chosen.front();
}

} // namespace

RealServices::RealServices() = default;

// The sound thread ends before the services it calls back through.
RealServices::~RealServices() = default;

void RealServices::Beep() {
    QApplication::beep();
    // The xcb plugin queues the bell until it next handles events, which an idle or
    // minimized window may not do for a long time.
    if (auto* x11 =
            qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        // On a platform other than X11 the interface is null, and there is nothing to flush.
        if (xcb_connection_t* connection = x11->connection()) {
            xcb_flush(connection);
        }
    }
}

bool RealServices::PlayWave(const QString& path) {
    std::string reason;
    if (WavePlayer::Play(QFile::encodeName(path).toStdString(), reason)) {
        return true;
    }
    SayOnStderr("cannot play " + path.toStdString() + ": " + reason);
    return false;
}

void RealServices::PlayWaveInBackground(const QString& path, QObject* context,
                                        std::function<void(bool)> ended) {
    if (m_waves == nullptr) {
        m_waves = std::make_unique<WaveThread>();
    }
    // The pointer is only handed back to the context's own thread, which alone may look at it.
    QPointer<QObject> guard(context);
    m_waves->Play(QFile::encodeName(path).toStdString(),
                  [path, guard, ended = std::move(ended)](bool played, const std::string& reason) {
                      if (!played) {
                          SayOnStderr("cannot play " + path.toStdString() + ": " + reason);
                      }
                      QMetaObject::invokeMethod(
                          qApp,
                          [guard, ended, played] {
                              if (guard != nullptr) {
                                  ended(played);
                              }
                          },
                          Qt::QueuedConnection);
                  });
}

void RealServices::StopBackgroundWaves() {
    // Before the first background sound there is no thread to stop, and none is made just for
    // that.
    if (m_waves != nullptr) {
        m_waves->Stop();
    }
}

bool RealServices::StartProgram(const QString& commandLine) {
    std::string reason;
    if (ProgramLauncher::Start(QFile::encodeName(commandLine).toStdString(), reason)) {
        return true;
    }
    SayOnStderr("cannot start " + commandLine.toStdString() + ": " + reason);
    return false;
}

int RealServices::MessageBox(QWidget* owner, const QString& text, const QString& caption, MessageIcon icon) {
    QMessageBox box(ToQtIcon(icon), caption, text, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    FitToCaption(box);
    MakeOwnerModal(&box);
    box.exec();
    return IDOK;
}

std::optional<COLORREF> RealServices::ChooseColor(QWidget* owner, COLORREF initial) {
    QColorDialog dialog(ToQColor(initial), owner);
    PrepareChooser(dialog, QStringLiteral("Color"));
    if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid()) {
        return std::nullopt;
    }
    return FromQColor(dialog.selectedColor());
}

bool RealServices::ChooseFont(QWidget* owner, LOGFONT& lf, int minPoints, int maxPoints) {
    // Every installed face, scalable or bitmap: the screen fonts. Only existing faces are listed.
    CFontChooser chooser(lf, minPoints, maxPoints, owner);
    QObject::connect(&chooser, &CFontChooser::sizeRefused, &chooser,
                     [this, &chooser](const QString& message) {
                         MessageBox(&chooser, message, QStringLiteral("Font"), MessageIcon::Exclamation);
                     });
    if (chooser.exec() != QDialog::Accepted) {
        return false;
    }
    chooser.ApplyTo(lf);
    return true;
}

std::optional<QString> RealServices::ChooseOpenFile(QWidget* owner, const QString& pattern) {
    const QString filter = pattern.isEmpty() ? QStringLiteral("*") : pattern;
    QFileDialog dialog(owner, QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return RunFileDialog(dialog, QStringLiteral("Open"));
}

std::optional<QString> RealServices::ChooseSaveFile(QWidget* owner) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    return RunFileDialog(dialog, QStringLiteral("Save As"));
}

bool RealServices::OpenHelp(QWidget* owner) {
    if (m_help == nullptr) {
        const QString path = HelpFilePath();
        if (path.isEmpty()) {
            SayOnStderr("cannot open the user guide: it is not installed");
            return false;
        }
        // Owned by its owner's window, which takes it along when it goes.
        m_help = new CHelpWnd(path, owner);
    }
    m_help->Present();
    return true;
}

QString RealServices::HelpFilePath() {
    QStringList candidates;
    // applicationDirPath needs the application object; without one, only the paths fixed at build
    // time are tried.
    if (QCoreApplication::instance() != nullptr) {
        const QString exeDir = QCoreApplication::applicationDirPath();
        candidates << exeDir + QStringLiteral("/help/index.html")
                   << exeDir + QStringLiteral("/../share/varnolet/help/index.html");
    }
    candidates << QStringLiteral(VARNOLET_INSTALLED_HELP);
#ifdef VARNOLET_SOURCE_HELP
    candidates << QStringLiteral(VARNOLET_SOURCE_HELP);
#endif
    // The first readable file wins, so the order above is the precedence. The canonical path drops
    // the "..": /opt/x/bin/../share becomes /opt/x/share when bin is a real directory.
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isReadable()) {
            return info.canonicalFilePath();
        }
    }
    return {};
}

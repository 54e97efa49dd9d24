#include "RealServices.h"

#include "ColorConversion.h"
#include "FontConversion.h"
#include "MessageBoxFit.h"
#include "OwnerModal.h"
#include "ProgramLauncher.h"
#include "WavePlayer.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QUrl>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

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

int PointSizeOf(const QFont& font) {
    if (font.pointSize() > 0) {
        return font.pointSize();
    }
    return static_cast<int>(std::lround(QFontInfo(font).pointSizeF()));
}

// A chooser is modal to the dialog that opened it only, so that a reminder pop-up that comes up
// meanwhile can be acknowledged.
std::optional<QString> RunFileDialog(QFileDialog& dialog) {
    MakeOwnerModal(&dialog);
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

void RealServices::Beep() {
    QApplication::beep();
    // The xcb plugin queues the bell until it next handles events, which an idle or
    // minimized window may not do for a long time.
    if (auto* x11 =
            qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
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
    std::fprintf(stderr, "varnolet: cannot play %s: %s\n", qPrintable(path), reason.c_str());
    return false;
}

bool RealServices::StartProgram(const QString& commandLine) {
    std::string reason;
    if (ProgramLauncher::Start(QFile::encodeName(commandLine).toStdString(), reason)) {
        return true;
    }
    std::fprintf(stderr, "varnolet: cannot start %s: %s\n", qPrintable(commandLine), reason.c_str());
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
    const QColor chosen = QColorDialog::getColor(ToQColor(initial), owner);
    if (!chosen.isValid()) {
        return std::nullopt;
    }
    return FromQColor(chosen);
}

// QFontDialog has no size limits: a size chosen outside minPoints..maxPoints is brought to
// the nearest limit rather than refused.
bool RealServices::ChooseFont(QWidget* owner, LOGFONT& lf, int minPoints, int maxPoints) {
    // Every installed face, scalable or bitmap: the screen fonts. Only existing faces are listed.
    QFontDialog dialog(FontFromLogFont(lf), owner);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    QFont chosen = dialog.selectedFont();
    const int points = PointSizeOf(chosen);
    const int clamped = ClampPointSize(points, minPoints, maxPoints);
    if (clamped != points) {
        chosen.setPointSize(clamped);
    }
    LogFontFromFont(chosen, lf);
    return true;
}

std::optional<QString> RealServices::ChooseOpenFile(QWidget* owner, const QString& pattern) {
    const QString filter = pattern.isEmpty() ? QStringLiteral("*") : pattern;
    QFileDialog dialog(owner, QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return RunFileDialog(dialog);
}

std::optional<QString> RealServices::ChooseSaveFile(QWidget* owner) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    return RunFileDialog(dialog);
}

bool RealServices::OpenHelp() {
    const QString path = HelpFilePath();
    if (path.isEmpty()) {
        std::fprintf(stderr, "varnolet: cannot open the user guide: it is not installed\n");
        return false;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        std::fprintf(stderr, "varnolet: cannot open the user guide %s\n", qPrintable(path));
        return false;
    }
    return true;
}

QString RealServices::HelpFilePath() {
    QStringList candidates;
    if (QCoreApplication::instance() != nullptr) {
        const QString exeDir = QCoreApplication::applicationDirPath();
        candidates << exeDir + QStringLiteral("/../share/doc/varnolet/index.html")
                   << exeDir + QStringLiteral("/help/index.html");
    }
#ifdef VARNOLET_SOURCE_HELP
    candidates << QStringLiteral(VARNOLET_SOURCE_HELP);
#endif
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isReadable()) {
            return info.canonicalFilePath();
        }
    }
    return {};
}

int RealServices::ClampPointSize(int points, int minPoints, int maxPoints) {
    if (maxPoints <= 0 || minPoints > maxPoints) {
        return points;
    }
    return std::clamp(points, minPoints, maxPoints);
}

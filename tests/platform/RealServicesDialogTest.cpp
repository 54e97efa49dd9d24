/*
 * Drives the real Qt dialogs behind RealServices without a user. Each service call blocks in its
 * dialog's modal loop, so a test first arms WhenModal, whose timer fires inside that loop,
 * inspects the dialog and closes it. What the callback saw travels out through captured locals,
 * which are checked after the service returns. Without WhenModal armed beforehand, nothing would
 * close the dialog and the call would not return.
 */
#include "FontConversion.h"
#include "RealServices.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// Acts on the first modal dialog of type T once it is up, from inside its own event loop.
template <typename T> void WhenModal(std::function<void(T*)> act) {
    // Lives on the heap under qApp because this function returns before the dialog is opened.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped first so that act runs once, even if it spins the event loop again. Deletion
            // is deferred because this code runs inside the timer's own signal.
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    // Ticks that find no active modal widget, or one of another type, do nothing and the polling
    // goes on.
    timer->start(5);
}

TEST(RealServicesDialog, MessageBoxShowsTextAndCaptionExactlyWithOk) {
    RealServices services;
    QWidget owner;
    QString title;
    QString text;
    // Starts as an icon the test does not expect, so NoIcon can only have come from the box.
    QMessageBox::Icon icon = QMessageBox::Critical;
    QMessageBox::StandardButtons buttons;
    QWidget* parent = nullptr;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        parent = box->parentWidget();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(services.MessageBox(&owner, QStringLiteral("<b>12:00</b> is not a time"),
                                  QStringLiteral("INVALID TIME"), MessageIcon::None),
              IDOK);
    EXPECT_EQ(title, QStringLiteral("INVALID TIME"));
    EXPECT_EQ(text, QStringLiteral("<b>12:00</b> is not a time"));
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_EQ(buttons, QMessageBox::Ok);
    EXPECT_EQ(parent, &owner);

    WhenModal<QMessageBox>([&](QMessageBox* box) {
        icon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
    services.MessageBox(&owner, QStringLiteral("x"), QStringLiteral("y"), MessageIcon::Exclamation);
    EXPECT_EQ(icon, QMessageBox::Warning);
}

TEST(RealServicesDialog, ColorChooserOpensOnTheInitialColour) {
    RealServices services;
    QColor shown;
    WhenModal<QColorDialog>([&](QColorDialog* dialog) {
        shown = dialog->currentColor();
        dialog->setCurrentColor(QColor(10, 20, 30));
        dialog->accept();
    });
    EXPECT_EQ(services.ChooseColor(nullptr, RGB(192, 128, 64)), RGB(10, 20, 30));
    EXPECT_EQ(shown, QColor(192, 128, 64));

    // Cancelling has to give an empty optional, not the initial colour handed back.
    WhenModal<QColorDialog>([](QColorDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(services.ChooseColor(nullptr, RGB(1, 2, 3)), std::nullopt);
}

TEST(RealServicesDialog, FontChooserEditsTheRecordOnOkOnly) {
    RealServices services;
    LOGFONT lf;
    lf.lfHeight = -13;
    lf.lfWeight = 400;
    // The dialog has no control for this value, so it has to come through an accepted choice
    // unchanged.
    lf.lfEscapement = 123;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    const LOGFONT original = lf;

    WhenModal<QFontDialog>([](QFontDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(services.ChooseFont(nullptr, lf, 8, 36));
    EXPECT_TRUE(lf == original);

    QString shownFamily;
    WhenModal<QFontDialog>([&](QFontDialog* dialog) {
        shownFamily = dialog->currentFont().family();
        QFont big(QStringLiteral("DejaVu Serif"));
        // 30 lies within the 8 to 36 point range that is passed to the chooser.
        big.setPointSize(30);
        big.setBold(true);
        dialog->setCurrentFont(big);
        dialog->accept();
    });
    ASSERT_TRUE(services.ChooseFont(nullptr, lf, 8, 36));
    EXPECT_EQ(shownFamily, QStringLiteral("DejaVu Sans"));
    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPointSize(30);
    // The record holds the height as negative pixels, so the expected value depends on the
    // screen's resolution: at 96 dpi, 30 points are 30 * 96 / 72 = 40 pixels, giving -40.
    EXPECT_EQ(lf.lfHeight, -QFontInfo(chosen).pixelSize());
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_STREQ(lf.lfFaceName, "DejaVu Serif");
    EXPECT_EQ(lf.lfEscapement, 123);
}

TEST(RealServicesDialog, OpenFileChooserFiltersByThePattern) {
    RealServices services;
    QTemporaryDir dir;
    const QString wave = dir.filePath(QStringLiteral("bell.wav"));
    // Creates an empty file, so the chooser has an existing one to select.
    QFile(wave).open(QIODevice::WriteOnly);
    QStringList filters;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        dialog->setDirectory(dir.path());
        dialog->selectFile(wave);
        // QFileDialog makes accept protected, but it is public in QDialog; being virtual, the call
        // still runs the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(services.ChooseOpenFile(nullptr, QStringLiteral("*.wav")), wave);
    EXPECT_EQ(filters, QStringList{QStringLiteral("*.wav")});

    WhenModal<QFileDialog>([](QFileDialog* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    EXPECT_EQ(services.ChooseSaveFile(nullptr), std::nullopt);
}

} // namespace

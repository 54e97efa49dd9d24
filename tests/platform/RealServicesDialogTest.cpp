/*
 * Opens the real modal dialogs of RealServices and plays the user in them. A service call returns
 * only after its dialog has closed, so each test first queues a callback with WhenModal and then
 * makes the call. The callback runs inside the dialog's event loop, copies what it sees into the
 * test's locals, and closes the dialog. The test then checks the call's result and those locals.
 */
#include "CFontChooser.h"
#include "DialogColors.h"
#include "FontConversion.h"
#include "MessageBoxFit.h"
#include "RealServices.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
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
    // Owned by the application, so a QApplication must exist. The timer repeats until a dialog of
    // type T is active; one that never meets its dialog goes on polling and could act on a later
    // one.
    auto* timer = new QTimer(qApp);
    // The timer keeps its own copy of act, because WhenModal returns long before it fires. Locals
    // that act holds by reference must live until the service call has returned.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before act runs, because act may start a further event loop in which the
            // timer would fire again. It is deleted later, not here, since this code runs from its
            // own signal.
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start(5);
}

// A short text under a longer caption: the box is as wide as its caption needs, so that the
// window manager does not cut "Invalid .WAV File" to "Inv... ile"; a long text keeps its width.
TEST(RealServicesDialog, MessageBoxIsWideEnoughForItsCaption) {
    struct Case {
        const char* what;
        QString text;
        QString caption;
    };
    // The first two captions have more characters than their texts; the last has one letter over a
    // long text, so there the text decides the width.
    const Case cases[] = {
        {"short text, longer caption", QStringLiteral("Cannot Play Sound"),
         QStringLiteral("Invalid .WAV File")},
        {"one-word text", QStringLiteral("No"), QStringLiteral("INVALID TIME")},
        {"text wider than the caption",
         QStringLiteral("Please Enter a Minute between 0 and 59 (and a long tail)"), QStringLiteral("X")},
    };
    for (const Case& c : cases) {
        // Names the case in each failure message below.
        SCOPED_TRACE(c.what);
        RealServices services;
        QWidget owner;
        int width = 0;
        int textOnly = 0;
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            width = box->width();
            // An ordinary box with the same text, measured as a yardstick for what the text alone
            // needs. It has to be shown, as a message box works out its size then, and show() does
            // not block.
            QMessageBox plain(QMessageBox::NoIcon, c.caption, c.text, QMessageBox::Ok);
            plain.show();
            textOnly = plain.width();
            // Ends the box's event loop and lets MessageBox below return.
            box->button(QMessageBox::Ok)->click();
        });
        services.MessageBox(&owner, c.text, c.caption, MessageIcon::None);
        EXPECT_GE(width, CaptionWidth(c.caption));
        EXPECT_GE(width, textOnly) << "never narrower than its text needs";
    }
    // The caption's width grows with the caption.
    EXPECT_GT(CaptionWidth(QStringLiteral("Invalid .WAV File")), CaptionWidth(QStringLiteral("Inv")));
}

TEST(RealServicesDialog, MessageBoxShowsTextAndCaptionExactlyWithOk) {
    RealServices services;
    QWidget owner;
    QString title;
    QString text;
    // Starts with an icon other than the expected one, so the check cannot pass if the callback
    // never stores anything.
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
    // The tags must come back as typed, neither stripped nor escaped.
    EXPECT_EQ(text, QStringLiteral("<b>12:00</b> is not a time"));
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_EQ(buttons, QMessageBox::Ok);
    EXPECT_EQ(parent, &owner);

    // The first box left NoIcon in the variable, so Warning can come only from this second one.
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
        // Read before the next line replaces it, so this is the colour the caller passed in.
        shown = dialog->currentColor();
        dialog->setCurrentColor(QColor(10, 20, 30));
        dialog->accept();
    });
    // A COLORREF is 0x00BBGGRR, so RGB(192, 128, 64) is 0x004080C0. All three parts differ, which
    // makes swapped red and blue show up in either direction.
    EXPECT_EQ(services.ChooseColor(nullptr, RGB(192, 128, 64)), RGB(10, 20, 30));
    EXPECT_EQ(shown, QColor(192, 128, 64));

    WhenModal<QColorDialog>([](QColorDialog* dialog) { dialog->reject(); });
    // Cancelling gives no colour at all, not the initial one back.
    EXPECT_EQ(services.ChooseColor(nullptr, RGB(1, 2, 3)), std::nullopt);
}

TEST(RealServicesDialog, FontChooserEditsTheRecordOnOkOnly) {
    RealServices services;
    LOGFONT lf;
    lf.lfHeight = -13;
    lf.lfWeight = 400;
    // The font dialog has no field for this; 123 is a mark to show that an accepted choice leaves
    // the rest of the record alone.
    lf.lfEscapement = 123;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    const LOGFONT original = lf;

    // Cancel comes first, while the record is still untouched, so it can be compared as a whole
    // with its copy.
    WhenModal<QFontDialog>([](QFontDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(services.ChooseFont(nullptr, lf, 8, 36));
    EXPECT_TRUE(lf == original);

    QString shownFamily;
    WhenModal<QFontDialog>([&](QFontDialog* dialog) {
        shownFamily = dialog->currentFont().family();
        QFont big(QStringLiteral("DejaVu Serif"));
        // 30 points lies within the limits 8 to 36 passed below, so the choice is accepted.
        big.setPointSize(30);
        big.setBold(true);
        dialog->setCurrentFont(big);
        dialog->accept();
    });
    ASSERT_TRUE(services.ChooseFont(nullptr, lf, 8, 36));
    EXPECT_EQ(shownFamily, QStringLiteral("DejaVu Sans"));
    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPointSize(30);
    // lfHeight holds the character height in pixels as a negative number. The pixels for 30 points
    // depend on the screen (at 96 dpi 30 * 96 / 72 = 40, so -40), hence the comparison with Qt's
    // own figure and not a constant.
    EXPECT_EQ(lf.lfHeight, -QFontInfo(chosen).pixelSize());
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_STREQ(lf.lfFaceName, "DejaVu Serif");
    EXPECT_EQ(lf.lfEscapement, 123);
}

// A size outside the limits is refused in a warning over the chooser, which stays open.
TEST(RealServicesDialog, FontChooserRefusesASizeInAWarningOverIt) {
    RealServices services;
    LOGFONT lf;
    lf.lfHeight = -13;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    const LOGFONT original = lf;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    const QWidget* parent = nullptr;
    const QWidget* chooser = nullptr;
    bool stayedOpen = false;
    WhenModal<QFontDialog>([&](QFontDialog* dialog) {
        chooser = dialog;
        // The size field is reached through the program's own chooser class, which a plain
        // QFontDialog would not offer.
        auto* fonts = qobject_cast<CFontChooser*>(dialog);
        ASSERT_NE(fonts, nullptr);
        ASSERT_NE(fonts->SizeField(), nullptr);
        fonts->SizeField()->setText(QStringLiteral("72"));
        // Queued before accept(), because the warning is up during that call and accept() does not
        // return until the box is closed.
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            parent = box->parentWidget();
            box->button(QMessageBox::Ok)->click();
        });
        dialog->accept();
        // Looked at between the refused accept() and the reject() that really closes the chooser.
        stayedOpen = dialog->isVisible();
        dialog->reject();
    });
    // The chooser ended in reject(), so the call reports false and the refused 72 must leave no
    // trace in the record.
    EXPECT_FALSE(services.ChooseFont(nullptr, lf, 8, 36));
    EXPECT_TRUE(lf == original);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(title, QStringLiteral("Font"));
    EXPECT_EQ(text, QStringLiteral("Size must be between 8 and 36 points."));
    EXPECT_EQ(icon, QMessageBox::Warning);
    // ChooseFont got no owner, so the parent can only be the chooser itself.
    EXPECT_EQ(parent, chooser);
}

// The colour and file choosers are Qt's own whatever the desktop's theme (whose own ones come up
// untitled, nearly as large as the screen and in the theme's colours): titled, of the size their
// content asks for, in the program's grey with black text on white fields.
TEST(RealServicesDialog, ChoosersAreTheProgramsOwnTitledSizedAndGrey) {
    struct Case {
        const char* title;
        // Opens the chooser and drops its result; what counts is how the dialog looks while it is
        // up.
        std::function<void(RealServices&)> open;
    };
    const Case cases[] = {
        {"Color", [](RealServices& s) { s.ChooseColor(nullptr, RGB(1, 2, 3)); }},
        {"Open", [](RealServices& s) { s.ChooseOpenFile(nullptr, QStringLiteral("*.wav")); }},
        {"Save As", [](RealServices& s) { s.ChooseSaveFile(nullptr); }},
    };
    const QPalette grey = DialogPalette();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        RealServices services;
        // Stays false if no dialog is met, which would otherwise skip every check in the callback
        // unnoticed.
        bool seen = false;
        // Waits for any QDialog, so that one callback serves both kinds; the casts below find out
        // which it is.
        WhenModal<QDialog>([&](QDialog* dialog) {
            seen = true;
            const auto* color = qobject_cast<QColorDialog*>(dialog);
            const auto* file = qobject_cast<QFileDialog*>(dialog);
            ASSERT_TRUE(color != nullptr || file != nullptr) << dialog->metaObject()->className();
            EXPECT_TRUE(color != nullptr ? color->testOption(QColorDialog::DontUseNativeDialog)
                                         : file->testOption(QFileDialog::DontUseNativeDialog));
            EXPECT_TRUE(dialog->isVisible()) << "shown by Qt, not by the desktop";
            EXPECT_EQ(dialog->windowTitle().toStdString(), c.title);
            // what it holds asks for (Qt's hint moves by a few pixels once the chooser shows)
            const QSize content = dialog->sizeHint().expandedTo(dialog->minimumSizeHint());
            // One tenth above the hint is allowed, in whole numbers: a hint of 500 pixels lets the
            // dialog be up to 550 wide.
            EXPECT_LE(dialog->width(), content.width() * 11 / 10) << dialog->width() << " px wide";
            EXPECT_LE(dialog->height(), content.height() * 11 / 10) << dialog->height() << " px high";
            EXPECT_GE(dialog->width(), dialog->minimumSizeHint().width());
            EXPECT_GE(dialog->height(), dialog->minimumSizeHint().height());
            for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Text}) {
                EXPECT_EQ(dialog->palette().color(role), grey.color(role)) << role;
            }
            // the children too: a list of the desktop's theme would keep its own ground
            for (const QWidget* child : dialog->findChildren<QAbstractItemView*>()) {
                EXPECT_EQ(child->palette().color(QPalette::Base), grey.color(QPalette::Base))
                    << child->metaObject()->className();
            }
            dialog->reject();
        });
        c.open(services);
        EXPECT_TRUE(seen);
    }
}

TEST(RealServicesDialog, OpenFileChooserFiltersByThePattern) {
    RealServices services;
    QTemporaryDir dir;
    const QString wave = dir.filePath(QStringLiteral("bell.wav"));
    // Creates an empty file, closed again when the temporary QFile goes at the end of the
    // statement, so there is a real file to choose.
    QFile(wave).open(QIODevice::WriteOnly);
    QStringList filters;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        dialog->setDirectory(dir.path());
        dialog->selectFile(wave);
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(services.ChooseOpenFile(nullptr, QStringLiteral("*.wav")), wave);
    EXPECT_EQ(filters, QStringList{QStringLiteral("*.wav")});

    WhenModal<QFileDialog>([](QFileDialog* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    EXPECT_EQ(services.ChooseSaveFile(nullptr), std::nullopt);
}

} // namespace

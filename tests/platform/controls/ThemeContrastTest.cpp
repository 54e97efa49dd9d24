// Every dialog reads under every theme: for each control that shows text (or a check mark), the
// pixels it draws are compared with the pixels it draws without it, and the text must stand out
// from its own ground. A table of dialogs x themes; the desktop's own theme is whatever the
// environment gives (a dark GTK theme in the dark-desktop run under X).
#include "CDialog.h"
#include "DialogColors.h"
#include "Dialogs.h"
#include "RealServices.h"
#include "Resource.h"
#include "TextContrast.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Readable text: WCAG's 4.5 for normal text. Greyed text only has to be seen (Windows' own grey
// on grey is about 2.2).
constexpr double kEnabledContrast = 4.5;
constexpr double kDisabledContrast = 2.0;

// One control's text: shown and then taken away (and put back).
struct Probe {
    // Not owned. Both functions hold the raw pointer too, so a probe is good only while its dialog
    // lives.
    QWidget* control;
    std::string what;
    // hide is called first and show after it; show must bring back what was there, because the
    // same dialog is then measured for its other controls.
    std::function<void()> hide;
    std::function<void()> show;
};

// Names the control in a fault by its class and at most 24 characters of its text, so a long
// message does not fill the report.
std::string Describe(const QWidget* w, const QString& text) {
    return std::string(w->metaObject()->className()) + " \"" + text.left(24).toStdString() + "\"";
}

// Makes both halves from one setter: an empty string hides the text and a copy taken now restores
// it. The copy is needed because the control no longer has the text once hide has run.
Probe TextProbe(QWidget* w, const QString& text, std::function<void(const QString&)> set) {
    return {w, Describe(w, text), [set] { set(QString()); }, [set, text] { set(text); }};
}

// What each kind of control shows, and how to take it away without telling the dialog.
std::vector<Probe> ProbesOf(QWidget* w) {
    // The first matching kind decides. A check box or radio button with a caption gives two
    // probes, one for the caption and one for the mark; a widget of another kind, or one with
    // nothing to show, gives none.
    std::vector<Probe> probes;
    if (auto* label = qobject_cast<QLabel*>(w)) {
        // A label that holds only a picture or blanks would look the same with and without its
        // text and be reported as not drawn, so it is passed over.
        if (!label->text().trimmed().isEmpty())
            probes.push_back(TextProbe(w, label->text(), [label](const QString& t) { label->setText(t); }));
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
        if (!box->title().isEmpty())
            probes.push_back(TextProbe(w, box->title(), [box](const QString& t) { box->setTitle(t); }));
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (!button->text().isEmpty())
            probes.push_back(
                TextProbe(w, button->text(), [button](const QString& t) { button->setText(t); }));
        // A push button can be checkable as well but has no mark to measure, so the class is asked
        // too.
        if (button->isCheckable() &&
            (qobject_cast<QCheckBox*>(w) != nullptr || qobject_cast<QRadioButton*>(w) != nullptr)) {
            // The state is taken now, and hide turns it round instead of clearing it. An unticked
            // box is therefore compared with a ticked one, and the two pictures still differ by
            // the mark.
            const bool checked = button->isChecked();
            probes.push_back({w, Describe(w, button->text()) + " check mark",
                              [button, checked] {
                                  // setChecked would emit toggled, and a handler in the dialog
                                  // could then change other controls between the two pictures. The
                                  // blocker holds back the signal, not the repaint.
                                  const QSignalBlocker quiet(button);
                                  button->setChecked(!checked);
                              },
                              [button, checked] {
                                  const QSignalBlocker quiet(button);
                                  button->setChecked(checked);
                              }});
        }
    } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
        // An empty field has no text to compare, so it gets a sample first. The text is read again
        // below, so the sample is what show puts back and the field keeps it.
        if (line->text().isEmpty()) {
            const QSignalBlocker quiet(line);
            line->setText(QStringLiteral("Wg 12:34"));
        }
        probes.push_back(TextProbe(w, line->text(), [line](const QString& t) {
            const QSignalBlocker quiet(line);
            line->setText(t);
        }));
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        if (plain->toPlainText().isEmpty()) {
            const QSignalBlocker quiet(plain);
            plain->setPlainText(QStringLiteral("Wg 12:34"));
        }
        probes.push_back(TextProbe(w, plain->toPlainText(), [plain](const QString& t) {
            const QSignalBlocker quiet(plain);
            plain->setPlainText(t);
        }));
    } else if (auto* combo = qobject_cast<QComboBox*>(w); combo != nullptr && !combo->isEditable()) {
        // Editable boxes were turned away by the condition above: their text is drawn by a
        // QLineEdit child, which Unreadable meets as a widget of its own. A box without entries
        // gives no probe.
        if (combo->count() > 0) {
            const QSignalBlocker quiet(combo);
            // With no current entry the box would be blank in both pictures, so the first is
            // chosen; the index is read after that and is the one show restores.
            if (combo->currentIndex() < 0)
                combo->setCurrentIndex(0);
            const int index = combo->currentIndex();
            probes.push_back({w, Describe(w, combo->currentText()),
                              [combo] {
                                  const QSignalBlocker q(combo);
                                  // -1 means no current entry: the box goes blank while its list
                                  // of entries stays whole.
                                  combo->setCurrentIndex(-1);
                              },
                              [combo, index] {
                                  const QSignalBlocker q(combo);
                                  combo->setCurrentIndex(index);
                              }});
        }
    } else if (auto* list = qobject_cast<QListView*>(w); list != nullptr && list->model() != nullptr) {
        // A view can show just one branch of its model, as a file list shows one folder, so the
        // rows are counted under the view's root and not from the top of the model.
        const int rows = list->model()->rowCount(list->rootIndex());
        if (rows > 0) {
            // Hiding rows touches only the view, never the model. All rows go at once, so the
            // whole visible list is measured as one; the first row's text merely names it in a
            // fault.
            const auto setHidden = [list, rows](bool hidden) {
                for (int r = 0; r < rows; ++r)
                    list->setRowHidden(r, hidden);
            };
            probes.push_back({w, Describe(w, list->model()->index(0, 0, list->rootIndex()).data().toString()),
                              [setHidden] { setHidden(true); }, [setHidden] { setHidden(false); }});
        }
    } else if (auto* tree = qobject_cast<QTreeView*>(w); tree != nullptr && tree->model() != nullptr) {
        const int rows = tree->model()->rowCount(tree->rootIndex());
        if (rows > 0) {
            // Only the rows directly under the root are hidden; anything nested below them
            // disappears with its parent. Unlike the list's call, the tree's also wants that
            // parent index.
            const auto setHidden = [tree, rows](bool hidden) {
                for (int r = 0; r < rows; ++r)
                    tree->setRowHidden(r, tree->rootIndex(), hidden);
            };
            probes.push_back({w, Describe(w, tree->model()->index(0, 0, tree->rootIndex()).data().toString()),
                              [setHidden] { setHidden(true); }, [setHidden] { setHidden(false); }});
        }
    }
    return probes;
}

// The dialog's own pixels where the control lies.
QImage Shot(QWidget* dialog, QWidget* control) {
    // The dialog is grabbed and not the control, so that a ground painted by a parent behind a
    // see-through label is in the picture. grab paints at once, so what hide or show changed is
    // seen without waiting for the event loop.
    const QRect area(control->mapTo(dialog, QPoint(0, 0)), control->size());
    return dialog->grab(area).toImage();
}

// Every visible control that shows text, measured; one line for each that cannot be read.
std::vector<std::string> Unreadable(QWidget* dialog, int* measured) {
    std::vector<std::string> faults;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        // Controls on a hidden page and widgets in a window of their own are not in the dialog's
        // picture, so they would only give false faults.
        if (!w->isVisible() || w->width() <= 0 || w->height() <= 0 || w->window() != dialog)
            continue;
        for (Probe& probe : ProbesOf(w)) {
            // Both pictures cover the same area and differ only by what hide takes away, so the
            // changed pixels are the text. show follows directly, before the next probe takes its
            // own first picture.
            const QImage with = Shot(dialog, w);
            probe.hide();
            const QImage without = Shot(dialog, w);
            probe.show();
            const TextContrast contrast = TextContrast::Of(with, without);
            // Counted whether or not the text can be read: the caller needs it to tell a dialog
            // without faults from one where nothing was looked at.
            ++*measured;
            // isEnabled is also false when a parent is disabled, so such a control gets the lower
            // limit too. The report keeps three characters of the limit: 4.500000 becomes 4.5.
            const double wanted = w->isEnabled() ? kEnabledContrast : kDisabledContrast;
            const std::string greyed = w->isEnabled() ? "" : " (greyed)";
            // No pixel changed, so the text has exactly the colour of its ground or is not painted
            // at all. There is no ratio to judge then, and being greyed is no excuse.
            if (contrast.differing == 0)
                faults.push_back(probe.what + ": nothing of it is drawn");
            else if (contrast.ratio < wanted)
                faults.push_back(probe.what + greyed + ": " + contrast.Describe() + ", less than " +
                                 std::to_string(wanted).substr(0, 3));
        }
    }
    return faults;
}

// ---- themes ----

QPalette DarkFusionPalette() {
    QPalette dark;
    const QColor window(53, 53, 53);
    const QColor base(35, 35, 35);
    const QColor light(220, 220, 220);
    // A colour set for one group leaves the others as they were, so all three are filled. By
    // WCAG's formula the 220 text on the 53 window comes to about 8.9 and the greyed 127 to about
    // 3.1, each above its limit.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor text = group == QPalette::Disabled ? QColor(127, 127, 127) : light;
        dark.setColor(group, QPalette::Window, window);
        dark.setColor(group, QPalette::WindowText, text);
        dark.setColor(group, QPalette::Base, base);
        dark.setColor(group, QPalette::AlternateBase, window);
        dark.setColor(group, QPalette::Text, text);
        dark.setColor(group, QPalette::Button, window);
        dark.setColor(group, QPalette::ButtonText, text);
        dark.setColor(group, QPalette::Highlight, QColor(42, 130, 218));
        dark.setColor(group, QPalette::HighlightedText, QColor(0, 0, 0));
        dark.setColor(group, QPalette::Light, QColor(90, 90, 90));
        dark.setColor(group, QPalette::Midlight, QColor(70, 70, 70));
        dark.setColor(group, QPalette::Mid, QColor(45, 45, 45));
        dark.setColor(group, QPalette::Dark, QColor(25, 25, 25));
        dark.setColor(group, QPalette::Shadow, QColor(0, 0, 0));
    }
    return dark;
}

struct Theme {
    const char* name;
    // Brings the theme in as a desktop would: before the program's start-up (InstallDialogColors).
    std::function<void()> apply;
};

// Built once and used by position: the parameter range, the case names and the test body index the
// same list.
const std::vector<Theme>& Themes() {
    static const std::vector<Theme> themes = {
        // the platform's own, as the environment sets it (QT_QPA_PLATFORMTHEME, GTK_THEME)
        {"Desktop", [] {}},
        {"DarkFusion",
         [] {
             // The style goes first because changing it sets the palette back to the default,
             // which would undo a dark palette set before it. QApplication takes ownership of the
             // new style.
             QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
             QApplication::setPalette(DarkFusionPalette());
         }},
    };
    return themes;
}

// ---- dialogs ----

// Opens the dialog, calls look while it is up, closes it.
using Opener = std::function<void(const std::function<void(QWidget*)>& look)>;

struct DialogRow {
    const char* name;
    Opener open;
};

// Shows one of the program's dialog tables with something in every field.
Opener TemplateDialog(const DialogTemplate& (*layout)(), std::function<void(CDialog&)> fill) {
    // The dialog is made only when the opener is called, which is after the theme has been
    // applied. It lives on the stack, so look must be done with every widget before it returns;
    // Unreadable keeps only strings.
    return [layout, fill](const std::function<void(QWidget*)>& look) {
        CDialog dialog(layout());
        fill(dialog);
        dialog.show();
        look(&dialog);
        dialog.hide();
    };
}

// Runs a modal service and looks at the dialog it brings up, from inside its loop.
template <typename T> Opener ModalService(std::function<void(RealServices&)> run) {
    // run does not return until its dialog is closed, so a timer started beforehand does the
    // looking from within the dialog's own event loop.
    return [run](const std::function<void(QWidget*)>& look) {
        RealServices services;
        bool seen = false;
        auto* timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, look, &seen] {
            // The cast gives null while no modal window is up or when it is of another class, and
            // the timer simply tries again 5 ms later.
            if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
                // Stopped before look, so that events handled during the measuring cannot start a
                // second round. deleteLater is used because the timer is still in the middle of
                // its own signal.
                timer->stop();
                timer->deleteLater();
                seen = true;
                look(dialog);
                // Ends the modal loop; without it run would never come back.
                dialog->reject();
            }
        });
        timer->start(5);
        run(services);
        EXPECT_TRUE(seen) << "the dialog never came up";
    };
}

// The rows hold only functions, so building the list opens no window. That matters because the
// list is already asked for its size and names while the tests are being registered.
const std::vector<DialogRow>& Dialogs() {
    static const std::vector<DialogRow> rows = {
        {"About", TemplateDialog(&AboutDialogTemplate, [](CDialog&) {})},
        {"BigEvent", TemplateDialog(&BigEventDialogTemplate,
                                    [](CDialog& d) {
                                        d.SetDlgItemTextQuiet(IDC_BE_CAPTION, QStringLiteral("Our Wedding"));
                                        d.SetDlgItemTextQuiet(IDC_BE_HOUR, QStringLiteral("02"));
                                        d.SetDlgItemTextQuiet(IDC_BE_MINUTE, QStringLiteral("05"));
                                        d.SetDlgItemTextQuiet(IDC_BE_SECOND, QStringLiteral("09"));
                                        d.SetDlgItemTextQuiet(
                                            IDC_BE_PREVIEW,
                                            QStringLiteral("14:05:09  Friday   March 03, 1995"));
                                        d.CheckRadioButton(IDC_BE_AM, IDC_BE_PM, IDC_BE_PM);
                                    })},
        {"Schedule",
         TemplateDialog(
             &ScheduleDialogTemplate,
             [](CDialog& d) {
                 d.SetDlgItemTextQuiet(IDC_SR_FREQUENCY, QStringLiteral("Weekly"));
                 // The template leaves the Day list empty, and a box without entries gives no
                 // probe, so it needs one here.
                 d.Item<QComboBox>(IDC_SR_DAY)->addItem(QStringLiteral("Friday"));
                 d.SetDlgItemTextQuiet(IDC_SR_HOUR, QStringLiteral("02"));
                 d.SetDlgItemTextQuiet(IDC_SR_MINUTE, QStringLiteral("30"));
                 d.SetDlgItemTextQuiet(IDC_SR_MESSAGE, QStringLiteral("Call home"));
                 d.SetDlgItemTextQuiet(IDC_SR_WAVFILE, QStringLiteral("/usr/share/bell.wav"));
                 d.CheckRadioButton(IDC_SR_AM, IDC_SR_PM, IDC_SR_PM);
                 d.CheckDlgButton(IDC_SR_POPUP, true);
                 d.CheckDlgButton(IDC_SR_PLAYWAV, true);
                 // greyed, as while no program is launched
                 for (int id : {IDC_SR_PROGRAM, IDC_SR_WORKDIR, IDC_SR_WORKDIRLABEL, IDC_SR_BROWSEPGM})
                     d.EnableDlgItem(id, false);
             })},
        {"Verify", TemplateDialog(&VerifyDialogTemplate, [](CDialog&) {})},
        {"MessageBox", ModalService<QMessageBox>([](RealServices& s) {
             s.MessageBox(nullptr, QStringLiteral("Please Enter an Hour between 1 and 12"),
                          QStringLiteral("INVALID TIME"), MessageIcon::None);
         })},
        {"FontChooser", ModalService<QFontDialog>([](RealServices& s) {
             LOGFONT lf;
             // In a LOGFONT a negative height means the height of the characters, not of the whole
             // cell.
             lf.lfHeight = -13;
             lf.lfWeight = 400;
             lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
             std::strcpy(lf.lfFaceName, "Courier");
             s.ChooseFont(nullptr, lf, 4, 60);
         })},
        // the program's own choosers, as its commands open them
        {"ColorChooser",
         ModalService<QColorDialog>([](RealServices& s) { s.ChooseColor(nullptr, RGB(200, 200, 200)); })},
        {"FileChooser", ModalService<QFileDialog>([](RealServices& s) {
             // The guide's folder is known to exist and holds index.html, so the file list has a
             // row to measure; an empty one would be skipped.
             const QString help = QFileInfo(QStringLiteral(VARNOLET_HELP_FILE)).absolutePath();
             // The chooser does not exist yet at this point and the call below blocks, so the
             // folder is set from inside its loop. With no delay this is due before the 5 ms timer
             // that does the measuring.
             QTimer::singleShot(0, [help] {
                 if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                     d->setDirectory(help);
                     d->selectFile(QStringLiteral("index.html"));
                 }
             });
             s.ChooseOpenFile(nullptr, QString());
         })},
    };
    return rows;
}

using Case = std::tuple<std::size_t, std::size_t>; // theme, dialog

// Style and palette belong to the whole application, so each case must put them back or the next
// one, the Desktop theme above all, would run under the wrong colours.
class ThemeContrast : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        // The name is kept and not the pointer, because setStyle deletes the style it replaces.
        m_style = QApplication::style()->name();
        m_palette = QApplication::palette();
    }
    void TearDown() override {
        QApplication::setStyle(m_style);
        QApplication::setPalette(m_palette);
        // Comes last, as in the test itself, so that it works from the restored style and palette.
        InstallDialogColors();
    }

private:
    QString m_style;
    QPalette m_palette;
};

TEST_P(ThemeContrast, EveryTextStandsOutFromItsGround) {
    const Theme& theme = Themes()[std::get<0>(GetParam())];
    const DialogRow& row = Dialogs()[std::get<1>(GetParam())];
    theme.apply();
    // Has to stand between the two: after the theme, which it must find in place, and before the
    // dialog is opened.
    InstallDialogColors();
    // Only the presence of the variable counts, not its value. Lightness runs from 0 to 255, and a
    // window grey of 53, for instance, has 53 and passes. TearDown still runs when the check ends
    // the test.
    if (std::getenv("VARNOLET_EXPECT_DARK_DESKTOP") != nullptr) {
        // the dark-desktop run must really be dark, or it proves nothing
        ASSERT_LT(QApplication::palette().color(QPalette::Window).lightness(), 110)
            << "the desktop's theme is not dark: "
            << QApplication::palette().color(QPalette::Window).name().toStdString();
    }
    int measured = 0;
    std::vector<std::string> faults;
    // look runs before open returns, so the local variables can be captured by reference. The
    // faults are reported once the dialog is closed, each as a failure of its own, so one does not
    // hide the next.
    row.open([&](QWidget* dialog) { faults = Unreadable(dialog, &measured); });
    // Without this a dialog in which no control was recognised would pass with an empty list of
    // faults.
    EXPECT_GT(measured, 0) << "no text measured";
    for (const std::string& fault : faults)
        ADD_FAILURE() << theme.name << " / " << row.name << ": " << fault;
}

std::string CaseName(const testing::TestParamInfo<Case>& c) {
    // Gives names such as DarkFusion_About. GoogleTest accepts only letters, digits and
    // underscores and wants each name once, which binds the name of every new theme or dialog row.
    return std::string(Themes()[std::get<0>(c.param)].name) + "_" + Dialogs()[std::get<1>(c.param)].name;
}

// Every theme meets every dialog, 2 x 8 = 16 cases for now; the ranges follow the sizes of the
// lists, so a new row is tested without a change here.
INSTANTIATE_TEST_SUITE_P(DialogsByThemes, ThemeContrast,
                         testing::Combine(testing::Range<std::size_t>(0, Themes().size()),
                                          testing::Range<std::size_t>(0, Dialogs().size())),
                         CaseName);

} // namespace

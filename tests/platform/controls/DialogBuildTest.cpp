// Every dialog is built control for control from its table: checked against the table itself.
#include "AllTemplates.h"
#include "CDialog.h"
#include "CSpinBar.h"
#include "DialogColors.h"
#include "Dialogs.h"
#include "Resource.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cstdlib>

#include <set>
#include <string>
#include <vector>

namespace {

// Gives a rectangle as "x,y widthxheight", for example "3,4 50x12", so that a failed comparison
// shows both places in readable form.
std::string Str(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// Names a control in failure messages. The row number is included because an id of -1 does not
// tell one control from another.
std::string Where(const DialogTemplate& t, std::size_t row) {
    const DialogControl& c = t.controls[row];
    return "dialog " + std::to_string(t.id) + " row " + std::to_string(row) + " (id " + std::to_string(c.id) +
           ", \"" + c.text + "\")";
}

// The Qt class each kind of control is made of.
const char* ClassOf(const DialogControl& c) {
    // There is no default case: a kind not listed falls through to "?", which no widget inherits,
    // so the build test fails for it.
    switch (c.kind) {
    case CtlKind::DefPushButton:
    case CtlKind::PushButton:
        return "QPushButton";
    case CtlKind::LText:
    case CtlKind::RText:
    case CtlKind::CText:
    case CtlKind::Icon:
        return "QLabel";
    case CtlKind::GroupBox:
        return "QGroupBox";
    case CtlKind::AutoRadio:
        return "QRadioButton";
    case CtlKind::AutoCheck:
        return "QCheckBox";
    case CtlKind::Edit:
        // The only kind whose class depends on a style bit as well.
        return (c.style & kMultiline) != 0 ? "QPlainTextEdit" : "QLineEdit";
    case CtlKind::ComboDropList:
    case CtlKind::ComboDropDown:
        return "QComboBox";
    case CtlKind::SpinBar:
        return "CSpinBar";
    }
    return "?";
}

// The kinds that must never take the focus, whatever their style says. The spin bar is among them,
// although it is not a plain label or frame.
bool IsStatic(CtlKind kind) {
    return kind == CtlKind::LText || kind == CtlKind::RText || kind == CtlKind::CText ||
           kind == CtlKind::GroupBox || kind == CtlKind::Icon || kind == CtlKind::SpinBar;
}

class DialogBuild : public testing::TestWithParam<TemplateAccessor> {};

// Builds the dialog once and compares it row by row. The qobject_cast blocks are independent of
// each other: a cast yields null for other classes, and a push button passes through both the
// general button check and its own.
TEST_P(DialogBuild, EveryControlHasItsKindIdTextPlaceAndStyle) {
    const DialogTemplate& t = *GetParam()();
    CDialog dialog(t);
    // Widgets and table rows are paired by index below, so unequal lengths must end the test here.
    ASSERT_EQ(dialog.Controls().size(), t.controls.size());
    EXPECT_EQ(dialog.windowTitle().toStdString(), t.caption);
    // The template's size is in dialog units; MapDialogRect turns it into the pixels that size()
    // is measured in.
    EXPECT_EQ(dialog.size(), dialog.MapDialogRect(0, 0, t.cx, t.cy).size());
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "the dialog's size is fixed";

    for (std::size_t i = 0; i < t.controls.size(); ++i) {
        const DialogControl& c = t.controls[i];
        QWidget* w = dialog.Controls()[i];
        const std::string where = Where(t, i);
        ASSERT_NE(w, nullptr) << where;
        // inherits also accepts a subclass of the named class.
        EXPECT_TRUE(w->inherits(ClassOf(c))) << where << " is a " << w->metaObject()->className();
        // An id of -1 names no single control, so looking it up proves nothing.
        if (c.id != -1) {
            EXPECT_EQ(dialog.GetDlgItem(c.id), w) << where;
        }
        EXPECT_EQ(w->parentWidget(), &dialog) << where;

        const QRect expected = dialog.MapDialogRect(c.x, c.y, c.cx, c.cy);
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // the template's height is the dropped list's; the field keeps its own
            const QRect field(expected.x(), expected.y(), expected.width(), combo->sizeHint().height());
            EXPECT_EQ(Str(w->geometry()), Str(field)) << where;
            EXPECT_EQ(combo->isEditable(), c.kind == CtlKind::ComboDropDown) << where;
            // Must hold before the loop, which uses the box's count to index the table's items.
            ASSERT_EQ(combo->count(), static_cast<int>(c.items.size())) << where;
            for (int k = 0; k < combo->count(); ++k) {
                EXPECT_EQ(combo->itemText(k).toStdString(), c.items[static_cast<std::size_t>(k)]) << where;
            }
            // Qt makes the first item current when items are added to an empty combo box, so
            // having no selection takes an explicit reset after filling.
            EXPECT_EQ(combo->currentIndex(), -1) << where << ": no selection until the code makes one";
        } else {
            EXPECT_EQ(Str(w->geometry()), Str(expected)) << where;
        }

        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_EQ(button->text().toStdString(), c.text) << where;
        }
        if (auto* push = qobject_cast<QPushButton*>(w)) {
            EXPECT_EQ(push->isDefault(), c.kind == CtlKind::DefPushButton) << where;
        }
        if (auto* box = qobject_cast<QGroupBox*>(w)) {
            EXPECT_EQ(box->title().toStdString(), c.text) << where;
        }
        // ClassOf makes an icon a QLabel too, so it is kept out of the text and alignment checks.
        if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && c.kind != CtlKind::Icon) {
            EXPECT_EQ(label->text().toStdString(), c.text) << where;
            // Drops the vertical part: AlignLeft combined with AlignVCenter compares as AlignLeft.
            const Qt::Alignment h = label->alignment() & Qt::AlignHorizontal_Mask;
            const Qt::Alignment want = c.kind == CtlKind::LText   ? Qt::AlignLeft
                                       : c.kind == CtlKind::RText ? Qt::AlignRight
                                                                  : Qt::AlignHCenter;
            EXPECT_EQ(h, want) << where;
        }
        if (auto* check = qobject_cast<QCheckBox*>(w)) {
            // Right to left layout puts the text on the left of the box. Both sides are reduced to
            // bool, so the test fails whether the style is ignored or applied without being asked
            // for.
            EXPECT_EQ(check->layoutDirection() == Qt::RightToLeft, (c.style & kLeftText) != 0) << where;
        }
        if (auto* line = qobject_cast<QLineEdit*>(w)) {
            EXPECT_EQ(line->hasFrame(), (c.style & kBorder) != 0) << where;
        }
        if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
            EXPECT_EQ(plain->lineWrapMode(), QPlainTextEdit::NoWrap) << where;
            EXPECT_EQ(plain->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn, (c.style & kVScroll) != 0)
                << where;
        }

        // isHidden tells whether the widget itself was hidden. isVisible would be false for every
        // control here, because the dialog is never shown.
        EXPECT_EQ(w->isHidden(), (c.style & kHidden) != 0) << where;
        EXPECT_EQ(w->isEnabled(), (c.style & kDisabled) == 0) << where;
        if (IsStatic(c.kind)) {
            EXPECT_EQ(w->focusPolicy(), Qt::NoFocus) << where;
        } else {
            // Tests the Tab bit alone, since policies such as StrongFocus contain it along with
            // others.
            EXPECT_EQ((w->focusPolicy() & Qt::TabFocus) != 0, (c.style & kTabStop) != 0) << where;
        }
    }
}

// Compares Qt's focus chain with the table rows that have kTabStop, in table order. The chain is
// circular, so the walk starts at the first tab stop and ends when it comes back there.
TEST_P(DialogBuild, TabOrderIsTableOrder) {
    const DialogTemplate& t = *GetParam()();
    CDialog dialog(t);
    std::vector<QWidget*> expected;
    for (std::size_t i = 0; i < t.controls.size(); ++i) {
        if ((t.controls[i].style & kTabStop) != 0)
            expected.push_back(dialog.Controls()[i]);
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(dialog.FirstTabStop(), expected.front());
    // walk the focus chain once round from the first tab stop
    std::vector<QWidget*> walked;
    QWidget* w = expected.front();
    // The second condition ends the walk once it has collected more stops than the table has rows;
    // the size check below then reports the difference.
    do {
        // Only direct children count: the chain also runs through inner widgets, such as the line
        // edit inside an editable combo box, which have no row in the table.
        if ((w->focusPolicy() & Qt::TabFocus) != 0 && w->parentWidget() == &dialog)
            walked.push_back(w);
        w = w->nextInFocusChain();
    } while (w != expected.front() && walked.size() <= t.controls.size());
    // Equal lengths are needed before the lists are compared index by index.
    ASSERT_EQ(walked.size(), expected.size()) << "dialog " << t.id;
    for (std::size_t k = 0; k < walked.size(); ++k) {
        EXPECT_EQ(walked[k], expected[k])
            << "dialog " << t.id << ", tab stop " << k << ": " << walked[k]->objectName().toStdString()
            << " instead of " << expected[k]->objectName().toStdString();
    }
}

TEST_P(DialogBuild, HasTheDialogColours) {
    CDialog dialog(*GetParam()());
    EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_EQ(dialog.palette().color(QPalette::WindowText), QColor(0, 0, 0));
    EXPECT_TRUE(dialog.autoFillBackground());
    // The controls are checked too, since a widget may carry a palette of its own instead of
    // taking over the dialog's.
    for (QWidget* w : dialog.Controls()) {
        EXPECT_EQ(w->palette().color(QPalette::WindowText), QColor(0, 0, 0)) << w->objectName().toStdString();
    }
}

// Three tests for four layouts make twelve runs.
INSTANTIATE_TEST_SUITE_P(Templates, DialogBuild, AllTemplates(), TemplateTestName);

// Covers both ways of changing the pair: a click, where checking one clears the other, and the
// dialog's own calls.
TEST(DialogBuildDetails, RadioButtonsOfOneGroupAreExclusive) {
    CDialog dialog(ScheduleDialogTemplate());
    auto* am = dialog.Item<QRadioButton>(IDC_SR_AM);
    auto* pm = dialog.Item<QRadioButton>(IDC_SR_PM);
    ASSERT_TRUE(am && pm);
    am->click();
    EXPECT_TRUE(am->isChecked());
    pm->click();
    EXPECT_TRUE(pm->isChecked());
    EXPECT_FALSE(am->isChecked());
    // the code may clear both
    dialog.CheckDlgButton(IDC_SR_PM, false);
    // Qt ignores setChecked(false) on the checked button of an exclusive group, so CheckDlgButton
    // has to do more than pass the value on. A plain setChecked there would leave PM checked.
    EXPECT_FALSE(pm->isChecked());
    EXPECT_FALSE(am->isChecked());
    dialog.CheckRadioButton(IDC_SR_AM, IDC_SR_PM, IDC_SR_AM);
    EXPECT_TRUE(dialog.IsDlgButtonChecked(IDC_SR_AM));
    EXPECT_FALSE(dialog.IsDlgButtonChecked(IDC_SR_PM));
}

// Clicks the widget but reads the state through the dialog, so the id lookup is tested along with
// the toggling.
TEST(DialogBuildDetails, CheckBoxesToggleOnClick) {
    CDialog dialog(ScheduleDialogTemplate());
    auto* disabled = dialog.Item<QCheckBox>(IDC_SR_DISABLED);
    ASSERT_NE(disabled, nullptr);
    EXPECT_FALSE(disabled->isChecked());
    disabled->click();
    EXPECT_TRUE(dialog.IsDlgButtonChecked(IDC_SR_DISABLED));
    disabled->click();
    EXPECT_FALSE(dialog.IsDlgButtonChecked(IDC_SR_DISABLED));
}

TEST(DialogBuildDetails, GroupBoxesLieBehindTheControlsAndLetTheMouseThrough) {
    CDialog dialog(BigEventDialogTemplate());
    auto* month = dialog.Item<QComboBox>(IDC_BE_MONTH);
    ASSERT_NE(month, nullptr);
    // the big group box comes after the Month list in the table but covers it
    EXPECT_EQ(dialog.childAt(month->geometry().center()), month);
    for (QWidget* w : dialog.Controls()) {
        if (qobject_cast<QGroupBox*>(w) != nullptr) {
            EXPECT_TRUE(w->testAttribute(Qt::WA_TransparentForMouseEvents));
        }
    }
}

// The top row of a group box's frame as painted: the first row, going down from the box's top,
// whose pixel near the box's right edge differs from the dialog's background.
int PaintedFrameTop(const QImage& shot, const QRect& box, QRgb background) {
    // Stays near the right edge because a title at the left would be met before the frame. For a
    // box with x 10 and width 100, right() is 109 and column 106 is searched.
    const int x = box.right() - 3;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        if (shot.pixel(x, y) != background) {
            return y;
        }
    }
    // No frame found; callers must check for this before comparing rows.
    return -1;
}

// The "Time" box and the untitled box beside it start on the same row, as the template places
// them both at y 28; the title is drawn across the frame's top line.
TEST(DialogBuildDetails, TitledAndUntitledGroupBoxesSideBySideHaveTheirFramesOnOneRow) {
    CDialog dialog(ScheduleDialogTemplate());
    std::vector<QGroupBox*> boxes;
    for (QWidget* w : dialog.Controls()) {
        if (auto* box = qobject_cast<QGroupBox*>(w)) {
            boxes.push_back(box);
        }
    }
    // The box with the title must come first, and both must start at the same y, or comparing
    // their frame rows would mean nothing.
    ASSERT_EQ(boxes.size(), 2U);
    ASSERT_EQ(boxes[0]->title(), QStringLiteral("Time"));
    ASSERT_EQ(boxes[0]->y(), boxes[1]->y());
    // grab renders the dialog without showing it. In RGB32 every pixel reads as opaque, so colours
    // can be compared as whole values.
    const QImage shot = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Takes a pixel close to the top left corner as the plain background that both frames are
    // measured against.
    const QRgb background = shot.pixel(2, 2);
    const int timeTop = PaintedFrameTop(shot, boxes[0]->geometry(), background);
    const int besideTop = PaintedFrameTop(shot, boxes[1]->geometry(), background);
    // Without this check two boxes with no frame at all would both give -1 and pass as equal.
    ASSERT_GE(timeTop, 0);
    EXPECT_EQ(timeTop, besideTop) << "the Time box's frame starts at row " << timeTop
                                  << ", the one beside it at " << besideTop;
    // The title is drawn, in the band of the frame's top line.
    const QRect title(boxes[0]->x() + 2, boxes[0]->y(), 40, QFontMetrics(boxes[0]->font()).height());
    int ink = 0;
    for (int y = title.top(); y <= title.bottom(); ++y) {
        for (int x = title.left(); x <= title.right(); ++x) {
            // Counts dark pixels only: the dialog's grey of 192 lies above the limit of 100, black
            // text lies below it.
            ink += qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 10) << "no title drawn at the top of the Time box";
}

TEST(DialogBuildDetails, DialogColoursReachMessageBoxesAppWide) {
    // Sets the colours for the whole application, so the message box is created afterwards and
    // given no palette here.
    InstallDialogColors();
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("INVALID TIME"), QStringLiteral("text"),
                    QMessageBox::Ok);
    box.ensurePolished(); // as showing it does: the class palette is resolved then
    EXPECT_EQ(box.palette().color(QPalette::Window), QColor(192, 192, 192));
    const auto labels = box.findChildren<QLabel*>();
    // An empty list would let the loop below pass without checking a thing.
    ASSERT_FALSE(labels.isEmpty());
    for (const QLabel* label : labels) {
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 0));
        EXPECT_EQ(label->palette().color(QPalette::Window), QColor(192, 192, 192));
    }
    // plain windows keep the application's own colours
    QWidget plain;
    EXPECT_NE(plain.palette().color(QPalette::Window), QColor(192, 192, 192));
}

} // namespace

// Checks the palette object by itself, with no dialog built.
TEST(DialogColors, GreyWithBlackTextAndReadableGreyedText) {
    const QPalette palette = DialogPalette();
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Window), QColor(192, 192, 192));
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::WindowText), QColor(0, 0, 0));
    // A disabled label ("Working Dir:" while no program is launched) must not vanish.
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        const int text = palette.color(QPalette::Disabled, role).value();
        const int ground = palette.color(QPalette::Disabled, QPalette::Window).value();
        // Compares brightness from 0 to 255 in either direction. On a ground of 192, greyed text
        // must be 144 or darker, or 240 or lighter.
        EXPECT_GE(std::abs(text - ground), 48) << "role " << role << ": text " << text << " on " << ground;
    }
}

// Takes the palette twice, once under the normal application palette and once under an almost
// black one, and expects the same colours. A role left to the application would differ in the
// second.
TEST(DialogColors, EveryRoleOfEveryGroupIsTheProgramsOwn) {
    const QPalette before = DialogPalette();
    // a desktop theme changes nothing of it
    const QPalette desktop = QApplication::palette();
    QPalette dark = desktop;
    // Without a group, setColor changes the active, inactive and disabled groups together.
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        dark.setColor(static_cast<QPalette::ColorRole>(role), QColor(20, 20, 20));
    QApplication::setPalette(dark);
    const QPalette under = DialogPalette();
    // Put back before any check, so that neither the checks nor later tests in the same program
    // run under the dark palette.
    QApplication::setPalette(desktop);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto role = static_cast<QPalette::ColorRole>(r);
            // NoRole stands for the absence of a role, so it has no colour of its own to compare.
            if (role == QPalette::NoRole)
                continue;
            // Asks whether the role was set explicitly; an unset one would be filled in from
            // elsewhere, even if its colour happened to match.
            EXPECT_TRUE(before.isBrushSet(group, role)) << "group " << group << " role " << r;
            EXPECT_EQ(under.color(group, role), before.color(group, role))
                << "group " << group << " role " << r;
        }
    }
    EXPECT_EQ(before.color(QPalette::Active, QPalette::Base), QColor(255, 255, 255));
    EXPECT_EQ(before.color(QPalette::Active, QPalette::Text), QColor(0, 0, 0));
    EXPECT_EQ(before.color(QPalette::Active, QPalette::Highlight), QColor(0, 0, 128));
    EXPECT_EQ(before.color(QPalette::Active, QPalette::HighlightedText), QColor(255, 255, 255));
}

// Every dialog is built control for control from its table: a few controls of each against pixels
// worked out by hand, then every control against its row of the table.
#include "AllTemplates.h"
#include "CDialog.h"
#include "CSpinBar.h"
#include "DialogColors.h"
#include "Dialogs.h"
#include "Resource.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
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
#include <ostream>

#include <set>
#include <string>
#include <vector>

namespace {

// Rectangles are compared as text so that a failure reads at a glance: the About box's icon comes
// out as "29,11 31x32".
std::string Str(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// The row is given along with the id because several rows can share IDC_STATIC. It indexes the
// table unchecked, so a caller must know that it is in range.
std::string Where(const DialogTemplate& t, std::size_t row) {
    const DialogControl& c = t.controls[row];
    return "dialog " + std::to_string(t.id) + " row " + std::to_string(row) + " (id " + std::to_string(c.id) +
           ", \"" + c.text + "\")";
}

// Labels, group boxes and spin bars never take the focus, whatever the table says.
bool IsStatic(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) != nullptr || qobject_cast<const QGroupBox*>(w) != nullptr ||
           qobject_cast<const CSpinBar*>(w) != nullptr;
}

// The dialog font, "MS Sans Serif" 8, is DejaVu Sans at 11 px here. Its base units, worked out by
// hand: the 52 letters A-Z a-z are 353 px wide, (353 + 26) / 52 = 7 (rounded), and the line is 13 px
// high. So a horizontal dialog unit is 7/4 px and a vertical one 13/8 px, truncated:
// x = du * 7 / 4, y = du * 13 / 8. For instance the About box's icon at (17, 7) sized 18 x 20 is
// at (119/4, 91/8) = (29, 11) sized (126/4, 260/8) = 31 x 32.
constexpr const char* kDialogFace = "DejaVu Sans";
// The layout test asserts this size and the face before it looks at any geometry. With another
// font the base units below, and each number in kOracles, would have to be worked out again.
constexpr int kDialogPixels = 11;
constexpr int kBaseX = 7;
constexpr int kBaseY = 13;

// Multiplies before dividing: 18 units give 126 / 4 = 31, while 18 * (7 / 4) would give 18.
// Position and width are each truncated on their own, so a right edge is not the conversion of x +
// cx: 17 and 18 units give 29 + 31 = 60, but 35 units give 61.
int PixelsX(int du) {
    return du * kBaseX / 4;
}
int PixelsY(int du) {
    return du * kBaseY / 8;
}

// A control as it must come out, written down by hand from the table's dialog units.
struct Placed {
    // Index into both the template's table and CDialog::Controls(), which keep the same order.
    std::size_t row;
    // Checked against the table before anything else, so that a row inserted or moved in the table
    // is reported as such and not as a wrong position.
    int id;
    const char* qtClass;
    QRect pixels;            // a combo box's height is its field's own (-1 here)
    Qt::Alignment alignment; // a label's; none for the others
};

struct DialogOracle {
    TemplateAccessor dialog;
    QSize pixels;
    std::vector<Placed> controls;
};

// Only fills the field: the alignment is compared for labels alone.
const Qt::Alignment kNone{};

// Literals, not calls of PixelsX and PixelsY, so a mistake in the conversion cannot hide by being
// made on both sides. The sizes follow the same rule as the rest: Schedule is 295 * 7 / 4 = 2065 /
// 4 = 516 by 223 * 13 / 8 = 2899 / 8 = 362. Only some rows of each dialog are listed; DialogBuild
// goes through all of them.
const DialogOracle kOracles[] = {
    {&About,
     {481, 224}, // 275 x 138 du: 1925/4 x 1794/8
     {
         {0, IDC_STATIC, "QLabel", {29, 11, 31, 32}, Qt::AlignLeft | Qt::AlignTop}, // icon
         {1, IDC_STATIC, "QLabel", {78, 11, 159, 13}, Qt::AlignLeft | Qt::AlignTop},
         {2, IDOK, "QPushButton", {87, 154, 94, 22}, kNone},
         {3, IDC_ABOUT_LOGO, "QGroupBox", {273, 32, 127, 74}, kNone},
     }},
    {&BigEvent,
     {435, 247}, // 249 x 152 du
     {
         {1, IDCANCEL, "QPushButton", {222, 219, 87, 22}, kNone},
         {2, IDC_STATIC, "QLabel", {31, 79, 40, 11}, Qt::AlignRight | Qt::AlignTop}, // "Month:"
         {3, IDC_BE_MONTH, "QComboBox", {73, 76, 99, -1}, kNone},
         {8, IDC_BE_PREVIEW, "QLabel", {96, 180, 236, 14}, Qt::AlignHCenter | Qt::AlignTop},
         {11, IDC_BE_AM, "QRadioButton", {253, 131, 49, 16}, kNone},
         {14, IDC_BE_HOUR, "QLineEdit", {232, 102, 26, 19}, kNone},
         {17, IDC_BE_HOURSPIN, "CSpinBar", {257, 100, 17, 22}, kNone},
     }},
    {&Schedule,
     {516, 362}, // 295 x 223 du
     {
         {2, IDC_SR_FREQUENCY, "QComboBox", {129, 9, 120, -1}, kNone},
         {3, IDC_STATIC, "QLabel", {49, 11, 64, 16}, Qt::AlignLeft | Qt::AlignTop}, // "Frequency:"
         {5, IDC_STATIC, "QGroupBox", {31, 45, 201, 95}, kNone},                    // "Time"
         {17, IDC_SR_DISABLED, "QCheckBox", {285, 16, 77, 16}, kNone},
         {19, IDC_SR_POPUP, "QCheckBox", {45, 204, 63, 16}, kNone},
         {20, IDC_SR_MESSAGE, "QPlainTextEdit", {122, 191, 346, 63}, kNone},
         {24, IDC_SR_BROWSEWAV, "QPushButton", {390, 263, 78, 21}, kNone},
     }},
    {&Verify,
     {281, 107}, // 161 x 66 du
     {
         {0, IDOK, "QPushButton", {49, 68, 87, 22}, kNone},
         {1, IDCANCEL, "QPushButton", {147, 68, 87, 22}, kNone},
         {2, IDC_STATIC, "QLabel", {89, 22, 103, 16}, Qt::AlignHCenter | Qt::AlignTop}, // "Save Changes?"
     }},
};

// GoogleTest finds this by its name and argument type and uses it to print the parameter, in place
// of a dump of the struct's bytes.
void PrintTo(const DialogOracle& oracle, std::ostream* out) {
    *out << "dialog " << oracle.dialog()->id;
}

class DialogLayout : public testing::TestWithParam<DialogOracle> {};

TEST_P(DialogLayout, ControlsHaveTheirClassPlaceAndAlignmentInPixels) {
    const DialogOracle& oracle = GetParam();
    const DialogTemplate& t = *oracle.dialog();
    CDialog dialog(t);
    // QFontInfo tells which font was really matched, whereas dialog.font() only repeats what was
    // asked for. On a machine without the face the test stops here, as the pixel numbers would
    // mean nothing.
    const QFontInfo font(dialog.font());
    ASSERT_EQ(font.family().toStdString(), kDialogFace) << "the pixels below are worked out for this face";
    ASSERT_EQ(font.pixelSize(), kDialogPixels);
    EXPECT_EQ(dialog.size(), oracle.pixels);
    for (const Placed& want : oracle.controls) {
        // Guards the indexing of Controls() and, in Where, of the table.
        ASSERT_LT(want.row, dialog.Controls().size());
        const std::string where = Where(t, want.row);
        ASSERT_EQ(t.controls[want.row].id, want.id) << where << ": the table has changed";
        const QWidget* w = dialog.Controls()[want.row];
        // The meta-object's name is that of the exact class, so a subclass with its own Q_OBJECT
        // would not pass for its base.
        EXPECT_STREQ(w->metaObject()->className(), want.qtClass) << where;
        QRect pixels = want.pixels;
        // The -1 of the combo boxes: the expected height is taken from the widget's own size hint,
        // so only x, y and width are fixed by hand.
        if (pixels.height() < 0)
            pixels.setHeight(w->sizeHint().height());
        EXPECT_EQ(Str(w->geometry()), Str(pixels)) << where;
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            EXPECT_EQ(label->alignment(), want.alignment) << where;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, DialogLayout, testing::ValuesIn(kOracles),
                         [](const testing::TestParamInfo<DialogOracle>& p) {
                             // The same names as TemplateTestName gives, which cannot be used here
                             // because it takes a TemplateAccessor parameter and not a
                             // DialogOracle.
                             return "Dialog" + std::to_string(p.param.dialog()->id);
                         });

class DialogBuild : public testing::TestWithParam<TemplateAccessor> {};

// Expectations come from the table itself, so this finds a dialog that departs from its table, but
// not a wrong entry in the table; the hand-written pixels of DialogLayout stand apart from the
// conversion used here.
TEST_P(DialogBuild, EveryControlHasItsKindIdTextPlaceAndStyle) {
    const DialogTemplate& t = *GetParam()();
    CDialog dialog(t);
    // Has to stop the test on a mismatch, since one index is used below for both the table and the
    // widgets.
    ASSERT_EQ(dialog.Controls().size(), t.controls.size());
    EXPECT_EQ(dialog.windowTitle().toStdString(), t.caption);
    EXPECT_EQ(dialog.size(), QSize(PixelsX(t.cx), PixelsY(t.cy)));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "the dialog's size is fixed";

    for (std::size_t i = 0; i < t.controls.size(); ++i) {
        const DialogControl& c = t.controls[i];
        QWidget* w = dialog.Controls()[i];
        const std::string where = Where(t, i);
        ASSERT_NE(w, nullptr) << where;
        // An id of -1 does not single out a row, so it is not looked up. For the others, getting
        // this very widget back also shows that no two rows of the dialog share an id.
        if (c.id != -1) {
            EXPECT_EQ(dialog.GetDlgItem(c.id), w) << where;
        }
        // Being a direct child makes the geometry below relative to the dialog, and
        // TabOrderIsTableOrder relies on it to tell controls from their inner widgets.
        EXPECT_EQ(w->parentWidget(), &dialog) << where;

        const QRect expected(PixelsX(c.x), PixelsY(c.y), PixelsX(c.cx), PixelsY(c.cy));
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // the template's height is the dropped list's; the field keeps its own
            const QRect field(expected.x(), expected.y(), expected.width(), combo->sizeHint().height());
            EXPECT_EQ(Str(w->geometry()), Str(field)) << where;
            EXPECT_EQ(combo->isEditable(), c.kind == CtlKind::ComboDropDown) << where;
            ASSERT_EQ(combo->count(), static_cast<int>(c.items.size())) << where;
            for (int k = 0; k < combo->count(); ++k) {
                EXPECT_EQ(combo->itemText(k).toStdString(), c.items[static_cast<std::size_t>(k)]) << where;
            }
            // A combo box by default selects its first item when items are added to an empty list,
            // so the selection has to be cleared after filling it.
            EXPECT_EQ(combo->currentIndex(), -1) << where << ": no selection until the code makes one";
        } else {
            EXPECT_EQ(Str(w->geometry()), Str(expected)) << where;
        }

        // The common base of push buttons, check boxes and radio buttons, so their text is checked
        // in one place.
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_EQ(button->text().toStdString(), c.text) << where;
        }
        if (auto* push = qobject_cast<QPushButton*>(w)) {
            EXPECT_EQ(push->isDefault(), c.kind == CtlKind::DefPushButton) << where;
        }
        if (auto* box = qobject_cast<QGroupBox*>(w)) {
            EXPECT_EQ(box->title().toStdString(), c.text) << where;
        }
        // An icon row becomes a QLabel too (row 0 of the About box), but its text is not compared.
        if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && c.kind != CtlKind::Icon) {
            EXPECT_EQ(label->text().toStdString(), c.text) << where;
        }
        if (auto* check = qobject_cast<QCheckBox*>(w)) {
            // The text stands left of the box by turning the layout direction round, so that is
            // what the style bit is checked against.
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

        // isHidden() and not isVisible(): the dialog is not shown in this test, so isVisible()
        // would be false for each control, hidden or not.
        EXPECT_EQ(w->isHidden(), (c.style & kHidden) != 0) << where;
        EXPECT_EQ(w->isEnabled(), (c.style & kDisabled) == 0) << where;
        if (IsStatic(w)) {
            EXPECT_EQ(w->focusPolicy(), Qt::NoFocus) << where;
        } else {
            // Tests the one bit because several policies contain it: StrongFocus has TabFocus in
            // it, ClickFocus has not.
            EXPECT_EQ((w->focusPolicy() & Qt::TabFocus) != 0, (c.style & kTabStop) != 0) << where;
        }
    }
}

TEST_P(DialogBuild, TabOrderIsTableOrder) {
    const DialogTemplate& t = *GetParam()();
    CDialog dialog(t);
    std::vector<QWidget*> expected;
    for (std::size_t i = 0; i < t.controls.size(); ++i) {
        if ((t.controls[i].style & kTabStop) != 0)
            expected.push_back(dialog.Controls()[i]);
    }
    // Stops here on an empty list, as front() is called on it next.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(dialog.FirstTabStop(), expected.front());
    // walk the focus chain once round from the first tab stop
    std::vector<QWidget*> walked;
    QWidget* w = expected.front();
    do {
        // The focus chain also holds the dialog and the inner widgets of its controls, such as the
        // line edit of an editable combo box. The parent check leaves those out, so that only rows
        // of the table are collected.
        if ((w->focusPolicy() & Qt::TabFocus) != 0 && w->parentWidget() == &dialog)
            walked.push_back(w);
        // The chain is a ring, so the walk normally ends on coming back to the first tab stop. The
        // count ends it as well once more tab stops than the table has rows were collected, and
        // the size check after the loop then fails.
        w = w->nextInFocusChain();
    } while (w != expected.front() && walked.size() <= t.controls.size());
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
    // Each control is asked as well as the dialog, because a control can carry a palette of its
    // own that overrides the inherited one.
    for (QWidget* w : dialog.Controls()) {
        EXPECT_EQ(w->palette().color(QPalette::WindowText), QColor(0, 0, 0)) << w->objectName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, DialogBuild, AllTemplates(), TemplateTestName);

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
    // has to get round that for the pair to end up with neither checked.
    EXPECT_FALSE(pm->isChecked());
    EXPECT_FALSE(am->isChecked());
    // The first two ids are the ends of the range, the third is the button to check.
    dialog.CheckRadioButton(IDC_SR_AM, IDC_SR_PM, IDC_SR_AM);
    EXPECT_TRUE(dialog.IsDlgButtonChecked(IDC_SR_AM));
    EXPECT_FALSE(dialog.IsDlgButtonChecked(IDC_SR_PM));
}

// The clicks go to the widget and the state is read back through the dialog by id, so both ways
// must lead to the same check box.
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
    // Near the right end, because the title is drawn at the left and its letters would otherwise
    // be taken for the frame.
    const int x = box.right() - 3;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        if (shot.pixel(x, y) != background) {
            return y;
        }
    }
    // No pixel of the column differs from the background, so no frame was found; callers must not
    // take this for a row.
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
    // Controls() is in table order, so the two boxes are told apart by position: index 0 has to be
    // the "Time" box, which the next check confirms, and index 1 the untitled one.
    ASSERT_EQ(boxes.size(), 2U);
    ASSERT_EQ(boxes[0]->title(), QStringLiteral("Time"));
    // With equal tops, a difference found below can only come from where the frame is painted
    // inside each box.
    ASSERT_EQ(boxes[0]->y(), boxes[1]->y());
    // grab() paints the dialog without showing it. RGB32 has no alpha to differ, so pixels can be
    // compared directly as whole values.
    const QImage shot = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // This corner has to stay free of controls, since its colour is what the frame search measures
    // against.
    const QRgb background = shot.pixel(2, 2);
    const int timeTop = PaintedFrameTop(shot, boxes[0]->geometry(), background);
    const int besideTop = PaintedFrameTop(shot, boxes[1]->geometry(), background);
    // Without this, two searches that both found nothing would agree at -1 and pass.
    ASSERT_GE(timeTop, 0);
    EXPECT_EQ(timeTop, besideTop) << "the Time box's frame starts at row " << timeTop
                                  << ", the one beside it at " << besideTop;
    // The title is drawn, in the band of the frame's top line.
    const QRect title(boxes[0]->x() + 2, boxes[0]->y(), 40, QFontMetrics(boxes[0]->font()).height());
    int ink = 0;
    for (int y = title.top(); y <= title.bottom(); ++y) {
        for (int x = title.left(); x <= title.right(); ++x) {
            // Counts dark pixels: the dialog's grey (192, 192, 192) has a qGray of 192 and does
            // not count, black text at 0 does.
            ink += qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 10) << "no title drawn at the top of the Time box";
}

TEST(DialogBuildDetails, DialogColoursReachMessageBoxesAppWide) {
    InstallDialogColors();
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("INVALID TIME"), QStringLiteral("text"),
                    QMessageBox::Ok);
    box.ensurePolished(); // as showing it does: the class palette is resolved then
    EXPECT_EQ(box.palette().color(QPalette::Window), QColor(192, 192, 192));
    const auto labels = box.findChildren<QLabel*>();
    // With no labels the loop would check nothing and the test would pass.
    ASSERT_FALSE(labels.isEmpty());
    for (const QLabel* label : labels) {
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 0));
        EXPECT_EQ(label->palette().color(QPalette::Window), QColor(192, 192, 192));
    }
    // plain windows keep the application's own colours
    QWidget plain;
    // Holds as long as the application's own window colour is not this very grey.
    EXPECT_NE(plain.palette().color(QPalette::Window), QColor(192, 192, 192));
}

} // namespace

TEST(DialogColors, GreyWithBlackTextAndReadableGreyedText) {
    const QPalette palette = DialogPalette();
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Window), QColor(192, 192, 192));
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::WindowText), QColor(0, 0, 0));
    // A disabled label ("Working Dir:" while no program is launched) must not vanish.
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        // value() is the V of HSV, from 0 to 255, so this asks for a difference in brightness and
        // not in hue. On a ground of 192 the greyed text would have to be at 144 or below, or at
        // 240 or above.
        const int text = palette.color(QPalette::Disabled, role).value();
        const int ground = palette.color(QPalette::Disabled, QPalette::Window).value();
        EXPECT_GE(std::abs(text - ground), 48) << "role " << role << ": text " << text << " on " << ground;
    }
}

TEST(DialogColors, EveryRoleOfEveryGroupIsTheProgramsOwn) {
    const QPalette before = DialogPalette();
    // a desktop theme changes nothing of it
    const QPalette desktop = QApplication::palette();
    QPalette dark = desktop;
    // setColor without a group sets the role in the active, inactive and disabled groups alike, so
    // a colour borrowed from the application in whichever group would turn up as (20, 20, 20).
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        dark.setColor(static_cast<QPalette::ColorRole>(role), QColor(20, 20, 20));
    QApplication::setPalette(dark);
    const QPalette under = DialogPalette();
    // Put back before the first expectation, so that the dark palette does not reach later tests
    // in the same process whatever the checks below find.
    QApplication::setPalette(desktop);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto role = static_cast<QPalette::ColorRole>(r);
            // NoRole lies within the counted range but stands for no colour, so there is nothing
            // to expect of it.
            if (role == QPalette::NoRole)
                continue;
            // A role that is not set explicitly can be filled in from another palette when Qt
            // resolves it for a widget. Equal colours alone would not show that, so being set is
            // checked separately.
            EXPECT_TRUE(before.isBrushSet(group, role)) << "group " << group << " role " << r;
            EXPECT_EQ(under.color(group, role), before.color(group, role))
                << "group " << group << " role " << r;
        }
    }
    // The loop only shows that the two palettes agree with each other; these fixed values would
    // catch both being wrong in the same way.
    EXPECT_EQ(before.color(QPalette::Active, QPalette::Base), QColor(255, 255, 255));
    EXPECT_EQ(before.color(QPalette::Active, QPalette::Text), QColor(0, 0, 0));
    EXPECT_EQ(before.color(QPalette::Active, QPalette::Highlight), QColor(0, 0, 128));
    EXPECT_EQ(before.color(QPalette::Active, QPalette::HighlightedText), QColor(255, 255, 255));
}

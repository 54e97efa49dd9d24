// The Setup menu's font chooser: opens on the record, shows no effects, refuses sizes outside its
// limits and stays open, and writes back only what was changed.
#include "CFontChooser.h"
#include "FontConversion.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Field values are chosen so that a stray write shows up: lfWidth is 7, not 0, so a test can tell
// an untouched width from one that was reset, which is what a new size does to it.
LOGFONT Record(const char* face, std::int16_t height, std::int16_t weight, std::uint8_t italic,
               std::uint8_t pitchAndFamily) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = 7;
    lf.lfEscapement = 0;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfCharSet = 0;
    lf.lfOutPrecision = 1;
    lf.lfClipPrecision = 2;
    lf.lfQuality = 1;
    lf.lfPitchAndFamily = pitchAndFamily;
    std::strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
    return lf;
}

// Turns the whole record into two hex digits per byte, so one EXPECT_EQ covers each field,
// including those a test does not name, and a failure prints both records readably.
std::string Bytes(const LOGFONT& lf) {
    std::string hex;
    const auto* p = reinterpret_cast<const unsigned char*>(&lf);
    for (std::size_t i = 0; i < sizeof lf; ++i) {
        // Two digits and the terminator need three bytes.
        char two[4];
        std::snprintf(two, sizeof two, "%02X", p[i]);
        hex += two;
    }
    return hex;
}

// Runs the chooser modally; act works on it from inside its loop and ends it.
int RunChooser(CFontChooser& chooser, const std::function<void(CFontChooser&)>& act) {
    // A zero timer set before exec() fires only once exec() runs its event loop, so act meets a
    // dialog that is already open. The guard afterwards matters twice: a chooser that act left
    // open is rejected, so exec() cannot hang, and one already accepted is left alone, so its
    // result stays Accepted.
    QTimer::singleShot(0, &chooser, [&chooser, act] {
        act(chooser);
        if (chooser.isVisible())
            chooser.reject();
    });
    return chooser.exec();
}

// Goes through real key events, so the field's own handling of input runs as it does for a user.
// Empty points leaves the field cleared. A failed ASSERT returns from this helper only, and the
// calling test carries on.
void TypeSize(CFontChooser& chooser, const QString& points) {
    QLineEdit* field = chooser.SizeField();
    ASSERT_NE(field, nullptr);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, points);
    // Catches a field that dropped or completed some of the keys, which would make the caller test
    // another size than it names.
    ASSERT_EQ(field->text(), points);
}

struct Opened {
    const char* name;
    LOGFONT record;
};

// Built once and shared. The order matters: several tests take front() as the fixed-pitch Courier
// record with height -13. A negative lfHeight is a character height and a positive one a cell
// height, so the 24 entry covers the other sign.
const std::vector<Opened>& Records() {
    static const std::vector<Opened> records = {
        {"the default Courier, fixed pitch and modern",
         Record("Courier", -13, 400, 0, FIXED_PITCH | FF_MODERN)},
        {"MS Sans Serif bold, swiss", Record("MS Sans Serif", -11, 700, 0, VARIABLE_PITCH | FF_SWISS)},
        {"a cell height, italic, roman", Record("Times New Roman", 24, 400, 1, VARIABLE_PITCH | FF_ROMAN)},
        {"an installed face by its own name",
         Record("DejaVu Sans", -20, 400, 0, DEFAULT_PITCH | FF_DONTCARE)},
    };
    return records;
}

class CFontChooserTest : public testing::Test {
protected:
    // What the choosers handed to Watch asked to be told to the user, in order.
    std::vector<std::string> m_refusals;
    // The lambda holds the fixture's this pointer, so a watched chooser must not outlive the
    // fixture; the tests keep theirs as locals.
    void Watch(CFontChooser& chooser) {
        QObject::connect(&chooser, &CFontChooser::sizeRefused,
                         [this](const QString& message) { m_refusals.push_back(message.toStdString()); });
    }
};

TEST_F(CFontChooserTest, OpensOnTheRecordsFaceSizeAndStyle) {
    for (const Opened& c : Records()) {
        SCOPED_TRACE(c.name);
        CFontChooser chooser(c.record, 4, 60);
        // The expected values come from the font the system really resolves, so the test also
        // holds where a face such as MS Sans Serif is missing and another is substituted.
        const QFontInfo resolved(FontFromLogFont(c.record));
        const QFont shown = chooser.currentFont();
        EXPECT_EQ(shown.family().toStdString(), resolved.family().toStdString());
        // A pixel height seldom gives whole points: at 96 dpi, 13 pixels are 9.75 points, which
        // must be shown as 10.
        EXPECT_EQ(shown.pointSize(), std::lround(resolved.pointSizeF()));
        EXPECT_EQ(chooser.SizeField()->text().toInt(), std::lround(resolved.pointSizeF()));
        EXPECT_EQ(shown.bold(), c.record.lfWeight >= 600);
        EXPECT_EQ(shown.italic(), c.record.lfItalic != 0);
        EXPECT_TRUE(chooser.testOption(QFontDialog::DontUseNativeDialog));
    }
}

// Guards against converting the shown font back into the record. The cell height 24, for one,
// would come back as a negative character height, and the width 7 would be lost.
TEST_F(CFontChooserTest, OkWithNothingChangedKeepsEveryByte) {
    for (const Opened& c : Records()) {
        SCOPED_TRACE(c.name);
        CFontChooser chooser(c.record, 4, 60);
        Watch(chooser);
        ASSERT_EQ(RunChooser(chooser, [](CFontChooser& shown) { shown.accept(); }), QDialog::Accepted);
        LOGFONT lf = c.record;
        chooser.ApplyTo(lf);
        EXPECT_EQ(Bytes(lf), Bytes(c.record));
    }
    EXPECT_TRUE(m_refusals.empty());
}

TEST_F(CFontChooserTest, ShowsNoEffectsAndKeepsTheRecordsOwn) {
    LOGFONT underlined = Records().front().record;
    underlined.lfUnderline = 1;
    CFontChooser chooser(underlined, 4, 60);
    // A child of a window that is not shown reports isVisible() as false anyway, so without show()
    // the loop below would prove nothing.
    chooser.show();
    const auto boxes = chooser.findChildren<QCheckBox*>();
    // findChildren also returns hidden boxes. An empty result would let the loop pass without
    // checking anything.
    ASSERT_FALSE(boxes.isEmpty()) << "the effects are Qt's Strikeout and Underline check boxes";
    for (const QCheckBox* box : boxes) {
        EXPECT_FALSE(box->isVisible()) << box->text().toStdString();
    }
    // a new size keeps the record's underline, and a plain record gains none
    TypeSize(chooser, QStringLiteral("20"));
    LOGFONT lf = underlined;
    chooser.ApplyTo(lf);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfStrikeOut, 0);
}

// The sizes the list offers, whatever the face.
std::vector<int> ListedSizes(const CFontChooser& chooser) {
    // The dialog has several list views, and the size list is recognised by its content: it has
    // rows and each one parses as an integer. The first row that does not, such as a family name,
    // sets numbers to false, which ends the loop and discards what was collected.
    for (const QListView* list : chooser.findChildren<QListView*>()) {
        const QAbstractItemModel* model = list->model();
        std::vector<int> sizes;
        bool numbers = model != nullptr && model->rowCount() > 0;
        for (int r = 0; numbers && r < model->rowCount(); ++r) {
            const int points = model->index(r, 0).data().toString().toInt(&numbers);
            // Hidden rows still have to be numbers, but they are not offered to the user and so
            // are not counted.
            if (!list->isRowHidden(r))
                sizes.push_back(points);
        }
        if (numbers)
            return sizes;
    }
    ADD_FAILURE() << "no size list";
    return {};
}

// Both ends are included: Range(4, 60) holds 57 sizes.
std::vector<int> Range(int from, int to) {
    std::vector<int> sizes;
    for (int points = from; points <= to; ++points)
        sizes.push_back(points);
    return sizes;
}

// The size list's highlighted size, or 0.
int HighlightedSize(const CFontChooser& chooser) {
    // Family and style lists have a current row too, but their text is not a number, so they are
    // passed over. 0 can stand for none because it is no valid point size.
    for (const QListView* list : chooser.findChildren<QListView*>()) {
        const QModelIndex current = list->currentIndex();
        bool number = false;
        const int points = current.data().toString().toInt(&number);
        if (current.isValid() && number)
            return points;
    }
    return 0;
}

// Exactly the sizes the chooser accepts, for every scalable face it is turned to (Qt lists its
// own standard sizes anew for each), with the current size highlighted and kept.
TEST_F(CFontChooserTest, ListsExactlyTheSizesItAccepts) {
    CFontChooser chooser(Records().front().record, 4, 60);
    EXPECT_EQ(ListedSizes(chooser), Range(4, 60)) << "as opened";
    for (const char* face : {"DejaVu Serif", "Liberation Sans"}) {
        SCOPED_TRACE(face);
        QFont font{QString::fromLatin1(face)};
        // 5 lies within the limits but below 6, where Qt's standard sizes start, so it can be
        // listed and highlighted only if the chooser supplies its own sizes.
        font.setPointSize(5);
        chooser.setCurrentFont(font);
        // Lets work queued by the change of face finish before the list is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(ListedSizes(chooser), Range(4, 60));
        EXPECT_EQ(HighlightedSize(chooser), 5);
        EXPECT_EQ(chooser.SizeField()->text(), QStringLiteral("5"));
        EXPECT_EQ(chooser.currentFont().pointSize(), 5) << "the new list did not change the size";
    }
    // Other limits show that the list follows the constructor's arguments.
    CFontChooser narrow(Records().front().record, 8, 20);
    EXPECT_EQ(ListedSizes(narrow), Range(8, 20));
}

// The "Sample" box shows the chosen font, for each font the Setup menu opens it on: it is at
// least as high as the sample's text at that size (up to a few lines of the dialog's font).
TEST_F(CFontChooserTest, TheSampleShowsTheFont) {
    for (const Opened& opened : Records()) {
        SCOPED_TRACE(opened.name);
        CFontChooser chooser(opened.record, 4, 60);
        // These starting values fail both checks below if an ASSERT leaves the lambda before
        // anything is measured.
        int height = -1;
        int wanted = 0;
        RunChooser(chooser, [&](CFontChooser& c) {
            const auto* sample = c.findChild<QLineEdit*>(QStringLiteral("qt_fontDialog_sampleEdit"));
            ASSERT_NE(sample, nullptr);
            ASSERT_TRUE(sample->isVisible());
            height = sample->height();
            // The cap keeps a large font from demanding a huge box: with a sample line of 80
            // pixels and a dialog line of 17, 51 is enough.
            wanted = std::min(QFontMetrics(sample->font()).height(), 3 * c.fontMetrics().height());
        });
        EXPECT_GE(height, wanted) << "the sample is " << height << " px high";
        EXPECT_GT(wanted, 0);
    }
}

TEST_F(CFontChooserTest, WritesOnlyWhatWasChanged) {
    const LOGFONT courier = Records().front().record;
    // Uses the resolved family, since pixel sizes are compared with what the chooser makes of the
    // substituted face.
    QFont twenty(QFontInfo(FontFromLogFont(courier)).family());
    twenty.setPointSize(20);
    const int twentyPixels = QFontInfo(twenty).pixelSize();

    {
        SCOPED_TRACE("a new size: the height in pixels, the face's own width");
        CFontChooser chooser(courier, 4, 60);
        TypeSize(chooser, QStringLiteral("20"));
        LOGFONT lf = courier;
        chooser.ApplyTo(lf);
        // Starting from the original record and changing two fields means that any other altered
        // byte fails the comparison.
        LOGFONT expected = courier;
        expected.lfHeight = static_cast<std::int16_t>(-twentyPixels);
        expected.lfWidth = 0;
        EXPECT_EQ(Bytes(lf), Bytes(expected));
    }
    {
        SCOPED_TRACE("a new face: its name, pitch and family; the size as it was");
        CFontChooser chooser(courier, 4, 60);
        QFont serif(QStringLiteral("DejaVu Serif"));
        // Keeps the shown size, so that the face is the only difference and the height must stay
        // -13, not be worked out anew from rounded points.
        serif.setPointSize(chooser.currentFont().pointSize());
        chooser.setCurrentFont(serif);
        ASSERT_EQ(chooser.currentFont().family(), QStringLiteral("DejaVu Serif"));
        LOGFONT lf = courier;
        chooser.ApplyTo(lf);
        EXPECT_STREQ(lf.lfFaceName, "DejaVu Serif");
        // The low two bits hold the pitch; the mask removes the family bits above them.
        EXPECT_EQ(lf.lfPitchAndFamily & 0x03, VARIABLE_PITCH);
        EXPECT_EQ(lf.lfHeight, courier.lfHeight);
        EXPECT_EQ(lf.lfWeight, courier.lfWeight);
        EXPECT_EQ(lf.lfCharSet, courier.lfCharSet);
        EXPECT_EQ(lf.lfOutPrecision, courier.lfOutPrecision);
    }
    {
        SCOPED_TRACE("bold: the weight only");
        CFontChooser chooser(courier, 4, 60);
        // Same family and size as shown, so only the weight differs. The width must stay 7 here,
        // unlike after a new size.
        QFont bold(chooser.currentFont().family(), chooser.currentFont().pointSize());
        bold.setBold(true);
        chooser.setCurrentFont(bold);
        LOGFONT lf = courier;
        chooser.ApplyTo(lf);
        LOGFONT expected = courier;
        expected.lfWeight = 700;
        EXPECT_EQ(Bytes(lf), Bytes(expected));
    }
}

TEST_F(CFontChooserTest, SizesOutsideTheLimitsAreRefusedAndTheChooserStaysOpen) {
    const std::string message = "Size must be between 4 and 60 points.";
    struct Case {
        const char* typed;
        bool refused;
    };
    // 3 and 61 lie just outside the limits, 4 and 60 just inside. Keys arrive one at a time, so 61
    // passes through the acceptable 6, and the check must judge the final text.
    const std::vector<Case> cases = {{"72", true}, {"61", true}, {"3", true},   {"2", true},
                                     {"", true},   {"4", false}, {"60", false}, {"12", false}};
    const LOGFONT courier = Records().front().record;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        // The list belongs to the fixture and would otherwise carry messages over from the
        // previous case.
        m_refusals.clear();
        CFontChooser chooser(courier, 4, 60);
        Watch(chooser);
        bool stayedOpen = false;
        bool focusOnSize = false;
        const int result = RunChooser(chooser, [&](CFontChooser& shown) {
            TypeSize(shown, QString::fromLatin1(c.typed));
            shown.accept();
            // Read straight after accept(), which hides the dialog when the size is taken.
            stayedOpen = shown.isVisible();
            // An empty field has no text to select, so a selection is expected only when something
            // was typed.
            focusOnSize = shown.focusWidget() == shown.SizeField() &&
                          shown.SizeField()->hasSelectedText() == (c.typed[0] != '\0');
            if (stayedOpen) {
                // corrected, it is taken
                TypeSize(shown, QStringLiteral("60"));
                shown.accept();
            }
        });
        // Holds for refused cases too, because they are corrected to 60. Were that refused as
        // well, RunChooser would reject the dialog and the result would differ.
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(stayedOpen, c.refused);
        if (c.refused) {
            // Exactly one message: the corrected size must not add a second.
            EXPECT_EQ(m_refusals, std::vector<std::string>{message});
            EXPECT_TRUE(focusOnSize) << "the size field has the focus again, its text selected";
        } else {
            EXPECT_TRUE(m_refusals.empty());
        }
        QFont taken(chooser.currentFont().family());
        // A refused size must leave no trace, so the record has to hold the height for the
        // corrected 60 points.
        taken.setPointSize(c.refused ? 60 : std::atoi(c.typed));
        LOGFONT lf = courier;
        chooser.ApplyTo(lf);
        EXPECT_EQ(lf.lfHeight, -QFontInfo(taken).pixelSize());
    }
}

} // namespace

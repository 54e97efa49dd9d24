// The count line's shaped pieces against the way text was drawn before them: the whole text
// drawn at once with QPainter::drawText in the paint font, measured with QFontMetrics. Every
// pixel and every extent must come out the same, in many fonts, and a repaint from the first
// changed piece on must leave the picture of the new text.
#include "ShapedLine.h"
#include "CDC.h"
#include "FontConversion.h"
#include "LOGFONT.h"
#include "ShapedText.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr QPoint kAt{7, 5};

// The text as CDC::TextOut drew it before there were shaped lines: set the font, draw the
// whole string with its baseline at the ascent.
QImage Legacy(const QFont& font, const QString& text, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    const QFont paint = CDC::PaintFont(font);
    painter.setFont(paint);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(kAt.x(), kAt.y() + QFontMetrics(paint, &image).ascent()), text);
    return image;
}

QSize LegacyExtent(const QFont& font, const QString& text, const QImage& device) {
    const QFontMetrics metrics(CDC::PaintFont(font), &device);
    return {metrics.horizontalAdvance(text), metrics.height()};
}

// Repaints `area` of the image with the line, as a partial repaint of a window does.
void Repaint(QImage& image, const ShapedLine& line, const QRect& area) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setClipRect(area);
    painter.fillRect(image.rect(), Qt::white);
    painter.setPen(Qt::black);
    line.Draw(painter, kAt, area);
}

testing::AssertionResult SameImage(const QImage& got, const QImage& want) {
    for (int y = 0; y < want.height(); ++y) {
        for (int x = 0; x < want.width(); ++x) {
            if (got.pixel(x, y) != want.pixel(x, y)) {
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is "
                       << QColor(got.pixel(x, y)).name().toStdString() << ", want "
                       << QColor(want.pixel(x, y)).name().toStdString();
            }
        }
    }
    return testing::AssertionSuccess();
}

struct FontCase {
    std::string name;
    QFont font;
};

std::vector<FontCase> Fonts() {
    std::vector<FontCase> fonts;
    LOGFONT lf; // the count line's font record as a new settings file has it
    fonts.push_back({"the default time font (Courier)", FontFromLogFont(lf)});
    fonts.push_back({"the desktop's default font", CDC::DefaultFont()});
    const struct {
        const char* family;
        int pixels;
        bool italic;
        bool bold;
        QFont::HintingPreference hinting;
    } faces[] = {
        {"DejaVu Sans", 13, false, false, QFont::PreferDefaultHinting},
        {"DejaVu Sans", 17, true, false, QFont::PreferNoHinting},
        {"DejaVu Serif", 20, true, true, QFont::PreferVerticalHinting},
        {"Liberation Sans", 9, false, true, QFont::PreferFullHinting},
        {"Liberation Serif", 31, true, false, QFont::PreferNoHinting},
        {"Liberation Mono", 15, false, false, QFont::PreferVerticalHinting},
    };
    for (const auto& f : faces) {
        QFont font(QString::fromLatin1(f.family));
        font.setPixelSize(f.pixels);
        font.setItalic(f.italic);
        font.setBold(f.bold);
        font.setHintingPreference(f.hinting);
        fonts.push_back({std::string(f.family) + " " + std::to_string(f.pixels) +
                             (f.italic ? " italic" : "") + (f.bold ? " bold" : "") + " hinting " +
                             std::to_string(f.hinting),
                         font});
    }
    return fonts;
}

// Texts in the order a count meets them: a second, a new minute, wider seconds, a new day; then
// the clock faces' times, cut after the colon too.
const std::vector<QString> kTexts = {
    QStringLiteral("0 Secs"),
    QStringLiteral("1 Sec"),
    QStringLiteral("59 Secs"),
    QStringLiteral("1 Min, & 0 Secs"),
    QStringLiteral("1 Min, & 9 Secs"),
    QStringLiteral("1 Min, & 10 Secs"),
    QStringLiteral("1 Year, 11 Months, 20 Days, 5 Hrs, 30 Mins, & 58 Secs"),
    QStringLiteral("1 Year, 11 Months, 20 Days, 5 Hrs, 30 Mins, & 59 Secs"),
    QStringLiteral("1 Year, 11 Months, 20 Days, 5 Hrs, 31 Mins, & 0 Secs"),
    QStringLiteral("1 Year, 11 Months, 20 Days, 23 Hrs, 59 Mins, & 59 Secs"),
    QStringLiteral("1 Year, 11 Months, 21 Days, & 0 Secs"),
    QStringLiteral("2 Years, & 3 Secs"),
    QStringLiteral("A line, without the count's words & blanks"),
    QStringLiteral(""),
    QStringLiteral("Trailing comma, "),
    QStringLiteral(" 9:05"),
    QStringLiteral("12:30"),
    QStringLiteral("11:11"),
    QStringLiteral(" 1:47"),
    QStringLiteral("10:00"),
};

} // namespace

// Every text, measured and drawn from its pieces, is the whole text as drawText drew it.
TEST(ShapedLine, MeasuresAndDrawsAsTheWholeText) {
    for (const FontCase& f : Fonts()) {
        ShapedLine line;
        const QImage device(1, 1, QImage::Format_RGB32);
        line.SetFont(CDC::PaintFont(f.font), &device);
        for (const QString& text : kTexts) {
            line.SetText(text);
            const QSize want = LegacyExtent(f.font, text, device);
            EXPECT_EQ(line.Extent(), want) << f.name << ", \"" << text.toStdString() << "\"";
            const QSize size(want.width() + 2 * kAt.x() + 40, want.height() + 2 * kAt.y());
            QImage got(size, QImage::Format_RGB32);
            got.fill(Qt::white);
            Repaint(got, line, got.rect());
            EXPECT_TRUE(SameImage(got, Legacy(f.font, text, size)))
                << f.name << ", \"" << text.toStdString() << "\"";
        }
    }
}

// From one text to the next, repainting only from the first pixel that may differ (and leaving
// the rest as the old text left it) gives the new text's picture.
TEST(ShapedLine, RepaintFromTheFirstChangeGivesTheNewText) {
    for (const FontCase& f : Fonts()) {
        ShapedLine line;
        const QImage device(1, 1, QImage::Format_RGB32);
        line.SetFont(CDC::PaintFont(f.font), &device);
        const QSize size(QFontMetrics(CDC::PaintFont(f.font), &device).horizontalAdvance(kTexts[9]) * 2 + 60,
                         QFontMetrics(CDC::PaintFont(f.font), &device).height() + 2 * kAt.y());
        QImage shown(size, QImage::Format_RGB32);
        shown.fill(Qt::white);
        for (const QString& text : kTexts) {
            const ShapedLine::Span span = line.SetText(text);
            if (!span.IsEmpty()) {
                const int right =
                    span.right == ShapedLine::Span::kToTheEnd ? size.width() : kAt.x() + span.right;
                Repaint(shown, line,
                        QRect(kAt.x() + span.left, 0, right - kAt.x() - span.left, size.height()));
            }
            EXPECT_TRUE(SameImage(shown, Legacy(f.font, text, size)))
                << f.name << ", \"" << text.toStdString() << "\" repainted in [" << span.left << ", "
                << span.right << ")";
        }
    }
}

// A new second changes only the seconds: the span that may change starts at most a line's
// height (what the font's glyphs may overhang) left of the seconds' own start, and ends as far
// right of their end, "Secs" staying where it was.
TEST(ShapedLine, ANewSecondChangesOnlyTheSeconds) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    ShapedLine line;
    const QImage device(1, 1, QImage::Format_RGB32);
    line.SetFont(CDC::PaintFont(font), &device);
    const QString head = QStringLiteral("1 Year, 11 Months, 20 Days, 5 Hrs, 30 Mins, & ");
    line.SetText(head + QStringLiteral("58 Secs"));
    const ShapedLine::Span span = line.SetText(head + QStringLiteral("59 Secs"));
    const QFontMetrics metrics(CDC::PaintFont(font), &device);
    const int headWidth = metrics.horizontalAdvance(head);
    const int secondsEnd = metrics.horizontalAdvance(head + QStringLiteral("59 "));
    EXPECT_GE(span.left, headWidth - metrics.height()) << "the repaint reaches back past the seconds";
    EXPECT_LE(span.left, headWidth);
    EXPECT_GE(span.right, secondsEnd);
    EXPECT_LE(span.right, secondsEnd + metrics.height()) << "the repaint reaches on past the seconds";
    EXPECT_TRUE(line.SetText(head + QStringLiteral("59 Secs")).IsEmpty());
    const ShapedLine::Span all = line.SetText(QStringLiteral("2 Years, & 0 Secs"));
    EXPECT_LE(all.left, 0) << "a new first piece changes it all";
    EXPECT_EQ(all.right, ShapedLine::Span::kToTheEnd);
}

// Two pieces are drawn apart only when shaping them together gives the same glyphs at the same
// places; the check tells a different text or another font apart.
TEST(ShapedText, JoinsAsTheTextShapedTogether) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    const QFont paint = CDC::PaintFont(font);
    QFont other = paint;
    other.setPixelSize(14);
    const QImage device(1, 1, QImage::Format_RGB32);
    const ShapedText amp(QStringLiteral("& "), paint, &device);
    const ShapedText secs(QStringLiteral("12 Secs"), paint, &device);
    EXPECT_TRUE(amp.JoinsAs(secs, ShapedText(QStringLiteral("& 12 Secs"), paint, &device)));
    EXPECT_FALSE(amp.JoinsAs(secs, ShapedText(QStringLiteral("& 13 Secs"), paint, &device)));
    EXPECT_FALSE(amp.JoinsAs(secs, ShapedText(QStringLiteral("&12 Secs"), paint, &device)));
    EXPECT_FALSE(amp.JoinsAs(secs, ShapedText(QStringLiteral("& 12 Secs"), other, &device)));
    EXPECT_EQ(amp.Advance() + secs.Advance(),
              ShapedText(QStringLiteral("& 12 Secs"), paint, &device).Advance());
}

// A text drawn at any fraction of a pixel and in any colour, over a picture and not only over
// white, hits the pixels drawText hits there; drawn again (from what it kept of the first
// drawing) at another place with the same fraction, it hits them there too.
TEST(ShapedText, DrawsAsDrawTextAtEveryFractionAndColour) {
    const struct {
        const char* name;
        int pixels;
        bool bold;
        QString text;
    } cases[] = {
        {"a count's piece", 19, false, QStringLiteral("Mins, & 47 ")},
        {"ink far past the line box", 46, true, QStringLiteral("j\u00C9f")},
    };
    for (const auto& c : cases) {
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPixelSize(c.pixels);
        font.setItalic(true);
        font.setBold(c.bold);
        const QFont paint = CDC::PaintFont(font);
        const QImage device(1, 1, QImage::Format_RGB32);
        const ShapedText shaped(c.text, paint, &device);
        const QColor colours[] = {QColor(200, 30, 40), QColor(0, 0, 255)};
        for (const QColor& colour : colours) {
            for (int sixtyfourths = 0; sixtyfourths < 64; sixtyfourths += 5) {
                for (const int at : {11, 37}) {
                    const qreal x = at + sixtyfourths / 64.0;
                    auto background = [](QImage& image) {
                        image.fill(QColor(240, 230, 90));
                        QPainter stripes(&image);
                        stripes.fillRect(QRect(0, 0, image.width() / 2, image.height() / 2),
                                         QColor(20, 120, 20));
                    };
                    QImage want(220, 90, QImage::Format_RGB32);
                    background(want);
                    {
                        QPainter painter(&want);
                        painter.setFont(paint);
                        painter.setPen(colour);
                        painter.drawText(QPointF(x, 60), c.text);
                    }
                    QImage got(want.size(), QImage::Format_RGB32);
                    background(got);
                    {
                        QPainter painter(&got);
                        painter.setPen(colour);
                        shaped.Draw(painter, x, 60);
                    }
                    EXPECT_TRUE(SameImage(got, want))
                        << c.name << ", " << colour.name().toStdString() << " at " << x;
                }
            }
        }
    }
}

// What a text's ink may reach bounds what drawText inks, in every font and at fractions of a
// pixel: a repaint that leaves a neighbouring piece alone relies on it.
TEST(ShapedText, InkStaysWithinItsReach) {
    for (const FontCase& f : Fonts()) {
        const QFont paint = CDC::PaintFont(f.font);
        const QImage device(1, 1, QImage::Format_RGB32);
        for (const QString& text : kTexts) {
            const ShapedText shaped(text, paint, &device);
            const ShapedText::InkReach reach = shaped.Ink();
            for (const qreal fraction : {0.0, 0.3, 0.75}) {
                const qreal x = 40 + fraction;
                const QSize size(static_cast<int>(shaped.Advance()) + 80,
                                 QFontMetrics(paint, &device).height() + 40);
                QImage image(size, QImage::Format_RGB32);
                image.fill(Qt::white);
                {
                    QPainter painter(&image);
                    painter.setFont(paint);
                    painter.setPen(Qt::black);
                    painter.drawText(QPointF(x, 20 + QFontMetrics(paint, &device).ascent()), text);
                }
                int inkLeft = size.width();
                int inkRight = -1;
                for (int y = 0; y < size.height(); ++y) {
                    for (int c = 0; c < size.width(); ++c) {
                        if (image.pixel(c, y) != QColor(Qt::white).rgb()) {
                            inkLeft = std::min(inkLeft, c);
                            inkRight = std::max(inkRight, c);
                        }
                    }
                }
                const std::string where = f.name + ", \"" + text.toStdString() + "\" at " + std::to_string(x);
                if (inkRight < 0) {
                    continue;
                }
                ASSERT_FALSE(reach.IsEmpty()) << where;
                EXPECT_GE(inkLeft, std::floor(x + reach.left)) << where;
                EXPECT_LT(inkRight, std::ceil(x + reach.right)) << where;
            }
        }
    }
}

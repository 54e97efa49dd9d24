/*
 * Exercises the reminder pop-up window together with the scheduler that drives it, under a manual
 * clock and with recorded services. Events go into the document, a dispatch makes the scheduler
 * show the first one, and an acknowledgement travels from the window through its callback back to
 * the scheduler, which moves on to the next or hides the window. The tests check size and
 * placement, button layout, painted pixels, keys, close and minimise, and the size kept in the
 * profile. The fixture's pieces refer to one another, so the profile must exist before the window
 * and the window before the scheduler, and they are torn down in reverse.
 */
#include "CProfile.h"
#include "CVarnoletDoc.h"
#include "IClock.h"
#include "IServices.h"
#include "RecordingReminderSinks.h"
#include "RecordingServices.h"
#include "ReminderActions.h"
#include "ReminderScheduler.h"
#include "ReminderTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using remtest::Make;
using remtest::Shown;
using Calls = std::vector<std::string>;

namespace {

// Gives corner and size rather than two corners, because QRect::right() is left + width - 1 and
// would read one pixel short.
std::string Describe(const QRect& r) {
    std::ostringstream os;
    os << "(" << r.left() << "," << r.top() << " " << r.width() << "x" << r.height() << ")";
    return os.str();
}

// The button's place by the window's own rule: 20 characters wide, 1.5 lines tall, centred,
// its bottom half a line above the client's bottom.
QRect ExpectedButton(int cx, int cy, int cxChar, int cyLine) {
    // Integer division truncates at each step, so the order of the operations matters. With a
    // character width and line height of 10 in a 250x250 client: bottom = 250 - 5 = 245, top = 245
    // - 15 = 230, left = 125 - 100 = 25, giving the 200x15 button at (25,230) that the resize test
    // expects before the font is measured.
    const int bottom = cy - cyLine / 2;
    const int top = bottom - (3 * cyLine) / 2;
    const int left = cx / 2 - 10 * cxChar;
    return {left, top, 20 * cxChar, bottom - top};
}

// The pop-up as the view makes it: driven by the reminder scheduler, with the services' actions
// against recorded services. Each reminder beeps, so that the bell says who was shown then.
class ReminderWndTest : public ::testing::Test {
protected:
    // In seconds since 1970: 9 March 2024, 16:00 UTC. The clock and the services are declared
    // ahead of the scopes that take them, so they outlive those scopes.
    ManualClock m_clock{1'710'000'000};
    ClockScope m_clockScope{m_clock};
    RecordingServices m_services;
    ServicesScope m_servicesScope{m_services};
    testsupport::TempDir m_dir;
    QString m_ini = QString::fromStdString(m_dir / "varnolet.ini");
    std::unique_ptr<CProfile> m_profile = std::make_unique<CProfile>(m_ini);
    Calls m_actions;
    CVarnoletDoc m_doc;
    remsinks::Recorder m_recorder;
    remsinks::Store m_store{m_recorder};
    ReminderActions m_reminderActions;
    std::unique_ptr<CReminderWnd> m_wnd;
    // Declared after the window it refers to, so it is destroyed first; the window in turn goes
    // before the profile.
    std::unique_ptr<ReminderScheduler> m_scheduler;

    ReminderWndTest() {
        m_doc.m_strCfgPath = m_dir / "varnolet.cfg";
        // Runs at the moment of a service call, so the recorded text proves which entry the window
        // had by then. It dereferences m_wnd, so a service call needs Create() to have run.
        m_services.onCall = [this](const std::string& call) {
            m_actions.push_back(call + " while showing " + Shown(*m_wnd));
        };
    }
    // Can run again in one test, but only after SavedSize() has cleared the old objects and a new
    // profile has been made.
    void Create() {
        m_wnd = std::make_unique<CReminderWnd>(*m_profile);
        m_wnd->CreatePopup();
        m_scheduler = std::make_unique<ReminderScheduler>(m_doc, m_store, *m_wnd, m_reminderActions);
        // The lambda looks up m_scheduler when it is called, so the window must not be
        // acknowledged once the scheduler is reset.
        m_wnd->SetAcknowledgeCallback([this] { m_scheduler->Acknowledge(); });
    }
    // A pop-up reminder fires.
    void Enqueue(const std::string& name, std::vector<std::string> lines = {}) {
        // Due at the clock's current second, so it fires at once and does not count as late. The
        // name serves as the first message line and the extra lines follow it.
        auto e = Make({.name = name, .due = m_clock.NowMilliseconds() / 1000, .popUp = true, .beep = true});
        e->m_astrMessage.insert(e->m_astrMessage.end(), lines.begin(), lines.end());
        m_doc.AddEvent(std::move(e));
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_EQ(m_scheduler->Dispatch(), 1);
    }
    // The window is destroyed and the profile read back from its file.
    std::pair<int, int> SavedSize() {
        // The order counts: the scheduler refers to the window, and the window to the profile.
        // Afterwards all three are null, so a test that goes on needs a new profile before
        // Create().
        m_scheduler.reset();
        m_wnd.reset();
        m_profile.reset();
        CProfile reread(m_ini);
        // The default of -1 is not a size the tests expect, so a key that was not written shows up
        // as a failure.
        return {reread.GetProfileInt("REMINDER", "WIDTH", -1),
                reread.GetProfileInt("REMINDER", "HEIGHT", -1)};
    }
};

TEST_F(ReminderWndTest, CreatedHiddenCentredWithTheDefaultSizeAndNoBoxes) {
    Create();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_FALSE(m_wnd->isVisible());
    EXPECT_EQ(m_wnd->windowTitle(), "Reminder");
    EXPECT_EQ(m_wnd->frameGeometry().size(), QSize(250, 250));
    // Half of 250 is 125, so the middle of the window falls on the middle of the screen.
    EXPECT_EQ(m_wnd->frameGeometry().topLeft(), QPoint(screen.width() / 2 - 125, screen.height() / 2 - 125))
        << "screen " << Describe(screen);
    // CustomizeWindowHint switches off Qt's default title bar hints, so the title has to be asked
    // for by name and the close, minimise, maximise and system menu hints stay off.
    const Qt::WindowFlags flags = m_wnd->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::Window));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_EQ(m_wnd->parentWidget(), nullptr);
}

// A remembered size the screen cannot hold, or one that would never show, is brought to the
// screen's size or to the smallest usable one; the window is centred with the size it gets, and
// that size is what the profile keeps.
TEST_F(ReminderWndTest, ProfileSizeIsClampedToTheScreenAndASaneMinimum) {
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const QSize least = CReminderWnd::kMinSize;
    // `want` is the expected outer size, checked twice: as the window's geometry and as what the
    // profile holds afterwards.
    struct Case {
        const char* what;
        int width;
        int height;
        QSize want;
    };
    // Width and height are clamped separately: a width one over the screen's is cut while the
    // height of 200 stays, and a width one below the least is raised while 120 stays.
    const Case cases[] = {
        {"an ordinary size is kept", 301, 157, {301, 157}},
        {"the smallest size is kept", least.width(), least.height(), least},
        {"wider than the screen", screen.width() + 1, 200, {screen.width(), 200}},
        {"100000 is the screen's size", 100000, 100000, screen},
        {"zero", 0, 0, least},
        {"negative", -250, -1, least},
        {"one below the least", least.width() - 1, 120, {least.width(), 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both keys are written each round before the window is made, so nothing carries over from
        // the size the previous round saved in the same file.
        m_profile->WriteProfileInt("REMINDER", "WIDTH", c.width);
        m_profile->WriteProfileInt("REMINDER", "HEIGHT", c.height);
        Create();
        // Halves are truncated: a 301x157 window starts 150 left of and 78 above the screen's
        // middle.
        EXPECT_EQ(m_wnd->frameGeometry(),
                  QRect(screen.width() / 2 - c.want.width() / 2, screen.height() / 2 - c.want.height() / 2,
                        c.want.width(), c.want.height()))
            << Describe(m_wnd->frameGeometry());
        EXPECT_EQ(SavedSize(), std::make_pair(c.want.width(), c.want.height()));
        // SavedSize() dropped the profile, and the next round writes to it first.
        m_profile = std::make_unique<CProfile>(m_ini);
    }
}

TEST_F(ReminderWndTest, ButtonFollowsEveryResizeFirstWithTheInitialMetrics) {
    Create();
    QPushButton* button = m_wnd->GetAcknowledgeButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Acknowledge");
    EXPECT_EQ(button->property("controlId").toInt(), 1);
    // With focus, the button would take Space as a click; without it, keys go to the window, which
    // decides for itself.
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    // Laid out by the size notification of the placement, before the font was measured.
    EXPECT_EQ(button->geometry(), QRect(25, 230, 200, 15)) << Describe(button->geometry());
    const int cxChar = m_wnd->GetCharWidth();
    const int cyLine = m_wnd->GetLineHeight();
    ASSERT_GT(cxChar, 0);
    ASSERT_GT(cyLine, 0);
    // Showing does not repeat that notification; taking the frame off the client once it is
    // known is a real size change, laid out with the measured font.
    m_wnd->show();
    EXPECT_EQ(m_wnd->frameGeometry().size(), QSize(250, 250));
    const QRect framed = ExpectedButton(m_wnd->width(), m_wnd->height(), cxChar, cyLine);
    // Without a frame the client stays 250x250, no resize follows, and the first layout remains.
    // With a frame the client shrinks and the button is laid out again from the measured font.
    if (m_wnd->size() == QSize(250, 250)) {
        EXPECT_EQ(button->geometry(), QRect(25, 230, 200, 15)) << Describe(button->geometry());
    } else {
        EXPECT_EQ(button->geometry(), framed) << Describe(button->geometry()) << " vs " << Describe(framed);
    }

    struct Size {
        const char* what;
        QSize client;
    };
    // Each size differs from the one before, so each resize is a real change that triggers a
    // layout. The expected place comes from the requested size, so a window that refused it would
    // fail too.
    const Size sizes[] = {{"wider", {300, 200}},
                          {"odd sizes truncate", {301, 57}},
                          {"narrower than the button", {40, 300}},
                          {"large", {1000, 1000}}};
    for (const Size& s : sizes) {
        m_wnd->resize(s.client);
        const QRect expected = ExpectedButton(s.client.width(), s.client.height(), cxChar, cyLine);
        EXPECT_EQ(button->geometry(), expected)
            << s.what << ": " << Describe(button->geometry()) << " vs " << Describe(expected) << " (metrics "
            << cxChar << "/" << cyLine << ")";
    }
    // A client narrower than the button leaves it sticking out on both sides, still centred.
    m_wnd->resize(40, 300);
    // With a character width of 7, for example, left is 20 - 70 = -50 and right is -50 + 140 - 1 =
    // 89, past the client's 40 columns.
    EXPECT_LT(button->geometry().left(), 0);
    EXPECT_GT(button->geometry().right(), 40);
}

// The first inked row at or below row `from` and above `to`, in columns [0, width).
std::optional<int> FirstInkedRow(const QImage& img, int from, int to, int* firstColumn = nullptr) {
    // A pixel that is not pure white counts as ink, blended glyph edges included. The column
    // reported is the leftmost ink of that one row, not of the whole text, and it is left
    // untouched when nothing is found.
    for (int y = from; y < to && y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (img.pixel(x, y) != qRgb(255, 255, 255)) {
                if (firstColumn != nullptr) {
                    *firstColumn = x;
                }
                return y;
            }
        }
    }
    return std::nullopt;
}

TEST_F(ReminderWndTest, LinesArePaintedOneLineHeightApartFromOneLineHeightDown) {
    Create();
    Enqueue("HELLO", {"", "WORLD"});
    const int cyLine = m_wnd->GetLineHeight();
    // Grabbing the window draws its child button too, so the button has to lie below the rows
    // scanned or it would count as text. RGB32 makes pixels opaque, so they compare directly with
    // qRgb values.
    const QImage img = m_wnd->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int buttonTop = m_wnd->GetAcknowledgeButton()->geometry().top();
    ASSERT_GT(buttonTop, 4 * cyLine) << "the window is too small for this check";

    int column = -1;
    const std::optional<int> line1 = FirstInkedRow(img, 0, cyLine * 2, &column);
    ASSERT_TRUE(line1.has_value()) << "nothing painted above row " << cyLine * 2;
    EXPECT_GE(*line1, cyLine) << "the first line starts one line height down";
    EXPECT_LT(column, m_wnd->GetCharWidth()) << "no left margin";
    // The empty second line keeps its place; the third starts two lines below the first.
    EXPECT_EQ(FirstInkedRow(img, 2 * cyLine, 3 * cyLine), std::nullopt);
    const std::optional<int> line3 = FirstInkedRow(img, 3 * cyLine, 4 * cyLine);
    ASSERT_TRUE(line3.has_value());
    EXPECT_EQ(*line3 - *line1, 2 * cyLine) << "same letters' heights, so the same offset within the line";
    // Black text, nothing above the first line.
    bool black = false;
    // Looks half a line below the tops of the capitals, inside their strokes, since the topmost
    // row may hold only blended edge pixels.
    for (int x = 0; x < img.width(); ++x) {
        black = black || img.pixel(x, *line1 + cyLine / 2) == qRgb(0, 0, 0);
    }
    EXPECT_TRUE(black) << "no black pixel in row " << *line1 + cyLine / 2;
}

// A reminder that fired three hours late has one more line, on the line after its message, and a
// screen reader's alert says it too; the next one, on time, has none.
TEST_F(ReminderWndTest, ALateReminderShowsWhenItWasDueBelowItsMessage) {
    Create();
    const std::int64_t now = m_clock.NowMilliseconds() / 1000; // Saturday 9 March 2024, 17:00 in Berlin
    auto late = Make({.name = "LATE", .due = now - 3 * 3600, .popUp = true});
    late->m_astrMessage.push_back("TWO");
    // Added first but expected second: the entry due three hours earlier is the one shown after
    // the dispatch.
    m_doc.AddEvent(Make({.name = "ONTIME", .due = now, .popUp = true}));
    m_doc.AddEvent(std::move(late));
    ASSERT_EQ(m_scheduler->Dispatch(), 2);
    ASSERT_EQ(Shown(*m_wnd), "LATE");
    EXPECT_EQ(m_wnd->GetLateLine(), QStringLiteral("Due 14:00, Sat Mar 9"));
    EXPECT_EQ(m_wnd->AccessibleText(), QStringLiteral("LATE\nTWO\nDue 14:00, Sat Mar 9"));

    const int cyLine = m_wnd->GetLineHeight();
    ASSERT_GT(m_wnd->GetAcknowledgeButton()->geometry().top(), 4 * cyLine) << "the window is too small";
    const QImage img = m_wnd->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const std::optional<int> first = FirstInkedRow(img, cyLine, 2 * cyLine);
    // The message fills the lines starting at one and two line heights, so the due line falls
    // between three and four.
    const std::optional<int> third = FirstInkedRow(img, 3 * cyLine, 4 * cyLine);
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(third.has_value()) << "nothing painted on the line after the message";
    EXPECT_LE(*third - *first, 2 * cyLine) << "the line right after the message's two";

    m_wnd->OnAcknowledge();
    ASSERT_EQ(Shown(*m_wnd), "ONTIME");
    EXPECT_TRUE(m_wnd->GetLateLine().isEmpty());
    EXPECT_EQ(m_wnd->AccessibleText(), QStringLiteral("ONTIME"));
    const QImage onTime = m_wnd->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(FirstInkedRow(onTime, 2 * cyLine, 4 * cyLine), std::nullopt) << "nothing below its one line";
}

TEST_F(ReminderWndTest, ThreeQueuedRemindersNeedThreeAcknowledgements) {
    Create();
    // Kept for the end of the test, where the window is moved while hidden and must reappear there
    // instead of being centred again.
    const QPoint placed = m_wnd->pos();
    Enqueue("one");
    Enqueue("two");
    Enqueue("three");
    EXPECT_TRUE(m_wnd->isVisible());
    EXPECT_EQ(m_actions, Calls{"Beep while showing one"}) << "the waiting ones do nothing yet";

    // Goes through the button's click signal, while the later calls enter OnAcknowledge()
    // directly; both must advance the queue by one.
    m_wnd->GetAcknowledgeButton()->click();
    EXPECT_EQ(Shown(*m_wnd), "two");
    m_wnd->OnAcknowledge();
    EXPECT_EQ(Shown(*m_wnd), "three");
    EXPECT_TRUE(m_wnd->isVisible());
    m_wnd->OnAcknowledge();
    EXPECT_FALSE(m_wnd->isVisible());
    EXPECT_EQ(m_scheduler->GetQueueSize(), 0);
    EXPECT_EQ(m_scheduler->GetCurrent(), 0);
    EXPECT_EQ(m_wnd->GetCurrentEntry(), nullptr);
    // The bell for an entry rings after the window has switched to it, so each record names the
    // new entry and not the one just acknowledged.
    EXPECT_EQ(m_actions,
              (Calls{"Beep while showing one", "Beep while showing two", "Beep while showing three"}));

    // The next one comes back where the window was, behind an empty queue.
    m_wnd->move(placed + QPoint(33, 44));
    Enqueue("four");
    EXPECT_TRUE(m_wnd->isVisible());
    EXPECT_EQ(m_wnd->pos(), placed + QPoint(33, 44));
    EXPECT_EQ(m_scheduler->GetQueueSize(), 1);
    EXPECT_EQ(Shown(*m_wnd), "four");
}

TEST_F(ReminderWndTest, EnterAcknowledgesAndOtherKeysDoNot) {
    Create();
    Enqueue("one");
    Enqueue("two");
    Enqueue("three");
    struct Key {
        const char* what;
        int key;
        QString text;
        bool acknowledges;
    };
    const Key keys[] = {
        {"a letter", Qt::Key_A, "a", false},    {"Escape", Qt::Key_Escape, "\x1b", false},
        {"Space", Qt::Key_Space, " ", false},   {"Tab", Qt::Key_Tab, "\t", false},
        {"Return", Qt::Key_Return, "\r", true}, {"keypad Enter", Qt::Key_Enter, "\r", true},
    };
    // Equals the index of the reminder shown: it stays 0 through the first four keys, then becomes
    // 1 and 2. Three reminders for two acknowledging keys keep the window visible to the end.
    int expected = 0;
    for (const Key& k : keys) {
        QKeyEvent press(QEvent::KeyPress, k.key, Qt::NoModifier, k.text);
        QApplication::sendEvent(m_wnd.get(), &press);
        expected += k.acknowledges ? 1 : 0;
        EXPECT_EQ(m_scheduler->GetCurrent(), expected) << k.what;
        EXPECT_TRUE(m_wnd->isVisible()) << k.what;
    }
}

TEST_F(ReminderWndTest, CloseRequestKeepsTheWindowAndItsQueue) {
    Create();
    Enqueue("one");
    Enqueue("two");
    // close() returns false when the window ignores the close event, so the reminder can't be
    // dismissed without an acknowledgement.
    EXPECT_FALSE(m_wnd->close());
    EXPECT_TRUE(m_wnd->isVisible());
    EXPECT_EQ(m_scheduler->GetQueueSize(), 2);
    m_wnd->OnAcknowledge();
    EXPECT_EQ(Shown(*m_wnd), "two");
    EXPECT_EQ(m_actions, (Calls{"Beep while showing one", "Beep while showing two"}));
}

TEST_F(ReminderWndTest, MinimizedWindowComesBackShownForTheNextReminder) {
    Create();
    Enqueue("one");
    // Qt keeps the minimised state while a window is hidden, so showing it again must also clear
    // that state or the next reminder would come up minimised.
    m_wnd->showMinimized();
    m_wnd->OnAcknowledge();
    EXPECT_FALSE(m_wnd->isVisible());
    Enqueue("two");
    EXPECT_TRUE(m_wnd->isVisible());
    EXPECT_FALSE(m_wnd->isMinimized());
}

// Enter or a click while nothing shows (a hidden window keeps its button) changes nothing.
TEST_F(ReminderWndTest, AcknowledgingWithNothingShownDoesNothing) {
    Create();
    m_wnd->OnAcknowledge();
    Enqueue("one");
    m_wnd->OnAcknowledge();
    m_wnd->OnAcknowledge();
    EXPECT_FALSE(m_wnd->isVisible());
    EXPECT_EQ(m_actions, Calls{"Beep while showing one"});
    EXPECT_EQ(m_scheduler->GetCurrent(), 0);
    // One save when the reminder is shown and one when it is acknowledged; the surplus
    // acknowledgements before and after add none.
    EXPECT_EQ(m_recorder.Only("SavePending"), (Calls{"SavePending one", "SavePending (none)"}));
}

TEST_F(ReminderWndTest, SizeIsWrittenBackAsReadWhenNeverResized) {
    m_profile->WriteProfileInt("REMINDER", "WIDTH", 333);
    m_profile->WriteProfileInt("REMINDER", "HEIGHT", 222);
    Create();
    Enqueue("one");
    // Checked once the window has been shown, when a frame, if there is one, is part of the outer
    // size. Saving the client size instead would shrink the window by the frame on each run.
    EXPECT_EQ(m_wnd->frameGeometry().size(), QSize(333, 222)) << "the outer size, frame included";
    m_wnd->OnAcknowledge();
    EXPECT_EQ(SavedSize(), std::make_pair(333, 222));
}

TEST_F(ReminderWndTest, DefaultSizeIsWrittenWhenTheProfileHasNone) {
    Create();
    EXPECT_EQ(SavedSize(), std::make_pair(250, 250));
}

TEST_F(ReminderWndTest, ResizedWindowComesBackTheSameSizeNextRun) {
    Create();
    m_wnd->show();
    m_wnd->resize(410, 190);
    // resize() sets the client size, but the profile keeps the outer one, so the frame is counted
    // here before the window is destroyed.
    const QSize outer = m_wnd->frameGeometry().size();
    EXPECT_EQ(SavedSize(), std::make_pair(outer.width(), outer.height()));

    m_profile = std::make_unique<CProfile>(m_ini);
    Create();
    m_wnd->show();
    EXPECT_EQ(m_wnd->frameGeometry().size(), outer) << "the frame is not added a second time";
    // The client comes out as the saved outer size less the frame, which must give back exactly
    // the 410x190 set in the first run.
    EXPECT_EQ(m_wnd->size(), QSize(410, 190));
}

} // namespace

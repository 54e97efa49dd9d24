// Menu 2 and accelerators 2 as the router builds them, and where a command goes.
#include "CCommandRouter.h"
#include "Menus.h"
#include "Resource.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// ------------------------------------------------------------------ the menu as the user sees it

// One line per entry: indentation by depth, then "text = id", "text >" for a popup, "-" for a
// separator. Written out from the menu the program has always had.
const char* const kExpectedMenu = R"(&File >
  -
  E&xit = 57665
&Events >
  &Target Date = 32771
  -
  &Schedule (New) = 32785
  &Browse = 32786
&Setup >
  &Icon  >
    &DeskTop = 32780
    &Border = 32775
    &Date = 32784
    -
    &Font = 32773
    &Colors >
      &Background = 32777
      &Text = 32778
      Bo&rder = 32779
  &Display >
    Show &Weeks = 32774
    Show &Months = 32776
    -
    Text &Color = 32783
    &Fonts >
      &Background = 32781
      &Time = 32782
&Help >
  &Index = 57666
  &Using Help = 57667
  -
  &About Varnolet... = 57664
)";

// Walks the actions depth first and appends to the one string handed down through the recursion,
// so a popup's entries land right below its own line, two blanks deeper. An action that carries no
// data prints as 0, because an empty QVariant converts to 0.
void Describe(const QList<QAction*>& actions, int depth, std::string& out) {
    for (QAction* action : actions) {
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ');
        if (action->isSeparator())
            out += "-\n";
        else if (action->menu() != nullptr) {
            // The title is copied as it stands, blanks included: "&Icon " gives "&Icon  >" with
            // two blanks before the arrow, as in kExpectedMenu.
            out += action->menu()->title().toStdString() + " >\n";
            Describe(action->menu()->actions(), depth + 1, out);
        } else
            out += action->text().toStdString() + " = " + std::to_string(action->data().toInt()) + "\n";
    }
}

// A target that handles and updates the ids it is given, and writes down what it was asked.
class Target : public ICommandTarget {
public:
    // The journal is held by reference: the fixture hands one vector to all four targets, so its
    // lines show the order in which they were asked. It must outlive the target.
    Target(std::string name, std::vector<std::string>& journal)
        : m_name(std::move(name)), m_journal(journal) {}

    // Looked up at each call, so a test may fill both containers after the targets are registered.
    std::set<int> handles;
    std::map<int, std::pair<bool, int>> updates; // id -> (enabled, check: -1 none, 0, 1)

    // Writes its line before answering, so a target that was asked and declined shows in the
    // journal too.
    bool OnCommand(int id) override {
        m_journal.push_back(m_name + " " + std::to_string(id));
        return handles.count(id) != 0;
    }
    // Leaves the journal alone, so journal lines stand for OnCommand calls only. With no entry for
    // the id it returns false and does not touch ui, which leaves the answer to a later target.
    bool OnUpdateCommand(int id, CCmdUI& ui) override {
        const auto found = updates.find(id);
        if (found == updates.end())
            return false;
        ui.Enable(found->second.first);
        // SetCheck(false) is not the same as no SetCheck: the first makes the action checkable but
        // unchecked, while -1 skips the call and the action gets no check mark at all.
        if (found->second.second >= 0)
            ui.SetCheck(found->second.second == 1);
        return true;
    }

private:
    std::string m_name;
    std::vector<std::string>& m_journal;
};

// Puts the journal on one line for comparing: "doc 1" and "app 1" give "doc 1 | app 1", and an
// empty journal gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines)
        all += (all.empty() ? "" : " | ") + line;
    return all;
}

// Each test gets a fresh window, router and journal, since gtest builds the fixture anew for every
// test.
class Router : public testing::Test {
protected:
    void SetUp() override {
        router.Build(window.menuBar(), MainMenu(), MainAccelerators(), &window);
        // The order of this list is the order in which the targets are asked: view, doc, frame,
        // app.
        router.SetTargets({&view, &doc, &frame, &app});
    }

    // Members are built from top to bottom and destroyed in reverse. The window therefore outlives
    // the router that fills its menu bar, and the journal exists before the targets take their
    // reference to it.
    QMainWindow window;
    CCommandRouter router;
    std::vector<std::string> journal;
    Target view{"view", journal}, doc{"doc", journal}, frame{"frame", journal}, app{"app", journal};
};

// Compares the whole menu as one text, so a changed title, id, nesting, order or separator shows
// up. The single lookups after it check that Action finds an id three popups deep and that Menu
// wants each title exactly.
TEST_F(Router, MenuBarIsMenuTwoExactly) {
    std::string built;
    Describe(window.menuBar()->actions(), 0, built);
    EXPECT_EQ(built, kExpectedMenu);
    EXPECT_EQ(router.Action(ID_SETUP_ICON_COLORS_BORDER)->text().toStdString(), "Bo&rder");
    ASSERT_NE(router.Menu({QStringLiteral("&Setup"), QStringLiteral("&Icon ")}), nullptr);
    EXPECT_EQ(router.Menu({QStringLiteral("&Setup"), QStringLiteral("&Icon")}), nullptr)
        << "the Icon popup's title ends in a blank";
}

// Collects what is bound in the window first and then compares in both directions: every expected
// key must be there, and the count must leave no room for others.
TEST_F(Router, AcceleratorsMapTheirKeysToTheirCommands) {
    const struct {
        const char* keys;
        int id;
    } expected[] = {
        {"Ctrl+N", 57600},        {"Ctrl+O", 57601},   {"Ctrl+S", 57603},    {"Ctrl+Z", 57643},
        {"Alt+Backspace", 57643}, {"Ctrl+X", 57635},   {"Shift+Del", 57635}, {"Ctrl+C", 57634},
        {"Ctrl+Ins", 57634},      {"Ctrl+V", 57637},   {"Shift+Ins", 57637}, {"F6", 57680},
        {"Shift+F6", 57681},      {"Shift+F1", 57668}, {"F1", 57669},
    };
    std::map<std::string, int> bound; // every shortcut the window knows, to its command
    for (QAction* action : window.actions()) {
        // With this context a key works wherever the focus is within the window.
        EXPECT_EQ(action->shortcutContext(), Qt::WindowShortcut);
        for (const QKeySequence& key : action->shortcuts())
            bound[key.toString(QKeySequence::PortableText).toStdString()] = action->data().toInt();
    }
    for (const auto& e : expected) {
        // Goes through QKeySequence and back so that both sides use Qt's own spelling of a key,
        // whatever short form the table uses.
        const std::string key =
            QKeySequence::fromString(QString::fromLatin1(e.keys)).toString().toStdString();
        // Must come before bound[key], which would insert a missing key with the value 0.
        ASSERT_EQ(bound.count(key), 1u) << e.keys << " is bound to nothing";
        EXPECT_EQ(bound[key], e.id) << e.keys;
    }
    // Fifteen keys for eleven commands: 57643, 57635, 57634 and 57637 have two keys each.
    EXPECT_EQ(bound.size(), std::size(expected)) << "no other keys";
    // no menu item carries a key, since none of the accelerators has a menu item
    std::string none;
    // findChildren searches all levels by default, so nested popups are looked through as well.
    for (QMenu* menu : window.menuBar()->findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            if (!action->shortcuts().isEmpty())
                none += action->text().toStdString() + " ";
    EXPECT_EQ(none, "");
}

// Sends real key events. Window shortcuts fire only in the active window, so the test stops if the
// window does not become active. Ctrl+N ends at the view, which handles it; F1 passes three
// targets before the app takes it.
TEST_F(Router, PressedKeysReachTheTargets) {
    view.handles = {ID_FILE_NEW};
    app.handles = {ID_HELP};
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keySequence(&window, QKeySequence(QStringLiteral("Ctrl+N")));
    QTest::keySequence(&window, QKeySequence(QStringLiteral("F1")));
    EXPECT_EQ(Joined(journal), "view 57600 | view 57669 | doc 57669 | frame 57669 | app 57669");
}

// ID_APP_EXIT is handled by both frame and app, yet the journal ends at frame: once a target
// returns true, no later one is asked. The journal is cleared between commands because it only
// grows.
TEST_F(Router, ACommandGoesToTheFirstTargetThatHandlesIt) {
    frame.handles = {ID_APP_EXIT};
    app.handles = {ID_APP_EXIT, ID_APP_ABOUT};
    doc.handles = {ID_FILE_SAVE};
    view.handles = {ID_EVENTS_BROWSE};

    EXPECT_TRUE(router.Route(ID_APP_EXIT));
    EXPECT_EQ(Joined(journal), "view 57665 | doc 57665 | frame 57665");
    journal.clear();
    EXPECT_TRUE(router.Route(ID_APP_ABOUT));
    EXPECT_EQ(Joined(journal), "view 57664 | doc 57664 | frame 57664 | app 57664");
    journal.clear();
    EXPECT_TRUE(router.Route(ID_FILE_SAVE));
    EXPECT_EQ(Joined(journal), "view 57603 | doc 57603");
    journal.clear();
    // a menu choice takes the same road
    router.Action(ID_EVENTS_BROWSE)->trigger();
    EXPECT_EQ(Joined(journal), "view 32786");
}

// The view and the app do handle something here, so a false result comes from the id and not from
// targets that refuse everything.
TEST_F(Router, UnhandledCommandsDoNothing) {
    view.handles = {ID_EVENTS_BROWSE};
    app.handles = {ID_APP_ABOUT};
    int routed = 0;
    // Counts the router's signal; it must stay at 0 when no target took the command.
    QObject::connect(&router, &CCommandRouter::commandRouted, [&routed](int) { ++routed; });
    for (const int id : {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_NEXT_PANE, ID_PREV_PANE})
        EXPECT_FALSE(router.Route(id)) << id;
    // and by their keys
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Drops the lines left by the Route calls above, so that the count below covers the key
    // presses alone.
    journal.clear();
    for (const char* keys : {"Ctrl+Z", "Ctrl+X", "Ctrl+C", "Ctrl+V", "F6"})
        QTest::keySequence(&window, QKeySequence(QString::fromLatin1(keys)));
    EXPECT_EQ(journal.size(), 5u * 4u) << "each key asked all four targets: " << Joined(journal);
    EXPECT_EQ(routed, 0);
    EXPECT_FALSE(router.Route(12345)) << "an id nobody knows";
}

// Emits aboutToShow by hand in place of opening each popup, which needs no visible window. Only
// the entries of the popup that opens are brought up to date.
TEST_F(Router, UpdateHandlersSetTheStateBeforeAMenuOpens) {
    view.updates[ID_SETUP_DISPLAY_SHOWWEEKS] = {true, 1};
    view.updates[ID_SETUP_DISPLAY_SHOWMONTHS] = {true, 0};
    view.updates[ID_SETUP_ICON_COLORS_BORDER] = {false, -1};
    // the first target with an update handler wins
    view.updates[ID_EVENTS_BROWSE] = {false, -1};
    // Contradicts the view on purpose: if the doc's answer counted, Browse would end up enabled.
    doc.updates[ID_EVENTS_BROWSE] = {true, 1};

    QMenu* display = router.Menu({QStringLiteral("&Setup"), QStringLiteral("&Display")});
    QMenu* colors =
        router.Menu({QStringLiteral("&Setup"), QStringLiteral("&Icon "), QStringLiteral("&Colors")});
    QMenu* events = router.Menu({QStringLiteral("&Events")});
    // The pointers are used from here on, so a wrong title must end the test first.
    ASSERT_TRUE(display && colors && events);

    emit display->aboutToShow();
    EXPECT_TRUE(router.Action(ID_SETUP_DISPLAY_SHOWWEEKS)->isChecked());
    EXPECT_TRUE(router.Action(ID_SETUP_DISPLAY_SHOWMONTHS)->isCheckable());
    EXPECT_FALSE(router.Action(ID_SETUP_DISPLAY_SHOWMONTHS)->isChecked());
    EXPECT_FALSE(router.Action(ID_SETUP_DISPLAY_TEXTCOLOR)->isCheckable()) << "no handler, no check mark";
    EXPECT_TRUE(router.Action(ID_SETUP_DISPLAY_TEXTCOLOR)->isEnabled());
    EXPECT_TRUE(router.Action(ID_SETUP_ICON_COLORS_BORDER)->isEnabled()) << "its menu has not opened yet";

    emit colors->aboutToShow();
    EXPECT_FALSE(router.Action(ID_SETUP_ICON_COLORS_BORDER)->isEnabled());
    EXPECT_TRUE(router.Action(ID_SETUP_ICON_COLORS_TEXT)->isEnabled());

    emit events->aboutToShow();
    EXPECT_FALSE(router.Action(ID_EVENTS_BROWSE)->isEnabled());

    // the state follows the handlers at the next opening
    view.updates[ID_SETUP_DISPLAY_SHOWWEEKS] = {true, 0};
    view.updates[ID_SETUP_DISPLAY_SHOWMONTHS] = {true, 1};
    view.updates[ID_SETUP_ICON_COLORS_BORDER] = {true, -1};
    // Refreshes entries of several popups at once, without any of them opening.
    router.UpdateAll();
    EXPECT_FALSE(router.Action(ID_SETUP_DISPLAY_SHOWWEEKS)->isChecked());
    EXPECT_TRUE(router.Action(ID_SETUP_DISPLAY_SHOWMONTHS)->isChecked());
    EXPECT_TRUE(router.Action(ID_SETUP_ICON_COLORS_BORDER)->isEnabled());
}

// The view would handle both ids, so the empty journal shows that the update handler is consulted
// first and that a disabled command never reaches OnCommand. Enabling it again takes effect at the
// next Route, with no menu opened in between.
TEST_F(Router, ADisabledCommandIsNotCarriedOut) {
    view.handles = {ID_EVENTS_BROWSE, ID_HELP};
    view.updates[ID_EVENTS_BROWSE] = {false, -1};
    view.updates[ID_HELP] = {false, -1};
    EXPECT_FALSE(router.Route(ID_EVENTS_BROWSE));
    // an accelerator is checked when pressed, not when a menu last opened
    router.Action(ID_HELP)->trigger();
    EXPECT_TRUE(journal.empty()) << Joined(journal);
    view.updates[ID_EVENTS_BROWSE] = {true, -1};
    EXPECT_TRUE(router.Route(ID_EVENTS_BROWSE));
}

TEST_F(Router, RemovedTargetsAreAskedNoMore) {
    view.handles = {ID_APP_ABOUT};
    app.handles = {ID_APP_ABOUT};
    // The view handles the id and would have been asked first; with it gone, the other three keep
    // their order and the app takes the command.
    router.RemoveTarget(&view);
    EXPECT_TRUE(router.Route(ID_APP_ABOUT));
    EXPECT_EQ(Joined(journal), "doc 57664 | frame 57664 | app 57664");
}

} // namespace

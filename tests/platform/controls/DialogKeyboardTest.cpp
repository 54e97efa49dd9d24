// Every control of the dialogs is reached with the keyboard: a radio pair is one tab stop with
// the arrow keys inside it, and the Browse buttons are tab stops after their fields.
#include "CDialog.h"
#include "Dialogs.h"
#include "Resource.h"

#include <QApplication>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Records the clicks the dialog is told of.
class ClickLog : public CDialog {
public:
    explicit ClickLog(const DialogTemplate& t) : CDialog(t) {}
    std::vector<int> clicked;

protected:
    void OnCommand(int id, Notification code) override {
        if (code == Notification::Clicked)
            clicked.push_back(id);
    }
};

std::string NameOf(const QWidget* w) {
    return w == nullptr ? "nothing" : w->objectName().toStdString();
}

// Shows the dialog, puts the focus on id and presses key there; returns what has the focus then.
QWidget* PressOn(CDialog& dialog, int id, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    dialog.GetDlgItem(id)->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    return QApplication::focusWidget();
}

void Show(CDialog& dialog) {
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

struct RadioPair {
    const char* name;
    const DialogTemplate& (*layout)();
    int before, am, pm, after; // the tab stops around the pair, in table order
};

void PrintTo(const RadioPair& pair, std::ostream* os) {
    *os << pair.name;
}

class RadioPairKeys : public testing::TestWithParam<RadioPair> {};

TEST_P(RadioPairKeys, IsOneTabStopOnTheCheckedButton) {
    const RadioPair& p = GetParam();
    ClickLog dialog(p.layout());
    Show(dialog);

    // nothing checked yet: Tab stops on the first of the pair, and Tab again leaves the pair
    EXPECT_EQ(NameOf(PressOn(dialog, p.before, Qt::Key_Tab)), NameOf(dialog.GetDlgItem(p.am)));
    EXPECT_EQ(NameOf(PressOn(dialog, p.am, Qt::Key_Tab)), NameOf(dialog.GetDlgItem(p.after)));

    dialog.CheckRadioButton(p.am, p.pm, p.pm);
    EXPECT_EQ(NameOf(PressOn(dialog, p.before, Qt::Key_Tab)), NameOf(dialog.GetDlgItem(p.pm)));
    EXPECT_EQ(NameOf(PressOn(dialog, p.after, Qt::Key_Tab, Qt::ShiftModifier)),
              NameOf(dialog.GetDlgItem(p.pm)));
    EXPECT_EQ(NameOf(PressOn(dialog, p.pm, Qt::Key_Tab)), NameOf(dialog.GetDlgItem(p.after)));
    EXPECT_EQ(NameOf(PressOn(dialog, p.pm, Qt::Key_Tab, Qt::ShiftModifier)),
              NameOf(dialog.GetDlgItem(p.before)));
    EXPECT_TRUE(dialog.clicked.empty());
}

TEST_P(RadioPairKeys, ArrowKeysMoveAndCheckWithinThePairRoundTheEnds) {
    const RadioPair& p = GetParam();
    ClickLog dialog(p.layout());
    Show(dialog);
    dialog.CheckRadioButton(p.am, p.pm, p.am);

    struct Step {
        int key;
        int lands; // checked and focused afterwards
    };
    const Step steps[] = {{Qt::Key_Right, p.pm}, {Qt::Key_Left, p.am}, {Qt::Key_Down, p.pm},
                          {Qt::Key_Up, p.am},    {Qt::Key_Up, p.pm},   {Qt::Key_Right, p.am}};
    int from = p.am;
    std::vector<int> expectedClicks;
    for (const Step& step : steps) {
        EXPECT_EQ(NameOf(PressOn(dialog, from, step.key)), NameOf(dialog.GetDlgItem(step.lands)))
            << "key " << step.key << " from " << from;
        EXPECT_TRUE(dialog.IsDlgButtonChecked(step.lands));
        EXPECT_FALSE(dialog.IsDlgButtonChecked(step.lands == p.am ? p.pm : p.am));
        expectedClicks.push_back(step.lands);
        from = step.lands;
    }
    // the dialog hears each move as a click, as it hears the mouse
    EXPECT_EQ(dialog.clicked, expectedClicks);
    // a tab stop still: the one that is checked now
    EXPECT_EQ(NameOf(PressOn(dialog, p.before, Qt::Key_Tab)), NameOf(dialog.GetDlgItem(from)));
}

TEST_P(RadioPairKeys, ADisabledPairIsPassedOver) {
    const RadioPair& p = GetParam();
    ClickLog dialog(p.layout());
    Show(dialog);
    dialog.EnableDlgItem(p.am, false);
    dialog.EnableDlgItem(p.pm, false);
    EXPECT_EQ(NameOf(PressOn(dialog, p.before, Qt::Key_Tab)), NameOf(dialog.GetDlgItem(p.after)));
}

std::string PairName(const testing::TestParamInfo<RadioPair>& pair) {
    return pair.param.name;
}

INSTANTIATE_TEST_SUITE_P(Dialogs, RadioPairKeys,
                         testing::Values(RadioPair{"BigEvent", &BigEventDialogTemplate, IDC_BE_YEAR,
                                                   IDC_BE_AM, IDC_BE_PM, IDC_BE_HOUR},
                                         RadioPair{"Schedule", &ScheduleDialogTemplate, IDC_SR_MONTH,
                                                   IDC_SR_AM, IDC_SR_PM, IDC_SR_HOUR}),
                         PairName);

TEST(BrowseKeys, EachBrowseButtonIsTheTabStopAfterItsField) {
    ClickLog dialog(ScheduleDialogTemplate());
    Show(dialog);
    EXPECT_EQ(NameOf(PressOn(dialog, IDC_SR_WAVFILE, Qt::Key_Tab)),
              NameOf(dialog.GetDlgItem(IDC_SR_BROWSEWAV)));
    EXPECT_EQ(NameOf(PressOn(dialog, IDC_SR_BROWSEWAV, Qt::Key_Tab)),
              NameOf(dialog.GetDlgItem(IDC_SR_LAUNCH)));
    EXPECT_EQ(NameOf(PressOn(dialog, IDC_SR_PROGRAM, Qt::Key_Tab)),
              NameOf(dialog.GetDlgItem(IDC_SR_BROWSEPGM)));
    EXPECT_EQ(NameOf(PressOn(dialog, IDC_SR_BROWSEPGM, Qt::Key_Tab)), NameOf(dialog.GetDlgItem(IDC_SR_NEXT)));
    // Space on a focused Browse button presses it
    PressOn(dialog, IDC_SR_BROWSEWAV, Qt::Key_Space);
    PressOn(dialog, IDC_SR_BROWSEPGM, Qt::Key_Space);
    EXPECT_EQ(dialog.clicked, (std::vector<int>{IDC_SR_BROWSEWAV, IDC_SR_BROWSEPGM}));
}

} // namespace

// What a screen reader calls each field of a dialog: the label it has in the layout.
#include "AllTemplates.h"
#include "CDialog.h"
#include "CSpinBar.h"
#include "Resource.h"

#include <QAccessible>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// These kinds show a value rather than a caption, so their name has to come from somewhere else in
// the layout.
bool IsField(CtlKind kind) {
    return kind == CtlKind::Edit || kind == CtlKind::ComboDropList || kind == CtlKind::ComboDropDown ||
           kind == CtlKind::SpinBar;
}

// Qt owns the interface, so it is not deleted here. A null widget has no interface either: a wrong
// id in the label test below ends as a failed comparison with "(no interface)", not as a crash.
std::string NameOf(QWidget* widget) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    return iface != nullptr ? iface->text(QAccessible::Name).toStdString() : std::string("(no interface)");
}

class DialogAccessibleNames : public testing::TestWithParam<TemplateAccessor> {};

} // namespace

// A field a reader could only call "edit" or "combo box" is a field a blind user cannot fill in.
TEST_P(DialogAccessibleNames, EveryEditListAndSpinBoxIsNamed) {
    // GetParam() gives the accessor function; the second pair of parentheses calls it.
    const DialogTemplate& t = *GetParam()();
    CDialog dialog(t);
    for (const DialogControl& control : t.controls) {
        if (!IsField(control.kind))
            continue;
        QWidget* widget = dialog.GetDlgItem(control.id);
        ASSERT_NE(widget, nullptr) << "control " << control.id;
        EXPECT_FALSE(NameOf(widget).empty())
            << "dialog " << t.id << ": control " << control.id << " has no name";
        // a reader reaches a spin bar's arrows as two buttons of their own
        if (auto* spin = qobject_cast<CSpinBar*>(widget)) {
            // For instance the Big Event's spin bar named "Second" must have arrows called "Second
            // up" and "Second down".
            EXPECT_EQ(NameOf(spin->UpButton()), NameOf(widget) + " up") << "control " << control.id;
            EXPECT_EQ(NameOf(spin->DownButton()), NameOf(widget) + " down") << "control " << control.id;
        }
    }
}

// GoogleTest wants each test name in a suite to be unique, and the names are made from the dialog
// ids, so no two layouts in AllTemplates may share an id.
INSTANTIATE_TEST_SUITE_P(Templates, DialogAccessibleNames, AllTemplates(), TemplateTestName);

TEST(DialogAccessibleNamesDetails, FieldsAreCalledByTheirLabels) {
    struct Row {
        const char* what;
        const DialogTemplate& (*dialog)();
        int id;
        std::string name;
    };
    // Names are written out here, as the test above only asks that there is one.
    const std::vector<Row> rows = {
        {"the Big Event's month, left of its label", &BigEventDialogTemplate, IDC_BE_MONTH, "Month"},
        {"the Big Event's day, whose label is not the row before it", &BigEventDialogTemplate, IDC_BE_DAY,
         "Day"},
        {"the Big Event's hour, under \"HR\"", &BigEventDialogTemplate, IDC_BE_HOUR, "Hour"},
        {"the Big Event's second's spin bar", &BigEventDialogTemplate, IDC_BE_SECONDSPIN, "Second"},
        {"the reminder's frequency", &ScheduleDialogTemplate, IDC_SR_FREQUENCY, "Frequency"},
        {"the reminder's wave file, beside its check box", &ScheduleDialogTemplate, IDC_SR_WAVFILE,
         "Play .WAV"},
        {"the reminder's working folder", &ScheduleDialogTemplate, IDC_SR_WORKDIR, "Working Dir"},
    };
    for (const Row& row : rows) {
        // A new dialog for each row, so no row depends on what an earlier one did.
        CDialog dialog(row.dialog());
        EXPECT_EQ(NameOf(dialog.GetDlgItem(row.id)), row.name) << row.what;
    }
}

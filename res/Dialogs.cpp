/*
 * Holds the program's four dialogs as plain data: a title, a rectangle, a font and a list of
 * controls with their ids, texts, positions and style flags. Each function builds its template on
 * the first call and from then on returns a reference to the same constant object, so callers may
 * keep the reference but cannot alter it. List texts are bare pointers, which is why the helpers
 * above the templates take care of how long their strings live. Two of the templates add a second
 * list that ties control ids to words.
 */
#include "Dialogs.h"

#include "Calendar.h"
#include "IServices.h"
#include "Resource.h"

#include <string>

namespace {

constexpr const char* kFace = "MS Sans Serif";

constexpr unsigned kField = kBorder | kAutoHScroll | kTabStop; // a single-line edit
constexpr unsigned kList = kVScroll | kTabStop;                // a combo box

// The strings sit in a static vector that is filled once and then constant. Growing or changing it
// later would leave the pointers already handed out dangling.
std::vector<const char*> YearItems() {
    // kept alive for the program's life as the template's strings are
    static const std::vector<std::string> years = [] {
        std::vector<std::string> all;
        // Both end years are listed: bounds of 1990 and 1992 would give three entries.
        for (int year = Calendar::kFirstListedYear; year <= Calendar::kLastListedYear; ++year)
            all.push_back(std::to_string(year));
        return all;
    }();
    std::vector<const char*> items;
    // Must go by reference: a copy would die at the end of each turn and take the text behind
    // c_str() with it.
    for (const std::string& year : years)
        items.push_back(year.c_str());
    return items;
}

// Literals live as long as the program, so no static storage is needed here. January is at index
// 0, and the vector is a fresh copy that the caller may change.
std::vector<const char*> Months() {
    return {"January", "February", "March",     "April",   "May",      "June",
            "July",    "August",   "September", "October", "November", "December"};
}

// The blank pushes the months up by one, so here an index equals the month's number: January 1,
// December 12, and 0 for no month. In Months() the same names are one lower, so an index from one
// list must not be used on the other.
std::vector<const char*> MonthsWithBlank() {
    std::vector<const char*> items = Months();
    items.insert(items.begin(), "");
    return items;
}

} // namespace

// The group box for the logo is hidden and has an id of its own, so code can find it and its
// rectangle. Controls with IDC_STATIC share that id and cannot be told apart by it.
const DialogTemplate& AboutDialogTemplate() {
    static const DialogTemplate dialog = {
        IDD_ABOUTBOX,
        "Varnolet--Windows PC Clock",
        34,
        22,
        275,
        138,
        kFace,
        8,
        {
            {IDC_STATIC, CtlKind::Icon, "", 17, 7, 18, 20},
            {IDC_STATIC, CtlKind::LText, "Varnolet - (Version 1.A10)", 45, 7, 91, 8},
            {IDOK, CtlKind::DefPushButton, "OK", 50, 95, 54, 14, kTabStop},
            {IDC_ABOUT_LOGO, CtlKind::GroupBox, "", 156, 20, 73, 46, kHidden},
        },
    };
    return dialog;
}

// The day list has all 31 entries whatever the month, and index 0 is the 1st, so a day is its
// index plus one. A choice such as February 31 is therefore not ruled out by the template. The
// second list gives a spin bar the same word as the edit beside it, since neither has a text of
// its own.
const DialogTemplate& BigEventDialogTemplate() {
    // The order of the controls matters beyond drawing: the caption edit stands at the top of the
    // dialog but last in the list, so it comes last in the tab order. A combo box's height takes
    // in its dropped list: the month box runs from 47 to 47 + 75 = 122, across the day and year
    // boxes below it. kGroup on A.M. opens the radio group that P.M. then belongs to.
    static const DialogTemplate dialog = {
        IDD_BIGEVENT,
        "The Big Event",
        0,
        0,
        249,
        152,
        kFace,
        8,
        {
            {IDOK, CtlKind::DefPushButton, "OK", 68, 135, 50, 14, kTabStop},
            {IDCANCEL, CtlKind::PushButton, "Cancel", 127, 135, 50, 14, kTabStop},
            {IDC_STATIC, CtlKind::RText, "Month:", 18, 49, 23, 7},
            {IDC_BE_MONTH, CtlKind::ComboDropList, "", 42, 47, 57, 75, kList, Months()},
            {IDC_STATIC, CtlKind::RText, "Day:", 22, 64, 19, 10},
            {IDC_STATIC, CtlKind::RText, "Year:", 19, 80, 21, 7},
            {IDC_BE_DAY,
             CtlKind::ComboDropList,
             "",
             66,
             63,
             33,
             88,
             kList,
             {"1'st",  "2'nd",  "3'rd",  "4'th",  "5'th",  "6'th",  "7'th",  "8'th",
              "9'th",  "10'th", "11'th", "12'th", "13'th", "14'th", "15'th", "16'th",
              "17'th", "18'th", "19'th", "20'th", "21'st", "22'nd", "23'rd", "24'th",
              "25'th", "26'th", "27'th", "28'th", "29'th", "30'th", "31'st"}},
            {IDC_BE_YEAR, CtlKind::ComboDropList, "", 58, 80, 42, 72, kList, YearItems()},
            {IDC_BE_PREVIEW, CtlKind::CText, "Static", 55, 111, 135, 9},
            {IDC_STATIC, CtlKind::GroupBox, "", 6, 30, 235, 75},
            {IDC_STATIC, CtlKind::GroupBox, "", 122, 42, 101, 56},
            {IDC_BE_AM, CtlKind::AutoRadio, "A.M.", 145, 81, 28, 10, kGroup | kTabStop},
            {IDC_BE_PM, CtlKind::AutoRadio, "P.M.", 175, 81, 28, 10},
            {IDC_STATIC, CtlKind::LText, "   HR    :   MIN    :   SEC", 127, 50, 88, 7},
            {IDC_BE_HOUR, CtlKind::Edit, "", 133, 63, 15, 12, kField},
            {IDC_BE_MINUTE, CtlKind::Edit, "", 162, 63, 15, 12, kField},
            {IDC_BE_SECOND, CtlKind::Edit, "", 194, 63, 15, 12, kField},
            {IDC_BE_HOURSPIN, CtlKind::SpinBar, "", 147, 62, 10, 14},
            {IDC_BE_MINUTESPIN, CtlKind::SpinBar, "", 177, 62, 10, 14},
            {IDC_BE_SECONDSPIN, CtlKind::SpinBar, "", 209, 62, 10, 14},
            {IDC_BE_CAPTION, CtlKind::Edit, "", 43, 9, 163, 12, kField},
        },
        {
            {IDC_BE_CAPTION, "Caption"},
            {IDC_BE_MONTH, "Month"},
            {IDC_BE_DAY, "Day"},
            {IDC_BE_YEAR, "Year"},
            {IDC_BE_HOUR, "Hour"},
            {IDC_BE_MINUTE, "Minute"},
            {IDC_BE_SECOND, "Second"},
            {IDC_BE_HOURSPIN, "Hour"},
            {IDC_BE_MINUTESPIN, "Minute"},
            {IDC_BE_SECONDSPIN, "Second"},
        },
    };
    return dialog;
}

// The day box comes without entries, and the month box begins with a blank one, so a reminder can
// be shown without a month. Frequency runs from index 0, One Time, to 4, Yearly; code that goes by
// the index depends on this order.
const DialogTemplate& ScheduleDialogTemplate() {
    // The message edit has its own flags instead of kField: kWantReturn lets Enter start a new
    // line there rather than press the default button. The file edits take their words in the
    // second list from the check boxes beside them, "Play .WAV" and "Launch Pgm". The two Browse
    // buttons have the same text and differ by id alone.
    static const DialogTemplate dialog = {
        IDD_SCHEDULE,
        "Scheduled Reminder",
        0,
        0,
        295,
        223,
        kFace,
        8,
        {
            {IDOK, CtlKind::DefPushButton, "-&Finished-", 231, 83, 50, 14, kTabStop},
            {IDC_SR_PREVIOUS, CtlKind::PushButton, "<< &Previous", 231, 11, 50, 14, kTabStop},
            {IDC_SR_FREQUENCY,
             CtlKind::ComboDropDown,
             "",
             74,
             6,
             69,
             70,
             kList,
             {"One Time", "Daily", "Weekly", "Monthly", "Yearly"}},
            {IDC_STATIC, CtlKind::LText, "Frequency:", 28, 7, 37, 10},
            {IDC_SR_DAY, CtlKind::ComboDropList, "", 63, 62, 62, 83, kList},
            {IDC_STATIC, CtlKind::GroupBox, "Time", 18, 28, 115, 59},
            {IDC_SR_DAYLABEL, CtlKind::LText, "Day:", 38, 64, 16, 10},
            {IDC_SR_MONTH, CtlKind::ComboDropDown, "", 63, 41, 62, 91, kList, MonthsWithBlank()},
            {IDC_STATIC, CtlKind::LText, "Month:", 38, 42, 23, 7},
            {IDC_SR_AM, CtlKind::AutoRadio, "A.M.", 151, 73, 28, 10, kGroup | kTabStop},
            {IDC_SR_PM, CtlKind::AutoRadio, "P.M.", 181, 73, 28, 10},
            {IDC_STATIC, CtlKind::LText, "   HR    :   MIN ", 133, 41, 58, 7},
            {IDC_SR_HOUR, CtlKind::Edit, "", 139, 54, 15, 12, kField},
            {IDC_SR_MINUTE, CtlKind::Edit, "", 169, 54, 15, 12, kField},
            {IDC_SR_HOURSPIN, CtlKind::SpinBar, "", 153, 54, 10, 14},
            {IDC_SR_MINUTESPIN, CtlKind::SpinBar, "", 183, 54, 10, 14},
            {IDC_STATIC, CtlKind::GroupBox, "", 132, 28, 81, 59},
            {IDC_SR_DISABLED, CtlKind::AutoCheck, "Disabled", 163, 10, 44, 10, kTabStop},
            {IDC_SR_DELETE, CtlKind::PushButton, "->&Delete<-", 231, 59, 50, 14, kTabStop},
            {IDC_SR_POPUP, CtlKind::AutoCheck, "Pop-Up", 26, 126, 36, 10, kLeftText | kTabStop},
            {IDC_SR_MESSAGE, CtlKind::Edit, "", 70, 118, 198, 39,
             kMultiline | kWantReturn | kAutoHScroll | kVScroll | kBorder | kTabStop},
            {IDC_SR_BEEP, CtlKind::AutoCheck, "Beep", 34, 144, 28, 10, kLeftText | kTabStop},
            {IDC_SR_PLAYWAV, CtlKind::AutoCheck, "Play .WAV", 17, 162, 45, 10, kLeftText | kTabStop},
            {IDC_SR_WAVFILE, CtlKind::Edit, "", 70, 162, 141, 12, kField},
            {IDC_SR_BROWSEWAV, CtlKind::PushButton, "Browse", 223, 162, 45, 13, kTabStop},
            {IDC_SR_LAUNCH, CtlKind::AutoCheck, "Launch Pgm", 10, 182, 52, 10, kLeftText | kTabStop},
            {IDC_SR_WORKDIR, CtlKind::Edit, "", 119, 198, 150, 12, kField},
            {IDC_SR_PROGRAM, CtlKind::Edit, "", 70, 178, 141, 12, kField},
            {IDC_SR_BROWSEPGM, CtlKind::PushButton, "Browse", 223, 178, 45, 13, kTabStop},
            {IDC_SR_NEXT, CtlKind::PushButton, "&Next >>", 231, 35, 50, 14, kTabStop},
            {IDC_SR_WORKDIRLABEL, CtlKind::LText, "Working Dir:", 69, 200, 43, 10},
        },
        {
            {IDC_SR_FREQUENCY, "Frequency"},
            {IDC_SR_MONTH, "Month"},
            {IDC_SR_DAY, "Day"},
            {IDC_SR_HOUR, "Hour"},
            {IDC_SR_MINUTE, "Minute"},
            {IDC_SR_HOURSPIN, "Hour"},
            {IDC_SR_MINUTESPIN, "Minute"},
            {IDC_SR_MESSAGE, "Message"},
            {IDC_SR_WAVFILE, "Play .WAV"},
            {IDC_SR_PROGRAM, "Launch Pgm"},
            {IDC_SR_WORKDIR, "Working Dir"},
        },
    };
    return dialog;
}

// Discard carries IDCANCEL, so a cancelled answer from this dialog stands for dropping the
// changes; there is no third button for going back to editing. Both buttons have a text, and no
// second list is given.
const DialogTemplate& VerifyDialogTemplate() {
    static const DialogTemplate dialog = {
        IDD_VERIFY,
        "Verify",
        0,
        0,
        161,
        66,
        kFace,
        8,
        {
            {IDOK, CtlKind::DefPushButton, "Yes", 28, 42, 50, 14, kTabStop},
            {IDCANCEL, CtlKind::PushButton, "Discard", 84, 42, 50, 14, kTabStop},
            {IDC_STATIC, CtlKind::CText, "Save Changes?", 51, 14, 59, 10},
        },
    };
    return dialog;
}

/*
 * Edits a working list of reminder copies, one at a time, through a single set of controls.
 * ShowEvent picks the copy at m_nIndex and has the section methods fill the controls, repairing
 * some out-of-range values in the copy on the way; OnCommand and OnVScroll carry the user's
 * changes back. Hours, minutes and list choices are stored as they change, the four text edits
 * when they lose the focus or just before a button acts. m_pEvent points at an object owned by
 * m_copies, so it is cleared before copies are removed. An empty list ends the dialog through
 * OnOK.
 */
#include "CScheduleDlg.h"

#include "ProgramLauncher.h"

#include "Calendar.h"
#include "Dialogs.h"
#include "IServices.h"
#include "Resource.h"
#include "Text.h"
#include "TimeText.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

// Shown only; the weekday is stored as its number, 1 = Sunday.
const char* const kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

// Every control that shows a field of the reminder: disabled while the reminder is.
constexpr int kFieldControls[] = {
    IDC_SR_FREQUENCY, IDC_SR_MONTH,      IDC_SR_DAY,          IDC_SR_HOUR,      IDC_SR_MINUTE,
    IDC_SR_HOURSPIN,  IDC_SR_MINUTESPIN, IDC_SR_MESSAGE,      IDC_SR_WAVFILE,   IDC_SR_PROGRAM,
    IDC_SR_WORKDIR,   IDC_SR_POPUP,      IDC_SR_BEEP,         IDC_SR_PLAYWAV,   IDC_SR_LAUNCH,
    IDC_SR_AM,        IDC_SR_PM,         IDC_SR_WORKDIRLABEL, IDC_SR_BROWSEWAV, IDC_SR_BROWSEPGM,
};

// The edits stored on leaving them, not at every keystroke. An id added here also needs its own
// case in StoreText, whose default stores nothing.
constexpr int kTextEdits[] = {IDC_SR_MESSAGE, IDC_SR_WAVFILE, IDC_SR_PROGRAM, IDC_SR_WORKDIR};

// The limit counts bytes after the conversion, not characters of the QString. A text of exactly
// that many bytes is kept whole.
std::string Limited(const QString& text, std::size_t bytes) {
    std::string stored = FromQString(text);
    if (stored.size() > bytes) {
        stored.resize(bytes);
    }
    return stored;
}

// A chosen path the settings file cannot hold as it is would come back as another path.
bool Storable(const QString& path) {
    // A character that the conversion cannot keep comes back different or not at all, so the
    // comparison fails.
    return ToQString(FromQString(path)) == path;
}

} // namespace

CScheduleDlg::CScheduleDlg(QWidget* parent) : CDialog(ScheduleDialogTemplate(), parent) {
    m_pFrequency = Item<QComboBox>(IDC_SR_FREQUENCY);
    m_pMonth = Item<QComboBox>(IDC_SR_MONTH);
    m_pDay = Item<QComboBox>(IDC_SR_DAY);
}

// Copies the caller did not delete go with the list.
CScheduleDlg::~CScheduleDlg() = default;

// A null copy is dropped together with its source: m_copies and m_sources must stay the same
// length, because one index serves both.
void CScheduleDlg::AddCopy(std::unique_ptr<CEvent> copy, std::uint64_t source) {
    if (!copy) {
        return;
    }
    m_copies.push_back(std::move(copy));
    m_sources.push_back(source);
}

// The pointer goes first, so that nothing can reach a deleted reminder through it. m_nIndex keeps
// its value; ShowEvent brings it back into range.
void CScheduleDlg::DeleteCopies() {
    m_pEvent = nullptr;
    m_copies.clear();
    m_sources.clear();
}

bool CScheduleDlg::OnInitDialog() {
    CenterOnScreen(this);
    ShowEvent();
    return true;
}

// The text still being typed must be in its copy before the base class ends the dialog. When
// ShowEvent comes here with an empty list, m_pEvent is null and there is nothing to store.
void CScheduleDlg::OnOK() {
    StoreFocusedEdit();
    CDialog::OnOK();
}

void CScheduleDlg::StoreFocusedEdit() {
    if (m_pEvent == nullptr) {
        return;
    }
    QWidget* focused = QApplication::focusWidget();
    for (int id : kTextEdits) {
        // Without the null test, no focus at all would match an id for which GetDlgItem finds no
        // control.
        if (focused != nullptr && focused == GetDlgItem(id)) {
            StoreText(id);
        }
    }
}

void CScheduleDlg::ShowEvent() {
    if (m_copies.empty()) {
        m_pEvent = nullptr;
        OnOK();
        return;
    }
    const auto count = static_cast<std::int16_t>(m_copies.size());
    // An index past the end falls back to the last reminder: with 2 copies, 5 becomes 1. A
    // negative one becomes 0 below.
    while (m_nIndex >= count) {
        --m_nIndex;
    }
    if (m_nIndex < 0) {
        m_nIndex = 0;
    }
    m_pEvent = m_copies[static_cast<std::size_t>(m_nIndex)].get();

    // m_pEvent is already the new reminder here, while the edits still hold the previous one's
    // text. Disabling an edit that has the focus raises KillFocus, and without this count
    // OnCommand would store the old text in the new reminder.
    ++m_nShowing;
    // The order matters: ShowFrequency may replace the frequency that the next two read, and
    // ShowMonth may repair the month from which ShowDay takes the number of days.
    ShowFrequency();
    ShowMonth();
    ShowDay();
    ShowTime();
    ShowMessage();
    ShowWave();
    ShowProgram();

    if (m_pEvent->m_bEnabled) {
        CheckDlgButton(IDC_SR_DISABLED, false);
    } else {
        CheckDlgButton(IDC_SR_DISABLED, true);
        // This has to follow the sections, since some of them enable controls without asking
        // m_bEnabled, such as the month of a yearly reminder.
        for (int id : kFieldControls) {
            EnableDlgItem(id, false);
        }
    }
    EnableDlgItem(IDC_SR_PREVIOUS, m_nIndex > 0);
    EnableDlgItem(IDC_SR_NEXT, m_nIndex + 1 < count);
    --m_nShowing;
}

void CScheduleDlg::ShowFrequency() {
    const bool enabled = m_pEvent->m_bEnabled;
    if (enabled) {
        EnableDlgItem(IDC_SR_FREQUENCY, true);
    }
    // A frequency with no entry in the list is changed to one-time in the copy itself, not only on
    // the screen.
    if (FrequencyWord(m_pEvent->m_nFrequency) >= m_pFrequency->count()) {
        m_pEvent->m_nFrequency = FREQ_ONETIME;
    }
    m_pFrequency->setCurrentIndex(FrequencyWord(m_pEvent->m_nFrequency));
}

void CScheduleDlg::ShowMonth() {
    if (m_pEvent->m_bEnabled) {
        EnableDlgItem(IDC_SR_MONTH, true);
    }
    const Frequency frequency = m_pEvent->m_nFrequency;
    if (frequency == FREQ_ONETIME || frequency == FREQ_YEARLY) {
        if (m_pEvent->m_nMonth < 1 || m_pEvent->m_nMonth > 12) {
            m_pEvent->m_nMonth = 1;
        }
        // List position and month number are the same here, because position 0 is the entry shown
        // for frequencies without a month.
        m_pMonth->setCurrentIndex(m_pEvent->m_nMonth);
        EnableDlgItem(IDC_SR_MONTH, true);
    } else {
        m_pMonth->setCurrentIndex(0);
        EnableDlgItem(IDC_SR_MONTH, false);
    }
}

void CScheduleDlg::ShowDay() {
    // Emptied first, as the entries depend on the frequency: weekday names, day numbers, or none
    // for a daily reminder.
    m_pDay->clear();
    if (m_pEvent->m_bEnabled) {
        EnableDlgItem(IDC_SR_DAY, true);
    }
    const Frequency frequency = m_pEvent->m_nFrequency;
    if (frequency == FREQ_DAILY) {
        EnableDlgItem(IDC_SR_DAY, false);
        return;
    }
    std::int16_t entries = 0;
    if (frequency == FREQ_WEEKLY) {
        for (const char* name : kWeekdays) {
            m_pDay->addItem(QString::fromLatin1(name));
        }
        entries = static_cast<std::int16_t>(std::size(kWeekdays));
    } else {
        // Every day the reminder can have, so that showing it never changes it: 29 for a
        // February date, and all 31 for Monthly, whose month is not part of its rule.
        entries = static_cast<std::int16_t>(
            frequency == FREQ_MONTHLY ? 31 : Calendar::LongestMonth(m_pEvent->m_nMonth));
        for (int day = 1; day <= entries; ++day) {
            m_pDay->addItem(QString::number(day));
        }
    }
    // A change of frequency can leave a day the new list lacks. Day 31 of a monthly reminder
    // switched to weekly becomes 7, which selects position 6, Saturday.
    if (m_pEvent->m_nDay > entries) {
        m_pEvent->m_nDay = entries;
    }
    // a day below 1 (only from a damaged file) selects nothing and stays as it is
    m_pDay->setCurrentIndex(m_pEvent->m_nDay >= 1 ? m_pEvent->m_nDay - 1 : -1);
}

void CScheduleDlg::ShowTime() {
    if (m_pEvent->m_bEnabled) {
        for (int id :
             {IDC_SR_HOUR, IDC_SR_MINUTE, IDC_SR_AM, IDC_SR_PM, IDC_SR_HOURSPIN, IDC_SR_MINUTESPIN}) {
            EnableDlgItem(id, true);
        }
    }
    // Only the upper end needs a bound: 30 is shown as 11 P.M. For a negative hour TwelveHour
    // gives 12 and IsAfternoon false, so it is shown as 12 A.M. and stored as 0.
    const int h = std::min<int>(m_pEvent->m_nHour, 23);
    // a minute below 0 can only come from a damaged file: shown, and so stored, as 0
    const int m = std::clamp<int>(m_pEvent->m_nMinute, 0, 59);
    // The buttons are set before the hour text, because OnHourChange reads them to work out the
    // stored hour. For 15, P.M. is checked and the text 3 is stored as 15 again; with A.M. still
    // checked from the previous reminder it would become 3.
    if (IsAfternoon(h)) {
        CheckRadioButton(IDC_SR_AM, IDC_SR_PM, IDC_SR_PM);
    } else {
        CheckRadioButton(IDC_SR_AM, IDC_SR_PM, IDC_SR_AM);
    }
    // Both texts raise their entry rules, which store the values as shown.
    SetDlgItemText(IDC_SR_HOUR, PaddedNumber(TwelveHour(h)));
    SetDlgItemText(IDC_SR_MINUTE, TwoDigits(m));
}

// Refills the edit from the copy, so typed text must have been stored before this is called;
// OnCommand sees to that before it handles a button.
void CScheduleDlg::ShowMessage() {
    if (m_pEvent->m_bEnabled) {
        EnableDlgItem(IDC_SR_POPUP, true);
        EnableDlgItem(IDC_SR_BEEP, true);
    }
    QStringList lines;
    for (const std::string& line : m_pEvent->m_astrMessage) {
        lines.append(ToQString(line));
    }
    SetDlgItemTextQuiet(IDC_SR_MESSAGE, lines.join(QStringLiteral("\r\n")));
    CheckDlgButton(IDC_SR_POPUP, m_pEvent->m_bPopUp);
    EnableDlgItem(IDC_SR_MESSAGE, m_pEvent->m_bPopUp);
    CheckDlgButton(IDC_SR_BEEP, m_pEvent->m_bBeep);
}

// Turning the sound off leaves m_strWavFile in the copy, so turning it on again shows the same
// path.
void CScheduleDlg::ShowWave() {
    if (m_pEvent->m_bEnabled) {
        EnableDlgItem(IDC_SR_PLAYWAV, true);
        EnableDlgItem(IDC_SR_BROWSEWAV, true);
    }
    if (m_pEvent->m_bPlayWav) {
        CheckDlgButton(IDC_SR_PLAYWAV, true);
        EnableDlgItem(IDC_SR_WAVFILE, true);
        SetDlgItemTextQuiet(IDC_SR_WAVFILE, ToQString(m_pEvent->m_strWavFile));
    } else {
        CheckDlgButton(IDC_SR_PLAYWAV, false);
        EnableDlgItem(IDC_SR_WAVFILE, false);
        EnableDlgItem(IDC_SR_BROWSEWAV, false);
    }
}

// The launch flag governs both edits, the label and the browse button. As with the sound, the
// stored texts survive while it is off.
void CScheduleDlg::ShowProgram() {
    if (m_pEvent->m_bEnabled) {
        EnableDlgItem(IDC_SR_LAUNCH, true);
        EnableDlgItem(IDC_SR_WORKDIRLABEL, true);
        EnableDlgItem(IDC_SR_BROWSEPGM, true);
    }
    if (m_pEvent->m_bLaunch) {
        CheckDlgButton(IDC_SR_LAUNCH, true);
        EnableDlgItem(IDC_SR_PROGRAM, true);
        EnableDlgItem(IDC_SR_WORKDIR, true);
        SetDlgItemTextQuiet(IDC_SR_PROGRAM, ToQString(m_pEvent->m_strProgram));
        SetDlgItemTextQuiet(IDC_SR_WORKDIR, ToQString(m_pEvent->m_strWorkDir));
    } else {
        CheckDlgButton(IDC_SR_LAUNCH, false);
        for (int id : {IDC_SR_PROGRAM, IDC_SR_WORKDIR, IDC_SR_WORKDIRLABEL, IDC_SR_BROWSEPGM}) {
            EnableDlgItem(id, false);
        }
    }
}

// Focus, text and selection notifications are dealt with and return early; what remains is handled
// as a button. Without a reminder to edit, everything goes to the base class.
void CScheduleDlg::OnCommand(int id, Notification code) {
    if (m_pEvent == nullptr) {
        CDialog::OnCommand(id, code);
        return;
    }
    if (code == Notification::KillFocus) {
        if (m_nShowing == 0 &&
            std::find(std::begin(kTextEdits), std::end(kTextEdits), id) != std::end(kTextEdits)) {
            StoreText(id);
        }
        return;
    }
    if (code == Notification::EditChange) {
        if (id == IDC_SR_HOUR) {
            OnHourChange();
        } else if (id == IDC_SR_MINUTE) {
            OnMinuteChange();
        }
        return;
    }
    if (code == Notification::SelChange) {
        if (id == IDC_SR_FREQUENCY) {
            // Stored before the two calls, which read the new frequency from the copy to decide
            // what their lists offer.
            m_pEvent->m_nFrequency = FrequencyOfWord(m_pFrequency->currentIndex());
            ShowMonth();
            ShowDay();
        } else if (id == IDC_SR_MONTH) {
            m_pEvent->m_nMonth = static_cast<std::int16_t>(m_pMonth->currentIndex());
        } else if (id == IDC_SR_DAY) {
            // Position 0 is day 1, or Sunday in the weekly list, matching how ShowDay selects the
            // entry.
            m_pEvent->m_nDay = static_cast<std::int16_t>(m_pDay->currentIndex() + 1);
        }
        return;
    }
    // Enter and a button's mnemonic act without the edit losing the focus first: what was typed
    // belongs to the reminder shown now, before the button moves on or the dialog ends.
    StoreFocusedEdit();
    switch (id) {
    case IDC_SR_DELETE:
        OnDelete();
        break;
    case IDC_SR_NEXT:
        if (m_nIndex + 1 < static_cast<int>(m_copies.size())) {
            ++m_nIndex;
        }
        ShowEvent();
        break;
    case IDC_SR_PREVIOUS:
        if (m_nIndex > 0) {
            --m_nIndex;
        }
        ShowEvent();
        break;
    case IDC_SR_DISABLED:
        // The tick means disabled, the opposite of m_bEnabled. The whole reminder is shown again,
        // because the flag decides the state of every field control.
        m_pEvent->m_bEnabled = !m_pEvent->m_bEnabled;
        ShowEvent();
        break;
    case IDC_SR_BEEP:
        m_pEvent->m_bBeep = !m_pEvent->m_bBeep;
        break;
    case IDC_SR_POPUP:
        m_pEvent->m_bPopUp = !m_pEvent->m_bPopUp;
        ShowMessage();
        // Only after ShowMessage has enabled the edit, as a disabled widget cannot take the focus.
        if (m_pEvent->m_bPopUp) {
            GetDlgItem(IDC_SR_MESSAGE)->setFocus(Qt::OtherFocusReason);
        }
        break;
    case IDC_SR_LAUNCH:
        m_pEvent->m_bLaunch = !m_pEvent->m_bLaunch;
        ShowProgram();
        break;
    case IDC_SR_PLAYWAV:
        m_pEvent->m_bPlayWav = !m_pEvent->m_bPlayWav;
        ShowWave();
        break;
    case IDC_SR_AM:
        OnMeridiem(false);
        break;
    case IDC_SR_PM:
        OnMeridiem(true);
        break;
    case IDC_SR_BROWSEPGM:
        OnBrowseProgram();
        break;
    case IDC_SR_BROWSEWAV:
        OnBrowseWave();
        break;
    default:
        CDialog::OnCommand(id, code);
        break;
    }
}

void CScheduleDlg::OnVScroll(int id, int code) {
    if (m_pEvent == nullptr) {
        return;
    }
    if (id == IDC_SR_HOURSPIN) {
        OnHourSpin(code);
    } else if (id == IDC_SR_MINUTESPIN) {
        OnMinuteSpin(code);
    }
}

void CScheduleDlg::OnDelete() {
    if (m_nIndex < 0 || m_nIndex >= static_cast<int>(m_copies.size())) {
        return;
    }
    const auto at = static_cast<std::ptrdiff_t>(m_nIndex);
    // Erasing destroys the reminder, so the pointer is cleared first; ShowEvent sets it again.
    m_pEvent = nullptr;
    m_copies.erase(m_copies.begin() + at);
    m_sources.erase(m_sources.begin() + at);
    // Deleting from the middle keeps the index, which now names the following reminder. Deleting
    // the last of three moves it from 2 to 1. Deleting the only one makes it -1, and ShowEvent
    // then finds the list empty and ends the dialog.
    if (m_nIndex >= static_cast<int>(m_copies.size())) {
        --m_nIndex;
    }
    ShowEvent();
}

int CScheduleDlg::DisplayHour() const {
    return TwelveHour(std::clamp<int>(m_pEvent->m_nHour, 0, 23));
}

// Whatever is not A.M. counts as P.M.: 12 gives 0 with A.M. checked and 12 otherwise.
std::int16_t CScheduleDlg::HourFromDisplay(int v) const {
    return static_cast<std::int16_t>(TwentyFourHour(v, !IsDlgButtonChecked(IDC_SR_AM)));
}

int CScheduleDlg::HourForButtons() const {
    const std::optional<int> v = ReadLeadingNumber(GetDlgItemText(IDC_SR_HOUR));
    return v ? *v : DisplayHour();
}

// An emptied edit while the user retypes holds nothing to store yet.
void CScheduleDlg::OnHourChange() {
    // Runs at each change of the text, so typing 12 stores 1 and then 12. For 13 the range message
    // appears and the text becomes 1, which raises this method again; that inner call stores the
    // hour, and the outer one gets nothing.
    if (const std::optional<int> v =
            TakeTimePart(*this, IDC_SR_HOUR, TimePart::Hour12, QStringLiteral("1"))) {
        m_pEvent->m_nHour = HourFromDisplay(*v);
    }
}

void CScheduleDlg::OnMinuteChange() {
    // The stored minute is always in range once shown, so the restored text cannot be refused.
    const QString restore = TwoDigits(std::clamp<int>(m_pEvent->m_nMinute, 0, 59));
    if (const std::optional<int> v = TakeTimePart(*this, IDC_SR_MINUTE, TimePart::Minute, restore)) {
        m_pEvent->m_nMinute = static_cast<std::int16_t>(*v);
    }
}

// Takes the half of the day from the button pressed instead of reading the buttons, and keeps the
// hour on the dial: 15 shows as 3, so A.M. makes it 3.
void CScheduleDlg::OnMeridiem(bool pm) {
    m_pEvent->m_nHour = static_cast<std::int16_t>(TwentyFourHour(HourForButtons(), pm));
}

// Steps along the dial from 1 to 12 without wrapping or switching A.M. and P.M. From 11 P.M.,
// stored as 23, one step up shows 12 and stores 12, which is noon.
void CScheduleDlg::OnHourSpin(int code) {
    int v = HourForButtons();
    if (code == SB_LINEUP && v < 12) {
        ++v;
    } else if (code == SB_LINEDOWN && v > 1) {
        --v;
    }
    // the change notification stores the hour with A.M./P.M., as typing it would
    SetDlgItemText(IDC_SR_HOUR, QString::number(v));
}

// Steps the stored minute, not the text, and stops at 0 and 59. The text is written even at a
// limit, which fills an edit the user had emptied.
void CScheduleDlg::OnMinuteSpin(int code) {
    if (code == SB_LINEUP && m_pEvent->m_nMinute < 59) {
        ++m_pEvent->m_nMinute;
    } else if (code == SB_LINEDOWN && m_pEvent->m_nMinute > 0) {
        --m_pEvent->m_nMinute;
    }
    SetDlgItemText(IDC_SR_MINUTE, TwoDigits(m_pEvent->m_nMinute));
}

void CScheduleDlg::StoreText(int id) {
    const QString text = GetDlgItemText(id);
    switch (id) {
    case IDC_SR_WAVFILE:
        m_pEvent->m_strWavFile = Limited(text, kMaxFieldBytes);
        break;
    case IDC_SR_PROGRAM:
        m_pEvent->m_strProgram = Limited(text, kMaxFieldBytes);
        break;
    case IDC_SR_WORKDIR:
        m_pEvent->m_strWorkDir = Limited(text, kMaxFieldBytes);
        break;
    case IDC_SR_MESSAGE:
        // The lines are rebuilt from the whole text, so deleted ones disappear. The length limit
        // applies to each line separately, and empty lines between or after others are kept.
        m_pEvent->m_astrMessage.clear();
        // An empty edit holds no line, so a reminder without a message keeps none.
        if (!text.isEmpty()) {
            for (const QString& line : text.split(QLatin1Char('\n'))) {
                m_pEvent->m_astrMessage.push_back(Limited(line, kMaxLineBytes));
            }
        }
        break;
    default:
        break;
    }
}

void CScheduleDlg::OnBrowseProgram() {
    const std::optional<QString> chosen = Services().ChooseOpenFile(this, QString());
    if (!chosen) {
        return;
    }
    if (!Storable(*chosen)) {
        SayCannotKeep(*chosen);
        return;
    }
    // The launch joins the two and reads the result with the shell's quoting rules, so a part
    // with a blank or a quote in it is quoted: the chosen file then stays one word.
    const qsizetype slash = chosen->lastIndexOf(QLatin1Char('/'));
    // The slash stays with the folder so that the two parts join into the full path: /opt/my
    // tools/run has its last slash at 13 and splits into "/opt/my tools/" and "run". A name
    // without a slash clears the old folder, which would otherwise be put before it.
    if (slash < 0) {
        m_pEvent->m_strProgram = ProgramLauncher::QuoteWord(FromQString(*chosen));
        m_pEvent->m_strWorkDir.clear();
    } else {
        m_pEvent->m_strWorkDir = ProgramLauncher::QuoteWord(FromQString(chosen->left(slash + 1)));
        m_pEvent->m_strProgram = ProgramLauncher::QuoteWord(FromQString(chosen->mid(slash + 1)));
    }
    ShowProgram();
}

// The copy gets the new path only after it has proved storable and has played. If the choice is
// cancelled or refused, the earlier path stays.
void CScheduleDlg::OnBrowseWave() {
    const std::optional<QString> chosen = Services().ChooseOpenFile(this, QStringLiteral("*.wav"));
    if (!chosen) {
        return;
    }
    if (!Storable(*chosen)) {
        SayCannotKeep(*chosen);
        return;
    }
    // played once as a test, to its end, before the dialog answers again
    if (Services().PlayWave(*chosen)) {
        m_pEvent->m_strWavFile = FromQString(*chosen);
        ShowWave();
    } else {
        Services().MessageBox(this, QStringLiteral("Cannot Play Sound"), QStringLiteral("Invalid .WAV File"),
                              MessageIcon::None);
    }
}

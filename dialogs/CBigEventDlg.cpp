/*
 * Lets the user set a caption and a target moment from separate month, day, year, hour, minute and
 * second controls. Opening splits m_timeTarget into stored parts and fills the controls from them.
 * After that each accepted change updates one part, and UpdateTarget rebuilds the whole moment and
 * its preview line from all of them. The hour is stored on the 12-hour dial with m_bPM beside it
 * and is converted only when the moment is built. The caption is read when OK is pressed, and the
 * dialog closes only if both caption and moment pass their checks.
 */
#include "CBigEventDlg.h"

#include "Calendar.h"
#include "Dialogs.h"
#include "IServices.h"
#include "Resource.h"
#include "Strings.h"
#include "Text.h"
#include "TimeText.h"
#include "WindowPlacement.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <ctime>

namespace {

// Year of the list's entry 0: a list index is the year less this, in both directions.
constexpr int kFirstYear = Calendar::kFirstListedYear;

// An index outside the list clears the selection instead of picking a wrong entry, and a missing
// combo is ignored.
void SelectEntry(QComboBox* combo, int index) {
    if (combo != nullptr) {
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    }
}

} // namespace

const QString& CBigEventDlg::OutOfRangeText() {
    static const QString text = QStringLiteral("Out of range: 1970 to February 2106");
    return text;
}

const QString& CBigEventDlg::OutOfRangeMessage() {
    static const QString text = QStringLiteral("The clock counts only to moments from 1 January 1970 to "
                                               "7 February 2106, 06:28:14 UTC. Please choose another date.");
    return text;
}

CBigEventDlg::CBigEventDlg(QWidget* parent) : CDialog(BigEventDialogTemplate(), parent) {}

CBigEventDlg::~CBigEventDlg() = default;

// Expects m_timeTarget and m_strCaption to be set beforehand, since both are read here to fill the
// controls.
bool CBigEventDlg::OnInitDialog() {
    // Nothing goes to the preview until every control holds its value.
    m_pPreview = nullptr;
    CenterOnScreen(this);
    DoDataExchange(false);

    m_pMonth = Item<QComboBox>(IDC_BE_MONTH);
    m_pDay = Item<QComboBox>(IDC_BE_DAY);
    m_pYear = Item<QComboBox>(IDC_BE_YEAR);
    m_pHour = Item<QLineEdit>(IDC_BE_HOUR);
    m_pMinute = Item<QLineEdit>(IDC_BE_MINUTE);
    m_pSecond = Item<QLineEdit>(IDC_BE_SECOND);
    for (QLineEdit* edit : {m_pHour, m_pMinute, m_pSecond}) {
        if (edit != nullptr) {
            edit->setMaxLength(2);
        }
    }

    std::tm tm{};
    // A moment without a breakdown can only come from a damaged settings file: open on now.
    if (!m_timeTarget.GetLocalTm(tm) && !CTimeValue::GetCurrentTime().GetLocalTm(tm)) {
        // Neither moment could be broken down, so start at midnight on 1 January of the first
        // year. The day is set by hand because a zeroed tm holds day 0.
        tm = std::tm{};
        tm.tm_mday = 1;
        tm.tm_year = kFirstYear - 1900;
    }
    // All the parts are stored before any control is filled: a change notice from one control
    // rebuilds the target from every part, so none may still be stale.
    m_nMonth = static_cast<std::int16_t>(tm.tm_mon + 1);
    m_nDay = static_cast<std::int16_t>(tm.tm_mday);
    m_nYear = static_cast<std::int16_t>(tm.tm_year + 1900);
    const int hour = tm.tm_hour;
    m_nMinute = static_cast<std::int16_t>(tm.tm_min);
    m_nSecond = static_cast<std::int16_t>(tm.tm_sec);

    // For example, hour 15 becomes 3 with m_bPM set.
    m_bPM = IsAfternoon(hour);
    CheckRadioButton(IDC_BE_AM, IDC_BE_PM, m_bPM ? IDC_BE_PM : IDC_BE_AM);
    m_nHour = static_cast<std::int16_t>(TwelveHour(hour));

    SelectEntry(m_pMonth, m_nMonth - 1);
    SelectEntry(m_pDay, m_nDay - 1);
    SelectEntry(m_pYear, m_nYear - kFirstYear);

    // Each text goes through its edit's entry rule, as typing would.
    SetDlgItemText(IDC_BE_HOUR, PaddedNumber(m_nHour));
    SetDlgItemText(IDC_BE_MINUTE, TwoDigits(m_nMinute));
    SetDlgItemText(IDC_BE_SECOND, TwoDigits(m_nSecond));

    // Connected last, so this UpdateTarget is the first to write the preview.
    m_pPreview = Item<QLabel>(IDC_BE_PREVIEW);
    UpdateTarget();
    return true;
}

// Carries only the caption; the time parts are kept up to date by the change handlers. False means
// the caption was refused and the dialog must stay open.
bool CBigEventDlg::DoDataExchange(bool saveAndValidate) {
    if (!saveAndValidate) {
        SetDlgItemTextQuiet(IDC_BE_CAPTION, ToQString(m_strCaption));
        return true;
    }
    m_strCaption = FromQString(GetDlgItemText(IDC_BE_CAPTION));
    if (m_strCaption.size() <= kMaxCaptionBytes) {
        return true;
    }
    Services().MessageBox(this,
                          QStringLiteral("Please enter no more than %1 characters.").arg(kMaxCaptionBytes),
                          LoadString(IDS_APP_TITLE), MessageIcon::Exclamation);
    if (auto* caption = Item<QLineEdit>(IDC_BE_CAPTION)) {
        // With the whole caption selected, the next typing replaces it.
        caption->setFocus(Qt::OtherFocusReason);
        caption->selectAll();
    }
    return false;
}

// The target needs no rebuilding here, because each handler that changes a part ends in
// UpdateTarget.
void CBigEventDlg::OnOK() {
    if (!DoDataExchange(true)) {
        return;
    }
    if (!m_timeTarget.IsValid()) {
        Services().MessageBox(this, OutOfRangeMessage(), InvalidTimeTitle(), MessageIcon::None);
        if (m_pYear != nullptr) {
            m_pYear->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    EndDialog(IDOK);
}

// An out-of-range moment is kept and shown as such while the user is still editing; OnOK is what
// refuses it.
void CBigEventDlg::UpdateTarget() {
    const int hour = TwentyFourHour(m_nHour, m_bPM);
    m_timeTarget = CTimeValue(m_nYear, m_nMonth, m_nDay, hour, m_nMinute, m_nSecond);
    // While the dialog is being filled the target is still rebuilt, but nothing is shown.
    if (m_pPreview == nullptr) {
        return;
    }
    m_pPreview->setText(m_timeTarget.IsValid() ? QString::fromLatin1(m_timeTarget.Format(kPreviewPattern))
                                               : OutOfRangeText());
    FitPreview();
}

// The longest dates ("Wednesday   September 30, ...") are a few pixels wider than the line the
// layout gives them in today's fonts: the line grows about its centre rather than cut them off.
void CBigEventDlg::FitPreview() {
    const auto& controls = Template().controls;
    const auto row = std::find_if(controls.begin(), controls.end(),
                                  [](const DialogControl& c) { return c.id == IDC_BE_PREVIEW; });
    if (row == controls.end()) {
        return;
    }
    // Measured from the template, not from the label's present geometry, so the line returns to
    // its normal width after a long date and its centre does not drift.
    const QRect line = MapDialogRect(row->x, row->y, row->cx, row->cy);
    const int needed = m_pPreview->fontMetrics().horizontalAdvance(m_pPreview->text()) + 2;
    // Never wider than the dialog, which also keeps the upper bound of the clamp below from going
    // negative. For example, a line at 50 that is 200 wide has its centre at 149; a text needing
    // 230 in a dialog 300 wide then starts at 149 - 115 = 34, within 0 to 70.
    const int width = std::min(std::max(line.width(), needed), this->width());
    const int left = std::clamp(line.center().x() - width / 2, 0, this->width() - width);
    m_pPreview->setGeometry(left, line.top(), width, line.height());
}

void CBigEventDlg::OnCommand(int id, Notification code) {
    switch (id) {
    case IDC_BE_AM:
    case IDC_BE_PM:
        if (code == Notification::Clicked) {
            m_bPM = id == IDC_BE_PM;
            UpdateTarget();
        }
        return;
    case IDC_BE_MONTH:
    case IDC_BE_DAY:
    case IDC_BE_YEAR:
        if (code == Notification::SelChange) {
            auto* combo = Item<QComboBox>(id);
            const int index = combo != nullptr ? combo->currentIndex() : -1;
            // With no entry selected, the stored part and the target stay as they were.
            if (index < 0) {
                return;
            }
            if (id == IDC_BE_MONTH) {
                m_nMonth = static_cast<std::int16_t>(index + 1);
            } else if (id == IDC_BE_DAY) {
                m_nDay = static_cast<std::int16_t>(index + 1);
            } else {
                m_nYear = static_cast<std::int16_t>(index + kFirstYear);
            }
            UpdateTarget();
        }
        return;
    case IDC_BE_HOUR:
        if (code == Notification::EditChange) {
            OnHourChange();
        }
        return;
    case IDC_BE_MINUTE:
        if (code == Notification::EditChange) {
            OnMinuteChange();
        }
        return;
    case IDC_BE_SECOND:
        if (code == Notification::EditChange) {
            OnSecondChange();
        }
        return;
    default:
        CDialog::OnCommand(id, code);
        return;
    }
}

// A text that does not start with a number (an emptied edit, a letter) is left alone until one
// is typed; it is neither stored nor refused.
void CBigEventDlg::OnHourChange() {
    // An empty result leaves both the stored hour and the target unchanged; the minute and second
    // handlers work the same way.
    if (const std::optional<int> v =
            TakeTimePart(*this, IDC_BE_HOUR, TimePart::Hour12, QString::number(m_nHour))) {
        m_nHour = static_cast<std::int16_t>(*v);
        UpdateTarget();
    }
}

void CBigEventDlg::OnMinuteChange() {
    if (const std::optional<int> v =
            TakeTimePart(*this, IDC_BE_MINUTE, TimePart::Minute, TwoDigits(m_nMinute))) {
        m_nMinute = static_cast<std::int16_t>(*v);
        UpdateTarget();
    }
}

void CBigEventDlg::OnSecondChange() {
    if (const std::optional<int> v =
            TakeTimePart(*this, IDC_BE_SECOND, TimePart::Second, TwoDigits(m_nSecond))) {
        m_nSecond = static_cast<std::int16_t>(*v);
        UpdateTarget();
    }
}

// Only the three time arrows go on to OnTimeSpin, which relies on this: it treats any id other
// than hour and minute as the seconds.
void CBigEventDlg::OnVScroll(int id, int code) {
    if (id == IDC_BE_HOURSPIN || id == IDC_BE_MINUTESPIN || id == IDC_BE_SECONDSPIN) {
        OnTimeSpin(id, code);
        return;
    }
    CDialog::OnVScroll(id, code);
}

// The arrows act on the stored parts and stop at their ends; the hour never crosses noon.
void CBigEventDlg::OnTimeSpin(int id, int code) {
    // Any other scroll code gives step 0, which moves nothing but still rewrites the text and the
    // target.
    const int step = code == SB_LINEUP ? 1 : code == SB_LINEDOWN ? -1 : 0;
    if (id == IDC_BE_HOURSPIN) {
        if ((step > 0 && m_nHour < 12) || (step < 0 && m_nHour > 1)) {
            m_nHour = static_cast<std::int16_t>(m_nHour + step);
        }
        // Written even when the hour did not move, so an edit the user had emptied shows the
        // stored value again.
        SetDlgItemText(IDC_BE_HOUR, QString::number(m_nHour));
    } else {
        // A reference, so the step below changes the member itself. There is no carry: stepping up
        // from 59 stays at 59 and leaves the larger part alone.
        std::int16_t& part = id == IDC_BE_MINUTESPIN ? m_nMinute : m_nSecond;
        if ((step > 0 && part < 59) || (step < 0 && part > 0)) {
            part = static_cast<std::int16_t>(part + step);
        }
        SetDlgItemText(id == IDC_BE_MINUTESPIN ? IDC_BE_MINUTE : IDC_BE_SECOND, TwoDigits(part));
    }
    UpdateTarget();
}

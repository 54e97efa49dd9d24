#pragma once

#include "CDialog.h"
#include "CTimeValue.h"
#include "Calendar.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;

// The Big Event dialog: the moment to count to or from, down to the second, and its caption.
// The moment is kept as its parts (month, day, year, 12-hour figure, minute, second, P.M.) and
// rebuilt after every accepted change, so m_timeTarget is always what the preview line shows.
//
// Every date of the Year list (Calendar::kFirstListedYear to kLastListedYear) can be held. A Big Event
// outside the list (from a settings file) opens with no year selected, and its parts can then be moved past
// the range the clock keeps (1970 to 2106-02-07 06:28:14 UTC): such a date is shown as out of range in the
// preview and refused on OK, so DoModal never returns IDOK with an invalid m_timeTarget.
class CBigEventDlg : public CDialog {
    Q_OBJECT
public:
    // The longest caption OK accepts, in bytes of the settings file (Windows-1252).
    static constexpr std::size_t kMaxCaptionBytes = 80;
    static constexpr const char* kPreviewPattern = "%H:%M:%S  %A   %B %d, %Y";
    // The preview while the chosen date cannot be held.
    static const QString& OutOfRangeText();
    // The message OK gives for such a date (caption "INVALID TIME").
    static const QString& OutOfRangeMessage();

    explicit CBigEventDlg(QWidget* parent = nullptr);
    ~CBigEventDlg() override;
    CBigEventDlg(const CBigEventDlg&) = delete;
    CBigEventDlg& operator=(const CBigEventDlg&) = delete;

    // In: the Big Event, set before DoModal. Out after IDOK: the chosen moment, always valid.
    CTimeValue m_timeTarget;
    // In and out: the caption, Windows-1252 as the document keeps it.
    std::string m_strCaption;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(int id, Notification code) override;
    void OnVScroll(int id, int code) override;

private:
    // The caption between m_strCaption and its edit; false when saving refused it.
    bool DoDataExchange(bool saveAndValidate);
    // Rebuilds m_timeTarget from the parts and refreshes the preview once it is known.
    void UpdateTarget();
    void FitPreview();
    void OnHourChange();
    void OnMinuteChange();
    void OnSecondChange();
    void OnTimeSpin(int id, int code);

    std::int16_t m_nMonth = 1;
    std::int16_t m_nDay = 1;
    std::int16_t m_nYear = Calendar::kFirstListedYear;
    std::int16_t m_nHour = 12; // 1-12 as shown
    std::int16_t m_nMinute = 0;
    std::int16_t m_nSecond = 0;
    bool m_bPM = false;

    QComboBox* m_pMonth = nullptr;
    QComboBox* m_pDay = nullptr;
    QComboBox* m_pYear = nullptr;
    QLineEdit* m_pHour = nullptr;
    QLineEdit* m_pMinute = nullptr;
    QLineEdit* m_pSecond = nullptr;
    QLabel* m_pPreview = nullptr; // none until the opening has filled every control
};

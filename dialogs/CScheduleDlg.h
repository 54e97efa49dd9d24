#pragma once

#include "CDialog.h"
#include "CEvent.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;

// The Scheduled Reminder dialog: creates, shows, edits and deletes reminders on a private
// working list of copies, one copy shown at a time. Every change of a control is written at once
// into the copy shown; what reaches the document is the caller's decision after DoModal.
//
// DoModal returns IDOK for -Finished- and when the working list has become empty (the last
// reminder deleted), IDCANCEL for Escape and Close.
class CScheduleDlg : public CDialog {
    Q_OBJECT
public:
    // Source of a copy that was not made from a document reminder (no record has serial 0).
    static constexpr std::uint64_t kNewReminder = 0;
    // The largest text a reminder keeps from its edits, in bytes of the settings file.
    static constexpr std::size_t kMaxFieldBytes = 99;
    static constexpr std::size_t kMaxLineBytes = 100;

    explicit CScheduleDlg(QWidget* parent = nullptr);
    ~CScheduleDlg() override;
    CScheduleDlg(const CScheduleDlg&) = delete;
    CScheduleDlg& operator=(const CScheduleDlg&) = delete;

    // Appends a reminder to the working list; the dialog owns it from then on. source is the
    // Serial() of the document reminder it was copied from (kNewReminder for a new one), so that
    // what became of that reminder meanwhile can be told when the dialog ends. A position would
    // not do: the dispatcher removes fired reminders while the dialog is open.
    void AddCopy(std::unique_ptr<CEvent> copy, std::uint64_t source = kNewReminder);
    // The working list in its current order, as the caller reads it after DoModal.
    CEventArray& Copies() { return m_copies; }
    const CEventArray& Copies() const { return m_copies; }
    // The source given for the copy now at position i of the working list.
    std::uint64_t SourceOf(std::size_t i) const { return m_sources.at(i); }
    // Deletes every copy and empties the working list.
    void DeleteCopies();

    // Index of the reminder shown; the caller sets it to 0 before DoModal.
    std::int16_t m_nIndex = 0;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(int id, Notification code) override;
    void OnVScroll(int id, int code) override;

private:
    void ShowEvent();
    void ShowFrequency();
    void ShowMonth();
    void ShowDay();
    void ShowTime();
    void ShowMessage();
    void ShowWave();
    void ShowProgram();

    void OnDelete();
    void OnHourChange();
    void OnMinuteChange();
    void OnMeridiem(bool pm);
    void OnHourSpin(int code);
    void OnMinuteSpin(int code);
    void OnBrowseProgram();
    void OnBrowseWave();
    // The text of one of the four text edits into the reminder shown.
    void StoreText(int id);
    // The same for the text edit that has the focus, if one has.
    void StoreFocusedEdit();

    // The hour the edit names, 1-12: its number, or while it holds none, the stored hour.
    int HourForButtons() const;
    // The stored hour in the edit's 12-hour form.
    int DisplayHour() const;
    // m_nHour for an hour 1-12 of the edit and the A.M./P.M. buttons.
    std::int16_t HourFromDisplay(int v) const;

    CEventArray m_copies;
    std::vector<std::uint64_t> m_sources; // one for each copy, in the same order
    CEvent* m_pEvent = nullptr;           // the copy shown, refreshed by every ShowEvent

    QComboBox* m_pFrequency = nullptr;
    QComboBox* m_pMonth = nullptr;
    QComboBox* m_pDay = nullptr;

    // While a section sets its controls, focus moving away from an edit being disabled is the
    // code's own doing, not the user leaving it.
    int m_nShowing = 0;
};

#pragma once

#include "CEvent.h"
#include "COLORREF.h"
#include "CTimeValue.h"
#include "LOGFONT.h"
#include "Report.h"
#include "SettingsFileIo.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>

class CArchive;

inline constexpr int FONT_ICON = 0;
inline constexpr int FONT_BACKGROUND = 1;
inline constexpr int FONT_TIME = 2;

// Every choice of the user: the Big Event, display and icon options, fonts, colours and the
// reminders. One document lives from start-up to shutdown; its settings file is its storage.
class CVarnoletDoc {
public:
    // A document with its defaults and no settings file; the application then points
    // m_strCfgPath at the settings file and calls ReadSettingsFile().
    CVarnoletDoc();
    // Writes nothing: the application writes the settings file as it shuts down, while a
    // failure can still be told.
    ~CVarnoletDoc();
    CVarnoletDoc(const CVarnoletDoc&) = delete;
    CVarnoletDoc& operator=(const CVarnoletDoc&) = delete;

    // Every persistent field but the reminders; the Big Event becomes now.
    void SetDefaults();

    COLORREF GetIconBorderColor() const { return m_clrIconBorder; }
    COLORREF SetIconBorderColor(COLORREF c) { return m_clrIconBorder = c; }
    COLORREF GetIconBackColor() const { return m_clrIconBack; }
    COLORREF SetIconBackColor(COLORREF c) { return m_clrIconBack = c; }
    COLORREF GetIconTextColor() const { return m_clrIconText; }
    COLORREF SetIconTextColor(COLORREF c) { return m_clrIconText = c; }
    COLORREF GetDisplayTextColor() const { return m_clrDisplayText; }
    COLORREF SetDisplayTextColor(COLORREF c) { return m_clrDisplayText = c; }

    // The record itself, edited in place by the font commands.
    LOGFONT* GetLogFont(int nIndex);
    const LOGFONT* GetLogFont(int nIndex) const;

    // The reminder list; the document owns every reminder. The file counts them in a signed
    // 16-bit word: a list of kMaxEvents is full.
    static constexpr int kMaxEvents = 32767;
    std::int16_t GetEventCount() const;
    bool IsFull() const { return m_events.size() >= static_cast<std::size_t>(kMaxEvents); }
    CEvent* GetEvent(int nIndex) const; // null when nIndex is not below the count
    void AddEvent(std::unique_ptr<CEvent> pEvent);
    void RemoveEvent(int nIndex);
    void CopyEventsTo(CEventArray& arr) const;
    bool EventsEqual(const CEventArray& arr) const;
    void ReplaceEvents(CEventArray& arr); // ComputeNext on each element of arr, then a copy of it

    // The settings layout both ways (storing or loading archive). A loading archive that ends
    // early throws CArchiveException; the readers below catch it, and none lets it out.
    void Serialize(CArchive& ar);
    // At least the size of the settings file this document writes (a few bytes over, never under).
    std::size_t EstimatedBytes() const;

    // The start-up read of m_strCfgPath: defaults when no file of this version was read; a
    // damaged file (bytes left after the last reminder are damage too) is kept aside as
    // <cfg>.bad (numbered when taken) and what was whole is kept. A file that cannot be read, is
    // no regular file, or is damaged and cannot be copied aside is never written over in this
    // run: WriteRefusal() says why, and it is said once to the report sink.
    void ReadSettingsFile();
    // Replaces m_strCfgPath atomically; false (and one line reported) when that failed, with
    // the old file left whole.
    bool WriteSettingsFile() const;
    const std::string& WriteRefusal() const { return m_strWriteRefusal; }

    // What the start-up read would find in the settings file at path, found out without writing
    // anything (no copy kept aside): for --check.
    struct FileCheck {
        enum class State { Missing, Whole, Damaged, Unreadable };
        State state = State::Missing;
        std::string reason;   // the damage, or why it cannot be read
        bool deskTop = false; // the desktop clock is chosen in what can be read
    };
    static FileCheck CheckSettingsFile(const std::string& path);

    // Where the document's reports go: a damaged file kept aside, a file that cannot be read or
    // opened, and each write of the settings (the settings file, or a file Save picked) that
    // failed, with its file and reason, so that the user can be told. The document prints nothing
    // itself; each front end routes them (Report.h). Without a sink nothing is said.
    void SetReportSink(ReportSink sink);
    // One line to the sink, from the document or from what keeps files beside it (the pending
    // pop-ups' store).
    void Tell(const std::string& line) const;
    // Called after each write of the settings file that succeeded, so that what follows the
    // settings (a calendar folder) can follow them.
    void SetWrittenListener(std::function<void()> listener);
    // Whether the last write of the settings failed.
    bool LastWriteFailed() const { return m_bLastWriteFailed; }
    // The Open and Save commands: the same layout to or from a file the user picked (a device or
    // a pipe is written through, never replaced: SettingsFileIo::WriteNamedFile).
    // With Owner::User (the settings file, read by the command line), another user's file is not read.
    bool LoadFrom(const std::string& path, SettingsFileIo::Owner owner = SettingsFileIo::Owner::Anyone);
    bool SaveTo(const std::string& path) const;

    std::string m_strBigEventCaption;
    CTimeValue m_timeBigEvent;
    bool m_bShowWeeks = false;
    bool m_bIconBorder = true;
    bool m_bDeskTop = false;
    // A word of the settings layout between the DeskTop and Icon Date flags that no part of the
    // program reads. A new document writes 2 there, as the layout has always had it; a file read
    // keeps its own word, written back as it came, so that the file's bytes stay what they were.
    std::int16_t m_nReserved = 2;
    bool m_bIconDate = true;
    std::array<LOGFONT, 3> m_lf{};
    COLORREF m_clrIconBorder = 0;
    COLORREF m_clrIconBack = 0;
    COLORREF m_clrIconText = 0;
    COLORREF m_clrDisplayText = 0;
    CEventArray m_events;

    std::string m_strVersion = "1.01";
    std::string m_strFileVersion;
    std::string m_strCfgPath;

private:
    // Every persistent field but the reminders, in the order of the settings file (after its
    // version): writing, reading and taking another document's settings walk this one list.
    template <class Self> static auto FieldsOf(Self& self) {
        return std::tie(self.m_strBigEventCaption, self.m_timeBigEvent, self.m_bShowWeeks, self.m_bIconBorder,
                        self.m_bDeskTop, self.m_nReserved, self.m_bIconDate, self.m_lf, self.m_clrIconBorder,
                        self.m_clrIconBack, self.m_clrIconText, self.m_clrDisplayText);
    }
    auto Fields() { return FieldsOf(*this); }
    auto Fields() const { return FieldsOf(*this); }
    void Store(CArchive& ar) const;
    bool Write(const std::string& path, bool userNamed) const;
    void RefuseWrites(const std::string& reason);
    // The settings read over the defaults from bytes, as far as they are whole; the damage, or
    // empty when all of it was read.
    std::string ReadWhatIsWhole(const std::string& bytes);
    // line: what the user is told now, empty when it was said before.
    void WriteFailed(const std::string& path, const std::string& reason, const std::string& line) const;
    // Every persistent field and the reminders, and the version read, from a document read whole.
    void TakeSettingsFrom(CVarnoletDoc& other);

    std::string m_strWriteRefusal;
    ReportSink m_report;
    std::function<void()> m_onWritten;
    mutable bool m_bLastWriteFailed = false;
};

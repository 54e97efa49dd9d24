#include "CVarnoletDoc.h"

#include "CArchive.h"
#include "SettingsFileIo.h"
#include "StoredFields.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace {

LOGFONT DefaultFont() {
    LOGFONT lf;
    lf.lfHeight = -13;
    lf.lfWeight = 400;
    lf.lfCharSet = 0;
    lf.lfOutPrecision = 1;
    lf.lfClipPrecision = 2;
    lf.lfQuality = 1;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    std::strcpy(lf.lfFaceName, "Courier");
    return lf;
}

} // namespace

CVarnoletDoc::CVarnoletDoc() {
    SetDefaults();
}

CVarnoletDoc::~CVarnoletDoc() = default;

void CVarnoletDoc::SetDefaults() {
    m_strBigEventCaption = "Varnolet Startup";
    m_timeBigEvent = CTimeValue::GetCurrentTime();
    m_bShowWeeks = false;
    m_bIconBorder = true;
    m_bDeskTop = false;
    m_nReserved = 2;
    m_bIconDate = true;
    m_lf.fill(DefaultFont());
    m_clrIconBorder = RGB(0, 0, 0);
    m_clrIconBack = RGB(200, 200, 200);
    m_clrIconText = RGB(0, 0, 0);
    m_clrDisplayText = RGB(0, 0, 0);
}

LOGFONT* CVarnoletDoc::GetLogFont(int nIndex) {
    return nIndex >= 0 && nIndex < static_cast<int>(m_lf.size()) ? &m_lf[static_cast<std::size_t>(nIndex)]
                                                                 : nullptr;
}

const LOGFONT* CVarnoletDoc::GetLogFont(int nIndex) const {
    return nIndex >= 0 && nIndex < static_cast<int>(m_lf.size()) ? &m_lf[static_cast<std::size_t>(nIndex)]
                                                                 : nullptr;
}

std::int16_t CVarnoletDoc::GetEventCount() const {
    // The file counts reminders in a signed 16-bit word; a longer list is never stored whole.
    return static_cast<std::int16_t>(std::min<std::size_t>(
        m_events.size(), static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())));
}

CEvent* CVarnoletDoc::GetEvent(int nIndex) const {
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= m_events.size()) {
        return nullptr;
    }
    return m_events[static_cast<std::size_t>(nIndex)].get();
}

void CVarnoletDoc::AddEvent(std::unique_ptr<CEvent> pEvent) {
    if (pEvent) {
        m_events.push_back(std::move(pEvent));
    }
}

void CVarnoletDoc::RemoveEvent(int nIndex) {
    if (nIndex >= 0 && static_cast<std::size_t>(nIndex) < m_events.size()) {
        m_events.erase(m_events.begin() + nIndex);
    }
}

void CVarnoletDoc::CopyEventsTo(CEventArray& arr) const {
    for (const auto& e : m_events) {
        arr.push_back(e->Clone());
    }
}

bool CVarnoletDoc::EventsEqual(const CEventArray& arr) const {
    if (arr.size() != m_events.size()) {
        return false;
    }
    for (std::size_t i = 0; i < arr.size(); ++i) {
        if (!arr[i] || *arr[i] != *m_events[i]) {
            return false;
        }
    }
    return true;
}

void CVarnoletDoc::ReplaceEvents(CEventArray& arr) {
    if (&arr == &m_events) {
        for (auto& e : m_events) {
            e->ComputeNext();
        }
        return;
    }
    m_events.clear();
    for (auto& e : arr) {
        if (e) {
            e->ComputeNext();
            m_events.push_back(e->Clone());
        }
    }
}

void CVarnoletDoc::Store(CArchive& ar) const {
    ar.WriteString(m_strVersion);
    StoredFields::WriteAll(ar, Fields());
    const std::int16_t n = GetEventCount();
    std::size_t size = ar.Bytes().size() + 2;
    for (std::int16_t i = 0; i < n; ++i) {
        size += m_events[static_cast<std::size_t>(i)]->EstimatedBytes();
    }
    ar.Reserve(size);
    ar.WriteInt16(n);
    for (std::int16_t i = 0; i < n; ++i) {
        m_events[static_cast<std::size_t>(i)]->Serialize(ar);
    }
}

std::size_t CVarnoletDoc::EstimatedBytes() const {
    // The settings before the reminders are a few hundred bytes: written out, they are exact.
    auto ar = CArchive::ForStoring();
    ar.WriteString(m_strVersion);
    StoredFields::WriteAll(ar, Fields());
    std::size_t size = ar.Bytes().size() + 2;
    const auto n = static_cast<std::size_t>(GetEventCount());
    for (std::size_t i = 0; i < n; ++i) {
        size += m_events[i]->EstimatedBytes();
    }
    return size;
}

void CVarnoletDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        Store(ar);
        return;
    }
    // Each field is stored the moment it has been read whole; a reminder joins the list only
    // once its whole record has been read. An archive that ends early throws at the field it
    // ends in, leaving that field and everything after it as they were.
    m_strFileVersion = ar.ReadString();
    if (m_strFileVersion != m_strVersion) {
        return;
    }
    StoredFields::ReadAll(ar, Fields());
    m_events.clear();
    const std::int16_t n = ar.ReadInt16();
    for (std::int16_t i = 0; i < n; ++i) {
        auto e = std::make_unique<CEvent>();
        e->Serialize(ar);
        m_events.push_back(std::move(e));
    }
}

void CVarnoletDoc::ReadSettingsFile() {
    m_strVersion = "1.01";
    m_strFileVersion.clear();
    m_strWriteRefusal.clear();
    std::string bytes;
    std::string reason;
    const auto result = SettingsFileIo::ReadRegularFile(
        m_strCfgPath, bytes, reason, SettingsFileIo::kMaxFileBytes, SettingsFileIo::Owner::User);
    if (result != SettingsFileIo::ReadResult::Ok) {
        SetDefaults();
        if (result != SettingsFileIo::ReadResult::Missing) {
            // What could not be read may still be the user's: it is never replaced.
            RefuseWrites("it could not be read at start (" + reason + ")");
        }
        return;
    }

    const std::string damage = ReadWhatIsWhole(bytes);
    if (damage.empty()) {
        return;
    }
    // The next write replaces this file, so what it holds is kept aside first.
    const std::string copy = SettingsFileIo::KeepCopyAside(m_strCfgPath, bytes, reason);
    if (copy.empty()) {
        RefuseWrites("it is damaged (" + damage + ") and no copy of it could be kept (" + reason + ")");
    } else {
        Tell("settings file " + m_strCfgPath + " is damaged (" + damage + "); kept as " + copy);
    }
}

// Read over the defaults, so that whatever a damaged file cannot give whole stays at its default
// while everything before the damage is kept.
std::string CVarnoletDoc::ReadWhatIsWhole(const std::string& bytes) {
    SetDefaults();
    std::string damage;
    auto ar = CArchive::ForLoading(bytes);
    try {
        Serialize(ar);
    } catch (const CArchiveException& e) {
        damage = std::string(e.what()) + " at byte " + std::to_string(ar.Position());
    }
    if (m_strFileVersion != m_strVersion) {
        SetDefaults();
        if (damage.empty()) {
            damage = "format version \"" + SettingsFileIo::Printable(m_strFileVersion) + "\" is not " +
                     m_strVersion;
        }
    } else if (damage.empty() && ar.Position() != bytes.size()) {
        // A count smaller than the records that follow it: the next write would drop the rest.
        damage = std::to_string(bytes.size() - ar.Position()) + " bytes after the last reminder at byte " +
                 std::to_string(ar.Position());
    }
    return damage;
}

CVarnoletDoc::FileCheck CVarnoletDoc::CheckSettingsFile(const std::string& path) {
    FileCheck check;
    std::string bytes;
    const auto result = SettingsFileIo::ReadRegularFile(
        path, bytes, check.reason, SettingsFileIo::kMaxFileBytes, SettingsFileIo::Owner::User);
    if (result == SettingsFileIo::ReadResult::Missing) {
        check.state = FileCheck::State::Missing;
    } else if (result != SettingsFileIo::ReadResult::Ok) {
        check.state = FileCheck::State::Unreadable;
    } else {
        CVarnoletDoc scratch;
        check.reason = scratch.ReadWhatIsWhole(bytes);
        check.state = check.reason.empty() ? FileCheck::State::Whole : FileCheck::State::Damaged;
        check.deskTop = scratch.m_bDeskTop;
    }
    return check;
}

void CVarnoletDoc::RefuseWrites(const std::string& reason) {
    m_strWriteRefusal = reason;
    Tell("settings file " + m_strCfgPath + ": " + reason +
         "; it is left as it is, and changes made in this run " + "are not saved");
}

bool CVarnoletDoc::WriteSettingsFile() const {
    if (m_strCfgPath.empty()) {
        Tell("no settings file to write");
        return false;
    }
    if (!m_strWriteRefusal.empty()) {
        // Said once at start; every refused write is still a failed one.
        WriteFailed(m_strCfgPath, m_strWriteRefusal, {});
        return false;
    }
    if (!Write(m_strCfgPath, false)) {
        return false;
    }
    if (m_onWritten) {
        m_onWritten();
    }
    return true;
}

void CVarnoletDoc::SetWrittenListener(std::function<void()> listener) {
    m_onWritten = std::move(listener);
}

void CVarnoletDoc::SetReportSink(ReportSink sink) {
    m_report = std::move(sink);
}

void CVarnoletDoc::Tell(const std::string& line) const {
    if (m_report) {
        m_report(Report{line, {}, {}});
    }
}

void CVarnoletDoc::WriteFailed(const std::string& path, const std::string& reason,
                               const std::string& line) const {
    m_bLastWriteFailed = true;
    if (m_report) {
        m_report(Report{line, path, reason});
    }
}

void CVarnoletDoc::TakeSettingsFrom(CVarnoletDoc& other) {
    Fields() = std::as_const(other).Fields();
    m_events = std::move(other.m_events);
    m_strFileVersion = other.m_strFileVersion;
}

// Open reads into a scratch document and takes its settings only when the whole file was read:
// a file the user picked is not the settings file, and half of it mixed into the current
// settings would be worse than either. A damaged or unreadable file changes nothing; a file of
// another version changes only the version read, as a whole read of it would.
bool CVarnoletDoc::LoadFrom(const std::string& path, SettingsFileIo::Owner owner) {
    std::string bytes;
    std::string reason;
    const auto result =
        SettingsFileIo::ReadRegularFile(path, bytes, reason, SettingsFileIo::kMaxFileBytes, owner);
    if (result != SettingsFileIo::ReadResult::Ok) {
        Tell("cannot open " + path +
             (result == SettingsFileIo::ReadResult::Missing ? ": no such file" : " (" + reason + ")"));
        return false;
    }
    CVarnoletDoc scratch;
    auto ar = CArchive::ForLoading(bytes);
    try {
        scratch.Serialize(ar);
    } catch (const CArchiveException& e) {
        Tell("cannot open " + path + ": damaged (" + e.what() + " at byte " + std::to_string(ar.Position()) +
             "); nothing changed");
        return false;
    }
    if (scratch.m_strFileVersion != m_strVersion) {
        m_strFileVersion = scratch.m_strFileVersion;
        Tell("cannot open " + path + ": format version \"" +
             SettingsFileIo::Printable(scratch.m_strFileVersion) + "\" is not " + m_strVersion);
        return false;
    }
    TakeSettingsFrom(scratch);
    return true;
}

bool CVarnoletDoc::SaveTo(const std::string& path) const {
    return Write(path, true);
}

// The settings file is only ever replaced; a file the user named may be a device or a pipe,
// written through and never replaced.
bool CVarnoletDoc::Write(const std::string& path, bool userNamed) const {
    auto ar = CArchive::ForStoring();
    Store(ar);
    std::string reason;
    const bool written = userNamed ? SettingsFileIo::WriteNamedFile(path, ar.Bytes(), reason) ==
                                         SettingsFileIo::WriteResult::Written
                                   : SettingsFileIo::WriteFileAtomically(path, ar.Bytes(), reason);
    if (!written) {
        WriteFailed(path, reason,
                    "cannot write settings to " + path + " (" + reason + "); the previous file is unchanged");
        return false;
    }
    m_bLastWriteFailed = false;
    return true;
}

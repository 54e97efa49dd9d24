#pragma once

#include <cstdint>
#include <ctime>

// The zone in force, read as localtime_r reads it, with the answers kept. A zone's offset from
// UTC stays the same for months between two changes, but glibc looks it up anew on every call (and
// after 2037 works the year's changes out from the zone's rule each time): the agenda read the zone
// eight times an occurrence. Here each thread keeps a few spans of moments that read alike (the
// same offset, daylight-saving flag and zone name), found with localtime_r at their ends, and
// reads a moment inside one by arithmetic. The answers are localtime_r's, field for field.
//
// glibc reads the zone once and again only when tzset() is called; whoever makes it read another
// zone calls Forget(), or Reread() in place of tzset() (TimeZoneWatcher does, and the tests' and
// benchmarks' zone scopes).
namespace LocalZone {

// localtime_r(t): false where it has no breakdown.
bool Breakdown(std::int64_t t, std::tm& out);
// The UTC offset in force at t, in seconds east (localtime_r's tm_gmtoff).
bool Offset(std::int64_t t, long& offset);

// The zone may have changed: every thread drops the spans it kept.
void Forget();
// tzset() and Forget(), for whoever has just set or unset TZ.
void Reread();

// While one lives, this thread asks localtime_r for every reading (tests compare the two ways).
class DirectScope {
public:
    DirectScope();
    ~DirectScope();
    DirectScope(const DirectScope&) = delete;
    DirectScope& operator=(const DirectScope&) = delete;
};

} // namespace LocalZone

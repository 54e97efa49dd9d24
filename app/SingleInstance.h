#pragma once

#include <QString>

#include <optional>
#include <string>

class CInstanceLock;

// One running copy per settings file. Takes the settings file's lock for this process, or, when a
// copy runs already, asks that copy to come up ("raise") and gives the exit status of this start:
// 0 when the running copy answered, 1 when it did not within a few seconds. Nothing (run on) when
// this process holds the lock, or when no lock can be had at all (said in one line).
std::optional<int> ClaimOrHandOver(CInstanceLock& lock, const std::string& canonicalSettingsPath,
                                   const QString& serverName);

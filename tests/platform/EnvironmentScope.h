/*
 * Saves an environment variable when constructed and puts it back when destroyed, so tests can
 * change it freely in between.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// Sets (or unsets) an environment variable for a test's scope and restores it afterwards.
class EnvironmentScope {
public:
    explicit EnvironmentScope(const char* name) : m_name(name) {
        if (const char* value = std::getenv(name)) {
            m_saved = value;
        }
    }
    EnvironmentScope(const char* name, const std::string& value) : EnvironmentScope(name) {
        setenv(name, value.c_str(), 1);
    }
    ~EnvironmentScope() {
        if (m_saved) {
            setenv(m_name, m_saved->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    // The pointer is kept, not the text, so the name must outlive the scope, as a literal does.
    const char* m_name;
    // No value means the variable was unset, which differs from empty.
    std::optional<std::string> m_saved;
};

#pragma once

#include <vector>

// Menus and accelerators as data, and the way a command finds its handler.

struct MenuEntry {
    enum class Kind { Item, Separator, Popup };
    Kind kind;
    const char* text; // with its '&' mnemonic, exactly as the menu shows it
    int id;           // command id of an item; 0 otherwise
    std::vector<MenuEntry> children = {};
};

struct AcceleratorEntry {
    const char* keys; // QKeySequence portable text, e.g. "Ctrl+N", "Shift+Del", "F1"
    int id;
};

// The state an update handler sets before a menu opens.
class CCmdUI {
public:
    void Enable(bool on = true) { m_enabled = on; }
    void SetCheck(bool on = true) {
        m_checked = on;
        m_checkSet = true;
    }
    bool IsEnabled() const { return m_enabled; }
    bool IsChecked() const { return m_checked; }
    // true once SetCheck was called: the item shows a check mark (or its empty place)
    bool HasCheck() const { return m_checkSet; }

private:
    bool m_enabled = true;
    bool m_checked = false;
    bool m_checkSet = false;
};

// Something that handles commands: the view, the document's handler, the frame, the application.
class ICommandTarget {
public:
    virtual ~ICommandTarget() = default;
    // true when this target handled the command
    virtual bool OnCommand(int id) = 0;
    // true when this target has an update handler for the command (it set ui)
    virtual bool OnUpdateCommand(int /*id*/, CCmdUI& /*ui*/) { return false; }
};

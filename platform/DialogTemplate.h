#pragma once

#include <vector>

// A dialog layout as data, in dialog units, the way the resource script gives it. The dialog
// builder (CDialog) turns it into Qt controls. Texts are UTF-8.
enum class CtlKind {
    DefPushButton, // default push button
    PushButton,
    LText, // label, left-aligned
    RText, // label, right-aligned
    CText, // label, centred
    GroupBox,
    AutoRadio,     // automatic radio button
    AutoCheck,     // automatic check box
    Edit,          // single-line edit
    ComboDropList, // drop-down list (no edit field)
    ComboDropDown, // drop-down with an edit field
    SpinBar,       // vertical scroll bar used by its arrows only: reports line up / line down
    Icon,          // the application icon
};

enum CtlStyle : unsigned {
    kTabStop = 1u << 0,
    kGroup = 1u << 1, // starts a group (radio buttons)
    kBorder = 1u << 2,
    kAutoHScroll = 1u << 3,
    kMultiline = 1u << 4,
    kWantReturn = 1u << 5, // Enter makes a new line in a multi-line edit
    kVScroll = 1u << 6,    // vertical scroll bar (lists, multi-line edit)
    kLeftText = 1u << 7,   // check box with its text left of the box
    kHidden = 1u << 8,
    kDisabled = 1u << 9,
};

struct DialogControl {
    int id;
    CtlKind kind;
    const char* text;
    int x, y, cx, cy;
    unsigned style = 0;
    std::vector<const char*> items = {}; // initial entries of a list
};

// What a screen reader calls a field: the label it has in the layout.
struct AccessibleName {
    int id;
    const char* name;
};

struct DialogTemplate {
    int id;
    const char* caption;
    int x, y, cx, cy;
    const char* fontFace;                // "MS Sans Serif", substituted
    int pointSize;                       // 8
    std::vector<DialogControl> controls; // template order = tab order
    std::vector<AccessibleName> accessibleNames = {};
};

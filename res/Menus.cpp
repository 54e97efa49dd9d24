/*
 * Describes the main menu as a tree of entries and the keyboard shortcuts as a flat list, both
 * tied to commands by id. Three small helpers make the entries, so that the nesting of the calls
 * shows the nesting of the menus. Both tables are built on first use and shared as constants
 * afterwards.
 */
#include "Menus.h"

#include "Resource.h"

namespace {

using K = MenuEntry::Kind;

MenuEntry Item(const char* text, int id) {
    return {K::Item, text, id};
}
// Has no text and id 0, so code walking the tree must look at the kind before it uses the id.
MenuEntry Separator() {
    return {K::Separator, "", 0};
}
// Also has id 0: a popup opens its children and is no command. The children are taken by value and
// moved in, which hands each subtree to its parent.
MenuEntry Popup(const char* text, std::vector<MenuEntry> children) {
    return {K::Popup, text, 0, std::move(children)};
}

} // namespace

const std::vector<MenuEntry>& MainMenu() {
    static const std::vector<MenuEntry> menu = {
        Popup("&File", {Separator(), Item("E&xit", ID_APP_EXIT)}),
        Popup("&Events", {Item("&Target Date", ID_EVENTS_TARGETDATE), Separator(),
                          Item("&Schedule (New)", ID_EVENTS_SCHEDULENEW), Item("&Browse", ID_EVENTS_BROWSE)}),
        Popup("&Setup",
              {Popup("&Icon ",
                     {Item("&DeskTop", ID_SETUP_ICON_DESKTOP), Item("&Border", ID_SETUP_ICON_BORDER),
                      Item("&Date", ID_SETUP_ICON_DATE), Separator(), Item("&Font", ID_SETUP_ICON_FONT),
                      Popup("&Colors", {Item("&Background", ID_SETUP_ICON_COLORS_BACKGROUND),
                                        Item("&Text", ID_SETUP_ICON_COLORS_TEXT),
                                        Item("Bo&rder", ID_SETUP_ICON_COLORS_BORDER)})}),
               Popup("&Display", {Item("Show &Weeks", ID_SETUP_DISPLAY_SHOWWEEKS),
                                  Item("Show &Months", ID_SETUP_DISPLAY_SHOWMONTHS), Separator(),
                                  Item("Text &Color", ID_SETUP_DISPLAY_TEXTCOLOR),
                                  Popup("&Fonts", {Item("&Background", ID_SETUP_DISPLAY_FONTS_BACKGROUND),
                                                   Item("&Time", ID_SETUP_DISPLAY_FONTS_TIME)})})}),
        Popup("&Help", {Item("&Index", ID_HELP_INDEX), Item("&Using Help", ID_HELP_USING), Separator(),
                        Item("&About Varnolet...", ID_APP_ABOUT)}),
    };
    return menu;
}

// Several keys may lead to one id, as Ctrl+Z and Alt+Backspace do for undo, so a search by id can
// find two entries. None of the ids named here is used in MainMenu, so neither table can be
// derived from the other.
const std::vector<AcceleratorEntry>& MainAccelerators() {
    static const std::vector<AcceleratorEntry> accelerators = {
        {"Ctrl+N", ID_FILE_NEW},    {"Ctrl+O", ID_FILE_OPEN},        {"Ctrl+S", ID_FILE_SAVE},
        {"Ctrl+Z", ID_EDIT_UNDO},   {"Alt+Backspace", ID_EDIT_UNDO}, {"Ctrl+X", ID_EDIT_CUT},
        {"Shift+Del", ID_EDIT_CUT}, {"Ctrl+C", ID_EDIT_COPY},        {"Ctrl+Ins", ID_EDIT_COPY},
        {"Ctrl+V", ID_EDIT_PASTE},  {"Shift+Ins", ID_EDIT_PASTE},    {"F6", ID_NEXT_PANE},
        {"Shift+F6", ID_PREV_PANE}, {"Shift+F1", ID_CONTEXT_HELP},   {"F1", ID_HELP},
    };
    return accelerators;
}

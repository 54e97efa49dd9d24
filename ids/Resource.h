#pragma once

#include "StandardIds.h"

// Resource and command identifiers of the program. The framework's numbers are kept as they
// have always been, so that the tables below and every handler agree.

// Framework commands
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_HELP_INDEX = 57666;
inline constexpr int ID_HELP_USING = 57667;
inline constexpr int ID_CONTEXT_HELP = 57668;
inline constexpr int ID_HELP = 57669;
inline constexpr int ID_DEFAULT_HELP = 57670;
inline constexpr int ID_NEXT_PANE = 57680;
inline constexpr int ID_PREV_PANE = 57681;

// The program's own commands
inline constexpr int ID_EVENTS_TARGETDATE = 32771;
inline constexpr int ID_SETUP_ICON_FONT = 32773;
inline constexpr int ID_SETUP_DISPLAY_SHOWWEEKS = 32774;
inline constexpr int ID_SETUP_ICON_BORDER = 32775;
inline constexpr int ID_SETUP_DISPLAY_SHOWMONTHS = 32776;
inline constexpr int ID_SETUP_ICON_COLORS_BACKGROUND = 32777;
inline constexpr int ID_SETUP_ICON_COLORS_TEXT = 32778;
inline constexpr int ID_SETUP_ICON_COLORS_BORDER = 32779;
inline constexpr int ID_SETUP_ICON_DESKTOP = 32780;
inline constexpr int ID_SETUP_DISPLAY_FONTS_BACKGROUND = 32781;
inline constexpr int ID_SETUP_DISPLAY_FONTS_TIME = 32782;
inline constexpr int ID_SETUP_DISPLAY_TEXTCOLOR = 32783;
inline constexpr int ID_SETUP_ICON_DATE = 32784;
inline constexpr int ID_EVENTS_SCHEDULENEW = 32785;
inline constexpr int ID_EVENTS_BROWSE = 32786;

// Menu, accelerators, icon and document template string of the main frame
inline constexpr int IDR_MAINFRAME = 2;

// Dialogs
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_BIGEVENT = 102;
inline constexpr int IDD_SCHEDULE = 103;
inline constexpr int IDD_VERIFY = 105;

// Bitmaps
inline constexpr int IDB_BACKGROUND = 103; // the main view's festive picture, 385 x 278
inline constexpr int IDB_LOGO = 109;       // the About box's logo, 121 x 50

// Strings
inline constexpr int IDS_APP_TITLE = 57344;

// Controls. -1 is every label the code never touches; 1 (IDOK) and 2 (IDCANCEL) are the
// dialogs' OK and Cancel buttons.
inline constexpr int IDC_STATIC = -1;

// About box (100)
inline constexpr int IDC_ABOUT_LOGO = 1018; // hidden group box marking where the logo goes

// Big Event dialog (102)
inline constexpr int IDC_BE_MONTH = 1000;
inline constexpr int IDC_BE_DAY = 1001;
inline constexpr int IDC_BE_YEAR = 1002;
inline constexpr int IDC_BE_PREVIEW = 1011;
inline constexpr int IDC_BE_AM = 1017;
inline constexpr int IDC_BE_PM = 1018;
inline constexpr int IDC_BE_HOUR = 1019;
inline constexpr int IDC_BE_MINUTE = 1020;
inline constexpr int IDC_BE_SECOND = 1021;
inline constexpr int IDC_BE_HOURSPIN = 1022;
inline constexpr int IDC_BE_MINUTESPIN = 1023;
inline constexpr int IDC_BE_SECONDSPIN = 1024;
inline constexpr int IDC_BE_CAPTION = 1025;

// Scheduled Reminder dialog (103); IDOK is "-&Finished-"
inline constexpr int IDC_SR_DELETE = 3;
inline constexpr int IDC_SR_NEXT = 4;
inline constexpr int IDC_SR_DAYLABEL = 165;
inline constexpr int IDC_SR_MONTH = 1000;
inline constexpr int IDC_SR_DAY = 1001;
inline constexpr int IDC_SR_FREQUENCY = 1006;
inline constexpr int IDC_SR_DISABLED = 1010;
inline constexpr int IDC_SR_POPUP = 1011;
inline constexpr int IDC_SR_MESSAGE = 1012;
inline constexpr int IDC_SR_PREVIOUS = 1013;
inline constexpr int IDC_SR_BEEP = 1014;
inline constexpr int IDC_SR_PLAYWAV = 1015;
inline constexpr int IDC_SR_WAVFILE = 1016;
inline constexpr int IDC_SR_HOUR = 1019;
inline constexpr int IDC_SR_MINUTE = 1020;
inline constexpr int IDC_SR_BROWSEWAV = 1021;
inline constexpr int IDC_SR_LAUNCH = 1024;
inline constexpr int IDC_SR_WORKDIR = 1025;
inline constexpr int IDC_SR_PROGRAM = 1026;
inline constexpr int IDC_SR_BROWSEPGM = 1027;
inline constexpr int IDC_SR_HOURSPIN = 1030;
inline constexpr int IDC_SR_MINUTESPIN = 1031;
inline constexpr int IDC_SR_AM = 1033;
inline constexpr int IDC_SR_PM = 1034;
inline constexpr int IDC_SR_WORKDIRLABEL = 1036;

// Save-changes prompt (105): IDOK is "Yes", IDCANCEL "Discard".

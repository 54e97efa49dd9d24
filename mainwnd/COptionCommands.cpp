/*
 * Routes a command id to a handler that changes the document's options, and sets menu checks and
 * enabling from that same state. A handler sets or flips a flag, runs the colour chooser through a
 * getter and setter, or runs the font chooser on a record. The document is changed before the
 * settings file is written, and the host is asked to rebuild fonts or repaint only after that. An
 * id without a case returns false, which tells the caller that it was not handled.
 */
#include "COptionCommands.h"

#include "CVarnoletDoc.h"
#include "IOptionHost.h"
#include "IServices.h"
#include "Resource.h"

#include <cstdint>
#include <optional>

COptionCommands::COptionCommands(CVarnoletDoc& doc, IOptionHost& host, QWidget* owner)
    : m_doc(doc), m_host(host), m_owner(owner) {}

bool COptionCommands::OnCommand(int id) {
    switch (id) {
    case ID_SETUP_DISPLAY_SHOWWEEKS:
        OnShowWeeks();
        return true;
    case ID_SETUP_DISPLAY_SHOWMONTHS:
        OnShowMonths();
        return true;
    case ID_SETUP_DISPLAY_TEXTCOLOR:
        OnDisplayTextColor();
        return true;
    case ID_SETUP_DISPLAY_FONTS_BACKGROUND:
        OnDisplayFontsBackground();
        return true;
    case ID_SETUP_DISPLAY_FONTS_TIME:
        OnDisplayFontsTime();
        return true;
    case ID_SETUP_ICON_DESKTOP:
        OnIconDeskTop();
        return true;
    case ID_SETUP_ICON_BORDER:
        OnIconBorder();
        return true;
    case ID_SETUP_ICON_DATE:
        OnIconDate();
        return true;
    case ID_SETUP_ICON_FONT:
        OnIconFont();
        return true;
    case ID_SETUP_ICON_COLORS_BACKGROUND:
        OnIconColorsBackground();
        return true;
    case ID_SETUP_ICON_COLORS_TEXT:
        OnIconColorsText();
        return true;
    case ID_SETUP_ICON_COLORS_BORDER:
        OnIconColorsBorder();
        return true;
    default:
        return false;
    }
}

bool COptionCommands::OnUpdateCommand(int id, CCmdUI& ui) {
    switch (id) {
    case ID_SETUP_DISPLAY_SHOWWEEKS:
        ui.SetCheck(m_doc.m_bShowWeeks);
        return true;
    case ID_SETUP_DISPLAY_SHOWMONTHS:
        // Weeks and months share one flag, so exactly one of the two items is checked.
        ui.SetCheck(!m_doc.m_bShowWeeks);
        return true;
    case ID_SETUP_ICON_DESKTOP:
        ui.SetCheck(m_doc.m_bDeskTop);
        return true;
    case ID_SETUP_ICON_BORDER:
        ui.SetCheck(m_doc.m_bIconBorder);
        return true;
    case ID_SETUP_ICON_DATE:
        ui.SetCheck(m_doc.m_bIconDate);
        return true;
    case ID_SETUP_ICON_COLORS_BORDER:
        // The border colour can be picked only while the border is switched on.
        ui.Enable(m_doc.m_bIconBorder);
        return true;
    default:
        return false;
    }
}

// The count takes the chosen units at the next beat; nothing is repainted here.
void COptionCommands::SetShowWeeks(bool weeks) {
    // Picking the unit already in use returns here, so the settings file is not rewritten for
    // nothing.
    if (m_doc.m_bShowWeeks == weeks) {
        return;
    }
    m_doc.m_bShowWeeks = weeks;
    m_doc.WriteSettingsFile();
}

void COptionCommands::OnShowWeeks() {
    SetShowWeeks(true);
}

void COptionCommands::OnShowMonths() {
    SetShowWeeks(false);
}

// The clock faces read the switches when they next paint or the program next minimizes.
void COptionCommands::OnIconDeskTop() {
    m_doc.m_bDeskTop = !m_doc.m_bDeskTop;
    m_doc.WriteSettingsFile();
}

void COptionCommands::OnIconBorder() {
    m_doc.m_bIconBorder = !m_doc.m_bIconBorder;
    m_doc.WriteSettingsFile();
}

void COptionCommands::OnIconDate() {
    m_doc.m_bIconDate = !m_doc.m_bIconDate;
    m_doc.WriteSettingsFile();
}

// Get and Set are member function pointers of the document, so one body serves the four colours.
// True means a colour was stored, even if it equals the old one.
template <typename Get, typename Set> bool COptionCommands::ChooseColor(Get get, Set set) {
    const std::optional<COLORREF> chosen = Services().ChooseColor(m_owner, (m_doc.*get)());
    if (!chosen) {
        return false;
    }
    (m_doc.*set)(*chosen);
    m_doc.WriteSettingsFile();
    return true;
}

void COptionCommands::OnDisplayTextColor() {
    if (ChooseColor(&CVarnoletDoc::GetDisplayTextColor, &CVarnoletDoc::SetDisplayTextColor)) {
        m_host.InvalidateView();
    }
}

void COptionCommands::OnIconColorsBackground() {
    ChooseColor(&CVarnoletDoc::GetIconBackColor, &CVarnoletDoc::SetIconBackColor);
}

void COptionCommands::OnIconColorsText() {
    ChooseColor(&CVarnoletDoc::GetIconTextColor, &CVarnoletDoc::SetIconTextColor);
}

void COptionCommands::OnIconColorsBorder() {
    ChooseColor(&CVarnoletDoc::GetIconBorderColor, &CVarnoletDoc::SetIconBorderColor);
}

bool COptionCommands::ChooseFont(int index) {
    // Points at the document's own record, so the assignment below changes the document directly;
    // null means there is no record for this index.
    LOGFONT* record = m_doc.GetLogFont(index);
    if (record == nullptr) {
        return false;
    }
    // The chooser edits a working copy, so that Cancel cannot leave a half-edited record behind.
    LOGFONT lf = *record;
    if (!Services().ChooseFont(m_owner, lf, kMinFontPoints, kMaxFontPoints)) {
        return false;
    }
    *record = lf;
    m_doc.WriteSettingsFile();
    return true;
}

void COptionCommands::OnIconFont() {
    // True also proves the record exists, so the pointer can be dereferenced without another null
    // check.
    if (ChooseFont(FONT_ICON)) {
        m_host.SetIconFont(*m_doc.GetLogFont(FONT_ICON));
    }
}

void COptionCommands::OnDisplayFontsBackground() {
    if (ChooseFont(FONT_BACKGROUND)) {
        m_host.SetLabelFont(*m_doc.GetLogFont(FONT_BACKGROUND));
        m_host.InvalidateView();
    }
}

void COptionCommands::OnDisplayFontsTime() {
    if (ChooseFont(FONT_TIME)) {
        // The new font goes in before the reset, because the reset queues a fit that measures the
        // text with the current font. Without the reset a smaller font would keep the old, larger
        // box, which does not shrink by itself.
        m_host.SetCountLineFont(*m_doc.GetLogFont(FONT_TIME));
        m_host.ResetCountLine();
        m_host.InvalidateView();
    }
}

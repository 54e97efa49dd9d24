#pragma once

#include "CommandRouting.h"

class CVarnoletDoc;
class IOptionHost;
class QWidget;

// The Setup menu: units of the count, display and icon fonts and colours, and the icon clock's
// DeskTop, Border and Date switches, with their check marks. A committed change (a switch, OK in
// a chooser) reaches the settings file at once; Cancel in a chooser changes nothing.
class COptionCommands : public ICommandTarget {
public:
    // Smallest and largest font size the font chooser offers, in points.
    static constexpr int kMinFontPoints = 4;
    static constexpr int kMaxFontPoints = 60;

    // owner: the window the choosers belong to (the view); nothing here is owned.
    COptionCommands(CVarnoletDoc& doc, IOptionHost& host, QWidget* owner);

    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CCmdUI& ui) override;

    void OnShowWeeks();
    void OnShowMonths();
    void OnDisplayTextColor();
    void OnDisplayFontsBackground();
    void OnDisplayFontsTime();
    void OnIconDeskTop();
    void OnIconBorder();
    void OnIconDate();
    void OnIconFont();
    void OnIconColorsBackground();
    void OnIconColorsText();
    void OnIconColorsBorder();

private:
    void SetShowWeeks(bool weeks);
    // Opens the colour chooser on current; the chosen colour, stored and written, or nothing.
    template <typename Get, typename Set> bool ChooseColor(Get get, Set set);
    // Opens the font chooser on the record; true when it was changed and written.
    bool ChooseFont(int index);

    CVarnoletDoc& m_doc;
    IOptionHost& m_host;
    QWidget* m_owner;
};

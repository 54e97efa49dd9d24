#pragma once

#include "DialogTemplate.h"
#include "DialogUnits.h"
#include "StandardIds.h"

#include <QDialog>
#include <QFont>
#include <QString>

#include <map>
#include <vector>

class QAbstractButton;
class QButtonGroup;

// What a control tells its dialog (OnCommand).
enum class Notification {
    Clicked,    // a push button, check box or radio button clicked by the user (or by Click())
    EditChange, // an edit's text changed, by the user or by the code
    SelChange,  // a combo box's selection changed by the user
    KillFocus,  // an edit or a combo box lost the keyboard focus
};

// A modal dialog built from a layout table in dialog units.
//
// The font is the template's face and size ("MS Sans Serif" 8 at 96 dpi, substituted); dialog
// units convert with its base units (DialogUnits.h). Every control of the table is made with its
// id, kind, text, place, size and style; the tab order is the table order. A combo box keeps the
// template's width and takes the height of its selection field: the template's height is that of
// the dropped-down list. Radio buttons that follow one another form one exclusive group, split
// where one carries kGroup; a group whose first button carries kTabStop is one tab stop (on its
// checked button) and the arrow keys move and check within it. A label's '&' mnemonic moves the focus to the
// control after it. An Icon control shows the application's window icon. The dialog and its controls get the
// dialog colours (DialogColors.h). The template's own x and y are not used.
//
// The dialog is not placed before OnInitDialog runs: OnInitDialog may move it (the frame's
// CenterOnScreen of WindowPlacement.h does); if nothing moves it, Qt centres it over its parent when it
// shows.
//
// Enter presses the default push button (or the focused push button), except inside a multi-line
// edit, where it makes a new line; the button with id IDOK ends the dialog through OnOK, IDCANCEL
// through OnCancel. Escape and the window manager's close go to OnCancel. Once the dialog is
// ending, no more notifications are delivered (focus moving away as it hides reaches nobody).
class CDialog : public QDialog {
    Q_OBJECT
public:
    explicit CDialog(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);
    ~CDialog() override;

    // Runs OnInitDialog, then the modal loop. Returns the code given to EndDialog (IDOK or
    // IDCANCEL for the default handlers). EndDialog called inside OnInitDialog returns at once.
    int DoModal();
    void EndDialog(int result);

    // The control with this id, or null (also for id -1, which many labels share).
    QWidget* GetDlgItem(int id) const;
    template <class T> T* Item(int id) const { return qobject_cast<T*>(GetDlgItem(id)); }

    // Sets an edit's (or any control's) text. An edit raises its change notification, once, so
    // that a text set by the code goes through the same entry rule as a typed one;
    // SetDlgItemTextQuiet raises none.
    void SetDlgItemText(int id, const QString& text);
    void SetDlgItemTextQuiet(int id, const QString& text);
    // The text of an edit (lines of a multi-line edit separated by '\n'), a combo box's field,
    // a button or a label.
    QString GetDlgItemText(int id) const;

    void CheckDlgButton(int id, bool checked);
    bool IsDlgButtonChecked(int id) const;
    // Checks check and clears the other radio buttons with ids first..last.
    void CheckRadioButton(int first, int last, int check);
    void EnableDlgItem(int id, bool enabled);

    const DialogTemplate& Template() const { return m_template; }
    // The controls in table order, one for each row (labels with id -1 included).
    const std::vector<QWidget*>& Controls() const { return m_controls; }
    QRect MapDialogRect(int x, int y, int cx, int cy) const;
    // The first control of the table that is a tab stop, visible and enabled; null if none.
    QWidget* FirstTabStop() const;

    // Tells the user, in a message box over the dialog, which characters of text the settings
    // file cannot keep (Windows-1252); false, and nothing shown, when it can keep them all.
    bool SayCannotKeep(const QString& text);

    // The dialog font for a template: its face at its point size, as a 96 dpi character height.
    static QFont TemplateFont(const DialogTemplate& dialogTemplate);

    // QDialog's own endings go through the virtual handlers.
    void accept() override;
    void reject() override;

protected:
    // Runs before the dialog shows. true: the focus goes to the first tab stop; false: the
    // handler has set the focus itself.
    virtual bool OnInitDialog();
    virtual void OnOK();     // EndDialog(IDOK)
    virtual void OnCancel(); // EndDialog(IDCANCEL)
    // Notifications of the controls. The default sends a click of IDOK to OnOK and of IDCANCEL
    // to OnCancel; overrides call it for what they do not handle.
    virtual void OnCommand(int id, Notification code);
    // A spin bar's arrows: SB_LINEUP or SB_LINEDOWN.
    virtual void OnVScroll(int id, int code);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* CreateControl(const DialogControl& control, QButtonGroup*& radioGroup);
    void SetTableTabOrder();
    void MakeRadioGroupTabStop(QButtonGroup* group);
    bool MoveWithinRadioGroup(QAbstractButton* radio, int key);
    // Every text the settings file keeps is Windows-1252: characters it cannot hold are refused
    // as they are typed (or pasted), with a message that names them; the edit keeps its text.
    void GuardCharacters(QWidget* edit);
    bool RefuseUnstorable(QWidget* edit, const QString& text);
    void Notify(int id, Notification code);
    void NameFieldsForScreenReaders();
    bool Quiet() const { return m_quiet > 0 || m_ending; }

    DialogTemplate m_template;
    std::vector<QWidget*> m_controls; // in table order
    QFont m_font;
    DialogBaseUnits m_units;
    std::map<int, QWidget*> m_items;            // controls with an id other than -1
    std::map<QObject*, int> m_focusIds;         // edits and combo boxes, watched for focus-out
    std::vector<QButtonGroup*> m_tabStopGroups; // radio groups that are one tab stop each
    std::map<QWidget*, QString> m_lastStorable; // each edit's last text that can be kept
    int m_quiet = 0;
    bool m_ending = false;
    bool m_ended = false;
    int m_result = 0;
};

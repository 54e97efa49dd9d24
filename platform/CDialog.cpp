/*
 * Builds a modal dialog from a table of controls and runs it in the classic message style on top
 * of QDialog. The constructor makes the widgets in table order and then sets tab order, radio
 * groups, label buddies and accessible names, steps that need the widgets to exist. Widget signals
 * and filtered focus events become Notify() calls, which reach the overridable OnCommand() unless
 * the dialog is quiet. DoModal() calls OnInitDialog() before the event loop, and EndDialog() ends
 * it with the result. Edits also pass through a guard that puts back the last text Windows-1252
 * can hold.
 */
#include "CDialog.h"

#include "CGroupBox.h"
#include "CSpinBar.h"
#include "DialogColors.h"
#include "FontConversion.h"
#include "IServices.h"
#include "OwnerModal.h"
#include "Text.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// CustomizeWindowHint switches off Qt's default title bar hints, so just the ones named here
// apply.
constexpr Qt::WindowFlags kDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

bool Has(const DialogControl& control, CtlStyle style) {
    return (control.style & style) != 0;
}

// Decides focus policy, tab order and which control a label's mnemonic leads to. A kind not listed
// counts as taking the focus, so a new passive kind has to be added here.
bool TakesFocus(CtlKind kind) {
    switch (kind) {
    case CtlKind::LText:
    case CtlKind::RText:
    case CtlKind::CText:
    case CtlKind::GroupBox:
    case CtlKind::SpinBar:
    case CtlKind::Icon:
        return false;
    default:
        return true;
    }
}

bool ReportsFocusLoss(CtlKind kind) {
    return kind == CtlKind::Edit || kind == CtlKind::ComboDropList || kind == CtlKind::ComboDropDown;
}

// Callers cast these kinds to QLabel, which is what CreateControl() makes for them. Icon is a
// QLabel as well but is left out, since it has no text to name a field with.
bool IsLabel(CtlKind kind) {
    return kind == CtlKind::LText || kind == CtlKind::RText || kind == CtlKind::CText;
}

} // namespace

QFont CDialog::TemplateFont(const DialogTemplate& dialogTemplate) {
    // The negative height asks for a character height rather than a cell height, as in GDI. Adding
    // 36, half of 72, before the division does the rounding: for 8 pt, (768 + 36) / 72 gives 11.
    LOGFONT lf;
    // points to pixels at 96 dpi, rounded to the nearest pixel: 8 pt -> 11 px
    lf.lfHeight = static_cast<std::int16_t>(-((dialogTemplate.pointSize * 96 + 36) / 72));
    lf.lfWeight = 400;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    if (dialogTemplate.fontFace != nullptr)
        std::strncpy(lf.lfFaceName, dialogTemplate.fontFace, sizeof lf.lfFaceName - 1);
    return FontFromLogFont(lf);
}

// m_units is measured from m_font, so m_font has to be declared before it in the class.
CDialog::CDialog(const DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent, kDialogFlags), m_template(dialogTemplate), m_font(TemplateFont(dialogTemplate)),
      m_units(BaseUnitsOf(m_font)) {
    setFont(m_font);
    setWindowTitle(QString::fromUtf8(m_template.caption));
    // A caption with a system menu and a modal frame: a close box, but nothing to minimize or
    // maximize a modal dialog with.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    ApplyDialogColors(this);
    setFixedSize(DialogUnitsToPixelsX(m_template.cx, m_units), DialogUnitsToPixelsY(m_template.cy, m_units));

    // Carries the current run of radio buttons from one CreateControl() call to the next.
    QButtonGroup* radioGroup = nullptr;
    m_controls.reserve(m_template.controls.size());
    for (const DialogControl& control : m_template.controls) {
        QWidget* widget = CreateControl(control, radioGroup);
        widget->setObjectName(QStringLiteral("ctl%1").arg(control.id));
        // m_controls stays parallel to the template's table: index i means the same control in
        // both, and the loops below and eventFilter() rely on it.
        m_controls.push_back(widget);
        // Controls with id -1 cannot be looked up by GetDlgItem(). When an id repeats, emplace
        // keeps the first widget.
        if (control.id != -1)
            m_items.emplace(control.id, widget);
        if (TakesFocus(control.kind))
            widget->setFocusPolicy(Has(control, kTabStop) ? Qt::StrongFocus : Qt::ClickFocus);
        // Edits and combo boxes report losing the focus, as they always did; buttons never did.
        if (ReportsFocusLoss(control.kind)) {
            widget->installEventFilter(this);
            m_focusIds.emplace(widget, control.id);
        }
        if (Has(control, kDisabled))
            widget->setEnabled(false);
        if (Has(control, kHidden))
            widget->hide();
    }

    SetTableTabOrder();
    // Has to wait until the loop is done: a group is listed when its first button is made and gets
    // the others later. It also replaces the focus policies the loop gave those buttons.
    for (QButtonGroup* group : m_tabStopGroups)
        MakeRadioGroupTabStop(group);
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        const DialogControl& control = m_template.controls[i];
        if (!IsLabel(control.kind) || std::strchr(control.text, '&') == nullptr)
            continue;
        // Controls that take no focus are passed over. With a label "&Size:", a spin bar and an
        // edit in that order, Alt+S goes to the edit.
        for (std::size_t j = i + 1; j < m_controls.size(); ++j) {
            if (TakesFocus(m_template.controls[j].kind)) {
                static_cast<QLabel*>(m_controls[i])->setBuddy(m_controls[j]);
                break;
            }
        }
    }
    // Runs after the mnemonic pass, because it gives a buddy just to labels that still have none.
    NameFieldsForScreenReaders();
    // Group boxes only frame the others: behind them all, and never in the way of the mouse.
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        if (m_template.controls[i].kind == CtlKind::GroupBox)
            m_controls[i]->lower();
    }
}

// A reader calls a field by its accessible name, and a list by the label whose buddy it is (on
// Linux a combo box's name is its current entry): both come from the label in the layout.
void CDialog::NameFieldsForScreenReaders() {
    // Names whose id has no control are skipped. A label belongs to the field when its text,
    // without '&' and outer spaces, is the name with or without a colon: " &Volume: " becomes
    // "Volume:" and matches "Volume".
    for (const AccessibleName& named : m_template.accessibleNames) {
        QWidget* item = GetDlgItem(named.id);
        if (item == nullptr)
            continue;
        const QString name = QString::fromUtf8(named.name);
        item->setAccessibleName(name);
        if (auto* spin = qobject_cast<CSpinBar*>(item))
            spin->NameArrows(name);
        for (std::size_t i = 0; i < m_controls.size(); ++i) {
            const DialogControl& control = m_template.controls[i];
            if (!IsLabel(control.kind))
                continue;
            auto* label = static_cast<QLabel*>(m_controls[i]);
            const QString text = QString::fromUtf8(control.text).remove(QLatin1Char('&')).trimmed();
            if (label->buddy() == nullptr && (text == name || text == name + QLatin1Char(':')))
                label->setBuddy(item);
        }
    }
}

// Tab order is table order; a label's mnemonic moves the focus to the control after it.
void CDialog::SetTableTabOrder() {
    // Links each focus-taking control to the one before it, so labels, frames and spin bars leave
    // no gap in the chain.
    QWidget* previous = nullptr;
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        const DialogControl& control = m_template.controls[i];
        if (!TakesFocus(control.kind))
            continue;
        if (previous != nullptr)
            setTabOrder(previous, m_controls[i]);
        previous = m_controls[i];
    }
}

// A group of radio buttons whose first button is a tab stop is one tab stop: Tab lands on the
// checked button (on the first while none is checked), and the arrow keys move within the group.
void CDialog::MakeRadioGroupTabStop(QButtonGroup* group) {
    // With buttons A, B, C and B checked, B gets StrongFocus while A and C get ClickFocus, so Tab
    // stops once but a click still focuses the others.
    const auto update = [group] {
        QAbstractButton* stop = group->checkedButton();
        if (stop == nullptr && !group->buttons().isEmpty())
            stop = group->buttons().front();
        for (QAbstractButton* button : group->buttons())
            button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
    };
    connect(group, &QButtonGroup::buttonToggled, this, update);
    // Called once by hand, since buttonToggled comes only with a change and the group needs its
    // tab stop from the start.
    update();
    for (QAbstractButton* button : group->buttons())
        button->installEventFilter(this);
}

// An arrow key on a radio button moves to the next (Right, Down) or previous (Left, Up) enabled
// button of its group, round at the ends, and checks it, as a click would.
bool CDialog::MoveWithinRadioGroup(QAbstractButton* radio, int key) {
    // Returning true tells eventFilter() to swallow the key. That also happens when no other
    // button can be reached, so an arrow key does not fall through to Qt's own handling; other
    // keys return false.
    QButtonGroup* group = radio->group();
    if (group == nullptr)
        return false;
    const int step = key == Qt::Key_Right || key == Qt::Key_Down ? 1
                     : key == Qt::Key_Left || key == Qt::Key_Up  ? -1
                                                                 : 0;
    if (step == 0)
        return false;
    const QList<QAbstractButton*> buttons = group->buttons();
    const auto count = static_cast<int>(buttons.size());
    const int from = static_cast<int>(buttons.indexOf(radio));
    // k stops short of count, so the search does not come back to the starting button. Adding
    // count before the second % keeps the index from going negative: with 3 buttons, Left from 0
    // gives (-1 + 3) % 3 = 2, the last.
    for (int k = 1; k < count; ++k) {
        QAbstractButton* next = buttons[((from + step * k) % count + count) % count];
        if (next->isEnabled() && !next->isHidden()) {
            next->setFocus(Qt::TabFocusReason);
            // click() rather than setChecked(), because the clicked signal is what sends the
            // dialog its notification.
            next->click();
            return true;
        }
    }
    return true;
}

CDialog::~CDialog() {
    m_ending = true;
    // The widgets are deleted by the base class destructor, after m_focusIds and the group list
    // are gone, so the filters come off while both still exist.
    for (const auto& [object, id] : m_focusIds)
        object->removeEventFilter(this);
    for (QButtonGroup* group : m_tabStopGroups) {
        for (QAbstractButton* button : group->buttons())
            button->removeEventFilter(this);
    }
}

// Makes the widget for one table row, places it and connects its signals. The initial text is set
// before the connections, so building the dialog sends no change notification for it.
QWidget* CDialog::CreateControl(const DialogControl& control, QButtonGroup*& radioGroup) {
    const QString text = QString::fromUtf8(control.text != nullptr ? control.text : "");
    const QRect rect = MapDialogRect(control.x, control.y, control.cx, control.cy);
    const int id = control.id;
    // A run of radio buttons is one group; kGroup on a radio button starts a new one.
    if (control.kind != CtlKind::AutoRadio)
        radioGroup = nullptr;

    QWidget* widget = nullptr;
    switch (control.kind) {
    case CtlKind::DefPushButton:
    case CtlKind::PushButton: {
        auto* button = new QPushButton(text, this);
        button->setAutoDefault(true);
        button->setDefault(control.kind == CtlKind::DefPushButton);
        connect(button, &QPushButton::clicked, this, [this, id] { Notify(id, Notification::Clicked); });
        widget = button;
        break;
    }
    case CtlKind::LText:
    case CtlKind::RText:
    case CtlKind::CText: {
        auto* label = new QLabel(text, this);
        // Plain text keeps Qt from reading a caption that contains markup characters as rich text.
        label->setTextFormat(Qt::PlainText);
        const Qt::Alignment horizontal = control.kind == CtlKind::LText   ? Qt::AlignLeft
                                         : control.kind == CtlKind::RText ? Qt::AlignRight
                                                                          : Qt::AlignHCenter;
        label->setAlignment(horizontal | Qt::AlignTop);
        widget = label;
        break;
    }
    case CtlKind::GroupBox: {
        auto* box = new CGroupBox(text, this);
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->setFocusPolicy(Qt::NoFocus);
        widget = box;
        break;
    }
    case CtlKind::AutoRadio: {
        auto* radio = new QRadioButton(text, this);
        // kGroup splits a run: of five radio buttons with kGroup on the first and fourth, 1 to 3
        // form one group and 4 to 5 another. kTabStop counts here on a group's first button only.
        if (radioGroup == nullptr || Has(control, kGroup)) {
            radioGroup = new QButtonGroup(this);
            radioGroup->setExclusive(true);
            if (Has(control, kTabStop))
                m_tabStopGroups.push_back(radioGroup);
        }
        radioGroup->addButton(radio);
        connect(radio, &QRadioButton::clicked, this, [this, id] { Notify(id, Notification::Clicked); });
        widget = radio;
        break;
    }
    case CtlKind::AutoCheck: {
        auto* check = new QCheckBox(text, this);
        // The reversed layout direction puts the box to the right of its text.
        if (Has(control, kLeftText))
            check->setLayoutDirection(Qt::RightToLeft);
        connect(check, &QCheckBox::clicked, this, [this, id] { Notify(id, Notification::Clicked); });
        widget = check;
        break;
    }
    case CtlKind::Edit:
        if (Has(control, kMultiline)) {
            auto* edit = new QPlainTextEdit(this);
            edit->setPlainText(text);
            edit->setLineWrapMode(QPlainTextEdit::NoWrap);
            // Tab moves on, as in every dialog; Ctrl+Tab would be the way to type one.
            edit->setTabChangesFocus(true);
            if (!Has(control, kBorder))
                edit->setFrameShape(QFrame::NoFrame);
            edit->setVerticalScrollBarPolicy(Has(control, kVScroll) ? Qt::ScrollBarAlwaysOn
                                                                    : Qt::ScrollBarAlwaysOff);
            edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // Must come before the connect below, since Qt calls slots in the order they were
            // connected.
            GuardCharacters(edit);
            connect(edit, &QPlainTextEdit::textChanged, this,
                    [this, id] { Notify(id, Notification::EditChange); });
            widget = edit;
        } else {
            auto* edit = new QLineEdit(text, this);
            edit->setFrame(Has(control, kBorder));
            GuardCharacters(edit);
            connect(edit, &QLineEdit::textChanged, this,
                    [this, id] { Notify(id, Notification::EditChange); });
            widget = edit;
        }
        break;
    case CtlKind::ComboDropList:
    case CtlKind::ComboDropDown: {
        auto* combo = new QComboBox(this);
        if (control.kind == CtlKind::ComboDropDown) {
            combo->setEditable(true);
            // the field is free text: Enter adds nothing to the list, typing completes nothing
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setCompleter(nullptr);
        }
        for (const char* item : control.items)
            combo->addItem(QString::fromUtf8(item));
        // Adding the first item makes Qt select it; -1 takes that back, so the list starts without
        // a choice.
        combo->setCurrentIndex(-1);
        // activated comes from a choice by the user, not from setCurrentIndex() or
        // setCurrentText(), so filling the combo in code sends no SelChange.
        connect(combo, &QComboBox::activated, this, [this, id] { Notify(id, Notification::SelChange); });
        // The template's height is the dropped-down list's; the field keeps its natural height.
        const int field = combo->sizeHint().height();
        const int itemHeight = std::max(1, QFontMetrics(m_font).height());
        // With a template height of 100 px, a field of 24 and items of 15, (100 - 24) / 15 shows 5
        // entries. The lower bound of 1 covers templates no taller than the field.
        combo->setMaxVisibleItems(std::max(1, (rect.height() - field) / itemHeight));
        combo->setGeometry(rect.x(), rect.y(), rect.width(), field);
        // Leaves early, as the common setGeometry() below would stretch the field to the height of
        // the list.
        return combo;
    }
    case CtlKind::SpinBar: {
        auto* spin = new CSpinBar(this);
        // Scrolling goes straight to OnVScroll(), not through Notify(), so it has to ask Quiet()
        // itself.
        connect(spin, &CSpinBar::scrolled, this, [this, id](int code) {
            if (!Quiet())
                OnVScroll(id, code);
        });
        widget = spin;
        break;
    }
    case CtlKind::Icon: {
        auto* label = new QLabel(this);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        const QIcon icon = QApplication::windowIcon();
        if (!icon.isNull())
            label->setPixmap(icon.pixmap(32, 32));
        widget = label;
        break;
    }
    }
    widget->setGeometry(rect);
    return widget;
}

// Connected before the dialog's own notification, so that the dialog never sees a text it
// could not keep.
void CDialog::GuardCharacters(QWidget* edit) {
    // The starting text becomes the first one to fall back to. The guard does not ask Quiet(), so
    // text set by the program is checked as well.
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        m_lastStorable[edit] = line->text();
        connect(line, &QLineEdit::textChanged, this, [this, line](const QString& text) {
            // Cursor and growth are taken before RefuseUnstorable() replaces the text, which moves
            // the cursor. Typing Ω after "ab" in "abcd" gives cursor 3 and growth 1, so the cursor
            // returns to 2. If a selection was replaced by something shorter, growth is negative
            // and counts as 0.
            const int cursor = line->cursorPosition();
            const int grown = static_cast<int>(text.size() - m_lastStorable[line].size());
            if (RefuseUnstorable(line, text)) {
                line->setCursorPosition(std::max(0, cursor - std::max(0, grown)));
            }
        });
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit)) {
        m_lastStorable[edit] = plain->toPlainText();
        connect(plain, &QPlainTextEdit::textChanged, this, [this, plain] {
            const int cursor = plain->textCursor().position();
            const int grown = static_cast<int>(plain->toPlainText().size() - m_lastStorable[plain].size());
            if (RefuseUnstorable(plain, plain->toPlainText())) {
                QTextCursor at = plain->textCursor();
                // The same reckoning as for a line edit, limited to the restored text as well,
                // since a QTextCursor cannot be placed beyond the end of its document.
                at.setPosition(std::clamp(cursor - std::max(0, grown), 0,
                                          static_cast<int>(plain->toPlainText().size())));
                plain->setTextCursor(at);
            }
        });
    }
}

bool CDialog::RefuseUnstorable(QWidget* edit, const QString& text) {
    const QString refused = CharactersNotInWin1252(text);
    if (refused.isEmpty()) {
        // A text that passes becomes the one that a later refusal goes back to.
        m_lastStorable[edit] = text;
        return false;
    }
    // Back to the last text that can be kept; its own change notification then goes out.
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        // Emits textChanged again from within the first one. The inner pass finds a storable text
        // and ends there, so this does not loop, but the dialog may be notified more than once for
        // one refused key.
        line->setText(m_lastStorable[edit]);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit)) {
        plain->setPlainText(m_lastStorable[edit]);
    }
    SayCannotKeep(text);
    // The message box had the focus, so the edit gets it back for the user to go on typing.
    edit->setFocus(Qt::OtherFocusReason);
    return true;
}

// Tests the text itself and returns true when it had something to say, so a caller can pass a text
// unchecked and stop on true.
bool CDialog::SayCannotKeep(const QString& text) {
    const QString refused = CharactersNotInWin1252(text);
    if (refused.isEmpty()) {
        return false;
    }
    Services().MessageBox(
        this,
        QStringLiteral("These characters cannot be kept: %1\n\nVarnolet keeps its texts in the "
                       "Western European character set (Windows-1252).")
            .arg(refused),
        windowTitle(), MessageIcon::Exclamation);
    return true;
}

int CDialog::DoModal() {
    // Cleared at each start, so that a run does not see the flags and result of an earlier one.
    m_ending = false;
    m_ended = false;
    m_result = 0;
    // An override returns false when it has set the focus itself; true leaves it to the first
    // usable tab stop.
    if (OnInitDialog()) {
        if (QWidget* first = FirstTabStop())
            first->setFocus(Qt::TabFocusReason);
    }
    // OnInitDialog() may already have called EndDialog(). No loop was running then, and exec()
    // would show the dialog regardless, so the stored result is returned instead.
    if (m_ended)
        return m_result;
    MakeOwnerModal(this);
    return exec();
}

void CDialog::EndDialog(int result) {
    // Flags and result are set before done(), which hides the dialog and ends exec(), so code that
    // runs during the closing already finds them.
    m_ending = true;
    m_ended = true;
    m_result = result;
    done(result);
}

void CDialog::accept() {
    OnOK();
}

// Qt calls this for Esc and the close box. Passing it to OnCancel() lets an override keep the
// dialog open by not calling EndDialog().
void CDialog::reject() {
    OnCancel();
}

bool CDialog::OnInitDialog() {
    return true;
}

void CDialog::OnOK() {
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

// The OK and Cancel buttons are not connected to accept() or reject(); they close the dialog
// through here. An override has to hand their clicks on, or deal with them itself.
void CDialog::OnCommand(int id, Notification code) {
    if (code != Notification::Clicked)
        return;
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
}

void CDialog::OnVScroll(int /*id*/, int /*code*/) {}

// Clicks, edits, list choices and focus losses all come through here, so one test holds them back
// together.
void CDialog::Notify(int id, Notification code) {
    if (Quiet())
        return;
    OnCommand(id, code);
}

bool CDialog::eventFilter(QObject* watched, QEvent* event) {
    if (auto* radio = qobject_cast<QRadioButton*>(watched);
        radio != nullptr && event->type() == QEvent::KeyPress) {
        // Radio buttons carry this filter just in groups that are a tab stop; keys that are not
        // arrows go on to the button.
        if (MoveWithinRadioGroup(radio, static_cast<QKeyEvent*>(event)->key()))
            return true;
    }
    const auto found = m_focusIds.find(watched);
    if (found != m_focusIds.end()) {
        if (event->type() == QEvent::FocusOut) {
            // a popup of the control's own (a combo's list, a context menu) is not a loss
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                Notify(found->second, Notification::KillFocus);
        } else if (event->type() == QEvent::KeyPress) {
            // A multi-line edit that does not want Enter leaves it to the default button.
            auto* key = static_cast<QKeyEvent*>(event);
            // Enter goes to the dialog's own key handling, which presses the default button, and
            // returning true keeps a line break out of the edit. An edit with kWantReturn is left
            // alone and takes the key.
            auto* edit = qobject_cast<QPlainTextEdit*>(watched);
            if (edit != nullptr && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
                const auto index = static_cast<std::size_t>(
                    std::find(m_controls.begin(), m_controls.end(), edit) - m_controls.begin());
                if (index < m_controls.size() && !Has(m_template.controls[index], kWantReturn)) {
                    keyPressEvent(key);
                    return true;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

QWidget* CDialog::GetDlgItem(int id) const {
    const auto found = m_items.find(id);
    return found == m_items.end() ? nullptr : found->second;
}

// Sends one EditChange by hand after a quiet change, for edits only. It is sent even if the text
// was the same already, where Qt's textChanged would not fire.
void CDialog::SetDlgItemText(int id, const QString& text) {
    SetDlgItemTextQuiet(id, text);
    QWidget* widget = GetDlgItem(id);
    if (qobject_cast<QLineEdit*>(widget) != nullptr || qobject_cast<QPlainTextEdit*>(widget) != nullptr)
        Notify(id, Notification::EditChange);
}

void CDialog::SetDlgItemTextQuiet(int id, const QString& text) {
    QWidget* widget = GetDlgItem(id);
    if (widget == nullptr)
        return;
    // A counter rather than a flag, so that a nested quiet change does not end the outer one's
    // silence.
    ++m_quiet;
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        line->setText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        plain->setPlainText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(widget))
        combo->setCurrentText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (auto* box = qobject_cast<QGroupBox*>(widget))
        box->setTitle(text);
    --m_quiet;
}

// Captions of buttons, labels and group boxes come back with their '&' mnemonics. An unknown id
// gives an empty string, because qobject_cast of null is null and each test falls through.
QString CDialog::GetDlgItemText(int id) const {
    QWidget* widget = GetDlgItem(id);
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return plain->toPlainText();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* box = qobject_cast<QGroupBox*>(widget))
        return box->title();
    return {};
}

void CDialog::CheckDlgButton(int id, bool checked) {
    auto* button = Item<QAbstractButton>(id);
    if (button == nullptr)
        return;
    QButtonGroup* group = button->group();
    // an exclusive group refuses to clear its checked button; the dialogs may clear it
    if (!checked && group != nullptr && group->exclusive()) {
        // Exclusivity is lifted just for this change, after which the group may have no checked
        // button. As setChecked() does not emit clicked, OnCommand() hears nothing, while the
        // toggle still moves the group's tab stop.
        group->setExclusive(false);
        button->setChecked(false);
        group->setExclusive(true);
        return;
    }
    button->setChecked(checked);
}

bool CDialog::IsDlgButtonChecked(int id) const {
    const auto* button = Item<QAbstractButton>(id);
    return button != nullptr && button->isChecked();
}

void CDialog::CheckRadioButton(int first, int last, int check) {
    // Goes by id, not by group: (10, 13, 12) clears the buttons 10, 11 and 13 and then checks 12.
    // Ids in the range that are not buttons are passed over by CheckDlgButton().
    for (const auto& [id, widget] : m_items) {
        if (id >= first && id <= last && id != check)
            CheckDlgButton(id, false);
    }
    CheckDlgButton(check, true);
}

void CDialog::EnableDlgItem(int id, bool enabled) {
    if (QWidget* widget = GetDlgItem(id))
        widget->setEnabled(enabled);
}

QRect CDialog::MapDialogRect(int x, int y, int cx, int cy) const {
    // The leading :: is needed to reach the free function, which this method's name hides.
    return ::MapDialogRect(x, y, cx, cy, m_units);
}

QWidget* CDialog::FirstTabStop() const {
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        QWidget* widget = m_controls[i];
        // isHidden() rather than isVisible(): DoModal() asks before the dialog is shown, when
        // isVisible() is still false for its children.
        if (Has(m_template.controls[i], kTabStop) && widget->isEnabled() && !widget->isHidden())
            return widget;
    }
    return nullptr;
}

#include "CFontChooser.h"

#include "DialogColors.h"
#include "FontConversion.h"
#include "IServices.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>

CFontChooser::CFontChooser(const LOGFONT& lf, int minPoints, int maxPoints, QWidget* owner)
    : QFontDialog(owner), m_minPoints(minPoints), m_maxPoints(maxPoints) {
    setOption(QFontDialog::DontUseNativeDialog);
    ApplyDialogColors(this);
    HideEffects();
    setCurrentFont(ChooserFontFromLogFont(lf));
    // What the chooser made of the record (the face and style it selected) is the baseline
    // that OK compares against, so that opening and closing it changes nothing.
    m_shown = currentFont();
}

void CFontChooser::ApplyTo(LOGFONT& lf) const {
    ApplyFontChanges(m_shown, currentFont(), lf);
}

// The effects are the group box that holds the Strikeout and Underline check boxes.
void CFontChooser::HideEffects() {
    for (QGroupBox* box : findChildren<QGroupBox*>()) {
        if (!box->findChildren<QCheckBox*>().isEmpty())
            box->hide();
    }
}

// The one editable line of the chooser (family and style are read-only, picked from lists).
QLineEdit* CFontChooser::SizeField() const {
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        if (!edit->isReadOnly())
            return edit;
    }
    return nullptr;
}

QString CFontChooser::SizeMessage() const {
    return QStringLiteral("Size must be between %1 and %2 points.").arg(m_minPoints).arg(m_maxPoints);
}

// The size as typed: an empty field or 0 is no size at all, though the sample falls back to one.
bool CFontChooser::SizeAllowed() const {
    const QLineEdit* field = SizeField();
    if (field == nullptr)
        return true;
    bool number = false;
    const int points = field->text().toInt(&number);
    return number && points >= m_minPoints && points <= m_maxPoints;
}

void CFontChooser::done(int result) {
    if (result == QDialog::Accepted && !SizeAllowed()) {
        Services().MessageBox(this, SizeMessage(), QStringLiteral("Font"), MessageIcon::Exclamation);
        if (QLineEdit* field = SizeField()) {
            field->setFocus(Qt::OtherFocusReason);
            field->selectAll();
        }
        return;
    }
    QFontDialog::done(result);
}

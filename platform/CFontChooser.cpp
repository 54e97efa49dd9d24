#include "CFontChooser.h"

#include "DialogColors.h"
#include "FontConversion.h"
#include "IServices.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>

CFontChooser::CFontChooser(const LOGFONT& lf, int minPoints, int maxPoints, QWidget* owner)
    : QFontDialog(owner), m_minPoints(minPoints), m_maxPoints(maxPoints) {
    setOption(QFontDialog::DontUseNativeDialog);
    ApplyDialogColors(this);
    HideEffects();
    KeepSizeListInLimits();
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

// The size list is the one whose entries are all numbers. Qt fills it anew for each face and
// style; the sizes outside the limits are hidden then (not removed: the chooser finds its
// current size by row).
void CFontChooser::KeepSizeListInLimits() {
    for (QListView* list : findChildren<QListView*>()) {
        QAbstractItemModel* model = list->model();
        if (model == nullptr)
            continue;
        const auto hideOutside = [this, list, model] {
            const int rows = model->rowCount();
            bool numbers = rows > 0;
            for (int r = 0; r < rows && numbers; ++r)
                model->index(r, 0).data().toString().toInt(&numbers);
            if (!numbers)
                return;
            for (int r = 0; r < rows; ++r) {
                const int points = model->index(r, 0).data().toString().toInt();
                list->setRowHidden(r, points < m_minPoints || points > m_maxPoints);
            }
        };
        connect(model, &QAbstractItemModel::modelReset, list, hideOutside);
        hideOutside();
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

#include "CFontChooser.h"

#include "DialogColors.h"
#include "FontConversion.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QSignalBlocker>
#include <QStringListModel>

namespace {

// Qt names the sample line; it is laid out with no height of its own and took its height from
// the effects beside it, which this chooser does not show.
const char* const kSampleName = "qt_fontDialog_sampleEdit";
// Lines of the dialog's font the sample is high: a good part of the sizes on offer show whole.
constexpr int kSampleLines = 4;

// The size list is the one whose entries are all numbers.
QListView* SizeList(const QFontDialog& dialog) {
    for (QListView* list : dialog.findChildren<QListView*>()) {
        const QAbstractItemModel* model = list->model();
        bool numbers = model != nullptr && model->rowCount() > 0;
        for (int r = 0; r < (model != nullptr ? model->rowCount() : 0) && numbers; ++r)
            model->index(r, 0).data().toString().toInt(&numbers);
        if (numbers)
            return list;
    }
    return nullptr;
}

} // namespace

CFontChooser::CFontChooser(const LOGFONT& lf, int minPoints, int maxPoints, QWidget* owner)
    : QFontDialog(owner), m_minPoints(minPoints), m_maxPoints(maxPoints) {
    setOption(QFontDialog::DontUseNativeDialog);
    ApplyDialogColors(this);
    HideEffects();
    ShowSample();
    setCurrentFont(ChooserFontFromLogFont(lf));
    KeepSizeListToTheLimits();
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

void CFontChooser::ShowSample() {
    if (auto* sample = findChild<QLineEdit*>(QLatin1String(kSampleName)))
        sample->setMinimumHeight(kSampleLines * fontMetrics().height());
}

// Qt fills the size list anew for each face and style, with the standard sizes of a scalable
// face, and then selects the current size by its row in that list. The accepted sizes are put in
// its place once that is done (on the next turn of the event loop), and the current size selected
// again without telling the chooser, which has its size already.
void CFontChooser::KeepSizeListToTheLimits() {
    m_pSizeList = SizeList(*this);
    ListAcceptedSizes();
    if (m_pSizeList != nullptr) {
        connect(m_pSizeList->model(), &QAbstractItemModel::modelReset, this, &CFontChooser::ListAcceptedSizes,
                Qt::QueuedConnection);
    }
}

void CFontChooser::ListAcceptedSizes() {
    QListView* list = m_pSizeList;
    auto* model = list != nullptr ? qobject_cast<QStringListModel*>(list->model()) : nullptr;
    if (model == nullptr)
        return;
    QList<int> given;
    for (const QString& entry : model->stringList())
        given.append(entry.toInt());
    QStringList accepted;
    if (given == QFontDatabase::standardSizes()) {
        for (int points = m_minPoints; points <= m_maxPoints; ++points)
            accepted.append(QString::number(points));
    } else {
        for (const int points : given) {
            if (points >= m_minPoints && points <= m_maxPoints)
                accepted.append(QString::number(points));
        }
    }
    const QSignalBlocker quiet(list); // its highlight would set the size
    if (model->stringList() != accepted)
        model->setStringList(accepted);
    const QLineEdit* field = SizeField();
    const int row = field != nullptr ? static_cast<int>(accepted.indexOf(field->text())) : -1;
    list->setCurrentIndex(row >= 0 ? model->index(row, 0) : QModelIndex());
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
        emit sizeRefused(SizeMessage());
        if (QLineEdit* field = SizeField()) {
            field->setFocus(Qt::OtherFocusReason);
            field->selectAll();
        }
        return;
    }
    QFontDialog::done(result);
}

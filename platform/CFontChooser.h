#pragma once

#include "LOGFONT.h"

#include <QFont>
#include <QFontDialog>

class QLineEdit;
class QListView;

// The font chooser of the Setup menu: Qt's own font dialog (never the desktop's, which knows no
// size limits), opened on a font record, without the effects section (underline and strike-out
// stay as the record has them), listing exactly the sizes it accepts (every size of
// minPoints..maxPoints for a scalable face, a bitmap face's own sizes within them), refusing a size
// outside minPoints..maxPoints and staying open, as a size-limited chooser does; whoever opened it
// tells the user why (sizeRefused). Its "Sample" box shows the font as chosen.
class CFontChooser : public QFontDialog {
    Q_OBJECT
public:
    CFontChooser(const LOGFONT& lf, int minPoints, int maxPoints, QWidget* owner = nullptr);

    // After OK: writes what was changed in the chooser into lf. With nothing changed the
    // record keeps every byte, including what the chooser cannot show (pitch and family, the
    // face name the record was stored with, character set, precisions).
    void ApplyTo(LOGFONT& lf) const;

    // The size field, where a refused size is corrected.
    QLineEdit* SizeField() const;
    // "Size must be between 4 and 60 points."
    QString SizeMessage() const;

signals:
    // OK with a size outside the limits: the chooser stays open with its size field selected;
    // message is SizeMessage().
    void sizeRefused(const QString& message);

protected:
    void done(int result) override;

private:
    void HideEffects();
    void ShowSample();
    void KeepSizeListToTheLimits();
    void ListAcceptedSizes();
    bool SizeAllowed() const;

    QFont m_shown;                    // the font as the chooser first showed it
    QListView* m_pSizeList = nullptr; // Qt's, a child
    int m_minPoints;
    int m_maxPoints;
};

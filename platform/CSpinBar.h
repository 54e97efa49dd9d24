#pragma once

#include "StandardIds.h"

#include <QWidget>

class QToolButton;

// A vertical scroll bar that is used by its arrows only: two stacked arrow buttons filling the
// control's rectangle. Pressing the upper one reports line up, the lower one line down, repeated
// while the button is held. It takes no keyboard focus: the edit beside it keeps it.
class CSpinBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLineUp = SB_LINEUP;
    static constexpr int kLineDown = SB_LINEDOWN;

    explicit CSpinBar(QWidget* parent = nullptr);

    // Names the arrows for screen readers after the field they step: "Hour up", "Hour down".
    void NameArrows(const QString& field);

    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

signals:
    // kLineUp or kLineDown
    void scrolled(int code);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
};

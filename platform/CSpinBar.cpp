#include "CSpinBar.h"

#include <QToolButton>

namespace {

QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType arrow) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    // the arrows repeat while held, after a first pause
    button->setAutoRepeat(true);
    button->setAutoRepeatDelay(400);
    button->setAutoRepeatInterval(80);
    button->setAutoRaise(false);
    return button;
}

} // namespace

CSpinBar::CSpinBar(QWidget* parent)
    : QWidget(parent), m_up(MakeArrow(this, Qt::UpArrow)), m_down(MakeArrow(this, Qt::DownArrow)) {
    setFocusPolicy(Qt::NoFocus);
    // pressed() comes on the press itself and again at every repeat, as the scroll bar's
    // line messages did; clicked() would wait for the release.
    connect(m_up, &QToolButton::pressed, this, [this] { emit scrolled(kLineUp); });
    connect(m_down, &QToolButton::pressed, this, [this] { emit scrolled(kLineDown); });
}

void CSpinBar::NameArrows(const QString& field) {
    m_up->setAccessibleName(field + QStringLiteral(" up"));
    m_down->setAccessibleName(field + QStringLiteral(" down"));
}

void CSpinBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int upper = height() / 2;
    m_up->setGeometry(0, 0, width(), upper);
    m_down->setGeometry(0, upper, width(), height() - upper);
}

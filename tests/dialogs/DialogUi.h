#pragma once

#include "CDialog.h"
#include "CSpinBar.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

// The controls of a running dialog, and the user's ways of working them: mouse clicks that must
// reach an enabled control, lists opened and clicked, text typed key by key.
class DialogUi {
public:
    explicit DialogUi(CDialog& dialog) : m_dialog(dialog) {}

    CDialog& Dialog() const { return m_dialog; }
    QWidget* W(int id) const { return m_dialog.GetDlgItem(id); }
    QComboBox* Combo(int id) const { return m_dialog.Item<QComboBox>(id); }
    QLineEdit* Line(int id) const { return m_dialog.Item<QLineEdit>(id); }
    bool Checked(int id) const { return m_dialog.IsDlgButtonChecked(id); }

    // A mouse click on a button, check box or radio button.
    void Click(int id) {
        auto* button = m_dialog.Item<QAbstractButton>(id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << "control " << id << " is disabled";
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        ASSERT_EQ(clicked.count(), 1) << "the click missed control " << id;
    }

    // A click on a spin bar's upper or lower arrow.
    void Arrow(int spinId, bool up) {
        auto* spin = m_dialog.Item<CSpinBar>(spinId);
        ASSERT_NE(spin, nullptr) << spinId;
        QTest::mouseClick(up ? spin->UpButton() : spin->DownButton(), Qt::LeftButton);
    }

    // Opens a list and clicks entry index in it.
    void Choose(int id, int index) {
        QComboBox* combo = Combo(id);
        ASSERT_NE(combo, nullptr) << id;
        ASSERT_TRUE(combo->isEnabled()) << "list " << id << " is disabled";
        ASSERT_LT(index, combo->count());
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
        const QModelIndex entry = view->model()->index(index, combo->modelColumn(), view->rootIndex());
        view->scrollTo(entry);
        QSignalSpy activated(combo, &QComboBox::activated);
        // an entry may be laid out wider than the list; its left half is always inside
        const QRect rect = view->visualRect(entry).intersected(view->viewport()->rect());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        ASSERT_EQ(activated.count(), 1) << "the click missed entry " << index << " of list " << id;
        ASSERT_EQ(combo->currentIndex(), index);
    }

    // Clicks into an edit, selects its whole text and types over it, key by key; an empty text
    // deletes it.
    void TypeOver(int id, const QString& text) {
        QWidget* edit = W(id);
        ASSERT_NE(edit, nullptr) << id;
        ASSERT_TRUE(edit->isEnabled()) << "edit " << id << " is disabled";
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, 4));
        ASSERT_EQ(QApplication::focusWidget(), edit) << "no focus in edit " << id;
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty()) {
            QTest::keyClick(edit, Qt::Key_Backspace);
        } else {
            Type(edit, text);
        }
    }

    // Key presses that type text into the widget, one character each (any character).
    static void Type(QWidget* widget, const QString& text) {
        for (QChar ch : text) {
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }

private:
    CDialog& m_dialog;
};

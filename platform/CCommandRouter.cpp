/*
 * Turns menu and accelerator tables into QActions and sends what they trigger to a list of command
 * targets. Build() fills the menu bar first, then makes actions for the accelerator ids that no
 * menu item carries. A triggered action passes its id to Route(), which asks QueryState() whether
 * the command is enabled and then offers it to the targets in order. The same query sets the
 * items' enabled and checked state just before a menu opens.
 */
#include "CCommandRouter.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

// Keys are gathered in table order, and an id without entries gets an empty list. With entries (5,
// Ctrl+S), (8, F1), (5, F2), id 5 gets Ctrl+S and F2.
QList<QKeySequence> KeysFor(int id, const std::vector<AcceleratorEntry>& accelerators) {
    QList<QKeySequence> keys;
    for (const AcceleratorEntry& entry : accelerators) {
        if (entry.id == id)
            keys.append(
                QKeySequence::fromString(QString::fromLatin1(entry.keys), QKeySequence::PortableText));
    }
    return keys;
}

} // namespace

CCommandRouter::CCommandRouter(QObject* parent) : QObject(parent) {}

CCommandRouter::~CCommandRouter() = default;

void CCommandRouter::Build(QMenuBar* bar, const std::vector<MenuEntry>& menu,
                           const std::vector<AcceleratorEntry>& accelerators, QWidget* window) {
    m_bar = bar;
    for (const MenuEntry& entry : menu) {
        if (entry.kind != MenuEntry::Kind::Popup)
            continue;
        QMenu* popup = bar->addMenu(QString::fromUtf8(entry.text));
        m_menus.emplace_back(popup);
        connect(popup, &QMenu::aboutToShow, this, [this, popup] { UpdateMenu(popup); });
        AddEntries(popup, entry.children, accelerators);
    }

    // Keys that no menu item shows still work while the window is active.
    std::vector<int> done;
    for (const AcceleratorEntry& entry : accelerators) {
        // Needs the menus built first, since ids in m_menuActions already have their keys.
        // KeysFor() reads the whole table, so an id's first entry covers its later ones: for ids
        // 7, 7, 9 with 9 in a menu, one action is made, with both keys of 7.
        if (m_menuActions.count(entry.id) != 0 || std::find(done.begin(), done.end(), entry.id) != done.end())
            continue;
        done.push_back(entry.id);
        auto* action = new QAction(window != nullptr ? static_cast<QObject*>(window) : this);
        action->setData(entry.id);
        action->setShortcuts(KeysFor(entry.id, accelerators));
        action->setShortcutContext(Qt::WindowShortcut);
        // Captured by value, as the entry belongs to the caller's table, which need not outlive
        // Build().
        const int id = entry.id;
        connect(action, &QAction::triggered, this, [this, id] { OnTriggered(id); });
        if (window != nullptr)
            window->addAction(action);
        m_accelActions[id] = action;
    }
}

void CCommandRouter::AddEntries(QMenu* menu, const std::vector<MenuEntry>& entries,
                                const std::vector<AcceleratorEntry>& accelerators) {
    for (const MenuEntry& entry : entries) {
        switch (entry.kind) {
        case MenuEntry::Kind::Separator:
            menu->addSeparator();
            break;
        case MenuEntry::Kind::Popup: {
            QMenu* popup = menu->addMenu(QString::fromUtf8(entry.text));
            m_menus.emplace_back(popup);
            connect(popup, &QMenu::aboutToShow, this, [this, popup] { UpdateMenu(popup); });
            AddEntries(popup, entry.children, accelerators);
            break;
        }
        case MenuEntry::Kind::Item: {
            QAction* action = menu->addAction(QString::fromUtf8(entry.text));
            action->setData(entry.id);
            action->setMenuRole(QAction::NoRole);
            action->setShortcuts(KeysFor(entry.id, accelerators));
            action->setShortcutContext(Qt::WindowShortcut);
            const int id = entry.id;
            connect(action, &QAction::triggered, this, [this, id] { OnTriggered(id); });
            m_menuActions[id] = action;
            break;
        }
        }
    }
}

void CCommandRouter::SetTargets(std::vector<ICommandTarget*> targets) {
    m_targets = std::move(targets);
}

void CCommandRouter::RemoveTarget(ICommandTarget* target) {
    m_targets.erase(std::remove(m_targets.begin(), m_targets.end(), target), m_targets.end());
}

CCmdUI CCommandRouter::QueryState(int id, bool* hasHandler) const {
    for (ICommandTarget* target : m_targets) {
        // A fresh state for each target, so that nothing written by one that declines reaches the
        // next.
        CCmdUI ui;
        if (target->OnUpdateCommand(id, ui)) {
            if (hasHandler != nullptr)
                *hasHandler = true;
            return ui;
        }
    }
    if (hasHandler != nullptr)
        *hasHandler = false;
    return CCmdUI();
}

bool CCommandRouter::Route(int id) {
    // Without an update handler the default state is enabled, so the command still goes out. The
    // target that carries it out need not be the one that judged it.
    if (!QueryState(id).IsEnabled())
        return false;
    // A handler may change the list (a view going away): walk a copy.
    const std::vector<ICommandTarget*> targets = m_targets;
    for (ICommandTarget* target : targets) {
        if (target->OnCommand(id)) {
            emit commandRouted(id);
            return true;
        }
    }
    return false;
}

void CCommandRouter::OnTriggered(int id) {
    Route(id);
}

void CCommandRouter::ApplyState(QAction* action) {
    if (action == nullptr)
        return;
    bool hasHandler = false;
    const CCmdUI ui = QueryState(action->data().toInt(), &hasHandler);
    // No target speaks for the state: the item stays choosable and its check mark is left as it
    // was.
    if (!hasHandler) {
        action->setEnabled(true);
        return;
    }
    // A disabled QAction ignores its shortcut too, so this state also governs the keys until the
    // next update.
    action->setEnabled(ui.IsEnabled());
    // Only an item whose handler speaks of a check mark becomes checkable.
    action->setCheckable(ui.HasCheck());
    // Follows setCheckable(), as Qt lets only a checkable action be checked. It emits toggled, not
    // triggered, so no command is routed from here.
    action->setChecked(ui.HasCheck() && ui.IsChecked());
}

void CCommandRouter::UpdateMenu(QMenu* menu) {
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || action->menu() != nullptr)
            continue;
        ApplyState(action);
    }
}

void CCommandRouter::UpdateAll() {
    // Accelerator-only actions are left out; Route() judges their commands when the key is
    // pressed.
    for (const auto& [id, action] : m_menuActions)
        ApplyState(action);
}

QAction* CCommandRouter::Action(int id) const {
    const auto menuAction = m_menuActions.find(id);
    if (menuAction != m_menuActions.end() && !menuAction->second.isNull())
        return menuAction->second;
    const auto accelAction = m_accelActions.find(id);
    if (accelAction != m_accelActions.end() && !accelAction->second.isNull())
        return accelAction->second;
    return nullptr;
}

QMenu* CCommandRouter::Menu(const std::vector<QString>& path) const {
    if (m_bar.isNull() || path.empty())
        return nullptr;
    // One title per level: the search starts in the bar and goes on in the popup just found.
    // Titles must match exactly, '&' and spaces included, and the first of equal titles wins.
    QList<QAction*> actions = m_bar->actions();
    QMenu* found = nullptr;
    for (const QString& title : path) {
        found = nullptr;
        for (QAction* action : actions) {
            if (action->menu() != nullptr && action->menu()->title() == title) {
                found = action->menu();
                break;
            }
        }
        if (found == nullptr)
            return nullptr;
        actions = found->actions();
    }
    return found;
}

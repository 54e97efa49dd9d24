#pragma once

#include "CommandRouting.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPointer>

#include <map>
#include <vector>

class QWidget;

// Menus and accelerators from their tables, and the way a command finds its handler.
//
// A command goes to the targets in their order (view, document handler, frame, application)
// until one handles it; a command nobody handles does nothing. Before it is carried out, and
// before a menu opens, the first target with an update handler for it decides whether it is
// enabled and checked; a disabled command is not carried out.
class CCommandRouter : public QObject {
    Q_OBJECT
public:
    explicit CCommandRouter(QObject* parent = nullptr);
    ~CCommandRouter() override;

    // Fills bar with the menus. Each item is a QAction with the item's text, its id as data()
    // and, when an accelerator names its id, the accelerator's keys as shortcuts. Accelerators
    // without a menu item become window-level actions added to window (may be null: then they
    // are made but reach no window; Action() still finds them).
    void Build(QMenuBar* bar, const std::vector<MenuEntry>& menu,
               const std::vector<AcceleratorEntry>& accelerators, QWidget* window);

    // The targets, first asked first. They are not owned; remove one before it is destroyed.
    void SetTargets(std::vector<ICommandTarget*> targets);
    void RemoveTarget(ICommandTarget* target);

    // Carries out a command as a menu choice would: true when a target handled it (false when
    // its update handler disabled it or nobody handles it).
    bool Route(int id);
    // The state the update handlers give a command (enabled and unchecked without one).
    // hasHandler, when given, tells whether some target has an update handler for it.
    CCmdUI QueryState(int id, bool* hasHandler = nullptr) const;
    // Runs the update handlers of the items of one menu (what happens before it opens).
    void UpdateMenu(QMenu* menu);
    // Runs every update handler and sets the menu items' states.
    void UpdateAll();

    // The menu item with this id, or else the accelerator's action; null when none.
    QAction* Action(int id) const;
    // The popup menu with this title path, e.g. {"&Setup", "&Icon "}; null when none.
    QMenu* Menu(const std::vector<QString>& path) const;

signals:
    // A command was carried out by a target.
    void commandRouted(int id);

private:
    void AddEntries(QMenu* menu, const std::vector<MenuEntry>& entries,
                    const std::vector<AcceleratorEntry>& accelerators);
    void ApplyState(QAction* action);
    void OnTriggered(int id);

    QPointer<QMenuBar> m_bar;
    std::vector<ICommandTarget*> m_targets;
    std::map<int, QPointer<QAction>> m_menuActions;
    std::map<int, QPointer<QAction>> m_accelActions;
    std::vector<QPointer<QMenu>> m_menus;
};

#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

class QAction;
class QMainWindow;

// The menu bar and toolbars of a window, built from named actions. A layout
// says which actions sit in which bar, in which order and which are visible;
// it can be captured from a window, saved to a file ("MainFormActMngrSettings.Eng"
// and the like) and restored into another window. Screens reach bars and menus
// by their object names and items by position, as the layout placed them.

struct ActionItem {
    enum class Kind { Action, Separator, Menu };
    Kind kind = Kind::Action;
    QString name;               // the action's name, or the submenu's object name
    QString caption;            // submenu caption
    bool visible = true;        // the action's (or the submenu's) visibility
    std::vector<ActionItem> items;    // submenu items

    bool operator==(const ActionItem&) const = default;
};

struct ActionBar {
    enum class Kind { MenuBar, ToolBar };
    Kind kind = Kind::ToolBar;
    QString name;               // object name of the bar
    QString caption;            // toolbar title
    bool visible = true;
    std::vector<ActionItem> items;

    bool operator==(const ActionBar&) const = default;
};

// std::vector: Qt's containers cannot compare a type that holds itself.
using ActionLayout = std::vector<ActionBar>;

class ActionList : public QObject {
public:
    explicit ActionList(QObject* parent = nullptr);

    // A new action owned by the list, with name as its object name.
    // A name used twice raises AppError.
    QAction* addAction(const QString& name, const QString& category, const QString& caption);
    // Null when the list has no action of that name.
    QAction* action(const QString& name) const;
    // In the order they were first used.
    QStringList categories() const;
    QList<QAction*> actionsOf(const QString& category) const;

    // Replaces the bars the list built in the window before (at most one menu
    // bar). An action name the list lacks raises AppError.
    void build(QMainWindow* window, const ActionLayout& layout) const;
    // The bars the list built in the window as they are now.
    ActionLayout capture(const QMainWindow* window) const;

    void saveLayout(const QMainWindow* window, const QString& path) const;
    // A file that cannot be read or that names an unknown action raises
    // AppError naming the file, and the window keeps its bars.
    void restoreLayout(QMainWindow* window, const QString& path) const;

private:
    QList<QAction*> m_actions;
};

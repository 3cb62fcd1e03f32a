/*
 * Owns a set of named actions and arranges them in a window's menu bar and toolbars as a layout
 * describes. Building marks each bar with a property, and that mark decides which bars a later
 * build removes and which ones a capture records. Saving captures the window and writes it as
 * JSON; restoring reads and checks the entire file before it builds. Bars only refer to the named
 * actions, while separators and submenus belong to the bar or menu that holds them.
 */
#include "platform/ui/ActionList.h"

#include "platform/core/AppError.h"

#include <algorithm>

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QToolBar>

namespace {
// Marks the bars and menus a list built, so that a rebuild replaces them.
const char* const BuiltProperty = "orblekActionBar";
// The category is stored on the action itself, where categories() and actionsOf() read it back.
const char* const CategoryProperty = "orblekCategory";

bool isBuilt(const QObject* object)
{
    // An object without the property gives an invalid QVariant, which reads as false, so bars made
    // elsewhere are left alone.
    return object->property(BuiltProperty).toBool();
}

std::vector<ActionItem> captureItems(const QWidget* widget)
{
    std::vector<ActionItem> items;
    // Follows the order in which addItems() added them, so positions survive a capture and a
    // rebuild.
    for (QAction* action : widget->actions()) {
        ActionItem item;
        if (action->isSeparator()) {
            item.kind = ActionItem::Kind::Separator;
        } else if (QMenu* menu = action->menu()) {
            item.kind = ActionItem::Kind::Menu;
            item.name = menu->objectName();
            item.caption = menu->title();
            // This is the flag of the menu's entry in its parent, not whether the menu is open at
            // the moment.
            item.visible = action->isVisible();
            item.items = captureItems(menu);
        } else {
            item.name = action->objectName();
            item.visible = action->isVisible();
        }
        items.push_back(item);
    }
    return items;
}

QJsonArray itemsToJson(const std::vector<ActionItem>& items)
{
    // The key that holds the name also tells the kind, and readItems() chooses by it: a separator
    // is {"separator": true}, an action has "action" and a submenu has "menu" with its own nested
    // "items".
    QJsonArray array;
    for (const ActionItem& item : items) {
        QJsonObject object;
        switch (item.kind) {
        case ActionItem::Kind::Separator:
            object[QLatin1String("separator")] = true;
            break;
        case ActionItem::Kind::Menu:
            object[QLatin1String("menu")] = item.name;
            object[QLatin1String("caption")] = item.caption;
            object[QLatin1String("visible")] = item.visible;
            object[QLatin1String("items")] = itemsToJson(item.items);
            break;
        case ActionItem::Kind::Action:
            object[QLatin1String("action")] = item.name;
            object[QLatin1String("visible")] = item.visible;
            break;
        }
        array.append(object);
    }
    return array;
}

// Reads a layout file; every failure names the file.
class LayoutReader {
public:
    LayoutReader(const ActionList& list, const QString& path) : m_list(list), m_path(path) {}

    ActionLayout read() const
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            fail(file.errorString());
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        if (error.error != QJsonParseError::NoError)
            fail(error.errorString());
        // A document that is not an object gives an empty object here, so it fails the same check
        // as one without bars.
        const QJsonValue bars = document.object().value(QLatin1String("bars"));
        if (!bars.isArray())
            fail(QStringLiteral("no list of bars"));
        ActionLayout layout;
        // An entry that is not an object becomes an empty one, and readBar() then rejects its
        // empty kind.
        for (const QJsonValue& value : bars.toArray())
            layout.push_back(readBar(value.toObject()));
        return layout;
    }

private:
    ActionBar readBar(const QJsonObject& object) const
    {
        ActionBar bar;
        const QString kind = object.value(QLatin1String("kind")).toString();
        // A toolbar needs no assignment, being the default kind of ActionBar; anything but the two
        // known words is refused.
        if (kind == QLatin1String("menubar"))
            bar.kind = ActionBar::Kind::MenuBar;
        else if (kind != QLatin1String("toolbar"))
            fail(QStringLiteral("a bar of unknown kind \"%1\"").arg(kind));
        bar.name = object.value(QLatin1String("name")).toString();
        bar.caption = object.value(QLatin1String("caption")).toString();
        // A bar without this key is shown; the same holds for items.
        bar.visible = object.value(QLatin1String("visible")).toBool(true);
        bar.items = readItems(object.value(QLatin1String("items")));
        return bar;
    }

    std::vector<ActionItem> readItems(const QJsonValue& value) const
    {
        // A missing list is an error, but an empty one is accepted.
        if (!value.isArray())
            fail(QStringLiteral("a bar or menu without items"));
        std::vector<ActionItem> items;
        for (const QJsonValue& entry : value.toArray()) {
            const QJsonObject object = entry.toObject();
            ActionItem item;
            item.visible = object.value(QLatin1String("visible")).toBool(true);
            if (object.value(QLatin1String("separator")).toBool()) {
                item.kind = ActionItem::Kind::Separator;
            } else if (object.contains(QLatin1String("menu"))) {
                item.kind = ActionItem::Kind::Menu;
                item.name = object.value(QLatin1String("menu")).toString();
                item.caption = object.value(QLatin1String("caption")).toString();
                item.items = readItems(object.value(QLatin1String("items")));
            } else {
                // An entry with none of the three keys ends up here with an empty name. As
                // addAction() refuses empty names, it is reported as an unknown action.
                item.name = object.value(QLatin1String("action")).toString();
                // Checked while reading, so that a bad name is found before build() takes the old
                // bars away.
                if (!m_list.action(item.name))
                    fail(QStringLiteral("an unknown action \"%1\"").arg(item.name));
            }
            items.push_back(item);
        }
        return items;
    }

    [[noreturn]] void fail(const QString& reason) const
    {
        throw AppError(QStringLiteral("The toolbar and menu layout file \"%1\" cannot be used: %2")
                           .arg(m_path, reason));
    }

    // Held by reference, so the reader must not outlive the list; restoreLayout() uses it as a
    // temporary.
    const ActionList& m_list;
    QString m_path;
};
}

ActionList::ActionList(QObject* parent) : QObject(parent) {}

QAction* ActionList::addAction(const QString& name, const QString& category, const QString& caption)
{
    // Layouts refer to actions by name alone, so a second action of the same name could never be
    // reached. The check comes before anything is created.
    if (name.isEmpty() || action(name))
        throw AppError(QStringLiteral("An action needs a name of its own: \"%1\"").arg(name));
    auto* created = new QAction(caption, this);
    created->setObjectName(name);
    created->setProperty(CategoryProperty, category);
    m_actions.append(created);
    return created;
}

QAction* ActionList::action(const QString& name) const
{
    // A plain search in the order of adding; unlike settings names, these must match in letter
    // case too.
    for (QAction* candidate : m_actions) {
        if (candidate->objectName() == name)
            return candidate;
    }
    return nullptr;
}

QStringList ActionList::categories() const
{
    QStringList result;
    for (const QAction* a : m_actions) {
        const QString category = a->property(CategoryProperty).toString();
        // Actions added under File, Edit and File again give File, Edit.
        if (!result.contains(category))
            result.append(category);
    }
    return result;
}

QList<QAction*> ActionList::actionsOf(const QString& category) const
{
    QList<QAction*> result;
    for (QAction* a : m_actions) {
        if (a->property(CategoryProperty).toString() == category)
            result.append(a);
    }
    return result;
}

namespace {
void addItems(const ActionList& list, QWidget* target, const std::vector<ActionItem>& items)
{
    for (const ActionItem& item : items) {
        switch (item.kind) {
        case ActionItem::Kind::Separator: {
            // Parented to the bar or menu, so it is deleted along with it; the list's own actions
            // are not.
            auto* separator = new QAction(target);
            separator->setSeparator(true);
            target->addAction(separator);
            break;
        }
        case ActionItem::Kind::Menu: {
            auto* menu = new QMenu(item.caption, target);
            menu->setObjectName(item.name);
            // Submenus may nest to any depth, each level being filled by the same function with
            // the menu as target.
            addItems(list, menu, item.items);
            // A submenu is shown in its parent through its menuAction(), so that is what has to be
            // hidden, not the menu widget.
            menu->menuAction()->setVisible(item.visible);
            target->addAction(menu->menuAction());
            break;
        }
        case ActionItem::Kind::Action: {
            // Looked up again because build() also takes layouts that did not come through
            // LayoutReader.
            QAction* action = list.action(item.name);
            if (!action)
                throw AppError(QStringLiteral("The layout names an unknown action \"%1\"").arg(item.name));
            // Visibility belongs to the action, not to its place: if an action sits in two bars,
            // the item added last decides for both.
            action->setVisible(item.visible);
            target->addAction(action);
            break;
        }
        }
    }
}

void removeBuiltBars(QMainWindow* window)
{
    // findChildren() returns a list of its own, so deleting bars while going through it does not
    // disturb the loop.
    for (QToolBar* bar : window->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (isBuilt(bar)) {
            window->removeToolBar(bar);
            // Takes the bar's separators and submenus with it, while the named actions live on as
            // children of the list.
            delete bar;
        }
    }
    // menuWidget() only looks, whereas QMainWindow::menuBar() would create an empty menu bar if
    // there were none.
    if (QWidget* menuBar = window->menuWidget(); menuBar && isBuilt(menuBar))
        delete window->menuWidget();
}
}

void ActionList::build(QMainWindow* window, const ActionLayout& layout) const
{
    // Counted before the old bars are removed, so a layout refused here leaves the window as it
    // was. A layout without a menu bar is allowed.
    const auto menuBars = std::count_if(layout.begin(), layout.end(),
                                        [](const ActionBar& b) { return b.kind == ActionBar::Kind::MenuBar; });
    if (menuBars > 1)
        throw AppError(QStringLiteral("A window has one menu bar"));
    removeBuiltBars(window);
    for (const ActionBar& bar : layout) {
        QWidget* widget = nullptr;
        if (bar.kind == ActionBar::Kind::MenuBar) {
            auto* menuBar = new QMenuBar(window);
            window->setMenuBar(menuBar);
            widget = menuBar;
        } else {
            auto* toolBar = new QToolBar(bar.caption, window);
            window->addToolBar(toolBar);
            widget = toolBar;
        }
        widget->setObjectName(bar.name);
        // Marked before it is filled, so that a bar whose addItems() throws is still found and
        // replaced by the next build.
        widget->setProperty(BuiltProperty, true);
        addItems(*this, widget, bar.items);
        widget->setHidden(!bar.visible);
    }
}

ActionLayout ActionList::capture(const QMainWindow* window) const
{
    ActionLayout layout;
    QList<QWidget*> bars;
    if (QWidget* menuBar = window->menuWidget(); menuBar && isBuilt(menuBar))
        bars.append(menuBar);
    // Toolbars come in the order of the window's children, which need not be their order on the
    // screen. The menu bar, if there is one, always goes first.
    for (QToolBar* toolBar : window->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (isBuilt(toolBar))
            bars.append(toolBar);
    }
    for (const QWidget* widget : bars) {
        ActionBar bar;
        // The list holds only toolbars and the menu widget, so whatever is not a toolbar is the
        // menu bar.
        if (auto* toolBar = qobject_cast<const QToolBar*>(widget))
            bar.caption = toolBar->windowTitle();
        else
            bar.kind = ActionBar::Kind::MenuBar;
        bar.name = widget->objectName();
        // isHidden() tells whether the bar itself was hidden. isVisible() would also be false for
        // every bar of a window that is not shown yet, and the layout would then be saved with all
        // bars off.
        bar.visible = !widget->isHidden();
        bar.items = captureItems(widget);
        layout.push_back(bar);
    }
    return layout;
}

void ActionList::saveLayout(const QMainWindow* window, const QString& path) const
{
    QJsonArray bars;
    for (const ActionBar& bar : capture(window)) {
        QJsonObject object;
        object[QLatin1String("kind")] = bar.kind == ActionBar::Kind::MenuBar ? QStringLiteral("menubar")
                                                                             : QStringLiteral("toolbar");
        object[QLatin1String("name")] = bar.name;
        object[QLatin1String("caption")] = bar.caption;
        object[QLatin1String("visible")] = bar.visible;
        object[QLatin1String("items")] = itemsToJson(bar.items);
        bars.append(object);
    }
    QJsonObject root;
    root[QLatin1String("bars")] = bars;

    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit(). When a step
    // fails, the rest are skipped and an earlier layout file stays as it was.
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) < 0
        || !file.commit())
        throw AppError(QStringLiteral("The toolbar and menu layout cannot be saved to \"%1\": %2")
                           .arg(path, file.errorString()));
}

void ActionList::restoreLayout(QMainWindow* window, const QString& path) const
{
    // read() finishes or throws before build() starts, so a file that cannot be used costs the
    // window nothing.
    build(window, LayoutReader(*this, path).read());
}

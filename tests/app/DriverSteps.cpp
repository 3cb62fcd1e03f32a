#include "DriverSteps.h"

#include <QTextLayout>
#include <cmath>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMetaEnum>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSet>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <malloc.h>
#include <map>
#include <unistd.h>

namespace {
// A text as the user reads it: no accelerator marks nor invisible
// direction marks, one line.
QString plain(QString text)
{
    text.replace(QLatin1String("&&"), QStringLiteral("\x1f"));
    text.remove(u'&');
    static const QRegularExpression marks(QStringLiteral("[\u200e\u200f\u202a-\u202e\u2066-\u2069]"));
    text.remove(marks);
    text.replace(u'\x1f', u'&');
    text.replace(u'\n', u' ');
    return text.trimmed();
}

bool sameText(const QString& shown, const QStringList& wanted)
{
    const QString text = plain(shown);
    for (const QString& one : wanted) {
        if (text.compare(plain(one), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool showsText(const QString& shown, const QStringList& wanted)
{
    const QString text = plain(shown);
    for (const QString& one : wanted) {
        if (text.contains(plain(one), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Shown, and inside no hidden widget (a tool bar hidden while one of its
// buttons was being shown leaves that button marked visible).
bool showing(const QWidget* widget)
{
    return widget->isVisible() && !widget->size().isEmpty() && (widget->isWindow() || widget->isVisibleTo(widget->window()));
}

// A window the modal window leaves reachable: itself, or a window that
// belongs to it (a preview it opened).
bool withinModal(const QWidget* window, const QWidget* modal)
{
    for (const QWidget* w = window; w; w = w->parentWidget()) {
        if (w == modal)
            return true;
    }
    return false;
}

// The windows that were the active one, the last first: where a window
// system stacks them (the window under a closed one is the one active
// before it).
QList<QPointer<QWidget>>& activeOnes()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

void noteActiveWindow()
{
    QList<QPointer<QWidget>>& windows = activeOnes();
    windows.removeAll(nullptr);
    QWidget* active = QApplication::activeWindow();
    if (!active || (!windows.isEmpty() && windows.first() == active))
        return;
    windows.removeAll(active);
    windows.prepend(active);
}

// The windows the user can reach, the one on top first: an open pop-up
// alone; else the active window, then the others as they were stacked,
// all within the modal window while one is open.
QList<QWidget*> reachableWindows()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return {popup};
    QWidget* modal = QApplication::activeModalWidget();
    QList<QWidget*> windows;
    if (QWidget* active = QApplication::activeWindow(); active && (!modal || withinModal(active, modal)))
        windows.append(active);
    if (modal && !windows.contains(modal))
        windows.append(modal);
    const auto reachable = [&](QWidget* window) {
        return window && showing(window) && !windows.contains(window) && !qobject_cast<QMenu*>(window)
               && (!modal || withinModal(window, modal));
    };
    for (const QPointer<QWidget>& window : activeOnes()) {
        if (reachable(window))
            windows.append(window);
    }
    const QList<QWidget*> all = QApplication::topLevelWidgets();
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (reachable(*it))
            windows.append(*it);
    }
    return windows;
}

QWidget* topWindow()
{
    const QList<QWidget*> windows = reachableWindows();
    return windows.isEmpty() ? nullptr : windows.first();
}

template <class Widget>
QList<Widget*> shownChildren(QWidget* window)
{
    QList<Widget*> found;
    if (auto* itself = qobject_cast<Widget*>(window); itself && showing(window))
        found.append(itself);
    for (Widget* child : window->findChildren<Widget*>()) {
        if (showing(child))
            found.append(child);
    }
    return found;
}

// The driver's input is on its way: a window being made the active one, the
// mouse being moved. Both let the events waiting meanwhile run; the driver
// does not look at the screen again (and take a next step) until the input
// went out.
bool sending = false;

// The window made the active one, as the window system makes the window a
// user clicks or types into. (The offscreen platform leaves the window under
// a modal one that closed inactive.)
void activate(QWidget* window)
{
    if (QApplication::activeWindow() == window || window->windowType() == Qt::Popup)
        return;
    const QScopedValueRollback<bool> busy(sending, true);
    window->activateWindow();
    QApplication::processEvents();
    if (QApplication::activeWindow() != window)
        QApplication::setActiveWindow(window);
}

// Where a user clicks a button: its centre; a check box or radio button on
// its mark, which a wide one leaves far from its centre.
QPoint clickPoint(QAbstractButton* button)
{
    if (!qobject_cast<QCheckBox*>(button) && !qobject_cast<QRadioButton*>(button))
        return button->rect().center();
    const int mark = button->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) / 2 + 1;
    return {button->isRightToLeft() ? button->width() - mark : mark, button->height() / 2};
}

// A widget the user can reach with the mouse or keys: shown, enabled, and in
// the open pop-up or modal window when there is one (the window system gives
// a window under them no input).
bool reachable(QWidget* widget)
{
    if (!widget || !showing(widget) || !widget->isEnabled())
        return false;
    if (QWidget* popup = QApplication::activePopupWidget())
        return widget->window() == popup;
    QWidget* modal = QApplication::activeModalWidget();
    return !modal || withinModal(widget->window(), modal);
}

// The mouse moved onto the point of a reachable widget, its window made the
// active one; false when the widget cannot be reached (anymore).
bool pointAt(QWidget* widget, QPoint point)
{
    const QPointer<QWidget> target(widget);
    if (!reachable(target))
        return false;
    const QScopedValueRollback<bool> busy(sending, true);
    activate(target->window());
    if (!reachable(target))
        return false;
    QTest::mouseMove(target, point);
    return reachable(target);
}

// A click (or a double click) at the point, as the user clicks: the mouse
// moved there first; false when the widget cannot be reached. The button
// goes down and up while the driver looks (a press or release may open a
// window that the next steps walk).
bool clickAt(QWidget* widget, QPoint point, bool twice = false)
{
    const QPointer<QWidget> target(widget);
    if (!pointAt(target, point))
        return false;
    if (twice)
        QTest::mouseDClick(target, Qt::LeftButton, {}, point);
    else
        QTest::mouseClick(target, Qt::LeftButton, {}, point);
    return true;
}

// A click on a button that reached it: false when the button, still
// there, did not take it.
bool clickButton(QAbstractButton* button)
{
    const QPointer<QAbstractButton> target(button);
    bool clicked = false;
    const QMetaObject::Connection seen = QObject::connect(button, &QAbstractButton::clicked, [&clicked] { clicked = true; });
    const bool sent = clickAt(button, clickPoint(button));
    QObject::disconnect(seen);
    return sent && (clicked || !target || !showing(target) || !target->isEnabled());
}

bool isInput(QWidget* widget)
{
    return qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractSpinBox*>(widget)
           || qobject_cast<QComboBox*>(widget) || qobject_cast<QPlainTextEdit*>(widget)
           || qobject_cast<QTextEdit*>(widget) || qobject_cast<QAbstractItemView*>(widget);
}

// An input field itself, or the first one inside a composite field.
QWidget* inputIn(QWidget* widget)
{
    if (isInput(widget))
        return widget;
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        if (showing(child) && isInput(child))
            return child;
    }
    return nullptr;
}

// The input a label names: its buddy, else the nearest input on its line
// after it in the reading direction, else the nearest one below it.
QWidget* inputBesideLabel(QLabel* label)
{
    if (label->buddy() && showing(label->buddy()))
        return inputIn(label->buddy());
    QWidget* window = label->window();
    const QRect at(label->mapTo(window, QPoint(0, 0)), label->size());
    const bool rightToLeft = label->layoutDirection() == Qt::RightToLeft;
    QWidget* beside = nullptr;
    QWidget* below = nullptr;
    int besideDistance = INT_MAX;
    int belowDistance = INT_MAX;
    for (QWidget* candidate : shownChildren<QWidget>(window)) {
        if (!isInput(candidate) || qobject_cast<QLineEdit*>(candidate->parentWidget())
            || qobject_cast<QAbstractSpinBox*>(candidate->parentWidget())
            || qobject_cast<QComboBox*>(candidate->parentWidget()))
            continue;
        const QRect rect(candidate->mapTo(window, QPoint(0, 0)), candidate->size());
        if (rect.top() <= at.center().y() && rect.bottom() >= at.center().y()) {
            const int distance = rightToLeft ? at.left() - rect.right() : rect.left() - at.right();
            if (distance >= -2 && distance < besideDistance) {
                beside = candidate;
                besideDistance = distance;
            }
        } else if (rect.top() >= at.bottom() - 2 && rect.left() < at.right() && rect.right() > at.left()) {
            const int distance = rect.top() - at.bottom();
            if (distance < belowDistance) {
                below = candidate;
                belowDistance = distance;
            }
        }
    }
    return beside ? beside : below;
}

QWidget* findInput(const QStringList& names)
{
    for (QWidget* window : reachableWindows()) {
        for (QWidget* widget : shownChildren<QWidget>(window)) {
            if (names.contains(widget->objectName()) && inputIn(widget))
                return inputIn(widget);
        }
        for (QLabel* label : shownChildren<QLabel>(window)) {
            QString text = plain(label->text());
            if (text.endsWith(u':'))
                text.chop(1);
            if (sameText(text, names) || sameText(label->text(), names)) {
                if (QWidget* input = inputBesideLabel(label))
                    return input;
            }
        }
    }
    return nullptr;
}

// An input field (findInput), or else a shown text of that object name (a
// figure the window shows, such as a document's total).
QWidget* findInputOrText(const QStringList& names)
{
    if (QWidget* input = findInput(names))
        return input;
    for (QWidget* window : reachableWindows()) {
        for (QLabel* label : shownChildren<QLabel>(window)) {
            if (names.contains(label->objectName()))
                return label;
        }
    }
    return nullptr;
}

// A standard button of a button box (OK, Yes, No, Cancel...) by its
// English name, whatever language Qt's own texts are in.
QString standardButtonName(QAbstractButton* button)
{
    auto* box = qobject_cast<QDialogButtonBox*>(button->parentWidget());
    const QDialogButtonBox::StandardButton standard = box ? box->standardButton(button) : QDialogButtonBox::NoButton;
    if (standard == QDialogButtonBox::NoButton)
        return {};
    const QMetaObject& meta = QDialogButtonBox::staticMetaObject;
    return QString::fromLatin1(meta.enumerator(meta.indexOfEnumerator("StandardButtons")).valueToKey(standard));
}

// Something to click that shows one of the texts: an entry of an open menu,
// a button (tool buttons too), a menu bar entry, a tab. The click says
// whether it went out and, on a button, was taken.
std::function<bool()> clickable(const QStringList& texts)
{
    for (QWidget* window : reachableWindows()) {
        for (QMenu* menu : shownChildren<QMenu>(window)) {
            for (QAction* action : menu->actions()) {
                if (action->isVisible() && action->isEnabled() && !action->isSeparator() && sameText(action->text(), texts))
                    return [menu = QPointer<QMenu>(menu), rect = menu->actionGeometry(action)] {
                        return clickAt(menu, rect.center());
                    };
            }
        }
        for (QAbstractButton* button : shownChildren<QAbstractButton>(window)) {
            if (button->isEnabled()
                && (sameText(button->text(), texts) || texts.contains(button->objectName())
                    || sameText(standardButtonName(button), texts)
                    || (button->text().isEmpty() && sameText(button->toolTip(), texts))))
                return [button = QPointer<QAbstractButton>(button)] { return button && clickButton(button); };
        }
        for (QMenuBar* bar : shownChildren<QMenuBar>(window)) {
            for (QAction* action : bar->actions()) {
                if (action->isVisible() && action->isEnabled() && sameText(action->text(), texts))
                    return [bar = QPointer<QMenuBar>(bar), rect = bar->actionGeometry(action)] {
                        return clickAt(bar, rect.center());
                    };
            }
        }
        for (QTabBar* bar : shownChildren<QTabBar>(window)) {
            for (int tab = 0; tab < bar->count(); ++tab) {
                if (bar->isTabEnabled(tab) && sameText(bar->tabText(tab), texts))
                    return [bar = QPointer<QTabBar>(bar), tab] { return bar && clickAt(bar, bar->tabRect(tab).center()); };
            }
        }
    }
    return {};
}

QModelIndex findItem(const QAbstractItemModel& model, const QModelIndex& parent, const QStringList& texts)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        for (int column = 0; column < model.columnCount(parent); ++column) {
            const QModelIndex index = model.index(row, column, parent);
            if (sameText(index.data().toString(), texts))
                return index;
        }
        const QModelIndex child = findItem(model, model.index(row, 0, parent), texts);
        if (child.isValid())
            return child;
    }
    return {};
}

// The view and place of an item shown with one of the texts; with under,
// the item below the node shown with one of those texts.
std::pair<QAbstractItemView*, QModelIndex> item(const QStringList& texts, const QStringList& under = {})
{
    for (QWidget* window : reachableWindows()) {
        for (QAbstractItemView* view : shownChildren<QAbstractItemView>(window)) {
            if (!view->model())
                continue;
            const QModelIndex parent = under.isEmpty() ? view->rootIndex() : findItem(*view->model(), view->rootIndex(), under);
            if (!under.isEmpty() && !parent.isValid())
                continue;
            const QModelIndex index = findItem(*view->model(), parent, texts);
            if (index.isValid())
                return {view, index};
        }
    }
    return {nullptr, {}};
}

// The item brought into view, as the user scrolls to it; its centre.
std::optional<QPoint> shownPlace(QAbstractItemView* view, const QModelIndex& index)
{
    view->scrollTo(index);
    const QRect rect = view->visualRect(index).intersected(view->viewport()->rect());
    if (rect.isEmpty())
        return std::nullopt;
    return rect.center();
}

// Where the label's drawn text stands: in its left or right half, across
// its middle, or nowhere (no text drawn).
QString inkSide(QLabel& label)
{
    const QImage image = label.grab().toImage();
    const QRgb background = image.pixel(0, 0);
    int first = image.width();
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) != background) {
                first = std::min(first, x);
                last = x;
                break;
            }
        }
    }
    if (last < 0)
        return QStringLiteral("none");
    const int half = image.width() / 2;
    return first > half ? QStringLiteral("right") : last < half ? QStringLiteral("left") : QStringLiteral("middle");
}

// Where a grid's columns stand in its view: "whole" when they fill it, else
// the side they keep to.
QString columnsSide(QTableView& table)
{
    const QHeaderView& header = *table.horizontalHeader();
    const int width = table.viewport()->width();
    if (header.length() - header.offset() >= width)
        return QStringLiteral("whole");
    int left = width;
    for (int section = 0; section < header.count(); ++section) {
        if (!header.isSectionHidden(section))
            left = std::min(left, header.sectionViewportPosition(section));
    }
    return left > 0 ? QStringLiteral("right") : QStringLiteral("left");
}

QAbstractItemView* findView(const QString& name)
{
    for (QWidget* window : reachableWindows()) {
        for (QAbstractItemView* view : shownChildren<QAbstractItemView>(window)) {
            if (view->model() && (name.isEmpty() || view->objectName() == name))
                return view;
        }
    }
    return nullptr;
}

int columnTitled(const QAbstractItemView& view, const QStringList& titles)
{
    const auto* table = qobject_cast<const QTableView*>(&view);
    for (int column = 0; column < view.model()->columnCount(view.rootIndex()); ++column) {
        if ((!table || !table->isColumnHidden(column))
            && sameText(view.model()->headerData(column, Qt::Horizontal).toString(), titles))
            return column;
    }
    return -1;
}

// What a window shows as text: its title, messages, labels, buttons,
// fields and the cells of its lists.
QStringList visibleTexts(QWidget* window)
{
    QStringList texts{window->windowTitle()};
    if (auto* box = qobject_cast<QMessageBox*>(window))
        texts.append(box->text());
    // An open menu: its entries.
    if (auto* menu = qobject_cast<QMenu*>(window)) {
        for (QAction* action : menu->actions()) {
            if (action->isVisible())
                texts.append(action->text());
        }
    }
    for (QLabel* label : shownChildren<QLabel>(window))
        texts.append(label->text());
    for (QAbstractButton* button : shownChildren<QAbstractButton>(window))
        texts.append(button->text());
    for (QLineEdit* edit : shownChildren<QLineEdit>(window))
        texts.append(edit->text());
    for (QComboBox* combo : shownChildren<QComboBox>(window))
        texts.append(combo->currentText());
    for (QGroupBox* group : shownChildren<QGroupBox>(window))
        texts.append(group->title());
    for (QTabBar* bar : shownChildren<QTabBar>(window)) {
        for (int tab = 0; tab < bar->count(); ++tab)
            texts.append(bar->tabText(tab));
    }
    for (QMenuBar* bar : shownChildren<QMenuBar>(window)) {
        for (QAction* action : bar->actions())
            texts.append(action->text());
    }
    for (QAbstractItemView* view : shownChildren<QAbstractItemView>(window)) {
        QAbstractItemModel* model = view->model();
        if (!model)
            continue;
        for (int column = 0; column < model->columnCount(view->rootIndex()); ++column)
            texts.append(model->headerData(column, Qt::Horizontal).toString());
        for (int row = 0; row < std::min(model->rowCount(view->rootIndex()), 500); ++row) {
            for (int column = 0; column < model->columnCount(view->rootIndex()); ++column)
                texts.append(model->index(row, column, view->rootIndex()).data().toString());
        }
    }
    texts.removeAll(QString());
    return texts;
}

QStringList allVisibleTexts()
{
    QStringList texts;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (showing(window))
            texts += visibleTexts(window);
    }
    return texts;
}

QString fieldText(QWidget* input)
{
    if (auto* edit = qobject_cast<QLineEdit*>(input))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(input))
        return combo->currentText();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(input))
        return spin->text();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(input))
        return edit->toPlainText();
    if (auto* edit = qobject_cast<QTextEdit*>(input))
        return edit->toPlainText();
    if (auto* label = qobject_cast<QLabel*>(input))
        return plain(label->text());
    return {};
}

// A shown window of that object name or class, or showing that title.
QWidget* shownWindow(const QStringList& names)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (showing(window)
            && (names.contains(window->objectName()) || names.contains(QString::fromLatin1(window->metaObject()->className()))
                || sameText(window->windowTitle(), names)))
            return window;
    }
    return nullptr;
}

QString oneLine(QString text)
{
    text.replace(u'\n', u' ').replace(u'\t', u' ');
    return text;
}

// A figure (an amount, a number, a date or a time): shown cut, it misleads.
bool isFigure(const QString& text)
{
    static const QRegularExpression figure(QStringLiteral("^[-+]?[0-9][0-9.,:/ -]*$"));
    return figure.match(text.trimmed()).hasMatch();
}

// The width an item view gives a text when it lays it out to draw it (and
// cuts it when the cell is narrower): in Arabic a pixel more than its
// advance, in fractions of a pixel.
int laidOutWidth(const QString& text, const QFont& font, Qt::LayoutDirection direction)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    return int(std::ceil(line.naturalTextWidth()));
}

// The columns a user cannot read whole: partly or wholly out of the view,
// narrower than their title, or narrower than a figure in one of the rows
// (a text may show its start, unless the view has the room to spare for the
// rest of it).
QStringList cutColumns(QTableView& view)
{
    const QAbstractItemModel& model = *view.model();
    const QHeaderView& header = *view.horizontalHeader();
    // The item views' text margins and the grid line the cell gives up.
    const int margin = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1) + 1;
    const int rows = std::min(model.rowCount(view.rootIndex()), 200);
    const int spare = view.viewport()->width() - header.length();
    QStringList cut;
    for (int column = 0; column < model.columnCount(view.rootIndex()); ++column) {
        if (view.isColumnHidden(column))
            continue;
        const int left = view.columnViewportPosition(column);
        const int width = view.columnWidth(column);
        bool whole = left >= 0 && left + width <= view.viewport()->width()
                     && (header.isHidden() || width >= header.sectionSizeHint(column));
        for (int row = 0; whole && row < rows; ++row) {
            const QString text = model.index(row, column, view.rootIndex()).data().toString();
            const int missing = laidOutWidth(text, view.font(), view.layoutDirection()) + margin - width;
            whole = missing <= 0 || (!isFigure(text) && missing > spare);
        }
        if (!whole)
            cut.append(oneLine(model.headerData(column, Qt::Horizontal).toString()));
    }
    return cut;
}

// The text shows whole in the box's text field.
bool fitsBox(QComboBox& box, const QString& text)
{
    QStyleOptionComboBox option;
    option.initFrom(&box);
    const int room = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box).width();
    return box.fontMetrics().horizontalAdvance(text) <= room;
}

// The longest row of the box's drop-down list when the box is too narrow
// to show it whole; empty when every row fits.
QString rowCut(QComboBox& box)
{
    QString longest;
    for (int row = 0; row < box.count(); ++row) {
        const QString text = box.itemText(row);
        if (box.fontMetrics().horizontalAdvance(text) > box.fontMetrics().horizontalAdvance(longest))
            longest = text;
    }
    return fitsBox(box, longest) ? QString() : longest;
}

// The hint of an empty line edit shows whole: the box's font elides
// nothing of it within the room its contents leave for text (the style's
// contents less the text margins and two pixels on each side).
bool hintFits(QLineEdit& edit)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    const QMargins margins = edit.textMargins();
    const int room =
        edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit).width() - margins.left() - margins.right() - 4;
    return edit.fontMetrics().elidedText(edit.placeholderText(), Qt::ElideRight, room) == edit.placeholderText();
}

// A date or time box that shows its day right of its year, or its hour
// right of its minutes ("2024-12-31" for 31-12-2024, as a right-to-left
// box turns it): the grids and reports write them from the left.
bool readsMirrored(QDateTimeEdit& box)
{
    auto* text = box.findChild<QLineEdit*>();
    if (!text || box.sectionCount() < 2)
        return false;
    // Where each section's text starts in the box's text, in its order.
    QHash<int, qsizetype> starts;
    qsizetype from = 0;
    for (int i = 0; i < box.sectionCount(); ++i) {
        const QDateTimeEdit::Section section = box.sectionAt(i);
        from = text->text().indexOf(box.sectionText(section), from);
        if (from < 0)
            return false;
        starts.insert(section, from);
        from += box.sectionText(section).size();
    }
    const auto shownAt = [text](qsizetype position) {
        const int kept = text->cursorPosition();
        text->setCursorPosition(int(position) + 1);
        const int x = text->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        text->setCursorPosition(kept);
        return x;
    };
    const auto rightOf = [&](QDateTimeEdit::Section first, QDateTimeEdit::Section last) {
        return starts.contains(first) && starts.contains(last) && shownAt(starts[first]) > shownAt(starts[last]);
    };
    return rightOf(QDateTimeEdit::DaySection, QDateTimeEdit::YearSection)
           || rightOf(QDateTimeEdit::HourSection, QDateTimeEdit::MinuteSection);
}

// The process's resident memory in KB: in all, of its own (anonymous,
// the heaps and the database engine's caches among it) and of files (the
// program's and libraries' code, fonts).
struct Resident {
    qint64 all = -1;
    qint64 anonymous = -1;
    qint64 files = -1;
};

Resident residentKb()
{
    Resident resident;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return resident;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const qint64 kb = line.mid(line.indexOf(':') + 1).simplified().split(' ').value(0).toLongLong();
        if (line.startsWith("VmRSS:"))
            resident.all = kb;
        else if (line.startsWith("RssAnon:"))
            resident.anonymous = kb;
        else if (line.startsWith("RssFile:"))
            resident.files = kb;
    }
    return resident;
}

// What the allocator has handed out and not had back (the blocks in use in
// its heaps and its mapped blocks), and the free blocks it keeps in its
// heaps for reuse.
struct Heap {
    qint64 live = 0;
    qint64 keptFree = 0;
};

Heap heap()
{
    const struct mallinfo2 info = mallinfo2();
    return {qint64(info.uordblks + info.hblkhd), qint64(info.fordblks)};
}

// Every QObject under the application object or a top-level widget, and
// every widget, by class.
std::map<QByteArray, int> objectsByClass()
{
    QList<QObject*> roots{qApp};
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // A window with a parent is counted under its parent.
        if (!window->parent())
            roots.append(window);
    }
    std::map<QByteArray, int> counts;
    QSet<QObject*> seen;
    for (QObject* root : roots) {
        seen.insert(root);
        for (QObject* child : root->findChildren<QObject*>())
            seen.insert(child);
    }
    // A widget kept by something other than a window (a parentless
    // object) is counted too.
    for (QWidget* widget : QApplication::allWidgets())
        seen.insert(widget);
    for (QObject* object : std::as_const(seen)) {
        QByteArray name = object->metaObject()->className();
        // A plain widget (a panel, a picture over a window) by its name
        // too, else by what holds it.
        if (name == "QWidget") {
            const QObject* holder = object->parent();
            name += '(' + (!object->objectName().isEmpty() ? object->objectName().toUtf8()
                           : holder ? QByteArray("in ") + holder->metaObject()->className() + ' ' + holder->objectName().toUtf8()
                                    : QByteArray("window"))
                    + ')';
        }
        ++counts[name];
    }
    return counts;
}

// The rows a grid shows whole.
int wholeRows(QTableView& view)
{
    const int height = view.viewport()->height();
    const int count = view.model()->rowCount(view.rootIndex());
    int rows = 0;
    for (int row = view.rowAt(0); row >= 0 && row < count && view.rowViewportPosition(row) + view.rowHeight(row) <= height;
         ++row)
        ++rows;
    // A grid with fewer rows: the rows its height would show.
    if (count <= rows || rows == 0) {
        const int rowHeight = view.verticalHeader()->defaultSectionSize();
        rows = rowHeight > 0 ? height / rowHeight : 0;
    }
    return rows;
}

// A picture of the window animation is on the screen.
bool animationShown()
{
    for (QWidget* window : reachableWindows()) {
        for (QWidget* widget : shownChildren<QWidget>(window)) {
            if (widget->objectName() == QLatin1String("AnimateFormWindowOverlay"))
                return true;
        }
    }
    return false;
}
}

DriverSteps::DriverSteps(const QString& stepsFile, QFile& log, const QString& shotFolder)
    : m_log(log), m_shots(shotFolder)
{
    QFile file(stepsFile);
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            const QStringList words = QString::fromUtf8(line).split(u'\t');
            // A pick is two steps: the list opened, then its item clicked.
            if (words.first() == QLatin1String("answer") && words.size() == 3) {
                m_answers.append(words.mid(1));
            } else if (words.first() == QLatin1String("screens")) {
                m_readScreens = true;
            } else if (words.first() == QLatin1String("pick") && words.size() == 3) {
                m_steps.append({QStringLiteral("press"), words[1], line});
                m_steps.append({QStringLiteral("popup"), words[2], line});
            } else {
                m_steps.append(words);
            }
        }
    }
    write(QStringLiteral("steps\t%1").arg(m_steps.size()));
    const int timeout = qEnvironmentVariableIntValue("ORBLEK_DRIVER_TIMEOUT");
    if (timeout > 0)
        m_timeoutMs = timeout;
}

void DriverSteps::write(const QString& line)
{
    if (m_log.isOpen())
        m_log.write(line.toUtf8() + '\n');
}

void DriverSteps::shoot(QWidget* window, const QString& name) const
{
    if (window && !m_shots.isEmpty()) {
        QDir().mkpath(m_shots);
        window->grab().save(m_shots + u'/' + name + QStringLiteral(".png"));
    }
}

void DriverSteps::fail(const QString& reason)
{
    const QStringList& step = m_steps[m_next];
    write(QStringLiteral("fail\t%1\t%2\t%3").arg(m_next + 1).arg(oneLine(step.join(u' ')), reason));
    QWidget* active = QApplication::activeWindow();
    QWidget* focus = QApplication::focusWidget();
    write(QStringLiteral("window\tactive: %1, focus: %2 %3")
              .arg(active ? active->objectName() : QStringLiteral("none"),
                   focus ? QString::fromLatin1(focus->metaObject()->className()) : QStringLiteral("none"),
                   focus ? focus->objectName() : QString()));
    for (QWidget* window : reachableWindows()) {
        write(QStringLiteral("window\t%1\t%2").arg(window->objectName(), oneLine(window->windowTitle())));
        for (const QString& text : visibleTexts(window))
            write(QStringLiteral("seen\t") + oneLine(text));
    }
    shoot(topWindow(), QStringLiteral("fail"));
    m_log.close();
    ::_exit(97);
}

void DriverSteps::readScreens()
{
    if (!m_readScreens)
        return;
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]{2,}"));
    for (const QString& text : allVisibleTexts()) {
        const QString line = oneLine(text);
        if (line.contains(latin) && !m_screenTexts.contains(line)) {
            m_screenTexts.insert(line);
            write(QStringLiteral("screen\t") + line);
        }
    }
}

bool DriverSteps::answerStandingQuestion()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    const QStringList texts = visibleTexts(modal);
    for (const QStringList& rule : std::as_const(m_answers)) {
        const QStringList question = rule.value(0).split(u'|');
        if (std::none_of(texts.cbegin(), texts.cend(), [&](const QString& text) { return showsText(text, question); }))
            continue;
        if (auto click = clickable(rule.value(1).split(u'|'))) {
            write(QStringLiteral("answered\t") + rule.join(u' '));
            m_acting = true;
            QTimer::singleShot(0, qApp, [this, click] {
                m_acting = false;
                click();
            });
            return true;
        }
    }
    return false;
}

void DriverSteps::reportWindowsOutside()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip || !window->screen())
            continue;
        const QRect frame = window->frameGeometry();
        if (window->screen()->geometry().contains(frame)) {
            m_outside.remove(window);
            continue;
        }
        if (m_outside.value(window) == frame)
            continue;
        m_outside.insert(window, frame);
        const QString name = window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : window->objectName();
        write(QStringLiteral("outside\t%1: %2,%3 %4x%5 (%6)")
                  .arg(name)
                  .arg(frame.x())
                  .arg(frame.y())
                  .arg(frame.width())
                  .arg(frame.height())
                  .arg(oneLine(window->windowTitle())));
    }
}

void DriverSteps::poll()
{
    noteActiveWindow();
    reportWindowsOutside();
    // The time a step waits counts while the program takes input: a gap
    // between two looks counts for no more than a few looks' time, so a
    // program kept busy (by its own work or a loaded machine) makes the walk
    // slower, not failed.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 gap = m_lastLook < 0 ? 0 : now - m_lastLook;
    m_lastLook = now;
    if (m_waited >= 0)
        m_waited += std::min<qint64>(gap, CountedGapMs);
    if (m_acting)
        return;
    // Done once the last step's input went out (a step that writes to the
    // log writes before "done").
    if (!sending && !active()) {
        if (!m_done) {
            readScreens();
            write(QStringLiteral("done"));
        }
        m_done = true;
        return;
    }
    // A window just shown is still laying itself out: the user's eye and
    // hand need a moment too, and the program a few turns of its event loop.
    QWidget* top = topWindow();
    if (top && m_lastTop != top) {
        m_lastTop = top;
        m_topSince = now;
        m_topLooks = 0;
    }
    ++m_topLooks;
    if (top && (now - m_topSince < 150 || m_topLooks < 3))
        return;
    // A question that comes while input is on its way (a window made the
    // active one gives its grid the focus back, which asks) is answered;
    // nothing else is done before the input went out.
    if (answerStandingQuestion() || sending)
        return;
    if (m_waited < 0)
        m_waited = 0;
    std::function<bool()> action;
    m_reason.clear();
    const QStringList step = m_steps[m_next];
    const QString verb = step.value(0);
    // "<kept>": the text kept last, as the user read it off the screen.
    const QStringList texts = step.value(1) == QLatin1String("<kept>") ? QStringList{m_kept} : step.value(1).split(u'|');
    // The step's work: input that says whether it went out and was taken
    // (false: the step is looked at again), or work that always is done.
    const auto act = [&](auto work) {
        if constexpr (std::is_void_v<decltype(work())>)
            action = [work] {
                work();
                return true;
            };
        else
            action = std::move(work);
    };

    if (verb == QLatin1String("window")) {
        if (shownWindow(texts))
            act([] {});
        m_reason = QStringLiteral("no such window");
    } else if (verb == QLatin1String("click")) {
        if (auto click = clickable(texts)) {
            // A message box always closes on its button: one that did not
            // (the click came while it was still being shown) is clicked
            // again.
            QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            act([click, box] { return click() && !(box && box->isVisible() && QApplication::activeModalWidget() == box); });
        }
        m_reason = QStringLiteral("nothing to click shows that text");
    } else if (verb == QLatin1String("item") || verb == QLatin1String("open")) {
        const auto [view, index] = item(texts, step.value(2).isEmpty() ? QStringList() : step.value(2).split(u'|'));
        if (view) {
            if (const auto place = shownPlace(view, index)) {
                const bool twice = verb == QLatin1String("open");
                act([view = QPointer<QAbstractItemView>(view), point = *place, twice] {
                    if (!view)
                        return false;
                    return clickAt(view->viewport(), point, twice);
                });
            }
        }
        m_reason = QStringLiteral("no list shows that item");
    } else if (verb == QLatin1String("menu")) {
        // A right click on the item: the button, then the pop-up menu the
        // window system asks the view for.
        const auto [view, index] = item(texts);
        if (view) {
            if (const auto place = shownPlace(view, index)) {
                act([view = QPointer<QAbstractItemView>(view), point = *place] {
                    if (!view || !pointAt(view->viewport(), point))
                        return false;
                    QWidget* viewport = view->viewport();
                    QTest::mouseClick(viewport, Qt::RightButton, {}, point);
                    QContextMenuEvent menu(QContextMenuEvent::Mouse, point, viewport->mapToGlobal(point));
                    QApplication::sendEvent(viewport, &menu);
                    return QApplication::activePopupWidget() != nullptr;
                });
            }
        }
        m_reason = QStringLiteral("no list shows that item");
    } else if (verb == QLatin1String("drag")) {
        // The mouse pressed on the item, moved and let go over an item or
        // the middle of a list (by name); every event goes to the view the
        // button went down in, as with a real mouse.
        const auto [view, index] = item(texts);
        auto [toView, toIndex] = item(step.value(2).split(u'|'));
        if (!toView)
            toView = findView(step.value(2));
        if (view && toView) {
            const auto from = shownPlace(view, index);
            const auto to = toIndex.isValid() ? shownPlace(toView, toIndex) : std::optional(toView->viewport()->rect().center());
            if (from && to) {
                act([view = QPointer<QAbstractItemView>(view), toView = QPointer<QAbstractItemView>(toView), from = *from, to = *to] {
                    if (!view || !toView || !pointAt(view->viewport(), from))
                        return false;
                    QWidget* source = view->viewport();
                    const QPoint end = source->mapFromGlobal(toView->viewport()->mapToGlobal(to));
                    QTest::mousePress(source, Qt::LeftButton, {}, from);
                    for (int part = 1; part <= 8; ++part)
                        QTest::mouseMove(source, from + (end - from) * part / 8);
                    QTest::mouseRelease(source, Qt::LeftButton, {}, end);
                    return true;
                });
            }
        }
        m_reason = QStringLiteral("no list shows the item to drag or the place to drop it");
    } else if (verb == QLatin1String("field") || verb == QLatin1String("press")) {
        if (QWidget* input = findInput(texts); input && input->isEnabled()) {
            const bool select = verb == QLatin1String("field");
            act([input = QPointer<QWidget>(input), select] {
                if (!input || !clickAt(input, input->rect().center()))
                    return false;
                if (select && QApplication::focusWidget())
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
                return true;
            });
        }
        m_reason = QStringLiteral("no input field of that name or label");
    } else if (verb == QLatin1String("popup")) {
        // A drop-down list may let a click too soon after it opened go by:
        // the user clicks again.
        QWidget* popup = QApplication::activePopupWidget();
        QAbstractItemView* view = popup ? popup->findChild<QAbstractItemView*>() : nullptr;
        if (view && view->model()) {
            // An entry that reads the text, else one that begins with it
            // ("January" finds "January - يناير").
            QModelIndex index = findItem(*view->model(), view->rootIndex(), texts);
            for (int row = 0; !index.isValid() && row < view->model()->rowCount(view->rootIndex()); ++row) {
                const QModelIndex entry = view->model()->index(row, 0, view->rootIndex());
                for (const QString& text : texts) {
                    if (plain(entry.data().toString()).startsWith(plain(text) + u' '))
                        index = entry;
                }
            }
            if (index.isValid()) {
                if (const auto place = shownPlace(view, index)) {
                    act([view = QPointer<QAbstractItemView>(view), point = *place] {
                        return view && clickAt(view->viewport(), point) && QApplication::activePopupWidget() != view->window();
                    });
                }
            }
        }
        m_reason = QStringLiteral("no open list shows that item");
    } else if (verb == QLatin1String("type") || verb == QLatin1String("key")) {
        if (QApplication::focusWidget() || topWindow()) {
            const QString text = step.value(1) == QLatin1String("<kept>") ? m_kept : step.value(1);
            const bool typing = verb == QLatin1String("type");
            act([text, typing] {
                // A window where nothing has the focus is made the active
                // one first, as the window system makes it when the user
                // turns to it: its widget taking the focus back may ask a
                // question, which the next looks see.
                if (!QApplication::focusWidget() && topWindow())
                    activate(topWindow());
                // An open menu takes the keys, as the window system gives
                // them to it; a window where nothing has the focus takes
                // them itself.
                QWidget* popup = QApplication::activePopupWidget();
                QPointer<QWidget> focus = QApplication::focusWidget();
                if (popup && (!focus || (focus != popup && !popup->isAncestorOf(focus))))
                    focus = popup;
                if (!focus && !typing)
                    focus = topWindow();
                if (!reachable(focus))
                    return false;
                if (typing) {
                    // Each key to the widget that has the focus then: a key
                    // may move it (to a cell's editor).
                    for (const QChar character : text) {
                        QWidget* now = QApplication::focusWidget();
                        if (!now)
                            continue;
                        // A letter no Latin key gives (Arabic) comes as a
                        // key event carrying its text, as an input method
                        // sends it.
                        if (character.unicode() < 128)
                            QTest::keyClicks(now, QString(character));
                        else
                            QTest::sendKeyEvent(QTest::Click, now, Qt::Key_unknown, QString(character), Qt::NoModifier);
                    }
                } else {
                    const QKeyCombination key = QKeySequence::fromString(text)[0];
                    QTest::keyClick(focus, key.key(), key.keyboardModifiers());
                }
                return true;
            });
        }
        m_reason = QStringLiteral("no widget has the focus");
    } else if (verb == QLatin1String("cell") || verb == QLatin1String("cell2")) {
        QAbstractItemView* view = findView(step.value(1));
        const int column = view ? columnTitled(*view, step.value(3).split(u'|')) : -1;
        if (view && column >= 0) {
            const int rows = view->model()->rowCount(view->rootIndex());
            const int row = step.value(2) == QLatin1String("last") ? rows - 1 : step.value(2).toInt() - 1;
            if (row >= 0 && row < rows) {
                const bool twice = verb == QLatin1String("cell2");
                if (const auto place = shownPlace(view, view->model()->index(row, column, view->rootIndex())))
                    act([view = QPointer<QAbstractItemView>(view), point = *place, twice] {
                        if (!view || !clickAt(view->viewport(), point))
                            return false;
                        if (twice && view)
                            clickAt(view->viewport(), point, true);
                        return true;
                    });
            }
        }
        m_reason = QStringLiteral("no grid with that row and column");
    } else if (verb == QLatin1String("heading")) {
        auto* view = qobject_cast<QTableView*>(findView(step.value(1)));
        const int column = view ? columnTitled(*view, step.value(2).split(u'|')) : -1;
        if (view && column >= 0) {
            QHeaderView* header = view->horizontalHeader();
            const QPoint point(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
            if (header->viewport()->rect().contains(point))
                act([header = QPointer<QHeaderView>(header), point] { return header && clickAt(header->viewport(), point); });
        }
        m_reason = QStringLiteral("no grid shows a column of that title");
    } else if (verb == QLatin1String("disabled")) {
        bool enabled = false;
        bool shown = false;
        for (QWidget* window : reachableWindows()) {
            for (QAbstractButton* button : shownChildren<QAbstractButton>(window)) {
                if (sameText(button->text(), texts)) {
                    shown = true;
                    enabled = enabled || button->isEnabled();
                }
            }
            for (QMenu* menu : shownChildren<QMenu>(window)) {
                for (QAction* action : menu->actions()) {
                    if (action->isVisible() && sameText(action->text(), texts)) {
                        shown = true;
                        enabled = enabled || action->isEnabled();
                    }
                }
            }
        }
        if (shown && !enabled)
            act([] {});
        m_reason = shown ? QStringLiteral("the button can be clicked") : QStringLiteral("no button shows that text");
    } else if (verb == QLatin1String("expect") || verb == QLatin1String("absent")) {
        bool found = false;
        for (const QString& text : allVisibleTexts())
            found = found || showsText(text, texts);
        if (found == (verb == QLatin1String("expect")))
            act([] {});
        m_reason = found ? QStringLiteral("the text is shown") : QStringLiteral("the text is not shown");
    } else if (verb == QLatin1String("keep")) {
        for (const QString& text : allVisibleTexts()) {
            if (showsText(text, texts)) {
                act([this, kept = plain(text).section(QStringLiteral(": "), -1).trimmed()] { m_kept = kept; });
                break;
            }
        }
        m_reason = QStringLiteral("the text is not shown");
    } else if (verb == QLatin1String("see")) {
        if (QAbstractItemView* view = findView(step.value(1))) {
            act([this, view, name = step.value(2, step.value(1))] {
                QAbstractItemModel* model = view->model();
                const auto* table = qobject_cast<QTableView*>(view);
                QList<int> columns;
                for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
                    if (!table || !table->isColumnHidden(column))
                        columns.append(column);
                }
                if (table) {
                    std::sort(columns.begin(), columns.end(), [table](int a, int b) {
                        return table->horizontalHeader()->visualIndex(a) < table->horizontalHeader()->visualIndex(b);
                    });
                }
                // Titles as the user sees them: none while the title row is hidden.
                QStringList titles;
                for (int column : columns) {
                    if (!table || !table->horizontalHeader()->isHidden())
                        titles.append(oneLine(model->headerData(column, Qt::Horizontal).toString()));
                }
                write(QStringLiteral("grid\t%1\t%2").arg(name, titles.join(u'\x1f')));
                for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
                    QStringList cells;
                    for (int column : columns)
                        cells.append(oneLine(model->index(row, column, view->rootIndex()).data().toString()));
                    write(QStringLiteral("row\t%1\t%2").arg(name, cells.join(u'\x1f')));
                }
            });
        }
        m_reason = QStringLiteral("no such grid");
    } else if (verb == QLatin1String("value")) {
        if (QWidget* input = findInputOrText(texts))
            act([this, input, name = step.value(2, step.value(1))] {
                write(QStringLiteral("value\t%1\t%2").arg(name, oneLine(fieldText(input))));
            });
        m_reason = QStringLiteral("no input field or shown text of that name or label");
    } else if (verb == QLatin1String("title")) {
        QWidget* window = shownWindow(texts);
        if (window && sameText(window->windowTitle(), step.value(2).split(u'|')))
            act([] {});
        m_reason = window ? QStringLiteral("the window's title is ") + window->windowTitle() : QStringLiteral("no such window");
    } else if (verb == QLatin1String("whole")) {
        // Every button of the window as wide as its text needs (right to
        // left, a text beside an icon is drawn at the button's edge, cut).
        if (QWidget* window = shownWindow(texts)) {
            QStringList cut;
            for (QAbstractButton* button : shownChildren<QAbstractButton>(window)) {
                if (!button->text().isEmpty()
                    && (button->width() < button->sizeHint().width() || (button->isRightToLeft() && !button->icon().isNull())))
                    cut.append(plain(button->text()));
            }
            if (cut.isEmpty())
                act([] {});
            m_reason = QStringLiteral("buttons cut: ") + cut.join(QStringLiteral(", "));
        } else {
            m_reason = QStringLiteral("no such window");
        }
    } else if (verb == QLatin1String("wholebox")) {
        // Every row of the drop-down list fits the box's text field.
        if (auto* box = qobject_cast<QComboBox*>(findInput(texts))) {
            QStringList cut;
            for (int row = 0; row < box->count(); ++row) {
                if (!fitsBox(*box, box->itemText(row)))
                    cut.append(box->itemText(row));
            }
            if (cut.isEmpty())
                act([] {});
            m_reason = QStringLiteral("rows cut: ") + cut.join(QStringLiteral(", "));
        } else {
            m_reason = QStringLiteral("no drop-down list of that name or label");
        }
    } else if (verb == QLatin1String("own")) {
        QWidget* window = shownWindow(texts);
        if (window && window->windowType() == Qt::Window)
            act([] {});
        m_reason = window ? QStringLiteral("the window is kept above another one") : QStringLiteral("no such window");
    } else if (verb == QLatin1String("side")) {
        auto* table = qobject_cast<QTableView*>(findView(step.value(1)));
        auto* label = table ? nullptr : qobject_cast<QLabel*>(findInputOrText(texts));
        if (table || label)
            act([this, table, label, name = step.value(2, step.value(1))] {
                write(QStringLiteral("side\t%1\t%2").arg(name, table ? columnsSide(*table) : inkSide(*label)));
            });
        m_reason = QStringLiteral("no label or grid of that name");
    } else if (verb == QLatin1String("place")) {
        if (QWidget* window = shownWindow(texts))
            act([this, window, name = step.value(2, step.value(1))] {
                write(QStringLiteral("place\t%1\t%2 %3").arg(name).arg(window->x()).arg(window->y()));
            });
        m_reason = QStringLiteral("no such window");
    } else if (verb == QLatin1String("view")) {
        if (auto* table = qobject_cast<QTableView*>(findView(step.value(1))))
            act([this, table, name = step.value(2, step.value(1))] {
                const QStringList cut = cutColumns(*table);
                write(QStringLiteral("view\t%1\t%2 %3 %4").arg(name).arg(wholeRows(*table)).arg(cut.size()).arg(cut.join(u'\x1f')));
                QStringList widths;
                for (int column = 0; column < table->model()->columnCount(table->rootIndex()); ++column)
                    widths << QString::number(table->isColumnHidden(column) ? 0 : table->columnWidth(column));
                write(QStringLiteral("widths\t%1\t%2").arg(name, widths.join(u' ')));
            });
        m_reason = QStringLiteral("no such grid");
    } else if (verb == QLatin1String("current")) {
        // The grid's current row: its number (from 1, 0 for none), whether
        // the view shows it whole, and its cells.
        if (auto* table = qobject_cast<QTableView*>(findView(step.value(1))))
            act([this, table, name = step.value(2, step.value(1))] {
                const int row = table->currentIndex().isValid() ? table->currentIndex().row() : -1;
                const int top = row >= 0 ? table->rowViewportPosition(row) : -1;
                const bool shown = top >= 0 && top + table->rowHeight(row) <= table->viewport()->height();
                QStringList cells{QString::number(row + 1), shown ? QStringLiteral("shown") : QStringLiteral("hidden")};
                for (int column = 0; row >= 0 && column < table->model()->columnCount(table->rootIndex()); ++column) {
                    if (!table->isColumnHidden(column))
                        cells.append(oneLine(table->model()->index(row, column, table->rootIndex()).data().toString()));
                }
                write(QStringLiteral("current\t%1\t%2").arg(name, cells.join(u'\x1f')));
            });
        m_reason = QStringLiteral("no such grid");
    } else if (verb == QLatin1String("latin")) {
        if (QWidget* window = shownWindow(texts))
            act([this, window] {
                static const QRegularExpression latin(QStringLiteral("[A-Za-z]{2,}")), arabic(QStringLiteral("\\p{Arabic}"));
                for (const QString& text : visibleTexts(window)) {
                    if (text.contains(latin))
                        write(QStringLiteral("latin\t") + oneLine(text));
                    if (text.contains(arabic))
                        write(QStringLiteral("arabic\t") + oneLine(text));
                }
                for (QComboBox* box : shownChildren<QComboBox>(window)) {
                    const QString cut = rowCut(*box);
                    if (!cut.isEmpty())
                        write(QStringLiteral("narrow\t%1: %2").arg(box->objectName(), oneLine(cut)));
                }
                for (QLineEdit* edit : shownChildren<QLineEdit>(window)) {
                    if (edit->text().isEmpty() && !edit->placeholderText().isEmpty() && !hintFits(*edit))
                        write(QStringLiteral("narrow\t%1: %2").arg(edit->objectName(), oneLine(edit->placeholderText())));
                }
                for (QDateTimeEdit* box : shownChildren<QDateTimeEdit>(window)) {
                    if (readsMirrored(*box))
                        write(QStringLiteral("mirrored\t%1: %2").arg(box->objectName(), box->text()));
                }
            });
        m_reason = QStringLiteral("no such window");
    } else if (verb == QLatin1String("moving")) {
        if (animationShown())
            act([] {});
        m_reason = QStringLiteral("no picture of the window animation on the screen");
    } else if (verb == QLatin1String("memory")) {
        act([this, label = step.value(1)] {
            const std::map<QByteArray, int> counts = objectsByClass();
            int objects = 0;
            QStringList classes;
            for (const auto& [name, count] : counts) {
                objects += count;
                classes.append(QStringLiteral("%1=%2").arg(QString::fromLatin1(name)).arg(count));
            }
            const Resident resident = residentKb();
            const Heap allocated = heap();
            write(QStringLiteral("memory\t%1\t%2\t%3\t%4\t%5\t%6\t%7")
                      .arg(label)
                      .arg(resident.all)
                      .arg(allocated.live)
                      .arg(objects)
                      .arg(resident.anonymous)
                      .arg(resident.files)
                      .arg(allocated.keptFree));
            write(QStringLiteral("objects\t%1\t%2").arg(label, classes.join(u'\x1f')));
        });
    } else if (verb == QLatin1String("shot")) {
        // The picture of what the window shows once its animation is over.
        if (QWidget* window = topWindow(); window && !animationShown())
            act([this, window, name = step.value(1)] { shoot(window, name); });
        m_reason = QStringLiteral("no window, or its animation does not end");
    } else {
        m_reason = QStringLiteral("unknown step");
        fail(m_reason);
    }

    if (!action) {
        if (m_waited > m_timeoutMs)
            fail(m_reason);
        return;
    }
    // The step counts as done before its input goes out, and the input goes
    // out after this look: a click that opens a modal window returns only
    // when it closes, and the next looks run meanwhile, from that window's
    // own event loop (a timer does not fire while it is being handled).
    // Input that did not go out or was not taken (the screen changed between
    // the look and the input) leaves the step to be looked at again, unless
    // later steps were walked meanwhile.
    readScreens();
    write(QStringLiteral("step\t%1\t%2").arg(m_next + 1).arg(oneLine(step.join(u' '))));
    ++m_next;
    const qint64 waited = m_waited;
    m_waited = -1;
    m_acting = true;
    QTimer::singleShot(0, qApp, [this, action, waited, next = m_next] {
        m_acting = false;
        if (action() || m_next != next || m_done)
            return;
        --m_next;
        m_waited = waited;
        write(QStringLiteral("again\t%1").arg(m_next + 1));
        if (m_waited > m_timeoutMs)
            fail(QStringLiteral("the input did not reach its target"));
    });
}

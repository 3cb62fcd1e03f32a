/*
 * Collects the texts a form shows into a flat list, and tells whether a text holds Arabic script.
 * formTexts() visits the form and then its descendants, and add() drops empty texts, so an entry
 * is identified by its owner and part and not by its position.
 */
#include "tests/support/FormTexts.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTabBar>
#include <QTableView>

#include <algorithm>

namespace {
void add(QList<FormText>& texts, const void* owner, int part, const QString& text)
{
    if (!text.isEmpty())
        texts.append({owner, part, text});
}
}

QList<FormText> formTexts(QWidget* form)
{
    QList<FormText> texts;
    QWidgetList widgets = form->findChildren<QWidget*>();
    // findChildren() leaves out the form itself, whose title and tool tip count too.
    widgets.prepend(form);
    for (QWidget* widget : widgets) {
        // Part -1 keeps the tool tip apart from the widget's own texts, which are numbered from 0.
        add(texts, widget, -1, widget->toolTip());
        if (widget->isWindow())
            add(texts, widget, 0, widget->windowTitle());
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            add(texts, widget, 0, label->text());
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            add(texts, widget, 0, button->text());
        if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            add(texts, widget, 0, group->title());
        if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                add(texts, widget, i, tabs->tabText(i));
        }
        // A view without a model has no column titles to read.
        if (const auto* table = qobject_cast<const QTableView*>(widget); table && table->model()) {
            for (int i = 0; i < table->model()->columnCount(); ++i)
                add(texts, widget, i, table->model()->headerData(i, Qt::Horizontal).toString());
        }
    }
    return texts;
}

bool writesArabic(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Arabic; });
}

/*
 * Ties an edit control to one field through a FieldDataLink, which holds the data source, the
 * field name and the modified flag. Typing goes through beginTyping and is written later by leave,
 * while a click or pick goes through commitChange and is written at once. Dataset calls that can
 * fail run inside runUserAction, whose result tells whether they went through. The label search at
 * the top serves refusalName alone.
 */
#include "platform/ui/DataAwareControl.h"

#include "platform/core/UiText.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/UserAction.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>

namespace {
QLabel* labelOf(QLayoutItem* item)
{
    // An item holding a spacer or a nested layout has no widget, and the cast passes that null on.
    return item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
}

// The label that names box in layout or in a layout nested in it: the
// form row's label, the grid cell before the box on its row, the item
// before it in a row of boxes.
QLabel* labelBeside(const QLayout* layout, const QWidget* box)
{
    const int at = layout->indexOf(box);
    // The layout that holds box decides the answer: without a label there, the result is null and
    // no other layout is tried.
    if (at >= 0) {
        if (const auto* form = qobject_cast<const QFormLayout*>(layout))
            return qobject_cast<QLabel*>(form->labelForField(const_cast<QWidget*>(box)));
        if (const auto* grid = qobject_cast<const QGridLayout*>(layout)) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(at, &row, &column, &rows, &columns);
            return column > 0 ? labelOf(grid->itemAtPosition(row, column - 1)) : nullptr;
        }
        if (qobject_cast<const QBoxLayout*>(layout) && at > 0)
            return labelOf(layout->itemAt(at - 1));
        return nullptr;
    }
    for (int i = 0; i < layout->count(); ++i)
        if (const QLayout* inner = layout->itemAt(i)->layout())
            if (QLabel* label = labelBeside(inner, box))
                return label;
    return nullptr;
}

// The text of the label that names box: the label whose buddy it is, else
// the label beside it in its parent's layout; empty when none.
QString boxLabelText(const QWidget* box)
{
    const QWidget* parent = box->parentWidget();
    if (!parent)
        return {};
    // A buddy wins over position, so a label placed elsewhere under the same parent still names
    // box.
    for (const QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->buddy() == box)
            return label->text();
    const QLabel* beside = parent->layout() ? labelBeside(parent->layout(), box) : nullptr;
    return beside ? beside->text() : QString();
}
}

DataAwareControl::DataAwareControl() : m_link(std::make_unique<FieldDataLink>()) {}

// Defined here because unique_ptr needs the complete FieldDataLink to delete it, and the header
// only declares it.
DataAwareControl::~DataAwareControl() = default;

DataSource* DataAwareControl::dataSource() const
{
    return m_link->dataSource();
}

void DataAwareControl::setDataSource(DataSource* source)
{
    m_link->setDataSource(source);
}

QString DataAwareControl::dataField() const
{
    return m_link->fieldName();
}

void DataAwareControl::setDataField(const QString& fieldName)
{
    m_link->setFieldName(fieldName);
}

Field* DataAwareControl::field() const
{
    return m_link->field();
}

bool DataAwareControl::beginTyping()
{
    // Later keystrokes of a change already begun stop here, without asking for edit again.
    if (m_link->modified())
        return true;
    bool editing = false;
    runUserAction([&] { editing = m_link->edit(); });
    if (editing)
        m_link->setModified();
    else
        m_link->reset();
    return editing;
}

void DataAwareControl::commitChange()
{
    bool editing = false;
    const bool written = runUserAction([&] {
        editing = m_link->edit();
        if (editing) {
            m_link->setModified();
            m_link->updateRecord();
        }
    });
    // Both are tested because edit can return false without throwing, which leaves written true.
    if (!written || !editing)
        m_link->reset();
}

bool DataAwareControl::leave()
{
    return runUserAction([&] { link().updateRecord(); });
}

QString DataAwareControl::refusalName(const QWidget& box) const
{
    // Call only while field() is not null.
    const QString label = field()->displayLabel();
    if (!uiCaptionMissing(label))
        return uiCaption(label);
    QString shown = boxLabelText(&box);
    // Strips the mnemonic mark and trailing colons and spaces: "&Price : " becomes "Price".
    shown.remove(u'&');
    while (shown.endsWith(u':') || shown.endsWith(u' '))
        shown.chop(1);
    return shown.isEmpty() ? uiCaption(label) : shown;
}

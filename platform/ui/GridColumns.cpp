/*
 * Keeps a grid's ordered list of columns and ties each one to a field of the current dataset by
 * name. Setters on a column store the value and report through the owner's callbacks, while
 * changes to the list itself report a new structure. Code that adds, removes, moves or renames a
 * column switches the list to customised, after which bind() only looks the fields up again; in
 * the default state it also rebuilds the list from the visible fields. bind() itself notifies
 * nobody, so its caller has to.
 */
#include "platform/ui/GridColumns.h"

#include "platform/dataset/ClientDataSet.h"

#include <algorithm>

namespace {
bool isNumeric(FieldType type)
{
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Byte:
    case FieldType::Single:
    case FieldType::Float:
    case FieldType::Money:
    case FieldType::Decimal:
        return true;
    default:
        return false;
    }
}
}

GridColumn::GridColumn(GridColumns& owner, const QString& fieldName) : m_owner(&owner), m_fieldName(fieldName) {}

int GridColumn::index() const
{
    return m_owner->indexOf(this);
}

void GridColumn::changed(bool cells)
{
    // The owner may leave a callback empty; the change is then stored without notice.
    if (m_owner->m_owner.columnChanged)
        m_owner->m_owner.columnChanged(index(), cells);
}

void GridColumn::setFieldName(const QString& name)
{
    m_fieldName = name;
    // Must come before bind(): in the default state bind() would rebuild the list from the
    // dataset's fields and could destroy this very column.
    m_owner->customize();
    m_owner->bind(m_owner->m_dataSet);
    if (m_owner->m_owner.structureChanged)
        m_owner->m_owner.structureChanged();
}

QString GridColumn::title() const
{
    if (hasTitle())
        return m_title;
    // With no title set, the name stands in while no field is bound, for instance while the
    // dataset is closed.
    return m_field ? m_field->displayLabel() : m_fieldName;
}

void GridColumn::setTitle(const QString& caption)
{
    // Null means "no title set", so a null caption is stored as an empty string: setTitle({})
    // gives a blank header, not the field's label.
    m_title = caption.isNull() ? QStringLiteral("") : caption;
    changed(false);
}

void GridColumn::setTitleAlignment(Qt::Alignment alignment)
{
    m_titleAlignment = alignment;
    changed(false);
}

void GridColumn::setTitleBold(bool bold)
{
    m_titleBold = bold;
    changed(false);
}

void GridColumn::setWidth(int width)
{
    if (width == m_width)
        return;
    // Negative widths become 0, the grid's own width: setWidth(-5) stores 0.
    m_width = std::max(width, 0);
    changed(false);
}

void GridColumn::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    changed(true);
}

void GridColumn::setColor(const QVariant& color)
{
    m_color = color;
    changed(true);
}

void GridColumn::setPickList(const QStringList& values)
{
    m_pickList = values;
    changed(true);
}

void GridColumn::setPicksLookup(bool picks)
{
    m_picksLookup = picks;
    changed(true);
}

void GridColumn::setVisible(bool visible)
{
    m_visible = visible;
    changed(false);
}

void GridColumn::setLeftToRight(bool leftToRight)
{
    m_leftToRight = leftToRight;
    changed(true);
}

void GridColumn::setCheckBox(bool checkBox)
{
    m_checkBox = checkBox;
    changed(true);
}

Qt::Alignment GridColumn::alignment() const
{
    // Empty flags fall through to the field's type, so setting an empty alignment restores the
    // default. A column without a field counts as text and leads.
    if (m_alignment)
        return m_alignment;
    const bool number = m_field && isNumeric(m_field->dataType());
    return (number ? Qt::AlignTrailing : Qt::AlignLeading) | Qt::AlignVCenter;
}

void GridColumn::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    changed(true);
}

// ---------------------------------------------------------------------------

GridColumns::GridColumns(Owner owner) : m_owner(std::move(owner)) {}

GridColumns::~GridColumns() = default;

GridColumn* GridColumns::find(const QString& fieldName) const
{
    for (const auto& column : m_columns) {
        if (column->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return column.get();
    }
    return nullptr;
}

int GridColumns::indexOf(const GridColumn* column) const
{
    const auto it = std::find_if(m_columns.begin(), m_columns.end(), [&](const auto& c) { return c.get() == column; });
    return it == m_columns.end() ? -1 : int(it - m_columns.begin());
}

GridColumn& GridColumns::add(const QString& fieldName)
{
    // Tested before customize() changes the state; a later add() finds Customized and keeps the
    // columns already there.
    if (m_state == State::Default)
        m_columns.clear();
    customize();
    m_columns.push_back(std::unique_ptr<GridColumn>(new GridColumn(*this, fieldName)));
    bind(m_dataSet);
    if (m_owner.structureChanged)
        m_owner.structureChanged();
    // Each column is a separate heap object, so the reference survives growth and reordering of
    // the list, until the column is removed or the list cleared.
    return *m_columns.back();
}

void GridColumns::remove(int index)
{
    // Removing a default column freezes the others as they are; otherwise the next bind() would
    // bring it back.
    customize();
    m_columns.erase(m_columns.begin() + index);
    if (m_owner.structureChanged)
        m_owner.structureChanged();
}

void GridColumns::move(int from, int to)
{
    customize();
    auto column = std::move(m_columns[size_t(from)]);
    m_columns.erase(m_columns.begin() + from);
    // "to" counts in the list after the removal: moving 0 to 2 in A, B, C gives B, C, A.
    m_columns.insert(m_columns.begin() + to, std::move(column));
    if (m_owner.structureChanged)
        m_owner.structureChanged();
}

void GridColumns::clear()
{
    // Emptied before bind(), so the rebuilt default columns find no predecessor to reuse and start
    // with every property unset. With no active dataset the list stays empty until a later bind().
    m_columns.clear();
    m_state = State::Default;
    bind(m_dataSet);
    if (m_owner.structureChanged)
        m_owner.structureChanged();
}

// Columns made by hand keep their place whatever the dataset does.
void GridColumns::customize()
{
    m_state = State::Customized;
}

void GridColumns::bind(ClientDataSet* dataSet)
{
    m_dataSet = dataSet;
    const bool active = dataSet && dataSet->active();
    // Closed, the default columns wait for the fields to come again.
    if (m_state == State::Default && active) {
        // Built in field order beside the old list. With columns A and B and visible fields B and
        // C, B's column is reused with its settings, C's is new, and A's is destroyed when the old
        // list is replaced.
        std::vector<std::unique_ptr<GridColumn>> made;
        for (int i = 0; i < dataSet->fieldCount(); ++i) {
            const Field& field = dataSet->field(i);
            if (!field.visible())
                continue;
            const auto it = std::find_if(m_columns.begin(), m_columns.end(), [&](const auto& c) {
                // Columns already moved into the new list leave null pointers behind, hence the
                // test of c. Unlike find(), this match respects letter case.
                return c && c->fieldName() == field.fieldName();
            });
            made.push_back(it != m_columns.end() ? std::move(*it)
                                                 : std::unique_ptr<GridColumn>(new GridColumn(*this, field.fieldName())));
        }
        m_columns = std::move(made);
    }
    // Runs in both states and resets the pointer to null when the dataset is missing or closed, so
    // no column keeps a field from an earlier binding.
    for (const auto& column : m_columns)
        column->m_field = active ? dataSet->findField(column->fieldName()) : nullptr;
}

#pragma once

#include <QFlags>
#include <QList>
#include <QString>

// Small value types shared by the client dataset, its fields, its data
// packets and the layers built on them (providers, screens).

enum class FieldType {
    Unknown,  // aggregate fields: the type of the aggregate's result
    String,   // text, size in characters
    SmallInt, // 16-bit integer
    Integer,  // 32-bit integer
    LargeInt, // 64-bit integer
    Byte,     // 0..255
    Single,   // single precision (held as a double rounded through float)
    Float,    // double precision
    Money,    // Money: four decimals, a 64-bit count of ten-thousandths
    Decimal,  // Money rounded half to even to the field's scale (0..4)
    Boolean,
    Date,     // QDate
    Time,     // QTime
    DateTime, // QDateTime
    Memo,     // long text
    Blob,     // bytes
};

// A 16-, 32- or 64-bit integer (not Byte).
inline bool IsWholeNumberType(FieldType type)
{
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::LargeInt;
}

enum class FieldKind {
    Data,         // a column of the rows
    Calculated,   // computed whenever the record is read, never stored
    InternalCalc, // computed when the record is posted, stored with the row
    Lookup,       // a result field of another dataset, found by key fields
    Aggregate,    // an aggregate over the rows of the dataset's view
};

// How a provider treats a field when it turns the change log into SQL.
enum class ProviderFlag {
    InUpdate = 0x1, // written by INSERT and UPDATE
    InWhere = 0x2,  // compared in the WHERE of "key and changed" / "all" modes
    InKey = 0x4,    // part of the row's key
    Hidden = 0x8,   // carried in packets but not shown
};
Q_DECLARE_FLAGS(ProviderFlags, ProviderFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ProviderFlags)

// The change state of a row. In a delta, the original values of a modified
// row come as an Unmodified row just before its Modified row.
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

// What the provider did (or failed to do) with a row of the delta.
enum class UpdateKind { Modify, Insert, Delete };

// The answer of a reconcile-error handler for a row the database refused.
enum class ReconcileAction {
    Skip,    // leave the row in the change log, go on with the next
    Abort,   // leave this and every remaining row in the log, stop
    Merge,   // take the row's values as applied: its change leaves the log
    Correct, // replace the row's values with the corrected ones, keep it in the log
    Cancel,  // undo the row's changes
    Refresh, // undo the row's changes and take the database's current values
};

// The answer of a post-error handler.
enum class DataAction { Fail, Abort, Retry };

enum class DataSetState {
    Inactive,
    Browse,
    Edit,
    Insert,
    CalcFields,   // the calculated-field handler runs for a read
    InternalCalc, // the calculated-field handler runs for a post
    Filter,       // the filter handler tests a row
};

enum class LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

enum class IndexOption {
    Primary = 0x1,
    Unique = 0x2,
    Descending = 0x4,      // every field descending
    CaseInsensitive = 0x8, // every text field without letter case
};
Q_DECLARE_FLAGS(IndexOptions, IndexOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(IndexOptions)

enum class DataFormat { Binary, Xml };

enum class FilterOption { CaseInsensitive = 0x1, NoPartialCompare = 0x2 };
Q_DECLARE_FLAGS(FilterOptions, FilterOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(FilterOptions)

// Where a record stands in its group (ClientDataSet::groupState): a group
// of one row is both first and last; a row that is neither is in the middle.
enum class GroupPosition { First = 0x1, Middle = 0x2, Last = 0x4 };
Q_DECLARE_FLAGS(GroupPositions, GroupPosition)
Q_DECLARE_OPERATORS_FOR_FLAGS(GroupPositions)

// Where a stored row stands; stays valid until the dataset is emptied or
// loaded anew. A bookmark is a row id.
using RowId = int;
struct Bookmark {
    RowId row = -1;
    bool isValid() const { return row >= 0; }
    bool operator==(const Bookmark&) const = default;
};

// The definition of one column of the rows.
struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;  // characters for String; 0 elsewhere
    int scale = 0; // decimals for Decimal (0..4)
    bool required = false;
    bool readOnly = false;
    ProviderFlags providerFlags = ProviderFlags(ProviderFlag::InUpdate) | ProviderFlag::InWhere;
};

class FieldDefs {
public:
    FieldDef& add(const QString& name, FieldType type, int size = 0, bool required = false);
    void append(const FieldDef& def) { m_defs.append(def); }
    void clear() { m_defs.clear(); }
    int count() const { return int(m_defs.size()); }
    bool isEmpty() const { return m_defs.isEmpty(); }
    const FieldDef& at(int i) const { return m_defs.at(i); }
    FieldDef& operator[](int i) { return m_defs[i]; }
    // Index of the definition with the name (any letter case), or -1.
    int indexOf(const QString& name) const;
    const FieldDef* find(const QString& name) const;
    const QList<FieldDef>& list() const { return m_defs; }
    auto begin() const { return m_defs.begin(); }
    auto end() const { return m_defs.end(); }

private:
    QList<FieldDef> m_defs;
};

// Field lists are names separated by ";" ("EMPLOYEE_ID;WORKED_DATE").
QStringList splitFieldNames(const QString& names);

// The order of two values: -1, 0 or 1.
template <typename T> int threeWay(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Names of fields, columns and indexes match in any letter case: the one
// rule every search by name follows.
bool sameName(const QString& a, const QString& b);
// The position of the first item whose name (nameOf(item)) matches, or -1.
template <typename Range, typename NameOf>
int indexOfName(const Range& items, const QString& name, NameOf nameOf)
{
    int i = 0;
    for (const auto& item : items) {
        if (sameName(nameOf(item), name))
            return i;
        ++i;
    }
    return -1;
}

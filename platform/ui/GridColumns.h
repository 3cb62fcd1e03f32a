#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class ClientDataSet;
class Field;
class GridColumns;

// One column of a grid: the field it shows, by name, and how it shows it.
// Every property left unset follows the field: the title is its display
// label, the alignment its type's (numbers trailing, the rest leading).
// Alignments are logical (leading, trailing): a grid laid out right to left
// mirrors them, as it mirrors the order of its columns.
//
//   Column.FieldName / Field               fieldName() setFieldName() / field()
//   Column.Title.Caption / Alignment       title() setTitle() / titleAlignment()
//   Column.Title.Font.Style := [fsBold]    setTitleBold(true)
//   Column.Width / ReadOnly / Visible      width() / readOnly() / visible()
//   Column.Color / PickList / Alignment    color() / pickList() / alignment()
//   Column.Index                           index()
class GridColumn {
public:
    GridColumn(const GridColumn&) = delete;
    GridColumn& operator=(const GridColumn&) = delete;

    int index() const;
    QString fieldName() const { return m_fieldName; }
    void setFieldName(const QString& name);
    // The field of the grid's dataset while it is active and has one of
    // that name; a column without one shows empty cells.
    Field* field() const { return m_field; }

    QString title() const;
    void setTitle(const QString& caption);
    // Whether a title was set (else the field's label shows).
    bool hasTitle() const { return !m_title.isNull(); }
    Qt::Alignment titleAlignment() const { return m_titleAlignment; }
    void setTitleAlignment(Qt::Alignment alignment);
    bool titleBold() const { return m_titleBold; }
    void setTitleBold(bool bold);

    // Pixels; 0 leaves the grid its own width for the field.
    int width() const { return m_width; }
    void setWidth(int width);
    // A read-only column takes no typing; so does one whose field or
    // dataset is read-only.
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    // The background of the column's cells: a QColor, or null for the grid's.
    QVariant color() const { return m_color; }
    void setColor(const QVariant& color);
    // Values offered in a drop-down list while a cell is edited; typing
    // another value stays possible.
    QStringList pickList() const { return m_pickList; }
    void setPickList(const QStringList& values);
    // A lookup field's column that picks: while a cell is edited it offers
    // the lookup dataset's results (through the dataset's filter) in a
    // drop-down list, and the choice writes the key field. Otherwise a
    // lookup column is read-only.
    bool picksLookup() const { return m_picksLookup; }
    void setPicksLookup(bool picks);
    bool visible() const { return m_visible; }
    void setVisible(bool visible);
    // A column of text that reads left to right also in a right-to-left
    // grid, as figures do: a masked card number "**** 1234", not "1234 ****".
    bool leftToRight() const { return m_leftToRight; }
    void setLeftToRight(bool leftToRight);
    // A column of a 0/1 field shown as check boxes, ticked for 1; ticking
    // (a click, or Space on the focused cell) writes "1", clearing "0".
    bool checkBox() const { return m_checkBox; }
    void setCheckBox(bool checkBox);
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment);

private:
    friend class GridColumns;
    GridColumn(GridColumns& owner, const QString& fieldName);
    void changed(bool cells);

    GridColumns* m_owner;
    QString m_fieldName;
    Field* m_field = nullptr;
    QString m_title; // null: the field's label
    Qt::Alignment m_titleAlignment = Qt::AlignLeading | Qt::AlignVCenter;
    bool m_titleBold = false;
    int m_width = 0;
    bool m_readOnly = false;
    QVariant m_color;
    QStringList m_pickList;
    bool m_picksLookup = false;
    bool m_visible = true;
    bool m_leftToRight = false;
    bool m_checkBox = false;
    Qt::Alignment m_alignment; // empty: the field's
};

// The columns of a grid, in the order shown. Until code adds one, the
// columns are the default ones: one for each visible field, made again
// whenever the dataset's fields change, each keeping what was set on the
// column of its field before. The first column that code adds replaces
// them: from then on the columns are the ones code made (customised),
// whatever the dataset does, until clear() goes back to the default ones.
//
//   Columns.Add / Count / Items[i]         add() / count() / at(i), [i]
//   Columns.Clear / RebuildColumns         clear()
//   Columns.State (csDefault, csCustomized) state()
//   Column.Index := n                      move(from, to)
class GridColumns {
public:
    enum class State { Default, Customized };

    // Calls made to the owner (a table model): the list changed as a whole;
    // one column's title or header changed; its cells changed.
    struct Owner {
        std::function<void()> structureChanged;
        std::function<void(int column, bool cells)> columnChanged;
    };

    explicit GridColumns(Owner owner);
    ~GridColumns();
    GridColumns(const GridColumns&) = delete;
    GridColumns& operator=(const GridColumns&) = delete;

    State state() const { return m_state; }
    int count() const { return int(m_columns.size()); }
    GridColumn& at(int index) const { return *m_columns[size_t(index)]; }
    GridColumn& operator[](int index) const { return at(index); }
    // The first column showing the field (by name, letter case ignored).
    GridColumn* find(const QString& fieldName) const;
    int indexOf(const GridColumn* column) const;

    GridColumn& add(const QString& fieldName = {});
    void remove(int index);
    void move(int from, int to);
    void clear();

    // For the owner: binds the columns to the dataset's fields (null: none),
    // first making the default columns again when they are the default ones.
    void bind(ClientDataSet* dataSet);

private:
    friend class GridColumn;
    void customize();

    Owner m_owner;
    State m_state = State::Default;
    ClientDataSet* m_dataSet = nullptr;
    std::vector<std::unique_ptr<GridColumn>> m_columns;
};

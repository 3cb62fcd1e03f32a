#pragma once

#include <QString>
#include <functional>

class ClientDataSet;
class DBGrid;
class DBLookupComboBox;
class DataSource;
class QFormLayout;
class QPushButton;
class QWidget;

// What the chart screens share: boxes bound to a record's fields, grids,
// the change state of a dataset, and the searches of the lookup boxes.
namespace ChartUi {

// A row of the form: an edit box for the record's field.
void addEdit(QFormLayout* form, DataSource* record, const char* caption, const char* field, bool readOnly = false);
// A row of the form: a lookup box showing listField of the list's row whose
// keyField the record's field holds. Delete in it clears the field; Enter
// closes its list and goes no further.
DBLookupComboBox* addLookup(QFormLayout* form, DataSource* record, const char* caption, const char* field,
                            ClientDataSet* list, const char* keyField, const char* listField);
// A read-only grid selecting whole rows, with its columns (field, title).
DBGrid* grid(QWidget* parent, DataSource* source, std::initializer_list<std::pair<const char*, const char*>> columns);

// Cancels a pending edit and drops the changes.
void Drop(ClientDataSet& dataSet);

// Space as the first key in the box opens the search window on the list
// (TblInfo "TABLE;TEXT FIELD[;CRITERION FIELD]", criteria list optional);
// on OK the box's field takes the chosen key.
void SearchOnSpace(DBLookupComboBox* box, ClientDataSet* list, const QString& TblInfo, ClientDataSet* criteria = nullptr);

}

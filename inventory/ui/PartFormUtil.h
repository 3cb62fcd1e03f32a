#pragma once

#include <QString>
#include <initializer_list>
#include <utility>

class ClientDataSet;
class DataSource;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class QLabel;
class QPushButton;
class QWidget;

// The builders of the part screens' boxes, each named after its field or
// as given, on a data source (the check boxes and buttons: SalesUi::FieldCheck,
// namedButton).
namespace PartForms {

DBEdit* Edit(QWidget* page, DataSource* source, const char* field, bool readOnly = false);
// The list opened when it is closed.
DBLookupComboBox* Lookup(QWidget* page, const char* name, DataSource* source, const char* field, ClientDataSet* list,
                         const char* key, const char* shown);
// A box choosing a key of the list (opened when closed), bound to no field.
DBLookupComboBox* ListBox(QWidget* parent, const char* name, ClientDataSet* list, const char* key, const char* shown);
QLabel* Label(QWidget* page, const char* caption);
// A box and the buttons beside it on one row.
QWidget* Row(QWidget* page, QWidget* box, std::initializer_list<QPushButton*> buttons);
// A read-only grid of the columns (field, title; no title: the field's).
DBGrid* Grid(QWidget* parent, const char* name, DataSource* source,
             std::initializer_list<std::pair<const char*, const char*>> columns);

}

#pragma once

#include <QtGlobal>
#include <functional>
#include <initializer_list>

class AppError;
class QDate;
class QString;
class ClientDataSet;
class DataSource;
class DBGrid;
class QComboBox;
class QPushButton;
class QWidget;
class TDBDateTimePicker;

// What the projects and project jobs frames share.
namespace JobCostUi {

// A push button named name.
QPushButton* Button(QWidget* parent, const char* name, const char* caption);

// A date picker of field of source named name, blank while the field is
// empty (a picker shows an empty date as its first day, 30-12-1899).
TDBDateTimePicker* DatePicker(QWidget* parent, DataSource* source, const char* name, const char* field);

// A read-only grid of source named name, with the columns of fields and
// their titles (an empty title keeps the field's).
struct Column {
    const char* field;
    const char* title;
};
DBGrid* Grid(QWidget* parent, DataSource* source, const char* name, std::initializer_list<Column> columns, bool readOnly);

// The box lists the DESCRIPTION of each row of rows (an open dataset;
// none else), the row's key field as the item's data; the dataset's
// current row stays, and no item is chosen.
void FillBox(QComboBox* box, ClientDataSet* rows, const char* key);

// The box lists the working employees of the employee lookup (terminated
// ones are not offered where hours are entered; the lookup keeps them for
// the rows already written), each employee's id as the item's data.
void FillWorkingEmployees(QComboBox* box);

// Whether the dataset is being edited or holds unsaved changes.
bool Pending(const ClientDataSet& dataSet);
// Reads an open dataset again, or opens it, unless it holds unsaved changes.
void Reread(ClientDataSet& dataSet);
// Cancels the pending edit and drops the unsaved changes of an open dataset.
void DropChanges(ClientDataSet& dataSet);

// Before a frame goes: a pending edit is posted (a refusal is shown and
// "Do you want to cancel modification?" asked: No keeps the frame); then
// unsaved changes ask "Data was modified, Do you want to save": Yes saves
// (save's answer), No drops them (drop), Cancel keeps the frame.
bool OkToClose(ClientDataSet& dataSet, const std::function<bool()>& save, const std::function<void()>& drop);

// The "Customer" box of a list: no customer, then every customer of the
// report module's list (the customer's id as the item's data); the Delete
// key empties it. chosen receives the customer, 0 for none.
QComboBox* CustomerBox(QWidget* parent, const std::function<void(qint64)>& chosen);
// The Delete key in the box empties it and calls emptied with 0.
void EmptyOnDelete(QComboBox* box, const std::function<void(qint64)>& emptied);
// Shows the projects of the customer only (0: every project).
void FilterProjectsByCustomer(ClientDataSet& projects, qint64 customer);

// A failure starting a new row: shown, then "Do you want to cancel the
// updates?" runs cancel on Yes.
void ShowAndOfferCancel(const AppError& error, const std::function<void()>& cancel);

// The failure of a save: "The changes you made was not saved..."
void ChangesNotSaved();

// A button's print: its failure shown, the frame left as it was.
void RunPrint(const std::function<void()>& print);

// The database administrator is no employee: "an actual employee is
// required to do this operation" and false.
bool ActualEmployee();

// A pay period as "first - last", each day in the program's date format.
QString PeriodText(const QDate& first, const QDate& last);
// A caption set while the form shows: in the interface language.
QString Caption(const char* english);
}

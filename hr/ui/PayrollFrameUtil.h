#pragma once

#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>

class ClientDataSet;
class DataSource;
class DBGrid;
class DBEdit;
class DBLookupComboBox;
class QObject;
class QDateEdit;
class QFormLayout;
class QWidget;
class TDBDateTimePicker;

// What the payroll frames share beyond their scheme.
namespace PayrollFrameUtil {

// A flag set for a scope, reset also when the scope is left by an error.
class RaisedFlag {
public:
    explicit RaisedFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~RaisedFlag() { m_flag = false; }
    RaisedFlag(const RaisedFlag&) = delete;
    RaisedFlag& operator=(const RaisedFlag&) = delete;

private:
    bool& m_flag;
};

// The current user may change payroll records: the head of his department,
// the manager of his branch, or a security level of 2 and up.
bool MayChangeRecords();
// The dataset is being edited or holds changes not yet saved.
bool HasPendingChanges(const ClientDataSet& dataSet);
// Shows why a save failed, in the user's language.
void ShowSaveFailure(const QString& message);
// A data-aware control named `name` on the field of the source.
template <class Control>
Control* Bound(Control* control, DataSource* source, const char* name, const char* field)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setDataSource(source);
    control->setDataField(QString::fromLatin1(field));
    return control;
}
// The employee's first and last name from the employee list; his number
// when the list does not hold him.
QString EmployeeName(int employeeId);
// A combo named `name` on the field of the source that picks a row of the
// list (a list of its own: moving in it moves nothing else) by its key,
// showing its text.
DBLookupComboBox* BoundLookup(const char* name, DataSource* source, const char* field, ClientDataSet* list, const char* key,
                              const char* text, QObject* owner);
// An edit box named `name` on the field of the source.
DBEdit* BoundEdit(DataSource* source, const char* name, const char* field);
// A date picker named `name` on the field of the source, with a calendar
// to pick from; an empty date shows a blank (it stands on the earliest day
// there is) and its calendar opens on this month.
TDBDateTimePicker* BlankDatePicker(DataSource* source, const char* name, const char* field);
// A date picker named `name` bound to no field: a calendar to pick from, the
// day first and read left to right on any form.
QDateEdit* PlainDatePicker(const char* name);
// A row of the form: the input under its caption's label (named
// `labelName`, the input its buddy).
void AddFormRow(QFormLayout* form, const char* labelName, const char* caption, QWidget* input);
// Closing a window with pending changes: "Data was modifed, Do you want to
// save" (Yes, No, Cancel); Yes runs save, No drop (a failure is shown).
// True when the window may close: the answer was Yes or No and its work
// went through.
bool SaveOrDropBeforeClose(const std::function<void()>& save, const std::function<void()>& drop);
// Columns of the grid: each field with its title (null: the field's label).
void AddGridColumns(DBGrid* grid, std::initializer_list<std::pair<const char*, const char*>> columns);

}

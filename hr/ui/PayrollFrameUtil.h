#pragma once

class DataSource;
class DBEdit;
class QFormLayout;
class QWidget;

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

// A row of the form: the input with its label (named name), the label's
// buddy.
void AddFormRow(QFormLayout* form, const char* name, const char* caption, QWidget* input);

// A box named name on the field of the source.
DBEdit* BoundEdit(DataSource* source, const char* name, const char* field);

}

#pragma once

#include "foundation/ui/LanguageDialog.h"

#include <memory>

class DBEdit;
class DBLookupComboBox;
class DataSource;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QCheckBox;
class TDBDateTimePicker;
class TimeSheetMatrix;

// "Detail employee time entry": one day of one employee, the current row of
// dmExtra->cdsTimeSheetsByPeriod: the day types of its two halves, their
// times and the exact hours. The caller fills edRecDate and enables Panel1
// when the day may be changed. "&Update" saves the day at once with the
// period rule (SaveTimeSheetChanges): refused once the period is posted;
// after its leave or salary run only for a user the rule allows, who is
// told that the period goes back to open. "Allow editing" opens the
// editors to such a user.
class TfmTimeSheetDetail : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmTimeSheetDetail(QWidget* parent = nullptr);
    ~TfmTimeSheetDetail() override;

    QLineEdit* edRecDate;
    QLabel* lblEmployee;
    DBEdit* dbedLastEditor;
    DBEdit* dbedTotalHours;
    DBLookupComboBox* dbluPeriod1;
    DBLookupComboBox* dbluPeriod2;
    TDBDateTimePicker* dtpReport1;
    TDBDateTimePicker* dtpLeave1;
    TDBDateTimePicker* dtpReport2;
    TDBDateTimePicker* dtpLeave2;
    QWidget* Panel1;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    QPushButton* btnEdit;

    void btnUpdateClick();
    void btnCancelClick();
    void btnEditClick();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void setButtons();
    void save();
    qint64 periodId() const;
    int periodBranch() const;

    DataSource* m_source;
};

// The month matrix of one employee: regular time and the chosen day types
// by row, the days from the start date by column, each cell the hours (a
// stored day shows its hours, never its letter). Saves nothing: on
// "&Update" the caller reads Matrix().
class TfmTimeSheetInput : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmTimeSheetInput(QWidget* parent = nullptr);
    ~TfmTimeSheetInput() override;

    QLabel* lblEmployee;
    QDateEdit* DateTimePicker1;
    QPushButton* btnRefresh;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    // "Over time", "Sickness", "paid leave", "Unpaid leave", "Absense",
    // "Earnwd Off", "Extra time": the rows besides regular time.
    QList<QCheckBox*> TypeBoxes;
    QTableWidget* grid;

    // Shows the matrix of employee EmpId from the day number StDate; true
    // when it was closed with "&Update".
    bool Enter(int EmpId, int StDate);
    // "Get data and set new days to": the matrix built anew from the
    // branch's daily hours with the employee's stored days laid over it.
    void btnRefreshClick();
    const TimeSheetMatrix* Matrix() const { return m_matrix.get(); }

private:
    void showMatrix();
    void cellEdited(int row, int column);

    int m_employee = 0;
    bool m_filling = false;
    std::unique_ptr<TimeSheetMatrix> m_matrix;
};

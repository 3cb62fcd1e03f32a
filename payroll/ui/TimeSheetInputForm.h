#pragma once

#include "foundation/ui/LanguageDialog.h"

#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;
class TimeSheetMatrix;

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
    // "Over time", "Sickness", "paid leave", "Unpaid leave", "Absence",
    // "Earned Off", "Extra time": the rows besides regular time.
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

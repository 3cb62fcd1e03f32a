#pragma once

#include "payroll/TimeGrid.h"

#include <QWidget>
#include <functional>

class DataSetTableModel;
class DataSource;
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTableView;
class QTableWidget;

// The all-employee time sheet of a pay period (payroll action 4, and the
// main window's time recording in the modal host): a grid over
// dmExtra->cdsWorkDays, one row per employee of the user's branch and pay
// period type, two day-type letters a day. "Get / fill all employee
// timesheets" loads it (the missing days given the chosen letter), cells and
// whole rows change it, Update saves it in one transaction (TimeGrid.h).
// A user limited to his own time sheet sees his row alone.
class TfrShortTimeEntry : public QWidget {
    Q_OBJECT
public:
    explicit TfrShortTimeEntry(QWidget* owner);
    ~TfrShortTimeEntry() override;

    // True when the frame may close: without changes, or after the answer to
    // "Data was modified, Do you want to save" (Yes saves, No drops them,
    // Cancel stays).
    Q_INVOKABLE bool OkToClose();

    // The month hours of an employee from the pay period's first day
    // ("Inspect"); the program's wiring sets it.
    static std::function<void(int employeeId, int startDate, QWidget* parent)> ShowMonthHours;

    QComboBox* dbluPeriod;  // the pay periods of the user's branch and type
    QCheckBox* cbShowAll;
    QLineEdit* DBEdit1;  // the period's days and state
    QPushButton* btnNewPeriod;
    QPushButton* btnEditDetail;
    QPushButton* btnRefresh;
    QComboBox* comHourType;
    QPushButton* Button2;  // "Set current employee time type"
    QPushButton* Button4;  // "Set current employee total hours"
    QLineEdit* Edit1;
    QPushButton* Button1;  // "Inspect"
    // "Enter month hours": the current employee's month matrix
    // (TfmTimeSheetInput); on "&Update" the days changed there are written
    // into his row, to be saved with Update.
    QPushButton* btnMonthInput;
    QPushButton* btnDelete;
    QPushButton* btnCancel;
    QPushButton* btnUpdate;
    QTableWidget* StringGrid1;  // the legend
    QTableView* DBGrid1;
    QMenu* PopupMenu1;
    QAction* smTotalHours;
    QAction* smDaysType;
    QAction* sbLongVac;
    QStatusBar* StatusBar1;

    bool LimitedAccessToUserData = false;
    const TimeGrid& Grid() const { return m_grid; }

    // A letter typed into a day cell: refused (the cell keeps its value, the
    // status bar says why) unless among the 14; else the day takes it and
    // its hours are settled. True when the cell may take the letter.
    bool TakeCell(int row, int column, const QString& letter);
    // The day of a grid cell; null for the employee columns and past the
    // period.
    const TimeGridDay* DayAt(int row, int column) const;

private:
    void ApplyUserAccessLimits();
    void FillPeriods();
    void PeriodChosen();
    void FillDayTypeLegend();
    void SetDayHeaders();
    void btnRefreshClick();
    void btnUpdateClick();
    void btnCancelClick();
    void btnNewPeriodClick();
    void btnDeleteClick();
    void btnEditDetailClick();
    void Button1Click();
    void btnMonthInputClick();
    void Button2Click();
    void Button4Click();
    void smTotalHoursClick();
    void smDaysTypeClick();
    void sbLongVacClick();
    void SortBy(int column);
    void UpdateButtons();
    void ShowGrid();
    void ClearGrid();
    void CloseHost();
    TimeGridRow* CurrentRow();
    void ShowRow(const TimeGridRow& row);
    bool RowOperationAllowed();
    qint64 PeriodId() const;
    int PeriodType() const;
    int UserEmployee() const;

    TimeGrid m_grid;
    bool m_loaded = false;
    DataSource* m_source;
    DataSetTableModel* m_model;
};

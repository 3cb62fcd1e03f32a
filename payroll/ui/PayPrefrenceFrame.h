#pragma once

#include "foundation/ui/BaseFrameUnit.h"

class DataSource;
class DBGrid;
class DBNavigator;
class QListWidget;
class QPushButton;
class QTabWidget;

// The payroll reference data: the holidays of the current branch
// (dmExtra->cdsBranchHolidays), from which the payroll calendar takes its
// holiday days, with the year's summary of weekend and holiday days beside
// them (dmExtra->cdsYearDays, rebuilt at every post of a holiday, before it
// is saved), and two code tables, the evaluation codes and the job
// designations, chosen in the list "ListBox1" and edited in one grid.
// Holidays are saved by "&Update", the code tables by the "&Update" of
// their page; "&Cancel" drops what is pending.
class TfrPayPrefrence : public TBaseFrame {
    Q_OBJECT
public:
    explicit TfrPayPrefrence(QWidget* AOwner, WId AParentWnd = 0);
    ~TfrPayPrefrence() override;

    // True when the host may free the frame: pending holidays are saved or
    // dropped as the user answers; Cancel keeps the frame.
    Q_INVOKABLE bool OkToClose();
    void FrameShown() override;
    void FrameHidden() override;

    QTabWidget* PageControl1;
    QWidget* tsHolidays;
    QWidget* tsConfigData;
    DBGrid* DBGrid1;
    DBGrid* DBGrid2;
    DBNavigator* DBNavigator1;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    QListWidget* ListBox1;
    DBGrid* dbgDbTbls;
    DBNavigator* DBNavigator2;
    QPushButton* btnTblUpdate;
    QPushButton* btnTblCancel;

    // False (the reason shown) when the book refused the holidays; they
    // then stay pending and the buttons enabled.
    bool btnUpdateClick();
    void btnCancelClick();
    bool btnTblUpdateClick();
    void btnTblCancelClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeHolidaysPage();
    QWidget* makeTablesPage();
    void ListBox1Click();
    void PageChange(int index);
    void setTableButtons();

    DataSource* m_holidays;
    DataSource* m_yearDays;
    DataSource* m_years;
    DataSource* m_table;
    bool FrameWasCreated = false;
    bool FrameWasShown = false;
    int m_page = 0;
};

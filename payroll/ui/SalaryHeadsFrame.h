#pragma once

#include "hr/ui/PayrollListFrame.h"

#include <functional>
#include <memory>

class DBCheckBox;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBRadioGroup;
class DataSource;
class QGroupBox;
class QLabel;
class QVBoxLayout;
class TfmHourLimitSelection;
class TfmSelectDayType;

// The salary heads (PA_SALARY_HEADS, dmExtra->cdsSalaryHeads) with their
// equations (cdsEarnCalcByHead) and the equations' operand heads
// (cdsEarnCalcSrc), on the payroll list-and-edit scheme. The edit page
// holds the head's codes and, for heads of worked days or of other heads,
// the "Computation" with its value bands. A double click on an equation's
// "Sources and operations" writes its operation text from the day type
// chooser (daily attendance), the hour limit dialog (hourly attendance) or
// the duration (one value from several options). Update saves the head
// with its equations in one transaction after their checks; "Arrange head
// order" renumbers the heads in the order chosen, those removed from the
// list after the others.
class TfrSalaryHeads : public TfrPayrollListFrame {
    Q_OBJECT
public:
    explicit TfrSalaryHeads(QWidget* owner);
    ~TfrSalaryHeads() override;

    DBEdit* edName;
    DBEdit* edFlatAmount;
    DBEdit* DBEdit3;
    DBEdit* DBEdit5;
    DBLookupComboBox* dbluDeduct;
    DBLookupComboBox* dbluElementSource;
    DBLookupComboBox* dbluCalcMethod;
    DBLookupComboBox* dbluComputeOn;
    DBCheckBox* cbBasic;
    DBCheckBox* cbGrossPay;
    DBRadioGroup* DBRadioGroup1;
    DBLookupComboBox* dbluBenefit;
    // The head's payable and expense categories with their pickers.
    QWidget* pnlAcc;
    DBLookupComboBox* DBLookupComboBox3;
    DBLookupComboBox* DBLookupComboBox2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn27;
    // Opens the chart of accounts design.
    QPushButton* BitBtn5;
    // The top panel's explanations of the flat amount, shown with the
    // computation: the panel is 80 high then, 40 otherwise.
    QLabel* lblDailyFlat;
    QLabel* lblHourlyFlat;
    QGroupBox* tsComputation;
    DBGrid* dbgEarnCalc;
    DBGrid* dbgCalcSrc;
    QPushButton* Button3;
    TfmSelectDayType* fmSelectDayType;
    TfmHourLimitSelection* fmHourLimitSelection;

    // The method list, the "compute using" choices and the computation of
    // the current head.
    void ShowHeadCodes();
    void EditOperationText();
    void ArrangeHeadOrder();
    void BitBtn5Click();
    void ShowExplanations();

protected:
    bool PendingWork() const override;
    void ApplyChanges() override;
    void DropPending() override;
    bool ConfirmDelete() override;
    void DeleteNotApplied() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The parts of the frame, built in this order.
    void prepareComputeOnList();
    void buildHeadsGrid();
    void buildHeadEditors();
    // The payable and expense categories with their pickers.
    void buildCategoryBoxes();
    void buildAccountPanel();
    // The note beside the categories, with the chart of accounts design.
    QVBoxLayout* buildAccountsNote();
    // The value bands and the operands of a computed head.
    void buildComputationGrids();
    void buildBrowseButtons();
    void layOutEditPage();
    // The explanations of the flat amount over the list.
    void buildExplanations();
    void connectEvents();
    void codeChosen(bool source);
    void leavingHead();
    void pickCategory(const char* field);
    void categoryChosen(bool expense);
    void showAccountPanel();

    std::unique_ptr<ClientDataSet> m_computeOn;
    DataSource* dsEarnCalc;
    DataSource* dsCalcSrc;
    DataSource* dsObtainMethods;
    DataSource* dsDirectAmounts;
    bool m_choosing = false;
    std::function<void(ClientDataSet&)> m_beforeScroll;
};

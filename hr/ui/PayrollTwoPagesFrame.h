#pragma once

#include "hr/ui/PayrollListFrame.h"

class DBLookupComboBox;
class TDBDateTimePicker;

// The payroll list-and-edit scheme on two pages that each edit their own
// dataset: a first page the member lays out (its dataset given), and the
// job history page: the company jobs to choose from, the history of the
// chosen job and its five boxes. The record bar and the buttons act on the
// page shown. A page is left only with its changes settled ("Data was
// modified, Do you want to save": Cancel, or a save that fails, keeps the
// page and its changes);
// closing settles the history first, then the first page, a failed post
// asking "You can reedit the record. Do you want to cancel modifications
// and exit?". Delete asks "Sure you want to delete?". The employees are
// those of the user's branch while the frame lives.
class TfrPayrollTwoPages : public TfrPayrollListFrame {
    Q_OBJECT
public:
    ~TfrPayrollTwoPages() override;

    DataSource* dsEmp;
    DataSource* dsCompJobs;
    DataSource* dsJobHist;
    QWidget* tsHistory;
    DBGrid* dbgJobs;
    DBGrid* dbgHistory;
    DBLookupComboBox* dbluHistEmp;
    DBLookupComboBox* dbluHistJob;
    TDBDateTimePicker* dtpStartDate;
    TDBDateTimePicker* dtpEndDate;
    DBLookupComboBox* dbluHistDep;

    Q_INVOKABLE bool OkToClose();
    void PageControl1Change() override;
    bool OnHistoryPage() const;

protected:
    // firstPayrollBit: the payroll application lets a user change the
    // first page's records (not the history's).
    TfrPayrollTwoPages(ClientDataSet& firstPage, QWidget* owner, const char* firstCaption, const char* historyCaption);
    // The end of the member's construction (FinishConstruction's part).
    void FinishTwoPages();
    ClientDataSet& FirstPageData() const { return *m_first; }

    bool DecideEditingIsAllowed() const override;
    bool ConfirmDelete() override;
    void ShowEditPage() override {}
    // Both pages' data changes update the buttons.
    void WatchSource(DataSource* source);

private:
    void showPage(int page);

    ClientDataSet* m_first;
    int m_page = 0;
    bool m_turning = false;
    std::unique_ptr<DataSetSettingsGuard> m_keptHere;
};

#pragma once

#include "foundation/ui/BaseFrameUnit.h"

class DataSource;
class QCheckBox;
class QPushButton;
class QTabWidget;

// The payroll settings of the company record (dmMis->cdsCompany) and of
// the current branch (dmMis->cdsBranches), and the employee self-service
// switches of the global options (dmMis->cdsGlobalConfigData): working
// time, overtime and double-time factors and limits, leave days allowed to
// carry, loan limits, the financial categories of payroll postings. Each
// page saves or drops its own group; "&Update" of the general settings
// writes the branch, the company and the payroll master in one
// transaction. The frame holds no data of its own.
class TfrPayDbConfig : public TBaseFrame {
    Q_OBJECT
public:
    explicit TfrPayDbConfig(QWidget* AOwner, WId AParentWnd = 0);
    ~TfrPayDbConfig() override;

    // -1 nothing pending, 0 changes dropped, 1 saved, 2 stay. With Save
    // true every pending group is saved without a question.
    int OkToClose(bool Save);
    void FrameShown() override;
    void FrameHidden() override;

    QTabWidget* PageControl1;
    QWidget* tsMasterConfig;
    QWidget* TabSheet1;
    QWidget* tsEmpConfig;
    QPushButton* btnUpdate;
    QPushButton* btnAbort;
    QPushButton* btnPost2;
    QPushButton* btnCancel2;
    QPushButton* btnConfigUpdate;
    QPushButton* btnConfigCancel;
    QCheckBox* cbEmptimeEdit;
    QCheckBox* cbEmpLeaveReqEdit;
    QCheckBox* cbDoubleTime;

    // Each save answers false (the reason shown) when the book refused it;
    // its buttons then stay enabled and the changes stay pending.
    bool btnUpdateClick();
    void btnAbortClick();
    bool btnPost2Click();
    void btnCancel2Click();
    bool btnConfigUpdateClick();
    void btnConfigCancelClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeGeneralPage();
    QWidget* makeCategoriesPage();
    QWidget* makeOptionsPage();
    QPushButton* button(const char* name, const char* caption);
    QWidget* buttonPanel(const char* caption, QPushButton* save, QPushButton* cancel);
    void OptionClick(QCheckBox* box);
    void loadOptions();
    void PageChange(int index);
    bool saveGroup(QPushButton* save, const std::function<bool()>& run);
    void enableGroup(QPushButton* save, QPushButton* cancel, bool on);

    DataSource* m_branch;
    DataSource* m_company;
    DataSource* m_options;
    DataSource* m_weekDays;
    DataSource* m_categories;
    bool FrameWasCreated = false;
    bool FrameWasShown = false;
    bool skipAction = false;
    int m_page = 0;
};

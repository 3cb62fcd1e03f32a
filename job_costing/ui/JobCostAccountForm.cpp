/*
 * Maintains the parts an account is built from, with a tab for each list, and starts the
 * generation of job accounts. The buttons are shared by the tabs: each handler looks at the
 * current page to choose its dataset, and pageChanged switches off some that do not apply.
 * Accounts and financial categories are edited in dialogs, while departments, divisions and cost
 * centres are typed in their grids and saved on closing. To generate accounts, jobs and optionally
 * cost centres are ticked first; the ticks live in shared selection lists that the generator reads
 * and that are cleared afterwards. The datasets are shared with other screens, so closing also
 * drops unsaved account changes and removes the filters.
 */
#include "job_costing/ui/JobCostAccountForm.h"

#include "foundation/SelectionList.h"
#include "foundation/Translate.h"
#include "foundation/ui/CheckListSelectForm.h"
#include "job_costing/CostCenters.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/JobAccounts.h"
#include "job_costing/ui/GenJobCostAccForm.h"
#include "job_costing/ui/JobCostUi.h"
#include "ledger/AccountChart.h"
#include "ledger/MainDm.h"
#include "ledger/ui/AccDesignForm.h"
#include "ledger/ui/AccountDetailForm.h"
#include "foundation/Globals.h"
#include "reports/ChartPrint.h"
#include "ledger/ui/FinanceDetailForm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// A null pointer is passed over, and a dataset that is already open is not read again.
void openIfClosed(ClientDataSet* rows)
{
    if (rows && !rows->active())
        rows->open();
}

// Fills the box with a blank entry at index 0, meaning no choice, and then one entry per row with
// the key as its data. A row with key 5 and text Assets shows as "5 Assets" and carries 5. The old
// entries and the old choice are lost.
void fillChoice(QComboBox* box, ClientDataSet& rows, const char* key, const char* text)
{
    box->clear();
    box->addItem(QString());
    openIfClosed(&rows);
    // The loop moves the cursor of a shared dataset that a grid may be showing, so the old row is
    // remembered and restored if it still exists.
    const Bookmark at = rows.bookmark();
    for (rows.first(); !rows.eof(); rows.next())
        box->addItem(F(rows, key).asString() + QStringLiteral(" ") + F(rows, text).asString(), F(rows, key).asLargeInt());
    if (rows.bookmarkValid(at))
        rows.gotoBookmark(at);
}
}

TfmJobCostAccount::TfmJobCostAccount(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmJobCostAccount"));
    setWindowTitle(QStringLiteral("ACCOUNT STRUCTURE DESIGN"));
    for (ClientDataSet* rows : {dmMain->cdsAccounts, dmMain->cdsFinancial, dmExtraSale->cdsJobs, dmExtraSale->cdsCosts})
        openIfClosed(rows);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    tsAccounts = new QWidget(this);
    auto* accounts = new DataSource(dmMain->cdsAccounts, this);
    // The grid is read-only because accounts are added and changed through the account dialog,
    // which works on this same dataset.
    grdAccounts = JobCostUi::Grid(tsAccounts, accounts, "grdAccounts",
                                  {{"ACCOUNT_ID", "Account Id"}, {"ACCOUNT_NAME", "Account"}, {"DESCRIPTION", "Description"},
                                   {"JOB_ID", "Job"}, {"COST_ID", "Cost"}},
                                  true);
    cbFinancial = new QComboBox(tsAccounts);
    cbFinancial->setObjectName(QStringLiteral("cbFinancial"));
    cbBranch = new QComboBox(tsAccounts);
    cbBranch->setObjectName(QStringLiteral("cbBranch"));
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Filter on financial category"), tsAccounts));
    filters->addWidget(cbFinancial, 1);
    filters->addWidget(new QLabel(QStringLiteral("Branch"), tsAccounts));
    filters->addWidget(cbBranch, 1);
    auto* accountsLayout = new QVBoxLayout(tsAccounts);
    accountsLayout->addLayout(filters);
    accountsLayout->addWidget(grdAccounts, 1);
    PageControl1->addTab(tsAccounts, QStringLiteral("Accounts"));

    tsFinancial = gridPage("grdFinancial", new DataSource(dmMain->cdsFinancial, this),
                           {{"FINANCIAL_ID", "Financial"}, {"DESCRIPTION", "Description"}, {"CLASS", "Class"}}, true);
    PageControl1->addTab(tsFinancial, QStringLiteral("Financial"));
    // This grid can be typed in, as can those for divisions and cost centres; closeEvent saves
    // what was entered.
    tsDepartment = gridPage("grdDepartments", new DataSource(dmMis->cdsDepartments, this),
                            {{"DEPARTMENT_ID", "Department"}, {"DESCRIPTION", "Description"}}, false);
    PageControl1->addTab(tsDepartment, QStringLiteral("Department"));
    tsDivision = gridPage("grdDivisions", new DataSource(dmMis->cdsDivisions, this),
                          {{"DIVISION_ID", "Division"}, {"DESCRIPTION", "Description"}}, false);
    PageControl1->addTab(tsDivision, QStringLiteral("Division"));
    // Read-only, since jobs are added and deleted together with their project on another screen.
    tsJob = gridPage("grdJobs", new DataSource(dmExtraSale->cdsJobs, this),
                     {{"JOB_ID", "Job"}, {"DESCRIPTION", "Description"}, {"PROJECT_ID", "Project"}}, true);
    PageControl1->addTab(tsJob, QStringLiteral("Job"));
    tsCost = gridPage("grdCosts", new DataSource(dmExtraSale->cdsCosts, this),
                      {{"COST_ID", "Cost Id"}, {"DESCRIPTION", "Description"}}, false);
    PageControl1->addTab(tsCost, QStringLiteral("Cost center"));

    btnSelect = JobCostUi::Button(this, "btnSelect", "Select");
    btnGenerate = JobCostUi::Button(this, "btnGenerate", "Generate");
    btnNew = JobCostUi::Button(this, "btnNew", "&New");
    btnEdit = JobCostUi::Button(this, "btnEdit", "&Edit");
    btnDelete = JobCostUi::Button(this, "btnDelete", "&Delete");
    btnPrint = JobCostUi::Button(this, "btnPrint", "Print");
    btnClose = JobCostUi::Button(this, "btnClose", "Close");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {btnSelect, btnGenerate, btnNew, btnEdit, btnDelete, btnPrint})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    resize(820, 480);

    connect(btnSelect, &QPushButton::clicked, this, &TfmJobCostAccount::btnSelectClick);
    connect(btnGenerate, &QPushButton::clicked, this, &TfmJobCostAccount::btnGenerateClick);
    connect(btnNew, &QPushButton::clicked, this, &TfmJobCostAccount::btnNewClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfmJobCostAccount::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfmJobCostAccount::btnDeleteClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfmJobCostAccount::btnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    // The activated signal comes from a choice by the user, so refilling the boxes in showEvent
    // does not run the filter.
    connect(cbFinancial, &QComboBox::activated, this, &TfmJobCostAccount::FilterAccounts);
    connect(cbBranch, &QComboBox::activated, this, &TfmJobCostAccount::FilterAccounts);
    // Emptying a box through EmptyOnDelete is not a choice from its list, so it needs its own call
    // to bring the filter up to date.
    JobCostUi::EmptyOnDelete(cbFinancial, [this](qint64) { FilterAccounts(); });
    JobCostUi::EmptyOnDelete(cbBranch, [this](qint64) { FilterAccounts(); });
    // Connected last on purpose: adding the first tab already changes the current page, and
    // pageChanged uses buttons that are created after the tabs.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfmJobCostAccount::pageChanged);
}

TfmJobCostAccount::~TfmJobCostAccount() = default;

// Builds a page holding one grid. The page belongs to the dialog until addTab hands it to the tab
// widget, and the grid and layout belong to the page, so Qt deletes them together. The grid takes
// its columns in the order given.
QWidget* TfmJobCostAccount::gridPage(const char* name, DataSource* source,
                                     std::initializer_list<std::pair<const char*, const char*>> columns, bool readOnly)
{
    auto* page = new QWidget(this);
    auto* grid = new DBGrid(page);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setDataSource(source);
    for (const auto& [field, title] : columns)
        grid->columns().add(QString::fromLatin1(field)).setTitle(QString::fromLatin1(title));
    grid->setReadOnly(readOnly);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(grid);
    return page;
}

void TfmJobCostAccount::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    // Restoring the window from the desktop must not reset the page, the filter boxes and the data
    // while the user is at work.
    if (event->spontaneous())
        return;
    // The company structure decides which optional tabs appear: a 1 in the text shows Department
    // and a 2 shows Division. With "1" alone the Division tab is hidden.
    const QString structure = AccountChart::CompanyStructure();
    PageControl1->setTabVisible(PageControl1->indexOf(tsDepartment), structure.contains(u'1'));
    PageControl1->setTabVisible(PageControl1->indexOf(tsDivision), structure.contains(u'2'));
    PageControl1->setCurrentWidget(tsAccounts);
    // Jobs and accounts made since they were read.
    runFormAction([] {
        dmExtraSale->cdsJobs->refresh();
        // Accounts with unsaved changes are not reread, so the refresh cannot disturb them.
        if (dmMain->cdsAccounts->changeCount() == 0)
            dmMain->cdsAccounts->refresh();
    });
    fillChoice(cbFinancial, *dmMain->cdsFinancial, "FINANCIAL_ID", "DESCRIPTION");
    fillChoice(cbBranch, *dmMis->cdsBranches, "BRANCH_ID", "NAME");
    // Called directly because selecting a page that is already current sends no signal, and the
    // buttons would keep their old state.
    pageChanged();
}

// Select serves the job and cost pages, and Edit the two pages that have a dialog. Print also
// needs chart printing to be available in the chosen language. New, Delete and Generate are not
// switched here, so their handlers must deal with the page themselves.
void TfmJobCostAccount::pageChanged()
{
    QWidget* page = PageControl1->currentWidget();
    btnSelect->setEnabled(page == tsJob || page == tsCost);
    btnEdit->setEnabled(page == tsAccounts || page == tsFinancial);
    btnPrint->setEnabled((page == tsAccounts || page == tsFinancial)
                         && ChartPrintingAvailable(Globals::PrefRec.PrintJob.PrintingLanguage));
}

void TfmJobCostAccount::Enter()
{
    // The help page is added on the first call and kept; its text is shown anew each time, before
    // the dialog runs modally.
    if (!tsHelp)
        memHelp = AddAccountHelpPage(*PageControl1, tsHelp);
    ShowAccountHelp(*memHelp);
    exec();
}

void TfmJobCostAccount::btnPrintClick()
{
    // The page is read before printing starts and passed by value. Print is enabled on two pages,
    // so when it is not the financial page it is the accounts page.
    const bool categories = PageControl1->currentWidget() == tsFinancial;
    JobCostUi::RunPrint([categories] {
        const int language = Globals::PrefRec.PrintJob.PrintingLanguage;
        categories ? PrintFinancialList(language) : PrintAccountList(language);
    });
}

// Combines both boxes into one filter on the shared accounts dataset. A box on its blank entry
// (index 0) or with no entry chosen (index -1) adds no condition.
void TfmJobCostAccount::FilterAccounts()
{
    AccountChart::AccountFilterBoxes boxes;
    if (cbFinancial->currentIndex() > 0)
        boxes.category = cbFinancial->currentData();
    if (cbBranch->currentIndex() > 0)
        boxes.branch = cbBranch->currentData();
    ClientDataSet& rows = *dmMain->cdsAccounts;
    const QString filter = AccountChart::AccountListFilter(boxes);
    rows.setFilter(filter);
    // With no condition the filter text is empty, and filtering is switched off instead of being
    // run with an empty text.
    rows.setFiltered(!filter.isEmpty());
}

void TfmJobCostAccount::btnSelectClick()
{
    // The ticks are kept in cdsJobSelect, where btnGenerateClick checks for them and the generator
    // counts them.
    if (PageControl1->currentWidget() == tsJob) {
        TfmJobSelect(*dmExtraSale->cdsJobSelect, *dmExtraSale->cdsJobs, this).exec();
        return;
    }
    DialogSeam& dialogs = Dialogs::instance();
    dialogs.showMessage(DialogKind::Information, {},
                        TranslateMessageText(QStringLiteral(
                            "One account per each selected job will be created for each selected cost center")));
    // Yes opens the list of cost centres to tick. No clears any earlier ticks, because an empty
    // selection is what makes the generator use every cost centre of each job.
    if (dialogs.askYesNo({}, TranslateMessageText(QStringLiteral(
                                 "If you want to generate accounts for all the cost centers of each job, Do not select any cost "
                                 "center here. Do you want to select particular cost center?"))))
        TfmCostSelect(*dmExtraSale->cdsCostSelect, *dmExtraSale->cdsCosts, this).exec();
    else
        SelectionList::SetAll(*dmExtraSale->cdsCostSelect, false);
}

void TfmJobCostAccount::btnGenerateClick()
{
    // Cost centres may be left unticked, but without a ticked job there is nothing to generate
    // for.
    if (AccountChart::TickedKeys(dmExtraSale->cdsJobSelect).isEmpty()) {
        ShowTranslatedMessage(QStringLiteral("Select the jobs first"));
        return;
    }
    TfmGenJobCostAcc generator(this);
    // The department and division keep their default of 0, so the generator's structure line names
    // neither.
    generator.BranchNo = -1;
    generator.exec();
    // By now the generator has asked about saving. The ticks are cleared whether the accounts were
    // saved, dropped or never made, so the next run starts with a new selection of jobs.
    JobAccounts::ClearSelections();
    // Rereads the accounts so that newly saved ones appear in the grid. The report module may not
    // exist, and then its account lookup is passed over.
    runFormAction([] {
        if (dmReport)
            dmReport->UpdateJcAccountLookup();
        dmMain->cdsAccounts->refresh();
    });
}

void TfmJobCostAccount::btnNewClick()
{
    QWidget* page = PageControl1->currentWidget();
    runFormAction([this, page] {
        if (page == tsAccounts) {
            ClientDataSet& accounts = *dmMain->cdsAccounts;
            // The new account starts with the category chosen in the filter box, else with that of
            // the current financial row, else with none. With 4 in the box it gets 4; with a blank
            // box and the financial list on 7 it gets 7.
            const QVariant category = cbFinancial->currentIndex() > 0 ? cbFinancial->currentData()
                                      : dmMain->cdsFinancial->isEmpty()
                                          ? QVariant()
                                          : F(*dmMain->cdsFinancial, "FINANCIAL_ID").value();
            // The row is appended and given its category before the dialog opens, because the
            // dialog works on the dataset's current row.
            accounts.append();
            F(accounts, "FINANCIAL_ID").setValue(category);
            TfmAccountDetail(this).exec();
            // Whatever the dialog left unsaved is dropped, so a new account that was given up does
            // not stay behind as an empty row.
            JobCostUi::DropChanges(accounts);
        } else if (page == tsFinancial) {
            dmMain->cdsFinancial->append();
            TfmFinanceDetail(this).exec();
            JobCostUi::DropChanges(*dmMain->cdsFinancial);
        } else if (page == tsJob) {
            ShowTranslatedMessage(QStringLiteral("Jobs are added with their project in Project jobs"));
        } else {
            ClientDataSet& rows = page == tsCost ? *dmExtraSale->cdsCosts : page == tsDivision ? *dmMis->cdsDivisions
                                                                                                : *dmMis->cdsDepartments;
            // A department, division or cost centre has no dialog: the new row is filled in
            // directly in the grid and saved on closing.
            rows.append();
        }
    });
}

void TfmJobCostAccount::btnEditClick()
{
    QWidget* page = PageControl1->currentWidget();
    runFormAction([this, page] {
        // Edit is enabled on the accounts and financial pages alone, so a page other than accounts
        // means the financial categories here.
        ClientDataSet& rows = page == tsAccounts ? *dmMain->cdsAccounts : *dmMain->cdsFinancial;
        // With an empty list there is no current row for a dialog to show.
        if (rows.isEmpty())
            return;
        if (page == tsAccounts)
            TfmAccountDetail(this).exec();
        else
            TfmFinanceDetail(this).exec();
    });
}

void TfmJobCostAccount::btnDeleteClick()
{
    QWidget* page = PageControl1->currentWidget();
    runFormAction([this, page] {
        using AccountChart::ChartTable;
        // Chart records share one delete routine that is told which table the row belongs to,
        // while cost centres go through their own. On the job page the user is just told where
        // jobs are deleted.
        if (page == tsAccounts)
            AccountChart::DeleteChartRecord(ChartTable::Account, *dmMain->cdsAccounts);
        else if (page == tsFinancial)
            AccountChart::DeleteChartRecord(ChartTable::Category, *dmMain->cdsFinancial);
        else if (page == tsDepartment)
            AccountChart::DeleteChartRecord(ChartTable::Department, *dmMis->cdsDepartments);
        else if (page == tsDivision)
            AccountChart::DeleteChartRecord(ChartTable::Division, *dmMis->cdsDivisions);
        else if (page == tsCost)
            CostCenters::DeleteCost(*dmExtraSale->cdsCosts);
        else
            ShowTranslatedMessage(QStringLiteral("Jobs are deleted with their project in Project jobs"));
    });
}

// Saves the lists typed in the grids before letting the dialog close. If a save fails, the close
// is refused and the dialog stays open with the unsaved entries. Each dataset is applied
// separately, so when divisions fail, categories and departments applied before them remain saved.
void TfmJobCostAccount::closeEvent(QCloseEvent* event)
{
    const bool saved = runFormAction([] {
        for (ClientDataSet* rows : {dmMain->cdsFinancial, dmMis->cdsDepartments, dmMis->cdsDivisions})
            if (rows->hasPendingChanges()) {
                // A row still being typed is posted first; otherwise applyUpdates would not
                // include it.
                if (rows->editing())
                    rows->post();
                // A result above 0 means that rows were refused. The exception stops the remaining
                // saves and makes runFormAction return false, which keeps the dialog open.
                if (rows->applyUpdates(0) > 0)
                    throw AppError(TranslateMessageText(QStringLiteral("The changes you made was not saved")));
            }
        // A cost centre row still in edit is not yet in the change count, so it is tested
        // separately.
        if (dmExtraSale->cdsCosts->changeCount() > 0 || dmExtraSale->cdsCosts->editing())
            CostCenters::SaveCosts();
    });
    if (!saved) {
        event->ignore();
        return;
    }
    // Accounts are saved from their own dialogs, so anything still pending here is dropped.
    JobCostUi::DropChanges(*dmMain->cdsAccounts);
    // The filter sits on the shared dataset. Left on, it could hide accounts from other screens,
    // such as the job accounts frame, which looks an account up there before editing it.
    dmMain->cdsAccounts->setFiltered(false);
    dmMain->cdsFinancial->setFiltered(false);
    LanguageDialog::closeEvent(event);
}

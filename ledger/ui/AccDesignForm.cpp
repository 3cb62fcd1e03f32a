#include "ledger/ui/AccDesignForm.h"

#include "foundation/Globals.h"
#include "foundation/SelectionList.h"
#include "foundation/Translate.h"
#include "foundation/ui/CheckListSelectForm.h"
#include "foundation/ui/FinancSelectForm.h"
#include "ledger/AccountChart.h"
#include "ledger/MainDm.h"
#include "ledger/ui/AccNameFormatForm.h"
#include "ledger/ui/AccSearchForm.h"
#include "ledger/ui/AccountDetailForm.h"
#include "ledger/ui/ChartUi.h"
#include "ledger/ui/CopyAccountForm.h"
#include "ledger/ui/FinanceDetailForm.h"
#include "ledger/ui/GenerateAccForm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "reports/ChartPrint.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QString tr(const char* text)
{
    return TranslateMessageText(QString::fromLatin1(text));
}

QWidget* page(QTabWidget* pages, const char* name, const char* caption, DBGrid*& grid, ClientDataSet* rows,
              std::initializer_list<std::pair<const char*, const char*>> columns, bool editable)
{
    auto* widget = new QWidget(pages);
    widget->setObjectName(QString::fromLatin1(name));
    grid = ChartUi::grid(widget, new DataSource(rows, widget), columns);
    if (editable) {
        grid->setReadOnly(false);
        grid->setOptions(DBGrid::Option::Titles | DBGrid::Option::Editing);
    }
    (new QVBoxLayout(widget))->addWidget(grid);
    pages->addTab(widget, QString::fromLatin1(caption));
    return widget;
}

void openRows(ClientDataSet* rows)
{
    if (rows && !rows->active())
        rows->open();
}

// Posts a pending edit of a grid's dataset and applies its changes.
void saveGridRows(ClientDataSet* rows)
{
    if (!rows || !rows->active())
        return;
    if (rows->state() == DataSetState::Edit || rows->state() == DataSetState::Insert) {
        try {
            rows->post();
        } catch (const AppError&) {
            rows->cancel();
        }
    }
    if (rows->changeCount() > 0)
        rows->applyUpdates(0);
}
}

TfmAccDesign::TfmAccDesign(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmAccDesign"));
    setWindowTitle(QStringLiteral("ACCOUNT STRUCTURE DESIGN"));
    for (ClientDataSet* rows : {dmMain->cdsAccounts, dmMain->cdsFinancial, dmMis->cdsDepartments, dmMis->cdsDivisions, dmMain->cdsFunds})
        runFormAction([rows] { openRows(rows); });
    MainMenu = new QMenuBar(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tsAccount = page(PageControl1, "tsAccount", "Accounts", dbgAccount, dmMain->cdsAccounts,
                     {{"ACCOUNT_ID", "Code"}, {"ACCOUNT_NAME", "Account name"}, {"DESCRIPTION", "Description"},
                      {"FINANCIAL_ID", "Financial"}, {"SUSPENDED", "Suspended"}, {"strClass", "Class"}, {"strNormal", "Type"},
                      {"DepartmentName", "Department"}, {"DivisionName", "Division"}, {"FUND_ID", "Fund"}},
                     false);
    tsFinancial = page(PageControl1, "tsFinancial", "Financial", dbgFinance, dmMain->cdsFinancial,
                       {{"FINANCIAL_ID", "Financial"}, {"DESCRIPTION", "Description"}, {"strType", "Type"}, {"strClass", "Class"}},
                       false);
    tsDepartment = page(PageControl1, "tsDepartment", "Department", dbgDep, dmMis->cdsDepartments,
                        {{"DEPARTMENT_ID", "Department"}, {"DESCRIPTION", "Description"}}, true);
    tsDivision = page(PageControl1, "tsDivision", "Division", dbgDiv, dmMis->cdsDivisions,
                      {{"DIVISION_ID", "Division"}, {"DESCRIPTION", "Description"}}, true);
    tsFund = page(PageControl1, "tsFund", "Fund", dbgFund, dmMain->cdsFunds, {{"FUND_ID", "Fund"}, {"DESCRIPTION", "Description"}}, true);

    btnNew = ChartUi::button(this, "btnNew", "New");
    btnEdit = ChartUi::button(this, "btnEdit", "Edit");
    btnDelete = ChartUi::button(this, "btnDelete", "Delete");
    BtnPrint = ChartUi::button(this, "BtnPrint", "Print");
    btnAllAcc = ChartUi::button(this, "btnAllAcc", "Display all accounts of the selected financial ");
    btnClearFilter = ChartUi::button(this, "btnClearFilter", "Clear filter");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnAllAcc, btnClearFilter})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {btnNew, btnEdit, btnDelete, BtnPrint})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(MainMenu);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);

    const auto act = [this](QMenu* menu, const char* caption, void (TfmAccDesign::*handler)()) {
        QAction* action = menu->addAction(QString::fromLatin1(caption));
        connect(action, &QAction::triggered, this, [this, handler] { runFormAction([this, handler] { (this->*handler)(); }); });
        return action;
    };
    QMenu* file = MainMenu->addMenu(QStringLiteral("File"));
    actPrintAccounts = act(file, "Print account list", &TfmAccDesign::PrintAccountList);
    actPrintFinancial = act(file, "Print Financial list", &TfmAccDesign::PrintFinancialList);
    connect(file->addAction(QStringLiteral("Close")), &QAction::triggered, this, &QDialog::reject);
    QMenu* creation = MainMenu->addMenu(QStringLiteral("Account Creation"));
    act(creation, "Account Structure", &TfmAccDesign::Button3Click);
    connect(creation->addAction(QStringLiteral("Select financial catagory")), &QAction::triggered, this,
            [this] { runFormAction([this] { fmSelectFinanc->exec(); }); });
    connect(creation->addAction(QStringLiteral("Select account departments")), &QAction::triggered, this,
            [this] { runFormAction([this] { fmSelectDep->exec(); }); });
    connect(creation->addAction(QStringLiteral("Select account divisions")), &QAction::triggered, this,
            [this] { runFormAction([this] { fmSelectDiv->exec(); }); });
    connect(creation->addAction(QStringLiteral("Select account funds")), &QAction::triggered, this,
            [this] { runFormAction([this] { fmSelectFund->exec(); }); });
    act(creation, "Generate", &TfmAccDesign::Generate1Click);
    QMenu* actions = MainMenu->addMenu(QStringLiteral("Actions"));
    act(actions, "Duplicate all accounts", &TfmAccDesign::Button1Click);
    act(actions, "Duplicate current financial accounts", &TfmAccDesign::Button6Click);

    connect(btnNew, &QPushButton::clicked, this, [this] { runFormAction([this] { btnNewClick(); }); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { runFormAction([this] { btnEditClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { runFormAction([this] { btnDeleteClick(); }); });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { runFormAction([this] { BtnPrintClick(); }); });
    connect(btnAllAcc, &QPushButton::clicked, this, [this] { runFormAction([this] { btnAllAccClick(); }); });
    connect(btnClearFilter, &QPushButton::clicked, this, &TfmAccDesign::btnClearFilterClick);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfmAccDesign::PageControl1Change);
    dbgAccount->onDblClick = [this](DBGrid&) { runFormAction([this] { btnEditClick(); }); };
    dbgFinance->onDblClick = [this](DBGrid&) { runFormAction([this] { btnEditClick(); }); };
    dbgAccount->onTitleClick = [](DBGrid&, GridColumn& column) {
        const QString field = column.fieldName();
        if (field == QLatin1String("ACCOUNT_ID") || field == QLatin1String("FINANCIAL_ID") || field == QLatin1String("ACCOUNT_NAME")
            || field == QLatin1String("DESCRIPTION"))
            dmMain->cdsAccounts->setIndexFieldNames(field);
    };
    dbgFinance->onTitleClick = [](DBGrid&, GridColumn& column) {
        const QString field = column.fieldName() == QLatin1String("strClass") ? QStringLiteral("CLASS") : column.fieldName();
        if (field == QLatin1String("FINANCIAL_ID") || field == QLatin1String("CLASS") || field == QLatin1String("DESCRIPTION"))
            dmMain->cdsFinancial->setIndexFieldNames(field);
    };

    fmSelectFinanc = new TfmFinancSelect(*dmMain->cdsFinanSelect, *dmMain->cdsFinancial, *dmReport->cdsAccClasses,
                                         *dmReport->cdsFinanCatTypes, this);
    fmSelectDep = new TfmDepSelect(*dmMain->cdsDepSelect, *dmMis->cdsDepartments, this);
    fmSelectDiv = new TfmDivSelect(*dmMain->cdsDivSelect, *dmMis->cdsDivisions, this);
    fmSelectFund = new TfmFundSelect(*dmMain->cdsFundSelect, *dmMain->cdsFunds, this);
    resize(900, 560);
}

TfmAccDesign::~TfmAccDesign() = default;

void TfmAccDesign::Enter(int OpCode)
{
    fldOpCode = OpCode;
    exec();
}

void TfmAccDesign::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    if (event->spontaneous())
        return;
    const QString structure = AccountChart::CompanyStructure();
    PageControl1->setTabVisible(PageControl1->indexOf(tsDepartment), structure.contains(u'1'));
    PageControl1->setTabVisible(PageControl1->indexOf(tsDivision), structure.contains(u'2'));
    PageControl1->setTabVisible(PageControl1->indexOf(tsFund), structure.contains(u'3'));
    QWidget* const pages[] = {tsAccount, tsDepartment, tsDivision, tsFund, tsFinancial};
    QWidget* shown = fldOpCode >= 0 && fldOpCode <= 4 ? pages[fldOpCode] : tsAccount;
    PageControl1->setTabVisible(PageControl1->indexOf(shown), true);
    selectPage(shown);
    // Printing only where the accounts family's definition is there.
    const bool printing = ChartPrintingAvailable(Globals::PrefRec.PrintJob.PrintingLanguage);
    actPrintAccounts->setEnabled(printing);
    actPrintFinancial->setEnabled(printing);
    PageControl1Change();
    if (!printing)
        BtnPrint->setEnabled(false);
}

void TfmAccDesign::selectPage(QWidget* target)
{
    PageControl1->setCurrentWidget(target);
    PageControl1Change();
}

void TfmAccDesign::PageControl1Change()
{
    QWidget* current = PageControl1->currentWidget();
    const bool lists = current == tsAccount || current == tsFinancial;
    BtnPrint->setEnabled(lists && actPrintAccounts->isEnabled());
    btnAllAcc->setVisible(current == tsFinancial);
    btnClearFilter->setVisible(current == tsAccount);
}

ClientDataSet* TfmAccDesign::pageDataSet() const
{
    QWidget* current = PageControl1->currentWidget();
    if (current == tsAccount)
        return dmMain->cdsAccounts;
    if (current == tsFinancial)
        return dmMain->cdsFinancial;
    if (current == tsDepartment)
        return dmMis->cdsDepartments;
    if (current == tsDivision)
        return dmMis->cdsDivisions;
    return dmMain->cdsFunds;
}

void TfmAccDesign::btnNewClick()
{
    QWidget* current = PageControl1->currentWidget();
    if (current == tsAccount) {
        ClientDataSet& accounts = *dmMain->cdsAccounts;
        const QVariant category = dmMain->cdsFinancial->isEmpty() ? QVariant()
                                                                  : dmMain->cdsFinancial->fieldByName(QStringLiteral("FINANCIAL_ID")).value();
        accounts.append();
        accounts.fieldByName(QStringLiteral("FINANCIAL_ID")).setValue(category);
        TfmAccountDetail(this).exec();
        ChartUi::Drop(accounts);
    } else if (current == tsFinancial) {
        dmMain->cdsFinancial->append();
        TfmFinanceDetail(this).exec();
        ChartUi::Drop(*dmMain->cdsFinancial);
    } else {
        pageDataSet()->append();
    }
}

void TfmAccDesign::btnEditClick()
{
    QWidget* current = PageControl1->currentWidget();
    ClientDataSet* rows = pageDataSet();
    if (current != tsAccount && current != tsFinancial) {
        Dialogs::instance().showMessage(DialogKind::Information, {}, tr("You can edit inside the record grid"));
        return;
    }
    if (rows->isEmpty())
        return;
    if (!ChartUi::Pending(*rows))
        rows->refresh();
    if (current == tsAccount)
        TfmAccountDetail(this).exec();
    else
        TfmFinanceDetail(this).exec();
}

void TfmAccDesign::btnDeleteClick()
{
    QWidget* current = PageControl1->currentWidget();
    using AccountChart::ChartTable;
    const ChartTable table = current == tsAccount      ? ChartTable::Account
                             : current == tsFinancial  ? ChartTable::Category
                             : current == tsDepartment ? ChartTable::Department
                             : current == tsDivision   ? ChartTable::Division
                                                       : ChartTable::Fund;
    AccountChart::DeleteChartRecord(table, *pageDataSet());
}

void TfmAccDesign::BtnPrintClick()
{
    if (PageControl1->currentWidget() == tsFinancial)
        PrintFinancialList();
    else
        PrintAccountList();
}

void TfmAccDesign::PrintAccountList()
{
    ::PrintAccountList(Globals::PrefRec.PrintJob.PrintingLanguage);
}

void TfmAccDesign::PrintFinancialList()
{
    ::PrintFinancialList(Globals::PrefRec.PrintJob.PrintingLanguage);
}

void TfmAccDesign::btnAllAccClick()
{
    ClientDataSet& categories = *dmMain->cdsFinancial;
    if (categories.isEmpty())
        return;
    ClientDataSet& accounts = *dmMain->cdsAccounts;
    accounts.setFiltered(false);
    accounts.setFilter(QStringLiteral("FINANCIAL_ID = %1").arg(categories.fieldByName(QStringLiteral("FINANCIAL_ID")).asInteger()));
    accounts.setFiltered(true);
    selectPage(tsAccount);
}

void TfmAccDesign::btnClearFilterClick()
{
    dmMain->cdsAccounts->setFiltered(false);
    dmMain->cdsAccounts->setFilter(QString());
}

void TfmAccDesign::Button3Click()
{
    if (dmMain->cdsAccounts->isEmpty()) {
        TfmAccNameFormat(this).exec();
        return;
    }
    Dialogs::instance().showMessage(
        DialogKind::Information, {},
        tr("Account name structure will be shown. To change the structures all existing accounts have to be deleted") + u'\n'
            + dmMain->GetAccNameFormat());
}

void TfmAccDesign::Generate1Click()
{
    const AccountChart::GenerationRequest request = AccountChart::RequestFromSelections();
    AccountChart::CheckComponentSelection(request);
    if (!AccountStructureReminderWasShown) {
        AccountStructureReminderWasShown = true;
        if (!Dialogs::instance().askYesNo({}, tr("Remainder: The account structure has to be set first... Continue?")))
            return;
    }
    for (ClientDataSet* rows : {dmMain->cdsFinancial, dmMis->cdsDepartments, dmMis->cdsDivisions, dmMain->cdsFunds})
        saveGridRows(rows);
    TfmGenerateAcc generate(this);
    generate.edFinTot->setText(QString::number(fmSelectFinanc->TotalSet()));
    generate.edFinSel->setText(QString::number(request.categories.size()));
    generate.edDepTot->setText(QString::number(fmSelectDep->TotalSet()));
    generate.edDepSel->setText(QString::number(request.components[1].size()));
    generate.edDivTot->setText(QString::number(fmSelectDiv->TotalSet()));
    generate.edDivSel->setText(QString::number(request.components[2].size()));
    generate.edFundtot->setText(QString::number(fmSelectFund->TotalSet()));
    generate.edFundSel->setText(QString::number(request.components[3].size()));
    generate.exec();
    // Everything unticked; the lists are made again from the current data.
    for (ClientDataSet* list : {dmMain->cdsFinanSelect, dmMain->cdsDepSelect, dmMain->cdsDivSelect, dmMain->cdsFundSelect}) {
        if (list->active()) {
            list->setFiltered(false);
            list->emptyDataSet();
        }
    }
}

void TfmAccDesign::Button1Click()
{
    TfmCopyAccount(this).exec();
}

int TfmAccDesign::pickCategory(const QString& prompt)
{
    Dialogs::instance().showMessage(DialogKind::Information, {}, prompt);
    TfmAccSearch picker(this);
    if (picker.Select(*dmReport->cdsFinanLu, QStringLiteral("FINANCIAL;DESCRIPTION")) != 1)
        throw AppError(tr("Financial catagory was not selected"));
    return picker.key32;
}

void TfmAccDesign::Button6Click()
{
    const int source =
        pickCategory(tr("The accounts of this financial catagory will be duplicated. Select the existing financial catagory..."));
    const int target = pickCategory(tr("Select the new financial catagory..."));
    AccountChart::DuplicateCategoryAccounts(source, target);
    AccountChart::SaveAccounts();
}

void TfmAccDesign::FormClose()
{
    dmMain->cdsAccounts->setFiltered(false);
    dmMain->cdsAccounts->setFilter(QString());
    for (ClientDataSet* rows : {dmMain->cdsFinancial, dmMis->cdsDepartments, dmMis->cdsDivisions, dmMain->cdsFunds})
        saveGridRows(rows);
    // Account rows are saved only through the account dialog and the
    // generation, copy and delete commands.
    ChartUi::Drop(*dmMain->cdsAccounts);
    dmMain->cdsFinancial->setFiltered(false);
    dmMain->cdsGlAccounts->setFiltered(false);
}

void TfmAccDesign::done(int result)
{
    runFormAction([this] { FormClose(); });
    LanguageDialog::done(result);
}

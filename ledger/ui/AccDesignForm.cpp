/*
 * Shows the chart of accounts in a modal tabbed window whose grids work directly on datasets owned
 * by dmMain and dmMis. The constructor builds pages, filter panels, buttons, menus and selection
 * lists in an order the later steps depend on. On a normal showing, showEvent picks the visible
 * tabs from the company structure and the start page from fldOpCode; with the help page current it
 * leaves the tabs alone. Handlers act on the current page through pageDataSet, and the chart's
 * rules are left to AccountChart. Because the datasets outlive the window, done runs FormClose
 * first, which saves grid edits and switches filters off.
 */
#include "ledger/ui/AccDesignForm.h"

#include "foundation/AcceptDefault.h"
#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/GlobalsRoutines.h"
#include "foundation/SelectionList.h"
#include "foundation/Translate.h"
#include "foundation/ui/CheckListSelectForm.h"
#include "foundation/ui/FinancSelectForm.h"
#include "foundation/ui/FormControls.h"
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
#include "startup/StartupMessages.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextEdit>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

using StartupMessages::translated;

namespace {
// Builds one tab: a widget holding a grid over rows, handed back through the grid reference. The
// vertical layout made here is what the filter builders later cast to QVBoxLayout to insert their
// panel above the grid, so the layout type must stay in step with them.
QWidget* page(QTabWidget* pages, const char* name, const char* caption, DBGrid*& grid, ClientDataSet* rows,
              std::initializer_list<std::pair<const char*, const char*>> columns, bool editable)
{
    auto* widget = new QWidget(pages);
    widget->setObjectName(QString::fromLatin1(name));
    // The data source is a child of the page widget, so Qt destroys it together with the page.
    grid = ChartUi::grid(widget, new DataSource(rows, widget), columns);
    if (editable) {
        grid->setReadOnly(false);
        grid->setOptions(DBGrid::Option::Titles | DBGrid::Option::Editing);
    }
    (new QVBoxLayout(widget))->addWidget(grid);
    pages->addTab(widget, QString::fromLatin1(caption));
    return widget;
}

// Opens a dataset only when it exists and is still closed, so one already opened elsewhere keeps
// its state.
void openRows(ClientDataSet* rows)
{
    if (rows && !rows->active())
        rows->open();
}

// A filter box over a lookup list: an empty first entry, then the list's
// rows (key as data, description as text).
QComboBox* filterBox(QWidget* parent, const char* name, ClientDataSet* rows, const char* key, const char* text)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // The empty entry holds an invalid QVariant and sits at index 0. The Delete key handling in
    // eventFilter selects index 0 to mean "no restriction", so this entry has to stay first.
    box->addItem(QString(), QVariant());
    // The lookup lists are loaded by the report module; one not loaded
    // leaves the box empty.
    if (!rows || !rows->active())
        return box;
    // Both fields are looked up once before the loop; if either is absent the box keeps just its
    // empty entry.
    const Field* keyField = rows->findField(QString::fromLatin1(key));
    const Field* textField = rows->findField(QString::fromLatin1(text));
    if (!keyField || !textField)
        return box;
    // Rows are read by number, counted from 1 up to and including recordCount, through valueAt
    // rather than by moving the dataset's cursor.
    for (int row = 1; row <= rows->recordCount(); ++row)
        box->addItem(rows->valueAt(row, *textField).toString(), rows->valueAt(row, *keyField));
    return box;
}

// The plain text of the account-building help: the English file is rich
// text, read here for its words and paragraphs only.
QString plainHelpText(const QByteArray& bytes)
{
    // Bytes that do not begin with the rich text mark are returned as decoded, without trimming.
    // Otherwise the steps below run in order: "{\rtf1\pard\b Code\par Next}" ends as "Code" and
    // "Next" on two lines.
    QString text = QString::fromUtf8(bytes);
    if (!text.startsWith(QLatin1String("{\\rtf")))
        return text;
    // Font, colour and style tables go first, as whole groups with one level of nested braces.
    // Once the control words and braces were stripped, the font names inside would be left behind
    // as ordinary text.
    text.remove(QRegularExpression(QStringLiteral("\\{\\\\(fonttbl|colortbl|stylesheet|\\*)[^{}]*(\\{[^{}]*\\}[^{}]*)*\\}")));
    // The word boundary keeps \pard from being taken for \par: it is followed by a letter, so it
    // stays for the general removal below. This must run before that removal, which would delete
    // the paragraph marks without leaving a line break.
    text.replace(QRegularExpression(QStringLiteral("\\\\(par|line)\\b ?")), QStringLiteral("\n"));
    text.replace(QRegularExpression(QStringLiteral("\\\\tab\\b ?")), QStringLiteral("\t"));
    // Removes the remaining lower-case control words with their optional number and the one space
    // that ends them, such as "\fs20 " or "\b ".
    text.remove(QRegularExpression(QStringLiteral("\\\\[a-z]+-?\\d* ?")));
    text.remove(QRegularExpression(QStringLiteral("[{}]")));
    // Blanks at the start of a line are dropped, including tabs made above, so a tab survives only
    // inside a line.
    text.replace(QRegularExpression(QStringLiteral("\n[ \t]+")), QStringLiteral("\n"));
    return text.trimmed();
}

// Posts a pending edit of a grid's dataset and applies its changes.
void saveGridRows(ClientDataSet* rows)
{
    // A missing or closed dataset counts as having nothing to save.
    if (!rows || !rows->active())
        return;
    if (rows->editing()) {
        // A row that cannot be posted is cancelled, so that one edit is lost without a message
        // while the changes already posted still go on to applyUpdates.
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

// The order of the steps matters. The filter panels need the pages, the window layout needs the
// menu bar and tabs from buildPages, and the signals are connected only after the buttons and
// print actions exist, because PageControl1Change uses them. Adding the first tab already changes
// the current page, which must not reach that handler yet.
TfmAccDesign::TfmAccDesign(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmAccDesign"));
    setWindowTitle(QStringLiteral("ACCOUNT STRUCTURE DESIGN"));
    // Each dataset is opened in its own runFormAction call, so the five openings are separate
    // actions.
    for (ClientDataSet* rows : {dmMain->cdsAccounts, dmMain->cdsFinancial, dmMis->cdsDepartments, dmMis->cdsDivisions, dmMain->cdsFunds})
        runFormAction([rows] { openRows(rows); });
    buildPages();
    buildAccountFilter();
    buildCategoryFilter();
    buildButtons();
    buildMenus();
    connectControls();
    makeSelectionForms();
    resize(900, 560);
}

// The pages of the chart's lists: accounts, categories, departments,
// divisions and funds.
void TfmAccDesign::buildPages()
{
    // The menu bar is created here, ahead of buildButtons, which places it in the layout, and
    // buildMenus, which fills it.
    MainMenu = new QMenuBar(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Accounts and categories are read-only in their grids because they are edited in dialogs; the
    // three smaller lists below pass true and are edited in place.
    tsAccount = page(PageControl1, "tsAccount", "Accounts", dbgAccount, dmMain->cdsAccounts,
                     {{"ACCOUNT_ID", "Code"}, {"ACCOUNT_NAME", "Account name"}, {"DESCRIPTION", "Description"},
                      {"FINANCIAL_ID", "Financial"}, {"strSuspended", "Suspended"}, {"strClass", "Class"}, {"strNormal", "Type"},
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
    for (const auto& [grid, name] : {std::pair{dbgAccount, "dbgAccount"}, std::pair{dbgFinance, "dbgFinance"},
                                     std::pair{dbgDep, "dbgDep"}, std::pair{dbgDiv, "dbgDiv"}, std::pair{dbgFund, "dbgFund"}})
        grid->setObjectName(QString::fromLatin1(name));
}

// The account page's filter panel.
void TfmAccDesign::buildAccountFilter()
{
    // Makes five boxes from the report module's lookup lists. Each box's data is the key that
    // dbluBranchClick later passes to the filter, and its text is only for display.
    pnlAccFilter = new QWidget(tsAccount);
    pnlAccFilter->setObjectName(QStringLiteral("pnlAccFilter"));
    dbluBranch = filterBox(pnlAccFilter, "dbluBranch", dmReport->cdsBranchLu, "BRANCH_ID", "NAME");
    dbluFinancial = filterBox(pnlAccFilter, "dbluFinancial", dmReport->cdsFinanLu, "FINANCIAL_ID", "DESCRIPTION");
    dbluDepartment = filterBox(pnlAccFilter, "dbluDepartment", dmReport->cdsDepLu, "DEPARTMENT_ID", "DESCRIPTION");
    dbluDivision = filterBox(pnlAccFilter, "dbluDivision", dmReport->cdsDivLu, "DIVISION_ID", "DESCRIPTION");
    dbluFund = filterBox(pnlAccFilter, "dbluFund", dmReport->cdsFundLu, "FUND_ID", "DESCRIPTION");
    auto* accFilter = new QGridLayout(pnlAccFilter);
    accFilter->setContentsMargins(0, 0, 0, 0);
    {
        int column = 0;
        // The department, division and fund boxes only where most accounts
        // carry that component.
        const QString carried = dmMis->CalculatedCompAccComponents;
        // The digit ties a box to an account component, the same digits showEvent looks for in the
        // company structure. A null digit marks a box that does not depend on the components.
        const std::tuple<const char*, QComboBox*, QChar> boxes[] = {{"Branch", dbluBranch, QChar()},
                                                                    {"Financial", dbluFinancial, QChar()},
                                                                    {"Department", dbluDepartment, u'1'},
                                                                    {"Division", dbluDivision, u'2'},
                                                                    {"Fund", dbluFund, u'3'}};
        for (const auto& [caption, box, digit] : boxes) {
            auto* label = new QLabel(QString::fromLatin1(caption), pnlAccFilter);
            accFilter->addWidget(label, 0, column);
            accFilter->addWidget(box, 1, column++);
            // With carried as "13", the department and fund boxes appear and the division box is
            // hidden. A hidden box still exists and stays on its empty entry unless code sets it.
            const bool shown = digit.isNull() || carried.contains(digit);
            label->setVisible(shown);
            box->setVisible(shown);
            // The event filter gives the box its Delete and Enter keys; see eventFilter.
            box->installEventFilter(this);
            // The activated signal comes only from a choice by the user, not from setCurrentIndex.
            // Code that sets a box itself must therefore call dbluBranchClick afterwards, as
            // btnAllAccClick and eventFilter do.
            connect(box, &QComboBox::activated, this, [this] { runFormAction([this] { dbluBranchClick(); }); });
        }
    }
    pnlAccFilter->setVisible(false);
    // Index 0 puts the panel above the grid that page() has already added.
    static_cast<QVBoxLayout*>(tsAccount->layout())->insertWidget(0, pnlAccFilter);
}

// The category page's filter panel.
void TfmAccDesign::buildCategoryFilter()
{
    // Works like the account panel, but with two boxes whose picks go to dbluFinanFilterClick and
    // with a clear button inside the panel itself.
    pnlFinFilter = new QWidget(tsFinancial);
    pnlFinFilter->setObjectName(QStringLiteral("pnlFinFilter"));
    dbluFinanClass = filterBox(pnlFinFilter, "dbluFinanClass", dmReport->cdsAccClasses, "CODE", "DESCRIPTION");
    dbluFinanGroup = filterBox(pnlFinFilter, "dbluFinanGroup", dmReport->cdsFinanCatGroups, "CODE", "DESCRIPTION");
    btnFinClearFilter = namedButton(pnlFinFilter, "btnFinClearFilter", "Clear filter");
    auto* finFilter = new QHBoxLayout(pnlFinFilter);
    finFilter->setContentsMargins(0, 0, 0, 0);
    finFilter->addWidget(new QLabel(QStringLiteral("Class"), pnlFinFilter));
    finFilter->addWidget(dbluFinanClass);
    finFilter->addWidget(new QLabel(QStringLiteral("Group"), pnlFinFilter));
    finFilter->addWidget(dbluFinanGroup);
    finFilter->addWidget(btnFinClearFilter);
    finFilter->addStretch();
    for (QComboBox* box : {dbluFinanClass, dbluFinanGroup}) {
        box->installEventFilter(this);
        connect(box, &QComboBox::activated, this, [this] { runFormAction([this] { dbluFinanFilterClick(); }); });
    }
    connect(btnFinClearFilter, &QPushButton::clicked, this, &TfmAccDesign::btnFinFiltCloseClick);
    pnlFinFilter->setVisible(false);
    static_cast<QVBoxLayout*>(tsFinancial->layout())->insertWidget(0, pnlFinFilter);
}

// The buttons under the pages, and the window's layout.
void TfmAccDesign::buildButtons()
{
    // Creates the command buttons and the outer layout. It needs MainMenu and PageControl1, so
    // buildPages has to run first.
    btnNew = namedButton(this, "btnNew", "New");
    btnEdit = namedButton(this, "btnEdit", "Edit");
    btnDelete = namedButton(this, "btnDelete", "Delete");
    BtnPrint = namedButton(this, "BtnPrint", "Print");
    btnAllAcc = namedButton(this, "btnAllAcc", "Display all accounts of the selected financial ");
    btnClearFilter = namedButton(this, "btnClearFilter", "Clear filter");
    btnShowFilter = namedButton(this, "btnShowFilter", "Filter");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnShowFilter, btnAllAcc, btnClearFilter})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {btnNew, btnEdit, btnDelete, BtnPrint})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(MainMenu);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
}

void TfmAccDesign::buildMenus()
{
    // Adds a menu item that runs a member function inside runFormAction. The inner function copies
    // the member pointer because the action lives on long after buildMenus has returned.
    const auto act = [this](QMenu* menu, const char* caption, void (TfmAccDesign::*handler)()) {
        QAction* action = menu->addAction(QString::fromLatin1(caption));
        connect(action, &QAction::triggered, this, [this, handler] { runFormAction([this, handler] { (this->*handler)(); }); });
        return action;
    };
    QMenu* file = MainMenu->addMenu(QStringLiteral("File"));
    // Both print actions are kept as members because showEvent enables or disables them, and
    // BtnPrint follows the state of actPrintAccounts.
    actPrintAccounts = act(file, "Print account list", &TfmAccDesign::PrintAccountList);
    actPrintFinancial = act(file, "Print Financial list", &TfmAccDesign::PrintFinancialList);
    // Rejecting the dialog leads to done, so closing from the menu also saves the grid edits
    // through FormClose.
    connect(file->addAction(QStringLiteral("Close")), &QAction::triggered, this, &QDialog::reject);
    // The selection forms opened from this menu do not exist yet at this point. Their pointers are
    // read when an item is chosen, by which time makeSelectionForms has set them.
    QMenu* creation = MainMenu->addMenu(QStringLiteral("Account Creation"));
    act(creation, "Account Structure", &TfmAccDesign::Button3Click);
    connect(creation->addAction(QStringLiteral("Select financial category")), &QAction::triggered, this,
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
}

// The buttons' and the grids' handlers.
void TfmAccDesign::connectControls()
{
    // Handlers that edit, delete or print are wrapped in runFormAction; the ones that only show a
    // panel or clear a filter are connected directly.
    connect(btnNew, &QPushButton::clicked, this, [this] { runFormAction([this] { btnNewClick(); }); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { runFormAction([this] { btnEditClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { runFormAction([this] { btnDeleteClick(); }); });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { runFormAction([this] { BtnPrintClick(); }); });
    connect(btnAllAcc, &QPushButton::clicked, this, [this] { runFormAction([this] { btnAllAccClick(); }); });
    connect(btnClearFilter, &QPushButton::clicked, this, &TfmAccDesign::btnClearFilterClick);
    connect(btnShowFilter, &QPushButton::clicked, this, &TfmAccDesign::btnShowFilterClick);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfmAccDesign::PageControl1Change);
    dbgAccount->onDblClick = [this](DBGrid&) { runFormAction([this] { btnEditClick(); }); };
    dbgFinance->onDblClick = [this](DBGrid&) { runFormAction([this] { btnEditClick(); }); };
    // A title click sorts by that column, but just for the four listed fields. Clicks on the
    // others, such as strSuspended or DepartmentName, change nothing.
    dbgAccount->onTitleClick = [](DBGrid&, GridColumn& column) {
        const QString field = column.fieldName();
        if (field == QLatin1String("ACCOUNT_ID") || field == QLatin1String("FINANCIAL_ID") || field == QLatin1String("ACCOUNT_NAME")
            || field == QLatin1String("DESCRIPTION"))
            dmMain->cdsAccounts->setIndexFieldNames(field);
    };
    dbgFinance->onTitleClick = [](DBGrid&, GridColumn& column) {
        // The class column displays strClass, but the sorting is done on the field CLASS, so the
        // name is translated before the check. The type column is not in the list and does not
        // sort.
        const QString field = column.fieldName() == QLatin1String("strClass") ? QStringLiteral("CLASS") : column.fieldName();
        if (field == QLatin1String("FINANCIAL_ID") || field == QLatin1String("CLASS") || field == QLatin1String("DESCRIPTION"))
            dmMain->cdsFinancial->setIndexFieldNames(field);
    };
}

// The selection lists of the generation.
void TfmAccDesign::makeSelectionForms()
{
    // Each form gets its selection list and the dataset it selects from. The forms are children of
    // this window and are reused for every opening, so ticks last until Generate1Click clears
    // them.
    fmSelectFinanc = new TfmFinancSelect(*dmMain->cdsFinanSelect, *dmMain->cdsFinancial, *dmReport->cdsAccClasses,
                                         *dmReport->cdsFinanCatTypes, this);
    fmSelectDep = new TfmDepSelect(*dmMain->cdsDepSelect, *dmMis->cdsDepartments, this);
    fmSelectDiv = new TfmDivSelect(*dmMain->cdsDivSelect, *dmMis->cdsDivisions, this);
    fmSelectFund = new TfmFundSelect(*dmMain->cdsFundSelect, *dmMain->cdsFunds, this);
    // Jobs and cost centres where the job-costing module is there.
    if (AccountChart::JobCostingJobSelect() && AccountChart::JobCostingJobsByProject())
        fmSelectJob = new TfmJobSelect(*AccountChart::JobCostingJobSelect(), *AccountChart::JobCostingJobsByProject(), this);
    if (AccountChart::JobCostingCostSelect() && JobCostingCosts())
        fmSelectCost = new TfmCostSelect(*AccountChart::JobCostingCostSelect(), *JobCostingCosts(), this);
}

TfmAccDesign::~TfmAccDesign() = default;

// The code is stored before exec because showEvent reads it to choose the first page.
void TfmAccDesign::Enter(int OpCode)
{
    fldOpCode = OpCode;
    exec();
}

// The help page must be current before exec: showEvent then returns early and keeps the tabs as
// AddHelpTabSheet left them.
void TfmAccDesign::AddHelpTabSheetAndShowForm()
{
    AddHelpTabSheet();
    exec();
}

// Works on any tab widget and hands the new page back through the reference, so the caller can
// recognise it later. The memo starts empty; ShowAccountHelp fills it.
QTextEdit* AddAccountHelpPage(QTabWidget& pages, QWidget*& page)
{
    page = new QWidget(&pages);
    page->setObjectName(QStringLiteral("tsHelp"));
    auto* memo = new QTextEdit(page);
    memo->setObjectName(QStringLiteral("memHelp"));
    memo->setReadOnly(true);
    QFont font = memo->font();
    font.setPointSize(10);
    memo->setFont(font);
    (new QVBoxLayout(page))->addWidget(memo);
    pages.addTab(page, TranslateMessageText(QStringLiteral("Help")));
    return memo;
}

void ShowAccountHelp(QTextEdit& memo)
{
    // Entry 1 of the help file names is the Arabic one and entry 0 serves every other case; the
    // same flag sets the reading direction. If the file cannot be opened the memo keeps what it
    // had.
    const bool arabic = ArabicMode;
    QFile file(ApplicData::DocFolder() + QString::fromLatin1(Globals::AccHelpFiles[arabic ? 1 : 0]));
    if (file.open(QIODevice::ReadOnly)) {
        memo.setPlainText(plainHelpText(file.readAll()));
        memo.setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
    } else {
        Dialogs::instance().showMessage(DialogKind::Information, {},
                                        TranslateMessageText(QStringLiteral("Account building help file was not found")));
    }
}

// The page is created once, since a second call finds tsHelp set and only reloads the text. It is
// made current before the empty lists' tabs are hidden, so none of those is the current tab at
// that moment.
void TfmAccDesign::AddHelpTabSheet()
{
    if (!tsHelp)
        memHelp = AddAccountHelpPage(*PageControl1, tsHelp);
    PageControl1->setCurrentWidget(tsHelp);
    ShowAccountHelp(*memHelp);
    // A missing or closed dataset is treated like an empty one. Tabs are only ever hidden here,
    // not shown again when rows appear.
    const auto hideWhenEmpty = [this](QWidget* page, ClientDataSet* rows) {
        if (!rows || !rows->active() || rows->isEmpty())
            PageControl1->setTabVisible(PageControl1->indexOf(page), false);
    };
    hideWhenEmpty(tsDepartment, dmMis->cdsDepartments);
    hideWhenEmpty(tsDivision, dmMis->cdsDivisions);
    hideWhenEmpty(tsFund, dmMain->cdsFunds);
}

void TfmAccDesign::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Going on would clear the job and cost selections and throw the user back to the
    // start page.
    if (event->spontaneous())
        return;
    // The job and cost selections start empty in every showing.
    for (ClientDataSet* list : {AccountChart::JobCostingJobSelect(), AccountChart::JobCostingCostSelect()})
        if (list && list->active())
            runFormAction([list] {
                list->setFiltered(false);
                list->emptyDataSet();
            });
    if (tsHelp && PageControl1->currentWidget() == tsHelp)
        return;
    // The structure is a string of component digits. With "12" the department and division tabs
    // are shown and the fund tab is hidden.
    const QString structure = AccountChart::CompanyStructure();
    PageControl1->setTabVisible(PageControl1->indexOf(tsDepartment), structure.contains(u'1'));
    PageControl1->setTabVisible(PageControl1->indexOf(tsDivision), structure.contains(u'2'));
    PageControl1->setTabVisible(PageControl1->indexOf(tsFund), structure.contains(u'3'));
    // The array order is the meaning of fldOpCode, so the two must change together. A code outside
    // 0 to 4 falls back to the accounts page.
    QWidget* const pages[] = {tsAccount, tsDepartment, tsDivision, tsFund, tsFinancial};
    QWidget* shown = fldOpCode >= 0 && fldOpCode <= 4 ? pages[fldOpCode] : tsAccount;
    // The requested page is shown even if the structure lacks its component: code 3 with structure
    // "12" makes the fund tab visible again just after it was hidden.
    PageControl1->setTabVisible(PageControl1->indexOf(shown), true);
    selectPage(shown);
    // Printing only where the accounts family's definition is there.
    const bool printing = ChartPrintingAvailable(Globals::PrefRec.PrintJob.PrintingLanguage);
    actPrintAccounts->setEnabled(printing);
    actPrintFinancial->setEnabled(printing);
    // Run a second time on purpose: selectPage ran it before the print actions got their new
    // state, and BtnPrint depends on that state.
    PageControl1Change();
    if (!printing)
        BtnPrint->setEnabled(false);
}

// The handler is called explicitly because the tab widget sends no change signal when the target
// is already current.
void TfmAccDesign::selectPage(QWidget* target)
{
    PageControl1->setCurrentWidget(target);
    PageControl1Change();
}

// Fits the buttons to the current page and closes both filter panels. Only the panels are hidden;
// a filter already applied to a dataset stays in force, which btnAllAccClick relies on when it
// filters first and changes page afterwards.
void TfmAccDesign::PageControl1Change()
{
    QWidget* current = PageControl1->currentWidget();
    const bool lists = current == tsAccount || current == tsFinancial;
    BtnPrint->setEnabled(lists && actPrintAccounts->isEnabled());
    btnAllAcc->setVisible(current == tsFinancial);
    btnClearFilter->setVisible(current == tsAccount);
    btnShowFilter->setEnabled(lists);
    pnlAccFilter->setVisible(false);
    pnlFinFilter->setVisible(false);
}

// At most one panel opens, the one belonging to the current page; on the other pages both stay
// hidden.
void TfmAccDesign::btnShowFilterClick()
{
    QWidget* current = PageControl1->currentWidget();
    pnlAccFilter->setVisible(current == tsAccount);
    pnlFinFilter->setVisible(current == tsFinancial);
}

// Rebuilds the whole filter from all five boxes rather than changing the part that was picked. A
// box on its empty entry contributes an invalid value.
void TfmAccDesign::dbluBranchClick()
{
    ClientDataSet& accounts = *dmMain->cdsAccounts;
    accounts.setFiltered(false);
    // The values go in by position, with division ahead of department, which differs from the
    // order of the boxes on the panel. Swapping them would compile and filter on the wrong
    // component.
    accounts.setFilter(AccountChart::AccountListFilter({dbluBranch->currentData(), dbluFinancial->currentData(),
                                                        dbluDivision->currentData(), dbluDepartment->currentData(),
                                                        dbluFund->currentData()}));
    accounts.setFiltered(true);
}

void TfmAccDesign::dbluFinanFilterClick()
{
    ClientDataSet& categories = *dmMain->cdsFinancial;
    // Filtering is off while the expression is replaced and on again afterwards, as for the
    // accounts.
    categories.setFiltered(false);
    categories.setFilter(AccountChart::CategoryListFilter(dbluFinanClass->currentData(), dbluFinanGroup->currentData()));
    categories.setFiltered(true);
}

void TfmAccDesign::btnFinFiltCloseClick()
{
    pnlFinFilter->setVisible(false);
    dmMain->cdsFinancial->setFiltered(false);
}

// Handles keys for the filter boxes that were given this window as event filter; everything else
// goes to the base class.
bool TfmAccDesign::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QComboBox*>(watched);
    if (box && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            // The box emptied; the filter follows at once.
            box->setCurrentIndex(0);
            // Setting the index from code sends no activated signal, so the matching filter is
            // applied here by hand.
            runFormAction([this, box] {
                if (box == dbluFinanClass || box == dbluFinanGroup)
                    dbluFinanFilterClick();
                else
                    dbluBranchClick();
            });
            return true;
        }
        // Swallowing Enter keeps it from reaching the dialog, where it could press a default
        // button; the list is just closed.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            box->hidePopup();
            return true;
        }
    }
    return LanguageDialog::eventFilter(watched, event);
}

// Maps the current page to the dataset it shows. Funds are the last case without a test, and
// btnDeleteClick falls back to the fund table in the same way, so the two mappings must agree.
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
        // The new account starts in the category that is current on the Financial page, or with a
        // null category when that list is empty. The value is read before the append.
        const QVariant category = dmMain->cdsFinancial->isEmpty() ? QVariant()
                                                                  : dmMain->cdsFinancial->fieldByName(QStringLiteral("FINANCIAL_ID")).value();
        // The appended row is already in the dataset when the dialog opens, and the dialog edits
        // that row. ChartUi::Drop is called afterwards whatever result the dialog returned.
        accounts.append();
        accounts.fieldByName(QStringLiteral("FINANCIAL_ID")).setValue(category);
        TfmAccountDetail(this).exec();
        ChartUi::Drop(accounts);
    } else if (current == tsFinancial) {
        dmMain->cdsFinancial->append();
        TfmFinanceDetail(this).exec();
        ChartUi::Drop(*dmMain->cdsFinancial);
    } else {
        // The new row is filled in directly in the grid. It is saved later by saveGridRows, either
        // before a generation or when the window closes.
        pageDataSet()->append();
    }
}

void TfmAccDesign::btnEditClick()
{
    QWidget* current = PageControl1->currentWidget();
    ClientDataSet* rows = pageDataSet();
    if (current != tsAccount && current != tsFinancial) {
        Dialogs::instance().showMessage(DialogKind::Information, {}, translated("You can edit inside the record grid"));
        return;
    }
    if (rows->isEmpty())
        return;
    // The rows are read afresh so that the dialog starts from current data, but only when no
    // changes are pending.
    if (!rows->hasPendingChanges())
        rows->refresh();
    if (current == tsAccount)
        TfmAccountDetail(this).exec();
    else
        TfmFinanceDetail(this).exec();
}

// The table constant and the dataset are chosen separately from the same current page and passed
// together, so a new page needs an entry both here and in pageDataSet.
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

// The leading :: below picks the free function of the same name; without it the method would call
// itself.
void TfmAccDesign::PrintAccountList()
{
    ::PrintAccountList(Globals::PrefRec.PrintJob.PrintingLanguage);
}

void TfmAccDesign::PrintFinancialList()
{
    ::PrintFinancialList(Globals::PrefRec.PrintJob.PrintingLanguage);
}

// Shows the accounts of the current category by setting the account page's category box, so the
// panel and the applied filter agree.
void TfmAccDesign::btnAllAccClick()
{
    ClientDataSet& categories = *dmMain->cdsFinancial;
    if (categories.isEmpty())
        return;
    const int category = categories.fieldByName(QStringLiteral("FINANCIAL_ID")).asInteger();
    int index = dbluFinancial->findData(category);
    // The box was filled when the window was built, so a category may be absent from it. It is
    // then appended at the end: a box with 5 entries gets it at index 5, which is count minus 1.
    if (index < 0) {
        dbluFinancial->addItem(categories.fieldByName(QStringLiteral("DESCRIPTION")).asString(), category);
        index = dbluFinancial->count() - 1;
    }
    dbluFinancial->setCurrentIndex(index);
    // The index was set from code, so the filter has to be applied explicitly.
    dbluBranchClick();
    selectPage(tsAccount);
}

// Switches the account filter off and empties its expression; the entries picked in the boxes are
// left as they are.
void TfmAccDesign::btnClearFilterClick()
{
    pnlAccFilter->setVisible(false);
    dmMain->cdsAccounts->setFiltered(false);
    dmMain->cdsAccounts->setFilter(QString());
}

// The structure can be edited only while the account list is empty, since existing account names
// are built on it. Otherwise the current format is just displayed.
void TfmAccDesign::Button3Click()
{
    if (dmMain->cdsAccounts->isEmpty()) {
        TfmAccNameFormat(this).exec();
        return;
    }
    Dialogs::instance().showMessage(
        DialogKind::Information, {},
        translated("Account name structure will be shown. To change the structures all existing accounts have to be deleted") + u'\n'
            + dmMain->GetAccNameFormat());
}

void TfmAccDesign::Generate1Click()
{
    fmWarning->ShowConfirmationAgain(
        translated("Building the accounts is only allowed according to the account structure The order is important Therefore you "
                   "can not build an account specifying a childe component with out its parent But you can build accounts "
                   "specifying parent component only"),
        QStringLiteral("wAccountDesignCompOrder"), QStringLiteral("USER_CONFIG"));
    // The request is taken from the ticks and checked before the reminder and before anything is
    // saved, so a failed check raised as an exception ends the command with the data untouched.
    const AccountChart::GenerationRequest request = AccountChart::RequestFromSelections();
    AccountChart::CheckComponentSelection(request);
    // The flag is set before the question, so answering No also counts as having seen it. The
    // reminder appears once for each window object.
    if (!AccountStructureReminderWasShown) {
        AccountStructureReminderWasShown = true;
        if (!Dialogs::instance().askYesNo({}, translated("Remainder: The account structure has to be set first... Continue?")))
            return;
    }
    // Rows typed into the grids may still be unsaved, so they are written before the generation
    // dialog opens.
    for (ClientDataSet* rows : {dmMain->cdsFinancial, dmMis->cdsDepartments, dmMis->cdsDivisions, dmMain->cdsFunds})
        saveGridRows(rows);
    TfmGenerateAcc generate(this);
    // Shows total and selected counts per component. Indexes 1, 2 and 3 of components stand for
    // department, division and fund, the same numbers as the structure digits.
    generate.edFinTot->setText(QString::number(fmSelectFinanc->TotalSet()));
    generate.edFinSel->setText(QString::number(request.categories.size()));
    generate.edDepTot->setText(QString::number(fmSelectDep->TotalSet()));
    generate.edDepSel->setText(QString::number(request.components[1].size()));
    generate.edDivTot->setText(QString::number(fmSelectDiv->TotalSet()));
    generate.edDivSel->setText(QString::number(request.components[2].size()));
    generate.edFundtot->setText(QString::number(fmSelectFund->TotalSet()));
    generate.edFundSel->setText(QString::number(request.components[3].size()));
    generate.exec();
    // Everything unticked, the counters too; the lists are made again from
    // the current data. A closed list (the funds') keeps its rows: opened
    // for it.
    const std::initializer_list<ClientDataSet*> kept{dmMain->cdsFinanSelect, dmMain->cdsDepSelect, dmMain->cdsDivSelect,
                                                     dmMain->cdsFundSelect};
    // The order is open, untick, then empty. The job and cost lists are not among these four: they
    // are only unticked here, and showEvent empties them at the next showing.
    for (ClientDataSet* list : kept)
        list->open();
    for (ClientDataSet* list : {AccountChart::JobCostingJobSelect(), AccountChart::JobCostingCostSelect()})
        if (list && list->active())
            list->setFiltered(false);
    // The job and cost forms are null without job costing, which the check in the loop allows for.
    for (TfmCheckListSelect* selection : std::initializer_list<TfmCheckListSelect*>{
             fmSelectFinanc, fmSelectDep, fmSelectDiv, fmSelectFund, fmSelectJob, fmSelectCost}) {
        if (selection && selection->list().active()) {
            selection->list().setFiltered(false);
            selection->btnUnSelAllClick();
        }
    }
    for (ClientDataSet* list : kept)
        list->emptyDataSet();
}

void TfmAccDesign::Button1Click()
{
    TfmCopyAccount(this).exec();
}

// Asks for one category and returns its key. Any result other than 1 throws, so a caller never
// goes on with a category that was not picked.
int TfmAccDesign::pickCategory(const QString& prompt)
{
    Dialogs::instance().showMessage(DialogKind::Information, {}, prompt);
    TfmAccSearch picker(this);
    if (picker.Select(*dmReport->cdsFinanLu, QStringLiteral("FINANCIAL;DESCRIPTION")) != 1)
        throw AppError(translated("Financial category was not selected"));
    return picker.key32;
}

// Both categories are picked before anything is copied, so giving up at either prompt leaves the
// accounts unchanged. The copies are saved only after the duplication has returned.
void TfmAccDesign::Button6Click()
{
    const int source =
        pickCategory(translated("The accounts of this financial category will be duplicated. Select the existing financial category..."));
    const int target = pickCategory(translated("Select the new financial category..."));
    AccountChart::DuplicateCategoryAccounts(source, target);
    AccountChart::SaveAccounts();
}

// Leaves the shared datasets ready for their next user: filters off, pending grid edits of the
// four other lists saved, and the accounts handed to ChartUi::Drop rather than saved.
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

// Accepting and rejecting a QDialog both end here, so this one override covers the ways of closing
// it. FormClose runs before the base class finishes the dialog, inside runFormAction like the
// other commands.
void TfmAccDesign::done(int result)
{
    runFormAction([this] { FormClose(); });
    LanguageDialog::done(result);
}

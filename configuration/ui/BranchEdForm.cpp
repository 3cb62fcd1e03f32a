/*
 * Builds two dialogs over the shared data set dmMis->cdsBranches: a list of the branches and a
 * tabbed editor for its current row. The caller puts the row into edit or insert first and then
 * runs the editor modally. The data-aware boxes work on that row, and the callbacks of m_branch
 * lead to SetBtns, which derives the button states from what is pending. Unit deletions wait in
 * m_session, created on show, until the branch is saved. Back, Escape and the window's close
 * button pass through FormCloseQuery; Update and Cancel set m_closing to get round it.
 */
#include "configuration/ui/BranchEdForm.h"

#include "configuration/BranchRecords.h"
#include "configuration/ui/BranchUnitForm.h"
#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetSettingsGuard.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// One labelled box on a form: the data set column it is bound to and the text shown beside it.
// Both are Latin-1 literals, since the builders convert them with QString::fromLatin1.
struct BoxField {
    const char* field;
    const char* label;
};

// The order matters: generalTab puts the first seven entries, NAME to PHONE, into the left column
// and the rest, from FAX on, into the right one. An entry inserted among the first seven needs
// AddressRows changed as well.
const BoxField GeneralFields[] = {{"NAME", "Name"},       {"ADDRESS1", "Address 1"}, {"ADDRESS2", "Address 2"},
                                  {"CITY", "City"},       {"STATE", "State"},        {"ZIP", "ZIP"},
                                  {"PHONE", "Phone"},     {"FAX", "FAX"},            {"REGISTRATION_ID", "Registration id"},
                                  {"STATE_ID", "State id"}, {"EMAIL_USER", "EMAIL"},
                                  {"EMAIL_PORT", "EMail Server used for sending"}, {"PICKUP_PREFIX", "Pickup code"}};
const BoxField AccountingFields[] = {{"FEDERAL_ID", "Tax Federal id"}, {"STATE_ID", "Tax State id"}, {"INCOME", "Income"}};
const BoxField Prefixes[] = {{"JOB_ORD_PREFIX", "Job order prefix"},
                             {"INV_PREFIX", "Invoice prefix"},
                             {"RFQ_PREFIX", "Request for quotation prefix"},
                             {"DEL_NOTE_PREFIX", "Delivery note prefix"},
                             {"OFFER_PREFIX", "Offer prefix"},
                             {"PUR_ORD_PREFIX", "Purchase order prefix"},
                             {"PICKUP_PREFIX", "Pickup prefix"},
                             {"PROJ_COMM_PREFIX", "Project common prefix"},
                             {"MAT_OSR_PREFIX", "Vendor material request prefix"},
                             {"MAT_REQ_PREFIX", "Store material request prefix"},
                             {"OFFER_PREFIX", "Offer letter prefix"},
                             {"INV_PREFIX", "Cash invoice signee prefix"}};
// One row of the signee grid: the column holding the employee, the column holding that employee's
// limit and the caption. The limit columns do not follow one naming pattern, so both names are
// spelled out rather than derived from each other.
struct Signee {
    const char* employee;
    const char* limit;
    const char* label;
};
const Signee Signees[] = {{"ACC_REC_SIGNEE", "ACC_REC_SIGNEE_LIMIT", "Account receivable"},
                          {"SALES_SIGNEE", "SALES_LIMIT", "Sales"},
                          {"ACC_PAY_SIGNEE", "ACC_PAY_SIGNEE_LIMIT", "Account payable"},
                          {"PURCHASE_SIGNEE", "PURCHASE_LIMIT", "Purchase"},
                          {"INVENTORY_SIGNEE", "INVENTORY_LIMIT", "Inventory"},
                          {"CASH_INV_SIGNEE", "CASH_INV_SIGNEE_LIMIT", "POS"},
                          {"SHIPING_SIGNEE", "SHIPING_LIMIT", "Shipping"},
                          {"JOB_ORDER_SIGNEE", "JOB_ORDER_SIGNEE_LIMIT", "Job order"},
                          {"PAYROLL_SIGNEE", "PAYROLL_SIGNEE_LIMIT", "Payroll"}};
// The pictures of the tab "Logo": the blob and its file's extension.
const struct {
    // The position in this array is also the id of the radio button that logoTab creates, and
    // LoadPictureFromFile uses that id as the index. New entries therefore need no other change as
    // long as they name an existing blob column and extension column.
    const char* caption;
    const char* blob;
    const char* extension;
} Pictures[] = {{"Company Logo", "LOGO", "LOGO_FILE_EXT"},
                {"Report Header", "HEADER_IMAGE", "HEADER_FILE_EXT"},
                {"Report Footer", "FOOTER_IMAGE", "FOOTER_FILE_EXT"}};

ClientDataSet& branches()
{
    return *dmMis->cdsBranches;
}


// Creates a box bound to one column and named "ed" plus the column, so CITY gives "edCITY". The
// parent widget owns it. A caller that binds the same column twice has to rename one of the boxes
// to keep the object names distinct.
DBEdit* edit(QWidget* parent, DataSource* source, const char* field)
{
    auto* box = new DBEdit(parent);
    box->setObjectName(QStringLiteral("ed") + QString::fromLatin1(field));
    box->setDataSource(source);
    box->setDataField(QString::fromLatin1(field));
    return box;
}

// The column receives the EMPLOYEE_ID of the chosen row, while the list shows FirstLast.
DBLookupComboBox* employeeBox(QWidget* parent, DataSource* source, const char* field)
{
    return BranchLookupBox(parent, source, field, dmMis->cdsEmpLu, "EMPLOYEE_ID", "FirstLast");
}

// Works on the half-open range from begin up to but not including end, so a table can be split
// between two forms by passing the same pointer as the end of one call and the begin of the next.
void addRows(QWidget* parent, QFormLayout* form, DataSource* source, const BoxField* begin, const BoxField* end)
{
    for (const BoxField* each = begin; each != end; ++each)
        form->addRow(new QLabel(QString::fromLatin1(each->label), parent), edit(parent, source, each->field));
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* each : buttons) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit
        // box would then press one of them. With this off, Enter while typing does not trigger
        // Update or Delete.
        each->setAutoDefault(false);
        row->addWidget(each);
    }
    return row;
}

}

// The three data sources are children of the dialog and are made first because the tab builders
// bind their boxes to them. The button signals and the m_branch callbacks are attached last:
// SetBtns and tabChanged use btnUpdate and its neighbours, and adding the first tab already emits
// currentChanged, so connecting earlier would reach buttons that do not exist yet.
TfmBranchEd::TfmBranchEd(QWidget* parent)
    : QDialog(parent), m_branch(new DataSource(dmMis->cdsBranches, this)),
      m_departments(new DataSource(dmMis->cdsBrDepartments, this)), m_divisions(new DataSource(dmMis->cdsBrDivisions, this))
{
    setObjectName(QStringLiteral("fmBranchEd"));
    setWindowTitle(QStringLiteral("Edit Branch "));
    Navigator = new DBNavigator(this);
    Navigator->setObjectName(QStringLiteral("DBNavigator1"));
    Navigator->setDataSource(m_branch);
    Navigator->setVisibleButtons(DBNavigator::Button::Post | DBNavigator::Button::Cancel | DBNavigator::Button::Refresh);
    // Refresh is stopped while the row is being edited or inserted. The data set is asked for
    // through the navigator because tabChanged switches it between the branch and its units. The
    // exception leaves the hook after the message has been shown, before the action goes on.
    Navigator->beforeAction = [this](DBNavigator&, DBNavigator::Button which) {
        ClientDataSet* rows = Navigator->dataSource()->dataSet();
        if (which == DBNavigator::Button::Refresh && rows->state() != DataSetState::Browse) {
            Dialogs::instance().showMessage(DialogKind::Information, {},
                                            TranslateMessageText(QStringLiteral("Can not refresh record when it is not in browsing state")));
            throw AbortError();
        }
    };
    auto* header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("Branch id"), this));
    auto* id = edit(this, m_branch, "BRANCH_ID");
    // The default name "edBRANCH_ID" is replaced to mark this as the box in the header. It is
    // read-only, so the number is shown here but not typed.
    id->setObjectName(QStringLiteral("edHeaderBRANCH_ID"));
    id->setReadOnly(true);
    id->setMaximumWidth(70);
    header->addWidget(id);
    auto* name = new DBText(this);
    name->setObjectName(QStringLiteral("txtNAME"));
    name->setDataSource(m_branch);
    name->setDataField(QStringLiteral("NAME"));
    header->addWidget(name, 1);
    header->addWidget(Navigator);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(generalTab(), QStringLiteral("General"));
    PageControl1->addTab(accountingTab(), QStringLiteral("Accounting"));
    tsDepartments = unitTab(true);
    tsDivisions = unitTab(false);
    PageControl1->addTab(tsDepartments, QStringLiteral("Departments"));
    PageControl1->addTab(tsDivisions, QStringLiteral("Divisions"));
    PageControl1->addTab(authorizedTab(), QStringLiteral("Authorized Employee"));
    PageControl1->addTab(logoTab(), QStringLiteral("Logo"));

    btnUpdate = NamedButton("btnUpdate", "&Update", false);
    btnCancel = NamedButton("btnCancel", "&Cancel", false);
    btnDelete = NamedButton("btnDelete", "&Delete", true);
    btnBack = NamedButton("btnBack", "Back", true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttonRow({btnUpdate, btnCancel, btnDelete, btnBack}));
    resize(760, 560);

    connect(btnUpdate, &QPushButton::clicked, this, [this] { btnUpdateClick(true); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(true); });
    connect(btnDelete, &QPushButton::clicked, this, &TfmBranchEd::btnDeleteClick);
    connect(btnBack, &QPushButton::clicked, this, &QDialog::close);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfmBranchEd::tabChanged);
    // Runs on changes in the branch row. It stays quiet during a delete or a report, when rows
    // move without the user editing them. A field pointer means one column changed: the buttons
    // are worked out again only while Update is still disabled, which saves the check on later
    // changes. A null pointer means the row as a whole changed, so the Inserting flag is brought
    // in line with the state as well.
    m_branch->onDataChange = [this](DataSource&, const Field* field) {
        if (m_skipDataChange || dmMis->Deleting || (dmReport && dmReport->Reporting))
            return;
        if (field) {
            if (!btnUpdate->isEnabled())
                SetBtns();
            return;
        }
        dmMis->Inserting = branches().state() == DataSetState::Insert;
        SetBtns();
    };
    // Entering or leaving edit or insert can change what counts as pending without any column
    // changing, so the buttons follow the state too.
    m_branch->onStateChange = [this](DataSource&) { SetBtns(); };
}

// The header only declares TBranchEditSession, so the destructor has to be defined here, where its
// full type is known. It also ends a session that a button click left alive, since btnUpdateClick
// and btnCancelClick do not reset it.
TfmBranchEd::~TfmBranchEd()
{
    m_session.reset();
}

QWidget* TfmBranchEd::generalTab()
{
    auto* sheet = new QWidget(this);
    // Two columns of boxes: the page keeps inside a screen 800 high, also
    // with the taller boxes of the Arabic fonts.
    auto* columns = new QHBoxLayout(sheet);
    auto* address = new QFormLayout;
    auto* form = new QFormLayout;
    columns->addLayout(address, 1);
    columns->addLayout(form, 1);
    // NAME, ADDRESS1, ADDRESS2, CITY, STATE, ZIP and PHONE are seven entries, so the left form
    // gets indexes 0 to 6 and the right form starts at index 7, FAX.
    constexpr int AddressRows = 7; // name to phone
    addRows(sheet, address, m_branch, std::begin(GeneralFields), std::begin(GeneralFields) + AddressRows);
    addRows(sheet, form, m_branch, std::begin(GeneralFields) + AddressRows, std::end(GeneralFields));
    form->addRow(new QLabel(QStringLiteral("Country"), sheet),
                 BranchLookupBox(sheet, m_branch, "COUNTRY_CODE", dmMis->cdsCountryNames, "CONT_ID", "NAME"));
    form->addRow(new QLabel(QStringLiteral("Branch manager"), sheet), employeeBox(sheet, m_branch, "BRANCH_MANAGER"));
    btnChangePassword = NamedButton("btnChangePassword", "Change password", true);
    btnChangePassword->setAutoDefault(false);
    form->addRow(new QLabel(QStringLiteral("Email Password"), sheet), btnChangePassword);
    // btnChangePasswordClick throws AppError for an unsaved branch. RunShowingFailure catches that
    // inside the slot and shows it, because an exception must not travel out through Qt's signal
    // delivery.
    connect(btnChangePassword, &QPushButton::clicked, this, [this] { RunShowingFailure([this] { btnChangePasswordClick(); }); });
    dbluAdministeredBy = new DBLookupComboBox(sheet);
    dbluAdministeredBy->setObjectName(QStringLiteral("dbluADMINISTERED_BY"));
    dbluAdministeredBy->setDataSource(m_branch);
    dbluAdministeredBy->setDataField(QStringLiteral("ADMINISTERED_BY"));
    // Starts disabled and without a list: whether it lists departments or divisions, and whether
    // the user may change it, depends on the organisation chart and is settled by layOutUnits on
    // each show.
    dbluAdministeredBy->setEnabled(false);
    btnChangeAdmin = NamedButton("btnChangeAdmin", "Change admin class", true);
    btnChangeAdmin->setAutoDefault(false);
    connect(btnChangeAdmin, &QPushButton::clicked, this, &TfmBranchEd::btnChangeAdminClick);
    auto* admin = new QHBoxLayout;
    admin->addWidget(dbluAdministeredBy, 1);
    admin->addWidget(btnChangeAdmin);
    lblAdministeredBy = new QLabel(QStringLiteral("Administration"), sheet);
    form->addRow(lblAdministeredBy, admin);
    return sheet;
}

QWidget* TfmBranchEd::accountingTab()
{
    auto* sheet = new QWidget(this);
    auto* form = new QFormLayout(sheet);
    addRows(sheet, form, m_branch, std::begin(AccountingFields), std::end(AccountingFields));
    form->addRow(new QLabel(QStringLiteral("Over limit"), sheet), employeeBox(sheet, m_branch, "OVER_LIMIT_SIGNEE"));
    dbluCurrency = BranchLookupBox(sheet, m_branch, "CURRENCY_ID", dmReport->cdsCurrenLu, "CURRENCY_ID", "DESCRIPTION");
    form->addRow(new QLabel(QStringLiteral("Currency"), sheet), dbluCurrency);
    // The tax lookups take their lists from dmMain, which may be absent. Without it these rows are
    // left out, while the account numbers below can still be typed into their plain boxes.
    if (dmMain) {
        for (const BoxField& tax : {BoxField{"TAX1_ID", "Tax 1 id"}, BoxField{"TAX2_ID", "Tax 2 id"}})
            form->addRow(new QLabel(QString::fromLatin1(tax.label), sheet),
                         BranchLookupBox(sheet, m_branch, tax.field, dmMain->cdsVatTaxes, "ID", "DESCRIPTION"));
    }
    // The categories of the inter-branch accounts, which the configuration
    // check asks for when they are missing.
    auto* accounts = new QGroupBox(QStringLiteral("Branch accounts"), sheet);
    accounts->setObjectName(QStringLiteral("gbBranchAccounts"));
    auto* accountRows = new QFormLayout(accounts);
    for (const BoxField& each : {BoxField{"BRANCH_TRANSACTIION_ACC", "Branch transaction account"},
                                 BoxField{"STOCK_MOVEMENT_ACC", "Branch stock movement account"}}) {
        // The lookup and the number box are bound to the same column, so an account can be picked
        // by its description or typed as a number, and both show the same value.
        auto* row = new QHBoxLayout;
        if (dmMain)
            row->addWidget(BranchLookupBox(accounts, m_branch, each.field, dmMain->cdsFinancial, "FINANCIAL_ID", "DESCRIPTION"), 1);
        auto* number = edit(accounts, m_branch, each.field);
        number->setMaximumWidth(110);
        row->addWidget(number);
        accountRows->addRow(new QLabel(QString::fromLatin1(each.label), accounts), row);
    }
    form->addRow(accounts);
    return sheet;
}

// Builds the page for either kind of unit. The flag chooses the data source, the key column and
// the object names, and the lambdas capture it by value so that the clicks still know their kind
// after this method returns. The grid and buttons are also stored in the members of that kind.
QWidget* TfmBranchEd::unitTab(bool departments)
{
    auto* sheet = new QWidget(this);
    DataSource* source = departments ? m_departments : m_divisions;
    DBGrid* grid = NamedGrid(departments ? "grdDepartments" : "grdDivisions", source);
    grid->setParent(sheet);
    const struct {
        const char* field;
        const char* title;
    } columns[] = {{departments ? "DEP_ID" : "DIV_ID", "ID"}, {"NAME", "NAME"}, {"CHARGE_NO", "CHARGE NO"}, {"BULDING", "BULDING"},
                   {"ROOM", "ROOM"}, {"PHONE", "PHONE"}, {"FAX", "FAX"}};
    for (const auto& column : columns)
        grid->columns().add(QString::fromLatin1(column.field)).setTitle(QString::fromLatin1(column.title));
    // Rows are not edited in place. A double click or Edit opens the unit form through EditUnit,
    // which puts the row into edit first and clears up what was not saved.
    grid->setReadOnly(true);
    grid->setFillsView(true);
    grid->onDblClick = [this, departments](DBGrid&) { RunShowingFailure([this, departments] { EditUnit(departments); }); };
    auto* add = NamedButton(departments ? "btnNewDep" : "btnNewDiv", "&New", true);
    auto* change = NamedButton(departments ? "btnEditDep" : "btnEditDiv", "&Edit", true);
    auto* remove = NamedButton(departments ? "btnDeleteDep" : "btnDeleteDiv", "&Delete", true);
    connect(add, &QPushButton::clicked, this, [this, departments] { RunShowingFailure([this, departments] { NewUnit(departments); }); });
    connect(change, &QPushButton::clicked, this, [this, departments] { RunShowingFailure([this, departments] { EditUnit(departments); }); });
    connect(remove, &QPushButton::clicked, this, [this, departments] { RunShowingFailure([this, departments] { DeleteUnit(departments); }); });
    (departments ? grdDepartments : grdDivisions) = grid;
    (departments ? btnNewDep : btnNewDiv) = add;
    (departments ? btnEditDep : btnEditDiv) = change;
    (departments ? btnDeleteDep : btnDeleteDiv) = remove;
    auto* layout = new QVBoxLayout(sheet);
    layout->addWidget(grid, 1);
    layout->addLayout(buttonRow({add, change, remove}));
    return sheet;
}

QWidget* TfmBranchEd::authorizedTab()
{
    auto* sheet = new QWidget(this);
    auto* prefixes = new QGroupBox(QStringLiteral("Internal reference structure"), sheet);
    auto* prefixRows = new QFormLayout(prefixes);
    for (const BoxField& each : Prefixes) {
        auto* box = edit(prefixes, m_branch, each.field);
        // Some columns occur twice in the table under different labels. Adding the label without
        // its spaces keeps the object names apart: OFFER_PREFIX gives "edOFFER_PREFIXOfferprefix"
        // and "edOFFER_PREFIXOfferletterprefix".
        box->setObjectName(box->objectName() + QString::fromLatin1(each.label).remove(u' '));
        prefixRows->addRow(new QLabel(QString::fromLatin1(each.label), prefixes), box);
    }
    auto* signees = new QGroupBox(QStringLiteral("Authorizing Employees"), sheet);
    auto* grid = new QGridLayout(signees);
    auto* limitTitle = new QLabel(QStringLiteral("Limit"), signees);
    limitTitle->setObjectName(QStringLiteral("lblLimit"));
    grid->addWidget(limitTitle, 0, 2);
    // Row 0 holds the "Limit" title, so the signees start at 1. After the nine entries row is 10,
    // an empty row that takes the stretch below and keeps the others packed at the top.
    int row = 1;
    for (const Signee& each : Signees) {
        auto* label = new QLabel(QString::fromLatin1(each.label), signees);
        label->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(each.employee));
        grid->addWidget(label, row, 0);
        grid->addWidget(employeeBox(signees, m_branch, each.employee), row, 1);
        grid->addWidget(edit(signees, m_branch, each.limit), row, 2);
        ++row;
    }
    grid->setRowStretch(row, 1);
    auto* layout = new QHBoxLayout(sheet);
    layout->addWidget(prefixes);
    layout->addWidget(signees, 1);
    return sheet;
}

QWidget* TfmBranchEd::logoTab()
{
    auto* sheet = new QWidget(this);
    auto* target = new QGroupBox(QStringLiteral("Select an image to work on"), sheet);
    auto* targetRows = new QVBoxLayout(target);
    rgImageTarget = new QButtonGroup(this);
    auto* pictures = new QHBoxLayout;
    int index = 0;
    for (const auto& each : Pictures) {
        auto* choice = new QRadioButton(QString::fromLatin1(each.caption), target);
        choice->setChecked(index == 0);
        // The id given to the button is the index of the picture, starting at 0. Without an
        // explicit id QButtonGroup would assign negative ones, which could not index Pictures.
        rgImageTarget->addButton(choice, index++);
        targetRows->addWidget(choice);
        auto* picture = new DBImage(sheet);
        picture->setObjectName(QStringLiteral("img") + QString::fromLatin1(each.blob));
        picture->setDataSource(m_branch);
        picture->setDataField(QString::fromLatin1(each.blob));
        picture->setMinimumSize(160, 120);
        picture->setScaledContents(true);
        pictures->addWidget(picture);
    }
    auto* load = NamedButton("btnLoadPicture", "Load from file", true);
    connect(load, &QPushButton::clicked, this, [this] {
        const QString file = Dialogs::instance().openFileName(TranslateMessageText(QStringLiteral("Load from file")), {},
                                                              QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif)"));
        // An empty name means no file was chosen, and the row is left untouched. Otherwise the
        // loader's exceptions for an unreadable file or one that is no picture are shown to the
        // user.
        if (!file.isEmpty())
            RunShowingFailure([this, file] { LoadPictureFromFile(file); });
    });
    auto* layout = new QVBoxLayout(sheet);
    layout->addLayout(pictures, 1);
    layout->addWidget(target);
    layout->addLayout(buttonRow({load}));
    return sheet;
}

// Fits the editor to the organisation chart. It runs on each show, so it sets every state it
// depends on again instead of assuming a freshly built form.
void TfmBranchEd::layOutUnits()
{
    const BranchRecords::TOrgChartLayout chart = BranchRecords::OrgChartLayout(dmMis->DepDivOrgChart);
    using Admin = BranchRecords::TOrgChartLayout::Admin;
    const bool hasAdmin = chart.admin != Admin::None;
    lblAdministeredBy->setVisible(hasAdmin);
    dbluAdministeredBy->setVisible(hasAdmin);
    btnChangeAdmin->setVisible(false);
    if (hasAdmin) {
        const bool departments = chart.admin == Admin::Departments;
        dbluAdministeredBy->setListSource(departments ? m_departments : m_divisions);
        dbluAdministeredBy->setKeyField(departments ? QStringLiteral("DEP_ID") : QStringLiteral("DIV_ID"));
        dbluAdministeredBy->setListField(QStringLiteral("NAME"));
        using Right = BranchRecords::AdminUnitRight;
        const Right right = BranchRecords::CurrentAdminUnitRight(*dmMis);
        // With SetOnce the box can be used directly. With ChangeAfterQuestion it stays disabled
        // and the button appears, whose handler enables the box after a Yes. With any other right
        // the value is just displayed.
        dbluAdministeredBy->setEnabled(right == Right::SetOnce);
        btnChangeAdmin->setVisible(right == Right::ChangeAfterQuestion);
    }
    // Departments and divisions in the order of the chart, after "Accounting".
    PageControl1->removeTab(PageControl1->indexOf(tsDepartments));
    // removeTab takes the page off the tab bar without deleting it, so it can be inserted again
    // below. For a page that an earlier layout left out, indexOf gives -1 and the removal does
    // nothing.
    PageControl1->removeTab(PageControl1->indexOf(tsDivisions));
    // General is at 0 and Accounting at 1, so the units start at 2. With both shown and divisions
    // first, Divisions goes to 2 and Departments to 3, which moves Authorized Employee to 4. A
    // hidden page does not advance the counter, so the remaining one still lands at 2.
    int at = 2;
    const auto place = [&](QWidget* sheet, const char* title, bool shown) {
        if (shown)
            PageControl1->insertTab(at++, sheet, captionText(QString::fromLatin1(title)));
    };
    if (chart.divisionsFirst) {
        place(tsDivisions, "Divisions", chart.divisions);
        place(tsDepartments, "Departments", chart.departments);
    } else {
        place(tsDepartments, "Departments", chart.departments);
        place(tsDivisions, "Divisions", chart.divisions);
    }
}

void TfmBranchEd::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Setting up again then would throw the user back to the first tab in the middle of
    // an edit.
    if (event->spontaneous())
        return;
    m_closing = false;
    // closeEvent and reject drop the session, so a dialog shown again gets a new one. One that
    // still exists is kept together with its pending deletions.
    if (!m_session)
        m_session = std::make_unique<BranchRecords::TBranchEditSession>(*dmMis);
    layOutUnits();
    onShow(this, event);
    // For BRANCH_TYPE 0 Delete is hidden and the navigator offers Insert; for a positive type it
    // is the other way round. tabChanged repeats the Delete condition and must be kept in step
    // with this line.
    btnDelete->setVisible(CompanyInteger("BRANCH_TYPE") != 0);
    // Without branches the editor is the only way to a new branch row.
    DBNavigator::Buttons buttons = DBNavigator::Button::Post | DBNavigator::Button::Cancel | DBNavigator::Button::Refresh;
    if (CompanyInteger("BRANCH_TYPE") <= 0)
        buttons |= DBNavigator::Button::Insert;
    Navigator->setVisibleButtons(buttons);
    PageControl1->setCurrentIndex(0);
    SetBtns();
}

void TfmBranchEd::customEvent(QEvent* event)
{
    if (handleEvent(this, event)) {
        SelectFirstColumns(*this);
        return;
    }
    QDialog::customEvent(event);
}

// Update and Cancel are enabled exactly when Delete is not: pending work has to be saved or
// dropped before the branch can be deleted. Unit deletions count as pending even when the branch
// row is unchanged. The session may be null here, since the callbacks can fire before the first
// show and after closing.
void TfmBranchEd::SetBtns()
{
    const bool pending = BranchRecords::HoldsChanges(branches()) || (m_session && m_session->HasPendingDeletions());
    btnUpdate->setEnabled(pending);
    btnCancel->setEnabled(pending);
    btnDelete->setEnabled(!pending);
}

// On a unit tab the branch buttons are hidden and the navigator acts on the units instead. A
// deletion made there is saved with Update, which comes back on returning to another tab.
void TfmBranchEd::tabChanged(int index)
{
    QWidget* page = PageControl1->widget(index);
    const bool units = page == tsDepartments || page == tsDivisions;
    for (QPushButton* each : {btnUpdate, btnCancel, btnDelete, btnBack})
        each->setVisible(!units && (each != btnDelete || CompanyInteger("BRANCH_TYPE") != 0));
    Navigator->setDataSource(page == tsDepartments ? m_departments : page == tsDivisions ? m_divisions : m_branch);
}

// Saves the branch together with the session's unit deletions. A thrown failure is shown by
// RunShowingFailure; a result that is not saved shows its cause, if there is one, followed by the
// general message. In both cases the dialog stays open and false tells the close question not to
// close.
bool TfmBranchEd::btnUpdateClick(bool Pressed)
{
    BranchRecords::TSaveResult result;
    // Read before Save, because saving can take the row out of insert. The flag set afterwards
    // then still tells whether the saved row was a new one.
    const bool inserting = branches().state() == DataSetState::Insert;
    if (!RunShowingFailure([&] { result = m_session->Save(); }))
        return false;
    if (!result.saved) {
        if (!result.cause.isEmpty())
            Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(result.cause));
        ShowChangesNotSaved();
        SetBtns();
        return false;
    }
    dmMis->Inserting = inserting;
    SetBtns();
    if (Pressed) {
        // Set before accept so that a close event or reject arriving from here on does not ask
        // about changes that are already written. On the close question's path the caller does the
        // closing, so only the flags are cleared.
        m_closing = true;
        accept();
    } else {
        dmMis->Inserting = dmMis->updating = dmMis->Deleting = false;
    }
    return true;
}

void TfmBranchEd::btnCancelClick(bool Pressed)
{
    // The row changes and the session's unit deletions are held in separate places, so both have
    // to be dropped; otherwise SetBtns would still find something pending and leave Update
    // enabled.
    DropPendingChanges(branches());
    if (m_session)
        m_session->DropPendingDeletions();
    SetBtns();
    if (Pressed) {
        dmMis->Inserting = dmMis->updating = dmMis->Deleting = false;
        m_closing = true;
        // Calls the base method directly, since the changes are already gone and the overridden
        // reject would only go through its closing checks again.
        QDialog::reject();
    }
}

void TfmBranchEd::btnDeleteClick()
{
    // Deleting moves the data set through other rows, and without this mark the data change
    // callback would rewrite dmMis->Inserting and the buttons on the way. SetBtns is called once
    // afterwards instead. A successful delete then closes the form, and FormCloseQuery asks
    // whether to write it.
    m_skipDataChange = true;
    const bool deleted = BranchRecords::DeleteBranch(*dmMis);
    m_skipDataChange = false;
    SetBtns();
    if (deleted)
        close();
}

// A Yes only unlocks the box; the value changes when the user picks another unit, and it is saved
// or dropped with the rest of the row.
void TfmBranchEd::btnChangeAdminClick()
{
    if (Dialogs::instance().askYesNo(
            {}, TranslateMessageText(QStringLiteral("Already set... Changing may cause incorrect accounting result if transaction "
                                                    "based on existing setup already been processed. Continue?"))))
        dbluAdministeredBy->setEnabled(true);
}

void TfmBranchEd::btnChangePasswordClick()
{
    // The password is stored under the BRANCH_ID of the current row, so a branch that is still
    // being inserted has to be saved first. Empty input leaves the old password in place.
    if (branches().state() == DataSetState::Insert)
        throw AppError(TranslateMessageText(QStringLiteral("Save the branch before setting its mail password")));
    const QString typed = AskPasWrdTwice(TranslateMessageText(QStringLiteral("Email Password")),
                                         TranslateMessageText(QStringLiteral("Enter the new mail password: ")));
    if (typed.isEmpty())
        return;
    dmMis->SetMailSenderPasWrd(u'B', branches().fieldByName(QStringLiteral("BRANCH_ID")).asInteger(), typed);
    Dialogs::instance().showMessage(DialogKind::Information, {}, TranslateMessageText(QStringLiteral("The mail password was changed")));
}

// Puts a picture file into the blob column of the selected target. Decoding it as a QImage only
// proves that it is a picture; the bytes stored are those of the file itself, so its format and
// quality are kept. Both checks come before the row is touched, so a refused file leaves no edit
// behind.
void TfmBranchEd::LoadPictureFromFile(const QString& FileName)
{
    const QImage picture(FileName);
    if (picture.isNull())
        throw AppError(TranslateMessageText(QStringLiteral("The file is not a picture: ")) + QFileInfo(FileName).fileName());
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(file.errorString());
    // checkedId gives -1 when no button is checked; the maximum turns that into 0, the first
    // picture.
    const auto& target = Pictures[std::max(0, rgImageTarget->checkedId())];
    // A row already in edit or insert is left in that state, so the picture joins the changes in
    // progress.
    if (branches().state() == DataSetState::Browse)
        branches().edit();
    branches().fieldByName(QString::fromLatin1(target.blob)).setAsBytes(file.readAll());
    const QString suffix = QFileInfo(FileName).suffix();
    // suffix returns the part after the last dot without the dot, so "logo.final.png" is stored as
    // ".png". A name without a suffix stores an empty extension, which also replaces that of the
    // former picture.
    branches().fieldByName(QString::fromLatin1(target.extension)).setAsString(suffix.isEmpty() ? QString() : u'.' + suffix);
}

// Expects the unit data set to be in edit or insert already, since the form works on its current
// row. exec returns when the form is closed, and only then can the leftovers be dropped.
void TfmBranchEd::showUnitForm(bool departments)
{
    if (departments) {
        TfmBrDepDetail form(this);
        form.exec();
    } else {
        TfmBrDivDetail form(this);
        form.exec();
    }
    ClientDataSet& units = departments ? *dmMis->cdsBrDepartments : *dmMis->cdsBrDivisions;
    // What the form did not save is not left pending.
    DropPendingChanges(units);
}

void TfmBranchEd::NewUnit(bool Departments)
{
    if (branches().state() == DataSetState::Insert)
        throw AppError(TranslateMessageText(QStringLiteral("Save the branch before adding its departments and divisions")));
    ClientDataSet& units = Departments ? *dmMis->cdsBrDepartments : *dmMis->cdsBrDivisions;
    units.append();
    // The new row gets its place in the branch before the form opens, so the user fills in a unit
    // that already belongs to it. This needs a saved branch, hence the check above.
    BranchRecords::PlaceUnitInBranch(*dmMis, units);
    showUnitForm(Departments);
}

void TfmBranchEd::EditUnit(bool Departments)
{
    ClientDataSet& units = Departments ? *dmMis->cdsBrDepartments : *dmMis->cdsBrDivisions;
    // Without a row there is nothing to edit, and a double click on an empty grid also ends up
    // here.
    if (units.isEmpty())
        return;
    units.edit();
    showUnitForm(Departments);
}

void TfmBranchEd::DeleteUnit(bool Departments)
{
    ClientDataSet& units = Departments ? *dmMis->cdsBrDepartments : *dmMis->cdsBrDivisions;
    if (units.isEmpty() || !Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Sure you want to delete?"))))
        return;
    // The deletion goes through the session rather than straight to the data set, so that Cancel
    // can still drop it and Update writes it with the branch. SetBtns then sees it through
    // HasPendingDeletions.
    m_session->DeleteUnit(Departments);
    SetBtns();
}

bool TfmBranchEd::FormCloseQuery()
{
    ClientDataSet& rows = branches();
    // The text still in the box the user typed into counts; an edit that
    // changed nothing is no change to ask about.
    if (rows.active() && !RunShowingFailure([&] { rows.updateRecord(); }))
        return false;
    // Opening the editor already puts the row into edit, so the state alone does not mean the user
    // changed anything. An unmodified edit is cancelled here, and looking at a branch and closing
    // again raises no question.
    if (rows.state() == DataSetState::Edit && !rows.modified())
        rows.cancel();
    if (rows.state() == DataSetState::Edit || rows.state() == DataSetState::Insert) {
        try {
            rows.post();
        } catch (const AppError&) {
            rows.cancel();
        }
    }
    // The enabled state of Update serves as the answer to whether anything is pending, so it has
    // to be worked out again after the post or cancel above.
    SetBtns();
    if (!btnUpdate->isEnabled())
        return true;
    // Both callbacks pass false so that they save or drop without closing the dialog themselves;
    // the caller closes it when this returns true. A failed save returns false and keeps the form
    // open.
    return SaveOrDropChanges([this] { return btnUpdateClick(false); }, [this] { btnCancelClick(false); });
}

void TfmBranchEd::closeEvent(QCloseEvent* event)
{
    if (!m_closing && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    dmMis->Inserting = dmMis->updating = dmMis->Deleting = false;
    // QDialog::closeEvent calls reject on a visible dialog, so FormCloseQuery can run a second
    // time after this. The changes are settled by then, and SetBtns accepts the missing session.
    m_session.reset();
    QDialog::closeEvent(event);
}

// Escape arrives here without a close event, so the same question and clean-up are needed as in
// closeEvent. A refused close simply returns and leaves the dialog open.
void TfmBranchEd::reject()
{
    if (m_closing || FormCloseQuery()) {
        m_closing = true;
        dmMis->Inserting = dmMis->updating = dmMis->Deleting = false;
        m_session.reset();
        QDialog::reject();
    }
}

// ---- The branch list ----

TfmBranches::TfmBranches(QWidget* parent)
    : QDialog(parent), m_order(std::make_unique<DataSetSettingsGuard>(QList<ClientDataSet*>{dmMis->cdsBranches}))
{
    // A new branch takes its place by number as soon as it is posted.
    dmMis->cdsBranches->setIndexName(QStringLiteral("BranchIdIdx"));
    setObjectName(QStringLiteral("fmBranches"));
    setWindowTitle(QStringLiteral("Branch List Form"));
    auto* source = new DataSource(dmMis->cdsBranches, this);
    grdBranches = NamedGrid("grdBranches", source);
    for (const auto& [column, title] : {std::pair("BRANCH_ID", "Branch id"), std::pair("NAME", "Name"),
                                        std::pair("PHONE", "Phone"), std::pair("FAX", "FAX")})
        grdBranches->columns().add(QString::fromLatin1(column)).setTitle(QString::fromLatin1(title));
    grdBranches->setReadOnly(true);
    grdBranches->setFillsView(true);
    // A double click does the same as Edit, including its check for an empty list.
    grdBranches->onDblClick = [this](DBGrid&) { btnEditClick(); };
    auto* navigator = new DBNavigator(this);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    navigator->setDataSource(source);
    // There are no Insert, Post or Delete buttons here, so new rows and deletions go through the
    // editor with its checks.
    navigator->setVisibleButtons(DBNavigator::Button::First | DBNavigator::Button::Prior | DBNavigator::Button::Next
                                 | DBNavigator::Button::Last | DBNavigator::Button::Cancel | DBNavigator::Button::Refresh);
    btnNew = NamedButton("btnNew", "&New", true);
    btnEdit = NamedButton("btnEdit", "&Edit", true);
    btnClose = NamedButton("btnClose", "Close", true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(navigator);
    layout->addWidget(grdBranches, 1);
    layout->addLayout(buttonRow({btnNew, btnEdit, btnClose}));
    resize(560, 380);
    connect(btnNew, &QPushButton::clicked, this, &TfmBranches::btnNewClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfmBranches::btnEditClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
}

// Defined here because the header only declares DataSetSettingsGuard. The guard was created in the
// initialiser list, before the constructor body switched the index, so it holds the earlier order
// and gives it back when it is destroyed.
TfmBranches::~TfmBranches() = default;

void TfmBranches::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        onShow(this, event);
}

void TfmBranches::customEvent(QEvent* event)
{
    if (handleEvent(this, event)) {
        SelectFirstColumns(*this);
        return;
    }
    QDialog::customEvent(event);
}

// The caller has already put the row into edit or insert. Whatever way the editor ended, a row
// still in one of these states is cancelled, so the list gets the data set back in browse.
void TfmBranches::showEditor()
{
    TfmBranchEd editor(this);
    editor.exec();
    ClientDataSet& rows = *dmMis->cdsBranches;
    if (rows.state() != DataSetState::Browse)
        rows.cancel();
}

void TfmBranches::btnNewClick()
{
    // When append fails the user sees the cause and the editor stays closed, since it would
    // otherwise open on a row that is not being inserted.
    if (RunShowingFailure([] { dmMis->cdsBranches->append(); }))
        showEditor();
}

void TfmBranches::btnEditClick()
{
    if (dmMis->cdsBranches->isEmpty())
        return;
    if (RunShowingFailure([] { dmMis->cdsBranches->edit(); }))
        showEditor();
}

void ShowBranchRecords(QWidget* parent)
{
    ClientDataSet& rows = *dmMis->cdsBranches;
    if (CompanyInteger("BRANCH_TYPE") > 0) {
        TfmBranches list(parent);
        list.exec();
        return;
    }
    // Exactly one row is opened for editing; with none, or with several, a new row is started
    // instead. This happens before the editor is built, which relies on the state already being
    // edit or insert.
    if (rows.recordCount() == 1)
        rows.edit();
    else
        rows.append();
    TfmBranchEd editor(parent);
    editor.exec();
    // The same clean-up as in showEditor: the data set is shared with the rest of the program and
    // must not be left in edit or insert.
    if (rows.state() != DataSetState::Browse)
        rows.cancel();
}

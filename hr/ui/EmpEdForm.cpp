/*
 * Edits one row of the shared employees data set through tabbed pages of bound controls, and
 * manages the employee's login, rights and mail password beside it. The constructor builds the
 * pages and connects them; showing the form reads the row again, picks the tabs the user sees and
 * narrows departments and divisions to the branch. Row and field changes come back through the
 * handlers of DataSource1, which refresh the wage fields, rights boxes and buttons. Update posts
 * the row, holds the pay within the grade and applies the changes, while the login actions save
 * the whole row through applyOrUndo. The mail password is not bound to the row, so the code tracks
 * it separately when it decides whether work is pending.
 */
#include "hr/ui/EmpEdForm.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "hr/EmployeeRecord.h"
#include "hr/ExtraDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/FieldValue.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DBGrid.h"
#include "foundation/ui/FormControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "startup/AccessControl.h"
#include "startup/EmployeeRules.h"
#include "startup/HijriDate.h"
#include "startup/ServerUsers.h"
#include "hr/ui/PayrollFrameUtil.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "shell/ui/HostForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>

// The form that outside code reaches by this name. The destructor sets it back to null when the
// form it points to goes, so it does not dangle.
TfmEmpEd* fmEmpEd = nullptr;

namespace {
// The position gives the bit in the rights fields: entry 0 is bit 1, and "Payroll" at position 7
// is bit 8. Saved rights depend on this order, so a name may be reworded but not moved. The
// Document flow page uses the first ten.
const char* const ApplicationNames[] = {"General ledger", "Account Payable", "Account Receivable", "Inventory",
                                        "Purchasing",     "Sales",           "Sale Analysis",      "Payroll",
                                        "Job Costing",    "POS",             "Setup and configuration"};

Field& field(ClientDataSet& ds, const char* name)
{
    return ds.fieldByName(QString::fromLatin1(name));
}

// A row already in Edit or Insert stays in that state with what was typed, so callers can put this
// before a write without asking for the state themselves.
void editing(ClientDataSet& ds)
{
    if (ds.state() == DataSetState::Browse)
        ds.edit();
}

// A translated text with a password the user sees only here: the whole
// is not translated again, which would lose the words around it.
void showOnce(const QString& text)
{
    Dialogs::instance().showMessage(DialogKind::Message, {}, text);
}

// Takes the English text and translates it here, so callers pass it untranslated.
bool askYes(const char* english)
{
    return Dialogs::instance().askYesNo({}, tr(english));
}

// A line of text asked for; empty when cancelled or left blank.
QString askText(const char* caption, const char* prompt, const QString& start)
{
    DialogRequest request;
    request.kind = DialogKind::Input;
    request.caption = tr(caption);
    request.text = tr(prompt);
    request.value = start;
    const DialogReply reply = Dialogs::instance().ask(request);
    return reply.answer == DialogAnswer::Ok ? reply.value.trimmed() : QString();
}

// Hands the control back with its own type, so that it can be created, bound and placed on a form
// row in one expression.
template <class Control>
Control* bound(Control* control, const char* name, DataSource* source, const char* fieldName)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setDataSource(source);
    control->setDataField(QString::fromLatin1(fieldName));
    return control;
}

// The field name also becomes the object name, so a second edit made this way on the same field
// would carry the same name.
DBEdit* edit(DataSource* source, const char* fieldName)
{
    return bound(new DBEdit, fieldName, source, fieldName);
}

DBLookupComboBox* listed(DBLookupComboBox* combo, const char* name, DataSource* source, const char* fieldName,
                         ClientDataSet* list, const char* key, const char* shown)
{
    bound(combo, name, source, fieldName);
    // The list is null when the data module that holds it does not exist; the combo is then bound
    // to its field but has nothing to choose from. The list's data source is a child of the combo
    // and is deleted with it.
    if (list) {
        combo->setListSource(new DataSource(list, combo));
        combo->setKeyField(QString::fromLatin1(key));
        combo->setListField(QString::fromLatin1(shown));
    }
    return combo;
}

DBCheckBox* flag(DBCheckBox* box, const char* caption)
{
    box->setText(QString::fromLatin1(caption));
    // The field stores 1 or 0 and the box compares texts, so both values are spelled out.
    box->setValueChecked(QStringLiteral("1"));
    box->setValueUnchecked(QStringLiteral("0"));
    return box;
}

// The control with its buttons after it on one line, each button as wide as
// its text.
QWidget* withButtons(QWidget* control, std::initializer_list<QPushButton*> buttons)
{
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control, 1);
    for (QPushButton* button : buttons) {
        button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        button->setStyleSheet(QStringLiteral("padding: 2px 10px"));
        layout->addWidget(button);
    }
    return line;
}

// Each call puts one more form beside the earlier ones with the same stretch, so the two on the
// General page share the width.
QFormLayout* column(QHBoxLayout* columns)
{
    auto* form = new QFormLayout;
    columns->addLayout(form, 1);
    return form;
}
}

// dmMis must exist before the form: m_employees refers to its shared cdsEmployees, so an edit made
// here is made on the same row and cursor that other users of that data set have. No copy is kept.
TfmEmpEd::TfmEmpEd(QWidget* parent)
    : LanguageDialog(parent),
      PageControl1(new QTabWidget),
      edYearlySalary(new DBEdit),
      edHourlyRate(new DBEdit),
      lblSalary(new QLabel(QStringLiteral("Salary"))),
      lblHourlyRate(new QLabel(QStringLiteral("Hourly rate"))),
      DBLookupComboBox6(new DBLookupComboBox),
      DBLookupComboBox9(new DBLookupComboBox),
      dbrEmpStatus(new DBRadioGroup),
      edUserId(new DBEdit),
      Button7(new QPushButton(QStringLiteral("Add/set user and password"))),
      btnResetPasWrd(new QPushButton(QStringLiteral("Reset to random password"))),
      Button2(new QPushButton(QStringLiteral("Remove from database"))),
      btnGiveAccess(new QPushButton(QStringLiteral("Grant access"))),
      edMailPasWrd(maskedEdit("edMailPasWrd")),
      SpeedButton1(new QToolButton),
      btnUpdate(new QPushButton(QStringLiteral("&Update"))),
      btnCancel(new QPushButton(QStringLiteral("&Cancel"))),
      btnDelete(new QPushButton(QStringLiteral("&Delete"))),
      btnBack(new QPushButton(QStringLiteral("&Close"))),
      m_employees(*dmMis->cdsEmployees),
      DataSource1(new DataSource(dmMis->cdsEmployees, this))
{
    setObjectName(QStringLiteral("fmEmpEd"));
    setWindowTitle(QStringLiteral("Employee Edit Form"));
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The three pickers are made before the pages because different pages place them: birth date
    // on General info, hired on on Work info and terminated on on Admin.
    dbdBirthDate = PayrollFrameUtil::BlankDatePicker(DataSource1, "dbdBirthDate", "BIRTH_DATE");
    dbldHiredOn = PayrollFrameUtil::BlankDatePicker(DataSource1, "dbldHiredOn", "HIRE_DATE");
    dbldTerminatedON = PayrollFrameUtil::BlankDatePicker(DataSource1, "dbldTerminatedON", "TERMINATION_DATE");
    for (TDBDateTimePicker* picker : {dbdBirthDate, dbldHiredOn, dbldTerminatedON})
        todayOnEmptyClick(picker);
    // General info has to stay the first tab: NewCompanyEmployee hides the tabs from index 1 on,
    // and showEvent selects index 0.
    PageControl1->addTab(generalPage(), QStringLiteral("General info"));
    PageControl1->addTab(workPage(), QStringLiteral("Work info"));
    buildPayrollPage();
    // Must come after the General page is built, since the change handler writes to dbluCountry,
    // which that page creates. The rights boxes may still be missing, as their loops run over the
    // lists' actual size.
    connectEmployeeChanges();
    buildAdminPage();
    buildRightsPages();
    buildAccountingPage();
    // This step and the next walk the finished pages, to name the tabs and to put the event filter
    // on the lookups found in them. A page added after them would get neither.
    namePages();
    connectButtons();
    layOutButtons();
    resize(820, 580);
}

QFormLayout* TfmEmpEd::addFormPage(const char* title)
{
    auto* widget = new QWidget;
    PageControl1->addTab(widget, QString::fromLatin1(title));
    return new QFormLayout(widget);
}

void TfmEmpEd::buildPayrollPage()
{
    QFormLayout* pay = addFormPage("Payroll");
    pay->addRow(QStringLiteral("Wage type"),
                listed(DBLookupComboBox9, "DBLookupComboBox9", DataSource1, "PAYROLL_WAGE_TYPE", dmMis->cdsEmpPayrollTypes,
                       "CODE", "DESCRIPTION"));
    pay->addRow(QStringLiteral("Employee Grade/Group"),
                listed(DBLookupComboBox6, "DBLookupComboBox6", DataSource1, "GRADE_ID", dmExtra ? dmExtra->cdsPayGrades : nullptr,
                       "GRADE_ID", "DESCRIPTION"));
    bound(edYearlySalary, "edYearlySalary", DataSource1, "SALARY");
    bound(edHourlyRate, "edHourlyRate", DataSource1, "HOURLY_RATE");
    pay->addRow(lblSalary, edYearlySalary);
    pay->addRow(lblHourlyRate, edHourlyRate);
    pay->addRow(QStringLiteral("Commission"), bound(new DBEdit, "DBEdit33", DataSource1, "COMMISSION"));
    pay->addRow(QStringLiteral("Employment type"),
                listed(new DBLookupComboBox, "DBLookupComboBox7", DataSource1, "EMPLOYMENT_TYPE",
                       dmExtra ? dmExtra->cdsEmployMentTypes : nullptr, "CODE", "DESCRIPTION"));
    pay->addRow(QStringLiteral("Payment method"),
                listed(new DBLookupComboBox, "DBLookupComboBox11", DataSource1, "PAYMENT_METHOD",
                       dmExtra ? dmExtra->cdsEmpPayMethods : nullptr, "CODE", "DESCRIPTION"));
    auto* expenses = bound(new DBRadioGroup, "DBRadioGroup2", DataSource1, "SALARY_EXPENSE_TYPE");
    expenses->setTitle(QStringLiteral("Salary expenses charged to"));
    expenses->setItems({QStringLiteral("Regular accounts"), QStringLiteral("Job costing account"), QStringLiteral("Overhead account")});
    // Items and values are paired by position: "Job costing account" stores 1.
    expenses->setValues({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    expenses->setColumns(3);
    pay->addRow(expenses);
    pay->addRow(flag(bound(new DBCheckBox, "cbOverTime", DataSource1, "EXTRA_TIME_AS_RATE"), "Overtime eligible"));
    pay->addRow(QStringLiteral("On duty factor"), bound(new DBEdit, "DBEdit19", DataSource1, "ONDUTY_RATE"));
    pay->addRow(QStringLiteral("Bank"),
                withButtons(listed(new DBLookupComboBox, "DBLookupComboBox8", DataSource1, "BANK_ID",
                                   dmExtra ? dmExtra->cdsBeneficerBanks : nullptr, "BANK_ID", "NAME"),
                            {clearButton("BitBtn3", "BANK_ID")}));
    pay->addRow(QStringLiteral("Account no (IBAN)"), bound(new DBEdit, "BANK_ACCOUNT", DataSource1, "BANK_ACCOUNT"));
    pay->addRow(QStringLiteral("Social security no (GOSI)"),
                bound(new DBEdit, "SOCIAL_SECURITY_NO", DataSource1, "SOCIAL_SECURITY_NO"));
    auto* lastPay = PayrollFrameUtil::BlankDatePicker(DataSource1, "dbdLastSalary", "LAST_PAY_DATE");
    // Disabled so that the last pay date can be read here but not edited.
    lastPay->setEnabled(false);
    pay->addRow(QStringLiteral("Last salary date"), lastPay);
    pay->addRow(QStringLiteral("Fixed housing "),
                bound(new DBText, "FixedHousingAllowance", DataSource1, "FixedHousingAllowance"));
    pay->addRow(QStringLiteral("Fixed salary"), bound(new DBText, "FixedSalary", DataSource1, "FixedSalary"));
    // Leaving either box reaches edYearlySalaryExit through eventFilter, which holds the pay to
    // the limits of the grade.
    for (DBEdit* box : {edYearlySalary, edHourlyRate})
        box->installEventFilter(this);
}

void TfmEmpEd::connectEmployeeChanges()
{
    // A null field stands for a change of the whole row, so what depends on the row is refreshed
    // together. A named field refreshes just the display that depends on it.
    DataSource1->onDataChange = [this](DataSource&, const Field* changed) {
        if (!changed || changed->fieldName() == QLatin1String("PAYROLL_WAGE_TYPE"))
            showWageType();
        // The prefix covers both ORIGIN_COUNTRY_CODE and ORIGIN_COUNTRY, the code chosen in the
        // list and the name shown greyed without one.
        if (!changed || changed->fieldName().startsWith(QLatin1String("ORIGIN_COUNTRY")))
            showOriginCountry();
        if (!changed) {
            loadRightsBoxes();
            // A refresh of the same employee leaves a half-typed mail password in place. Once
            // another employee is shown the box is emptied, so the password cannot be saved for
            // the wrong one.
            if (shownEmployee() != m_mailOwner)
                showMailPasWrd();
            updateButtons();
        }
    };
    // Entering or leaving Edit changes which buttons apply even when no value has changed yet.
    DataSource1->onStateChange = [this](DataSource&) { updateButtons(); };
}

void TfmEmpEd::buildAdminPage()
{
    QFormLayout* admin = addFormPage("Admin");
    bound(edUserId, "edUserId", DataSource1, "USER_ID");
    // The id is changed through "Add/set user and password", which checks the name against roles
    // and other users before it is written.
    edUserId->setReadOnly(true);
    admin->addRow(QStringLiteral("Database user id"), edUserId);
    admin->addRow(QStringLiteral("Security level"),
                  listed(new DBLookupComboBox, "dbluSecurity", DataSource1, "SECURITY_LEVEL",
                         dmReport ? dmReport->cdsSecurityLevels : nullptr, "CODE", "DESCRIPTION"));
    admin->addRow(QStringLiteral("Branch"),
                  listed(new DBLookupComboBox, "DBLookupComboBox1", DataSource1, "BRANCH_ID", dmMis->cdsBranches, "BRANCH_ID",
                         "NAME"));
    // These three lists live in dmReport; without it their rows are left out, not shown empty.
    if (dmReport) {
        admin->addRow(QStringLiteral("Department"), listed(new DBLookupComboBox, "DBLookupComboBox4", DataSource1, "DEPARTMENT_ID",
                                                           dmReport->cdsBrDepLu, "DEP_ID", "NAME"));
        admin->addRow(QStringLiteral("Division"), listed(new DBLookupComboBox, "DBLookupComboBox5", DataSource1, "DIVISION_ID",
                                                         dmReport->cdsBrDivLu, "DIV_ID", "NAME"));
        admin->addRow(QStringLiteral("Fund"), listed(new DBLookupComboBox, "DBLookupComboBox2", DataSource1, "FUND_ID",
                                                     dmReport->cdsFundLu, "FUND_ID", "DESCRIPTION"));
    }
    admin->addRow(QStringLiteral("Terminated on"), withButtons(dbldTerminatedON, {clearButton("BitBtn6", "TERMINATION_DATE")}));
    admin->addRow(QStringLiteral("Termination reason"),
                  bound(new DBEdit, "TERMINATION_REASON", DataSource1, "TERMINATION_REASON"));
    auto* terminated = bound(new DBCheckBox, "DBCheckBox1", DataSource1, "TERMINATED");
    terminated->setText(QStringLiteral("Terminated"));
    terminated->setValueChecked(QStringLiteral("1"));
    terminated->setValueUnchecked(QStringLiteral("0"));
    admin->addRow(terminated);
    admin->addRow(QStringLiteral("Email Password"), mailPasWrdRow());
    admin->addRow(loginButtons());
    admin->addRow(new QLabel(QStringLiteral("(Select \"No access..\" and press \"Grant\" to disable access)")));
}

QHBoxLayout* TfmEmpEd::mailPasWrdRow()
{
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Show"));
    SpeedButton1->setToolTip(QStringLiteral("Show or hide the password"));
    SpeedButton1->setCheckable(true);
    // clearMailPasWrd unchecks the button, which arrives here too and masks the box again.
    connect(SpeedButton1, &QToolButton::toggled, this, [this](bool shown) {
        edMailPasWrd->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });
    // The box is not bound to the data set, so typing raises no data change and the buttons must
    // be updated from here. textEdited is not emitted by clear(), so code that empties the box
    // updates the buttons itself.
    connect(edMailPasWrd, &QLineEdit::textEdited, this, [this] { updateButtons(); });
    auto* mailPasWrd = new QHBoxLayout;
    mailPasWrd->addWidget(edMailPasWrd, 1);
    mailPasWrd->addWidget(SpeedButton1);
    return mailPasWrd;
}

QGridLayout* TfmEmpEd::loginButtons()
{
    auto* logins = new QGridLayout;
    int place = 0;
    // Two buttons to a row: the third has place 2, which gives row 1, column 0.
    for (QPushButton* button : {Button7, btnResetPasWrd, Button2, btnGiveAccess}) {
        logins->addWidget(button, place / 2, place % 2);
        ++place;
    }
    return logins;
}

void TfmEmpEd::buildRightsPages()
{
    // Builds one page of rights boxes. Box and grid row are both numbered by the bit, with row 0
    // taken by the heading, and the box of bit b stands at b - 1 in the list. count must not
    // exceed the length of ApplicationNames.
    const auto boxesPage = [this](const char* title, int count, QList<QCheckBox*>& boxes, const char* column) {
        auto* widget = new QWidget;
        auto* grid = new QGridLayout(widget);
        grid->addWidget(new QLabel(QString::fromLatin1(column)), 0, 0);
        for (int bit = 1; bit <= count; ++bit) {
            auto* box = new QCheckBox(QString::fromLatin1(ApplicationNames[bit - 1]));
            // The name is the heading's first letter and the bit: A1 to A11 on the access page, W1
            // to W10 on Document flow.
            box->setObjectName(QStringLiteral("%1%2").arg(QString::fromLatin1(column).left(1)).arg(bit));
            grid->addWidget(box, bit, 0);
            boxes << box;
            // clicked, unlike toggled, is not emitted by setChecked, so loadRightsBoxes can fill
            // the boxes without writing the row back.
            connect(box, &QCheckBox::clicked, this, [this] { runFormAction([this] { storeRightsBoxes(); }); });
        }
        grid->setRowStretch(count + 1, 1);
        PageControl1->addTab(widget, QString::fromLatin1(title));
    };
    boxesPage("Application access", 11, accessBoxes, "Application access");
    boxesPage("Document flow", 10, approvalBoxes, "Within division");
}

void TfmEmpEd::buildAccountingPage()
{
    auto* accounting = new QWidget;
    auto* grids = new QVBoxLayout(accounting);
    for (const char* name : {"DBGrid1", "DBGrid2"})
        grids->addWidget(named(new DBGrid, name));
    PageControl1->addTab(accounting, QStringLiteral("Accounting"));
}

// showPagesForUser chooses tabs by these object names. The tabs are found by their English title,
// so a title changed in a page builder must be changed here as well, and this has to run before
// the titles are translated.
void TfmEmpEd::namePages()
{
    const std::pair<const char*, const char*> pageNames[] = {
        {"General info", "tsGeneral"},   {"Work info", "tsWork"},           {"Payroll", "tsPayrol"},
        {"Admin", "tsAdmin"},            {"Application access", "tsAccess"}, {"Document flow", "tsDocumentFlow"},
        {"Accounting", "tsAccounting"},
    };
    for (int page = 0; page < PageControl1->count(); ++page)
        for (const auto& [title, name] : pageNames)
            if (PageControl1->tabText(page) == QLatin1String(title))
                PageControl1->widget(page)->setObjectName(QString::fromLatin1(name));
}

void TfmEmpEd::connectButtons()
{
    const auto wire = [this](QPushButton* button, const char* name, void (TfmEmpEd::*handler)()) {
        button->setObjectName(QString::fromLatin1(name));
        connect(button, &QPushButton::clicked, this, [this, handler] { runFormAction([this, handler] { (this->*handler)(); }); });
    };
    wire(Button7, "Button7", &TfmEmpEd::Button7Click);
    wire(btnResetPasWrd, "btnResetPasWrd", &TfmEmpEd::btnResetPasWrdClick);
    wire(Button2, "Button2", &TfmEmpEd::Button2Click);
    wire(btnGiveAccess, "btnGiveAccess", &TfmEmpEd::btnGiveAccessClick);
    wire(btnUpdate, "btnUpdate", &TfmEmpEd::btnUpdateClick);
    wire(btnCancel, "btnCancel", &TfmEmpEd::btnCancelClick);
    wire(btnDelete, "btnDelete", &TfmEmpEd::btnDeleteClick);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    // Close needs no handler of its own: it leads to closeEvent, where closeQuery asks about
    // unsaved work.
    connect(btnBack, &QPushButton::clicked, this, &QDialog::close);
    for (DBLookupComboBox* list : PageControl1->findChildren<DBLookupComboBox*>())
        list->installEventFilter(this);
    // The mouse events go to the radio buttons inside the group, so these get the filter too. They
    // exist by now because workPage has set the items.
    dbrEmpStatus->installEventFilter(this);
    for (QObject* child : dbrEmpStatus->children())
        child->installEventFilter(this);
}

void TfmEmpEd::layOutButtons()
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {btnUpdate, btnCancel, btnDelete, btnBack})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
}

QWidget* TfmEmpEd::generalPage()
{
    auto* widget = new QWidget;
    auto* columns = new QHBoxLayout(widget);
    QFormLayout* person = column(columns);
    const std::pair<const char*, const char*> personal[] = {
        {"First name", "NAME"},         {"Last name", "LAST_NAME"},    {"Address", "ADDRESS1"},
        {"Address 2", "ADDRESS2"},      {"City", "CITY"},              {"Zip code", "ZIP_CODE"},
        {"Home phone", "HOME_PHONE"},   {"Mobile", "MOBILE"},          {"Work phone", "WORK_PHONE"},
        {"Work mobile", "WORK_MOBILE"}, {"Ext", "PHONE_EXT"},          {"Email", "EMAIL"},
    };
    for (const auto& [caption, fieldName] : personal)
        person->addRow(QString::fromLatin1(caption), edit(DataSource1, fieldName));

    QFormLayout* papers = column(columns);
    ClientDataSet* countries = dmMis->cdsCountryNames;
    papers->addRow(QStringLiteral("Nationality  Country"),
                   withButtons(listed(new DBLookupComboBox, "DBLookupComboBox3", DataSource1, "COUNTRY_CODE", countries,
                                      "CONT_ID", "NAME"),
                               {clearButton("BitBtn1", "COUNTRY_CODE")}));
    dbluCountry = listed(new DBLookupComboBox, "dbluCountry", DataSource1, "ORIGIN_COUNTRY_CODE", countries, "CONT_ID", "NAME");
    papers->addRow(QStringLiteral("Origin country"), withButtons(dbluCountry, {clearButton("BitBtn2", "ORIGIN_COUNTRY_CODE")}));
    papers->addRow(QStringLiteral("Nationality"), bound(new DBEdit, "DBEdit28", DataSource1, "NATIONALITY"));
    // Adds two rows for a paper: its number, then its expiry date with a Clear and a Hijri button.
    // Both buttons work on the expiry field, not on the number.
    const auto expiring = [&](const char* caption, const char* number, const char* expiryCaption, const char* expiry,
                              const char* pickerName, const char* clearName, const char* hijriName) {
        papers->addRow(QString::fromLatin1(caption), edit(DataSource1, number));
        papers->addRow(QString::fromLatin1(expiryCaption),
                       withButtons(PayrollFrameUtil::BlankDatePicker(DataSource1, pickerName, expiry),
                                   {clearButton(clearName, expiry), hijriButton(hijriName, expiry)}));
    };
    expiring("Identity no", "IDINTIY_NO", "Identity expiry date", "IDENTITY_EXP_DATE", "dbdIdentityExp", "BitBtn8", "Button3");
    expiring("Passport No", "PASSPORT_NO", "Passport expiry date", "PASSPORT_EXP_DATE", "dbdPassportExp", "BitBtn7", "Button1");
    expiring("Driving licence no", "DRIVING_LIC_NO", "Licence expiry date", "DRIVING_LIC_NO_EXP_DATE", "dbdLicenceExp", "BitBtn9", "Button4");
    papers->addRow(QStringLiteral("Birth date"),
                   withButtons(dbdBirthDate, {clearButton("BitBtn4", "BIRTH_DATE"), hijriButton("Button5", "BIRTH_DATE")}));
    papers->addRow(QStringLiteral("Blood type"), edit(DataSource1, "BLOOD_TYPE"));
    auto* gender = bound(new DBRadioGroup, "DBRadioGroup3", DataSource1, "FEMALE");
    gender->setTitle(QStringLiteral("Gender"));
    gender->setItems({QStringLiteral("Male"), QStringLiteral("Female")});
    // The field is FEMALE, so Male stores 0 and Female 1.
    gender->setValues({QStringLiteral("0"), QStringLiteral("1")});
    gender->setColumns(2);
    papers->addRow(gender);
    return widget;
}

QWidget* TfmEmpEd::workPage()
{
    auto* widget = new QWidget;
    auto* work = new QFormLayout(widget);
    work->addRow(QStringLiteral("Occupation"), edit(DataSource1, "OCCOUPATION"));
    work->addRow(QStringLiteral("Designation text"), edit(DataSource1, "JOB_TITLE"));
    DBLookupComboBox10 = listed(new DBLookupComboBox, "DBLookupComboBox10", DataSource1, "DESIGNATION",
                                dmExtra ? dmExtra->cdsEmpDesignations : nullptr, "JOB_ID", "DESCRIPTION");
    Button8 = new QPushButton(QStringLiteral("Add new job designation"));
    Button8->setObjectName(QStringLiteral("Button8"));
    connect(Button8, &QPushButton::clicked, this, [this] { runFormAction([this] { Button8Click(); }); });
    work->addRow(QStringLiteral("Job title"), withButtons(DBLookupComboBox10, {Button8}));
    // This is the lookup to which the company jobs frame adds a new job, so the job can be chosen
    // here without reloading the list.
    work->addRow(QStringLiteral("Job description"),
                 listed(new DBLookupComboBox, "dbluJobCatagories", DataSource1, "JOB_DESCRIPTION",
                        dmReport ? dmReport->cdsEmpJobLu : nullptr, "EMP_JOB_ID", "JOB_TITLE"));
    work->addRow(QStringLiteral("Hired on"), withButtons(dbldHiredOn, {clearButton("BitBtn5", "HIRE_DATE")}));
    work->addRow(flag(bound(new DBCheckBox, "DBCheckBox3", DataSource1, "PERMANENT_EMPLOYEE"), "Permanent employee"));
    bound(dbrEmpStatus, "dbrEmpStatus", DataSource1, "STATUS");
    dbrEmpStatus->setTitle(QStringLiteral("Status"));
    dbrEmpStatus->setItems({QStringLiteral("Not active"), QStringLiteral("Active"), QStringLiteral("Assignment"),
                            QStringLiteral("Paid leave"), QStringLiteral("Unpaid leave")});
    // Paired with the items by position, from "Not active" 0 to "Unpaid leave" 4. The code relies
    // on these numbers: dbrEmpStatusClick asks about 0 and 1, and the password reset accepts 1 and
    // 2.
    dbrEmpStatus->setValues({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    dbrEmpStatus->setColumns(5);
    work->addRow(dbrEmpStatus);
    return widget;
}

// The click handler keeps the pointer and not a copy of the text, so the field name must live as
// long as the button. String literals do; a temporary buffer would not. The same holds for
// hijriButton.
QPushButton* TfmEmpEd::clearButton(const char* name, const char* fieldName)
{
    auto* button = new QPushButton(QStringLiteral("Clear"));
    button->setObjectName(QString::fromLatin1(name));
    connect(button, &QPushButton::clicked, this, [this, fieldName] { runFormAction([this, fieldName] { clearField(fieldName); }); });
    return button;
}

QPushButton* TfmEmpEd::hijriButton(const char* name, const char* dateField)
{
    auto* button = new QPushButton(QStringLiteral("H"));
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QStringLiteral("Hijri date"));
    connect(button, &QPushButton::clicked, this, [this, dateField] { runFormAction([this, dateField] { hijriToDate(dateField); }); });
    return button;
}

// An empty data set has no row to write to, except while a new one is being inserted. Shortcuts
// that write a field ask this first, because calling edit() is no use on a read-only or empty set.
bool TfmEmpEd::mayWriteRecord() const
{
    return !m_employees.readOnly() && (!m_employees.isEmpty() || m_employees.state() == DataSetState::Insert);
}

void TfmEmpEd::clearField(const char* fieldName)
{
    if (!mayWriteRecord())
        return;
    editing(m_employees);
    field(m_employees, fieldName).clear();
    // The country's name is stored beside its code. Left in place, it would go on showing as
    // greyed text after the code was cleared.
    if (QLatin1String(fieldName) == QLatin1String("ORIGIN_COUNTRY_CODE"))
        field(m_employees, "ORIGIN_COUNTRY").clear();
}

// A country chosen shows its name in the interface language; an older row's
// name that the country list lacks shows as it was typed, greyed.
void TfmEmpEd::showOriginCountry()
{
    dbluCountry->setPlaceholderText(field(m_employees, "ORIGIN_COUNTRY").asString());
}

void TfmEmpEd::hijriToDate(const char* dateField)
{
    if (!mayWriteRecord())
        return;
    // The start value shows the order in which the date is typed: day, month, year.
    const QString hijri = askText("Hijri to Gregorian", "Enter the hijri date: ", QStringLiteral("30-12-1400"));
    if (hijri.isEmpty())
        return;
    // Parsed before the row goes into Edit, so a date that raises an error leaves the row
    // untouched.
    const QDate date = ParseHijriDate(hijri);
    editing(m_employees);
    field(m_employees, dateField).setAsDate(date);
}

// A click may land on the picker itself or on the line edit inside it, so both are watched;
// eventFilter tells them apart by the parent.
void TfmEmpEd::todayOnEmptyClick(TDBDateTimePicker* picker)
{
    m_todayPickers << picker;
    picker->installEventFilter(this);
    for (QLineEdit* box : picker->findChildren<QLineEdit*>())
        box->installEventFilter(this);
}

// The job designations are kept in the payroll preferences: they open on
// that table with the list of tables locked; what is saved there is listed
// in the job title at once.
void TfmEmpEd::Button8Click()
{
    dmExtra->cdsEmpDesignations->opened();
    // A running host form is used when there is one; otherwise a local one shows the preferences
    // and is destroyed at the end of this click.
    if (fmHost) {
        fmHost->ConfigPayrollDataBase(1);
        return;
    }
    TfmHost host(this);
    host.ConfigPayrollDataBase(1);
}

// Runs the form modally on a new row with just the General page and tells whether a new row is
// left behind. While NewCompProcess is set, Update posts the row and closes, and closeQuery asks
// nothing, so the row is still a pending insert on return. The caller has to apply or cancel it.
bool TfmEmpEd::NewCompanyEmployee()
{
    m_employees.opened().insert();
    for (int page = 1; page < PageControl1->count(); ++page)
        PageControl1->setTabVisible(page, false);
    NewCompProcess = true;
    // Restores the flag and the tabs on every way out, an exception from exec() included.
    // Otherwise a later ordinary edit would close without saving.
    const auto done = qScopeGuard([this] {
        NewCompProcess = false;
        for (int page = 1; page < PageControl1->count(); ++page)
            PageControl1->setTabVisible(page, true);
    });
    exec();
    return m_employees.changeCount() > 0 && m_employees.updateStatus() == UpdateStatus::Inserted;
}

// The leading :: picks the free function of the same name; without it the method would call
// itself. The message comes after the call, so an error raised there leaves it unsaid.
void TfmEmpEd::UpdateEmpDatabaseCredintials(const QString& userName, const QString& password)
{
    ::UpdateEmpDatabaseCredintials(*dmMis, userName, password);
    tell("An account for the employee was created on the database");
}

TfmEmpEd::~TfmEmpEd()
{
    // Another form may have been put in fmEmpEd since, and its pointer must survive this one's
    // end.
    if (fmEmpEd == this)
        fmEmpEd = nullptr;
}

void TfmEmpEd::showPagesForUser()
{
    // NewCompanyEmployee has already hidden the other tabs, and the choice below would bring them
    // back.
    if (NewCompProcess)
        return;
    ClientDataSet& user = *dmMis->cdsCurEmp;
    const bool known = user.active() && !user.isEmpty();
    // A database administrator, or a user of security level 2 or higher, is shown the full set of
    // pages. When no current user row is loaded, the administrator flag alone decides.
    const bool manager = CurUserIsDbAdmin || (known && field(user, "SECURITY_LEVEL").asInteger() >= 2);
    QSet<QString> shown;
    if (manager) {
        for (int page = 0; page < PageControl1->count(); ++page)
            shown << PageControl1->widget(page)->objectName();
    } else {
        ClientDataSet* applications = dmMis->cdsApplic;
        if (!applications || !applications->active()
            || applications->lookup(QStringLiteral("CODE"), 8, QStringLiteral("CODE")).isNull())
            return;
        // Bit 8, mask 256, is the "Payroll" box of the Application access page. It adds the Admin,
        // Payroll and Accounting tabs to General info.
        const bool payrollClerk = known && (field(user, "APPLIC_ACCESS").asLargeInt() & (qint64(1) << 8));
        shown << QStringLiteral("tsGeneral");
        if (payrollClerk)
            shown << QStringLiteral("tsAdmin") << QStringLiteral("tsPayrol") << QStringLiteral("tsAccounting");
    }
    for (int page = 0; page < PageControl1->count(); ++page) {
        const QString name = PageControl1->widget(page)->objectName();
        // The approvals page keeps what it was given.
        if (name != QLatin1String("tsDocumentFlow"))
            PageControl1->setTabVisible(page, shown.contains(name));
    }
}

// The order matters: the row is read again first, because the branch filter, the remembered grade
// and the displays below are taken from it.
void TfmEmpEd::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    runFormAction([this] { readRowAgain(); });
    showPagesForUser();
    PageControl1->setCurrentIndex(0);
    limitUnitsToBranch(true);
    // The grade followGrade compares with at the save. A new row starts from 0, so a grade chosen
    // for it counts as a change.
    m_oldGrade = m_employees.state() == DataSetState::Insert ? 0 : field(m_employees, "GRADE_ID").asInteger();
    showWageType();
    showOriginCountry();
    loadRightsBoxes();
    showMailPasWrd();
    updateButtons();
}

// Fetches the row again, so that the form opens on what the database holds now. A new row, or one
// with edits or unsaved changes, is left alone, since a refresh would lose them.
void TfmEmpEd::readRowAgain()
{
    if (m_employees.isEmpty() || m_employees.state() == DataSetState::Insert || m_employees.changeCount() > 0
        || m_employees.modified())
        return;
    // An Edit state in which nothing was changed is given up for the refresh and then entered
    // again, so the form finds the row in the state it had.
    const bool editing = m_employees.state() == DataSetState::Edit;
    if (editing)
        m_employees.cancel();
    refreshRecord(m_employees);
    if (editing)
        m_employees.edit();
}

// The filter is set on the shared lookups of dmReport, not on copies. closeQuery must therefore
// call this with false, or other forms would go on seeing the units of this one branch.
void TfmEmpEd::limitUnitsToBranch(bool limit)
{
    if (!dmReport)
        return;
    const QString filter = QStringLiteral("BRANCH_ID = %1").arg(field(m_employees, "BRANCH_ID").asInteger());
    for (ClientDataSet* units : {dmReport->cdsBrDepLu, dmReport->cdsBrDivLu}) {
        units->setFilter(limit ? filter : QString());
        units->setFiltered(limit);
    }
}

// Shows either the salary or the hourly rate. holdPayInGrade uses the same PaidBySalary test, so
// the visible box is the one whose pay is checked.
void TfmEmpEd::showWageType()
{
    const bool bySalary = EmployeeRecord::PaidBySalary(field(m_employees, "PAYROLL_WAGE_TYPE").asInteger());
    lblSalary->setVisible(bySalary);
    edYearlySalary->setVisible(bySalary);
    lblHourlyRate->setVisible(!bySalary);
    edHourlyRate->setVisible(!bySalary);
}

void TfmEmpEd::updateButtons()
{
    // Work is pending while the row is being edited or inserted, while posted changes wait to be
    // applied, or while a mail password is typed. Delete is the reverse of Update and Cancel, so a
    // row with unsaved work cannot be deleted.
    const bool pending =
        m_employees.state() != DataSetState::Browse || m_employees.changeCount() > 0 || mailPasWrdTyped();
    btnUpdate->setEnabled(pending);
    btnCancel->setEnabled(pending);
    btnDelete->setEnabled(!pending);
    btnResetPasWrd->setEnabled(m_employees.state() != DataSetState::Insert);
}

// 0 stands for no employee: showMailPasWrd disables the mail password box on it.
qint64 TfmEmpEd::shownEmployee() const
{
    return m_employees.active() ? field(m_employees, "EMPLOYEE_ID").asLargeInt() : 0;
}

// The box starts empty for each employee it is set up for, and the stored password is not put into
// it. m_mailOwner records whose box it is, so the change handler can tell a refresh from a move to
// someone else.
void TfmEmpEd::showMailPasWrd()
{
    clearMailPasWrd();
    m_mailOwner = shownEmployee();
    const bool may = m_mailOwner != 0 && EmployeeRecord::MaySetMailPasWrd(m_mailOwner);
    edMailPasWrd->setEnabled(may);
    SpeedButton1->setEnabled(may);
}

// The box emptied and masked again, so no typed password stays on the screen.
void TfmEmpEd::clearMailPasWrd()
{
    edMailPasWrd->clear();
    SpeedButton1->setChecked(false);
}

bool TfmEmpEd::mailPasWrdTyped() const
{
    return !edMailPasWrd->text().isEmpty();
}

// Ticks the boxes from the two bit fields. An APPLIC_ACCESS of 258 is 256 + 2, bits 8 and 1, so
// "Payroll" and "General ledger" are ticked.
void TfmEmpEd::loadRightsBoxes()
{
    const qint64 access = field(m_employees, "APPLIC_ACCESS").asLargeInt();
    const qint64 approvals = field(m_employees, "SECURITY_PROFILE").asLargeInt();
    for (int bit = 1; bit <= accessBoxes.size(); ++bit)
        accessBoxes[bit - 1]->setChecked(access & (qint64(1) << bit));
    for (int bit = 1; bit <= approvalBoxes.size(); ++bit)
        approvalBoxes[bit - 1]->setChecked(approvals & (qint64(1) << bit));
    // The boxes are open to a user who may change rights, for a row that has an employee number,
    // and not for his own row.
    const bool mayChange = AccessControl::MayChangeRights() && !field(m_employees, "EMPLOYEE_ID").isNull()
        && field(m_employees, "EMPLOYEE_ID").asLargeInt() != field(*dmMis->cdsCurEmp, "EMPLOYEE_ID").asLargeInt();
    for (QCheckBox* box : accessBoxes + approvalBoxes)
        box->setEnabled(mayChange);
}

void TfmEmpEd::storeRightsBoxes()
{
    // Bit 31 has no box. It is carried over from the stored value, as the boxes alone would write
    // it back as 0.
    qint64 access = field(m_employees, "APPLIC_ACCESS").asLargeInt() & (qint64(1) << 31);
    qint64 approvals = 0;
    // The reverse of loadRightsBoxes: with boxes 1 and 11 ticked this adds 2 + 2048 = 2050.
    for (int bit = 1; bit <= accessBoxes.size(); ++bit)
        if (accessBoxes[bit - 1]->isChecked())
            access |= qint64(1) << bit;
    for (int bit = 1; bit <= approvalBoxes.size(); ++bit)
        if (approvalBoxes[bit - 1]->isChecked())
            approvals |= qint64(1) << bit;
    // When the rights already match, the row stays out of Edit, so no change without content
    // becomes pending.
    if (access == field(m_employees, "APPLIC_ACCESS").asLargeInt()
        && approvals == field(m_employees, "SECURITY_PROFILE").asLargeInt())
        return;
    editing(m_employees);
    field(m_employees, "APPLIC_ACCESS").setValue(access);
    field(m_employees, "SECURITY_PROFILE").setValue(approvals);
    // Posts to the data set, not to the database: Update writes the change and Cancel drops it.
    m_employees.post();
}

// Gathers the form's shortcuts: the full stop in lists, today's date on an empty date, the pay
// check on leaving a pay box and the questions on a status change. The full stop alone is
// swallowed; the mouse and focus events go on to the control.
bool TfmEmpEd::eventFilter(QObject* watched, QEvent* event)
{
    // A full stop typed in a list empties its field.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->text() == QLatin1String(".")) {
        if (auto* list = qobject_cast<DBLookupComboBox*>(watched); list && list->field() && mayWriteRecord()) {
            runFormAction([this, list] {
                editing(m_employees);
                list->field()->clear();
            });
            return true;
        }
    }
    // A press on an empty date puts in today before the picker itself handles the click. A field
    // that holds a date is left alone, so a click cannot overwrite it.
    if (event->type() == QEvent::MouseButtonPress)
        for (TDBDateTimePicker* picker : std::as_const(m_todayPickers))
            if ((watched == picker || watched->parent() == picker) && picker->field() && picker->field()->isNull()
                && mayWriteRecord())
                runFormAction([this, picker] {
                    editing(m_employees);
                    picker->field()->setAsDate(QDate::currentDate());
                });
    if (event->type() == QEvent::FocusOut && (watched == edYearlySalary || watched == edHourlyRate))
        runFormAction([this] { edYearlySalaryExit(); });
    // The filter sees the release before the radio button acts on it, so the old status can still
    // be read here. The queued call runs once the click has been handled and finds the new one.
    // m_statusBusy keeps out further clicks while a question is open.
    if (event->type() == QEvent::MouseButtonRelease && watched->parent() == dbrEmpStatus && !m_statusBusy) {
        const int before = field(m_employees, "STATUS").asInteger();
        QMetaObject::invokeMethod(this, [this, before] {
            const int after = field(m_employees, "STATUS").asInteger();
            if (after != before)
                runFormAction([&] {
                    // Put back first, because dbrEmpStatusClick simply returns when the user
                    // refuses. Going from 1 to 0, the row is set to 1 again and gets 0 after a
                    // yes; after a no it stays at 1.
                    field(m_employees, "STATUS").setValue(before);
                    dbrEmpStatusClick(after);
                });
        }, Qt::QueuedConnection);
    }
    return LanguageDialog::eventFilter(watched, event);
}

void TfmEmpEd::edYearlySalaryExit()
{
    if (m_employees.state() == DataSetState::Inactive || m_employees.isEmpty())
        return;
    // Leaving a pay box may create the first grade of the company; a save passes false and does
    // not.
    holdPayInGrade(true);
}

// Handles three cases: without grades in the company one may be made, an employee without a grade
// loses his pay figures, and otherwise the pay is checked against the grade's minimum and maximum.
// It changes the row but does not save it.
void TfmEmpEd::holdPayInGrade(bool mayMakeGrade)
{
    ClientDataSet& grades = *dmExtra->cdsPayGrades;
    if (grades.isEmpty()) {
        if (!mayMakeGrade)
            return;
        // Checked before the grade is made, since the list is refreshed right after and must not
        // hold unsaved edits at that moment.
        if (grades.changeCount() > 0 || grades.state() != DataSetState::Browse)
            throw AppError(::tr("The grades have unsaved changes elsewhere: save them before a grade is made"));
        const std::optional<qint64> made = EmployeeRecord::MakeMainGradeWhenNone(
            dmMis->sqlConn, ::tr("Main Grade"), [] { return dmMis->GetNextTableKey(QStringLiteral("PA_EMP_GRADES")); });
        // Refreshed whether or not a grade was made here, so the list shows what the table now
        // holds. The employee gets the new grade only if he has none.
        grades.refresh();
        if (made && field(m_employees, "GRADE_ID").isNull()) {
            editing(m_employees);
            field(m_employees, "GRADE_ID").setValue(*made);
        }
        return;
    }
    // Without a grade there are no limits to check against, so both pay fields are emptied,
    // whichever of them the wage type uses.
    if (field(m_employees, "GRADE_ID").isNull()) {
        tell("Salary will be cleared because the employee grade is not set");
        editing(m_employees);
        field(m_employees, "SALARY").clear();
        field(m_employees, "HOURLY_RATE").clear();
        return;
    }
    const QVariant grade = field(m_employees, "GRADE_ID").value();
    const QVariant min = grades.lookup(QStringLiteral("GRADE_ID"), grade, QStringLiteral("SALARY_MIN"));
    const QVariant max = grades.lookup(QStringLiteral("GRADE_ID"), grade, QStringLiteral("SALARY_MAX"));
    const int wageType = field(m_employees, "PAYROLL_WAGE_TYPE").asInteger();
    // The limits apply to the pay field in use; the other one is left as it is.
    const char* payField = EmployeeRecord::PaidBySalary(wageType) ? "SALARY" : "HOURLY_RATE";
    const QVariant branch = field(m_employees, "BRANCH_ID").value();
    const Money dailyHours =
        DailyWorkHourCount(dmMis->cdsBranches->lookup(QStringLiteral("BRANCH_ID"), branch, QStringLiteral("WEEKLY_HOURS")).toInt(),
                           dmMis->cdsBranches->lookup(QStringLiteral("BRANCH_ID"), branch, QStringLiteral("WEEKLY_WORK_DAYS_COUNT"))
                               .toInt());
    const EmployeeRecord::GradeLimitOutcome out = EmployeeRecord::ApplyGradeLimits(
        wageType, field(m_employees, payField).asMoney(), FieldValue::toMoney(min, QStringLiteral("SALARY_MIN")), FieldValue::toMoney(max, QStringLiteral("SALARY_MAX")),
        CompanyInteger("HOURLY_GRADE_LIMITS") == 1, dailyHours);
    // No value means the pay stands: the row does not enter Edit and no message appears. Otherwise
    // the pay is replaced and the message tells the user.
    if (!out.value)
        return;
    editing(m_employees);
    field(m_employees, payField).setAsMoney(*out.value);
    ShowTranslatedMessage(out.message);
}

// Allows no failed row: a count above 0 becomes an error, so callers stop instead of going on as
// if saved. Without changes it does nothing, which lets saveRecord call it after followGrade has
// already applied the row.
void TfmEmpEd::applyEmployees()
{
    if (m_employees.changeCount() > 0 && m_employees.applyUpdates(0) > 0)
        throw AppError(::tr("The employee's changes were not saved"));
}

// Saves for the login actions and the deletion. If applying fails, the pending changes are
// dropped, so that a half-made login or a deletion is not carried along by the next Update, and
// the error goes on to the caller. The open edit is posted before the try, so a failure there
// keeps what was typed.
void TfmEmpEd::applyOrUndo()
{
    m_employees.checkBrowseMode();
    try {
        applyEmployees();
    } catch (...) {
        m_employees.cancelUpdates();
        updateButtons();
        throw;
    }
    updateButtons();
}

void TfmEmpEd::followGrade()
{
    const int grade = field(m_employees, "GRADE_ID").asInteger();
    // The same grade again, or none, needs no follow-up; saveRecord then writes the row by its own
    // call to applyEmployees.
    if (grade == m_oldGrade || field(m_employees, "GRADE_ID").isNull())
        return;
    // The row's own save is passed in as a step, so that ChangeEmployeeGrade decides when the
    // employee is written in the course of the grade change.
    EmployeeRecord::ChangeEmployeeGrade(dmMis->sqlConn, field(m_employees, "EMPLOYEE_ID").asLargeInt(), grade,
                                        [this] { applyEmployees(); });
    // Set after the change has gone through: if it raised an error, the old grade is still
    // remembered and the next Update tries again. Once set, a further Update does not repeat the
    // change.
    m_oldGrade = grade;
    if (dmExtra->cdsEmpLeaves->active())
        dmExtra->cdsEmpLeaves->refresh();
}

void TfmEmpEd::btnUpdateClick()
{
    // Posts the open edit, so that changeCount below includes what was just typed.
    m_employees.checkBrowseMode();
    if ((m_employees.changeCount() == 0 && !mailPasWrdTyped()) || NewCompProcess) {
        close();
        return;
    }
    // Copied before the save, because a change of the shown employee during it would make the
    // change handler empty the box.
    const QString mailPasWrd = edMailPasWrd->text();
    if (m_employees.changeCount() > 0)
        saveRecord();
    // Comes after the row is saved, so a new employee exists before his mail password is set. If
    // saveRecord raises an error, this is not reached and the password is not stored.
    if (!mailPasWrd.isEmpty()) {
        EmployeeRecord::SetMailPasWrd(*dmMis, shownEmployee(), mailPasWrd);
        clearMailPasWrd();
        tell("The mail password was changed");
    }
    updateButtons();
}

// Completes the row before writing it: a missing grade is filled in, the pay is held to that
// grade, and a new employee may be marked as a database user. The grade change and the write
// follow, and the login itself is left to the Admin page.
void TfmEmpEd::saveRecord()
{
    // Read now, because once the changes are applied the row no longer counts as inserted.
    const bool inserted = m_employees.updateStatus() == UpdateStatus::Inserted;
    ClientDataSet& grades = *dmExtra->cdsPayGrades;
    if (!grades.isEmpty() && field(m_employees, "GRADE_ID").isNull()) {
        tell("Employee grade was not set, it will be set to lowest grade and salary will be cleared.");
        editing(m_employees);
        // The first row of the list is taken as the lowest grade, so this depends on the order of
        // cdsPayGrades.
        grades.first();
        field(m_employees, "GRADE_ID").setValue(field(grades, "GRADE_ID").value());
        field(m_employees, "SALARY").clear();
        field(m_employees, "HOURLY_RATE").clear();
    }
    holdPayInGrade(false);
    m_employees.checkBrowseMode();
    // Asked for a new row without a login. No and Cancel have the same effect: the employee is
    // saved without a security level being set here.
    const bool becomesUser = inserted && !hasLogin()
        && Dialogs::instance().askYesNoCancel({}, ::tr("Is the new employee a database user?")) == DialogAnswer::Yes;
    if (becomesUser) {
        editing(m_employees);
        field(m_employees, "SECURITY_LEVEL").setValue(1);
        m_employees.post();
    }
    followGrade();
    applyEmployees();
    // A new employee has to appear in the lookups; a changed one does not trigger this.
    if (inserted)
        dmMis->UpdateEmployeeLookUp();
    updateButtons();
    if (becomesUser) {
        // His login is made on the Admin page ("Add/set user and password").
        tell("The employee was not added to the database");
        // The form layout made the Admin page the parent of edUserId, so this is the tab's own
        // widget.
        PageControl1->setCurrentWidget(edUserId->parentWidget());
    }
}

// cancel() drops the edit in progress and cancelUpdates() the changes already posted, such as
// rights boxes, which post at each change. The password box is emptied as well, or the form would
// still count as pending.
void TfmEmpEd::btnCancelClick()
{
    clearMailPasWrd();
    m_employees.cancel();
    m_employees.cancelUpdates();
    updateButtons();
}

// A USER_ID equal to the employee number counts as no login: for employee 57 the id "57" gives
// false and "CLERK1" gives true.
bool TfmEmpEd::hasLogin() const
{
    const QString user = field(m_employees, "USER_ID").asString();
    return !user.isEmpty() && user != field(m_employees, "EMPLOYEE_ID").asString();
}

// Asks the table itself and not cdsEmployees, so the check does not depend on which rows that data
// set holds. The employee's own id is left out, so he can keep it.
QStringList TfmEmpEd::otherUserIds() const
{
    QStringList ids;
    DbQuery rows(dmMis->sqlConn, QStringLiteral("SELECT USER_ID FROM EMPLOYEES WHERE EMPLOYEE_ID <> :E"));
    rows.setParam(QStringLiteral("E"), field(m_employees, "EMPLOYEE_ID").asLargeInt());
    for (rows.open(); !rows.eof(); rows.next())
        ids << rows.value(0).toString();
    return ids;
}

// Expects the row to hold the old status, so returning early refuses the change. Employees with a
// login are asked about before 0 and 1, which decide their access to the database; 2, 3 and 4 are
// set without a question.
void TfmEmpEd::dbrEmpStatusClick(int newStatus)
{
    m_statusBusy = true;
    const auto done = qScopeGuard([this] { m_statusBusy = false; });
    if (hasLogin()) {
        if (newStatus == 0 && !askYes("User will not be able to access the database until reactivated. Continue anyhow?"))
            return;
        if (newStatus == 1 && !askYes("User will be able to access the database using his previous password. Continue?"))
            return;
    }
    editing(m_employees);
    field(m_employees, "STATUS").setValue(newStatus);
}

void TfmEmpEd::Button7Click()
{
    // applyOrUndo writes the whole row, including edits made on other pages, so the user is warned
    // first.
    if (!askYes("Changing the password will save any already made modifications, Sure to continue?"))
        return;
    const QStringList roles = [] {
        QStringList names;
        // The names of the database roles, to be refused as user names. Firebird pads this column
        // with blanks, so without TRIM the comparison could miss a match.
        DbQuery rows(dmMis->sqlConn, QStringLiteral("SELECT TRIM(RDB$ROLE_NAME) FROM RDB$ROLES"));
        for (rows.open(); !rows.eof(); rows.next())
            names << rows.value(0).toString();
        return names;
    }();
    QString userId;
    // Asks again until the name is accepted. A blank answer leaves the handler before anything in
    // the row has changed.
    for (;;) {
        userId = Dialogs::instance()
                     .inputText(::tr("DB user name"), ::tr("Enter the employee database user ID: "), field(m_employees, "USER_ID").asString())
                     .trimmed();
        if (userId.isEmpty())
            return;
        const QString refusal = EmployeeRecord::UserIdRefusal(userId, dmMis->DbAdminLoginId, roles, otherUserIds());
        if (refusal.isEmpty())
            break;
        ShowTranslatedMessage(refusal);
    }
    const bool active = askYes("Do you want to keep/set the user status to active as well?");
    const QString password = EmployeeRecord::TemporaryPassword();
    editing(m_employees);
    field(m_employees, "USER_ID").setValue(userId);
    // Answering no keeps the present status; it does not make the employee inactive.
    if (active)
        field(m_employees, "STATUS").setValue(1);
    dmMis->SetEmployeePasWrd(password, password);
    // The password is a temporary one, so the row is marked as due for a change of password.
    field(m_employees, "PASWRD_CHANGE_DUE").setValue(1);
    applyOrUndo();
    if (dmMis->LastServerUserErrors.isEmpty()) // else shown: he keeps his former login
        showOnce(::tr("The temporary password is: ") + password);
}

void TfmEmpEd::btnResetPasWrdClick()
{
    if (!askYes("Changing the password will save any already made modifications, Sure to continue?"))
        return;
    const int status = field(m_employees, "STATUS").asInteger();
    // 1 is "Active" and 2 "Assignment"; inactive employees and those on paid or unpaid leave are
    // refused.
    if (status != 1 && status != 2) {
        tell("You can not change the password of an inactive employee");
        return;
    }
    if (!hasLogin()) {
        tell("The employee was not added to the database");
        return;
    }
    const QString password = EmployeeRecord::TemporaryPassword();
    editing(m_employees);
    dmMis->SetEmployeePasWrd(password, password);
    // The reset also makes the employee active, so a status of 2 becomes 1.
    field(m_employees, "STATUS").setValue(1);
    field(m_employees, "PASWRD_CHANGE_DUE").setValue(1);
    applyOrUndo();
    if (dmMis->LastServerUserErrors.isEmpty()) // else shown: he keeps his password and status
        showOnce(::tr("Password was modified successfully. The new password is: ") + password);
}

void TfmEmpEd::Button2Click()
{
    if (!hasLogin())
        return;
    // A failure comes back as false and not as an exception, so it is raised here to reach the
    // user.
    if (!dmMis->DeleteDbUserFromDatabase(field(m_employees, "USER_ID").asString(), {}))
        throw AppError(::tr("Removing user from database failed. try to correct the problem and try again"));
}

void TfmEmpEd::btnGiveAccessClick()
{
    if (!hasLogin())
        return;
    // Level 0 passes; an unset or negative level is refused before the server is touched.
    if (field(m_employees, "SECURITY_LEVEL").isNull() || field(m_employees, "SECURITY_LEVEL").asInteger() < 0) {
        tell("You have to set the security level first");
        return;
    }
    dmMis->ApplyEmpSecurityLevel(0);
}

void TfmEmpEd::btnDeleteClick()
{
    if (m_employees.isEmpty()
        || !askYes("It is not recommended to delete the employee record instead set him as terminated or as inactive. , Sure to continue?"))
        return;
    // Checked before the row is removed: when dependent records speak against it, nothing has been
    // changed yet.
    if (!dmMis->DependentRecordsAllowDelete(QStringLiteral("EMPLOYEES"), QStringLiteral("EMPLOYEE_ID"),
                                            field(m_employees, "EMPLOYEE_ID").value()))
        return;
    // Tells the code behind dmMis that a deletion is running. The guard resets the flag even if
    // applying raises an error.
    dmMis->Deleting = true;
    const auto done = qScopeGuard([] { dmMis->Deleting = false; });
    m_employees.deleteRecord();
    // If the database refuses the deletion, the undo brings the row back and the error skips the
    // lookup update below.
    applyOrUndo();
    dmMis->UpdateEmployeeLookUp();
    updateButtons();
}

// Decides whether the form may close, saving or dropping the work on the way. Both reject() and
// closeEvent() pass through it.
bool TfmEmpEd::closeQuery()
{
    bool keepOpen = false;
    runFormAction([&] {
        try {
            m_employees.checkBrowseMode();
        } catch (const std::exception&) {
            // A row that cannot be posted is given up here, so that a half-filled one cannot keep
            // the form from closing.
            m_employees.cancel();
        }
        if ((m_employees.changeCount() == 0 && !mailPasWrdTyped()) || NewCompProcess)
            return;
        switch (Dialogs::instance().askYesNoCancel({}, ::tr("Data was modified, Do you want to save"))) {
        case DialogAnswer::Yes:
            btnUpdateClick();
            break;
        case DialogAnswer::No:
            btnCancelClick();
            break;
        default:
            // Cancel, or a dialog dismissed without an answer, keeps the form open with the work
            // in it.
            keepOpen = true;
        }
    });
    // Changes still pending after a Yes mean that the save did not go through, so the form stays
    // open and nothing typed is lost. For a new company's employee, pending is the expected
    // result.
    if (keepOpen || ((m_employees.changeCount() > 0 || mailPasWrdTyped()) && !NewCompProcess))
        return false;
    limitUnitsToBranch(false);
    return true;
}

void TfmEmpEd::reject()
{
    // Escape calls reject() directly without a close event, so the question has to be asked here
    // too.
    if (closeQuery())
        LanguageDialog::reject();
}

void TfmEmpEd::closeEvent(QCloseEvent* event)
{
    // closeQuery may run twice in one close, as QDialog::closeEvent calls reject() on a visible
    // dialog. By then the work has been saved or dropped, so the second run asks nothing.
    if (closeQuery())
        LanguageDialog::closeEvent(event);
    else
        event->ignore();
}

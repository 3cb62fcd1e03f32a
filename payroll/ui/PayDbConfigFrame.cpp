/*
 * Edits the payroll settings on three tabs: general settings of the branch and company, the
 * company's financial categories, and the employee options. The first two tabs bind their editors
 * to shared data sets, while the options are plain check boxes that loadOptions and OptionClick
 * carry to and from rows. Changes stay pending in the data sets until a tab's save button applies
 * them. Whether that button is enabled is the frame's record of unsaved work: PageChange,
 * OkToClose and FrameHidden go by it, so each edit must enable it and each save or cancel disable
 * it.
 */
#include "payroll/ui/PayDbConfigFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "hr/ExtraDm.h"
#include "hr/ui/PayrollFrameUtil.h"
#include "ledger/RecordServices.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/LayoutDirection.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace PayrollFrameUtil;

namespace {
// Values of DESCRIPTION that identify the option rows, so the spelling must match the book's. The
// order is that of the boxes arrays in loadOptions and OptionClick: time sheet, double time, leave
// request.
const char* const OptionKeys[] = {"PersonalTimeSheet", "DoubleTimeForHolidaysWork", "PersonalLeavRequest"};

enum class Editor { Number, Integer, WeekDay, Time };
// Which record holds the column, and so which data source the editor is bound to.
enum class Record { Branch, Company };
// One row of the general page: its label, the column it edits, the record that has the column and
// the kind of editor. makeGeneralPage builds the page from these, so a new setting needs only a
// new row.
struct Setting {
    const char* caption;
    const char* column;
    Record record;
    Editor editor;
};

// The general settings in the order of the page. "Over time limit" edits the
// overtime allowance; "Double time limit" the double-time allowance that
// the pay run reads for weekend and holiday work.
const Setting GeneralSettings[] = {
    {"Minimum hourly wage", "MINMUM_HOURLY_WAGE", Record::Branch, Editor::Number},
    {"Weekly hours", "WEEKLY_HOURS", Record::Branch, Editor::Integer},
    {"First day of the week", "FIRST_DAY_OF_THE_WEEK", Record::Branch, Editor::WeekDay},
    {"weekly work days count", "WEEKLY_WORK_DAYS_COUNT", Record::Branch, Editor::Integer},
    {"Over time factor", "OVER_TIME_RATE", Record::Branch, Editor::Number},
    {"Over time limit", "ALLOWED_OVERTIME_HOURS", Record::Branch, Editor::Number},
    {"Double time factor", "DOUBL_TIME_RATE", Record::Branch, Editor::Number},
    {"Double time limit", "ALLOWED_DOUBLTIME_HOURS", Record::Branch, Editor::Number},
    {"PAYROL_BANK_ID", "PAYROL_BANK_ID", Record::Company, Editor::Integer},
    {"Limit of carried days for management", "MNGMNT_LEAVE_ALLOWED_TO_CARRY", Record::Company, Editor::Number},
    {"Limit of carried days for salaried employees", "SALARIED_LEAVE_ALLOWED_TO_CARRY", Record::Company, Editor::Number},
    {"Limit of carried days for hourly employee", "HOURLY_LEAVE_ALLOWED_TO_CARRY", Record::Company, Editor::Number},
    {"Employee commission rate", "EMP_COMMISION_PERCENT", Record::Branch, Editor::Number},
    {"Consider an hour is full if not less than (minutes)", "MINUTES_UNDER_TIME_ALLOWED", Record::Branch, Editor::Integer},
    {"Maximum employment age", "MAX_EMPLOY_AGE", Record::Branch, Editor::Integer},
    {"lunch break (minutes)", "LUNCH_BREAK_MINUTES", Record::Branch, Editor::Integer},
    {"Report to work at", "REPORT_TO_WORK_AT", Record::Branch, Editor::Time},
    {"Report off work at", "REPORT_OFF_WORK_AT", Record::Branch, Editor::Time},
    {"Housing loan installment no", "HOUSING_LOAN_INSTALMENTS", Record::Branch, Editor::Integer},
    {"Amount as No of months of housing allowance", "HOUSING_LOAN_MONTHS", Record::Branch, Editor::Integer},
    {"General advance installment no", "GENERAL_LOAN_INSTALMENTS", Record::Branch, Editor::Integer},
    {"Amount as No of months of basic salary", "GENERAL_LOAN_MONTHS", Record::Branch, Editor::Integer},
};

// A financial category setting; the column is always one of the company record.
struct Category {
    const char* caption;
    const char* column;
};
// Shown in this order. makeCategoriesPage puts its note on leave processing just above
// VACATION_EXPENSE_CAT, so the leave categories belong from there on.
const Category Categories[] = {
    {"Salaries Payable Financial category", "SALARIES_PAYABLE_ACC"},
    {"Salaries Expense Financial category", "SALARIES_AND_WAGES_ACC"},
    {"Employee advance account financial base", "EMPLOYEE_ADVANCES_ACC"},
    {"Travel expense account category", "EMPLOYEE_TRAVEL_EXPENSES"},
    {"Employee reimbursement payable account category", "EMPLOYEE_REIMBURSEMENT"},
    {"Vacation Expense Financial category", "VACATION_EXPENSE_CAT"},
    {"Sickness Expense Financial category", "SICKNESS_EXPENSE_ACC_CATAG"},
    {"Holiday Expense Financial category", "HOLIDAY_EXPENSE_ACC_CATAG"},
    {"Leave Payable Financial category", "VACATION_PAYBLE_CAT"},
};

ClientDataSet& options()
{
    return *dmMis->cdsGlobalConfigData;
}

// Finds the option row of key, adding it (STATUS 0, ST_GROUP 0) when the
// book has none.
void locateOption(const QString& key)
{
    // Either way the row for key is current on return, and callers may read or edit its fields at
    // once.
    ClientDataSet& data = options();
    if (data.locate(QStringLiteral("DESCRIPTION"), key))
        return;
    data.append();
    data.fieldByName(QStringLiteral("DESCRIPTION")).setAsString(key);
    data.fieldByName(QStringLiteral("ST_GROUP")).setAsInteger(0);
    data.fieldByName(QStringLiteral("STATUS")).setAsInteger(0);
    // Posts to the client data set only; the row reaches the book when updates are applied.
    data.post();
}

// Gives the book the three option rows it lacks, saved at once so that the
// options can be read again from the book.
void ensureOptionRows()
{
    ClientDataSet& data = options();
    // Refreshed only when nothing is pending, so that unsaved changes are not overwritten by the
    // book's rows.
    if (!data.active())
        data.open();
    else if (!HasPendingChanges(data))
        data.refresh();
    for (const char* key : OptionKeys)
        locateOption(QString::fromLatin1(key));
    // Raises when the book refuses the rows, which ends the frame's constructor.
    ApplyUpdatesOrRaise(data, ReconcileAction::Cancel);
}

}

TfrPayDbConfig::TfrPayDbConfig(QWidget* AOwner, WId AParentWnd) : TBaseFrame(AOwner, AParentWnd)
{
    setObjectName(QStringLiteral("frPayDbConfig"));
    // The sources come before the pages, whose editors are bound to them as they are built.
    m_branch = new DataSource(dmMis->cdsBranches, this);
    m_company = new DataSource(dmMis->cdsCompany, this);
    m_options = new DataSource(dmMis->cdsGlobalConfigData, this);
    // The report module may not exist; the source then has no data set and the week day list has
    // no rows to offer. The same goes for the categories below.
    m_weekDays = new DataSource(dmReport ? dmReport->cdsWeekDays : nullptr, this);
    m_categories = new DataSource(dmReport ? dmReport->cdsFinanLu : nullptr, this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tsMasterConfig = makeGeneralPage();
    TabSheet1 = makeCategoriesPage();
    tsEmpConfig = makeOptionsPage();
    // The order matters: PageChange knows the general page as index 0 and the options page as
    // index 2.
    PageControl1->addTab(tsMasterConfig, QStringLiteral("General Configuration"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Financial categories"));
    PageControl1->addTab(tsEmpConfig, QStringLiteral("Employee global config"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);
    setProperty("FrameWi", 900);
    setProperty("FrameHi", 640);
    // Connected after the tabs are added, since adding the first one already changes the current
    // index.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { PageChange(index); });

    // Works the general page's buttons from the two data sets: on while either has pending
    // changes, off when neither has. The test of FrameWasCreated keeps it quiet while the
    // constructor is still at work.
    m_branch->onStateChange = [this](DataSource&) {
        if (FrameWasCreated)
            enableGroup(btnUpdate, btnAbort, HasPendingChanges(*dmMis->cdsBranches) || HasPendingChanges(*dmMis->cdsCompany));
    };
    m_company->onStateChange = m_branch->onStateChange;
    // The company record is edited from both the general and the categories page, so a changed
    // company field turns on the buttons of both. Calls without a field are passed over, as they
    // do not tell of an edit to one value.
    m_company->onDataChange = [this](DataSource&, const Field* field) {
        if (FrameWasCreated && field && HasPendingChanges(*dmMis->cdsCompany)) {
            enableGroup(btnPost2, btnCancel2, true);
            enableGroup(btnUpdate, btnAbort, true);
        }
    };
    // Must come before FrameShown: loadOptions disables a box whose row it cannot find.
    ensureOptionRows();
    FrameShown();
    // From here on the handlers above act; loading the data has not marked anything as changed.
    FrameWasCreated = true;
}

// The handlers capture this frame, but the sources are its children and are deleted only after
// this body, in the QObject base. Clearing them here keeps a late notification from reaching a
// frame already partly destroyed.
TfrPayDbConfig::~TfrPayDbConfig()
{
    for (DataSource* source : {m_branch, m_company, m_options}) {
        source->onStateChange = nullptr;
        source->onDataChange = nullptr;
    }
}

QPushButton* TfrPayDbConfig::button(const char* name, const char* caption)
{
    auto* made = new QPushButton(QString::fromLatin1(caption), this);
    made->setObjectName(QString::fromLatin1(name));
    // Starts disabled, as nothing is pending yet; enableGroup turns it on.
    made->setEnabled(false);
    return made;
}

// Puts a caption and a save and cancel pair in a row. The layout moves both buttons from the frame
// to the panel, which owns them from then on.
QWidget* TfrPayDbConfig::buttonPanel(const char* caption, QPushButton* save, QPushButton* cancel)
{
    auto* panel = new QWidget;
    auto* row = new QHBoxLayout(panel);
    row->addWidget(new QLabel(QString::fromLatin1(caption), panel));
    row->addStretch();
    row->addWidget(save);
    row->addWidget(cancel);
    save->setDefault(true);
    return panel;
}

// Switches a save button and its cancel button together. As the save button's state stands for
// unsaved changes, call this with false only after they were saved or dropped.
void TfrPayDbConfig::enableGroup(QPushButton* save, QPushButton* cancel, bool on)
{
    save->setEnabled(on);
    cancel->setEnabled(on);
}

// Builds the first tab: the settings table in two columns of eleven rows, then the choices and
// flags, all in a scroll area under a fixed row of buttons.
QWidget* TfrPayDbConfig::makeGeneralPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsMasterConfig"));
    btnUpdate = button("btnUpdate", "&Update");
    btnAbort = button("btnAbort", "&Cancel");
    connect(btnUpdate, &QPushButton::clicked, this, [this] { btnUpdateClick(); });
    connect(btnAbort, &QPushButton::clicked, this, [this] { btnAbortClick(); });
    auto* settings = new QWidget;
    auto* grid = new QGridLayout(settings);
    int index = 0;
    for (const Setting& setting : GeneralSettings) {
        DataSource* source = setting.record == Record::Branch ? m_branch : m_company;
        const QString column = QString::fromLatin1(setting.column);
        QWidget* editor = nullptr;
        if (setting.editor == Editor::WeekDay) {
            auto* lookup = new DBLookupComboBox;
            lookup->setListSource(m_weekDays);
            lookup->setKeyField(QStringLiteral("CODE"));
            lookup->setListField(QStringLiteral("DESCRIPTION"));
            lookup->setDataSource(source);
            lookup->setDataField(column);
            editor = lookup;
        } else if (setting.editor == Editor::Time) {
            auto* time = new TDBDateTimePicker;
            time->setKind(TDBDateTimePicker::Kind::Time);
            time->setFormat(QStringLiteral("HH:MM"));
            time->setDataSource(source);
            time->setDataField(column);
            editor = time;
        } else {
            // Number and Integer settings come here, and so would any new kind of editor without a
            // branch of its own.
            auto* edit = new DBEdit;
            edit->setDataSource(source);
            edit->setDataField(column);
            edit->setMaximumWidth(110);
            editor = edit;
        }
        // Object names are "ed" and the column. The eighth setting, index 7, also gets a "2":
        // edALLOWED_DOUBLTIME_HOURS2. The test is on position, so a setting inserted above it
        // would move the suffix to another editor.
        editor->setObjectName(QStringLiteral("ed") + column + (index == 7 ? QStringLiteral("2") : QString()));
        auto* label = new QLabel(QString::fromLatin1(setting.caption));
        label->setBuddy(editor);
        // Fills eleven rows downwards, then starts the next pair of columns. Index 13 gives row 2
        // and column 13 / 11 * 2 = 2, with the editor in column 3.
        const int row = index % 11;
        const int col = index / 11 * 2;
        grid->addWidget(label, row, col);
        grid->addWidget(editor, row, col + 1);
        ++index;
    }
    // Makes a radio group on a column that holds 0 for the first item and 1 for the second, so the
    // order of the items carries meaning: HOURLY_GRADE_LIMITS at 1 is "Hourly rate".
    const auto choice = [](const char* column, const char* title, QStringList items, DataSource* source) {
        auto* group = new DBRadioGroup;
        group->setObjectName(QStringLiteral("rg") + QString::fromLatin1(column));
        group->setTitle(QString::fromLatin1(title));
        group->setItems(items);
        group->setValues({QStringLiteral("0"), QStringLiteral("1")});
        group->setDataSource(source);
        group->setDataField(QString::fromLatin1(column));
        return group;
    };
    auto* monthOf30 = choice("MONTH_OF_30_DAYS", "one of the following",
                             {QStringLiteral("30 working days less weekend days"), QStringLiteral("30 working days including weekends")},
                             m_branch);
    auto* hoursEntry = choice("USE_MINIMUM_PRESENT_TIME", "Worked hours entry (not implemented)",
                              {QStringLiteral("Two segments of 4 hours each"), QStringLiteral("Exact number of worked hours")}, m_branch);
    auto* gradeLimits =
        choice("HOURLY_GRADE_LIMITS", "Grade limits based on", {QStringLiteral("Monthly rate"), QStringLiteral("Hourly rate")}, m_company);
    gradeLimits->setColumns(2);
    // Makes a check box on a column that stores 1 when checked and 0 when not.
    const auto flag = [](const char* name, const char* caption, DataSource* source, const char* column) {
        auto* box = new DBCheckBox;
        box->setObjectName(QString::fromLatin1(name));
        box->setText(QString::fromLatin1(caption));
        box->setValueChecked(QStringLiteral("1"));
        box->setValueUnchecked(QStringLiteral("0"));
        box->setDataSource(source);
        box->setDataField(QString::fromLatin1(column));
        return box;
    };
    auto* salaried = new QVBoxLayout;
    salaried->addWidget(new QLabel(QStringLiteral("Salaried employees salary calculation is done by")));
    salaried->addWidget(new QLabel(QStringLiteral("subtracting any unpaid leave from the monthly salary")));
    salaried->addWidget(new QLabel(QStringLiteral("daily rate is of those days should be calculate using ")));
    salaried->addWidget(monthOf30);
    auto* choices = new QGridLayout;
    choices->addLayout(salaried, 0, 0);
    choices->addWidget(hoursEntry, 0, 1, Qt::AlignTop);
    choices->addWidget(gradeLimits, 1, 0);
    choices->addWidget(flag("cbVACATION_WEEKEND_REQ_1_WORK_DAY", "First weekend not part of leave days", m_company,
                            "VACATION_WEEKEND_REQ_1_WORK_DAY"),
                       2, 0);
    choices->addWidget(flag("cbEFFECTIVE_WEEKEND_HOLIDAY", "Holiday on weekends extends paid holiday days", m_branch,
                            "EFFECTIVE_WEEKEND_HOLIDAY"),
                       2, 1);
    auto* body = new QVBoxLayout;
    body->addWidget(settings);
    for (const char* line : {"Normally reporting to and off work is used when timing machine  is used ",
                             "but if manual timing entry is done. To help entering the time The above values ",
                             "will be used as defaults where none conforming only need to be changed"})
        body->addWidget(new QLabel(QString::fromLatin1(line)));
    body->addLayout(choices);
    body->addStretch();
    auto* inner = new QWidget;
    // Installing the layout makes inner the parent of the widgets gathered so far, including those
    // in the nested layouts.
    inner->setLayout(body);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(inner);
    auto* layout = new QVBoxLayout(page);
    // Outside the scroll area, so the buttons stay in view however far the settings are scrolled.
    layout->addWidget(buttonPanel("Payroll general settings", btnUpdate, btnAbort));
    layout->addWidget(scroll);
    return page;
}

// Builds the second tab. Each category has a lookup by name and an edit by number on the same
// company column, so a change through one shows in the other, with buttons to search for a
// category and to clear it.
QWidget* TfrPayDbConfig::makeCategoriesPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    btnPost2 = button("btnPost2", "&Post");
    btnCancel2 = button("btnCancel2", "&Cancel");
    connect(btnPost2, &QPushButton::clicked, this, [this] { btnPost2Click(); });
    connect(btnCancel2, &QPushButton::clicked, this, [this] { btnCancel2Click(); });
    auto* form = new QFormLayout;
    for (const Category& category : Categories) {
        const QString column = QString::fromLatin1(category.column);
        if (QString::fromLatin1(category.column) == QLatin1String("VACATION_EXPENSE_CAT")) {
            for (const char* line :
                 {"Basic employee leave processing is days counting. Additional financial processing will be don for any of the",
                  "following leaves if the expense account category is provided. (no account category, only days counting is done)",
                  "(If desirable one account category can be used for all of the expense account category-All fields have the same account)"})
                form->addRow(new QLabel(QString::fromLatin1(line)));
        }
        auto* byName = new DBLookupComboBox;
        byName->setObjectName(QStringLiteral("dblu") + column);
        byName->setListSource(m_categories);
        byName->setKeyField(QStringLiteral("FINANCIAL_ID"));
        byName->setListField(QStringLiteral("DESCRIPTION"));
        byName->setDataSource(m_company);
        byName->setDataField(column);
        auto* byNumber = new DBEdit;
        byNumber->setObjectName(QStringLiteral("ed") + column);
        byNumber->setDataSource(m_company);
        byNumber->setDataField(column);
        byNumber->setMaximumWidth(90);
        // Marks the edit for eventFilter, which knows a category's number by this property and
        // takes from it the column to change.
        byNumber->setProperty("categoryColumn", column);
        byNumber->installEventFilter(this);
        auto* pick = new QPushButton(QStringLiteral("..."));
        pick->setObjectName(QStringLiteral("btnPick") + column);
        auto* clear = new QPushButton(QStringLiteral("Clear"));
        clear->setObjectName(QStringLiteral("btnClear") + column);
        // column is captured by value, as the loop's variable is gone by the time of the click.
        connect(pick, &QPushButton::clicked, this, [column] {
            runFormAction([column] { SelectFinancialCategoryIntoField(dmMis->cdsCompany->fieldByName(column)); });
        });
        connect(clear, &QPushButton::clicked, this, [column] {
            runFormAction([column] {
                ClientDataSet& company = *dmMis->cdsCompany;
                // The record must be in edit state before a field is changed; the change also
                // turns on the save buttons through m_company's handler.
                company.edit();
                company.fieldByName(column).clear();
            });
        });
        auto* row = new QHBoxLayout;
        row->addWidget(byName, 1);
        row->addWidget(byNumber);
        row->addWidget(pick);
        row->addWidget(clear);
        form->addRow(new QLabel(QString::fromLatin1(category.caption)), row);
    }
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(buttonPanel("Payroll salary settings", btnPost2, btnCancel2));
    layout->addLayout(form);
    layout->addStretch();
    return page;
}

// Builds the third tab. Its three options are rows of the options data set and not columns, so the
// boxes are not bound to data; OptionClick writes them.
QWidget* TfrPayDbConfig::makeOptionsPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsEmpConfig"));
    btnConfigUpdate = button("btnConfigUpdate", "&Update");
    btnConfigCancel = button("btnConfigCancel", "&Cancel");
    connect(btnConfigUpdate, &QPushButton::clicked, this, [this] { btnConfigUpdateClick(); });
    connect(btnConfigCancel, &QPushButton::clicked, this, [this] { btnConfigCancelClick(); });
    const auto option = [this](const char* name, const char* caption) {
        auto* box = new QCheckBox(QString::fromLatin1(caption));
        box->setObjectName(QString::fromLatin1(name));
        // clicked comes from the user's action and not from setChecked, so filling the boxes in
        // loadOptions does not count as a change.
        connect(box, &QCheckBox::clicked, this, [this, box] { runFormAction([this, box] { OptionClick(box); }); });
        return box;
    };
    cbEmptimeEdit = option("cbEmptimeEdit", "Allow employee to enter time sheet");
    cbEmpLeaveReqEdit = option("cbEmpLeaveReqEdit", "Allow employee to enter leave request");
    cbDoubleTime = option("cbDoubleTime", "Working during weekend and holidays is double time");
    // The same branch column as "Over time factor" on the general page. An edit here is therefore
    // a branch change: it turns on btnUpdate, and that button saves it.
    auto* overtime = new DBEdit;
    overtime->setObjectName(QStringLiteral("edOVER_TIME_RATE3"));
    overtime->setDataSource(m_branch);
    overtime->setDataField(QStringLiteral("OVER_TIME_RATE"));
    overtime->setMaximumWidth(110);
    auto* rate = new QFormLayout;
    rate->addRow(new QLabel(QStringLiteral("Over time rate")), overtime);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(buttonPanel("Payroll access settings", btnConfigUpdate, btnConfigCancel));
    layout->addWidget(cbEmptimeEdit);
    layout->addWidget(cbEmpLeaveReqEdit);
    layout->addWidget(cbDoubleTime);
    layout->addLayout(rate);
    layout->addStretch();
    return page;
}

// In a category's number "." empties the column and the space key picks
// the category in the account search.
bool TfrPayDbConfig::eventFilter(QObject* watched, QEvent* event)
{
    // Empty for an object without the property, which sends its events on to the base class.
    const QString column = watched->property("categoryColumn").toString();
    if (event->type() != QEvent::KeyPress || column.isEmpty())
        return TBaseFrame::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Period && key != Qt::Key_Space)
        return TBaseFrame::eventFilter(watched, event);
    runFormAction([key, column] {
        Field& field = dmMis->cdsCompany->fieldByName(column);
        if (key == Qt::Key_Space) {
            SelectFinancialCategoryIntoField(field);
            return;
        }
        dmMis->cdsCompany->edit();
        field.clear();
    });
    // The key is consumed, so neither the point nor the space is typed into the number.
    return true;
}

void TfrPayDbConfig::FrameShown()
{
    // Loads once only. When the frame is shown again the boxes keep what the user has set and not
    // yet saved.
    if (FrameWasShown)
        return;
    FrameWasShown = true;
    ClientDataSet& data = options();
    if (!HasPendingChanges(data))
        data.refresh();
    loadOptions();
}

// Sets each box from the STATUS of its row, any value but 0 meaning checked. A box whose row is
// missing is disabled, as there is nothing to show for it. Leaves the options data set on the last
// row found.
void TfrPayDbConfig::loadOptions()
{
    skipAction = true;
    const QCheckBox* boxes[] = {cbEmptimeEdit, cbDoubleTime, cbEmpLeaveReqEdit};
    for (int i = 0; i < 3; ++i) {
        auto* box = const_cast<QCheckBox*>(boxes[i]);
        if (options().locate(QStringLiteral("DESCRIPTION"), QString::fromLatin1(OptionKeys[i])))
            box->setChecked(options().fieldByName(QStringLiteral("STATUS")).asInteger() != 0);
        else
            box->setEnabled(false);
    }
    skipAction = false;
}

// Option changes the user made stay for the close question, which saves
// or drops them; any other unsaved option row is dropped.
void TfrPayDbConfig::FrameHidden()
{
    ClientDataSet& data = options();
    if (!data.active() || btnConfigUpdate->isEnabled())
        return;
    // Posts an edit still open, so that it is among the changes cancelled next.
    data.checkBrowseMode();
    data.cancelUpdates();
}

// Writes the box into the STATUS of its option row and posts it to the data set; the book is not
// touched until btnConfigUpdateClick. The box must be one of the three listed here.
void TfrPayDbConfig::OptionClick(QCheckBox* box)
{
    if (skipAction)
        return;
    const QCheckBox* boxes[] = {cbEmptimeEdit, cbDoubleTime, cbEmpLeaveReqEdit};
    // The box's position picks its key: cbDoubleTime is at 1, and so is DoubleTimeForHolidaysWork.
    // Changing one order without the other would save an option under the wrong key.
    const int index = int(std::find(std::begin(boxes), std::end(boxes), box) - std::begin(boxes));
    locateOption(QString::fromLatin1(OptionKeys[index]));
    ClientDataSet& data = options();
    data.edit();
    data.fieldByName(QStringLiteral("STATUS")).setAsInteger(box->isChecked() ? 1 : 0);
    data.post();
    enableGroup(btnConfigUpdate, btnConfigCancel, true);
}

// Runs a save and tells whether it went through. An AppError is shown to the user and not passed
// on; the save button is then enabled, so the changes still count as unsaved and can be tried
// again. On success run itself has disabled the buttons.
bool TfrPayDbConfig::saveGroup(QPushButton* save, const std::function<bool()>& run)
{
    try {
        if (run())
            return true;
    } catch (const AppError& error) {
        ShowSaveFailure(error.message());
    }
    save->setEnabled(true);
    return false;
}

// The branch, the company and the payroll master go in one transaction: a
// refusal of any leaves all three as they were in the book, their changes
// still pending.
bool TfrPayDbConfig::btnUpdateClick()
{
    return saveGroup(btnUpdate, [this] {
        ClientDataSet& branches = *dmMis->cdsBranches;
        ClientDataSet& company = *dmMis->cdsCompany;
        // Posts edits still open in the editors, which would otherwise not be among the updates
        // applied below.
        branches.checkBrowseMode();
        company.checkBrowseMode();
        {
            DbTransactionScope scope(dmMis->sqlConn);
            ApplyUpdatesOrRaise(branches, ReconcileAction::Abort);
            ApplyUpdatesOrRaise(company, ReconcileAction::Abort);
            // The payroll master goes along only when its module exists and the data set is open.
            if (dmExtra && dmExtra->cdsPayrolMaster->active())
                ApplyUpdatesOrRaise(*dmExtra->cdsPayrolMaster, ReconcileAction::Abort);
            scope.commit();
        }
        // Reached only after the commit, since a refusal leaves by exception before this; the
        // buttons go off only for changes that are in the book.
        enableGroup(btnUpdate, btnAbort, false);
        return true;
    });
}

// Drops the pending changes of both records. The company's are dropped as a whole, so categories
// edited on the second tab go with them.
void TfrPayDbConfig::btnAbortClick()
{
    DropPendingChanges(*dmMis->cdsBranches);
    DropPendingChanges(*dmMis->cdsCompany);
    enableGroup(btnUpdate, btnAbort, false);
}

// Saves the company record alone. That takes in the company settings of the general page too, as
// both pages edit the same data set.
bool TfrPayDbConfig::btnPost2Click()
{
    return saveGroup(btnPost2, [this] {
        ClientDataSet& company = *dmMis->cdsCompany;
        company.checkBrowseMode();
        ApplyUpdatesOrRaise(company, ReconcileAction::Abort);
        enableGroup(btnPost2, btnCancel2, false);
        return true;
    });
}

void TfrPayDbConfig::btnCancel2Click()
{
    DropPendingChanges(*dmMis->cdsCompany);
    enableGroup(btnPost2, btnCancel2, false);
}

// Saves the options and, when that data set is open, their detail texts in one transaction, so
// that neither is saved without the other.
bool TfrPayDbConfig::btnConfigUpdateClick()
{
    return saveGroup(btnConfigUpdate, [this] {
        ClientDataSet& data = options();
        ClientDataSet& texts = *dmMis->cdsGlobalConfigDetails;
        data.checkBrowseMode();
        if (texts.active())
            texts.checkBrowseMode();
        {
            DbTransactionScope scope(dmMis->sqlConn);
            ApplyUpdatesOrRaise(data, ReconcileAction::Abort);
            if (texts.active())
                ApplyUpdatesOrRaise(texts, ReconcileAction::Abort);
            scope.commit();
        }
        enableGroup(btnConfigUpdate, btnConfigCancel, false);
        return true;
    });
}

// Drops the pending option changes and shows the stored values again.
void TfrPayDbConfig::btnConfigCancelClick()
{
    DropPendingChanges(options());
    DropPendingChanges(*dmMis->cdsGlobalConfigDetails);
    skipAction = true;
    // loadOptions only ever disables a box, so all are enabled first and it decides afresh which
    // have a row.
    for (QCheckBox* box : {cbEmptimeEdit, cbDoubleTime, cbEmpLeaveReqEdit})
        box->setEnabled(true);
    skipAction = false;
    loadOptions();
    enableGroup(btnConfigUpdate, btnConfigCancel, false);
}

// Offers to save when the user leaves the general or the options page with unsaved changes. The
// tab has already changed when this runs, so m_page is what tells which page was left.
void TfrPayDbConfig::PageChange(int index)
{
    const int left = m_page;
    m_page = index;
    // From page 0 to page 2, left is 0 and save is btnUpdate. Leaving page 1 gives no button and
    // so no question; its changes wait for btnPost2 or for OkToClose.
    QPushButton* save = left == 0 ? btnUpdate : left == 2 ? btnConfigUpdate : nullptr;
    if (!save || !save->isEnabled())
        return;
    const DialogAnswer answer =
        Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Changes were made. Do you want to save?")));
    // The user stays on the page left after Cancel, and also after Yes when the save failed.
    bool stay = answer == DialogAnswer::Cancel;
    if (answer == DialogAnswer::Yes)
        stay = !(left == 0 ? btnUpdateClick() : btnConfigUpdateClick());
    else if (answer == DialogAnswer::No)
        left == 0 ? btnAbortClick() : btnConfigCancelClick();
    if (stay) {
        // Going back would otherwise call PageChange again and repeat the question. As the signal
        // is blocked, m_page is set by hand.
        const QSignalBlocker quiet(PageControl1);
        PageControl1->setCurrentIndex(left);
        m_page = left;
    }
}

// Settles unsaved changes before the frame closes. Returns -1 when there were none, 0 when they
// were dropped, 1 when all were saved, and 2 when the frame should stay, because the user
// cancelled or a save failed. With Save true it saves without asking.
int TfrPayDbConfig::OkToClose(bool Save)
{
    const bool anyPending = btnPost2->isEnabled() || btnConfigUpdate->isEnabled() || btnUpdate->isEnabled();
    if (!anyPending)
        return -1;
    if (!Save) {
        const DialogAnswer answer =
            Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Changes are not saved, Save changes?")));
        if (answer == DialogAnswer::Cancel)
            return 2;
        if (answer == DialogAnswer::No) {
            // Each group is tested on its own, so that only those with changes are dropped and
            // reloaded.
            if (btnUpdate->isEnabled())
                btnAbortClick();
            if (btnPost2->isEnabled())
                btnCancel2Click();
            if (btnConfigUpdate->isEnabled())
                btnConfigCancelClick();
            return 0;
        }
    }
    // The call stands before && saved, so a failed group does not keep the next from being tried:
    // if the general settings are refused, the options are still saved and the result is 2.
    bool saved = true;
    if (btnUpdate->isEnabled())
        saved = btnUpdateClick() && saved;
    if (btnPost2->isEnabled())
        saved = btnPost2Click() && saved;
    if (btnConfigUpdate->isEnabled())
        saved = btnConfigUpdateClick() && saved;
    return saved ? 1 : 2;
}

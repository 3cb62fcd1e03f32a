/*
 * Edits one employee's time sheet row in a dialog whose controls are bound straight to the current
 * record of cdsTimeSheetsByPeriod, so a typed value goes into that record and not into members of
 * the dialog. Whoever opens it must first place that dataset and cdsPayPeriods on the right rows,
 * as both are read at their current position throughout. The enabled state of Panel1 decides at
 * show time whether typing may start an edit; btnEditClick can lift the lock later. Saving checks
 * the period's state and the user's rights, posts the record, stores it and then brings the local
 * period row in line. The ways out by cancelling undo a record still being edited, unless the user
 * chooses to save it.
 */
#include "payroll/ui/TimeSheetDetailForm.h"

#include "foundation/Translate.h"
#include "hr/ExtraDm.h"
#include "hr/ui/PayrollFrameUtil.h"
#include "payroll/PayPeriods.h"
#include "payroll/TimeSheetEdits.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
ClientDataSet& sheets()
{
    return *dmExtra->cdsTimeSheetsByPeriod;
}
}

// The two bound edits start as null because BoundEdit needs m_source; they are made in the body,
// before the layouts take them.
TfmTimeSheetDetail::TfmTimeSheetDetail(QWidget* parent)
    : LanguageDialog(parent),
      edRecDate(new QLineEdit),
      lblEmployee(new QLabel),
      dbedLastEditor(nullptr),
      dbedTotalHours(nullptr),
      dbluPeriod1(new DBLookupComboBox),
      dbluPeriod2(new DBLookupComboBox),
      dtpReport1(new TDBDateTimePicker),
      dtpLeave1(new TDBDateTimePicker),
      dtpReport2(new TDBDateTimePicker),
      dtpLeave2(new TDBDateTimePicker),
      Panel1(new QWidget),
      btnUpdate(new QPushButton(QStringLiteral("&Update"))),
      btnCancel(new QPushButton(QStringLiteral("&Cancel"))),
      btnEdit(new QPushButton(QStringLiteral("Allow editing"))),
      m_source(new DataSource(dmExtra->cdsTimeSheetsByPeriod, this))
{
    setObjectName(QStringLiteral("fmTimeSheetDetail"));
    setWindowTitle(QStringLiteral("Detail employee time entry"));
    edRecDate->setObjectName(QStringLiteral("edRecDate"));
    edRecDate->setReadOnly(true);
    lblEmployee->setObjectName(QStringLiteral("lblEmployee"));
    dbedLastEditor = PayrollFrameUtil::BoundEdit(m_source, "dbedLastEditor", "LAST_EDITOR");
    dbedLastEditor->setReadOnly(true);
    dbedTotalHours = PayrollFrameUtil::BoundEdit(m_source, "dbedTotalHours", "TOTAL_HOURS");
    for (auto [combo, name, column] : {std::tuple{dbluPeriod1, "dbluPeriod1", "PERIOD1_TYPE"},
                                       std::tuple{dbluPeriod2, "dbluPeriod2", "PERIOD2_TYPE"}}) {
        PayrollFrameUtil::Bound(combo, m_source, name, column);
        // Each combo gets a list source of its own, with the combo as parent. CODE is what goes
        // into the PERIOD1_TYPE or PERIOD2_TYPE column, SHORT_KEY is what the user sees.
        combo->setListSource(new DataSource(dmExtra->cdsTimeTypes, combo));
        combo->setKeyField(QStringLiteral("CODE"));
        combo->setListField(QStringLiteral("SHORT_KEY"));
    }
    for (auto [picker, name, column] : {std::tuple{dtpReport1, "dtpReport1", "REPORT_TIME1"},
                                        std::tuple{dtpLeave1, "dtpLeave1", "LEAVE_TIME1"},
                                        std::tuple{dtpReport2, "dtpReport2", "REPORT_TIME2"},
                                        std::tuple{dtpLeave2, "dtpLeave2", "LEAVE_TIME2"}}) {
        picker->setKind(TDBDateTimePicker::Kind::Time);
        picker->setFormat(QStringLiteral("HH:MM"));
        PayrollFrameUtil::Bound(picker, m_source, name, column);
    }
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* form = new QFormLayout(Panel1);
    form->addRow(QStringLiteral("Paid/Unpaid exact hours"), dbedTotalHours);
    form->addRow(QStringLiteral("Period 1"), dbluPeriod1);
    form->addRow(QStringLiteral("Period1 reporting time"), dtpReport1);
    form->addRow(QStringLiteral("Period1 leaving time"), dtpLeave1);
    form->addRow(QStringLiteral("Period 2"), dbluPeriod2);
    form->addRow(QStringLiteral("Period2 reporting time"), dtpReport2);
    form->addRow(QStringLiteral("Period2 leaving time"), dtpLeave2);
    auto* head = new QFormLayout;
    head->addRow(QStringLiteral("Date"), edRecDate);
    head->addRow(QStringLiteral("Employee"), lblEmployee);
    head->addRow(QStringLiteral("Approved by"), dbedLastEditor);
    btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
    btnUpdate->setDefault(true);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnEdit);
    buttons->addStretch(1);
    buttons->addWidget(btnUpdate);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(Panel1);
    layout->addLayout(buttons);
    connect(btnUpdate, &QPushButton::clicked, this, &TfmTimeSheetDetail::btnUpdateClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmTimeSheetDetail::btnCancelClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfmTimeSheetDetail::btnEditClick);
    // Hooked up last, since setButtons touches buttons that must exist by then. Both events are
    // needed: one tells of edit, post and cancel, the other of changed field values.
    m_source->onStateChange = [this](DataSource&) { setButtons(); };
    m_source->onDataChange = [this](DataSource&, const Field*) { setButtons(); };
}

TfmTimeSheetDetail::~TfmTimeSheetDetail() = default;

// Follows the current row of cdsPayPeriods, so that dataset must not move while the dialog is
// open, or the save would go to another period.
qint64 TfmTimeSheetDetail::periodId() const
{
    return F(*dmExtra->cdsPayPeriods, "PERIOD_ID").asLargeInt();
}

int TfmTimeSheetDetail::periodBranch() const
{
    return F(*dmExtra->cdsPayPeriods, "BRANCH_ID").asInteger();
}

// Runs at show time and not in the constructor, so that a Panel1 disabled between the two is taken
// into account. An empty dataset leaves the employee label as it was.
void TfmTimeSheetDetail::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    if (!sheets().isEmpty())
        lblEmployee->setText(PayrollFrameUtil::EmployeeName(F(sheets(), "EMPLOYEE_ID").asInteger()));
    // Panel1 and auto-edit are kept in step, here and in btnEditClick; btnEdit is enabled just
    // when the panel is locked.
    m_source->setAutoEdit(Panel1->isEnabled());
    btnEdit->setEnabled(!Panel1->isEnabled());
    if (!Panel1->isEnabled())
        tell("Existing data used to generate salaries. To implement changes press on the \"Edit\" button");
    setButtons();
}

void TfmTimeSheetDetail::setButtons()
{
    // Both tests are needed. While a field is being typed into, the state is Edit though
    // changeCount may still be 0; after a post the state is Browse again but changeCount is at
    // least 1, as when storing failed after the post.
    const bool changed = sheets().state() != DataSetState::Browse || sheets().changeCount() > 0;
    btnUpdate->setEnabled(changed);
    btnCancel->setEnabled(true);
}

void TfmTimeSheetDetail::btnEditClick()
{
    runFormAction([this] {
        // The check comes before anything is unlocked, so a refusal leaves the panel, auto-edit
        // and the button as they were.
        const PayPeriodState state = PayPeriodStateOf(F(*dmExtra->cdsPayPeriods, "POSTED").value());
        if (const QString refusal = TimeSheetEditRefusal(state, CurUserMayChangePeriod(periodBranch())); !refusal.isEmpty())
            throw AppError(refusal);
        Panel1->setEnabled(true);
        m_source->setAutoEdit(true);
        btnEdit->setEnabled(false);
    });
}

// Stores the record and closes the dialog. A refusal is thrown before the record is touched, so
// accept() is not reached and the input stays on screen.
void TfmTimeSheetDetail::save()
{
    ClientDataSet& ds = sheets();
    const PayPeriodState state = PayPeriodStateOf(F(*dmExtra->cdsPayPeriods, "POSTED").value());
    const bool allowed = CurUserMayChangePeriod(periodBranch());
    // Checked again although btnEditClick does the same, because a panel already enabled at show
    // time never passes through that method.
    if (const QString refusal = TimeSheetEditRefusal(state, allowed); !refusal.isEmpty())
        throw AppError(refusal);
    // An open period is saved without a question. For one in another state, any answer but Yes
    // drops the changes and closes the dialog through btnCancelClick.
    if (state != PayPeriodState::Open
        && Dialogs::instance().askYesNoCancel(
               {}, TranslateMessageText(QStringLiteral("Salaries of this period were processed. Saving puts the period back to "
                                                       "open and the salary processing must run again. Save changes?")))
               != DialogAnswer::Yes) {
        btnCancelClick();
        return;
    }
    // Update may be pressed when the record is already posted, for instance on a second try after
    // a failed store; the fields below can be set only in edit state.
    if (ds.state() == DataSetState::Browse)
        ds.edit();
    F(ds, "LAST_EDITOR").setValue(F(*dmMis->cdsCurEmp, "EMPLOYEE_ID").value());
    F(ds, "POSTED").setAsInteger(0);
    // Posting moves the edit into the change log, from where SaveTimeSheetChanges can take it.
    ds.post();
    if (SaveTimeSheetChanges(dmMis->sqlConn, ds, periodId(), allowed)) {
        // The period's own row follows what was stored.
        ClientDataSet& periods = *dmExtra->cdsPayPeriods;
        periods.edit();
        F(periods, "POSTED").setAsInteger(0);
        periods.post();
        // The row only mirrors what is already stored, so its change is merged into the base data
        // and does not remain as a pending update.
        periods.mergeChangeLog();
    }
    accept();
}

void TfmTimeSheetDetail::btnUpdateClick()
{
    runFormAction([this] { save(); });
}

// Undoes in two steps: cancel() drops the edit in progress, cancelUpdates() the posted but unsaved
// changes of the whole dataset. The base class reject() then closes without passing through the
// question in this class's own.
void TfmTimeSheetDetail::btnCancelClick()
{
    ClientDataSet& ds = sheets();
    if (ds.state() != DataSetState::Browse)
        ds.cancel();
    if (ds.changeCount() > 0)
        ds.cancelUpdates();
    LanguageDialog::reject();
}

// Reached by Escape or the window's close button. With no edit in progress it closes at once,
// otherwise it asks first.
void TfmTimeSheetDetail::reject()
{
    if (sheets().state() == DataSetState::Browse) {
        LanguageDialog::reject();
        return;
    }
    switch (Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Data was modified, Do you want to save")))) {
    case DialogAnswer::Yes:
        // The dialog closes only if save() reaches its end; after a refusal it stays open with the
        // edit intact.
        btnUpdateClick();
        break;
    case DialogAnswer::No:
        btnCancelClick();
        break;
    // Cancel keeps the dialog open and the edit pending.
    default:
        setButtons();
        break;
    }
}

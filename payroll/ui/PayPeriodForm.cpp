/*
 * Edits one pay period in a dialog on the current row of the shared dmExtra->cdsPayPeriods, and
 * prepares a new row with proposed days. The data source is attached from showEvent until done,
 * and its events drive recordChanged, setEndByType and setButtons. Start, end and type are kept in
 * step by storeDate and setEndByType, which also set the ledger period. Update goes through save,
 * Close through reject and OkToClose. A newly saved period's number travels in m_savedId to
 * Execute and on to the caller of NewPayPeriod.
 */
#include "payroll/ui/PayPeriodForm.h"

#include "foundation/Translate.h"
#include "hr/ExtraDm.h"
#include "hr/ui/PayrollFrameUtil.h"
#include "ledger/MainDm.h"
#include "payroll/PayPeriods.h"
#include "payroll/PayrollGen.h"
#include "payroll/TimeSheetEdits.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>
#include <utility>

namespace {
ClientDataSet& periods()
{
    return *dmExtra->cdsPayPeriods;
}

// Reads or writes the data set's current row, so the result depends on where the shared cursor
// stands.
Field& field(const char* name)
{
    return periods().fieldByName(QString::fromLatin1(name));
}

// A cursor of its own over `source`'s rows, owned by `owner`; null without
// an open source.
ClientDataSet* cloneOf(ClientDataSet* source, QObject* owner)
{
    if (!source || !source->active())
        return nullptr;
    auto* clone = new ClientDataSet(owner);
    clone->cloneCursor(*source);
    return clone;
}

}

// Some controls start as null because the helpers that make them need m_source; the body creates
// them. The source gets no data set here, so building the dialog neither reads nor changes a
// period.
TfmPayPeriod::TfmPayPeriod(QWidget* parent)
    : LanguageDialog(parent),
      dbedPeriodId(nullptr),
      dtpStarting(PayrollFrameUtil::PlainDatePicker("dtpStarting")),
      dtpEnding(PayrollFrameUtil::PlainDatePicker("dtpEnding")),
      dbedAmount(nullptr),
      dbluPeriodType(new DBLookupComboBox),
      dbluPeriod(new DBLookupComboBox),
      dbluYear(new DBLookupComboBox),
      dtpCheckDate(nullptr),
      rgPeriodCycle(new DBRadioGroup),
      dbluBranch(new DBLookupComboBox),
      lblStatus(new QLabel(QStringLiteral("POSTED"))),
      btnCancel(new QPushButton(QStringLiteral("&Cancel"))),
      btnUpdate(new QPushButton(QStringLiteral("&Update"))),
      btnClose(new QPushButton(QStringLiteral("Close"))),
      m_source(new DataSource(this))
{
    setObjectName(QStringLiteral("fmPayPeriod"));
    setWindowTitle(QStringLiteral("Payroll Pay Period and Salary Payment Form"));
    using PayrollFrameUtil::Bound;
    const auto list = [](DBLookupComboBox* combo, ClientDataSet* dataSet, const char* key, const char* shown) {
        // A missing list, such as a null from cloneOf, leaves the box bound to its field but
        // without rows to choose from.
        if (!dataSet)
            return;
        combo->setListSource(new DataSource(dataSet, combo));
        combo->setKeyField(QString::fromLatin1(key));
        combo->setListField(QString::fromLatin1(shown));
    };
    dbedPeriodId = PayrollFrameUtil::BoundEdit(m_source, "dbedPeriodId", "PERIOD_ID");
    dbedPeriodId->setReadOnly(true);
    dbedAmount = PayrollFrameUtil::BoundEdit(m_source, "dbedAmount", "AMOUNT");
    dbedAmount->setReadOnly(true);
    Bound(dbluPeriodType, m_source, "dbluPeriodType", "PERIOD_TYPE");
    list(dbluPeriodType, dmExtra->cdsPayPeriodTypes, "CODE", "DESCRIPTION");
    // The types' names are long ("Monthly - Salaried employee"): the box
    // takes the width of the longest, the dialog with it.
    dbluPeriodType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Bound(dbluPeriod, m_source, "dbluPeriod", "PERIOD");
    // Clones, so that looking a value up never moves the ledger's own lists.
    list(dbluPeriod, cloneOf(dmMain ? dmMain->cdsPeriods : nullptr, this), "END_DATE", "DESCRIPTION");
    Bound(dbluYear, m_source, "dbluYear", "FISCAL_YEAR");
    list(dbluYear, cloneOf(dmMain ? dmMain->cdsFiscalYears : nullptr, this), "FISCAL_YEAR_START", "YearDate");
    dtpCheckDate = PayrollFrameUtil::BlankDatePicker(m_source, "dtpCheckDate", "CHECK_DATE");
    Bound(rgPeriodCycle, m_source, "rgPeriodCycle", "PERIOD_CYCLE");
    rgPeriodCycle->setTitle(QStringLiteral("Period cycle"));
    rgPeriodCycle->setColumns(2);
    rgPeriodCycle->setItems({QStringLiteral("Regular"), QStringLiteral("Quarter End"), QStringLiteral("Mid Year"),
                             QStringLiteral("Year End"), QStringLiteral("Special")});
    // The values pair with the items by position: choosing "Year End", the fourth, stores 4 in
    // PERIOD_CYCLE. Both lists have to change together.
    rgPeriodCycle->setValues({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                              QStringLiteral("5")});
    Bound(dbluBranch, m_source, "dbluBranch", "BRANCH_ID");
    list(dbluBranch, dmReport ? dmReport->cdsBranchLu : nullptr, "BRANCH_ID", "NAME");
    // The branch is shown but not edited; recordChanged leaves this box out of the editors it
    // enables.
    dbluBranch->setEnabled(false);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->hide();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Pay period"), dbedPeriodId);
    form->addRow(QStringLiteral("Start date"), dtpStarting);
    form->addRow(QStringLiteral("End date"), dtpEnding);
    form->addRow(QStringLiteral("Amount"), dbedAmount);
    form->addRow(QStringLiteral("Pay period type"), dbluPeriodType);
    form->addRow(QStringLiteral("Period"), dbluPeriod);
    form->addRow(QStringLiteral("Year"), dbluYear);
    form->addRow(QStringLiteral("Check date"), dtpCheckDate);
    form->addRow(QStringLiteral("Branch"), dbluBranch);
    form->addRow(rgPeriodCycle);

    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
    btnUpdate->setDefault(true);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblStatus);
    buttons->addStretch(1);
    buttons->addWidget(btnUpdate);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(btnUpdate, &QPushButton::clicked, this, &TfmPayPeriod::btnUpdateClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmPayPeriod::btnCancelClick);
    connect(btnClose, &QPushButton::clicked, this, &TfmPayPeriod::reject);
    // The two date pickers aren't bound to fields, so storeDate carries a finished entry into the
    // row and recordChanged carries the row's dates back.
    connect(dtpStarting, &QDateEdit::editingFinished, this,
            [this] { runFormAction([this] { storeDate("START_DATE", dtpStarting->date()); }); });
    connect(dtpEnding, &QDateEdit::editingFinished, this,
            [this] { runFormAction([this] { storeDate("LAST_DATE", dtpEnding->date()); }); });
    m_source->onStateChange = [this](DataSource&) { setButtons(); };
    m_source->onDataChange = [this](DataSource&, const Field* changed) {
        if (SkipDataChngEvent)
            return;
        // A null field means that the record as a whole changed, so everything is shown anew. Of
        // the single fields just the type has a consequence here: it moves the end date. A new
        // start date is dealt with in storeDate.
        if (!changed)
            recordChanged();
        else if (changed->fieldName() == QLatin1String("PERIOD_TYPE"))
            setEndByType();
        setButtons();
    };
}

TfmPayPeriod::~TfmPayPeriod() = default;

void TfmPayPeriod::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    // Dates read left to right in either language.
    for (QDateEdit* picker : {dtpStarting, dtpEnding})
        picker->setLayoutDirection(Qt::LeftToRight);
    // A show event can come more than once while the dialog is open, for instance after it was
    // minimised; the data set is attached on the first. As done detaches it, the next Execute
    // starts afresh.
    if (m_source->dataSet())
        return;
    m_source->setDataSet(dmExtra->cdsPayPeriods);
    recordChanged();
    setButtons();
}

// Two things count as unsaved: a row in edit or insert, and changes already posted to the data set
// but not yet applied to the database.
bool TfmPayPeriod::modified() const
{
    return periods().state() != DataSetState::Browse || periods().changeCount() > 0;
}

void TfmPayPeriod::setButtons()
{
    // Without a data set the dialog counts as unchanged. Update and Cancel go with a change and
    // Close with none, so a changed period is either saved or dropped. Cancel doesn't ask for
    // EditingIsAllowed, so a change can be undone in any case.
    const bool changed = m_source->dataSet() && modified();
    btnUpdate->setEnabled(changed && EditingIsAllowed);
    btnCancel->setEnabled(changed);
    btnClose->setEnabled(!changed);
    lblStatus->setVisible(m_source->dataSet() && !periods().isEmpty()
                          && PayPeriodStateOf(field("POSTED").value()) != PayPeriodState::Open);
}

void TfmPayPeriod::recordChanged()
{
    if (dmMis->Deleting)
        return;
    // The cancelUpdates below changes the data and would otherwise come back into this method
    // through onDataChange.
    SkipDataChngEvent = true;
    ClientDataSet& ds = periods();
    // A new row may be edited whatever its branch; the user's right is asked for existing periods.
    if (ds.state() == DataSetState::Insert) {
        EditingIsAllowed = true;
    } else if (!ds.isEmpty()) {
        // The row shown is untouched, yet the data set holds changes: they belong to another row
        // that was left unsaved. They are dropped after the message, so that a later Update can't
        // save them along with this period.
        if (ds.state() == DataSetState::Browse && ds.updateStatus() == UpdateStatus::Unmodified && ds.changeCount() > 0) {
            tell("Changes were made but not saved, Changes will be canceled You may need to go back to the last "
                 "edited record and correct any error");
            ds.cancelUpdates();
        }
        EditingIsAllowed = CurUserMayChangePeriod(field("BRANCH_ID").asInteger());
    } else {
        EditingIsAllowed = false;
    }
    // Without this a bound control could put the row into edit by itself, even for a user who may
    // not change the period.
    m_source->setAutoEdit(EditingIsAllowed);
    for (QWidget* editor : std::initializer_list<QWidget*>{dtpStarting, dtpEnding, dbluPeriodType, dbluPeriod, dbluYear,
                                                           dtpCheckDate, rgPeriodCycle})
        editor->setEnabled(EditingIsAllowed);
    // LAST_DATE is stored as a day number and START_DATE as a date, hence the two ways of reading
    // them.
    if (!ds.isEmpty()) {
        dtpStarting->setDate(field("START_DATE").asDate());
        dtpEnding->setDate(fromDayNumber(field("LAST_DATE").asInteger()));
    }
    SkipDataChngEvent = false;
}

void TfmPayPeriod::storeDate(const char* column, const QDate& day)
{
    // With no row there is nothing to write to, and the pickers may still send their signal.
    if (!EditingIsAllowed || periods().isEmpty())
        return;
    const bool start = qstrcmp(column, "START_DATE") == 0;
    const int stored = start ? toDayNumber(field("START_DATE").asDate()) : field("LAST_DATE").asInteger();
    // Leaving a picker sends editingFinished even when the date is the same. Without this test,
    // tabbing through the dialog would put the period into edit and enable Update.
    if (stored == toDayNumber(day))
        return;
    if (periods().state() == DataSetState::Browse)
        periods().edit();
    // A new start moves the end according to the type. A new end changes just itself and the
    // ledger period, so a user can set a last day that differs from the one the type gives.
    if (start) {
        field("START_DATE").setAsDate(day);
        setEndByType();
    } else {
        field("LAST_DATE").setAsInteger(toDayNumber(day));
        SetPayPeriodLedgerPeriod(periods(), day);
    }
}

void TfmPayPeriod::setEndByType()
{
    const int type = field("PERIOD_TYPE").asInteger();
    // With an unknown type or no start date no end can be worked out, so the present end stays.
    if (!IsPayPeriodType(type) || field("START_DATE").isNull())
        return;
    const QDate last = PayPeriodLastDate(PayPeriodType(type), field("START_DATE").asDate());
    field("LAST_DATE").setAsInteger(toDayNumber(last));
    // The former value is put back instead of false, so a call made while the flag was already up
    // leaves it up.
    const bool skip = std::exchange(SkipDataChngEvent, true);
    dtpEnding->setDate(last);
    SkipDataChngEvent = skip;
    // After the end picker shows the new end: a message of the ledger
    // period takes the focus, and the picker then stores what it shows.
    SetPayPeriodLedgerPeriod(periods(), last);
}

// Works in a fixed order: post the row, apply it to the database, add a new period to the lookup
// list, close. Each early return leaves out the later steps, so the lookup list never gets a
// period that was refused.
void TfmPayPeriod::save()
{
    ClientDataSet& ds = periods();
    if (ds.state() != DataSetState::Browse)
        ds.post();
    // Taken before applyUpdates, while the row still carries its unsaved status; the lookup list
    // and m_savedId depend on it further down.
    const bool inserted = ds.updateStatus() == UpdateStatus::Inserted;
    if (ds.changeCount() > 0) {
        try {
            if (ds.applyUpdates(0) > 0)
                return;  // the refusal was shown; the period stays for correcting
        } catch (const AbortError&) {
            // An abort passes on before the AppError handler could turn it into a message and a
            // question.
            throw;
        } catch (const AppError& error) {
            // Just a new period whose days are already taken gets the question below. Any other
            // error goes on to runFormAction in btnUpdateClick.
            if (!inserted
                || !PayPeriodDaysTaken(dmMis->sqlConn, field("PERIOD_ID").asLargeInt(), field("BRANCH_ID").value(),
                                       field("START_DATE").value(), field("LAST_DATE").value()))
                throw;
            Dialogs::instance().showMessage(DialogKind::Error, {}, error.message());
            if (Dialogs::instance().askYesNoCancel(
                    {}, TranslateMessageText(QStringLiteral("If the  period exists, it has to be deleted. Do you want to delete?")))
                == DialogAnswer::Yes) {
                // What is deleted is the new, unsaved row, not the period stored earlier. Any
                // answer but Yes keeps the dialog open so the days can be corrected.
                ds.cancelUpdates();
                // The base version is called because the dialog's own reject would first ask about
                // unsaved changes.
                LanguageDialog::reject();
            }
            return;
        }
    }
    // The lookup list is kept up to date by adding the one row, and only if it is open.
    if (inserted && dmReport && dmReport->cdsPayPeriodLu && dmReport->cdsPayPeriodLu->active())
        dmMis->AddRecordtoLookUp(ds, *dmReport->cdsPayPeriodLu);
    // Saving an existing period leaves 0, so a caller of Execute can tell a new period by a number
    // other than 0.
    m_savedId = inserted ? field("PERIOD_ID").asLargeInt() : 0;
    LanguageDialog::accept();
}

void TfmPayPeriod::btnUpdateClick()
{
    runFormAction([this] { save(); });
}

void TfmPayPeriod::btnCancelClick()
{
    ClientDataSet& ds = periods();
    if (ds.changeCount() > 0)
        ds.cancelUpdates();
    if (ds.state() != DataSetState::Browse)
        ds.cancel();
    // The changes are gone by now, so OkToClose is passed by.
    LanguageDialog::reject();
}

bool TfmPayPeriod::OkToClose()
{
    ClientDataSet& ds = periods();
    // Posting first turns an open edit into a counted change, so the test of changeCount below
    // covers it as well. If the post fails, the user may drop the edit; otherwise the dialog stays
    // open.
    if (ds.state() != DataSetState::Browse && !runFormAction([&ds] { ds.post(); })) {
        if (Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Do you want to cancel modification?")))
            != DialogAnswer::Yes)
            return false;
        ds.cancel();
    }
    // Dropping the open edit isn't enough to close: changes posted earlier still lead to the
    // question below.
    if (ds.changeCount() == 0)
        return true;
    // Yes and No close the dialog through the Update and Cancel handlers, so false tells reject to
    // do nothing more. Any other answer leaves it open with the changes kept.
    switch (Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Data was modified, Do you want to save")))) {
    case DialogAnswer::Yes:
        btnUpdateClick();
        return false;  // Update closes the dialog once the period is saved
    case DialogAnswer::No:
        btnCancelClick();
        return false;
    default:
        return false;
    }
}

void TfmPayPeriod::reject()
{
    // Without an attached data set there can be no change to ask about.
    if (m_source->dataSet() && !OkToClose())
        return;
    LanguageDialog::reject();
}

void TfmPayPeriod::done(int result)
{
    // Accept and reject both end here. Once detached, the source no longer reacts to what happens
    // to the shared data set afterwards, such as the cancel in NewPayPeriod.
    m_source->setDataSet(nullptr);
    LanguageDialog::done(result);
}

qint64 TfmPayPeriod::Execute()
{
    // Cleared on each run, so a dialog that is closed without saving can't return the number of an
    // earlier one.
    m_savedId = 0;
    exec();
    return m_savedId;
}

qint64 NewPayPeriod(QWidget* parent, int branchId)
{
    ClientDataSet& ds = periods();
    // Stays empty when there are no periods, and NextPayPeriodDays then has just the type and
    // today's date to go by.
    std::optional<QDate> lastEnd;
    if (!ds.isEmpty()) {
        // The end day comes from the row that stands first, so the order of the data set decides
        // which period the new one follows.
        ds.first();
        lastEnd = fromDayNumber(F(ds, "LAST_DATE").asInteger());
    }
    const PayPeriodDays days = NextPayPeriodDays(lastEnd, int(PayPeriodType::Monthly), QDate::currentDate());
    ds.insert();
    // Without a branch number above 0 the new row keeps the branch that insert left in it.
    if (branchId > 0)
        F(ds, "BRANCH_ID").setAsInteger(branchId);
    F(ds, "START_DATE").setAsDate(days.Start);
    F(ds, "LAST_DATE").setAsInteger(toDayNumber(days.Last));
    // The insert is taken back if no ledger period can be set; otherwise the shared data set would
    // stay in insert with no dialog to finish it.
    try {
        SetPayPeriodLedgerPeriod(ds, days.Last);
    } catch (...) {
        ds.cancel();
        throw;
    }
    TfmPayPeriod dialog(parent);
    const qint64 id = dialog.Execute();
    // A row still being edited after the dialog is dropped, so the data set is back in browse for
    // its other users.
    if (ds.state() != DataSetState::Browse)
        ds.cancel();
    return id;
}

/*
 * Holds two point-of-sale record dialogs and the closing rules they share. Update saves through
 * the virtual SaveRecord and accepts the dialog, while a rejected close goes through OkToClose,
 * which saves, drops or keeps the pending changes. Whether the dataset has pending changes steers
 * both paths, and setButtons copies that into DataSetWasModified for the buttons of the derived
 * dialogs. The shift dialog is built without a dataset, so SetShifts must be called before it is
 * shown.
 */
#include "sales/ui/TellerForms.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "sales/TellerShift.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

// ---- Shared ----

TPosRecordDialog::TPosRecordDialog(ClientDataSet* dataSet, QWidget* parent)
    : TRecordDialog(dataSet, QStringLiteral("Do you want to cancel modification?"), parent)
{
}

// Derived dialogs call this version first, because it works out the DataSetWasModified they go by.
// Without a dataset the flag is false.
void TPosRecordDialog::setButtons()
{
    TRecordDialog::setButtons();
    DataSetWasModified = DataSet() && DataSet()->hasPendingChanges();
}

// A false result is turned into an exception, since the callers recognise a failed save only by
// that. An override has to raise its failures too.
void TPosRecordDialog::SaveRecord()
{
    if (!SalesUi::PostAndApply(*DataSet()))
        throw AppError(TranslateMessageText(QStringLiteral("The changes you made was not saved")));
}

// With nothing pending the click does nothing and the dialog stays open.
void TPosRecordDialog::btnUpdateClick()
{
    ClientDataSet* record = DataSet();
    if (!record || !record->hasPendingChanges())
        return;
    // Disabled during the save so that it cannot be started twice; setButtons works out the proper
    // state afterwards, whether the save succeeded or failed.
    btnUpdate->setEnabled(false);
    try {
        SaveRecord();
    } catch (const AppError&) {
        setButtons();
        throw;
    }
    setButtons();
    // Ends in done with Accepted, which skips the question about changes.
    accept();
}

// Returns true when the dialog may close. SaveRecord runs inside runFormAction, so its exception
// becomes a false result here and does not escape from done.
bool TPosRecordDialog::OkToClose()
{
    ClientDataSet* record = DataSet();
    if (!record || !record->hasPendingChanges())
        return true;
    const DialogAnswer answer =
        Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Data was modified, Do you want to save")));
    if (answer == DialogAnswer::Cancel)
        return false;
    if (answer == DialogAnswer::No) {
        SalesUi::DropChanges(*record);
        setButtons();
        return true;
    }
    // A refusal is told; the dialog stays with the changes.
    const bool saved = runFormAction([this] { SaveRecord(); });
    setButtons();
    return saved;
}

// Every way of closing but Update (Escape, the window's close button, the
// Cancel buttons after dropping the changes) asks OkToClose first.
void TPosRecordDialog::done(int result)
{
    if (result == QDialog::Rejected && !OkToClose())
        return;
    // Returning before this call is what keeps the dialog open, as only the base class hides it
    // and ends exec.
    LanguageDialog::done(result);
}

// ---- Cash customer ----

TfmCashCustDetail::TfmCashCustDetail(QWidget* parent)
    : TPosRecordDialog(dmMain ? dmMain->cdsContacts : nullptr, parent)
{
    setObjectName(QStringLiteral("fmCashCustDetail"));
    setWindowTitle(QStringLiteral("CASH CUSTOMER  DETAILS"));
    addEdit("Contact No", "CONTACT_ID", true)->setStyleSheet(QStringLiteral("background: lightgray"));
    addEdit("Last Name", "LAST_NAME");
    addEdit("Name", "NAME");
    addEdit("Job Title", "JOB_TITLE");
    addEdit("Phone", "PHONE");
    addEdit("Mobile", "MOBILE");
    addEdit("ADDRESS1", "ADDRESS1");
    addEdit("ADDRESS2", "ADDRESS2");
    addEdit("CITY", "CITY");
    addEdit("ZIP", "ZIP");
    addEdit("STATE", "STATE");
    addEdit("COUNTRY", "COUNTRY");
    addCheck("Female", "FEMALE")->setVisible(false);
    btnBack = new QPushButton(QStringLiteral("&Back"), this);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    Buttons->addWidget(btnBack);
    // Escape presses Cancel while that button is enabled, and so takes the same way as a click on
    // it.
    btnCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(btnBack, &QPushButton::clicked, this, [this] { reject(); });
}

// Back is offered only while nothing has changed; a changed record leaves by Update or Cancel.
void TfmCashCustDetail::setButtons()
{
    TPosRecordDialog::setButtons();
    btnBack->setEnabled(!DataSetWasModified);
}

// ---- Teller shift ----

TfmCloseTellerShift::TfmCloseTellerShift(QWidget* parent)
    : TPosRecordDialog(nullptr, parent)
{
    setObjectName(QStringLiteral("fmCloseTellerShift"));
    setWindowTitle(QStringLiteral("Closing Teller Shift Form"));
    addEdit("ID", "SHIFT_ID", true)->setStyleSheet(QStringLiteral("background: lightgray"));
    dbluEmployee = addLookup("EMPLOYEE_ID", "EMPLOYEE_ID", dmMis ? dmMis->cdsEmpLu : nullptr, "EMPLOYEE_ID", "FirstLast");
    // The takings: an amount and a count by kind of payment.
    auto* takings = new QGridLayout;
    takings->addWidget(new QLabel(QStringLiteral("AMOUNT"), this), 0, 1);
    takings->addWidget(new QLabel(QStringLiteral("COUNT"), this), 0, 2);
    const struct {
        const char* caption;
        const char* amount;
        const char* count;
    } rows[] = {{"Cash", "CASH_AMOUNT", nullptr},
                {"Cheque", "CHECK_AMOUNT", "CHECK_COUNT"},
                {"Credit Card", "CREDIT_CARD_AMOUNT", "CREDITC_COUNT"},
                {"Vouchers", "VOUCHER_AMOUNT", "VOUCHER_COUNT"}};
    // Each box made here also joins m_takings, the group that showEvent enables or disables as a
    // whole. That includes the returned float further down.
    const auto edit = [this](const char* field) {
        auto* box = new DBEdit(this);
        box->setObjectName(QStringLiteral("ed") + QString::fromLatin1(field));
        box->setDataSource(DataSource1);
        box->setDataField(QString::fromLatin1(field));
        m_takings.append(box);
        return box;
    };
    // Row 0 holds the headings, so Cash lands in row 1 and Vouchers in row 4.
    int row = 1;
    for (const auto& r : rows) {
        takings->addWidget(new QLabel(QString::fromLatin1(r.caption), this), row, 0);
        takings->addWidget(edit(r.amount), row, 1);
        // Cash has no count field, so its third cell stays empty.
        if (r.count)
            takings->addWidget(edit(r.count), row, 2);
        ++row;
    }
    // The first box made is the amount of the first row, CASH_AMOUNT; reordering the rows would
    // make this point to another box.
    edCashAmount = m_takings.first();
    // The float goes with the takings: it is entered as the shift closes.
    Form->addRow(takings);
    auto* returned = edit("RETURNED_FLOAT");
    Form->addRow(new QLabel(QStringLiteral("Float returned"), this), returned);
    btnUpdate->setDefault(true);
    btnCancel2 = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel2->setObjectName(QStringLiteral("btnCancel2"));
    Buttons->insertWidget(0, btnCancel2);
    connect(btnCancel2, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCancelClick(); }); });
}

void TfmCloseTellerShift::SetShifts(ClientDataSet* Shifts)
{
    // The boxes bound to DataSource1 follow the new dataset together. It stays the opener's; the
    // dialog only shows and saves its current row.
    DataSource1->setDataSet(Shifts);
}

// Decided on showing and not in the constructor, because the dataset arrives only through
// SetShifts. In Insert state just the employee can be chosen; for an existing shift the employee
// is fixed and the takings and float are open.
void TfmCloseTellerShift::showEvent(QShowEvent* event)
{
    TPosRecordDialog::showEvent(event);
    const bool inserting = DataSet() && DataSet()->state() == DataSetState::Insert;
    for (QWidget* box : std::as_const(m_takings))
        box->setEnabled(!inserting);
    dbluEmployee->setEnabled(inserting);
}

void TfmCloseTellerShift::setButtons()
{
    TPosRecordDialog::setButtons();
    btnCancel2->setEnabled(DataSetWasModified);
}

// Replaces the base's post so that the shift and what belongs to it are saved together. Update and
// the question on closing both arrive here.
void TfmCloseTellerShift::SaveRecord()
{
    SaveTellerShift(*DataSet());
}

/*
 * Edits the cash invoice preferences held in the CashInv part of the global preference record.
 * Loading queries the cash customers, fills the box and then shows the stored values;
 * TakeControls() carries them back, both for storing and for the base class's change test. The
 * create button adds a customer and selects it in the box only.
 */
#include "configuration/ui/CashPrefFrame.h"

#include "configuration/BusinessPrefs.h"
#include "platform/core/AppError.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

TfrCashPref::TfrCashPref(QWidget* AOwner, WId AParentWnd) : TPrefPageOn(&Globals::TPrefRec::CashInv, Globals::WriteCashInvoicePrefs, AOwner, AParentWnd)
{
    setObjectName(QStringLiteral("frCashPref"));
    auto* body = new QWidget(this);
    // No lookup list: the rows come from a query through setRows(), so refill() would only empty
    // this box.
    dbluCashDefaultCust = new TLookupBox(body, "dbluCashDefaultCust", nullptr, "CONTACT_ID", "NAME");
    btnCreateCashCust = new QPushButton(QStringLiteral("Create cash invoice default customer"), body);
    btnCreateCashCust->setObjectName(QStringLiteral("btnCreateCashCust"));
    cbCloseInvWindAfterUpdate = new QCheckBox(QStringLiteral("Close Invoice Window After Update"), body);
    cbCloseInvWindAfterUpdate->setObjectName(QStringLiteral("cbCloseInvWindAfterUpdate"));
    cbOneJournaleEntry = new QCheckBox(QStringLiteral("One Journal voucher  Entry"), body);
    cbOneJournaleEntry->setObjectName(QStringLiteral("cbOneJournaleEntry"));
    edRemarks = NamedEdit(body, "edRemarks");
    auto* grid = new QGridLayout(body);
    AddRow(grid, "Default cash customer", dbluCashDefaultCust);
    grid->addWidget(btnCreateCashCust, grid->rowCount(), 1);
    grid->addWidget(cbCloseInvWindAfterUpdate, grid->rowCount(), 0, 1, 2);
    grid->addWidget(cbOneJournaleEntry, grid->rowCount(), 0, 1, 2);
    AddRow(grid, "Remarks", edRemarks);
    Body->addWidget(body);
    Body->addStretch();
    connect(btnCreateCashCust, &QPushButton::clicked, this, &TfrCashPref::btnCreateCashCustClick);
}

void TfrCashPref::fillCashCustomers()
{
    QList<std::pair<int, QString>> rows;
    // The id is narrowed to int because the box compares its keys as int.
    for (const BusinessPrefs::TCashCustomer& customer : BusinessPrefs::CashCustomers(dmMis->sqlConn))
        rows.append({int(customer.Id), customer.Name});
    dbluCashDefaultCust->setRows(rows);
}

void TfrCashPref::LoadStep()
{
    const Globals::TCashPref& part = current();
    // The customers must be in the box before showKey() can find the stored one.
    fillCashCustomers();
    dbluCashDefaultCust->showKey(part.CashDefaultCust);
    cbCloseInvWindAfterUpdate->setChecked(part.CloseInvWindAfterUpdate);
    cbOneJournaleEntry->setChecked(part.OneJournaleEntry);
    edRemarks->setText(part.Remarks);
}

// Also runs on a copy when the base class tests for changes, so it may write to part and nothing
// else.
void TfrCashPref::TakeControls(Globals::TCashPref& part) const
{
    part.CashDefaultCust = dbluCashDefaultCust->chosenKeyOr(part.CashDefaultCust);
    part.CloseInvWindAfterUpdate = cbCloseInvWindAfterUpdate->isChecked();
    part.OneJournaleEntry = cbOneJournaleEntry->isChecked();
    part.Remarks = edRemarks->text();
}

void TfrCashPref::btnCreateCashCustClick()
{
    try {
        const qint64 customer = BusinessPrefs::CreateCashCustomer();
        // The list is read again so that the new customer has a row to select. If creation fails,
        // the box keeps its earlier choice; the stored preference changes only when the page is
        // stored.
        fillCashCustomers();
        dbluCashDefaultCust->showKey(int(customer));
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, error.message());
    }
}

/*
 * Lists the records linked to a document and opens the one that is double-clicked. ShowRecords
 * loads the shared dmMain->cdsRelEntryRecords, which the grid shows through DataSource1.
 * DBGridDblClick takes kind and key from the current row, finds the kind in a fixed table, moves
 * that kind's dataset to the record and has the host show the frame. The host is given no key, so
 * the dataset must stand on the record before the frame is opened.
 */
#include "sales/ui/ShowRefrencedInfoForm.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/ui/DialogSeam.h"
#include "sales/SalesDm.h"
#include "shell/ui/HostForm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/GridColumns.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace {
// A kind of related record the viewer opens: where it is located, by which
// key, the frame that shows it, and the message when it is not there.
struct TRelatedKind {
    int kind;
    // A function and not a stored pointer: the data modules need not exist yet when this table is
    // initialised, so their datasets are looked up at the double click.
    ClientDataSet* (*dataSet)();
    const char* key;
    const char* frame;
    const char* notFound;
};

// Each kind appears once, and the search stops at its first match. A new kind needs a row here,
// with a key that is a field of the dataset it names.
const TRelatedKind RelatedKinds[] = {
    {20, [] { return dmSales->cdsVendInvoice; }, "INVOICE_ID", "TfrAccPayInvDetail", "Invoice was not found"},
    {21, [] { return dmSales->cdsPurOrders; }, "ORDER_ID", "TfrPurOrderDetail", "purchase order was not found"},
    {22, [] { return dmSales->cdsSaleOrders; }, "ORDER_ID", "TfrSaleOrderDetail", "sale order was not found"},
    {23, [] { return dmSales->cdsCustInvoices; }, "INVOICE_ID", "TfrCustInvoiceDetail", "Invoice was not found"},
    {24, [] { return dmSales->cdsShipments; }, "SHIPMENT_ID", "TfrShipmentDetail", "shipment request was not found"},
    {25, [] { return dmMain->cdsJournals; }, "VOUCHER_ID", "TfrJornaleDetail", "journal voucher was not found"},
    {26, [] { return dmSales->cdsChecks; }, "CHECK_ID", "TfrCheckDetail", "check was not found"},
    {27, [] { return dmSales->cdsBankTrans; }, "TRANSFER_ID", "TfrBankTransDetail", "bank transfer not found"},
    {28, [] { return dmSales->cdsDebitMemoItems; }, "MEMO_ID", "TfrPurReturnDetail", "debit memo was not found"},
    {29, [] { return dmSales->cdsCreditNotes; }, "CREDIT_NOTE_ID", "TfrCustReturnDetail", "credit note was not found"},
    {30, [] { return dmSales->cdsPayments; }, "PAYMENT_ID", "TfrPaymentDetail", "payment was not found"},
    {31, [] { return dmSales->cdsReceiptItems; }, "RECEIPT_ID", "TfrPurReceiptDetail", "receipt was not found"},
};
}

TfmShowRefrencedInfo::TfmShowRefrencedInfo(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmShowRefrencedInfo"));
    setWindowTitle(QStringLiteral("Related Record"));
    setWindowFlag(Qt::Tool);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    DataSource1 = new DataSource(dmMain->cdsRelEntryRecords, this);
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->setReadOnly(true);
    for (const char* field : {"ENTRY_ID", "RELEATED_TBL", "RELEATED_REC"})
        DBGrid1->columns().add(QString::fromLatin1(field));
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGridDblClick(); });
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1);
    layout->addWidget(close);
}

// The dataset is closed first so that opening it runs the query with the new values. The
// parameters stay set afterwards, which lets DBGridDblClick read the same document's links again
// by a plain close and open.
void TfmShowRefrencedInfo::ShowRecords(qint64 RelatedRecRef, int MainTblNo, qint64 MainTblRecNo)
{
    ClientDataSet& links = *dmMain->cdsRelEntryRecords;
    links.close();
    links.setParam(QStringLiteral("RELEATED_REC_REF"), RelatedRecRef);
    links.setParam(QStringLiteral("MainTblNo"), MainTblNo);
    links.setParam(QStringLiteral("MainTblRecNo"), MainTblRecNo);
    links.open();
}

void TfmShowRefrencedInfo::DBGridDblClick()
{
    ClientDataSet& links = *dmMain->cdsRelEntryRecords;
    if (!links.active() || links.isEmpty())
        return;
    // Kind and key are copied out first, so the rest no longer depends on the list's current row.
    const int kind = links.fieldByName(QStringLiteral("RELEATED_TBL")).asInteger();
    const qint64 record = links.fieldByName(QStringLiteral("RELEATED_REC")).asLargeInt();
    // Errors from opening, locating or showing are told here and go no further, so the list is
    // still read again below.
    try {
        for (const TRelatedKind& related : RelatedKinds) {
            if (related.kind != kind)
                continue;
            // Kind 25 lives in dmMain and the others in dmSales, so without dmSales their function
            // must not be called. The null pointer then leads to the same message as a record that
            // is missing.
            ClientDataSet* dataSet = (related.kind == 25 || dmSales) ? related.dataSet() : nullptr;
            if (dataSet && !dataSet->active())
                dataSet->open();
            // For kind 23 and record 88 this looks for INVOICE_ID 88 in cdsCustInvoices and shows
            // TfrCustInvoiceDetail. A kind that is not in the table, such as 19, never gets here
            // and gives no message.
            if (dataSet && dataSet->locate(QString::fromLatin1(related.key), record))
                fmHost->Display(QString::fromLatin1(related.frame), false, {});
            else
                Dialogs::instance().showMessage(DialogKind::Information, {},
                                                TranslateMessageText(QString::fromLatin1(related.notFound)));
            break;
        }
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, error.message());
    }
    // The list as the database now holds it.
    links.close();
    links.open();
}

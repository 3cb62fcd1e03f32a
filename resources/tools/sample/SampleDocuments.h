#pragma once

#include "platform/core/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <utility>

// The sample company's documents, each entered as the logged-in employee
// enters it in its frame (a new row of the sales module's datasets, the
// fields he types, the program's own rules on each change), then saved and
// posted by the program's saving and posting services. A refusal or
// failure of the program ends the build with its reason (AppError).

// A document line: a part, its quantity and (for a purchase) its cost.
struct SampleLine {
    qint64 part = 0;
    int quantity = 0;
    Money cost;
};

// The fiscal year and period that hold a day, as the ledger finds them
// (the period of a fiscal year is known by its end date).
struct SamplePeriod {
    int fiscalYear = 0;
    QDate end;
};
SamplePeriod samplePeriodOf(const QDate& day);

// How a document is paid: on credit, or at once in cash (into or out of the
// currency's cash account) or through the bank.
enum class SamplePayment { Credit, Cash, Bank };

namespace SampleDocuments {

// A purchase order of the vendor for the store, saved and placed (its
// quantities on order); its key.
qint64 placePurchaseOrder(int vendor, int store, const QDate& day, const QList<SampleLine>& lines);
// Everything still open on the order received into its store on the day
// (a material receipt saved and posted: stock and cost layers); its key.
qint64 receivePurchaseOrder(qint64 order, const QDate& day);
// The vendor's invoice of the order's received goods, saved and posted;
// paid at once from the branch's bank when so; its key.
qint64 invoicePurchaseOrder(qint64 order, const QDate& day, SamplePayment payment);
// The goods of a received order sent back to the vendor (a debit memo
// saved and posted); its key.
qint64 returnToVendor(qint64 order, const QDate& day, const QList<SampleLine>& lines);

// A customer invoice of the store's goods at their list prices, saved and
// posted; its key.
qint64 sellOnInvoice(int customer, int store, const QDate& day, const QList<SampleLine>& lines, SamplePayment payment);
// The customer's payment of his open invoices, each line settling what its
// invoice owes, in cash or (card not 0) with that customer card, saved
// (the invoices paid) and posted; its key.
qint64 receivePayment(int customer, const QDate& day, const QList<qint64>& invoices, int card = 0);
// The same payment where another workstation may have paid an invoice
// meanwhile: 0, the payment dropped as its frame's Cancel drops it, when
// one is no longer open.
qint64 receivePaymentIfOpen(int customer, const QDate& day, const QList<qint64>& invoices, int card = 0);
// The vendor's open invoices paid by a cheque on the branch's bank, each
// line settling what its invoice owes, saved (the invoices paid, the
// cheque numbered by its bank) and posted; its key.
qint64 payByCheck(int vendor, const QDate& day, const QList<qint64>& invoices);
// Open invoices of several vendors paid by one transfer from the branch's
// bank, each line settling what its invoice owes, saved and posted (one
// voucher per vendor); its key.
qint64 payByTransfer(const QDate& day, const QList<std::pair<int, qint64>>& vendorInvoices);
// A line of material for a job: the part, the job's cost centre it is
// charged to, the units requested and those handed out.
struct SampleJobLine {
    qint64 part = 0;
    qint64 cost = 0;
    int quantity = 0;
    int delivered = 0;
};
// Material of the store requested for a job of its project (a stock
// material request entered with the parts' average costs, saved: the units
// handed out leave the store, the rest is reserved; and posted: the layers
// drawn, the job's work in process and material cost raised); its key.
qint64 requestMaterialForJob(qint64 project, qint64 job, int store, const QDate& day, const QString& description,
                             const QList<SampleJobLine>& lines);
// The products of a project finished into the store (a production of one
// item of quantity x itemUnits units, at the project's cost per unit, saved:
// the products on hand; and posted: their layers, the work in process moved
// to the product inventory, the project's actual cost); its key.
qint64 finishProducts(qint64 project, int store, const QDate& day, qint64 part, int quantity, int itemUnits);
// A line of material a vendor brings to a job: the part, the job's cost
// centre, the units requested and received, the unit cost.
struct SampleVendorLine {
    qint64 part = 0;
    qint64 cost = 0;
    int quantity = 0;
    Money unitCost;
};
// Material a vendor brings to a job (a vendor material request saved and
// posted: the vendor invoice on the job's work in process); its key.
qint64 requestFromVendor(qint64 project, qint64 job, int vendor, const QDate& day, const QString& description,
                         const QList<SampleVendorLine>& lines);

// Parts bought from the vendor for the jobs into the store (a material
// purchase order saved, its quantities on order, and posted: everything
// received at once with its stock and cost layers, the order completed);
// its key.
qint64 buyMaterialForJobs(int vendor, int store, const QDate& day, const QList<SampleLine>& lines);
// The project's invoice, as choosing its work order makes it: one item per
// job and cost centre with the labour and material collected; its key.
qint64 invoiceProject(qint64 project, const QDate& day);

// A sale order of the customer for the store, saved and placed (its
// quantities reserved); its key.
qint64 takeSaleOrder(int customer, int store, const QDate& day, const QList<SampleLine>& lines);
// Goods of a posted invoice returned by the customer (a credit note saved
// and posted); its key.
qint64 creditReturnedGoods(qint64 invoice, const QDate& day, const QList<SampleLine>& lines);

// Goods moved from one store to another (a stock movement saved and
// posted: between branches their cost goes along through the head
// office); its key.
qint64 moveStock(int fromStore, int toStore, const QDate& day, const QList<SampleLine>& lines);
// The store's counted gains and losses (an inventory adjustment on the
// inventory account of the logged-in employee's branch against its cost of
// sale, saved and posted); its key.
qint64 adjustStock(int store, const QDate& day, const QString& remarks, const QList<SampleLine>& lines);

// Every document saved and not yet posted (one a stop left behind) posted,
// as its clerk finds it in its list and posts it: receipts first, then
// invoices, returns, payments, stock documents and material requests (the
// sample's job 1 of project 1). Answers how many were posted.
int postUnposted();

}

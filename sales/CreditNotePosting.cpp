/*
 * Posts a customer's credit note against the invoice it returns goods from, and also fills, saves,
 * deletes and refunds such notes. PostCreditNote gathers everything in one TNote: it is read in
 * one transaction, completed by the checks and questions, and then written out by post in the
 * posting transaction. Posting gives the returned cost back to the cost layers, writes the
 * voucher, voids the invoice and writes a replacement for what the customer kept. The cost reaches
 * the voucher through dmMain->cdsSoldPartCostInfo. Saving and deleting fill DocumentSaveContext
 * before the stock callback runs.
 */
#include "sales/CreditNotePosting.h"

#include "foundation/Translate.h"
#include "ledger/CounterUpdate.h"
#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "ledger/RecordKinds.h"
#include "ledger/Shared.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DialogSeam.h"
#include "sales/CustInvoiceStock.h"
#include "sales/InvoiceComposer.h"
#include "sales/PostingServices.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "sales/SaleOrderRules.h"
#include "sales/SaveContext.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"

#include <QHash>
#include <QScopeGuard>
#include <QMap>
#include <optional>

using namespace InvoiceVoucher;

namespace {
// The cost method assumed for every company setting other than 2 and 3; see costMethod.
constexpr int Average = 1;

// One row of a table by its key, the columns by name; empty when missing.
struct TNoteItem {
    qint64 Part = 0;
    Money Quantity;
};

// An item of the replacement invoice: what is kept of a part.
struct TKeptItem {
    qint64 Part = 0;
    Money Quantity;
    // The invoice's value of the part over its invoiced quantity, to 4 decimals, so one price
    // stands for all its lines.
    Money Price;
    // For the whole kept quantity, not for a unit.
    Money Discount;
    QVariant Remarks;
};

// The note as the posting reads it, with what the checks worked out.
struct TNote {
    qint64 Id = 0;
    QDate Period;
    int FiscalYear = 0;
    // Taken from the invoice when the note has none of its own.
    int Originator = 0;
    // The link entry under which post files the voucher.
    qint64 RelatedRef = 0;
    Money Amount;
    Money Tax1;
    Money Tax2;
    // The discount stored on the note, which is the input of askDiscount. What is really taken
    // back is in DiscountBack.
    Money Discount;
    TInvoice Invoice;
    // The whole invoice row as read before the posting voids it; writeReplacement works out the
    // remaining amounts from it.
    QVariantMap InvoiceRow;
    // Used when the invoice has no order; with an order the costs hang on its shipments.
    qint64 CostEntry = 0;
    QList<TItem> Items;
    TDiscountBack DiscountBack;
    // Filled by checkItems, with no entry for a part that came back whole.
    QList<TKeptItem> Kept;
    // Set inside the posting transaction and used by showReplacement once the posting has
    // succeeded.
    qint64 Replacement = 0;
    // Read with the note, checked after.
    bool PeriodOpen = false;
    // Stays true for an invoice with neither order nor project, which has no link to find.
    bool LinkFound = true;
    struct TInvoiced {
        qint64 Part;
        Money Quantity;
        // The sum of quantity times price over the part's lines, before discount.
        Money Value;
        Money Discount;
        QVariant Remarks;
    };
    // One entry a part, however many invoice lines it has, in the order of the invoice.
    QList<TInvoiced> Invoiced;
};

// ---- Checks and questions, before the transaction ----

TNote readNote()
{
    // The dataset only tells which note is meant; its values are read from the stored row below.
    // Changes still pending in the header or the items would therefore be missing from the
    // posting, so they are refused first.
    ClientDataSet& header = *dmSales->cdsCreditNotes;
    if (!header.active() || header.isEmpty())
        refuse("Credit note was not found");
    if (header.state() != DataSetState::Browse || header.changeCount() != 0
        || (dmSales->cdsCreditNoteItems->active() && dmSales->cdsCreditNoteItems->changeCount() != 0))
        refuse("Press update button first");
    TNote note;
    note.Id = header.fieldByName(QStringLiteral("CREDIT_NOTE_ID")).asLargeInt();
    // Handed to each read, so that the note and its invoice are seen by the same transaction when
    // there is one.
    const std::optional<int> reading = dmMain->CallerTransaction();
    const QVariantMap row = ReadDocumentRow(QStringLiteral("SELECT * FROM CREDIT_NOTES WHERE CREDIT_NOTE_ID = :ID"), note.Id, reading);
    if (row.isEmpty())
        refuse("Credit note was not found");
    // An early answer for the user. The posting transaction takes the note again, because its
    // state can change while questions are open.
    if (row.value(QStringLiteral("POSTED")).toInt() == 1)
        refuse("Already posted");
    note.Period = row.value(QStringLiteral("PERIOD")).toDate();
    note.FiscalYear = row.value(QStringLiteral("FISCAL_YEAR")).toInt();
    note.Originator = row.value(QStringLiteral("ORIGINATOR")).toInt();
    note.RelatedRef = row.value(QStringLiteral("RELEATED_REC_REF")).toLongLong();
    note.Amount = moneyOf(row.value(QStringLiteral("AMOUNT")));
    note.Tax1 = moneyOf(row.value(QStringLiteral("TAX1")));
    note.Tax2 = moneyOf(row.value(QStringLiteral("TAX2")));
    note.Discount = moneyOf(row.value(QStringLiteral("DISCOUNT")));

    // A note without an invoice gives 0 here and is refused together with one whose invoice row is
    // missing.
    const qint64 invoiceId = row.value(QStringLiteral("INVOICE_ID")).toLongLong();
    note.InvoiceRow = ReadDocumentRow(QStringLiteral("SELECT * FROM CUST_INVOICES WHERE INVOICE_ID = :ID"), invoiceId, reading);
    if (invoiceId == 0 || note.InvoiceRow.isEmpty())
        refuse("Invoice was not found");
    const QVariantMap& inv = note.InvoiceRow;
    const auto value = [&inv](const char* column) { return inv.value(QString::fromLatin1(column)); };
    TInvoice& i = note.Invoice;
    i.Id = invoiceId;
    i.Customer = value("CUSTOMER_ID").toInt();
    i.Currency = value("CURRENCY_ID").toInt();
    i.CompanyCurrency = dmMis->cdsCompany->fieldByName(QStringLiteral("CURRENCY_ID")).asInteger();
    i.OrderId = value("ORDER_ID").toLongLong();
    i.ProjectId = value("PROJECT_ID").toLongLong();
    // The note's period and fiscal year, not the invoice's: the return belongs to the period in
    // which it is made.
    i.Period = note.Period;
    i.FiscalYear = note.FiscalYear;
    // The invoice keeps its own originator beside the note's. buildReturnedCostInfo uses both, one
    // for the sale account and the other for the inventory and cost accounts.
    i.Originator = value("ORIGINATOR").toInt();
    i.Branch = value("BRANCH_ID").toInt();
    i.BrDep = value("BR_DEP_ID").toInt();
    i.BrDiv = value("BR_DIV_ID").toInt();
    i.Cash = value("CASH").toInt() != 0;
    i.PaymentMethod = value("PAYMENT_METHOD").toInt();
    i.PayAccount = value("PAY_ACC_ID").toLongLong();
    i.PaymentIso = value("CC_CURRENCY").toInt();
    i.CardText = value("PAYMENT_CARD_NO").toString();
    i.CardId = value("CARD_ID");
    i.Payment = moneyOf(value("PAYMENT"));
    // The logged-in employee, who also becomes the employee of the replacement invoice, not the
    // one who made the sale.
    i.Employee = CurEmpInt("EMPLOYEE_ID");
    note.CostEntry = value("COST_ID").toLongLong();
    // Must follow the reading of the invoice, whose originator is the fallback.
    if (note.Originator == 0)
        note.Originator = i.Originator;
    return note;
}

// What the checks need of the database besides the note: whether its
// period is open, the link entry of the invoice's order or project.
void readChecked(TNote& note)
{
    // The answers are only noted here and judged in checkNote, because this runs inside the
    // reading transaction, which has to end before a refusal or a question.
    note.PeriodOpen = dmMain->PeriodIsNotClosed(note.Period);
    TInvoice& inv = note.Invoice;
    const std::optional<int> reading = dmMain->CallerTransaction();
    // An order takes precedence over a project. checkNote and post test them in the same order, so
    // the link read here is the one used later.
    if (inv.OrderId != 0) {
        const QVariantMap order =
            ReadDocumentRow(QStringLiteral("SELECT RELEATED_REC_REF FROM SALE_ORDERS WHERE ORDER_ID = :ID"), inv.OrderId, reading);
        note.LinkFound = !order.isEmpty();
        // A missing row gives 0, which goes no further because LinkFound is then false and
        // checkNote refuses the note.
        inv.OrderRelatedRef = order.value(QStringLiteral("RELEATED_REC_REF")).toLongLong();
    } else if (inv.ProjectId != 0) {
        const QVariantMap project =
            ReadDocumentRow(QStringLiteral("SELECT RELEATED_REC_REF FROM PROJECTS WHERE PROJECT_ID = :ID"), inv.ProjectId, reading);
        note.LinkFound = !project.isEmpty();
        inv.ProjectRelatedRef = project.value(QStringLiteral("RELEATED_REC_REF")).toLongLong();
    }
}

void checkNote(TNote& note)
{
    // Works on what readChecked noted, plus the customer and currency lists in memory. It comes
    // before the other questions of the posting, so that the user is not asked about discounts for
    // a note that is refused anyway.
    if (!note.PeriodOpen)
        refuse("The period is closed");
    ConfirmDocumentFiscalYear(note.FiscalYear);
    ClientDataSet& customers = *dmSales->cdsCustomers;
    if (!customers.active() || !customers.locate(QStringLiteral("CUSTOMER_ID"), note.Invoice.Customer))
        refuse("Customer was not found");
    if (!dmMain->cdsCurrency->locate(QStringLiteral("CURRENCY_ID"), note.Invoice.Currency))
        refuse("Invoice currency was not found");
    // LinkFound is false only when an order or a project was looked for, so after this return the
    // missing link is the order's if there is an order id, and otherwise the project's.
    if (note.LinkFound)
        return;
    if (note.Invoice.OrderId != 0)
        refuse("Failed to locate sale order to insert related invoice id");
    refuse("Failed to locate project to insert related invoice id");
}

// The discount taken back and its category, asked before anything is
// written.
void askDiscount(TNote& note)
{
    // Leaves DiscountBack empty when nothing is to be taken back. CreditNoteInvoiceChosen puts the
    // invoice's whole discount on the note, so the mode decides how much of it counts for this
    // return.
    if (note.Discount.isZero())
        return;
    // Mode 0 takes the full discount, mode 1 the returned share of it, and any other value
    // nothing.
    const int mode = GetCustOnTimePayDiscountMode();
    Money taken;
    if (mode == 0) {
        taken = note.Discount;
    } else if (mode == 1) {
        // For a note of 200 on an invoice of 1000 with a discount of 50, the share is 200 * 50 /
        // 1000 = 10. Multiplying first leaves the rounding to the end, and an invoice amount of
        // zero leaves the share at zero instead of dividing by it.
        const Money invoiced = moneyOf(note.InvoiceRow.value(QStringLiteral("AMOUNT")));
        if (!invoiced.isZero())
            taken = note.Amount.multipliedBy(note.Discount).dividedBy(invoiced).rounded(4);
    }
    // With nothing to take back no account is needed, so the user is not asked for a category.
    if (taken.isZero())
        return;
    // A currency row without a category gives 0, which leads to the question below. Declining it,
    // or choosing nothing, refuses the posting.
    int category = dmMain->cdsCurrency
                       ->lookup(QStringLiteral("CURRENCY_ID"), note.Invoice.Currency, QStringLiteral("ACC_REC_DIS_ACC_ID"))
                       .toInt();
    if (category < 1) {
        if (!Dialogs::instance().askYesNo({}, tr("Account receivable discount Account is missing. Do you want to select one?")))
            refuse("Account receivable discount Account was not found, Order can not be posted");
        category = dmMain->SelectFinancialCategory(tr("Select account receivable discount category"));
        if (category < 1)
            refuse("Account receivable discount Account was not found, Order can not be posted");
    }
    // Set only after both the amount and the category are known, so post never sees one without
    // the other.
    note.DiscountBack = {taken, category};
}

// The returned items, and the invoice's lines summed by part.
void readItems(TNote& note)
{
    // Two lists of different grain: the note's lines as they were entered, and the invoice's lines
    // added up by part. checkItems brings the first to the second's level before it compares them.
    const std::optional<int> reading = dmMain->CallerTransaction();
    DbQuery items(dmMis->sqlConn, QStringLiteral("SELECT PART_ID, QUANTITY, PRICE, DISCOUNT FROM CREDIT_NOTE_ITEMS"
                                                 " WHERE CREDIT_NOTE_ID = :ID ORDER BY ITEM_NO"));
    items.setTransaction(reading);
    items.setParam(QStringLiteral("ID"), note.Id);
    for (items.open(); !items.eof(); items.next())
        note.Items.append(
            {items.value(0).toLongLong(), moneyOf(items.value(1)), moneyOf(items.value(2)), moneyOf(items.value(3))});
    // A part may stand on several invoice lines at different prices, so quantity, value and
    // discount are summed. MIN(ITEM_NO) keeps the invoice's order for the replacement, and
    // MAX(REMARKS) picks one remark out of the part's lines.
    DbQuery invoiced(dmMis->sqlConn,
                     QStringLiteral("SELECT PART_ID, SUM(QUANTITY), SUM(QUANTITY * PRICE), SUM(DISCOUNT), MAX(REMARKS)"
                                    " FROM CUST_INV_ITEMS WHERE INVOICE_ID = :ID GROUP BY PART_ID ORDER BY MIN(ITEM_NO)"));
    invoiced.setTransaction(reading);
    invoiced.setParam(QStringLiteral("ID"), note.Invoice.Id);
    for (invoiced.open(); !invoiced.eof(); invoiced.next())
        note.Invoiced.append({invoiced.value(0).toLongLong(), moneyOf(invoiced.value(1)), moneyOf(invoiced.value(2)),
                              moneyOf(invoiced.value(3)), invoiced.value(4)});
}

// The returned items checked against the invoice, and what the
// replacement invoice keeps of each part of the invoice: the invoiced
// quantity less the returned one, at the quantity-weighted price.
void checkItems(TNote& note)
{
    // Fills note.Kept, which writeReplacement turns into item rows, and so has to run before post.
    // Every refusal comes before anything of the posting is written.
    if (note.Items.isEmpty())
        refuse("The credit note has no items");
    // Added up by part, since two note lines of 3 and 4 against 5 sold would each pass alone while
    // together they return too much.
    QHash<qint64, Money> returned;
    for (const TItem& item : note.Items)
        returned[item.Part] += item.Quantity;
    QHash<qint64, Money> onInvoice;
    for (const TNote::TInvoiced& line : note.Invoiced) {
        const Money sold = line.Quantity;
        onInvoice.insert(line.Part, sold);
        // A part that is not on the note gives zero here and so is kept at its full quantity.
        const Money back = returned.value(line.Part);
        if (back > sold)
            refuse("Invoice quantity is less than the returned quantity!!");
        // A part returned whole gets no line on the replacement.
        if (back == sold)
            continue;
        const Money kept = sold - back;
        TKeptItem item{line.Part, kept, {}, {}, line.Remarks};
        if (!sold.isZero()) {
            // Lines of 4 at 10 and 6 at 5 give a value of 70 for 10 pieces, so the price is 7.
            // With 3 returned, 7 are kept, and of a discount of 20 they carry 7 * 20 / 10 = 14.
            item.Price = line.Value.dividedBy(sold).rounded(4);
            item.Discount = kept.multipliedBy(line.Discount).dividedBy(sold).rounded(4);
        }
        note.Kept.append(item);
    }
    // The loop above walks the invoice's parts and would not notice a part that is on the note
    // alone. This pass needs onInvoice complete.
    for (auto it = returned.cbegin(); it != returned.cend(); ++it)
        if (!onInvoice.contains(it.key()))
            refuse("Part was not found");
}

// ---- The cost given back ----

int costMethod()
{
    // Decides between the two ways of TGiveBack::restore: the average method, or the layers that
    // the sale drew from for methods 2 and 3.
    const int method = dmMis->cdsCompany->fieldByName(QStringLiteral("COST_CALC_METHOD")).asInteger();
    return method == 2 || method == 3 ? method : Average;
}

// The drawing entries of the invoice: its own, or its order's shipments'.
QList<qint64> drawingEntries(const TNote& note, int transaction)
{
    // These keys are where the sale recorded the cost it drew, and restore looks for the part
    // under each in turn. An empty list means that no cost was recorded, and the return then
    // carries none.
    QList<qint64> entries;
    // Without an order the invoice itself drew the cost.
    if (note.Invoice.OrderId == 0) {
        if (note.CostEntry != 0)
            entries.append(note.CostEntry);
        return entries;
    }
    // With an order the cost was drawn when the goods were shipped, perhaps in several shipments,
    // which are given back starting with the lowest shipment key.
    DbQuery shipments(dmMis->sqlConn, QStringLiteral("SELECT COST_ID FROM SHIPMENTS WHERE ORDER_ID = :ID AND COST_ID IS NOT NULL"
                                                     " ORDER BY SHIPMENT_ID"));
    shipments.setTransaction(transaction);
    shipments.setParam(QStringLiteral("ID"), note.Invoice.OrderId);
    for (shipments.open(); !shipments.eof(); shipments.next())
        if (shipments.value(0).toLongLong() != 0)
            entries.append(shipments.value(0).toLongLong());
    return entries;
}

// The statements that give a posting's returned quantities back to the
// cost layers, prepared once for all its parts.
class TGiveBack {
public:
    // The four queries get the transaction once here, while the layer update takes it with each
    // call. The object is therefore bound to one transaction and must not be kept for another.
    explicit TGiveBack(std::optional<int> transaction)
        : m_transaction(transaction),
          m_average(dmMis->sqlConn, QStringLiteral("SELECT INVENTORY_ID, UNIT_COST FROM INVENT_AVRG_PART_COST_DRAWINGS"
                                                   " WHERE ENTRY_ID = :E AND PART_ID = :P")),
          m_drawings(dmMis->sqlConn, QStringLiteral("SELECT D.COST_ENTRY_ID, D.QUANTITY, C.COST, C.INVENTORY_ID, C.QUANTITY"
                                                    " FROM INVENTORY_PART_COST_DRAWINGS D"
                                                    " LEFT JOIN INVENTORY_PART_COSTS C ON C.ENTRY_ID = D.COST_ENTRY_ID"
                                                    " WHERE D.PART_ID = :P AND D.ENTRY_ID = :E ORDER BY D.COST_ENTRY_ID DESC")),
          m_lower(dmMis->sqlConn, QStringLiteral("UPDATE INVENTORY_PART_COST_DRAWINGS SET QUANTITY = :Q WHERE ENTRY_ID = :E"
                                                 " AND COST_ENTRY_ID = :L AND PART_ID = :P AND QUANTITY = :OLD")),
          m_remove(dmMis->sqlConn, QStringLiteral("DELETE FROM INVENTORY_PART_COST_DRAWINGS WHERE ENTRY_ID = :E"
                                                  " AND COST_ENTRY_ID = :L AND PART_ID = :P")),
          m_layers(dmMis->sqlConn, QStringLiteral("INVENTORY_PART_COSTS"), {QStringLiteral("ENTRY_ID")}, QStringLiteral("QUANTITY"),
                   {QStringLiteral("Part inventory record was not found, ("),
                    QStringLiteral("Tried three times to apply this SQL Statement with no success, (")})
    {
        for (DbQuery* query : {&m_average, &m_drawings, &m_lower, &m_remove})
            query->setTransaction(transaction);
    }

    // Returns the total cost given back and sets InventAcc to the inventory account of the drawing
    // or layer last used. When no entry drew the part, the cost is zero and InventAcc keeps the
    // caller's value.
    Money restore(const QList<qint64>& Entries, qint64 Part, Money Quantity, qint64& InventAcc);

private:
    Money restoreAverage(const QList<qint64>& Entries, qint64 Part, Money Quantity, qint64& InventAcc);
    void raiseLayer(qint64 layer, const QVariant& read, Money back);

    std::optional<int> m_transaction;
    DbQuery m_average;
    // The LEFT JOIN keeps a drawing whose layer is gone, with a null cost, so that restore can
    // stop on it instead of passing it over. Layers come back with the highest key first.
    DbQuery m_drawings;
    // Matches only while the drawing still holds the quantity that was read, so a change made in
    // between is not overwritten.
    DbQuery m_lower;
    DbQuery m_remove;
    // The layer's quantity by the guarded update, retried while another
    // workstation changes it.
    TCounterUpdate m_layers;
};

// The first entry that has the part takes the whole quantity, and later entries are not looked at.
// Returning 3 pieces drawn at 12.5 puts 3 back at 12.5 and gives a cost of 37.5.
Money TGiveBack::restoreAverage(const QList<qint64>& Entries, qint64 Part, Money Quantity, qint64& InventAcc)
{
    // The average drawing keeps the unit cost it took; the quantity goes
    // back at that cost.
    for (qint64 entry : Entries) {
        m_average.setParam(QStringLiteral("E"), entry);
        m_average.setParam(QStringLiteral("P"), Part);
        m_average.open();
        // This entry did not draw the part. The query is closed before the next round sets its
        // parameters and opens it again.
        if (m_average.eof()) {
            m_average.close();
            continue;
        }
        InventAcc = m_average.value(0).toLongLong();
        const Money unitCost = moneyOf(m_average.value(1));
        m_average.close();
        dmMain->AddPartToCostLayers(unitCost, Quantity, Part, InventAcc);
        return unitCost.multipliedBy(Quantity);
    }
    // No entry drew the part, so no layer is touched and the return has no cost.
    return {};
}

// The layer's quantity raised from what the drawings read of it; when
// that changed meanwhile, by the guarded update from a fresh read.
void TGiveBack::raiseLayer(qint64 layer, const QVariant& read, Money back)
{
    // The first attempt relies on the quantity already read and saves a second read. When it
    // reports failure nothing has been added yet, so the full amount goes through the retrying
    // update.
    if (!m_layers.addToRead(m_transaction, {layer}, moneyOf(read), back))
        m_layers.add(m_transaction, {layer}, back);
}

// Undoes the drawings of the sale one by one until the quantity is covered. If it drew 5 from
// layer 20 at 8 and 4 from layer 17 at 6, a return of 7 removes the first drawing, lowers the
// second to 2, raises the layers by 5 and 2, and costs 5 * 8 + 2 * 6 = 52. Because the drawings
// shrink as well, the same pieces cannot be given back again by a later return.
Money TGiveBack::restore(const QList<qint64>& Entries, qint64 Part, Money Quantity, qint64& InventAcc)
{
    if (costMethod() == Average)
        return restoreAverage(Entries, Part, Quantity, InventAcc);
    Money cost;
    Money rest = Quantity;
    // Tells a part that the sale never drew, which is accepted without cost, from one that it drew
    // for too little, which is an error.
    bool drawn = false;
    for (qint64 entry : Entries) {
        if (rest <= Money())
            break;
        struct Drawing {
            qint64 layer;
            Money quantity;
            QVariant cost;
            qint64 account;
            QVariant layerQuantity;
        };
        // The drawings are read to the end and the query closed before any is changed, since the
        // updates below alter the very rows it selects.
        QList<Drawing> list;
        m_drawings.setParam(QStringLiteral("P"), Part);
        m_drawings.setParam(QStringLiteral("E"), entry);
        for (m_drawings.open(); !m_drawings.eof(); m_drawings.next())
            list.append({m_drawings.value(0).toLongLong(), moneyOf(m_drawings.value(1)), m_drawings.value(2),
                         m_drawings.value(3).toLongLong(), m_drawings.value(4)});
        m_drawings.close();
        for (const Drawing& d : list) {
            if (rest <= Money())
                break;
            drawn = true;
            // Without its layer there is neither a cost to return nor a place for the quantity, so
            // the posting stops here.
            if (d.cost.isNull())
                throw AppError(tr("The cost layer of a drawing was not found: ") + QString::number(d.layer));
            InventAcc = d.account;
            // The smaller of what is still to be returned and what this drawing holds.
            const Money back = rest < d.quantity ? rest : d.quantity;
            // A drawing given back in part is lowered, and one given back whole is deleted, so no
            // drawing is left behind at zero.
            DbQuery& drawing = back < d.quantity ? m_lower : m_remove;
            drawing.setParam(QStringLiteral("E"), entry);
            drawing.setParam(QStringLiteral("L"), d.layer);
            drawing.setParam(QStringLiteral("P"), Part);
            if (back < d.quantity) {
                drawing.setParam(QStringLiteral("Q"), QVariant::fromValue(d.quantity - back));
                drawing.setParam(QStringLiteral("OLD"), QVariant::fromValue(d.quantity));
            }
            ExecuteChangingARow(drawing);
            // The drawing and its layer change in the same transaction; if only one of them did,
            // the quantities drawn and left would no longer agree.
            raiseLayer(d.layer, d.layerQuantity, back);
            cost += moneyOf(d.cost).multipliedBy(back);
            rest -= back;
        }
    }
    // For example 7 returned where the drawings add up to 5 leaves a rest of 2 with no cost to
    // give it.
    if (drawn && rest > Money())
        throw AppError(tr("The sale drew less of the part than is returned, part no: ") + QString::number(Part));
    return cost;
}

// Fills dmMain->cdsSoldPartCostInfo with the cost given back per account
// triple of the returned stock parts.
void buildReturnedCostInfo(const TNote& note, int transaction)
{
    // The dataset is shared by the postings, so it is emptied even when this note adds no rows.
    // Rows left by another document would otherwise be taken for this one's cost.
    ClientDataSet& info = *dmMain->cdsSoldPartCostInfo;
    if (!info.active())
        info.createDataSet();
    info.emptyDataSet();
    const QList<qint64> entries = drawingEntries(note, transaction);
    if (entries.isEmpty())
        return;
    const TInvoice& inv = note.Invoice;
    TPostingLedgerServices& services = PostingLedgerServices();
    // Quantities are added up by part so that each part is restored once. The separate list keeps
    // the order of the note, since a QHash has no order of its own.
    QHash<qint64, Money> returned;
    QList<qint64> parts;
    for (const TItem& item : note.Items) {
        if (!returned.contains(item.Part))
            parts.append(item.Part);
        returned[item.Part] += item.Quantity;
    }
    // One object for all parts, so its statements are prepared a single time.
    TGiveBack giveBack(transaction);
    for (qint64 part : parts) {
        const int group = dmMain->GetPartGroup(part);
        // Parts of group 3 and above are not stocked and have no cost to give back.
        // CreditNoteInvoiceChosen leaves them out by the same test.
        if (group >= 3)
            continue;
        qint64 inventAcc = 0;
        const Money cost = giveBack.restore(entries, part, returned.value(part), inventAcc);
        // The inventory and cost accounts are resolved for the note's originator, the sale account
        // for the invoice's.
        const qint64 account = dmMain->GetPartInventoryAccount(part, note.Originator, inv.Branch, inv.BrDep, inv.BrDiv);
        const qint64 costAcc = dmMain->GetPartSaleCostAccount(part, note.Originator, inv.Branch, inv.BrDep, inv.BrDiv);
        const qint64 saleAcc = RequiredService(services.PartSaleAccount, "GetPartSaleAccount")(part, inv.Originator, inv.Branch,
                                                                                                 inv.BrDep, inv.BrDiv);
        // Parts that share all three accounts are merged into one row: costs of 52 and 37.5 become
        // a single 89.5.
        const QVariantList triple{account, costAcc, saleAcc};
        if (info.locate(QStringLiteral("InventAcc;InventCostAcc;SaleAcc"), triple)) {
            info.edit();
            Field& field = info.fieldByName(QStringLiteral("Cost"));
            field.setAsMoney(field.asMoney() + cost);
            info.post();
        } else {
            // The values go in by position, so their order must match the dataset's fields: the
            // cost, then the three accounts in the order of the triple.
            info.appendRecord({QVariant::fromValue(cost), account, costAcc, saleAcc});
        }
    }
}

// ---- The replacement invoice ----

// The statement that copies an invoice under a new key: every stored
// column as the catalogue lists them, read once an attachment (the
// columns of a table change only when the book's schema is brought up to
// date, before anything is posted).
QString invoiceCopySql(int transaction)
{
    // The statement is kept for the life of the program, together with what it was built for. A
    // change of connection object, of its generation or of the database makes the next call read
    // the catalogue again.
    static struct {
        const DbConnection* connection = nullptr;
        quint64 generation = 0;
        QString database;
        QString sql;
    } kept;
    DbConnection& connection = dmMis->sqlConn;
    if (kept.connection == &connection && kept.generation == connection.generation()
        && kept.database == connection.login().database)
        return kept.sql;
    // Computed columns are left out because the database refuses values for them.
    DbQuery columns(connection, QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF"
                                               " JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
                                               " WHERE RF.RDB$RELATION_NAME = 'CUST_INVOICES'"
                                               " AND F.RDB$COMPUTED_BLR IS NULL ORDER BY RF.RDB$FIELD_POSITION"));
    columns.setTransaction(transaction);
    QStringList names, sources;
    for (columns.open(); !columns.eof(); columns.next()) {
        const QString name = columns.value(0).toString();
        // Quoted, so that a name is used exactly as the catalogue stores it, even if it is a
        // reserved word.
        names << QStringLiteral("\"%1\"").arg(name);
        // The key is the one column not taken from the old row. The CAST gives the parameter a
        // type, which it cannot get from its place in a select list.
        sources << (name == QStringLiteral("INVOICE_ID") ? QStringLiteral("CAST(:NEW_ID AS BIGINT)") : names.last());
    }
    const QString sql = QStringLiteral("INSERT INTO CUST_INVOICES (%1) SELECT %2 FROM CUST_INVOICES WHERE INVOICE_ID = :ID")
                            .arg(names.join(QStringLiteral(", ")), sources.join(QStringLiteral(", ")));
    // Stored only after the catalogue was read to its end, so a failed read leaves the former
    // entry as it was.
    kept = {&connection, connection.generation(), connection.login().database, sql};
    return sql;
}

// Copies the returned invoice under a new key, corrects the columns that the return changes, then
// writes the kept items. The copy takes along every column not named in the UPDATE, so a column
// added to the table later is carried over unchanged unless it is handled here.
qint64 writeReplacement(const TNote& note, int transaction)
{
    const qint64 id = dmMis->GetNextTableKey(QStringLiteral("CUST_INVOICES"));
    // Every column of the returned invoice is copied; the key is the new one.
    DbQuery copy(dmMis->sqlConn, invoiceCopySql(transaction));
    copy.setTransaction(transaction);
    copy.setParam(QStringLiteral("NEW_ID"), id);
    copy.setParam(QStringLiteral("ID"), note.Invoice.Id);
    ExecuteChangingARow(copy);

    const QVariantMap& old = note.InvoiceRow;
    const auto money = [&old](const char* column) { return moneyOf(old.value(QString::fromLatin1(column))); };
    // What the customer gets back: an amount of 200 with taxes of 15 and a discount of 10 taken
    // back gives 205. It is used for a cash invoice, whose payment falls by it.
    const Money balance = note.Amount + note.Tax1 + note.Tax2 - note.DiscountBack.Amount;
    const QString suffix = u' ' + tr("(Replacement of:") + u' ' + QString::number(note.Invoice.Id) + u')';
    // The old description is shortened so that the reference fits.
    const QString description = old.value(QStringLiteral("DESCRIPTION")).toString().left(qMax(0, 100 - int(suffix.size()))) + suffix;
    // Amount and taxes are the old ones less the note's. The discount falls by the part taken back
    // only if the invoice has a payment. The payment falls by the balance for a cash invoice and
    // stays for a credit one. The description is cut to 100 characters once more, since a
    // translated suffix could itself be longer than that.
    QVariantMap values{
        {QStringLiteral("ID"), id},
        {QStringLiteral("NOTE"), note.Id},
        {QStringLiteral("EMP"), note.Invoice.Employee},
        {QStringLiteral("DESCRIPTION"), description.left(100)},
        {QStringLiteral("TAX1"), QVariant::fromValue(money("TAX1") - note.Tax1)},
        {QStringLiteral("TAX2"), QVariant::fromValue(money("TAX2") - note.Tax2)},
        {QStringLiteral("AMOUNT"), QVariant::fromValue(money("AMOUNT") - note.Amount)},
        {QStringLiteral("ONTIME"), QVariant::fromValue(note.Invoice.Payment.isZero()
                                                           ? money("ONTIME_PAY_DISCOUNT")
                                                           : money("ONTIME_PAY_DISCOUNT") - note.DiscountBack.Amount.abs())},
        {QStringLiteral("PAYMENT"),
         QVariant::fromValue(note.Invoice.Cash ? money("PAYMENT") - balance : money("PAYMENT"))}};
    // post has already voided the returned invoice, so the copy comes out void as well and has to
    // be reset to 0 here.
    dmMis->sqlConn.execute(QStringLiteral("UPDATE CUST_INVOICES SET VOID = 0, CREDIT_NOTE_ID = :NOTE, EMPLOYEE_ID = :EMP,"
                                          " DESCRIPTION = :DESCRIPTION, TAX1 = :TAX1, TAX2 = :TAX2, AMOUNT = :AMOUNT,"
                                          " ONTIME_PAY_DISCOUNT = :ONTIME, PAYMENT = :PAYMENT WHERE INVOICE_ID = :ID"),
                           values, transaction);
    DbQuery item(dmMis->sqlConn, QStringLiteral("INSERT INTO CUST_INV_ITEMS (INVOICE_ID, ITEM_NO, PART_ID, QUANTITY, PRICE,"
                                                " DISCOUNT, REMARKS) VALUES (:ID, :NO, :PART, :Q, :PRICE, :DISCOUNT, :REMARKS)"));
    item.setTransaction(transaction);
    // The lines are numbered again from 1, without gaps for parts that were returned whole. When
    // everything was returned there are no lines, and the replacement is a header alone.
    int itemNo = 0;
    for (const TKeptItem& kept : note.Kept) {
        item.setParam(QStringLiteral("ID"), id);
        item.setParam(QStringLiteral("NO"), ++itemNo);
        item.setParam(QStringLiteral("PART"), kept.Part);
        item.setParam(QStringLiteral("Q"), QVariant::fromValue(kept.Quantity));
        item.setParam(QStringLiteral("PRICE"), QVariant::fromValue(kept.Price));
        item.setParam(QStringLiteral("DISCOUNT"), QVariant::fromValue(kept.Discount));
        item.setParam(QStringLiteral("REMARKS"), kept.Remarks);
        ExecuteChangingARow(item);
    }
    return id;
}

// ---- The transaction ----

void post(TNote& note, int transaction)
{
    // The note is taken for this posting: another workstation's posting
    // of it waits or fails, and one posted meanwhile is refused.
    TakeDocumentForPosting("CREDIT_NOTES", "CREDIT_NOTE_ID", note.Id, transaction);
    // Runs after the note is taken, so the items belong to a note that no other posting is working
    // on.
    dmMain->KeepDocumentParts(QStringLiteral("CREDIT_NOTE_ITEMS"), QStringLiteral("CREDIT_NOTE_ID"), note.Id);
    // The test and the mark are one statement, so of two notes on the same invoice only one finds
    // it unvoided. The other changes no row and fails before any cost is given back.
    if (dmMis->sqlConn.execute(QStringLiteral("UPDATE CUST_INVOICES SET VOID = 1 WHERE INVOICE_ID = :ID AND COALESCE(VOID, 0) = 0"),
                               {{QStringLiteral("ID"), note.Invoice.Id}}, transaction)
        == 0)
        fail("The invoice was voided by another credit note");
    // The order matters: staging left from before is cleared, the cost rows are built, and only
    // then is the voucher composed and written. The cost rows are emptied again after that.
    ClearPostingStaging();
    buildReturnedCostInfo(note, transaction);

    const TInvoice& inv = note.Invoice;
    int firstDep = 0;
    // Returns the total that the customer's account is credited with and sets firstDep, the
    // department that a difference in the voucher is charged to.
    const Money total = composeGroups(TComposer(inv, note.Items, true, note.DiscountBack), inv, note.Items, firstDep);

    TDocumentVoucherHeader header;
    header.SourceKey = note.Id;
    header.LedgerId = 3;
    header.SubLedger = 303;
    header.ClassId = RecordKind::CreditNote;
    // The description carries both keys, so the voucher can be traced to the note and to the
    // invoice.
    header.Description = tr("AR CREDIT NOTE ( ") + QString::number(note.Id) + tr("); For Invoice: ") + QString::number(inv.Id);
    header.Period = note.Period;
    header.FiscalYear = note.FiscalYear;
    header.Originator = note.Originator;
    header.AccDep = 0;
    header.CurrencyId = inv.Currency;
    header.DifferenceBranch = inv.Branch;
    header.DifferenceAccDep = firstDep;
    const qint64 voucher = WriteDocumentVoucher(header, transaction);
    dmMain->cdsSoldPartCostInfo->emptyDataSet();

    // The returned entry becomes the note's link entry: it is stored when the note is marked
    // posted, and the replacement invoice is filed under it as well.
    const qint64 entry =
        dmMain->InsertRecordRelatedRecords(note.RelatedRef, RecordKind::Voucher, voucher, note.Id, RecordKind::CreditNote);
    // The customer's account goes down by what the note credits him; the
    // money paid back for a cash invoice is a second line that leaves it
    // as it was.
    const Money amount = TdmMain::ToClientCurrency(total, inv.Ri);
    // The history is kept in the customer's currency, hence the conversion by the invoice's rate.
    // For a cash invoice the two lines cancel out, so the balance is updated only in the other
    // case.
    dmSales->InsertCustHistoryEntry(amount, inv.Customer, RecordKind::CreditNote, note.Id, voucher, note.FiscalYear, note.Period);
    if (inv.Cash)
        dmSales->InsertCustHistoryEntry(-amount, inv.Customer, RecordKind::CreditNote, note.Id, voucher, note.FiscalYear,
                                        note.Period);
    else
        dmSales->UpdateArAccountBalance(inv.Customer, note.FiscalYear, note.Period, amount);
    dmMain->SetRecordAsPosted(QStringLiteral("CREDIT_NOTES"), QStringLiteral("CREDIT_NOTE_ID"), entry, note.Id, inv.Employee);

    // Written after the voucher and the history, and kept in the note because the caller needs the
    // key to show the new invoice.
    const qint64 replacement = note.Replacement = writeReplacement(note, transaction);
    dmMain->InsertRecordRelatedRecords(entry, RecordKind::CustomerInvoice, replacement, note.Id, RecordKind::CreditNote);
    // The order or project of the invoice learns of its replacement, under
    // its own link entry as the invoice posting links it.
    if (inv.OrderId != 0)
        dmMain->InsertRecordRelatedRecords(inv.OrderRelatedRef, RecordKind::CustomerInvoice, replacement, inv.OrderId,
                                           RecordKind::SaleOrder);
    else if (inv.ProjectId != 0)
        dmMain->InsertRecordRelatedRecords(inv.ProjectRelatedRef, RecordKind::CustomerInvoice, replacement, inv.ProjectId,
                                           RecordKind::Project);
    // DISCOUNT now holds what was really taken back: 50 copied from the invoice becomes 10 when
    // only the share was taken. PayCreditNoteRefund subtracts this column, so the sum refunded
    // depends on it.
    dmMis->sqlConn.execute(QStringLiteral("UPDATE CREDIT_NOTES SET DISCOUNT = :D, NEW_INVOICE_ID = :NEW WHERE CREDIT_NOTE_ID = :ID"),
                           {{QStringLiteral("D"), QVariant::fromValue(note.DiscountBack.Amount)},
                            {QStringLiteral("NEW"), replacement},
                            {QStringLiteral("ID"), note.Id}},
                           transaction);
}

// The invoice list as a refresh would show it after the posting, without
// reading every invoice of the branch again: the returned invoice read
// again where it stands, and its replacement added as the database holds
// it. A list with changes pending is left as it is; one that cannot take a
// row so (read-only, fetched in packets, without the returned invoice) is
// read again whole.
void showReplacement(qint64 returned, qint64 replacement)
{
    // Runs after a successful posting, so it deals with the display alone and changes nothing in
    // the database.
    ClientDataSet& invoices = *dmSales->cdsCustInvoices;
    if (!invoices.active() || invoices.changeCount() != 0 || invoices.state() != DataSetState::Browse)
        return;
    // The call in the last test also does work: it reads the returned invoice again, and the
    // copying below relies on the list standing on that row.
    if (invoices.readOnly() || invoices.hasMoreRows() || !refreshRecordOf(invoices, QStringLiteral("INVOICE_ID"), returned)) {
        invoices.refresh();
        return;
    }
    // The replacement starts as a copy of the returned row, taken into the
    // list as a fetched row (no new-record defaults, no key drawn, nothing
    // to apply), then read by its key.
    QVariantList values;
    // Only stored, writable fields are copied. The others are passed as null to keep the positions
    // right for appendRecord.
    for (int i = 0; i < invoices.fieldCount(); ++i) {
        const Field& field = invoices.field(i);
        values.append(field.fieldKind() == FieldKind::Data && !field.readOnly() ? field.value() : QVariant());
    }
    // The key has to be replaced before the row is added, since refreshRecord then reads the new
    // invoice by it.
    values[invoices.fieldByName(QStringLiteral("INVOICE_ID")).index()] = replacement;
    // Marks the returned invoice, so that the user finds the list where it was before the row was
    // added.
    const Bookmark at = invoices.bookmark();
    invoices.disableControls();
    // Logging and controls come back even if adding or reading the row throws. Otherwise later
    // edits of the list would go unrecorded and the screen would stay frozen.
    const auto restore = qScopeGuard([&] {
        invoices.setLogChanges(true);
        invoices.enableControls();
    });
    {
        // The handlers are off for this block alone and return at its closing brace, so nothing
        // meant for a row typed by the user runs for this one.
        const ScopedHandler newRecord(invoices.onNewRecord, nullptr);
        const ScopedHandler beforeInsert(invoices.beforeInsert, nullptr);
        const ScopedHandler afterInsert(invoices.afterInsert, nullptr);
        const ScopedHandler beforePost(invoices.beforePost, nullptr);
        const ScopedHandler afterPost(invoices.afterPost, nullptr);
        // With logging off the row is not counted as a change, so a later update does not try to
        // insert the invoice a second time.
        invoices.setLogChanges(false);
        invoices.appendRecord(values);
        invoices.setLogChanges(true);
    }
    // Replaces the copied amounts, description and other columns with those the posting stored for
    // the new invoice.
    refreshRecord(invoices);
    if (invoices.bookmarkValid(at))
        invoices.gotoBookmark(at);
}
}

// Hands RunDocumentPosting three steps: the checks and questions, the writing inside the
// transaction, and the clearing of the cost rows. The note is shared by reference between them,
// and so is at hand for the refresh afterwards.
TInvoicePostOutcome PostCreditNote()
{
    TNote note;
    const TInvoicePostOutcome outcome = RunDocumentPosting(
        [&] {
            // The rows are read in one transaction, ended before any
            // question or refusal.
            {
                DbTransactionScope reading(dmMis->sqlConn);
                note = readNote();
                readChecked(note);
                readItems(note);
                reading.commit();
            }
            // From here on nothing of the reading transaction is open, so a dialog can wait for
            // the user without holding it. checkItems comes last and also works out what the
            // replacement keeps.
            checkNote(note);
            setUpCurrency(note.Invoice);
            askCounterCategory(note.Invoice);
            askDiscount(note);
            checkItems(note);
        },
        [&](int transaction) { post(note, transaction); },
        [] {
            // Cost rows of an attempt that stopped halfway must not find their way into the next
            // posting.
            if (dmMain->cdsSoldPartCostInfo->active())
                dmMain->cdsSoldPartCostInfo->emptyDataSet();
        });
    // Only a posted note has a replacement key to show; for other outcomes the lists are left
    // alone.
    if (outcome == TInvoicePostOutcome::Posted) {
        refreshRecordOf(*dmSales->cdsCreditNotes, QStringLiteral("CREDIT_NOTE_ID"), note.Id);
        showReplacement(note.Invoice.Id, note.Replacement);
    }
    return outcome;
}

// The same give-back for other documents, inside the transaction of the caller. The statements are
// prepared anew on each call, while buildReturnedCostInfo shares one object for all the parts of a
// note.
Money RestorePartCostLayers(const QList<qint64>& Entries, qint64 Part, Money Quantity, qint64& InventAcc)
{
    TGiveBack giveBack(dmMain->CallerTransaction());
    return giveBack.restore(Entries, Part, Quantity, InventAcc);
}

// Run by the master-detail save for the items, both when a note is saved and when it is deleted.
// Store, period and fiscal year are set in DocumentSaveContext by prepareNoteSave, which therefore
// has to come first.
void CreditNoteStockItemCallback()
{
    MoveItemDeltaStock(true);
}

namespace {
// The note as saved: not posted; the store of its invoice for the stock.
void prepareNoteSave(qint64 note, qint64 invoice, const QDate& period, int fiscalYear)
{
    // Asks the database, since another workstation may have posted the note after the list was
    // read. A new note has no stored row and passes, because the missing value counts as 0.
    const QVariantMap stored = ReadDocumentRow(QStringLiteral("SELECT POSTED FROM CREDIT_NOTES WHERE CREDIT_NOTE_ID = :ID"), note);
    if (stored.value(QStringLiteral("POSTED")).toInt() == 1)
        fail("Already posted");
    // The store is the returned invoice's: a note has none of its own.
    const QVariantMap row = ReadDocumentRow(QStringLiteral("SELECT STORE_ID FROM CUST_INVOICES WHERE INVOICE_ID = :ID"), invoice);
    if (row.isEmpty())
        fail("Invoice was not found");
    // Old and new are set alike for store, period and fiscal year, so a save changes stock by the
    // difference in the items alone and does not move it between stores or periods.
    DocumentSaveContext.OldStore = row.value(QStringLiteral("STORE_ID"));
    DocumentSaveContext.NewStore = DocumentSaveContext.OldStore;
    DocumentSaveContext.OldPeriod = DocumentSaveContext.NewPeriod = period;
    DocumentSaveContext.OldFiscalYear = DocumentSaveContext.NewFiscalYear = fiscalYear;
}

// Looks at the row in memory first, which costs no read, and then lets the other overload check
// the stored one.
void prepareNoteSave(ClientDataSet& header)
{
    if (header.fieldByName(QStringLiteral("POSTED")).asInteger() == 1)
        fail("Already posted");
    prepareNoteSave(header.fieldByName(QStringLiteral("CREDIT_NOTE_ID")).asLargeInt(),
                    header.fieldByName(QStringLiteral("INVOICE_ID")).asLargeInt(),
                    header.fieldByName(QStringLiteral("PERIOD")).asDate(),
                    header.fieldByName(QStringLiteral("FISCAL_YEAR")).asInteger());
}
}

// Gives code outside this unit the same checks and the same context as SaveCreditNote. It saves
// nothing itself.
void PrepareCreditNoteSave(ClientDataSet& Header)
{
    prepareNoteSave(Header);
}

bool CreditNoteEditingIsAllowed(bool Posted, int Department)
{
    // An open order follows the same department rule.
    return !Posted && SaleOrderRules::EditingIsAllowed(0, Department);
}

// Works out amount and taxes from the items and puts them in the header. The customer comes from
// the invoice, as he is not read from the note. The header is left in edit state, and posting it
// is up to the caller.
void CalcCreditNoteTotals()
{
    ClientDataSet& header = *dmSales->cdsCreditNotes;
    const qint64 invoice = header.fieldByName(QStringLiteral("INVOICE_ID")).asLargeInt();
    const QVariantMap row = ReadDocumentRow(QStringLiteral("SELECT CUSTOMER_ID FROM CUST_INVOICES WHERE INVOICE_ID = :ID"), invoice);
    Money amount;
    Money taxes[2];
    // When the totals cannot be worked out the header is left as it was, not even put in edit
    // state.
    if (!dmSales->CustomerLineTotals(row.value(QStringLiteral("CUSTOMER_ID")), *dmSales->cdsCreditNoteItems, amount, taxes))
        return;
    // A header already being edited or inserted keeps its state and what has been typed so far.
    if (header.state() == DataSetState::Browse)
        header.edit();
    header.fieldByName(QStringLiteral("AMOUNT")).setAsMoney(amount);
    header.fieldByName(QStringLiteral("TAX1")).setAsMoney(taxes[0]);
    header.fieldByName(QStringLiteral("TAX2")).setAsMoney(taxes[1]);
}

// The checks throw before anything is applied, so a posted note stays untouched.
void SaveCreditNote()
{
    ClientDataSet& header = *dmSales->cdsCreditNotes;
    prepareNoteSave(header);
    SaveMasterDetailOrRaise(header, *dmSales->cdsCreditNoteItems, {}, CreditNoteStockItemCallback);
}

void DeleteCreditNote()
{
    ClientDataSet& header = *dmSales->cdsCreditNotes;
    ClientDataSet& items = *dmSales->cdsCreditNoteItems;
    // Has to run while the header row still exists, because the keys and the period are read from
    // it.
    prepareNoteSave(header);
    // The former value is put back, not simply false, so a deletion that is part of a larger one
    // does not end the outer one's flag. The guard does this on an exception too.
    const bool wasDeleting = dmMis->Deleting;
    dmMis->Deleting = true;
    const auto restore = qScopeGuard([&] { dmMis->Deleting = wasDeleting; });
    // The items go before their header. Each deletion is recorded in the dataset, and the save
    // below applies them together with the header's and runs the stock callback for them.
    items.first();
    while (!items.isEmpty())
        items.deleteRecord();
    header.deleteRecord();
    SaveMasterDetailOrRaise(header, items, {}, CreditNoteStockItemCallback);
}

// Looks in the loaded settings, then in the table, and asks the user only if neither has an
// answer. The answer is stored, so the question comes up once for the book and not once for each
// note.
int GetCustOnTimePayDiscountMode()
{
    const QString key = QStringLiteral("CustOnTimePayDiscount");
    ClientDataSet& config = *dmMis->cdsGlobalConfigData;
    if (config.active() && config.locate(QStringLiteral("DESCRIPTION"), key))
        return config.fieldByName(QStringLiteral("STATUS")).asInteger();
    // A row stored after the set was read.
    DbQuery stored(dmMis->sqlConn, QStringLiteral("SELECT STATUS FROM GLOBAL_CONFIG_DATA WHERE DESCRIPTION = :D"));
    stored.setParam(QStringLiteral("D"), key);
    stored.open();
    if (!stored.eof() && !stored.value(0).isNull())
        return stored.value(0).toInt();
    stored.close();
    // No to the first question keeps 2, which leaves the customer his discount. Yes leads to the
    // second, where Yes gives 1 for the proportional share and No gives 0 for the full discount.
    int mode = 2;
    if (Dialogs::instance().askYesNo({}, tr("Do you want to leave customer given discount as it is. Press \"Yes\" to change it")))
        mode = Dialogs::instance().askYesNo(
                   {}, tr("Do you want to take out the full given discount? Press \"yes\" to take only the correct ratio"))
                   ? 1
                   : 0;
    dmMis->sqlConn.execute(QStringLiteral("INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES (:D, :S, 0)"),
                           {{QStringLiteral("D"), key}, {QStringLiteral("S"), mode}});
    // The loaded settings are read again so that the next call finds the new row in them, but not
    // while they hold changes that a refresh would lose.
    if (config.active() && config.changeCount() == 0 && config.provider())
        config.refresh();
    return mode;
}

// Pays out a refund that is still owed: a voucher moves the balance from the payable account to
// the bank's, and the note's refund method goes from 3 to 4. It takes its values from the stored
// rows, not from what the screen shows.
TInvoicePostOutcome PayCreditNoteRefund(qint64 NoteId, int BankId)
{
    // Filled by the checks and read by the transaction step, which both hold it by reference.
    struct {
        QVariantMap note;
        QVariantMap invoice;
        qint64 bankAccount = 0;
        qint64 payable = 0;
        Money balance;
    } r;
    return RunDocumentPosting(
        [&] {
            r.note = ReadDocumentRow(QStringLiteral("SELECT * FROM CREDIT_NOTES WHERE CREDIT_NOTE_ID = :ID"), NoteId);
            if (r.note.isEmpty())
                refuse("Credit note was not found");
            // CreditNoteInvoiceChosen sets 3 for a credit invoice that has a payment on it. Any
            // other method means that nothing is left to pay out here.
            if (r.note.value(QStringLiteral("REFUND_METHOD")).toInt() != 3)
                refuse("Refund was given");
            if (BankId == 0)
                refuse("No selection, cash account will be used");
            const QVariantMap bank = ReadDocumentRow(QStringLiteral("SELECT GLACCOUNT_ID FROM BANKS WHERE BANK_ID = :ID"), BankId);
            // A bank that is missing and a bank without an account both give 0 and are refused
            // alike.
            r.bankAccount = bank.value(QStringLiteral("GLACCOUNT_ID")).toLongLong();
            if (r.bankAccount <= 0)
                refuse("The bank has no account");
            r.invoice = ReadDocumentRow(QStringLiteral("SELECT CURRENCY_ID, BR_DEP_ID, BRANCH_ID FROM CUST_INVOICES WHERE INVOICE_ID = :ID"),
                                r.note.value(QStringLiteral("INVOICE_ID")).toLongLong());
            if (r.invoice.isEmpty())
                refuse("Invoice was not found");
            // The payable category belongs to the invoice's currency, and is turned into an
            // account for the note's branch and department below.
            const int category = dmMain->cdsCurrency
                                     ->lookup(QStringLiteral("CURRENCY_ID"), r.invoice.value(QStringLiteral("CURRENCY_ID")),
                                              QStringLiteral("ACC_PAY_ACCOUNT_ID"))
                                     .toInt();
            if (category <= 0)
                refuse("Currency was not found");
            const int branch = r.note.value(QStringLiteral("BRANCH_ID")).toInt();
            const int accDep = dmMain->ConvertBranchDepToAccountDep(r.note.value(QStringLiteral("BR_DEP_ID")).toInt());
            r.payable = dmMain->ConvertFinancialToAnAccount(category, CurEmpInt("EMPLOYEE_ID"), branch, accDep, -1, -1, -1, -1);
            if (r.payable <= 0)
                refuse("Currency was not found");
            const auto money = [&](const char* column) { return moneyOf(r.note.value(QString::fromLatin1(column))); };
            // With an amount of 200, taxes of 15 and a discount of 10 the refund is 205. The
            // discount is the one that the posting wrote back to the note.
            r.balance = money("AMOUNT") + money("TAX1") + money("TAX2") - money("DISCOUNT");
        },
        [&](int transaction) {
            // Paid once: a refund paid meanwhile elsewhere is refused.
            if (dmMis->sqlConn.execute(QStringLiteral("UPDATE CREDIT_NOTES SET REFUND_METHOD = 4 WHERE CREDIT_NOTE_ID = :ID"
                                                      " AND REFUND_METHOD = 3"),
                                       {{QStringLiteral("ID"), NoteId}}, transaction)
                == 0)
                fail("Refund was given");
            ClearPostingStaging();
            // Two lines of equal size and opposite sign, here 205 and -205, so the voucher
            // balances.
            dmMain->InsertIntDepJorRow(r.payable, r.balance, false);
            dmMain->InsertIntDepJorRow(r.bankAccount, -r.balance, true);
            TDocumentVoucherHeader header;
            header.SourceKey = NoteId;
            header.LedgerId = 3;
            header.SubLedger = 303;
            header.ClassId = RecordKind::CreditNote;
            header.Description = tr("AR CREDIT NOTE PAYMENT ADJUSTMENT ( ") + QString::number(NoteId) + tr("); For Invoice: ")
                                 + r.note.value(QStringLiteral("INVOICE_ID")).toString();
            // The adjustment is booked in the note's own period and fiscal year, not in those of
            // the day it is paid.
            header.Period = r.note.value(QStringLiteral("PERIOD")).toDate();
            header.FiscalYear = r.note.value(QStringLiteral("FISCAL_YEAR")).toInt();
            header.Originator = r.note.value(QStringLiteral("ORIGINATOR")).toInt();
            header.AccDep = dmMain->ConvertBranchDepToAccountDep(r.invoice.value(QStringLiteral("BR_DEP_ID")).toInt());
            header.CurrencyId = r.invoice.value(QStringLiteral("CURRENCY_ID")).toInt();
            header.DifferenceBranch = r.note.value(QStringLiteral("BRANCH_ID")).toInt();
            const qint64 voucher = WriteDocumentVoucher(header, transaction);
            const qint64 ref = r.note.value(QStringLiteral("RELEATED_REC_REF")).toLongLong();
            const qint64 entry =
                dmMain->InsertRecordRelatedRecords(ref, RecordKind::Voucher, voucher, NoteId, RecordKind::CreditNote);
            // The note is updated only when the voucher was filed under another entry than the one
            // it already points to.
            if (entry != ref)
                dmMis->sqlConn.execute(QStringLiteral("UPDATE CREDIT_NOTES SET RELEATED_REC_REF = :E WHERE CREDIT_NOTE_ID = :ID"),
                                       {{QStringLiteral("E"), entry}, {QStringLiteral("ID"), NoteId}}, transaction);
        });
}

// Fills the note from the invoice the user picked and offers its stocked lines for return. An
// invoice that is missing, not posted or already voided is an error, while false means that it has
// no line to return and another one should be chosen.
bool CreditNoteInvoiceChosen(qint64 InvoiceId)
{
    const QVariantMap inv = ReadDocumentRow(QStringLiteral("SELECT * FROM CUST_INVOICES WHERE INVOICE_ID = :ID"), InvoiceId);
    // Only a posted invoice has a voucher and drawn costs that a return can reverse.
    if (inv.isEmpty() || inv.value(QStringLiteral("POSTED")).toInt() != 1)
        fail("Sale INVOICE was not found");
    if (inv.value(QStringLiteral("VOID")).toInt() == 1)
        fail("The invoice was voided by another credit note");
    const auto value = [&inv](const char* column) { return inv.value(QString::fromLatin1(column)); };
    ClientDataSet& header = *dmSales->cdsCreditNotes;
    if (header.state() == DataSetState::Browse)
        header.edit();
    const auto set = [&header](const char* column, const QVariant& v) { header.fieldByName(QString::fromLatin1(column)).setValue(v); };
    set("INVOICE_ID", InvoiceId);
    // How the customer is paid back: a cash invoice by coupon (or, paid by
    // card, already refunded); a credit invoice he paid owes the refund.
    if (value("CASH").toInt() != 0)
        set("REFUND_METHOD", value("PAYMENT_METHOD").toInt() > 3 ? 4 : 2);
    else
        set("REFUND_METHOD", moneyOf(value("PAYMENT")).isZero() ? 4 : 3);
    // The employee of the sale becomes the note's originator. If the invoice names none, the note
    // keeps what it has, and the department and division below follow the same rule.
    if (value("EMPLOYEE_ID").toInt() != 0)
        set("ORIGINATOR", value("EMPLOYEE_ID"));
    // A description the user has already typed is kept.
    if (header.fieldByName(QStringLiteral("DESCRIPTION")).asString().isEmpty())
        set("DESCRIPTION", tr("Return items from Invoice: ") + QString::number(InvoiceId));
    set("BRANCH_ID", value("BRANCH_ID"));
    if (value("BR_DEP_ID").toInt() != 0)
        set("BR_DEP_ID", value("BR_DEP_ID"));
    if (value("BR_DIV_ID").toInt() != 0)
        set("BR_DIV_ID", value("BR_DIV_ID"));
    set("DISCOUNT", QVariant::fromValue(moneyOf(value("ONTIME_PAY_DISCOUNT"))));
    // The header is posted before any item is added, because the items belong to it.
    header.post();

    // The invoice's stocked items, as sold.
    ClientDataSet& items = *dmSales->cdsCreditNoteItems;
    DbQuery sold(dmMis->sqlConn, QStringLiteral("SELECT ITEM_NO, PART_ID, QUANTITY, PRICE, DISCOUNT FROM CUST_INV_ITEMS"
                                                " WHERE INVOICE_ID = :ID ORDER BY ITEM_NO"));
    sold.setParam(QStringLiteral("ID"), InvoiceId);
    int added = 0;
    for (sold.open(); !sold.eof(); sold.next()) {
        // A part missing from the parts list gives null and is skipped, just like one of group 3
        // or above.
        const QVariant group = dmMain->cdsInvParts->lookup(QStringLiteral("PART_ID"), sold.value(1), QStringLiteral("PART_GROUP"));
        if (group.isNull() || group.toInt() >= 3)
            continue;
        items.append();
        // The invoice's line number is kept, so the numbers may have gaps where lines were
        // skipped.
        items.fieldByName(QStringLiteral("ITEM_NO")).setValue(sold.value(0));
        items.fieldByName(QStringLiteral("PART_ID")).setValue(sold.value(1));
        // The note starts as a return of the full quantity sold. Lowering a line afterwards leaves
        // the difference to the replacement invoice.
        items.fieldByName(QStringLiteral("QUANTITY")).setAsMoney(moneyOf(sold.value(2)));
        items.fieldByName(QStringLiteral("PRICE")).setAsMoney(moneyOf(sold.value(3)));
        items.fieldByName(QStringLiteral("DISCOUNT")).setAsMoney(moneyOf(sold.value(4)));
        items.post();
        ++added;
    }
    // The header has been filled and posted by now, so on false it still carries this invoice
    // until another is chosen.
    if (added == 0) {
        Dialogs::instance().showMessage(DialogKind::Message, {}, tr("This invoice items is fully covered, Select another invoice"));
        return false;
    }
    return true;
}

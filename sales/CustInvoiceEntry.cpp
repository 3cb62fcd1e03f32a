/*
 * Fills in and checks a customer invoice while it is being entered: price and discount of its
 * items, currency, paying account, sale order, department, warehouse and fiscal year. The
 * functions take few arguments because they share state, namely the current rows of the invoice,
 * item, customer and order datasets in dmSales and the lookup lists in dmMain and dmMis. A typical
 * handler finds the master row, puts the invoice or item row into edit through inEdit, sets the
 * dependent fields and leaves posting to the caller. Choosing a sale order and inserting a
 * customer by phone do post. Many refusals are thrown as AppError, so most handlers finish their
 * lookups before changing the row.
 */
#include "sales/CustInvoiceEntry.h"

#include "foundation/AcceptDefault.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/PartServices.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/FilterBuilder.h"
#include "platform/db/DbQuery.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DialogSeam.h"
#include "sales/OwedAmounts.h"
#include "sales/SalesDm.h"
#include "ledger/Shared.h"
#include "sales/PartyRules.h"
#include "sales/SalesDmShared.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"

namespace {
// The item's discount rate (percent): the part's and the invoice's extra.
Money discountRate(qint64 part)
{
    // The lookup gives null both for an unknown part and for a part without a discount; either
    // counts as rate 0, so only the invoice's extra rate remains.
    const QVariant partRate = dmMain->cdsInvParts->lookup(QStringLiteral("PART_ID"), part, QStringLiteral("DISCOUNT"));
    const Money rate = partRate.isNull() ? Money() : Money::fromDouble(partRate.toDouble()).rounded(4);
    return rate + F(*dmSales->cdsCustInvoices, "EXTRA_DISCOUNT_RATE").asMoney();
}

// Works from the row's present QUANTITY and PRICE, so it has to run after either is changed. With
// quantity 3, price 20, a part rate of 5 and an extra rate of 2.5, the gross is 60 and DISCOUNT
// becomes 60 x 7.5 / 100 = 4.5. DISCOUNT is thus an amount for the whole line, not a percentage or
// a per-unit figure.
void setDiscount(ClientDataSet& items)
{
    const Money gross = F(items, "QUANTITY").asMoney().multipliedBy(F(items, "PRICE").asMoney());
    F(items, "DISCOUNT").setAsMoney(gross.multipliedBy(discountRate(F(items, "PART_ID").asLargeInt())).dividedBy(Money::fromInt(100)));
}

// Starts an edit only from Browse. A row that is already being edited or inserted keeps its state,
// so a handler can call this at any time without disturbing a newly appended row.
void inEdit(ClientDataSet& items)
{
    if (items.state() == DataSetState::Browse)
        items.edit();
}
}

void CustInvItemPartChanged()
{
    ClientDataSet& items = *dmSales->cdsCustInvItems;
    ClientDataSet& parts = *dmMain->cdsInvParts;
    // The locate also moves the part list to the item's part; PART_GROUP and LIST_PRICE below are
    // read from that row.
    if (!parts.active() || !parts.locate(QStringLiteral("PART_ID"), F(items, "PART_ID").value()))
        throw AppError(TranslateMessageText(QStringLiteral("Part was not found")));
    inEdit(items);
    // Parts of group 3 and above keep whatever PRICE the row already has.
    if (F(parts, "PART_GROUP").asInteger() < 3)
        F(items, "PRICE").setAsMoney(dmMain->GetPriceNormalizedToCustTypeAndCurrency(
            F(parts, "LIST_PRICE").asMoney(), F(*dmSales->cdsCustInvoices, "CURRENCY_ID").asInteger()));
    // Comes after PRICE is set, since the discount is a share of quantity times price.
    setDiscount(items);
}

void CustInvItemQuantityChanged()
{
    ClientDataSet& items = *dmSales->cdsCustInvItems;
    inEdit(items);
    setDiscount(items);
}

QString CardPaymentText(const QString& CardNumber, int Category, Money FeeShare)
{
    // Separators are dropped before the last four characters are taken, so blanks or dashes in the
    // number don't use up places. A number with fewer than four digits is kept whole.
    QString digits;
    for (const QChar c : CardNumber)
        if (c.isDigit())
            digits += c;
    // Category and fee share travel as one number: category 12 with a share of 0.025 is written as
    // 12.025 after the slash. ReadCardPaymentText can split them again only while the share stays
    // below 1.
    const Money tail = Money::fromInt(Category) + FeeShare;
    return digits.right(4) + u'/' + tail.toString(4);
}

bool ReadCardPaymentText(const QString& Text, int& Category, Money& Share)
{
    // Both results are zeroed first, so a caller that gets false never sees values left from an
    // earlier call.
    Category = 0;
    Share = {};
    const int slash = Text.indexOf(u'/');
    Money tail;
    if (slash < 0 || !Money::tryParse(Text.mid(slash + 1).trimmed(), tail))
        return false;
    // Truncation rather than rounding to nearest keeps the category right for large shares: 12.75
    // gives 12 and 0.75, where rounding would give 13 and -0.25.
    const Money whole = tail.rounded(0, Rounding::TowardZero);
    // raw() is the scaled integer inside Money; dividing by the raw value of 1 removes the scale
    // and leaves the plain category number.
    Category = int(whole.raw() / Money::fromInt(1).raw());
    Share = tail - whole;
    return true;
}

// Settles the customer's currency first and touches the invoice only once that currency is known
// to be in the currency list. A refusal therefore leaves the invoice's fields as they were, with
// the newly chosen CUSTOMER_ID still in place for the caller to deal with.
void CustInvCustomerChosen()
{
    ClientDataSet& invoice = *dmSales->cdsCustInvoices;
    ClientDataSet& customers = *dmSales->cdsCustomers;
    if (!customers.active() || !customers.locate(QStringLiteral("CUSTOMER_ID"), F(invoice, "CUSTOMER_ID").value()))
        throw AppError(TranslateMessageText(QStringLiteral("Customer was not found")));
    // Null and 0 both mean that no currency is set.
    if (F(customers, "CURRENCY_ID").isNull() || F(customers, "CURRENCY_ID").asInteger() == 0) {
        if (!PartyRules::PartyEditingIsAllowed(F(customers, "BRANCH_ID").asInteger()))
            throw AppError(TranslateMessageText(
                QStringLiteral("You are not allowed to change this customer, its currency is not set")));
        customers.edit();
        // Taken from the current row of the branch list; no branch is located here, so the result
        // depends on where that list stands.
        F(customers, "CURRENCY_ID").setValue(F(*dmMis->cdsBranches, "CURRENCY_ID").value());
        customers.post();
        // With an allowance of 0 errors, a result above 0 means the customer's row was not saved,
        // and the choice stops before the invoice takes the currency.
        if (customers.applyUpdates(0) > 0)
            throw AppError(LastErrorText.isEmpty() ? TranslateMessageText(QStringLiteral("Customer was not found")) : LastErrorText);
    }
    const int currency = F(customers, "CURRENCY_ID").asInteger();
    if (!dmMain->cdsCurrency->locate(QStringLiteral("CURRENCY_ID"), currency))
        throw AppError(TranslateMessageText(QStringLiteral("The or currency is not specified, You have to reedit the or information")));
    inEdit(invoice);
    F(invoice, "CURRENCY_ID").setAsInteger(currency);
    const int iso = GetCurrencyIsoId(currency);
    // A currency without an international number empties CC_CURRENCY, so neither 0 nor the
    // previous customer's number stays in it.
    if (iso != 0)
        F(invoice, "CC_CURRENCY").setAsInteger(iso);
    else
        F(invoice, "CC_CURRENCY").clear();
}

// The number is trimmed just as StartCustomerByPhone trims it before storing, so a customer
// entered that way is found again. A failed lookup gives null, which toInt turns into 0.
int FindCustomerByPhone(const QString& Mobile)
{
    const QVariant id = dmSales->cdsCustomers->lookup(QStringLiteral("MOBILE"), Mobile.trimmed(), QStringLiteral("CUSTOMER_ID"));
    return id.toInt();
}

// Checks the right to add customers against the employee's own branch before the list is made
// writable. The new row is left in insert state: the caller must post and apply it, as
// InsertCustomerByPhone does, or cancel it.
int StartCustomerByPhone(const QString& Mobile)
{
    const int branch = CurEmpInt("BRANCH_ID");
    if (!PartyRules::PartyEditingIsAllowed(branch))
        throw AppError(TranslateMessageText(QStringLiteral("You are not allowed to add customers")));
    ClientDataSet& customers = *dmSales->cdsCustomers;
    customers.setReadOnly(false);
    customers.append();
    F(customers, "MOBILE").setAsString(Mobile.trimmed());
    F(customers, "CURRENCY_ID").setValue(dmMis->cdsCompany->fieldByName(QStringLiteral("CURRENCY_ID")).value());
    // The number stands in as the name only when appending the row has not already supplied one.
    if (F(customers, "NAME").isNull())
        F(customers, "NAME").setAsString(Mobile.trimmed());
    return F(customers, "CUSTOMER_ID").asInteger();
}

// Completes the row begun by StartCustomerByPhone by posting it and sending it to the database at
// once.
int InsertCustomerByPhone(const QString& Mobile)
{
    const int id = StartCustomerByPhone(Mobile);
    ClientDataSet& customers = *dmSales->cdsCustomers;
    customers.post();
    if (customers.applyUpdates(0) > 0) {
        // Drops the rejected row from the change log so that it does not linger in the customer
        // list or go out with the next save. Other unsaved changes in that list are dropped with
        // it.
        customers.cancelUpdates();
        throw AppError(LastErrorText);
    }
    return id;
}

// The account is derived in two steps: the invoice currency names a cash category, and that
// category is turned into an account for the employee, branch, department and division. The
// invoice's currency, branch, department and division must therefore be set before this is called.
void CustInvCashAccountChosen()
{
    ClientDataSet& invoice = *dmSales->cdsCustInvoices;
    const QVariant category = dmMain->cdsCurrency->lookup(QStringLiteral("CURRENCY_ID"), F(invoice, "CURRENCY_ID").value(),
                                                          QStringLiteral("CASH_ACCOUNT_ID"));
    inEdit(invoice);
    if (category.isNull() || category.toInt() <= 0) {
        if (!Dialogs::instance().askYesNo(
                {}, TranslateMessageText(QStringLiteral(
                        "The invoice currency Cash Account category for this currency is missing. Do you want to select one?"))))
            throw AppError(TranslateMessageText(QStringLiteral("The invoice currency Cash Account category for invoice not found")));
        // The selection's result is not used here; PAY_ACC_ID is set to 0 and the handler ends
        // without deriving an account.
        dmMain->SelectFinancialCategory(TranslateMessageText(QStringLiteral("Cash Account")));
        F(invoice, "PAY_ACC_ID").setAsLargeInt(0);
        return;
    }
    const qint64 account = dmMain->ConvertFinancialToAnAccount(
        category.toInt(), CurEmpInt("EMPLOYEE_ID"), F(invoice, "BRANCH_ID").asInteger(),
        dmMain->ConvertBranchDepToAccountDep(F(invoice, "BR_DEP_ID").asInteger()),
        dmMain->ConvertBranchDivToAccountDiv(F(invoice, "BR_DIV_ID").asInteger()), -1, -1, -1);
    // Any result that is not a positive account is stored as 0, the same value that
    // CustInvBankChosen uses when no bank is picked.
    F(invoice, "PAY_ACC_ID").setAsLargeInt(account > 0 ? account : 0);
}

void CustInvBankChosen(int BankId, const QString& CheckNo)
{
    ClientDataSet& invoice = *dmSales->cdsCustInvoices;
    inEdit(invoice);
    // Without a bank only PAY_ACC_ID changes; PAYMENT_CARD_NO keeps its content.
    if (BankId == 0) {
        Dialogs::instance().showMessage(DialogKind::Message, {},
                                        TranslateMessageText(QStringLiteral("No selection, cash account will be used")));
        F(invoice, "PAY_ACC_ID").setAsLargeInt(0);
        return;
    }
    const QVariant account = dmMain->cdsBanks->lookup(QStringLiteral("BANK_ID"), BankId, QStringLiteral("GLACCOUNT_ID"));
    // Null covers both an unknown bank and a bank that has no ledger account.
    if (account.isNull())
        throw AppError(TranslateMessageText(QStringLiteral("Bank was not found")));
    F(invoice, "PAY_ACC_ID").setAsLargeInt(account.toLongLong());
    // Longer cheque or transfer numbers are cut to their first 30 characters.
    F(invoice, "PAYMENT_CARD_NO").setAsString(CheckNo.left(30));
}

// Follows the card to its bank and the bank to its ledger account. Both lookups come before
// inEdit, so a missing card or bank leaves the invoice unchanged.
void CustInvCardChosen(int CardId, const QString& CardNumber)
{
    ClientDataSet& invoice = *dmSales->cdsCustInvoices;
    const QVariant card = dmMain->cdsCreditCards->lookup(QStringLiteral("CARD_ID"), CardId,
                                                         QStringLiteral("BANK_ID;ACCOUNT_ID;FEE_RATE"));
    if (card.isNull())
        throw AppError(TranslateMessageText(QStringLiteral("Bank was not found")));
    // A lookup of several fields answers a list in the order they were named: 0 is BANK_ID, 1 is
    // ACCOUNT_ID and 2 is FEE_RATE. Changing the field list means changing these indexes too.
    const QVariantList values = card.toList();
    const QVariant bankAccount =
        dmMain->cdsBanks->lookup(QStringLiteral("BANK_ID"), values.value(0), QStringLiteral("GLACCOUNT_ID"));
    if (bankAccount.isNull())
        throw AppError(TranslateMessageText(QStringLiteral("Bank was not found")));
    // This account is not the one that is paid into; it only yields the financial category written
    // into the card text. Without it the category is 0.
    const qint64 cardAccount = values.value(1).toLongLong();
    inEdit(invoice);
    F(invoice, "PAY_ACC_ID").setAsLargeInt(bankAccount.toLongLong());
    // CARD_ID is set only where the invoice dataset has such a field.
    if (Field* cardId = invoice.findField(QStringLiteral("CARD_ID")))
        cardId->setAsInteger(CardId);
    F(invoice, "PAYMENT_CARD_NO")
        .setAsString(CardPaymentText(CardNumber, cardAccount != 0 ? dmMain->GetAccFinanComp(cardAccount) : 0,
                                     CardFeeShare(values.value(2))));
}

// Reads the order's items completely before changing the invoice, so an order without items, or
// with none ready to invoice, leaves the invoice as it was. After that the header is filled and
// posted, the items are appended, and the totals are worked out last.
int CustInvOrderChosen(qint64 OrderId)
{
    ClientDataSet& invoice = *dmSales->cdsCustInvoices;
    ClientDataSet& items = *dmSales->cdsCustInvItems;
    ClientDataSet& orders = *dmSales->cdsSaleOrders;
    if (!orders.active() || !orders.locate(QStringLiteral("ORDER_ID"), OrderId))
        throw AppError(TranslateMessageText(QStringLiteral("Sale order was not found")));
    // Rereads the order's row, because its header fields are copied into the invoice below and the
    // list may hold older values.
    refreshRecord(orders);
    struct OrderItem {
        qint64 part;
        Money quantity;
        Money price;
    };
    QList<OrderItem> delivered;
    int found = 0;
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT PART_ID, QUANTITY, PRICE, DELIVERED, COMPLETED FROM SALE_ORDER_ITEMS"
                                                 " WHERE ORDER_ID = :ID ORDER BY ITEM_NO"));
    query.setParam(QStringLiteral("ID"), OrderId);
    // A null amount reads as zero, so a row whose DELIVERED is null counts as delivered only if
    // its quantity is zero or null as well.
    const auto money = [&query](int column) {
        const QVariant v = query.value(column);
        return v.isNull() ? Money() : v.value<Money>();
    };
    for (query.open(); !query.eof(); query.next()) {
        ++found;
        // Takes rows delivered in full or marked completed, always with the delivered quantity. Of
        // 10 ordered and 6 delivered, a completed row gives an invoice item of 6, while one not
        // completed is left out.
        if (money(3) == money(1) || query.value(4).toInt() == 1)
            delivered.append({query.value(0).toLongLong(), money(3), money(2)});
    }
    query.close();
    if (found == 0)
        throw AppError(TranslateMessageText(QStringLiteral("No items were found for sale order: ")) + QString::number(OrderId));
    if (delivered.isEmpty())
        return 0;
    inEdit(invoice);
    // Kept for the handler below, which puts it back if the items can't be entered.
    const QVariant previousOrder = F(invoice, "ORDER_ID").value();
    F(invoice, "ORDER_ID").setAsLargeInt(OrderId);
    for (const char* copied : {"BR_DEP_ID", "BR_DIV_ID", "ORIGINATOR"})
        F(invoice, copied).setValue(F(orders, copied).value());
    // A description the user has already typed wins over the order's title; one made of blanks
    // only counts as empty.
    if (F(invoice, "DESCRIPTION").asString().trimmed().isEmpty())
        F(invoice, "DESCRIPTION").setAsString(F(orders, "TITLE").asString());
    F(invoice, "CURRENCY_ID").setValue(F(orders, "CURRENCY_ID").value());
    F(invoice, "STORE_ID").setValue(F(orders, "STORE_ID").value());
    invoice.post();
    try {
        items.setReadOnly(false);
        if (!items.active())
            items.open();
        for (const OrderItem& item : std::as_const(delivered)) {
            items.append();
            F(items, "PART_ID").setAsLargeInt(item.part);
            F(items, "QUANTITY").setAsMoney(item.quantity);
            F(items, "PRICE").setAsMoney(item.price);
            // The order's price is taken as agreed: the discount is set to zero and not derived
            // from the part's and invoice's rates.
            F(items, "DISCOUNT").setAsMoney(Money());
            items.post();
        }
    } catch (const AppError&) {
        // Removes the items entered so far, along with any other pending item changes, so that no
        // half-copied order remains. The header was posted before the loop, hence the new inEdit
        // before its ORDER_ID is restored. The error then goes on to the caller.
        items.cancelUpdates();
        inEdit(invoice);
        F(invoice, "ORDER_ID").setValue(previousOrder);
        throw;
    }
    dmSales->SetCustInvCalculateTotals();
    return int(delivered.size());
}

// Deletes only in the dataset; nothing is applied to the database here. A closed item dataset
// counts as having nothing to delete.
void DeleteCustInvItems()
{
    ClientDataSet& items = *dmSales->cdsCustInvItems;
    if (!items.active())
        return;
    items.setReadOnly(false);
    // Settles a row that is still being edited before the deletions start.
    items.checkBrowseMode();
    while (!items.isEmpty()) {
        // Going back to the first row each time makes the loop independent of where the cursor
        // lands after a deletion.
        items.first();
        items.deleteRecord();
    }
}

namespace {
// " ID      NAME ", a line break, then per row of the query (a customer's
// key) the key, four blanks and the customer's name, one a line; empty when
// the query has no row.
QString customerListText(DbQuery& query, const QString& title)
{
    ClientDataSet& customers = *dmSales->cdsCustomers;
    QString text;
    for (query.open(); !query.eof(); query.next()) {
        const QVariant customer = query.value(0);
        // With the customer list closed, or a key missing from it, the line still appears with its
        // key and an empty name.
        const QVariant name = customers.active() ? customers.lookup(QStringLiteral("CUSTOMER_ID"), customer, QStringLiteral("NAME"))
                                                 : QVariant();
        text += customer.toString() + QStringLiteral("    ") + name.toString() + u'\n';
    }
    return text.isEmpty() ? QString() : title + u'\n' + text;
}
}

// Limited to the branch of the current employee, and a null INVOICED counts as not invoiced. The
// query returns one row per order, so a customer with two such orders is listed twice.
QString OutstandingSaleOrderCustomers()
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT CUSTOMER_ID FROM SALE_ORDERS WHERE STATUS IN (3, 4)"
                                                 " AND COALESCE(INVOICED, 0) = 0 AND BRANCH_ID = :BRANCH ORDER BY ORDER_ID"));
    query.setParam(QStringLiteral("BRANCH"), CurEmpValue("BRANCH_ID"));
    return customerListText(query, QStringLiteral(" ID      NAME "));
}

void DocumentFiscalYearChosen(ClientDataSet& Document)
{
    ClientDataSet& years = *dmMain->cdsFiscalYears;
    const QVariant chosen = F(Document, "FISCAL_YEAR").value();
    if (chosen.isNull() || !years.active())
        return;
    // Must be tested before the locate, which would make the two values equal. When the list
    // already stands on the chosen year, the document's PERIOD is kept.
    if (F(years, "FISCAL_YEAR_START").value() == chosen)
        return;
    years.locate(QStringLiteral("FISCAL_YEAR_START"), chosen);
    inEdit(Document);
    // The earlier period was chosen under another year, so the user has to pick one again.
    F(Document, "PERIOD").clear();
}

void CustInvFiscalYearChosen()
{
    DocumentFiscalYearChosen(*dmSales->cdsCustInvoices);
}

// Both bounds are exclusive. For a year starting on 1 January 2024 the filter admits end dates
// from 2 January to 31 December 2024, which takes in the twelve month ends and leaves out a period
// ending on the first day itself.
QString FiscalYearPeriodsFilter(const QVariant& FiscalYearStart)
{
    if (FiscalYearStart.isNull() || FiscalYearStart.toInt() == 0)
        return {};
    const QDate start = fromDayNumber(FiscalYearStart.toInt());
    return QStringLiteral("END_DATE > ") + filterLiteral(start) + QStringLiteral(" AND END_DATE < ")
           + filterLiteral(start.addMonths(12));
}

// ---- The entry rules of the invoice frame's header and grid ----

namespace {
ClientDataSet& invoiceHeader()
{
    return *dmSales->cdsCustInvoices;
}

bool hasItems()
{
    const ClientDataSet& items = *dmSales->cdsCustInvItems;
    return items.active() && !items.isEmpty();
}

// The part of the current item in the part list; null when it is not there.
ClientDataSet* itemPart()
{
    // This is the shared part list, and the locate moves its current row. Callers read the part's
    // fields through the returned dataset, so they must do so before anything else moves it.
    ClientDataSet& parts = *dmMain->cdsInvParts;
    const QVariant part = F(*dmSales->cdsCustInvItems, "PART_ID").value();
    if (part.isNull() || !parts.active() || !parts.locate(QStringLiteral("PART_ID"), part))
        return nullptr;
    return &parts;
}
}

// Nothing is changed until the user agrees. The sale order goes together with the items because
// they may have been copied from it by CustInvOrderChosen.
bool CustInvLetItemsGoForAnotherCustomer()
{
    if (!Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Old order items will be deleted. Continue?")))) {
        ShowTranslatedMessage(QStringLiteral("changes aborted"));
        return false;
    }
    DeleteCustInvItems();
    ClientDataSet& invoice = invoiceHeader();
    inEdit(invoice);
    F(invoice, "ORDER_ID").clear();
    return true;
}

// Tests run from warehouse to customer to sale order, and the first gap found is reported alone. A
// missing choice gives a message and a result, whereas a customer absent from the list is thrown
// as an error. It is more than a check: it can put the invoice into edit and fill in its currency.
TInvoiceItemsBlock CustInvItemsBlock()
{
    ClientDataSet& invoice = invoiceHeader();
    if (F(invoice, "STORE_ID").asInteger() == 0) {
        ShowTranslatedMessage(QStringLiteral("Select a warehouse "));
        return TInvoiceItemsBlock::Warehouse;
    }
    if (F(invoice, "CUSTOMER_ID").asInteger() == 0) {
        ShowTranslatedMessage(QStringLiteral("Select a customer "));
        return TInvoiceItemsBlock::Customer;
    }
    ClientDataSet& customers = *dmSales->cdsCustomers;
    if (!customers.active() || !customers.locate(QStringLiteral("CUSTOMER_ID"), F(invoice, "CUSTOMER_ID").value()))
        throw AppError(TranslateMessageText(QStringLiteral("Customer was not found")));
    if (F(invoice, "CURRENCY_ID").asInteger() == 0) {
        inEdit(invoice);
        const QVariant own = F(customers, "CURRENCY_ID").value();
        // The customer list was located above, so this is the invoice customer's own currency;
        // null or 0 there falls back to the company's.
        F(invoice, "CURRENCY_ID").setValue(own.toInt() != 0 ? own : CompanyCurrencyId());
    }
    // An invoice that already has an order or items passes here, so the question about a missing
    // sale order comes up only before the first item.
    if (F(invoice, "ORDER_ID").asLargeInt() > 0 || hasItems())
        return TInvoiceItemsBlock::None;
    return TfmAcceptDefault().SelectOrSetDefaultAction(
               TranslateMessageText(QStringLiteral("Sure you want to enter an Invoice not related to an existing sale order?")),
               QStringLiteral("ReConfirmInvoiceBlankWO"), QStringLiteral("USER_CONFIG"))
               ? TInvoiceItemsBlock::None
               : TInvoiceItemsBlock::Order;
}

// Unlike CustInvItemPartChanged, a missing part ends this quietly, since the user may be leaving
// the column with nothing chosen.
void CustInvPartColumnLeft()
{
    ClientDataSet* part = itemPart();
    if (!part || F(*part, "PART_GROUP").asInteger() >= 3)
        return;
    ClientDataSet& items = *dmSales->cdsCustInvItems;
    inEdit(items);
    const Money listPrice = F(*part, "LIST_PRICE").asMoney();
    // Compares the list price as stored, before it is converted to the invoice currency. An equal
    // price is warned of too, and the warning does not stop the price from being taken.
    if (listPrice <= F(*part, "LAST_COST").asMoney())
        ShowTranslatedMessage(QStringLiteral("WARNING: List price is less than item cost"));
    F(items, "PRICE").setAsMoney(dmMain->GetPriceNormalizedToCustTypeAndCurrency(listPrice, F(invoiceHeader(), "CURRENCY_ID").asInteger()));
}

bool CustInvQuantityIsShort()
{
    ClientDataSet* part = itemPart();
    if (!part || F(*part, "PART_GROUP").asInteger() >= 3)
        return false;
    const double available =
        GetPartAvailableQuant(F(*part, "PART_ID").asLargeInt(), F(invoiceHeader(), "STORE_ID").asInteger());
    // An availability of -1 is not compared and counts as not short. The double is rounded to four
    // decimals before the comparison; with 5 available, a quantity of 5 passes and 5.0001 is
    // short.
    return available != -1 && F(*dmSales->cdsCustInvItems, "QUANTITY").asMoney() > Money::fromDouble(available).rounded(4);
}

void CustInvCashChanged()
{
    ClientDataSet& invoice = invoiceHeader();
    inEdit(invoice);
    if (F(invoice, "CASH").asInteger() == 1) {
        // Without a customer CC_CURRENCY is left alone; CustInvCustomerChosen sets it once one is
        // picked.
        if (F(invoice, "CUSTOMER_ID").asInteger() != 0)
            F(invoice, "CC_CURRENCY").setAsInteger(GetCurrencyIsoId(F(invoice, "CURRENCY_ID").asInteger()));
        return;
    }
    F(invoice, "PAY_ACC_ID").clear();
    F(invoice, "PAYMENT_CARD_NO").clear();
}

namespace {
// The row of a currency in the country-currency list: its country's row
// when the currency names its country (one row for a currency that many
// countries share), else the rows of its international number.
QString paymentCurrencyRow(int currency)
{
    const int country =
        dmMain->cdsCurrency->lookup(QStringLiteral("CURRENCY_ID"), currency, QStringLiteral("CONT_CODE")).toInt();
    // The country is used only if the list really has a currency for it; otherwise the filter
    // would match nothing. Country 7 gives "CONT_ID = 7" when listed, else a currency with
    // international number 978 gives "CURR_ID = 978".
    if (country > 0 && !dmMain->cdsContCurrData->lookup(QStringLiteral("CONT_ID"), country, QStringLiteral("CURR_ID")).isNull())
        return QStringLiteral("CONT_ID = %1").arg(country);
    const int iso = GetCurrencyIsoId(currency);
    if (iso <= 0)
        throw AppError(TranslateMessageText(QStringLiteral("Currency was not found")));
    return QStringLiteral("CURR_ID = %1").arg(iso);
}
}

// Joins two complete conditions with "or". When the invoice is in the company currency, both are
// the same and select the same rows. Either currency being unknown makes the whole call fail.
QString PaymentCurrencyFilter()
{
    return paymentCurrencyRow(F(invoiceHeader(), "CURRENCY_ID").asInteger()) + QStringLiteral(" or ")
           + paymentCurrencyRow(CompanyCurrencyId().toInt());
}

void CustInvDepartmentChosen()
{
    ClientDataSet& invoice = invoiceHeader();
    const qint64 order = F(invoice, "ORDER_ID").asLargeInt();
    if (order > 0) {
        const QVariant ordered = dmSales->cdsSaleOrders->active()
                                     ? dmSales->cdsSaleOrders->lookup(QStringLiteral("ORDER_ID"), order, QStringLiteral("BR_DEP_ID"))
                                     : QVariant();
        // The department is put back before the error is thrown, so the row no longer holds the
        // refused choice when the message appears.
        inEdit(invoice);
        F(invoice, "BR_DEP_ID").setValue(ordered);
        throw AppError(TranslateMessageText(QStringLiteral("Error: you can not change the sale order department")));
    }
    const QVariant originator = DepartmentOriginator(F(invoice, "BR_DEP_ID").value());
    // Without an originator for the department, the invoice keeps the one it has.
    if (originator.isNull())
        return;
    inEdit(invoice);
    F(invoice, "ORIGINATOR").setValue(originator);
}

void CustInvStoreChosen()
{
    const int store = F(invoiceHeader(), "STORE_ID").asInteger();
    // A default that is already set is never replaced here, so the question stops coming once the
    // user has agreed to it.
    if (store == 0 || Globals::PrefRec.Inventory.WareHouse != 0)
        return;
    if (!Dialogs::instance().askYesNo(
            {}, TranslateMessageText(QStringLiteral("Do you want to set this Warehouse as the default warehouse"))))
        return;
    // Set in memory first, because the call that follows takes no argument and writes the
    // preferences held there.
    Globals::PrefRec.Inventory.WareHouse = store;
    Globals::WriteInventoryPrefs();
}

QString ReplacementOfInvoiceText()
{
    const qint64 note = F(invoiceHeader(), "CREDIT_NOTE_ID").asLargeInt();
    if (note <= 0)
        return {};
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT INVOICE_ID FROM CREDIT_NOTES WHERE CREDIT_NOTE_ID = :NOTE"));
    query.setParam(QStringLiteral("NOTE"), note);
    query.open();
    // A credit note that is not found and one without an invoice number both end as 0 below, and
    // so as an empty text.
    const QVariant returned = query.eof() ? QVariant() : query.value(0);
    query.close();
    return returned.toLongLong() != 0 ? TranslateMessageText(QStringLiteral("Replacement of invoice: ")) + returned.toString()
                                      : QString();
}

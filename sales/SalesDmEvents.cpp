// The dataset events of the sales data module: details opened and closed
// with their masters, orders and filters, checks before posting, and the
// keys, references and defaults of new records.

#include "sales/SalesDm.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FilterBuilder.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QDateTime>

using Globals::PrefRec;

// Ties detail datasets to a master by wrapping its events. The afterOpen step keeps and first runs
// whatever handler was there, so repeated set-up calls stack up. beforeClose is assigned outright,
// so a closing handler set earlier, also by a former call for the same master, is replaced. The
// two lists may differ: a detail named only in opening stays open when the master closes.
void TdmSales::openWith(ClientDataSet* master, QList<ClientDataSet*> opening, QList<ClientDataSet*> closing)
{
    // Holds the details of the latest call only. A second call for the same master replaces this
    // entry, though the earlier details still open through the chained afterOpen.
    m_openedWith[master] = opening;
    master->afterOpen = [previous = master->afterOpen, opening](ClientDataSet& ds) {
        if (previous)
            previous(ds);
        // A detail that is already open is left alone, so it keeps its rows and position when the
        // master opens again.
        for (ClientDataSet* detail : opening)
            if (!detail->active())
                detail->open();
    };
    // Runs before the master closes, so the details go while the master's current row can still be
    // read.
    master->beforeClose = [closing](ClientDataSet&) {
        for (ClientDataSet* detail : closing)
            detail->close();
    };
}

namespace {
// Wraps afterOpen the other way round from openWith: the index comes first and the previous
// handler after it. So when openWith was called earlier for the same dataset, its details open
// only once the master is sorted and stands on its first row.
void addIndexOnOpen(ClientDataSet* dataSet, const QString& name, const QString& fields, const QString& descending = {},
                    bool use = false)
{
    // The strings are captured by value because the handler runs long after the caller's
    // temporaries are gone.
    dataSet->afterOpen = [previous = dataSet->afterOpen, name, fields, descending, use](ClientDataSet& ds) {
        // The handler runs at each opening, and an index that is still there from an earlier one
        // must not be added again under the same name.
        if (!ds.indexNames().contains(name))
            ds.addIndex(name, fields, {}, descending);
        // The order in use starts at its first row, as the list shows it
        // from the top: the index keeps the row read first, which it may
        // put anywhere.
        if (use) {
            ds.setIndexName(name);
            ds.first();
        }
        if (previous)
            previous(ds);
    };
}

// A field the lists show through another (a 0/1 flag through its Yes/No
// lookup) is hidden each time the dataset opens.
void hideOnOpen(ClientDataSet* dataSet, const char* fieldName)
{
    // Chained like the index set-up, so the order of the set-up calls may change without losing a
    // handler. A dataset without the field is passed over, as findField then gives null.
    dataSet->afterOpen = [previous = dataSet->afterOpen, name = QString::fromLatin1(fieldName)](ClientDataSet& ds) {
        if (Field* field = ds.findField(name))
            field->setVisible(false);
        if (previous)
            previous(ds);
    };
}

void setZero(ClientDataSet& ds, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        F(ds, name).setAsInteger(0);
}

void setZeroMoney(ClientDataSet& ds, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        F(ds, name).setAsMoney(Money());
}

// The day comes from the computer's local clock at the moment of the call. The handlers call it
// for each new record, so a program left running past midnight gives the new date.
QDate today(int addDays = 0)
{
    return QDate::currentDate().addDays(addDays);
}

// EMPLOYEE_ID and, where the table has it, ORIGINATOR: the current employee.
void creator(ClientDataSet& ds)
{
    F(ds, "EMPLOYEE_ID").setValue(CurEmpValue("EMPLOYEE_ID"));
    if (Field* originator = ds.findField(QStringLiteral("ORIGINATOR")))
        originator->setValue(CurEmpValue("EMPLOYEE_ID"));
}

// BRANCH_ID, and BR_DEP_ID and BR_DIV_ID (where the table has them, when
// not 0): the current employee's.
void organisation(ClientDataSet& ds)
{
    F(ds, "BRANCH_ID").setValue(CurEmpValue("BRANCH_ID"));
    const struct {
        const char* column;
        const char* employee;
    } units[] = {{"BR_DEP_ID", "DEPARTMENT_ID"}, {"BR_DIV_ID", "DIVISION_ID"}};
    // Only the two unit columns are conditional. A department or division of 0 leaves the column
    // as it was rather than storing 0 as if it were a unit.
    for (const auto& unit : units)
        if (Field* field = ds.findField(QString::fromLatin1(unit.column)); field && CurEmpInt(unit.employee) != 0)
            field->setValue(CurEmpValue(unit.employee));
}

// The working period: the preferences' active posting period when set,
// else the period that holds today (in the fiscal year that holds today,
// else in the working year).
QDate workingPeriod()
{
    // Kept for two uses: as the answer when it matches the preference, and as the fallback when no
    // fiscal year holds today.
    const QDate preferred = dmMain->GetCurFiscalPeriod();
    // The preference is a day number, with 0 for not set. It counts only when GetCurFiscalPeriod
    // returned that very day; a date that it found in some other way does not pass, and today's
    // period is tried instead.
    if (PrefRec.Acc.ActivePostingPeriod != 0 && preferred == fromDayNumber(PrefRec.Acc.ActivePostingPeriod))
        return preferred;
    const QDate today = QDate::currentDate();
    const int todaysYear = dmMain->GetFiscalYearFromPeriod(today);
    // A year of 0 means that no fiscal year holds today. The result may then be an invalid date or
    // lie outside the working year, which postingPeriod checks for.
    return todaysYear != 0 ? dmMain->GetPeriodOfAdate(today, todaysYear) : preferred;
}

// FISCAL_YEAR and PERIOD: the working year and period; both cleared when
// the period lies outside the year.
void postingPeriod(ClientDataSet& ds)
{
    // Writes both fields or leaves both empty, so a new document never starts with a year and a
    // period that contradict each other. An empty pair is left for the user to fill in.
    Field& year = F(ds, "FISCAL_YEAR");
    Field& period = F(ds, "PERIOD");
    try {
        const int start = dmMain->GetCurFiscalYear();
        const QDate end = workingPeriod();
        // The year is stored as the day number of its first day, not as a number such as 2024,
        // which is why fromDayNumber can turn it back into a date below.
        year.setAsInteger(start);
        period.setAsDate(end);
        const QDate first = fromDayNumber(start);
        // The upper bound is exclusive. For a year that starts on 1 January 2024, 31 December 2024
        // is accepted and 1 January 2025 is not. Adding months instead of 365 days keeps this
        // right in leap years and for years that start in another month.
        if (!end.isValid() || end < first || end >= first.addMonths(12)) {
            year.clear();
            period.clear();
        }
    } catch (const AppError&) {
        // No working year or period: the user chooses them.
        year.clear();
        period.clear();
    }
}

// Row numbers start at 1, so recordCount() is the number of the last row.
QVariant codeAt(ClientDataSet& list, const QString& column, int recNo)
{
    return list.valueAt(recNo, list.fieldByName(column));
}

// The preferred code rule: nothing when the list is empty; a preference
// below 1 takes the code of the list's current row; a higher one is capped
// at the code of its last row. The field then takes the preference, which
// changes in memory only.
void preferredCode(Field& field, int& preference, ClientDataSet* list, const QString& column = QStringLiteral("CODE"))
{
    // Both the field and the preference stay untouched here, so a list that is not loaded yet does
    // not wipe a stored preference.
    if (!list || !list->active() || list->isEmpty())
        return;
    // The preference is a reference into PrefRec, so what is picked for this record is also the
    // starting point of the next one. With codes 1, 2 and 3 and the list standing on 2, a
    // preference of 0 becomes 2; a preference of 7 becomes 3.
    if (preference < 1) {
        preference = list->fieldByName(column).asInteger();
    } else {
        // The last row's code stands for the highest one, which holds when the list is in code
        // order. A preference below it is taken as it is, without looking for a row that has it.
        const int last = codeAt(*list, column, list->recordCount()).toInt();
        if (last < preference)
            preference = last;
    }
    field.setAsInteger(preference);
}

// The preferred code of a list whose preference below 1 first looks for a
// row (the employee's branch store, the company currency).
void preferredCodeFrom(Field& field, int& preference, ClientDataSet* list, const QString& column,
                       const QString& findColumn, const QVariant& findValue)
{
    // Moves the current row of the shared list, since preferredCode reads its code from there. The
    // result of the search is not looked at: whichever row is current afterwards supplies the
    // code. With a preference of 1 or more the list does not move.
    if (list && list->active() && preference < 1 && !findValue.isNull())
        list->locate(findColumn, findValue);
    preferredCode(field, preference, list, column);
}

void preferredStore(ClientDataSet& ds)
{
    // Writes the chosen store back to the warehouse preference, which invoices and purchase orders
    // share and new sale orders read directly. The store picked for one kind of document is
    // therefore offered for the others too.
    preferredCodeFrom(F(ds, "STORE_ID"), PrefRec.Inventory.WareHouse, dmMain->cdsStores, QStringLiteral("STORE_ID"),
                      QStringLiteral("BRANCH_ID"), CurEmpValue("BRANCH_ID"));
}

QVariant companyCurrency()
{
    return CompanyCurrencyId();
}

// The preferred currency; a preference that names no currency of this book
// (one kept from another company's book) gives way to the company's own.
void preferredCurrency(ClientDataSet& ds, int& preference)
{
    // An unknown currency must be reset before the general rule runs, as that would merely cap it.
    // With currencies 1 to 3, company currency 2 and a preference of 5, capping would give 3;
    // resetting to 0 leads to the search, which gives 2.
    ClientDataSet* currencies = dmMain->cdsCurrency;
    // The check needs an open list. While the list is closed the preference is kept, because
    // nothing can be said about whether it exists.
    if (preference >= 1 && currencies && currencies->active()
        && currencies->lookup(QStringLiteral("CURRENCY_ID"), preference, QStringLiteral("CURRENCY_ID")).isNull())
        preference = 0;
    preferredCodeFrom(F(ds, "CURRENCY_ID"), preference, dmMain->cdsCurrency, QStringLiteral("CURRENCY_ID"),
                      QStringLiteral("CURRENCY_ID"), companyCurrency());
}

// A name as compared with the country list: without its vowel and
// doubling marks ("السعودية" is "السّعوديّة"), letter case ignored.
QString comparedName(const QString& name)
{
    QString bare;
    for (const QChar c : name) {
        // Only marks stored as characters of their own are dropped. A letter that carries its
        // accent within a single character keeps it, as the text is not decomposed first.
        if (c.category() != QChar::Mark_NonSpacing)
            bare.append(c);
    }
    return bare.trimmed().toCaseFolded();
}

// The country code of a country name of the country list (null when the
// name is not there).
QVariant countryCode(const QString& name)
{
    // Compares the names row by row instead of using lookup, because both sides have to go through
    // comparedName first. The first matching row wins.
    ClientDataSet* countries = dmMis->cdsCountryNames;
    if (!countries || !countries->active() || name.isEmpty())
        return {};
    const Field& names = countries->fieldByName(QStringLiteral("NAME"));
    const Field& codes = countries->fieldByName(QStringLiteral("CONT_ID"));
    // Prepared once, outside the loop, as it is the same for each row.
    const QString wanted = comparedName(name);
    for (int row = 1; row <= countries->recordCount(); ++row) {
        if (comparedName(countries->valueAt(row, names).toString()) == wanted)
            return countries->valueAt(row, codes);
    }
    return {};
}

// The party's town, job title and country preferences.
// A new party's town, state, contact job title and country as the
// preferences give them; a town, state or country not set is the current
// branch's, so a new company's parties start where the company is.
void placeDefaults(ClientDataSet& ds, const QString& city, const QString& state, const QString& jobTitle,
                   const QString& country)
{
    ClientDataSet* branches = dmMis->cdsBranches;
    // Without an open branch list that has a row, empty preferences simply stay empty.
    const bool branch = branches && branches->active() && !branches->isEmpty();
    // The preference wins whenever it has text. Otherwise the column is read from the branch
    // list's current row, so the result depends on where that list stands.
    const auto orBranch = [&](const QString& text, const char* column) {
        return text.isEmpty() && branch ? F(*branches, column).asString() : text;
    };
    // The text is cut to the column's own width, since a preference or a branch's town may be
    // longer than the party table allows.
    F(ds, "CITY").setAsString(orBranch(city, "CITY").left(F(ds, "CITY").size()));
    F(ds, "STATE").setAsString(orBranch(state, "STATE").left(F(ds, "STATE").size()));
    F(ds, "CONTACT_JOB_TITLE").setAsString(jobTitle.left(F(ds, "CONTACT_JOB_TITLE").size()));
    // When the country comes from the branch, its stored code is used directly, which avoids a
    // search by name. The name is looked up only for a preference, or for a branch that has no
    // code; a name that is not found leaves the party's country null.
    const bool branchCountry = country.isEmpty() && branch && !F(*branches, "COUNTRY_CODE").isNull();
    F(ds, "COUNTRY_CODE").setValue(branchCountry ? F(*branches, "COUNTRY_CODE").value()
                                                 : countryCode(orBranch(country, "COUNTRY")));
}

// The document reference of a new sale order or invoice: the branch's
// common reference, "-" and the last three digits of its key.
QString documentReference(const char* defaultPrefix, const char* prefixField, qint64 key)
{
    // The prefix is translated first and serves as the default beside the named preference field.
    // Only the end of the key is added: keys 1345 and 2345 both give 345, so the suffix alone does
    // not tell two documents apart.
    return dmMain->GetCommonRefKey(TranslateMessageText(QString::fromLatin1(defaultPrefix)),
                                   QString::fromLatin1(prefixField))
           + u'-' + TdmMain::GetTheKeyLast3Digit(key);
}
}

// The order of the calls matters, as some handlers are chained and others assigned outright.
// Wrapping helpers can follow each other freely, but a plain assignment to an event drops what was
// wrapped before it, so it has to come first for that dataset.
void TdmSales::SetUpEvents()
{
    for (const SalesDocument& document : SalesDocuments(*this)) {
        ClientDataSet* header = document.Header();
        ClientDataSet* items = document.Items();
        // A document may have no items dataset. The items of cdsCashVendInv are left out on
        // purpose of this pairing, so opening or closing that header does not reach them from
        // here.
        if (items && header != cdsCashVendInv)
            openWith(header, {items}, {items});
        // Each wrapper runs its own step before the earlier ones, so on opening the date index
        // comes first, then this one, and the items last. Where the date order is in use, the
        // items thus open for the first row in that order.
        addIndexOnOpen(header, QStringLiteral("ndxId"), document.headerKey);
        // The latest date first, and within a date the latest document.
        const QString byDate = document.dateField + u';' + document.headerKey;
        // The same column list is passed as the fields and as the descending ones, so both the
        // date and the key run downwards. The index is added for each document but put in use only
        // where dateOrder says so.
        addIndexOnOpen(header, QStringLiteral("ndxDate"), byDate, byDate, document.dateOrder);
        if (!items)
            continue;
        // An item being inserted when the items are read again is dropped
        // with the other pending changes.
        items->beforeRefresh = [previous = items->beforeRefresh](ClientDataSet& ds) {
            // The test looks at the current row, but cancelUpdates drops all pending changes of
            // the dataset. If the current row is not a new one, nothing is cancelled here, even
            // when other rows have changes.
            if (ds.changeCount() > 0 && ds.updateStatus() == UpdateStatus::Inserted)
                ds.cancelUpdates();
            if (previous)
                previous(ds);
        };
    }
    cdsPurOrders->afterClose = [this](ClientDataSet&) { cdsPurOrdItems->close(); };
    // A sale order's line shows whether it is done by its "Done" lookup.
    hideOnOpen(cdsSaleOrdItems, "COMPLETED");
    // Puts the payment items in order of payment and then item number as soon as they open.
    addIndexOnOpen(cdsPayItems, QStringLiteral("ndxPayItem"), QStringLiteral("PAYMENT_ID;ITEM_NO"), {}, true);
    addIndexOnOpen(cdsNonInvoicedSaleOrd, QStringLiteral("ndxCustomer"), QStringLiteral("CUSTOMER_ID"), {}, true);

    addIndexOnOpen(cdsCustomers, QStringLiteral("ndxName"), QStringLiteral("NAME"));
    // The account totals are opened with the customers but not closed with them. As openWith skips
    // a detail that is open already, they are not read again when the customers reopen. The vendor
    // totals below work the same way.
    openWith(cdsCustomers, {cdsCustHistory, cdsSitesByCust, cdsContByCust, cdsCustAccTotals},
             {cdsCustHistory, cdsSitesByCust, cdsContByCust});
    addIndexOnOpen(cdsVendors, QStringLiteral("ndxName"), QStringLiteral("NAME"));
    openWith(cdsVendors, {cdsVendHistory, cdsVendPartsByVend, cdsContByVend, cdsVendAccTotals, cdsVendPartLu},
             {cdsVendHistory, cdsVendPartsByVend, cdsContByVend, cdsVendPartLu});
    openWith(cdsShipers, {cdsContByShiper}, {cdsContByShiper});
    // Contacts of other branches stay hidden.
    for (ClientDataSet* contacts : {cdsContByCust, cdsContByVend, cdsContByShiper})
        contacts->afterOpen = [](ClientDataSet& ds) {
            // The filter is built at each opening, so it follows the employee who is current at
            // that time. Contacts without a branch belong to everyone and stay visible.
            ds.setFilter((FilterBuilder::equals(QStringLiteral("BRANCH_ID"), CurEmpValue("BRANCH_ID").toInt())
                          || FilterBuilder::isNull(QStringLiteral("BRANCH_ID")))
                             .text());
            ds.setFiltered(true);
        };
    for (ClientDataSet* party : {cdsCustomers, cdsVendors})
        party->beforePost = [](ClientDataSet& ds) {
            // The name is trimmed for the test only, so a contact of nothing but spaces also
            // counts as missing and is replaced by the party's own name.
            if (F(ds, "MAIN_CONTACT").asString().trimmed().isEmpty())
                F(ds, "MAIN_CONTACT").setValue(F(ds, "NAME").value());
        };
    // (The invoice list has no such handler: filtered without a filter it
    // keeps every row, and so reads its rows as it scrolls.)
    for (ClientDataSet* dataSet : {cdsCustAccTotals, cdsVendAccTotals})
        dataSet->onFilterRecord = [](ClientDataSet&) { return true; };
    for (ClientDataSet* dataSet : {cdsCustomers, cdsVendors, cdsShipers, cdsContByCust, cdsContByVend, cdsContByShiper,
                                   cdsVendParts, cdsVendPartsByVend, cdsPickupReq})
        dataSet->onReconcileError = [this](ClientDataSet& ds, const ReconcileError& e, UpdateKind kind,
                                           ReconcileAction& action) { GeneralReconcileError(ds, e, kind, action); };
    SetUpNewRecordEvents();
}

// Only installs handlers; the defaults themselves are worked out when a record is added, from the
// preferences and lists as they are then.
void TdmSales::SetUpNewRecordEvents()
{
    SetUpPartyNewRecords();
    SetUpSaleDocumentNewRecords();
    SetUpPurchaseDocumentNewRecords();
    SetUpItemNewRecords();
}

// Parties, their contacts, delivery sites, parts and totals.
void TdmSales::SetUpPartyNewRecords()
{
    // The key must be in its column before the given function runs, since several of these
    // functions build a title or a reference from it.
    KeyOnNewRecord(cdsCustomers, "CUSTOMER_ID", "CUSTOMERS", [](ClientDataSet& ds) {
        F(ds, "DISCOUNT_DAYS").setAsInteger(10);
        F(ds, "NET_DAYS").setAsInteger(30);
        setZero(ds, {"COD", "PRINT_STAT", "FEMALE"});
        F(ds, "BACK_ORDER").setAsInteger(1);
        setZeroMoney(ds, {"CREDIT_LIMIT", "DISCOUNT"});
        // The branch is taken from the branch list's current row, whereas most other records here
        // get the current employee's branch through organisation.
        ClientDataSet& branches = *dmMis->cdsBranches;
        if (branches.active() && !branches.isEmpty())
            F(ds, "BRANCH_ID").setValue(F(branches, "BRANCH_ID").value());
        // With no currencies loaded the customer's currency is left alone, unlike a vendor's,
        // which then gets the company currency.
        if (dmMain->cdsCurrency && dmMain->cdsCurrency->hasRows())
            preferredCurrency(ds, PrefRec.AccRec.DefaultCustCurrency);
        preferredCode(F(ds, "CONTACT_METHOD"), PrefRec.AccRec.ContactMethod, ReportList(&TdmReport::cdsContMethods));
        preferredCode(F(ds, "CUSTOMER_FIELD"), PrefRec.AccRec.DefaultCustfield, ReportList(&TdmReport::cdsCustFields));
        placeDefaults(ds, PrefRec.AccRec.DefCity, PrefRec.AccRec.DefState, PrefRec.AccRec.DefJobTitle,
                      PrefRec.AccRec.DefCountry);
    });
    KeyOnNewRecord(cdsVendors, "VENDOR_ID", "VENDORS", [](ClientDataSet& ds) {
        setZero(ds, {"SUSPENDED"});
        F(ds, "CREDIT_LIMIT").setAsMoney(Money());
        // A reference, so both branches below also change the preference held in memory.
        int& currency = PrefRec.AccPay.DefaultVendCurrency;
        if (!(dmMain->cdsCurrency && dmMain->cdsCurrency->hasRows())) {
            currency = companyCurrency().toInt();
            F(ds, "CURRENCY_ID").setValue(companyCurrency());
        } else {
            preferredCurrency(ds, currency);
        }
        placeDefaults(ds, PrefRec.AccPay.DefCity, PrefRec.AccPay.DefState, PrefRec.AccPay.DefJobTitle,
                      PrefRec.AccPay.DefCountry);
        // The vendor's kind and field are both skipped when there are no kinds. When there are, an
        // empty field list gives 0, a preference above 0 goes through the usual rule, and a
        // preference of 0 or less leaves VENDOR_FIELD unset.
        if (ClientDataSet* kinds = ReportList(&TdmReport::cdsVendTypes); kinds && kinds->hasRows()) {
            preferredCode(F(ds, "VENDOR_KIND"), PrefRec.AccPay.DefaultVendType, kinds);
            ClientDataSet* fields = ReportList(&TdmReport::cdsVendFields);
            if (!(fields && fields->hasRows()))
                F(ds, "VENDOR_FIELD").setAsInteger(0);
            else if (PrefRec.AccPay.DefaultVendfield > 0)
                preferredCode(F(ds, "VENDOR_FIELD"), PrefRec.AccPay.DefaultVendfield, fields);
        }
        F(ds, "DISCOUNT").setAsMoney(Money());
        F(ds, "NET_DAYS").setAsInteger(30);
        F(ds, "DISCOUNT_DAYS").setAsInteger(10);
        F(ds, "CONTACT_METHOD").setAsInteger(1);
        setZero(ds, {"FEMALE"});
        organisation(ds);
    });
    KeyOnNewRecord(cdsShipers, "SHIPER_ID", "SHIPERS", [](ClientDataSet& ds) { setZero(ds, {"FEMALE"}); });
    // The three lists write to one CONTACTS table and put the party's key in the same COMPANY_ID
    // column. The type number tells which table that key belongs to: 1 customers, 2 vendors, 3
    // shippers.
    const struct {
        ClientDataSet* contacts;
        ClientDataSet* party;
        const char* partyKey;
        int type;
    } contactLists[] = {{cdsContByCust, cdsCustomers, "CUSTOMER_ID", 1},
                        {cdsContByVend, cdsVendors, "VENDOR_ID", 2},
                        {cdsContByShiper, cdsShipers, "SHIPER_ID", 3}};
    // The handler captures the members of the entry by value, because this array is gone once the
    // method returns.
    for (const auto& list : contactLists)
        KeyOnNewRecord(
            list.contacts, "CONTACT_ID", "CONTACTS",
            [party = list.party, key = list.partyKey, type = list.type](ClientDataSet& ds) {
                F(ds, "CONTACT_TYPE").setAsInteger(type);
                F(ds, "FEMALE").setAsInteger(0);
                // Without a current party the contact keeps just its key, type and zero flag;
                // there is no company to link it to.
                if (!party->active() || party->isEmpty())
                    return;
                F(ds, "COMPANY_ID").setValue(F(*party, key).value());
                // The address is copied, not linked: a later change to the party's address does
                // not reach this contact through these handlers.
                for (const char* column : {"PHONE", "ADDRESS1", "ADDRESS2", "CITY", "STATE", "ZIP", "FAX", "COUNTRY_CODE"})
                    F(ds, column).setValue(F(*party, column).value());
            });
    KeyOnNewRecord(cdsSitesByCust, "SITE_ID", "SHIPPING_SITES", [this](ClientDataSet& ds) {
        if (cdsCustomers->active() && !cdsCustomers->isEmpty())
            F(ds, "CUSTOMER_ID").setValue(F(*cdsCustomers, "CUSTOMER_ID").value());
    });
    // These rows get no generated key, so a plain onNewRecord is enough. Both datasets share the
    // defaults, and the captured pointer tells them apart: only the list that hangs on a vendor
    // can fill in VENDOR_ID.
    for (ClientDataSet* parts : {cdsVendParts, cdsVendPartsByVend})
        parts->onNewRecord = [this, parts](ClientDataSet& ds) {
            setZero(ds, {"SUSPENDED"});
            F(ds, "COST_DATE").setAsDate(today());
            F(ds, "COST").setAsMoney(Money::fromInt(10));
            F(ds, "QUANTITY_PER_VEND_UNIT").setAsMoney(Money::fromInt(1));
            if (parts == cdsVendPartsByVend && cdsVendors->active() && !cdsVendors->isEmpty())
                F(ds, "VENDOR_ID").setValue(F(*cdsVendors, "VENDOR_ID").value());
        };
    for (ClientDataSet* totals : {cdsCustAccTotals, cdsVendAccTotals})
        totals->onNewRecord = [](ClientDataSet& ds) {
            // The totals belong to a fiscal year. With no current year open, the column is left
            // for others to fill.
            ClientDataSet& year = *dmMain->cdsCurFiscalYear;
            if (year.active() && !year.isEmpty())
                F(ds, "FISCAL_YEAR_START").setValue(F(year, "FISCAL_YEAR_START").value());
        };
}

// The sale documents' headers.
void TdmSales::SetUpSaleDocumentNewRecords()
{
    KeyOnNewRecord(cdsSaleOrders, "ORDER_ID", "SALE_ORDERS", [](ClientDataSet& ds) {
        // An order entered on 1 March closes on 11 March and is due for delivery on 31 March.
        F(ds, "ORDER_DATE").setAsDate(today());
        F(ds, "CLOSING_DATE").setAsDate(today(10));
        F(ds, "DELIVERY_ON").setAsDate(today(30));
        setZero(ds, {"STATUS", "PRINTED", "INVOICED"});
        setZeroMoney(ds, {"ITEMS_TOTAL", "TAX1", "TAX2", "FREIGHT"});
        // Reads the warehouse preference but does not write it back, unlike preferredStore. With
        // no preference, the store of the employee's branch is looked up without moving the shared
        // store list.
        if (PrefRec.Inventory.WareHouse != 0)
            F(ds, "STORE_ID").setAsInteger(PrefRec.Inventory.WareHouse);
        else if (dmMain->cdsStores->active())
            F(ds, "STORE_ID").setValue(dmMain->cdsStores->lookup(QStringLiteral("BRANCH_ID"), CurEmpValue("BRANCH_ID"),
                                                                 QStringLiteral("STORE_ID")));
        creator(ds);
        const qint64 key = F(ds, "ORDER_ID").asLargeInt();
        F(ds, "TITLE").setAsString(!PrefRec.Sales.ProjectTitle.isEmpty()
                                       ? PrefRec.Sales.ProjectTitle
                                       : TranslateMessageText(QStringLiteral("Sale order no: ")) + QString::number(key));
        F(ds, "INTERNAL_REF").setAsString(documentReference("SALE", "OFFER_PREFIX", key));
        organisation(ds);
    });
    KeyOnNewRecord(cdsShipments, "SHIPMENT_ID", "SHIPMENTS", [](ClientDataSet& ds) {
        // Starts with 0 rather than null, for a shipment that has no sale order yet.
        F(ds, "ORDER_ID").setAsLargeInt(0);
        setZero(ds, {"POSTED"});
        F(ds, "SHIPED_ON").setAsDate(today());
        postingPeriod(ds);
        creator(ds);
        organisation(ds);
    });
    KeyOnNewRecord(cdsCustInvoices, "INVOICE_ID", "CUST_INVOICES", [](ClientDataSet& ds) {
        F(ds, "ENTRY_DATE").setAsDate(today());
        F(ds, "ONTIME_PAY_DIS_DATE").setAsDate(today(20));
        setZero(ds, {"VOID", "CASH", "POSTED", "PRINTED"});
        postingPeriod(ds);
        // Uses the same default text as a sale order but its own prefix field, so the two kinds of
        // document can be given different prefixes.
        F(ds, "INTERNAL_REF").setAsString(documentReference("SALE", "INV_PREFIX", F(ds, "INVOICE_ID").asLargeInt()));
        if (!PrefRec.AccRec.InvDescription.isEmpty())
            F(ds, "DESCRIPTION").setAsString(PrefRec.AccRec.InvDescription);
        if (dmMain->cdsStores && dmMain->cdsStores->hasRows())
            preferredStore(ds);
        if (dmMain->cdsCurrency && dmMain->cdsCurrency->hasRows())
            preferredCurrency(ds, PrefRec.AccRec.InvoiceCurrency);
        setZeroMoney(ds, {"AMOUNT", "PAYMENT", "DISCOUNT", "EXTRA_DISCOUNT_RATE", "TAX1", "TAX2", "WRITE_OFF",
                          "ONTIME_PAY_DISCOUNT"});
        creator(ds);
        organisation(ds);
    });
    KeyOnNewRecord(cdsPayments, "PAYMENT_ID", "PAYMENTS", [](ClientDataSet& ds) {
        postingPeriod(ds);
        F(ds, "ENTRY_DATE").setAsDate(today());
        setZeroMoney(ds, {"AMOUNT", "DISCOUNT_AMOUNT", "WRITE_OFF_AMOUNT"});
        setZero(ds, {"PRINTED", "POSTED", "RECONCILED", "PAYMENT_METHOD"});
        creator(ds);
        organisation(ds);
    });
    // Cash payments get a period, a date and zeros like other payments, but no employee or branch.
    KeyOnNewRecord(cdsCashPayments, "PAYMENT_ID", "CASH_PAYMENTS", [](ClientDataSet& ds) {
        postingPeriod(ds);
        F(ds, "ENTRY_DATE").setAsDate(today());
        setZeroMoney(ds, {"AMOUNT", "DISCOUNT_AMOUNT", "WRITE_OFF_AMOUNT"});
        setZero(ds, {"PRINTED", "POSTED"});
    });
    KeyOnNewRecord(cdsCreditNotes, "CREDIT_NOTE_ID", "CREDIT_NOTES", [](ClientDataSet& ds) {
        F(ds, "ENTRY_DATE").setAsDate(today());
        postingPeriod(ds);
        setZero(ds, {"POSTED", "PRINTED"});
        setZeroMoney(ds, {"AMOUNT", "DISCOUNT", "TAX1", "TAX2"});
        creator(ds);
        organisation(ds);
    });
}

// The purchase and payable documents' headers.
void TdmSales::SetUpPurchaseDocumentNewRecords()
{
    KeyOnNewRecord(cdsPurOrders, "ORDER_ID", "PURCHASE_ORDERS", [this](ClientDataSet& ds) {
        F(ds, "REQUEST_ID").setAsLargeInt(0);
        // The lists may be missing or empty; preferredCode then leaves the column unset.
        preferredCode(F(ds, "SHIPING_METHOD"), PrefRec.Purchase.PurOrdShpMethod, ReportList(&TdmReport::cdsShipingMethods));
        preferredCode(F(ds, "PAYMENT_METHOD"), PrefRec.Purchase.PurOrdPayMethod, ReportList(&TdmReport::cdsPaymentMethods));
        preferredStore(ds);
        preferredCurrency(ds, PrefRec.Purchase.PurOrdCurrency);
        setZero(ds, {"STATUS", "PRINTED", "INVOICED"});
        F(ds, "ORDER_DATE").setAsDate(today());
        F(ds, "SHIP_DATE").setAsDate(today(30));
        // Cleared explicitly, as a new order has no closing date until it is closed.
        F(ds, "CLOSED_ON").clear();
        const qint64 key = F(ds, "ORDER_ID").asLargeInt();
        F(ds, "TITLE").setAsString(!PrefRec.Purchase.ProjectTitle.isEmpty()
                                       ? PrefRec.Purchase.ProjectTitle
                                       : TranslateMessageText(QStringLiteral("Purchase order no: ")) + QString::number(key));
        F(ds, "REMARKS").setAsString(PrefRec.Purchase.DeliveryRemarks);
        // When the reference is supplied from elsewhere, the column is left free for it. Otherwise
        // it is the common reference alone, without the key digits that sale orders and invoices
        // add.
        if (!RfqReferenceIsSupplied)
            F(ds, "INTERNAL_REF").setAsString(dmMain->GetCommonRefKey(TranslateMessageText(QStringLiteral("PURC")),
                                                                      QStringLiteral("PUR_ORD_PREFIX")));
        setZeroMoney(ds, {"ITEMS_TOTAL", "TAX_TOTAL", "FREIGHT", "AMOUNT_PAID", "DISCOUNT_TOTAL"});
        creator(ds);
        organisation(ds);
    });
    KeyOnNewRecord(cdsReceipts, "RECEIPT_ID", "RECEIPTS", [](ClientDataSet& ds) {
        F(ds, "RECEIVED_ON").setAsDate(today());
        setZero(ds, {"POSTED"});
        postingPeriod(ds);
        creator(ds);
        organisation(ds);
    });
    KeyOnNewRecord(cdsVendInvoice, "INVOICE_ID", "VENDOR_INVOICES", [](ClientDataSet& ds) {
        F(ds, "ENTRY_DATE").setAsDate(today());
        F(ds, "DUE_DATE").setAsDate(today(20));
        postingPeriod(ds);
        if (dmMain->cdsCurrency && dmMain->cdsCurrency->hasRows())
            preferredCurrency(ds, PrefRec.AccPay.InvoiceCurrency);
        setZero(ds, {"CASH", "POSTED", "PRINTED", "PAYMENT_METHOD"});
        setZeroMoney(ds, {"DISCOUNT", "AMOUNT", "PAYMENT", "TOTAL_TAX", "MIS_TOTAL", "PUR_RET_AMOUNT"});
        creator(ds);
        organisation(ds);
    });
    // Sets only the employee and the units; date, period and amounts are not filled in here.
    KeyOnNewRecord(cdsCashVendInv, "INVOICE_ID", "CASH_VENDOR_INVOICES", [](ClientDataSet& ds) {
        F(ds, "EMPLOYEE_ID").setValue(CurEmpValue("EMPLOYEE_ID"));
        organisation(ds);
    });
    KeyOnNewRecord(cdsChecks, "CHECK_ID", "CHECKS", [](ClientDataSet& ds) {
        postingPeriod(ds);
        F(ds, "CHECK_DATE").setAsDate(today());
        setZeroMoney(ds, {"DISCOUNT_AMOUNT", "NET_PAY_AMOUNT"});
        setZero(ds, {"PRINTED", "POSTED", "RECONCILED", "VOID"});
        creator(ds);
        organisation(ds);
    });
    KeyOnNewRecord(cdsBankTrans, "TRANSFER_ID", "BANK_TRANSFERS", [](ClientDataSet& ds) {
        postingPeriod(ds);
        setZero(ds, {"CARD_PAID", "PRINTED", "POSTED", "RECONCILED"});
        F(ds, "ENTRY_DATE").setAsDate(today());
        setZeroMoney(ds, {"DISCOUNT_AMOUNT", "NET_PAY_AMOUNT"});
        F(ds, "TRANSFER_NO").setAsString(QString());
        creator(ds);
        organisation(ds);
    });
    KeyOnNewRecord(cdsDebitMemos, "MEMO_ID", "DEBIT_MEMOS", [](ClientDataSet& ds) {
        F(ds, "ENTRY_DATE").setAsDate(today());
        postingPeriod(ds);
        setZero(ds, {"POSTED"});
        setZeroMoney(ds, {"AMOUNT", "DISCOUNT"});
        creator(ds);
        organisation(ds);
    });
    KeyOnNewRecord(cdsPickupReq, "PICK_UP_ID", "PICKUP_REQUESTS", [](ClientDataSet& ds) {
        F(ds, "ENTRY_DATE").setAsDate(today());
        F(ds, "EMPLOYEE_ID").setValue(CurEmpValue("EMPLOYEE_ID"));
        organisation(ds);
    });
}

// Items: the header's key, the next item number, zero amounts.
void TdmSales::SetUpItemNewRecords()
{
    // One entry for each items dataset, with the columns that start at zero and whether it has a
    // COMPLETED flag, which is so for the sale and purchase order lines. The keys are not listed,
    // because they come from the matching SalesDocument.
    const struct {
        ClientDataSet* items;
        std::initializer_list<const char*> zeros;
        bool completed;
    } itemLists[] = {
        {cdsSaleOrdItems, {"QUANTITY", "PRICE", "DELIVERED"}, true},
        {cdsShipmentItems, {}, false},
        {cdsCustInvItems, {"QUANTITY", "PRICE", "DISCOUNT"}, false},
        {cdsPayItems, {"PAYMENT", "DISCOUNT", "WRITE_OFF_AMOUNT"}, false},
        {cdsCashPayItems, {"OWING_AMOUNT", "PAYMENT", "DISCOUNT", "WRITE_OFF_AMOUNT"}, false},
        {cdsCreditNoteItems, {}, false},
        {cdsPurOrdItems, {"QUANTITY", "COST", "RECIEVED"}, true},
        {cdsReceiptItems, {"QUANTITY", "COST"}, false},
        {cdsVendInvItems, {"AMOUNT"}, false},
        {cdsCheckItems, {"CASH_DISCOUNT", "PAYMENT_AMOUNT"}, false},
        {cdsBankTransItems, {"CASH_DISCOUNT", "PAYMENT_AMOUNT"}, false},
        {cdsDebitMemoItems, {}, false},
    };
    for (const SalesDocument& document : SalesDocuments(*this))
        for (const auto& list : itemLists) {
            // An entry takes effect only if some document names its dataset as items; otherwise
            // that dataset gets no handler.
            if (list.items != document.Items())
                continue;
            // The copy is needed because the entry's list lives only as long as this method, while
            // the handler runs later. The column names themselves are string literals and last for
            // the whole run.
            const QList<const char*> zeros(list.zeros);
            list.items->onNewRecord = [document, zeros, completed = list.completed](ClientDataSet& ds) {
                ClientDataSet& header = *document.Header();
                // Takes the key of the header's current row, so the header must stand on the right
                // document when an item is added.
                ds.fieldByName(document.itemsKey).setValue(header.fieldByName(document.headerKey).value());
                const Field* last = nullptr;
                for (Field* aggregate : ds.aggregateFields())
                    if (aggregate->fieldName() == QLatin1String("LastItem"))
                        last = aggregate;
                // No aggregate of that name and an aggregate without a value are treated alike, as
                // a document with no items yet.
                const QVariant highest = last ? last->value() : QVariant();
                // The number continues from the LastItem value instead of counting rows, so gaps
                // are not filled: with items 1, 2 and 5, and 5 as that value, the next one is 6.
                // An empty document starts at 1.
                F(ds, "ITEM_NO").setAsInteger(highest.isNull() ? 1 : highest.toInt() + 1);
                // Quantities are set as Money too, like the prices and discounts beside them.
                for (const char* zero : zeros)
                    F(ds, zero).setAsMoney(Money());
                if (completed)
                    F(ds, "COMPLETED").setAsInteger(0);
            };
        }
}

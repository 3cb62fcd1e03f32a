/*
 * Applies inventory defaults to a preference struct the caller owns, and lists or adds cash
 * customers among the contacts. The list is queried straight from the database, while a new
 * customer goes through the shared dataset dmMain->cdsContacts, so dmMain must exist before one is
 * created.
 */
#include "configuration/BusinessPrefs.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"

namespace BusinessPrefs {

bool TakeInventoryChoice(Globals::TInventoryPref& part, const TInventoryChoice& choice)
{
    part.PartGroup = choice.PartGroupItem + 1;
    if (!choice.PartUnit.isNull())
        part.PartUnit = choice.PartUnit.toInt();
    if (!choice.PartType.isNull())
        part.PartType = choice.PartType.toInt();
    // Checked last, so group, unit and type are already stored when this returns false.
    if (choice.WareHouse.isNull())
        return false;
    part.WareHouse = choice.WareHouse.toInt();
    return true;
}

QList<TCashCustomer> CashCustomers(DbConnection& conn)
{
    DbQuery query(conn, QStringLiteral("SELECT CONTACT_ID, LAST_NAME, NAME FROM CONTACTS WHERE CONTACT_TYPE = :TYPE"
                                       " ORDER BY CONTACT_ID"));
    query.setParam(QStringLiteral("TYPE"), CashCustomerContactType);
    QList<TCashCustomer> customers;
    for (query.open(); !query.eof(); query.next()) {
        // Trimming drops the joining space when one part is empty: no last name and "Ann" gives
        // "Ann", not " Ann".
        const QString name = (query.value(QStringLiteral("LAST_NAME")).toString() + u' '
                              + query.value(QStringLiteral("NAME")).toString())
                                 .trimmed();
        customers.append({query.value(QStringLiteral("CONTACT_ID")).toLongLong(), name});
    }
    return customers;
}

qint64 CreateCashCustomer()
{
    ClientDataSet& contacts = *dmMain->cdsContacts;
    contacts.append();
    contacts.fieldByName(QStringLiteral("CONTACT_TYPE")).setAsInteger(CashCustomerContactType);
    contacts.fieldByName(QStringLiteral("LAST_NAME")).setAsString(TranslateMessageText(QStringLiteral("CASH CUSTOMER")));
    contacts.fieldByName(QStringLiteral("COMPANY_ID")).setAsInteger(0);
    contacts.fieldByName(QStringLiteral("FEMALE")).setAsInteger(0);
    try {
        contacts.post();
    } catch (...) {
        // A failed post can leave the shared dataset in insert; the row is dropped there, and the
        // caller still gets the error.
        if (contacts.state() == DataSetState::Insert)
            contacts.cancel();
        throw;
    }
    return contacts.fieldByName(QStringLiteral("CONTACT_ID")).asLargeInt();
}

}

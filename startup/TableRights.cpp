/*
 * Works out from the Firebird system tables which privileges the connected user has on a table, as
 * a set of DbSecurity bits, and turns a missing bit into a message for him. RefusalToAdd checks
 * the table first and KEYS second; its dataset overload only finds out which table the dataset
 * writes to and passes that on. Grants are queried again at each call, so a right given meanwhile
 * counts at once. TableCaption supplies the display names, and NameRefusedTables hands them to
 * RightsRefusal for its messages.
 */
#include "startup/TableRights.h"

#include "foundation/Translate.h"
#include "platform/core/RightsRefusal.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbSecurity.h"
#include "startup/MisDm.h"

#include <QHash>

namespace TableRights {
namespace {
// The names the program's windows give the tables users meet most.
const struct {
    const char* table;
    const char* caption;
} Captions[] = {
    {"KEYS", "Record numbers"},
    {"PARTS", "Parts"},
    {"STORES", "Stores"},
    {"STORE_PARTS", "Warehouse items"},
    {"PART_VENDORS", "Part vendors"},
    {"CUSTOMERS", "Customers"},
    {"VENDORS", "Vendors"},
    {"CONTACTS", "Contacts"},
    {"ACCOUNTS", "Accounts"},
    {"JOURNAL_VOUCHERS", "Journal vouchers"},
    {"JOURNAL_VOUCHER_ITEMS", "Journal voucher lines"},
    {"SALE_ORDERS", "Sale orders"},
    {"CUST_INVOICES", "Customer invoices"},
    {"CUST_INV_ITEMS", "Customer invoice lines"},
    {"CREDIT_NOTES", "Credit notes"},
    {"PAYMENTS", "Customer payments"},
    {"SHIPMENTS", "Shipments"},
    {"PURCHASE_ORDERS", "Purchase orders"},
    {"RECEIPTS", "Material receipts"},
    {"VENDOR_INVOICES", "Vendor invoices"},
    {"DEBIT_MEMOS", "Debit memos"},
    {"CHECKS", "Checks"},
    {"BANK_TRANSFERS", "Bank transfers"},
    {"BANKS", "Banks"},
    {"CREDIT_CARDS", "Credit cards"},
    {"CURRENCY", "Currencies"},
    {"STOCK_MOVEMENTS", "Stock movements"},
    {"PART_ADJUSMENTS", "Inventory adjustments"},
    {"ASSETS", "Assets"},
    {"MONEY_DRAWS", "Owners' drawings"},
    {"PROJECTS", "Projects"},
    {"JOBS", "Jobs"},
    {"MATERIAL_REQUSITIONS", "Material requests"},
    {"EMPLOYEES", "Employees"},
    {"PA_PAY_PERIODS", "Pay periods"},
    {"PA_TIME_SHEETS", "Time sheets"},
    {"PA_SALARY_HEADS", "Salary heads"},
    {"PA_LEAVE_REQUESTS", "Leave requests"},
    {"PA_EMP_LOANS", "Loans and advances"},
    {"BRANCH_PERIODS", "Branch periods"},
    {"FISCAL_YEAR_PERIODS", "Fiscal years"},
};

QString captionOf(const QString& kind, const QString& object)
{
    // Only tables and views are looked up in Captions; an object of another kind keeps the name it
    // came with.
    return kind == QLatin1String("TABLE") || kind == QLatin1String("VIEW") ? TableCaption(object) : object;
}

// The refusal of a privilege on a table the user lacks, in his words.
QString refusalOf(unsigned granted, unsigned needed, const QString& table)
{
    // The order here decides which refusal the user reads when several privileges are missing, as
    // the loop returns at the first. With Insert and Update needed, a user who has only Select is
    // told about INSERT; one who has Select and Insert is told about UPDATE.
    const std::pair<unsigned, const char*> privileges[] = {{DbSecurity::Insert, "INSERT"},
                                                           {DbSecurity::Update, "UPDATE"},
                                                           {DbSecurity::Delete, "DELETE"},
                                                           {DbSecurity::Select, "SELECT"}};
    for (const auto& [privilege, operation] : privileges) {
        if ((needed & privilege) && !(granted & privilege))
            return RightsRefusal::userText({QString::fromLatin1(operation), QStringLiteral("TABLE"), table});
    }
    // Nothing needed is missing. Callers test for this empty string, so a refusal must never be
    // empty.
    return {};
}
}

unsigned Granted(DbConnection& connection, const QString& table)
{
    constexpr unsigned all = DbSecurity::Select | DbSecurity::Insert | DbSecurity::Update | DbSecurity::Delete;
    // RDB$DATABASE holds exactly one row, so the count is 1 when one of the conditions holds and 0
    // otherwise. The owner names are trimmed because the system tables pad them with blanks.
    DbQuery owner(connection, QStringLiteral("SELECT COUNT(*) FROM RDB$DATABASE WHERE CURRENT_USER = 'SYSDBA'"
                                             " OR CURRENT_ROLE = 'RDB$ADMIN'"
                                             " OR CURRENT_USER = (SELECT TRIM(MON$OWNER) FROM MON$DATABASE)"
                                             " OR CURRENT_USER = (SELECT TRIM(RDB$OWNER_NAME) FROM RDB$RELATIONS"
                                             " WHERE RDB$RELATION_NAME = :TABLE_NAME)"));
    owner.setParam(QStringLiteral("TABLE_NAME"), table);
    owner.open();
    if (owner.value(0).toInt() > 0)
        return all;
    owner.close();
    // Granted to the user (type 8), his role (13) or everybody.
    DbQuery grants(connection, QStringLiteral("SELECT DISTINCT TRIM(RDB$PRIVILEGE) FROM RDB$USER_PRIVILEGES"
                                              " WHERE RDB$RELATION_NAME = :TABLE_NAME AND RDB$FIELD_NAME IS NULL"
                                              " AND ((RDB$USER_TYPE = 8 AND RDB$USER IN (CURRENT_USER, 'PUBLIC'))"
                                              " OR (RDB$USER_TYPE = 13 AND RDB$USER = CURRENT_ROLE))"));
    grants.setParam(QStringLiteral("TABLE_NAME"), table);
    // Privilege letters outside this table, such as R for REFERENCES, look up as 0 and leave the
    // result unchanged.
    static const QHash<QString, unsigned> privileges{{QStringLiteral("S"), DbSecurity::Select},
                                                     {QStringLiteral("I"), DbSecurity::Insert},
                                                     {QStringLiteral("U"), DbSecurity::Update},
                                                     {QStringLiteral("D"), DbSecurity::Delete}};
    unsigned granted = 0;
    for (grants.open(); !grants.eof(); grants.next())
        granted |= privileges.value(grants.value(0).toString());
    return granted;
}

QString RefusalToAdd(const QString& table)
{
    // Without a connection there are no grants to read, and the answer is empty, the same as for a
    // user who may add.
    if (!dmMis || !dmMis->sqlConn.isConnected())
        return {};
    const QString onTable = refusalOf(Granted(dmMis->sqlConn, table), DbSecurity::Insert, table);
    if (!onTable.isEmpty())
        return onTable;
    // KEYS is asked about only once the table itself has passed, so a user who lacks both rights
    // reads about the table he was working on.
    return refusalOf(Granted(dmMis->sqlConn, QStringLiteral("KEYS")), DbSecurity::Insert | DbSecurity::Update,
                     QStringLiteral("KEYS"));
}

QString RefusalToAdd(ClientDataSet& dataSet)
{
    // The cast also gives null for a dataset without a provider, so a list kept in memory ends
    // here with no refusal.
    auto* provider = dynamic_cast<DataSetProvider*>(dataSet.provider());
    if (!provider)
        return {};
    QString table = provider->updateTableName();
    if (table.isEmpty() && provider->dataSet()) {
        // With no update table named, the columns have to agree on one. Columns from PARTS, PARTS
        // and a computed one without a table give PARTS; columns from PARTS and VENDORS give no
        // table, hence no refusal.
        for (const DbColumn& column : provider->dataSet()->columns()) {
            if (column.table.isEmpty())
                continue;
            if (!table.isEmpty() && table != column.table)
                return {};
            table = column.table;
        }
    }
    return table.isEmpty() ? QString() : RefusalToAdd(table);
}

QString TableCaption(const QString& table)
{
    // The comparison is exact and case-sensitive, so the entries must be spelled as the database
    // spells its tables, odd spellings included.
    for (const auto& named : Captions) {
        if (table == QLatin1String(named.table))
            return TranslateCaption(QString::fromLatin1(named.caption));
    }
    return table;
}

void NameRefusedTables()
{
    RightsRefusal::setObjectNamer(&captionOf);
}

}

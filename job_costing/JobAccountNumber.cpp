/*
 * Builds the number of a job's account and finds the account's key in ACCOUNTS by that number. The
 * name is the only condition of the look-up, so the number must come out exactly as it was stored,
 * separators included.
 */
#include "job_costing/JobAccountNumber.h"

#include "ledger/AccountNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"

QString JobAccountNumber(int Category, int Branch, qint64 Job, qint64 Cost)
{
    AccountNumber::ComponentValues components;
    components[AccountNumber::Job] = Job;
    // The same test on Cost chooses the structure below; the two must agree, or the components
    // would not fit the structure.
    if (Cost > 0)
        components[AccountNumber::Cost] = Cost;
    const QString separators =
        AccountNumber::Separators(dmMis->cdsCompany->fieldByName(QStringLiteral("COMPONENT_SEPERATOR")).asString());
    return AccountNumber::Build(Category, Branch, Cost > 0 ? QStringLiteral("45000") : QStringLiteral("40000"), separators,
                                components);
}

qint64 JobAccountId(int Category, int Branch, qint64 Job, qint64 Cost, std::optional<int> Transaction)
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT ACCOUNT_ID FROM ACCOUNTS WHERE ACCOUNT_NAME = :NAME"));
    if (Transaction)
        query.setTransaction(*Transaction);
    query.setParam(QStringLiteral("NAME"), JobAccountNumber(Category, Branch, Job, Cost));
    query.open();
    return query.eof() ? 0 : query.value(0).toLongLong();
}

/*
 * Narrows the shared account list by category, branch, class or chosen accounts, finds an account
 * from typed text, and fills the choice lists for accounts and vouchers. Category and branch
 * conditions are remembered separately and joined whenever either changes, while a class or a set
 * of accounts replaces the whole filter. The filters sit on dmMain's datasets, not on copies, so
 * everything that reads those lists sees them until they are cleared, at the latest by the
 * destructor.
 */
#include "ledger/GlAccountFilters.h"

#include "ledger/AccountChart.h"
#include "ledger/AccountNumber.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FilterBuilder.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"

namespace {
ClientDataSet& accounts()
{
    return *dmMain->cdsGlAccounts;
}

// A null or empty value gives an empty text, meaning no condition, so clearing a box lifts its
// part of the filter.
QString part(const char* field, const QVariant& value)
{
    return value.isNull() || value.toString().isEmpty() ? QString()
                                                        : FilterBuilder::equals(QString::fromLatin1(field), value.toLongLong()).text();
}
}

TGlAccountFilters::TGlAccountFilters() = default;

TGlAccountFilters::~TGlAccountFilters()
{
    // Both lists outlive this object, so filters left on them would still narrow whatever uses
    // them next.
    for (ClientDataSet* rows : {dmMain->cdsGlAccounts, dmMain->cdsFinancial}) {
        rows->setFiltered(false);
        rows->setFilter(QString());
    }
}

QString TGlAccountFilters::NumberText(const QString& text)
{
    const QString separators = AccountNumber::Separators(
        dmMis && dmMis->cdsCompany->active() ? dmMis->cdsCompany->fieldByName(QStringLiteral("COMPONENT_SEPERATOR")).asString()
                                             : QString());
    // Digits of the Latin script only: the numbers are written in them.
    const auto readable = [&](const QString& cut) {
        for (qsizetype i = 0; i < cut.size(); ++i) {
            const QChar c = cut[i];
            // The first character must be a digit; separators count from the second on.
            if (!(c >= u'0' && c <= u'9') && (i == 0 || !separators.contains(c)))
                return false;
        }
        return true;
    };
    QString cut = text;
    // Cuts from the end until the rest reads as a number. If the separator is a dot, "12.5 cash"
    // shrinks to "12.5", while "x12" shrinks to nothing because its first character never
    // qualifies.
    while (!cut.isEmpty() && !readable(cut))
        cut.chop(1);
    return cut;
}

bool TGlAccountFilters::GoToAccount(const QString& text)
{
    const QString number = NumberText(text);
    if (number.isEmpty())
        return false;
    ClientDataSet& rows = accounts();
    if (!rows.active())
        rows.open();
    const QString column = QStringLiteral("ACCOUNT_NAME");
    // The exact match is tried first. A prefix search alone for "12" could stop at "120" although
    // "12" exists.
    return rows.locate(column, number) || rows.locate(column, number, LocateOption::PartialKey);
}

void TGlAccountFilters::apply(const QString& filter)
{
    ClientDataSet& rows = accounts();
    // The filter is off while its text changes, so the list is narrowed once, by the new text.
    rows.setFiltered(false);
    rows.setFilter(filter);
    rows.setFiltered(true);
}

void TGlAccountFilters::applyParts(const QString& first, const QString& second)
{
    QStringList parts;
    // Empty parts are left out, so that no stray "and" gets into the text.
    for (const QString& p : {first, second})
        if (!p.isEmpty())
            parts << p;
    apply(parts.join(QStringLiteral(" and ")));
}

void TGlAccountFilters::PickCategory(const QVariant& financialId)
{
    // Remembered so that a later PickBranch can join it: category 3 followed by branch 2 shows the
    // accounts that meet both.
    Combo1Filter = part("FINANCIAL_ID", financialId);
    applyParts(Combo1Filter, Combo2Filter);
}

void TGlAccountFilters::PickBranch(const QVariant& branchId)
{
    Combo2Filter = part("BRANCH_ID", branchId);
    applyParts(Combo2Filter, Combo1Filter);
}

bool TGlAccountFilters::PickClass(int accountClass)
{
    ClientDataSet& categories = *dmMain->cdsFinancial;
    if (!categories.active())
        categories.open();
    categories.setFiltered(false);
    categories.setFilter(FilterBuilder::equals(QStringLiteral("CLASS"), accountClass).text());
    categories.setFiltered(true);
    // A class without categories leaves the account filter as it was, but the category list stays
    // filtered to that class until ClearClass.
    if (categories.isEmpty())
        return false;
    const Field& idField = categories.fieldByName(QStringLiteral("FINANCIAL_ID"));
    // Row 1 exists because an empty list has returned above. The rows may come in any order, so
    // the lowest and highest ids are searched for: 12, 10 and 14 give the bounds 10 and 14.
    qint64 first = categories.valueAt(1, idField).toLongLong();
    qint64 last = first;
    for (int row = 2; row <= categories.recordCount(); ++row) {
        const qint64 id = categories.valueAt(row, idField).toLongLong();
        first = std::min(first, id);
        last = std::max(last, id);
    }
    // The old picks are forgotten, so the next category or branch starts afresh. The class range
    // is not remembered in either part, and such a pick replaces it.
    Combo1Filter.clear();
    Combo2Filter.clear();
    apply((FilterBuilder::compare(QStringLiteral("FINANCIAL_ID"), FilterBuilder::Compare::GreaterOrEqual, first)
           && FilterBuilder::compare(QStringLiteral("FINANCIAL_ID"), FilterBuilder::Compare::LessOrEqual, last))
              .text());
    return true;
}

void TGlAccountFilters::ClearClass()
{
    dmMain->cdsFinancial->setFiltered(false);
    dmMain->cdsFinancial->setFilter(QString());
}

void TGlAccountFilters::ShowAccounts(const QList<qint64>& chosen)
{
    QVariantList values;
    for (const qint64 id : chosen)
        values << id;
    // No chosen accounts gives an empty filter text rather than a list condition without values.
    apply(values.isEmpty() ? QString() : FilterBuilder::in(QStringLiteral("ACCOUNT_ID"), values).text());
}

QList<qint64> TGlAccountFilters::AccountsOfVouchers(const QList<qint64>& vouchers)
{
    QList<qint64> found;
    DbQuery items(dmMis->sqlConn,
                  QStringLiteral("SELECT ACCOUNT_ID FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = :VOUCHER_ID ORDER BY ITEM_NO"));
    for (const qint64 voucher : vouchers) {
        items.setParam(QStringLiteral("VOUCHER_ID"), voucher);
        for (items.open(); !items.eof(); items.next()) {
            const QVariant account = items.value(0);
            // Keeps each account once, in the order first met: vouchers with accounts 5, 7 and
            // then 7, 9 give 5, 7, 9. Items without an account are passed over.
            if (!account.isNull() && !found.contains(account.toLongLong()))
                found.append(account.toLongLong());
        }
        items.close();
    }
    return found;
}

void TGlAccountFilters::FillAccountChoices(ClientDataSet& rows)
{
    // The columns are defined on the first fill and reused later; adding them again would define
    // them twice. Their names match those the query returns.
    if (rows.fieldDefs().list().isEmpty()) {
        rows.fieldDefs().add(QStringLiteral("ACCOUNT_ID"), FieldType::LargeInt);
        rows.fieldDefs().add(QStringLiteral("DESCRIPTION"), FieldType::String, 150);
    }
    fillFromQuery(rows, dmMis->sqlConn,
                  QStringLiteral("SELECT ACC.ACCOUNT_ID, FIN.DESCRIPTION FROM ACCOUNTS ACC JOIN FINANCIAL FIN"
                                 " ON ACC.FINANCIAL_ID = FIN.FINANCIAL_ID ORDER BY ACC.ACCOUNT_ID"));
}

void TGlAccountFilters::FillVoucherChoices(ClientDataSet& rows)
{
    if (rows.fieldDefs().list().isEmpty()) {
        rows.fieldDefs().add(QStringLiteral("VOUCHER_ID"), FieldType::LargeInt);
        rows.fieldDefs().add(QStringLiteral("DESCRIPTION"), FieldType::String, 400);
    }
    ClientDataSet& branches = *dmMis->cdsBranches;
    // Without a current branch the parameter is null. In SQL nothing equals null, so the list
    // comes out empty instead of showing the vouchers of every branch.
    const QVariant branch =
        branches.active() && !branches.isEmpty() ? branches.fieldByName(QStringLiteral("BRANCH_ID")).value() : QVariant();
    fillFromQuery(rows, dmMis->sqlConn,
                  QStringLiteral("SELECT VOUCHER_ID, DESCRIPTION FROM JOURNAL_VOUCHERS WHERE BRANCH_ID = :BRANCH_ID"
                                 " ORDER BY VOUCHER_ID DESC"),
                  {{QStringLiteral("BRANCH_ID"), branch}});
}

QList<qint64> TGlAccountFilters::Ticked(ClientDataSet& list)
{
    return AccountChart::TickedKeys(&list);
}

void TGlAccountFilters::RemoveFilter()
{
    accounts().setFiltered(false);
    accounts().setFilter(QString());
}

bool TGlAccountFilters::SortBy(const QString& fieldName)
{
    // Just these two columns are accepted. For another name the order stays as it is and the
    // caller gets false.
    if (fieldName != QLatin1String("ACCOUNT_NAME") && fieldName != QLatin1String("ACCOUNT_ID"))
        return false;
    accounts().setIndexFieldNames(fieldName);
    return true;
}

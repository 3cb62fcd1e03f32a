// The general-ledger accounts of a part: the inventory, cost-of-sale, sale
// and sale-return accounts that the posting of a document line uses, from
// the company's categories per part group, the part's own accounting
// department and division and the company's organisation chart.

#include "ledger/MainDm.h"

#include "foundation/GenUtil.h"
#include "foundation/Translate.h"
#include "ledger/TransactionMemo.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbIdentifier.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"

#include <optional>

namespace {
enum class Purpose { Inventory, SaleCost, Sale, SaleReturn };

// The company's columns of a purpose's category for the part groups; a
// null service column: the purpose has no account for services and other
// parts (they sell and return on the part's own category, and have no
// inventory or sale-cost account).
struct GroupCategories {
    QString vendorPart;
    QString product;
    QString service;
};

GroupCategories categoriesOf(Purpose purpose)
{
    switch (purpose) {
    case Purpose::Inventory:
        return {QStringLiteral("VEND_PART_INVENTORY_ACC"), QStringLiteral("PROD_PART_INVENTORY_ACC"), {}};
    case Purpose::SaleCost:
        return {QStringLiteral("VEND_PART_SALE_COST_ACC"), QStringLiteral("PROD_PART_SALE_COST_ACC"), {}};
    case Purpose::Sale:
        return {QStringLiteral("VEND_PART_SALE_ACC"), QStringLiteral("PROD_PART_SALE_ACC"), QStringLiteral("SERVICE_SALE_ACC")};
    case Purpose::SaleReturn:
        return {QStringLiteral("VEND_PART_SALE_RETURN"), QStringLiteral("PROD_PART_SALE_RETURN"),
                QStringLiteral("SERVICE_SALE_RETURN")};
    }
    return {};
}

int companyValue(const QString& field)
{
    return dmMis->cdsCompany->fieldByName(field).asInteger();
}

// A category of 0 is asked for; the choice counts for this call only.
int askedCategory(int category)
{
    if (category != 0)
        return category;
    int chosen = 0;
    if (GenUtil::ConfirmYesNoCancel(TranslateMessageText(QStringLiteral("Part inventory account is missing. Do you want to select one?"))))
        chosen = dmMain->SelectFinancialCategory(QString());
    if (chosen <= 0)
        throw AppError(TranslateMessageText(QStringLiteral("Part inventory Account was not found, Order can not be posted")));
    return chosen;
}
}

bool TdmMain::LocateInvPart(qint64 PartId)
{
    ClientDataSet& parts = *cdsInvParts;
    if (!parts.active())
        parts.open();
    const Field& key = parts.fieldByName(QStringLiteral("PART_ID"));
    // A posting asks for the same parts many times: the part on the current
    // row (the key is unique) or on the row it was found on before, while
    // that row still holds it, needs no search.
    if (parts.state() == DataSetState::Browse && !parts.isEmpty()) {
        if (key.asLargeInt() == PartId)
            return true;
        const int row = m_partRows.value(PartId);
        if (row > 0 && row <= parts.recordCount() && parts.valueAt(row, key).toLongLong() == PartId) {
            parts.setRecNo(row);
            return true;
        }
    }
    // A part saved by another workstation since the list was read is found
    // once the list is read again.
    if (!parts.locate(QStringLiteral("PART_ID"), PartId)) {
        parts.refresh();
        if (!parts.locate(QStringLiteral("PART_ID"), PartId))
            return false;
    }
    m_partRows.insert(PartId, parts.recNo());
    return true;
}

void TdmMain::LocatePartOrFail(qint64 PartId)
{
    if (!LocateInvPart(PartId))
        throw AppError(TranslateMessageText(QStringLiteral("Part was not found, Order can not be posted")));
}

namespace {
// The parts a transaction has read, a part with no row as none.
using PostingParts = TransactionMemo<qint64, std::optional<TdmMain::TPostingPart>>;

const char PostingPartsKey = 0;

PostingParts* postingParts(std::optional<int> transaction)
{
    return transactionMemo<qint64, std::optional<TdmMain::TPostingPart>>(dmMis->sqlConn, transaction, &PostingPartsKey);
}

// The columns of a part a posting reads, in the order of TPostingPart.
const QString PostingPartColumns = QStringLiteral(
    "P.PART_GROUP, P.DEP_ID, P.DIV_ID, P.MONEY_TRANS_FINANCIAL, P.PRICING_METHOD, P.SOLD, P.TAX_CODE");

TdmMain::TPostingPart postingPartAt(const DbQuery& query, int first)
{
    const auto number = [&](int n) { return query.value(first + n).toInt(); };
    return {number(0), number(1), number(2), number(3), number(4), number(5) != 0, query.value(first + 6).toString()};
}

TdmMain::TPostingPart listedPart(const ClientDataSet& parts)
{
    const auto number = [&](const char* field) { return parts.fieldByName(QString::fromLatin1(field)).asInteger(); };
    return {number("PART_GROUP"),
            number("DEP_ID"),
            number("DIV_ID"),
            number("MONEY_TRANS_FINANCIAL"),
            number("PRICING_METHOD"),
            number("SOLD") != 0,
            parts.fieldByName(QStringLiteral("TAX_CODE")).asString()};
}
}

std::optional<TdmMain::TPostingPart> TdmMain::PostingPart(qint64 PartId)
{
    const std::optional<int> transaction = CallerTransaction();
    if (!transaction)
        return LocateInvPart(PartId) ? std::optional(listedPart(*cdsInvParts)) : std::nullopt;
    PostingParts* kept = postingParts(transaction);
    if (const auto found = kept->values.constFind(PartId); found != kept->values.cend())
        return *found;
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT %1 FROM PARTS P WHERE P.PART_ID = :ID").arg(PostingPartColumns));
    query.setTransaction(transaction);
    query.setParam(QStringLiteral("ID"), PartId);
    query.open();
    const std::optional<TPostingPart> part = query.eof() ? std::nullopt : std::optional(postingPartAt(query, 0));
    kept->values.insert(PartId, part);
    return part;
}

TdmMain::TPostingPart TdmMain::PostingPartOrFail(qint64 PartId)
{
    const std::optional<TPostingPart> part = PostingPart(PartId);
    if (!part)
        throw AppError(TranslateMessageText(QStringLiteral("Part was not found, Order can not be posted")));
    return *part;
}

void TdmMain::KeepDocumentParts(const QString& LinesTable, const QString& DocumentKey, const QVariant& DocumentId)
{
    const std::optional<int> transaction = CallerTransaction();
    if (!transaction)
        return;
    DbConnection& connection = dmMis->sqlConn;
    // A part on several lines comes once a line (no engine sort).
    DbQuery query(connection, QStringLiteral("SELECT L.PART_ID, %1 FROM %2 L LEFT JOIN PARTS P ON P.PART_ID = L.PART_ID"
                                             " WHERE L.%3 = :ID")
                                  .arg(PostingPartSelect(), quoteTableName(connection, LinesTable),
                                       quoteColumnName(connection, LinesTable, DocumentKey)));
    query.setTransaction(transaction);
    query.setParam(QStringLiteral("ID"), DocumentId);
    for (query.open(); !query.eof(); query.next())
        KeepPostingPartAt(query.value(0).toLongLong(), query, 1);
}

const QString& TdmMain::PostingPartSelect()
{
    static const QString select = QStringLiteral("P.PART_ID, ") + PostingPartColumns;
    return select;
}

void TdmMain::KeepPostingPartAt(qint64 PartId, const DbQuery& Query, int First)
{
    if (PostingParts* kept = postingParts(CallerTransaction()))
        kept->values.insert(PartId, Query.value(First).isNull() ? std::nullopt : std::optional(postingPartAt(Query, First + 1)));
}

namespace {
// The account each category stood for in a transaction (the first of the
// category on the accounts list): a posting asks for the categories of its
// parts' groups part after part.
using CategoryAccounts = TransactionMemo<int, qint64>;

const char CategoryAccountsKey = 0;

CategoryAccounts* categoryAccounts(std::optional<int> transaction)
{
    return transactionMemo<int, qint64>(dmMis->sqlConn, transaction, &CategoryAccountsKey);
}

// The first account of the category on the accounts list, found once a
// transaction; "Account number for part: ... was not found" when none.
qint64 firstAccountOf(TdmMain& dm, int category, qint64 partId)
{
    CategoryAccounts* kept = categoryAccounts(dm.CallerTransaction());
    if (kept) {
        if (const auto found = kept->values.constFind(category); found != kept->values.cend())
            return *found;
    }
    ClientDataSet& accounts = *dm.cdsAccounts;
    if (!accounts.active())
        accounts.open();
    if (!accounts.locate(QStringLiteral("FINANCIAL_ID"), category))
        throw AppError(TranslateMessageText(QStringLiteral("Account number for part: ")) + QString::number(partId) +
                       TranslateMessageText(QStringLiteral(" was not found")));
    const qint64 account = accounts.fieldByName(QStringLiteral("ACCOUNT_ID")).asLargeInt();
    if (kept)
        kept->values.insert(category, account);
    return account;
}

// The account of category Fid in the branch with the part's department and
// division, as the company's organisation chart orders them.
qint64 accountOfPartUnits(TdmMain& dm, int Fid, int BranchId, qint64 partId, const TdmMain::TPostingPart& part)
{
    const QString partText = QString::number(partId);
    const QString chart = dmMis->DepDivOrgChart;
    const int dep = part.DepId;
    const int div = part.DivId;
    const auto required = [&](int value, const char* unit) {
        if (value == 0)
            throw AppError(TranslateMessageText(QStringLiteral("Accounting %1 for part: ").arg(QString::fromLatin1(unit))) +
                           partText + TranslateMessageText(QStringLiteral(" has to be set")));
        return value;
    };
    const auto notice = [&](const char* unit, const char* key) {
        dmMis->ConfirmSettingsAndContinue(
            TranslateMessageText(QStringLiteral("Part: ")) + partText +
                TranslateMessageText(QStringLiteral(" %1 has to be set though accounting has no %1 component. Better to set it "
                                                    "to 0 to avoid misleading")
                                         .arg(QString::fromLatin1(unit))),
            QString::fromLatin1(key));
    };
    int department = -1;
    int division = -1;
    if (chart.isEmpty()) {
        // No organisation chart: accounts carry neither component.
    } else if (chart.startsWith(u'1')) {
        department = required(dep, "department");
        if (chart.contains(u'2'))
            division = required(div, "division");
        else if (div != 0)
            notice("division", "PartDivisionWasSetInporperlySet");
    } else {
        department = required(div, "division");
        if (chart.contains(u'1'))
            division = required(dep, "department");
        else if (dep != 0)
            notice("department", "PartDepartmentWasSetInporperlySet");
    }
    return dm.ConvertFinancialToAnAccount(Fid, 0, BranchId, department, division, -1, -1, -1);
}

qint64 partAccount(TdmMain& dm, Purpose purpose, qint64 PartId, int EmpId, int BranchId, int OrgDepId, int OrgDivId)
{
    const TdmMain::TPostingPart part = dm.PostingPartOrFail(PartId);
    const GroupCategories names = categoriesOf(purpose);
    int category = 0;
    switch (part.Group) {
    case 1:
        category = companyValue(names.vendorPart);
        break;
    case 2:
        category = companyValue(names.product);
        break;
    case 3:
        if (names.service.isNull())
            return 0;
        category = companyValue(names.service);
        break;
    default:
        if (names.service.isNull())
            return 0;
        category = part.MoneyTransFinancial;
        break;
    }
    if (part.DepId != 0)
        return accountOfPartUnits(dm, category, BranchId, PartId, part);
    if (!dmMis->DepDivOrgChart.isEmpty())
        return dm.ConvertFinancialToAnAccount(askedCategory(category), EmpId, BranchId, dm.ConvertBranchDepToAccountDep(OrgDepId),
                                              dm.ConvertBranchDivToAccountDiv(OrgDivId), -1, -1, -1);
    return firstAccountOf(dm, askedCategory(category), PartId);
}
}

qint64 TdmMain::GetPartInventoryAccount(qint64 PartId, int EmpId, int BranchId, int OrgDepId, int OrgDivId)
{
    return partAccount(*this, Purpose::Inventory, PartId, EmpId, BranchId, OrgDepId, OrgDivId);
}

qint64 TdmMain::GetPartSaleCostAccount(qint64 PartId, int EmpId, int BranchId, int OrgDepId, int OrgDivId)
{
    return partAccount(*this, Purpose::SaleCost, PartId, EmpId, BranchId, OrgDepId, OrgDivId);
}

qint64 TdmMain::GetPartSaleAccount(qint64 PartId, int EmpId, int BranchId, int OrgDepId, int OrgDivId)
{
    return partAccount(*this, Purpose::Sale, PartId, EmpId, BranchId, OrgDepId, OrgDivId);
}

qint64 TdmMain::GetPartSaleReturnAccount(qint64 PartId, int EmpId, int BranchId, int OrgDepId, int OrgDivId)
{
    return partAccount(*this, Purpose::SaleReturn, PartId, EmpId, BranchId, OrgDepId, OrgDivId);
}

// The taxes of one document line of a part: which of the customer's (sale)
// or the branch's (purchase) taxes apply by the part's tax code, each
// amount and the category it is posted to.

#include "ledger/MainDm.h"

#include "foundation/GenUtil.h"
#include "foundation/Translate.h"
#include "ledger/PartServices.h"
#include "ledger/Shared.h"
#include "ledger/TransactionMemo.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "startup/MisDm.h"

#include <QHash>
#include <array>
#include <optional>
#include <utility>

namespace {
ClientDataSet* RegisteredCustomers = nullptr;

struct TaxQuestion {
    const char* question;
    const char* refusal;
};

// The question and refusal of tax i (0-based) of a sale or purchase line.
TaxQuestion questionOf(bool sale, int i)
{
    static const TaxQuestion purchase[] = {
        {"Taxes Tax 1 Account is missing. Do you want to select one?", "Taxes Tax 1 Account was not found, Order can not be posted"},
        {"Taxes Tax 2 Account is missing. Do you want to select one?", "Taxes Tax 2 Account was not found, Order can not be posted"},
        {"Taxes Tax 3 Account is missing. Do you want to select one?", "Taxes Tax 3 Account was not found, Order can not be posted"},
    };
    static const TaxQuestion saleLine[] = {
        {"Taxes Tax 1 Account is missing. Do you want to select one?", "Taxes Tax1 Account was not found, Order can not be posted"},
        {"Taxes Tax2 Account is missing. Do you want to select one?", "Taxes Tax 2 Account was not found, Order can not be posted"},
    };
    return sale ? saleLine[i] : purchase[i];
}

// One of the owner's taxes as a line takes it: no code when the owner names
// none, the tax list has none of its key or the customer is exempted.
struct OwnerTax {
    QString code;
    double rate = 0;
    int category = 0;
};
using OwnerTaxes = std::array<OwnerTax, 3>;

// The owner's taxes 1 to 3 (a sale's customer: 1 and 2) from the tax list.
OwnerTaxes readOwnerTaxes(ClientDataSet& owner, ClientDataSet& taxes, bool sale)
{
    static const QString taxIds[] = {QStringLiteral("TAX1_ID"), QStringLiteral("TAX2_ID"), QStringLiteral("TAX3_ID")};
    static const QString exemptions[] = {QStringLiteral("EXEMPTION1"), QStringLiteral("EXEMPTION2")};
    OwnerTaxes result;
    const int count = sale ? 2 : 3;
    for (int i = 0; i < count; ++i) {
        const QVariant taxId = owner.fieldByName(taxIds[i]).value();
        if (taxId.isNull())
            continue;
        const QVariant row = taxes.lookup(QStringLiteral("ID"), taxId,
                                          QStringLiteral("CODE;RATE;TAX_PAYABLE_CATAG_ID;TAX_RECEIVABLE_CATAG_ID"));
        if (row.isNull())
            continue;
        if (sale && !owner.fieldByName(exemptions[i]).asString().isEmpty())
            continue;
        const QVariantList tax = row.toList();
        result[size_t(i)] = {tax.at(0).toString().trimmed(), tax.at(1).toDouble(), (sale ? tax.at(2) : tax.at(3)).toInt()};
    }
    return result;
}

// The codes on the tax list, each trimmed.
QStringList knownTaxCodes(ClientDataSet& taxes)
{
    QStringList known;
    const Field& code = taxes.fieldByName(QStringLiteral("CODE"));
    for (int row = 1; row <= taxes.recordCount(); ++row)
        known.append(taxes.valueAt(row, code).toString().trimmed());
    return known;
}

// What the lines of a transaction's documents share is read at their first
// line and kept until the transaction ends or goes back to a savepoint: each
// owner's taxes (by the key of the owner's row) and the codes on the tax
// list. Without a transaction each line reads them.
using OwnerTaxMemo = TransactionMemo<std::pair<const ClientDataSet*, qint64>, OwnerTaxes>;
using KnownCodesMemo = TransactionMemo<int, QStringList>;

const char OwnerTaxesKey = 0;
const char KnownCodesKey = 0;

OwnerTaxes ownerTaxesOf(ClientDataSet& owner, ClientDataSet& taxes, bool sale, std::optional<int> transaction)
{
    OwnerTaxMemo* kept = transactionMemo<std::pair<const ClientDataSet*, qint64>, OwnerTaxes>(dmMis->sqlConn, transaction,
                                                                                              &OwnerTaxesKey);
    const Field* key = kept ? owner.findField(sale ? QStringLiteral("CUSTOMER_ID") : QStringLiteral("BRANCH_ID")) : nullptr;
    if (!key)
        return readOwnerTaxes(owner, taxes, sale);
    const std::pair<const ClientDataSet*, qint64> ownerKey{&owner, key->asLargeInt()};
    auto found = kept->values.constFind(ownerKey);
    if (found == kept->values.cend())
        found = kept->values.insert(ownerKey, readOwnerTaxes(owner, taxes, sale));
    return *found;
}

QStringList knownCodesOf(ClientDataSet& taxes, std::optional<int> transaction)
{
    KnownCodesMemo* kept = transactionMemo<int, QStringList>(dmMis->sqlConn, transaction, &KnownCodesKey);
    if (!kept)
        return knownTaxCodes(taxes);
    auto found = kept->values.constFind(0);
    if (found == kept->values.cend())
        found = kept->values.insert(0, knownTaxCodes(taxes));
    return *found;
}
}

void RegisterCustomers(ClientDataSet* Customers)
{
    RegisteredCustomers = Customers;
}

bool TdmMain::CalcPartLineTaxes(TPartLineTaxes& Result, qint64 PartId, Money LineAmount, ClientDataSet* Customer)
{
    Result.Tax1Amount = Result.Tax2Amount = Result.Tax3Amount = Money();
    QString partCodes;
    if (PartId == 0) {
        partCodes = cdsInvParts->fieldByName(QStringLiteral("TAX_CODE")).asString();
    } else {
        const std::optional<TPostingPart> part = PostingPart(PartId);
        if (!part)
            throw AppError(TranslateMessageText(QStringLiteral("Part was not found")));
        partCodes = part->TaxCode;
    }
    const bool sale = Result.Kind == 1;
    ClientDataSet* customer = Customer ? Customer : RegisteredCustomers;
    if (sale && (!customer || !customer->active() || customer->isEmpty()))
        throw AppError(TranslateMessageText(QStringLiteral("Customer was not found")));
    ClientDataSet& owner = sale ? *customer : *dmMis->cdsBranches;
    if (!cdsVatTaxes->active())
        cdsVatTaxes->open();
    const std::optional<int> transaction = CallerTransaction();
    const OwnerTaxes ownerTaxes = ownerTaxesOf(owner, *cdsVatTaxes, sale, transaction);
    const QStringList partTaxes = PartTaxCodes(partCodes, knownCodesOf(*cdsVatTaxes, transaction));
    int* categories[] = {&Result.Tax1FinanId, &Result.Tax2FinanId, &Result.Tax3FinanId};
    Money* amounts[] = {&Result.Tax1Amount, &Result.Tax2Amount, &Result.Tax3Amount};
    const int count = sale ? 2 : 3;
    for (int i = 0; i < count; ++i) {
        const OwnerTax& tax = ownerTaxes[size_t(i)];
        if (tax.code.isEmpty() || !partTaxes.contains(tax.code))
            continue;
        *amounts[i] = PercentOf(LineAmount, tax.rate);
        int category = tax.category;
        if (category < 1) {
            const TaxQuestion texts = questionOf(sale, i);
            if (GenUtil::ConfirmYesNoCancel(TranslateMessageText(QString::fromLatin1(texts.question))))
                category = SelectFinancialCategory(QString());
            if (category < 1)
                throw AppError(TranslateMessageText(QString::fromLatin1(texts.refusal)));
        }
        *categories[i] = category;
    }
    return true;
}

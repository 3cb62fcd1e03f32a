// The taxes of one document line of a part: which of the customer's (sale)
// or the branch's (purchase) taxes apply by the part's tax code, each
// amount and the category it is posted to.

#include "ledger/MainDm.h"

#include "foundation/GenUtil.h"
#include "foundation/Translate.h"
#include "ledger/PartServices.h"
#include "ledger/Shared.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "startup/MisDm.h"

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
    ClientDataSet* owner = sale ? customer : dmMis->cdsBranches;
    ClientDataSet& taxes = *cdsVatTaxes;
    if (!taxes.active())
        taxes.open();
    QStringList known;
    for (int row = 1; row <= taxes.recordCount(); ++row)
        known.append(taxes.valueAt(row, taxes.fieldByName(QStringLiteral("CODE"))).toString().trimmed());
    const QStringList partTaxes = PartTaxCodes(partCodes, known);
    int* categories[] = {&Result.Tax1FinanId, &Result.Tax2FinanId, &Result.Tax3FinanId};
    Money* amounts[] = {&Result.Tax1Amount, &Result.Tax2Amount, &Result.Tax3Amount};
    const int count = sale ? 2 : 3;
    for (int i = 0; i < count; ++i) {
        const QVariant taxId = owner->fieldByName(QStringLiteral("TAX%1_ID").arg(i + 1)).value();
        if (taxId.isNull())
            continue;
        const QVariant row = taxes.lookup(QStringLiteral("ID"), taxId,
                                          QStringLiteral("CODE;RATE;TAX_PAYABLE_CATAG_ID;TAX_RECEIVABLE_CATAG_ID"));
        if (row.isNull())
            continue;
        if (sale && !customer->fieldByName(QStringLiteral("EXEMPTION%1").arg(i + 1)).asString().isEmpty())
            continue;
        const QVariantList tax = row.toList();
        const QString code = tax.at(0).toString().trimmed();
        if (code.isEmpty() || !partTaxes.contains(code))
            continue;
        *amounts[i] = PercentOf(LineAmount, tax.at(1).toDouble());
        int category = (sale ? tax.at(2) : tax.at(3)).toInt();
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

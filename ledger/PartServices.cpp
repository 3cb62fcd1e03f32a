// Small services of the ledger's data module for the card, sales,
// purchasing and inventory screens: the card behind a card account and the
// bank account behind a card, a currency's cost component, import taxes and
// their accounts, the next item number of a document, a part's available
// quantity and description, and whether the initial inventory set-up is
// still to be done.

#include "ledger/PartServices.h"

#include "ledger/InventorySetupCheck.h"

#include "ledger/MainDm.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "ledger/Shared.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbIdentifier.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"
#include "startup/RecordUtils.h"

namespace {
void ensureOpen(ClientDataSet& dataSet)
{
    if (!dataSet.active())
        dataSet.open();
}

// The item tables of documents whose rows are numbered by ITEM_NO under
// their document: the only tables GetItemsLastItem reads.
const QStringList ItemTables = {
    QStringLiteral("JOURNAL_VOUCHER_ITEMS"), QStringLiteral("STOCK_MOVEMENT_ITEMS"), QStringLiteral("PART_ADJUSMENT_ITEMS"),
    QStringLiteral("INVENTORY_PART_COST_ITEMS"), QStringLiteral("SALE_ORDER_ITEMS"), QStringLiteral("SHIPMENT_ITEMS"),
    QStringLiteral("CUST_INV_ITEMS"), QStringLiteral("PAYMENT_ITEMS"), QStringLiteral("CASH_PAYMENT_ITEMS"),
    QStringLiteral("CREDIT_NOTE_ITEMS"), QStringLiteral("PURCHASE_ORDER_ITEMS"), QStringLiteral("RECEIPT_ITEMS"),
    QStringLiteral("VENDOR_INVOICE_ITEMS"), QStringLiteral("CASH_VEND_INV_ITEMS"), QStringLiteral("CHECK_ITEMS"),
    QStringLiteral("BANK_TRANS_ITEMS"), QStringLiteral("DEBIT_MEMO_ITEMS"),
};

// The category of a company column; when missing the user may pick one
// (question), else `missing` is raised.
int categoryOrAsk(const char* column, const char* question, const char* missing)
{
    // Only a positive number counts as a category; zero and below lead to the question.
    const int category = CompanyInteger(column);
    if (category > 0)
        return category;
    if (Dialogs::instance().askYesNo({}, tr(question))) {
        // The picked category serves this call; it is not written to the company column here.
        const int picked = dmMain->SelectFinancialCategory({});
        if (picked > 0)
            return picked;
    }
    throw AppError(tr(missing));
}
}

// When several cards share the account, the lowest CARD_ID is taken; no card gives 0.
qint64 GetCardIdFromCardAccount(qint64 CardAccountId)
{
    return SelectSingleValue(dmMis->sqlConn,
                             QStringLiteral("SELECT FIRST 1 CARD_ID FROM CREDIT_CARDS WHERE ACCOUNT_ID = :ACC ORDER BY CARD_ID"),
                             {{QStringLiteral("ACC"), CardAccountId}})
        .toLongLong();
}

qint64 GetCardBankAccId(int CardId)
{
    QVariant bank;
    // A CardId below 1 means the card on the current row of cdsCreditCards; any other is read from
    // the database.
    if (CardId < 1) {
        if (!dmMain->cdsCreditCards->active() || dmMain->cdsCreditCards->isEmpty())
            return 0;
        bank = F(*dmMain->cdsCreditCards, "BANK_ID").value();
    } else {
        bank = SelectSingleValue(dmMis->sqlConn, QStringLiteral("SELECT BANK_ID FROM CREDIT_CARDS WHERE CARD_ID = :CARD"),
                                 {{QStringLiteral("CARD"), CardId}});
    }
    // A card without a bank gives 0, the same as a bank without a ledger account.
    if (bank.isNull())
        return 0;
    return SelectSingleValue(dmMis->sqlConn, QStringLiteral("SELECT GLACCOUNT_ID FROM BANKS WHERE BANK_ID = :BANK"),
                             {{QStringLiteral("BANK"), bank}})
        .toLongLong();
}

void CreateNewCrdtCrdAccCostComp(int IsoCurrId)
{
    ClientDataSet& currency = *dmMain->cdsCurrency;
    const int currencyId = currency.hasRows() ? F(currency, "CURRENCY_ID").asInteger() : 0;
    // A number passed in wins; 0 takes the ISO number of the current row of cdsCurrency.
    const int iso = IsoCurrId != 0 ? IsoCurrId : GetCurrencyIsoId(currencyId);
    if (iso <= 0 || iso > 1000)
        throw AppError(tr("The currency has no ISO number"));
    ClientDataSet& costs = *dmMain->cdsCardCosts;
    ensureOpen(costs);
    costs.append();
    try {
        F(costs, "COST_ID").setAsLargeInt(iso);
        // The text comes from the current currency row even when IsoCurrId was passed, so the
        // caller has to stand on the currency that number belongs to.
        F(costs, "DESCRIPTION").setAsString(currency.hasRows() ? F(currency, "UNIT_IDENT").asString() : QString());
        costs.post();
    } catch (const AppError&) {
        // Takes the half-filled row out again, so cdsCardCosts is not left in insert mode.
        costs.cancel();
        throw;
    }
    if (costs.applyUpdates(0) > 0) {
        // Without this the refused row would stay in the change log and be sent again with the
        // next apply. It drops every other pending change of cdsCardCosts too.
        costs.cancelUpdates();
        throw AppError(tr("The cost component of the currency exists already"));
    }
}

Money CalculateImportTaxes(qint64 PartId, Money PartTotalAmount)
{
    const QVariant code =
        SelectSingleValue(dmMis->sqlConn, QStringLiteral("SELECT COALESCE(IMPORT_TAX_CODE, 0) FROM PARTS WHERE PART_ID = :PART"),
                          {{QStringLiteral("PART"), PartId}});
    // COALESCE turns a missing tax code into 0, so null can only mean that there is no such part.
    if (code.isNull())
        throw AppError(tr("Part was not found, Order can not be posted"));
    if (code.toInt() == 0)
        return {};
    const QVariant rate = SelectSingleValue(dmMis->sqlConn, QStringLiteral("SELECT RATE FROM IMPORT_TAXES WHERE CODE = :CODE"),
                                            {{QStringLiteral("CODE"), code}});
    // A code without a row in IMPORT_TAXES, or with an empty rate, is taxed nothing and raises no
    // error.
    if (rate.isNull())
        return {};
    // RATE is a percentage: an amount of 250 at rate 8 gives 250 * 8 = 2000, and 2000 / 100 = 20.
    return PartTotalAmount.multipliedBy(Money::fromDouble(rate.toDouble())).dividedBy(Money::fromInt(100));
}

qint64 GetImportExpenseTaxAccId(int OrgEmp, int BrDepId, int BrDivId)
{
    const int category = categoryOrAsk("IMPORT_TAX_EXP_FIN",
                                       "Import tax expense financial for this company is missing. Do you want to select one?",
                                       "Import tax expense financial for this company is missing.");
    // The ids are those of the branch's department and division and are converted to the account's
    // own; -1 stands for none. A division counts only under a department, so department 0 with
    // division 7 passes -1 for both.
    const int department = BrDepId != 0 ? dmMain->ConvertBranchDepToAccountDep(BrDepId) : -1;
    const int division = BrDepId != 0 && BrDivId != 0 ? dmMain->ConvertBranchDivToAccountDiv(BrDivId) : -1;
    return dmMain->ConvertFinancialToAnAccount(category, OrgEmp, -1, department, division, -1, -1, -1);
}

qint64 GetImportPayableTaxAccId(int OrgEmp, int BrDepId, int BrDivId)
{
    const int category = categoryOrAsk("IMPORT_TAX_PAY_FIN",
                                       "Import tax payable financial for this company is missing. Do you want to select one?",
                                       "Import tax payable financial for this company is missing.");
    // Here too a division without a department is passed as -1.
    return dmMain->ConvertFinancialToAnAccount(category, OrgEmp, -1, BrDepId != 0 ? BrDepId : -1,
                                       BrDepId != 0 && BrDivId != 0 ? BrDivId : -1, -1, -1, -1);
}

// Gives the next free number, not the last one: a document without items gives 0 + 1 = 1, one
// whose highest ITEM_NO is 4 gives 5. Nothing reserves the number, so two callers that ask before
// either has inserted get the same one.
qint64 GetItemsLastItem(const QString& TblName, const QString& NdxName, qint64 MastKeyVal)
{
    const QString table = TblName.trimmed().toUpper();
    // A table name cannot be bound as a parameter and becomes part of the statement text, so only
    // the listed names pass. The name is trimmed and upper-cased first, as the list is in upper
    // case. A new item table has to be added there.
    if (!ItemTables.contains(table))
        throw AppError(tr("Wrong table name") + QStringLiteral(": ") + TblName);
    const QString column = quoteColumnName(dmMis->sqlConn, table, NdxName.trimmed().toUpper());
    const QString sql = QStringLiteral("SELECT COALESCE(MAX(ITEM_NO), 0) FROM ") + quoteTableName(dmMis->sqlConn, table)
                        + QStringLiteral(" WHERE ") + column + QStringLiteral(" = :KEY_VALUE");
    return SelectSingleValue(dmMis->sqlConn, sql, {{QStringLiteral("KEY_VALUE"), MastKeyVal}}).toLongLong() + 1;
}

double GetPartAvailableQuant(qint64 PartId, int StoreId)
{
    const QVariant group =
        SelectSingleValue(dmMis->sqlConn, QStringLiteral("SELECT COALESCE(PART_GROUP, 0) FROM PARTS WHERE PART_ID = :PART"),
                          {{QStringLiteral("PART"), PartId}});
    // PART_GROUP is coalesced to 0, so null means the part itself does not exist.
    if (group.isNull())
        throw AppError(tr("Part was ont found"));
    // For groups 3 and up the stock is not read at all and -1 is the fixed answer.
    if (group.toInt() >= 3)
        return -1;
    // What is on hand less what is allocated, in this one store: 10 on hand with 4 allocated gives
    // 6. The result can fall below zero, as 4 on hand with 6 allocated gives -2.
    const QVariant available = SelectSingleValue(
        dmMis->sqlConn,
        QStringLiteral(
            "SELECT COALESCE(ON_HAND, 0) - COALESCE(ALLOCATED, 0) FROM STORE_PARTS WHERE PART_ID = :PART AND STORE_ID = :STORE"),
        {{QStringLiteral("PART"), PartId}, {QStringLiteral("STORE"), StoreId}});
    // A part without a row for this store has nothing available there.
    if (available.isNull())
        return 0.0;
    return available.metaType() == QMetaType::fromType<Money>() ? available.value<Money>().toDouble() : available.toDouble();
}

QString GetPartDescription(qint64 PartNo)
{
    ClientDataSet& parts = *dmMain->cdsInvParts;
    if (!parts.active())
        return {};
    // Rows count from 1 and are read by number, without stepping the dataset's current record.
    // Only the rows loaded in cdsInvParts are searched; an unknown part gives an empty text.
    for (int row = 1; row <= parts.recordCount(); ++row) {
        if (parts.valueAt(row, F(parts, "PART_ID")).toLongLong() == PartNo)
            return parts.valueAt(row, F(parts, "DESCRIPTION")).toString();
    }
    return {};
}

// Reads three spellings. "A; B;;C" gives A, B and C, with blanks and empty pieces dropped. "AB" is
// one code when Known holds it; otherwise each letter is a code of its own, A and B.
QStringList PartTaxCodes(const QString& TaxCode, const QStringList& Known)
{
    const QString text = TaxCode.trimmed();
    QStringList codes;
    // Tested before Known, so a text with a semicolon is split whatever the known codes are.
    if (text.contains(u';')) {
        for (const QString& code : text.split(u';'))
            if (!code.trimmed().isEmpty())
                codes.append(code.trimmed());
        return codes;
    }
    if (text.isEmpty() || Known.contains(text))
        return text.isEmpty() ? codes : QStringList{text};
    for (const QChar letter : text)
        if (!letter.isSpace())
            codes.append(QString(letter));
    return codes;
}

// A single code is written without a semicolon, so PartTaxCodes reads "AB" back as one code only
// while Known holds it. Two codes such as AB and C become "AB;C" and come back unchanged.
QString JoinPartTaxCodes(const QStringList& Codes)
{
    QStringList kept;
    for (const QString& code : Codes)
        if (!code.trimmed().isEmpty())
            kept.append(code.trimmed());
    return kept.join(u';');
}

bool InventoryCostLayersPresent()
{
    int method = CompanyInteger("COST_CALC_METHOD");
    // Asking the question can write: a company without a costing method is given method 2, and the
    // change is sent to the server. Without a company row nothing is stored, but the check below
    // still works with 2.
    if (method == 0) {
        ClientDataSet& company = *dmMis->cdsCompany;
        if (company.hasRows()) {
            company.edit();
            F(company, "COST_CALC_METHOD").setAsInteger(2);
            company.post();
            dmMis->UpdateServer(company);
        }
        method = 2;
    }
    // Method 1 looks in the average cost table, every other value in the cost table.
    const QString table = method == 1 ? QStringLiteral("INVENTORY_PART_AVRG_COSTS") : QStringLiteral("INVENTORY_PART_COSTS");
    return SelectSingleValue(dmMis->sqlConn, QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong() != 0;
}

bool InitialInventorySetupIsRequired()
{
    // The checks stop at the first that settles the answer. No fiscal periods or no inventory
    // account means false, and only past those two is InventoryCostLayersPresent called, which may
    // store a costing method. Existing cost rows also give false.
    if (SelectSingleValue(dmMis->sqlConn, QStringLiteral("SELECT COUNT(*) FROM FISCAL_YEAR_PERIODS")).toLongLong() == 0)
        return false;
    if (CompanyInteger("VEND_PART_INVENTORY_ACC") <= 0)
        return false;
    if (InventoryCostLayersPresent())
        return false;
    // A company without parts is where the set-up starts (its first step
    // adds them), as a new company's is.
    return SelectSingleValue(dmMis->sqlConn, QStringLiteral("SELECT COUNT(*) FROM PARTS")).toLongLong() == 0
           || InitialInvSetUpPending();
}

// Per-account amounts of a document posting: the amounts that cross into
// the administrative department (cdsJvAccData), and the counter entries of
// a category per account section with the transfer rows between sections
// (cdsJvAccDataForInsert).

#include "ledger/MainDm.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <vector>

namespace {
// Sums posted amounts per account and derives the counter entries that offset them.
// addToAccountRow keeps one row per account, and AddQualifiedAdminTranAmount fills cdsJvAccData
// through it. CheckForTransferAccountRequiremnt then reads those rows, rebuilds
// cdsJvAccDataForInsert and, when the counter entries come down to one account, adds transfer rows
// for the other sections. A section is what follows the first four characters of an account's
// name. Amounts have to be collected before the check, which empties its earlier result on each
// run.
const QString AccIdField = QStringLiteral("AccId");
const QString AmountField = QStringLiteral("Amount");

// Adds Amount to the row of AccId (appended when missing); the row stays
// current.
void addToAccountRow(ClientDataSet& cds, qint64 AccId, Money Amount)
{
    if (!cds.active())
        cds.createDataSet();
    // Amounts of 10 and 15 for the same account end as one row of 25.
    if (cds.locate(AccIdField, AccId)) {
        cds.edit();
        Field& amount = cds.fieldByName(AmountField);
        amount.setValue(QVariant::fromValue(amount.asMoney() + Amount));
    } else {
        cds.append();
        cds.fieldByName(AccIdField).setAsLargeInt(AccId);
        cds.fieldByName(AmountField).setValue(QVariant::fromValue(Amount));
    }
    cds.post();
}

struct AccountAmount {
    qint64 account;
    Money amount;
};

// Copies the rows into memory so that the caller can go over them more than once without depending
// on the cursor, which is left at the end. An inactive dataset counts as empty.
std::vector<AccountAmount> rowsOf(ClientDataSet& cds)
{
    std::vector<AccountAmount> rows;
    if (!cds.active())
        return rows;
    for (cds.first(); !cds.eof(); cds.next())
        rows.push_back({cds.fieldByName(AccIdField).asLargeInt(), cds.fieldByName(AmountField).asMoney()});
    return rows;
}

// The account whose number is the company category's number followed by
// the section.
qint64 sectionAccount(const char* companyField, const QString& section, const char* missingCategory, const char* missingAccount)
{
    const int category = dmMis->cdsCompany->fieldByName(QString::fromLatin1(companyField)).asInteger();
    if (category <= 0)
        throw AppError(TranslateMessageText(QString::fromLatin1(missingCategory)));
    ClientDataSet& accounts = *dmMain->cdsAccounts;
    if (!accounts.active())
        accounts.open();
    // The category is padded to four digits, so category 45 with section 0102 searches for the
    // name 00450102.
    const QString number = QStringLiteral("%1").arg(category, 4, 10, QLatin1Char('0')) + section;
    const QVariant id = accounts.lookup(QStringLiteral("ACCOUNT_NAME"), number, QStringLiteral("ACCOUNT_ID"));
    if (id.isNull())
        throw AppError(TranslateMessageText(QString::fromLatin1(missingAccount)));
    return id.toLongLong();
}

qint64 transferAccount(const QString& section)
{
    return sectionAccount("TRANSFER_FINAN_ID", section, "transfer financial category is not defined in the company",
                          "was not able to locate transfer account");
}

qint64 gainLossAccount(const QString& section)
{
    return sectionAccount("TRANSFER_GAIN_LOSE_FINAN_ID", section,
                          "transfer gain/loss financial category is not defined in the company",
                          "was not able to locate transfer gain/loss account");
}
}

void TdmMain::SaveDocAccountInfo(qint64 AccId, Money Amount)
{
    addToAccountRow(*cdsJvAccData, AccId, Amount);
}

void TdmMain::SaveDocAccountInfoToTempCds(qint64 AccId, Money Amount, ClientDataSet& Cds)
{
    addToAccountRow(Cds, AccId, Amount);
}

// The second edit reaches the right row because addToAccountRow leaves it current. For an account
// saved before, the amount is added while DetailName is overwritten.
void TdmMain::SaveExtraAccountInfo(qint64 AccId, Money Amount, const QString& DetailSection)
{
    addToAccountRow(*cdsJvAccDataForInsert, AccId, Amount);
    cdsJvAccDataForInsert->edit();
    cdsJvAccDataForInsert->fieldByName(QStringLiteral("DetailName")).setAsString(DetailSection);
    cdsJvAccDataForInsert->post();
}

// Reverses what sectionAccount builds: the name 29910102 gives the section 0102.
QString TdmMain::GetDetailSectionFromAccount(qint64 AccId)
{
    return GetAccName(AccId).mid(4);
}

// Accounts of one department need no transfer, so nothing is saved and the result is false.
// Otherwise ContAccId has to lie in CurBranchAdminClass, and the amount is collected under AccId,
// not under ContAccId.
bool TdmMain::AddQualifiedAdminTranAmount(qint64 AccId, qint64 ContAccId, Money Amount)
{
    if (GetAccDepComp(AccId) == GetAccDepComp(ContAccId))
        return false;
    if (GetAccDepComp(ContAccId) != CurBranchAdminClass)
        throw AppError(TranslateMessageText(QStringLiteral("Expecting admin department but another was found")));
    SaveDocAccountInfo(AccId, Amount);
    return true;
}

// Returns the counter account when the collected rows map to a single one, and 0 when nothing was
// collected or several accounts came out. In the latter case the counter entries still remain in
// cdsJvAccDataForInsert.
qint64 TdmMain::CheckForTransferAccountRequiremnt(int FinanId)
{
    ClientDataSet& forInsert = *cdsJvAccDataForInsert;
    if (!forInsert.active())
        forInsert.createDataSet();
    forInsert.emptyDataSet();
    const std::vector<AccountAmount> rows = rowsOf(*cdsJvAccData);
    if (rows.empty())
        return 0;

    // Runs of consecutive rows mapping to one account of the category.
    qint64 runAccount = 0;
    Money runSum;
    // A counter entry has the opposite sign of its run: rows of 60 and 40 give -100.
    const auto closeRun = [&] {
        if (runAccount != 0 || !runSum.isZero())
            SaveExtraAccountInfo(runAccount, -runSum, GetDetailSectionFromAccount(runAccount));
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const qint64 mapped = AdjustToTransactionAccount(rows[i].account, FinanId);
        // The rows are not sorted, so an account can return after another one;
        // SaveExtraAccountInfo then adds the new run to its existing row.
        if (i > 0 && mapped != runAccount) {
            closeRun();
            runSum = Money();
        }
        runAccount = mapped;
        runSum += rows[i].amount;
    }
    // No later row closes the last run, so it is closed here, before the count is taken.
    closeRun();
    if (forInsert.recordCount() != 1)
        return 0;
    // The target is read now because the transfer rows saved below move the cursor.
    forInsert.first();
    const qint64 target = forInsert.fieldByName(AccIdField).asLargeInt();
    const QString targetSection = forInsert.fieldByName(QStringLiteral("DetailName")).asString();

    // Transfer rows for every run of consecutive rows in another section.
    QString runSection;
    Money sectionSum;
    const auto transfer = [&] {
        if (runSection == targetSection)
            return;
        // h offsets the section's sum, and both sides still net out once the commission is split
        // off. For a sum of 100 and a commission of 2, the run's section gets -102 and 2, the
        // target section 102 and -2.
        const Money h = -sectionSum;
        const Money c = DepTransferCommission(h).abs();
        if (c.isZero()) {
            SaveExtraAccountInfo(transferAccount(runSection), h, runSection);
            SaveExtraAccountInfo(transferAccount(targetSection), -h, targetSection);
        } else {
            SaveExtraAccountInfo(transferAccount(runSection), h - c, runSection);
            SaveExtraAccountInfo(gainLossAccount(runSection), c, runSection);
            SaveExtraAccountInfo(transferAccount(targetSection), -h + c, targetSection);
            SaveExtraAccountInfo(gainLossAccount(targetSection), -c, targetSection);
        }
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString section = GetDetailSectionFromAccount(rows[i].account);
        if (i > 0 && section != runSection) {
            transfer();
            sectionSum = Money();
        }
        runSection = section;
        sectionSum += rows[i].amount;
    }
    transfer();
    return target;
}

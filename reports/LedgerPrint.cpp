/*
 * Prints journal vouchers, the voucher list and the transactions of an account from the ledger's
 * datasets. The prints first make sure there are rows, then select the report project, clear its
 * parameters, fill in header and footer, set their own values and run the report. Clearing has to
 * come before the setting, or it would wipe the new values. The two voucher prints share their
 * parameters, while the account print fills a dataset with its own query.
 */
#include "reports/LedgerPrint.h"

#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/core/DateText.h"
#include "platform/report/ReportProject.h"
#include "reports/ReportParams.h"
#include "reports/RptShared.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

namespace {
// A date as the screens write it (the program's short date format).
QString dateText(const QDate& date)
{
    return date.toString(DateText::shortDateFormat());
}

// Gives the description of a code, or the code itself when the list is closed or has no
// description for it, so the print shows at least the number.
QString codeText(ClientDataSet* codes, const char* key, const QVariant& value)
{
    const QVariant text = codes->active() ? codes->lookup(QString::fromLatin1(key), value, QStringLiteral("DESCRIPTION")) : QVariant();
    return text.isNull() ? value.toString() : text.toString();
}
}

namespace {
// The parameters both voucher prints take from the current voucher.
void SetJournalVoucherParams(const ClientDataSet& voucher)
{
    ReportProject& project = *dmReport->RvProject;
    project.setParam(QStringLiteral("Ledger"), codeText(dmMain->cdsTransLedgers, "LEDGER_ID",
                                                        voucher.fieldByName(QStringLiteral("LEDGER_ID")).value()));
    const QVariant subLedger = voucher.fieldByName(QStringLiteral("SUB_LEDGER")).value();
    const QString subLedgerText = TdmMain::TransClassText(subLedger.toInt());
    // A sub-ledger without a class text is printed as its stored value, the same fallback as in
    // codeText.
    project.setParam(QStringLiteral("SubLedger"), subLedgerText.isEmpty() ? subLedger.toString() : subLedgerText);
    project.setParam(QStringLiteral("Period"), dateText(voucher.fieldByName(QStringLiteral("PERIOD")).asDate()));
}
}

void PrintJournalVoucher(const QString& FileName)
{
    ClientDataSet& voucher = *dmMain->cdsJournals;
    if (!voucher.active() || voucher.isEmpty())
        throw AppError(QStringLiteral("There is no journal voucher to print"));
    dmMain->cdsJournalItems->refresh();
    SelectReportProject(0);
    ClearReportParams();
    FillReportHeaderFooter();
    SetJournalVoucherParams(voucher);
    RunReportWithEnglishResources(QStringLiteral("Journal Voutcher"), FileName);
}

void PrintJournalVoucherList(const QString& FileName)
{
    ClientDataSet& vouchers = *dmMain->cdsJournals;
    if (!vouchers.active() || vouchers.isEmpty())
        throw AppError(QStringLiteral("There is no journal voucher to print"));
    SelectReportProject(0);
    ClearReportParams();
    FillReportHeaderFooter();
    SetJournalVoucherParams(vouchers);
    // The list stays on the voucher it was on, whatever the run's outcome.
    const QVariant current = vouchers.fieldByName(QStringLiteral("VOUCHER_ID")).value();
    // The destructor brings the list back on a normal return and on an exception alike. The id is
    // copied before the run, because the field would later give the value of whichever row is then
    // current.
    struct Back {
        ClientDataSet& vouchers;
        QVariant id;
        ~Back() { vouchers.locate(QStringLiteral("VOUCHER_ID"), id); }
    } back{vouchers, current};
    RunReportWithEnglishResources(QStringLiteral("Journal Voutcher List"), FileName);
}

bool PrintAccountTransactionList(const QDate& PeriodEnd, const QDate& LastPeriodEnd, qint64 AccountKey, const QString& FileName)
{
    ClientDataSet& accounts = *dmMain->cdsGlAccounts;
    const qint64 account = AccountKey != 0 ? AccountKey : accounts.fieldByName(QStringLiteral("ACCOUNT_ID")).asLargeInt();
    // Without a last period both bounds are PeriodEnd. BETWEEN includes its bounds, so 31 January
    // alone finds just the items of that period, while 31 January to 31 March also takes in
    // February and March. A last period before the first finds nothing.
    const QDate last = LastPeriodEnd.isValid() ? LastPeriodEnd : PeriodEnd;
    ClientDataSet& rows = *dmMain->cdsGenRepFields;
    fillFromQuery(rows, dmMis->sqlConn,
                  QStringLiteral("SELECT JV.VOUCHER_ID, JV.DESCRIPTION, JV.ENTERED_ON, JV.PERIOD, I.AMOUNT, JV.POSTED"
                                 " FROM JOURNAL_VOUCHER_ITEMS I JOIN JOURNAL_VOUCHERS JV ON JV.VOUCHER_ID = I.VOUCHER_ID"
                                 " WHERE I.ACCOUNT_ID = :ACCOUNT_ID AND JV.PERIOD BETWEEN :FIRST AND :LAST"
                                 " ORDER BY JV.PERIOD, JV.VOUCHER_ID, I.ITEM_NO"),
                  {{QStringLiteral("ACCOUNT_ID"), account}, {QStringLiteral("FIRST"), PeriodEnd}, {QStringLiteral("LAST"), last}});
    // Returning here, before the report project is selected, leaves the report's state untouched
    // when there is nothing to print.
    if (rows.isEmpty())
        return false;
    SelectReportProject(1);
    ClearReportParams();
    FillReportHeaderFooter();
    ReportProject& project = *dmReport->RvProject;
    // Either the pair or the single period is set, so the report can tell a range from one period.
    if (LastPeriodEnd.isValid()) {
        project.setParam(QStringLiteral("FromPeriod"), dateText(PeriodEnd));
        project.setParam(QStringLiteral("ToPeriod"), dateText(LastPeriodEnd));
    } else {
        project.setParam(QStringLiteral("ForPeriod"), dateText(PeriodEnd));
    }
    project.setParam(QStringLiteral("AccountDescription"),
                     dmMain->GetAccName(account) + QStringLiteral("  ") + dmMain->GetAccountFullName(account));
    RunReportWithEnglishResources(QStringLiteral("Account transaction list"), FileName);
    return true;
}

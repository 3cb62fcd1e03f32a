#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class DbConnection;
class ReportDocument;

// Printing the pay checks of a pay period: each check as a bilingual check
// form with the statement of what it pays, drawn in inches on the report
// canvas. Printing marks a check printed (CHECK_STATUS 2) and, when asked,
// numbers it from the paying bank's check sequence.

enum class PayCheckKind { Employee, Beneficiary };

struct PayCheckOptions {
    bool AddSequence = false; // "Add check sequence digit"
    bool PrePrinted = false;  // "Pre printed check": no fixed texts, lines or box
    bool ArabicReport = false;
    QString Signee;   // "Signed by"
    QString IssuedAt; // "Issued at"
};

// One row of an employee check's statement.
struct PayStatementAmount {
    int HeadId = 0;
    QString Head;
    int Role = 0; // PAY_HD_TYPE
    Money Amount;
};

// One employee of a beneficiary check's statement: a value per head column,
// empty where the employee has no amount of that head.
struct BeneficiaryStatementRow {
    QString Name;
    QString Reference;
    std::vector<std::optional<Money>> Values;
};

// What one check draws.
struct PayCheckPage {
    qint64 CheckId = 0;
    bool EmployeePayment = true;
    QString WrittenFor;
    Money Amount;
    QString AmountWords;
    QString Sequence; // the number printed; empty without the sequence
    QString BankName, BankAddress1, BankAddress2, BankIban;
    QString CompanyName;
    QString Date;
    std::vector<PayStatementAmount> Amounts;   // employee check
    int HeadColumns = 0;                       // beneficiary check
    std::vector<BeneficiaryStatementRow> Rows; // beneficiary check
};

// The fonts of the forms: a face with Arial's metrics and one that writes
// Arabic, both installed with the program's fonts.
QString PayCheckLatinFont();
QString PayCheckArabicFont();

// The amount in words: in Arabic with the currency's Arabic names, else in
// English with the currency's UNIT_IDENT and FRAC_IDENT. A currency missing
// from the company's currencies refuses the print.
QString PayCheckAmountInWords(DbConnection& connection, Money amount, int currencyId, bool arabic);

// The employee's head amounts of the period (those with an amount), by head.
std::vector<PayStatementAmount> ReadEmployeeAmounts(DbConnection& connection, qint64 period, int employee);
// What a statement pays: the earnings (role 2) and the amounts outside the
// salary (8), less the statutory (3) and other (1) deductions.
Money StatementNetPay(const std::vector<PayStatementAmount>& amounts);
// The currency of the period's paying bank (without one, the first bank).
int PayingBankCurrency(DbConnection& connection, qint64 period);

// Landscape above four head columns.
bool PayCheckLandscape(const PayCheckPage& page);

// Draws the check on a new page of the document (whose orientation it sets).
void DrawPayCheck(ReportDocument& document, const PayCheckPage& page, const PayCheckOptions& options);

// Reads what the check draws (without its sequence number).
PayCheckPage ReadPayCheck(DbConnection& connection, qint64 checkId, const PayCheckOptions& options);

// A print run over the period's checks of the kind, or over one check.
struct PayCheckRun {
    qint64 PeriodId = 0;
    PayCheckKind Kind = PayCheckKind::Employee;
    std::optional<qint64> OneCheck;
    PayCheckOptions Options;
};

// Prints the run: before each check is drawn its number is taken and it is
// marked printed in a short transaction of its own (the bank's last number
// and the check together), so that a run stopped half way never hands out a
// printed number again. Each check then goes to the job as a document of
// its own; a job returning false stops the run after that check; any
// failure stops it with its message. Employee checks already printed are
// passed over (one check: "Already been printed"). Returns the checks sent.
int PrintPayChecks(DbConnection& connection, const PayCheckRun& run,
                   const std::function<bool(const ReportDocument&)>& job);

// The run into one document, every check a page (of the first check's
// size); goOn, when given, is asked after each check.
int PrintPayChecksInto(DbConnection& connection, const PayCheckRun& run, ReportDocument& document,
                       const std::function<bool()>& goOn = {});

// A bank wage list as printed: the title, one row per employee line of its
// text (name, reference, the employee's amount and, in a beneficiary list,
// the employer's; a line without it leaves that cell empty) and the totals.
struct WageListRow {
    QString Name, Reference;
    std::optional<Money> Employee, Employer;
};
struct WageListPage {
    QString Title;
    bool Beneficiary = false;
    std::vector<WageListRow> Rows;
    Money EmployeeTotal, EmployerTotal;
};

WageListPage ReadWageList(DbConnection& connection, qint64 transId);
void DrawWageList(ReportDocument& document, const WageListPage& list, bool arabic);

// The run to one PDF file, every check a page.
int PrintPayChecksToPdf(DbConnection& connection, const PayCheckRun& run, const QString& fileName);

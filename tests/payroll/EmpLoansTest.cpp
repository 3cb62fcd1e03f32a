// Loans and advances on a fresh book: the terms proposed from the branch's
// policy, and the approval that writes the deduction head, the payment
// voucher and the link all together or not at all.

#include "payroll/EmpLoans.h"
#include "platform/core/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "tests/payroll/PayRunBook.h"

#include <gtest/gtest.h>

namespace {
constexpr int Omar = 2, Huda = 3, Adel = 4;

// The pay book with the loans' set-up: the advances category 1300 with its
// account and head 40 "Advances" booked on it, cash 1010 and a bank's
// account; branch 1 lends 12 pays as housing advance in 24 instalments, 2
// pays as policy loan in 12. Huda (3) holds the payroll approval bit; Adel
// (4) manages branch 1. Sara (1) enters the requests.
class LoanBook : public PayRunBook {
public:
    LoanBook()
    {
        addCategory(1300, QStringLiteral("Employee advances"), 1);
        advances = addAccount(1300, 1);
        addCategory(1010, QStringLiteral("Cash"), 1);
        cash = addAccount(1010, 1);
        addCategory(1005, QStringLiteral("Banks"), 1);
        bank = addAccount(1005, 1);
        execute(QStringLiteral("UPDATE COMPANY SET CASHIER_ACC_CAT = 1010, EMPLOYEE_ADVANCES_ACC = 1300"));
        mis().cdsCompany->refresh();
        execute(QStringLiteral("UPDATE BRANCHES SET HOUSING_LOAN_MONTHS = 12, HOUSING_LOAN_INSTALMENTS = 24,"
                               " GENERAL_LOAN_MONTHS = 2, GENERAL_LOAN_INSTALMENTS = 12, BRANCH_MANAGER = 4 WHERE BRANCH_ID = 1"));
        for (const auto& [id, name, profile] : {std::tuple{Huda, "Huda", 256}, std::tuple{Adel, "Adel", 0}})
            addEmployee(id, name, profile);
        execute(QStringLiteral("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE, HEAD_ELEMENT_SOURCE,"
                               " CALCULATION_METHOD, RECURRING, LIABILITY_FINAN_CATID) VALUES (40, 'Advances', 1, 1, 1, 0, 1300)"));
    }

    // A loan of Omar's entered by Sara and named to the approver, on the
    // terms given.
    void addLoan(qint64 loan, const EmpLoans::LoanTerms& terms, QVariant approver = Huda)
    {
        execute(QStringLiteral("INSERT INTO PA_EMP_LOANS (LOAN_ID, EMPLOYEE_ID, TOTAL_AMOUNT, DEDUCTION, REQUEST_DATE,"
                               " DEDUCTION_START_DATE, APPROVED_BY, ENTERED_BY, BRANCH_ID, APPROVED, LOAN_TYPE)"
                               " VALUES (:ID, 2, :TOTAL, :DEDUCTION, :REQUESTED, :START, :APPROVER, 1, 1, 0, :TYPE)"),
                {{QStringLiteral("ID"), loan},
                 {QStringLiteral("TOTAL"), QVariant::fromValue(terms.Total)},
                 {QStringLiteral("DEDUCTION"), terms.Deduction ? QVariant::fromValue(*terms.Deduction) : QVariant()},
                 {QStringLiteral("REQUESTED"), terms.RequestDate},
                 {QStringLiteral("START"), terms.DeductionStart},
                 {QStringLiteral("APPROVER"), approver},
                 {QStringLiteral("TYPE"), terms.Type}});
    }

    // APPROVED, ENTERED_BY and whether a link group is set.
    QString loanState(qint64 loan)
    {
        return value(QStringLiteral("SELECT COALESCE(APPROVED, 0) || '/' || COALESCE(ENTERED_BY, 0) || '/' ||"
                                    " IIF(COALESCE(RELEATED_REC_REF, 0) = 0, 'unlinked', 'linked') FROM PA_EMP_LOANS"
                                    " WHERE LOAN_ID = %1")
                         .arg(loan))
            .toString()
            .trimmed();
    }
    qint64 count(const char* table)
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))).toLongLong();
    }

    qint64 advances = 0, cash = 0, bank = 0;
};

EmpLoans::LoanTerms housingRequest()
{
    EmpLoans::LoanTerms terms;
    terms.Type = EmpLoans::HousingAdvance;
    terms.Total = Money::fromInt(123);
    terms.RequestDate = QDate(2019, 3, 10);
    return terms;
}

QString approvalOutcome(LoanBook& book, const EmpLoans::LoanApproval& approval)
{
    ScopedDialogScript none;
    try {
        EmpLoans::Approve(book.conn(), approval);
        return {};
    } catch (const AppError& error) {
        return error.message();
    }
}
}

// A housing advance requested on 10 March by an employee paid 3,000, with
// the branch's 12 pays and 24 instalments: 9,000 lent whatever was typed,
// 375 a month from 1 April. Approved by the named approver, the employee's
// advance head deducts 375 from 1 April to 1 April two years later for the
// loan, and the voucher pays 9,000 from cash into advances.
TEST(EmpLoans, AHousingAdvanceIsProposedFromThePolicyAndApprovedWithHeadAndVoucher)
{
    LoanBook book;
    EmpLoans::LoanTerms terms = housingRequest();
    const std::optional<int> instalments = EmpLoans::ComputeLoanTerms(
        terms, EmpLoans::MonthlyPay(book.conn(), Omar), EmpLoans::BranchPolicy(book.conn(), Omar), {});
    ASSERT_EQ(instalments, 24);
    EXPECT_EQ(terms.Total.toString(), QStringLiteral("9000.0000"));
    EXPECT_EQ(terms.Deduction->toString(), QStringLiteral("375.0000"));
    EXPECT_EQ(terms.DeductionStart, QDate(2019, 4, 1));

    book.addLoan(500, terms);
    ASSERT_EQ(approvalOutcome(book, {500, Huda, *instalments, 0, {}}), QString());
    EXPECT_EQ(book.value(QStringLiteral("SELECT AMOUNT_SOURCE || '/' || AMOUNT || '/' || STARTED_ON || '/' || END_BY || '/' ||"
                                        " LOAN_ID FROM PA_EMP_SALARY_HEADS WHERE EMPLOYEE_ID = 2 AND HEAD_ID = 40"))
                  .toString(),
              QStringLiteral("1/375.0000/2019-04-01/2021-04-01/500"));
    EXPECT_EQ(book.loanState(500), QStringLiteral("1/3/linked"));
    const qint64 voucher = book.value(QStringLiteral("SELECT R.RELEATED_REC FROM RECORDS_RELEATED_TO_ME R JOIN PA_EMP_LOANS L"
                                                     " ON L.RELEATED_REC_REF = R.ENTRY_ID WHERE L.LOAN_ID = 500"
                                                     " AND R.RELEATED_TBL = 25 AND R.I_AM_TBL = 212 AND R.MY_REC_ID = 500"))
                               .toLongLong();
    const QList<std::pair<qint64, Money>> expected{{book.advances, Money::fromInt(9000)}, {book.cash, -Money::fromInt(9000)}};
    EXPECT_EQ(book.items(voucher), expected);
    EXPECT_EQ(book.value(QStringLiteral("SELECT LEDGER_ID || '/' || SUB_LEDGER || '/' || CLASS_ID || '/' || SOURCE_KEY"
                                        " FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1")
                             .arg(voucher))
                  .toString(),
              QStringLiteral("8/806/212/500"));
}

// Each type's proposal: the policy types replace what was typed and start
// the month after the request, an incidental advance deducts all at once in
// the request month, an out-of-policy loan keeps a whole number of
// instalments or asks for it. Undecidable counts change nothing.
TEST(EmpLoans, TheTermsFollowTheTypeAndRefuseAnUndecidableCount)
{
    const QDate march10(2019, 3, 10);
    const EmpLoans::LoanPolicy policy{12, 24, 2, 12};
    const struct {
        const char* what;
        int type;
        const char* total;
        std::optional<const char*> deduction;
        EmpLoans::LoanPolicy policy;
        std::optional<const char*> answer;
        std::optional<int> instalments;
        const char* expectedTotal;
        const char* expectedDeduction;
        QDate start;
    } cases[] = {
        {"housing advance", 1, "123", {}, policy, {}, 24, "9000.0000", "375.0000", QDate(2019, 4, 1)},
        {"policy loan", 2, "0", "7", policy, {}, 12, "6000.0000", "500.0000", QDate(2019, 4, 1)},
        {"incidental advance", 0, "800", {}, policy, {}, 1, "800.0000", "800.0000", QDate(2019, 3, 1)},
        {"out of policy, 300 of 1000 asks, 4", 3, "1000", "300", policy, "4", 4, "1000.0000", "250.0000", {}},
        {"out of policy, whole instalments", 3, "1000", "250", policy, {}, 4, "1000.0000", "250.0000", {}},
        {"out of policy, none given asks, 3", 3, "1000", {}, policy, "3", 3, "1000.0000", "333.3333", {}},
        {"out of policy, empty answer", 3, "1000", "300", policy, "", {}, "1000.0000", "300.0000", {}},
        {"out of policy, answer 0", 3, "1000", "300", policy, "0", {}, "1000.0000", "300.0000", {}},
        {"housing, branch count empty", 1, "123", {}, {12, {}, 2, 12}, {}, {}, "123.0000", "-", {}},
        {"policy loan, branch count 0", 2, "123", {}, {12, 24, 2, 0}, {}, {}, "123.0000", "-", {}},
    };
    for (const auto& c : cases) {
        EmpLoans::LoanTerms terms;
        terms.Type = c.type;
        Money::tryParse(QString::fromLatin1(c.total), terms.Total);
        if (c.deduction) {
            Money deduction;
            Money::tryParse(QString::fromLatin1(*c.deduction), deduction);
            terms.Deduction = deduction;
        }
        terms.RequestDate = march10;
        bool asked = false;
        const auto answer = [&] {
            asked = true;
            return c.answer ? QString::fromLatin1(*c.answer) : QString();
        };
        EXPECT_EQ(EmpLoans::ComputeLoanTerms(terms, Money::fromInt(3000), c.policy, answer), c.instalments) << c.what;
        EXPECT_EQ(asked, c.answer.has_value()) << c.what;
        EXPECT_EQ(terms.Total.toString(), QString::fromLatin1(c.expectedTotal)) << c.what;
        EXPECT_EQ(terms.Deduction ? terms.Deduction->toString() : QStringLiteral("-"), QString::fromLatin1(c.expectedDeduction))
            << c.what;
        EXPECT_EQ(terms.DeductionStart, c.start) << c.what;
    }
}

// Approved from a bank, the voucher credits the bank's ledger account; the
// manager of the borrower's branch may approve a loan named to another.
TEST(EmpLoans, TheBranchManagerApprovesAndABankPays)
{
    LoanBook book;
    EmpLoans::LoanTerms terms;
    terms.Type = EmpLoans::IncidentalAdvance;
    terms.Total = Money::fromInt(800);
    terms.Deduction = terms.Total;
    terms.RequestDate = QDate(2019, 3, 10);
    terms.DeductionStart = QDate(2019, 3, 1);
    book.addLoan(501, terms);
    ASSERT_EQ(approvalOutcome(book, {501, Adel, 1, book.bank, {}}), QString());
    EXPECT_EQ(book.loanState(501), QStringLiteral("1/4/linked"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT END_BY FROM PA_EMP_SALARY_HEADS WHERE LOAN_ID = 501")).toDate(), QDate(2019, 4, 1));
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS WHERE ACCOUNT_ID = %1 AND AMOUNT = -800")
                             .arg(book.bank))
                  .toLongLong(),
              1);
}

// A refused or failing approval writes nothing: no head, no voucher, no
// link, the loan unapproved. The voucher's failure is its header refused by
// the book; the others are refused before anything is written.
TEST(EmpLoans, AFailedApprovalLeavesNothing)
{
    LoanBook book;
    EmpLoans::LoanTerms terms = housingRequest();
    EmpLoans::ComputeLoanTerms(terms, Money::fromInt(3000), {12, 24, 2, 12}, {});
    book.addLoan(502, terms);
    book.execute(QStringLiteral("CREATE EXCEPTION TEST_VOUCHER_REFUSED 'The voucher was refused'"));
    book.execute(QStringLiteral("CREATE TRIGGER TEST_REFUSE_VOUCHER FOR JOURNAL_VOUCHERS BEFORE INSERT AS"
                                " BEGIN EXCEPTION TEST_VOUCHER_REFUSED; END"));
    const struct {
        const char* what;
        EmpLoans::LoanApproval approval;
        const char* message;
    } cases[] = {
        {"the voucher fails", {502, Huda, 24, 0, {}}, "The voucher was refused"},
        {"no instalments", {502, Huda, 0, 0, {}}, "Go to payroll config and enter number of installments"},
        {"the borrower approves", {502, Omar, 24, 0, {}}, "Only the approver named in the request can approve it"},
        {"the enterer approves", {502, 1, 24, 0, {}}, "Only the approver named in the request can approve it"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(approvalOutcome(book, c.approval).indexOf(QString::fromLatin1(c.message)), -1) << c.what;
        EXPECT_EQ(book.loanState(502), QStringLiteral("0/1/unlinked")) << c.what;
        EXPECT_EQ(book.count("PA_EMP_SALARY_HEADS"), 0) << c.what;
        EXPECT_EQ(book.count("JOURNAL_VOUCHERS"), 0) << c.what;
        EXPECT_EQ(book.count("RECORDS_RELEATED_TO_ME"), 0) << c.what;
    }
}

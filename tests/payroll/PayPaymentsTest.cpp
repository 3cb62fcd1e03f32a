// Payment processing of a posted pay period: the checks, the bank wage
// lists and the payment lines of a generation, the posting of the payment
// voucher; each all or nothing.

#include "payroll/PayPayments.h"
#include "ledger/MainDm.h"
#include "payroll/PayrollJournalBuffer.h"
#include "payroll/PeriodPosting.h"
#include "payroll/SalaryRun.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/payroll/PayRunBook.h"
#include "tests/support/TestEnvironment.h"

#include <QLocale>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

Money amountOf(const char* text)
{
    Money m;
    Money::tryParse(QString::fromLatin1(text), m);
    return m;
}

template <typename Run>
QString paymentOutcome(Run run)
{
    ScopedDialogScript none;
    try {
        run();
        return {};
    } catch (const AppError& error) {
        return error.message();
    }
}

// The pay book with the payments' set-up: the paying bank (its ledger
// account), the company's cash category, bank K (5) of the employees and
// beneficiary B (1, at bank 6 "B's bank"). Sara (1) is paid into K:
// earning 5000.5, deduction 200, statutory deduction 450 and the employer's
// 550 to B, her registration with B "R-7"; Omar (2) holds no head. The
// period is run and posted by the program's own runs (state 3).
class PaymentBook : public PayRunBook {
public:
    static constexpr int PayingBank = 3;

    PaymentBook()
    {
        addCategory(1005, QStringLiteral("Banks"), 1);
        bank = addAccount(1005, 1);
        addCategory(1010, QStringLiteral("Cash"), 1);
        cash = addAccount(1010, 1);
        execute(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, GLACCOUNT_ID, LAST_CHECK_DIGIT)"
                               " VALUES (3, 'Paying bank', '100', :ACCOUNT, 0)"),
                {{QStringLiteral("ACCOUNT"), bank}});
        execute(QStringLiteral("UPDATE COMPANY SET CASHIER_ACC_CAT = 1010"));
        execute(QStringLiteral("INSERT INTO BENEFICIARY_BANKS (BANK_ID, NAME) VALUES (5, 'K')"));
        execute(QStringLiteral("INSERT INTO BENEFICIARY_BANKS (BANK_ID, NAME) VALUES (6, 'B''s bank')"));
        execute(QStringLiteral("INSERT INTO BENEFICIAIES (BENEFICIARY_ID, NAME, BANK_ID, IBAN_NO, CURRENCY_ID)"
                               " VALUES (1, 'B', 6, 'IBAN-B', 1)"));
        execute(QStringLiteral("UPDATE EMPLOYEES SET BANK_ID = 5, BANK_ACCOUNT = 'SA-K-1' WHERE EMPLOYEE_ID = 1"));
        execute(QStringLiteral("UPDATE EMPLOYEES SET BANK_ID = 5, BANK_ACCOUNT = 'SA-K-2' WHERE EMPLOYEE_ID = 2"));
        execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET BANK_ID = 3"));
        mis().cdsCompany->refresh();
        addFlatHead(1, 2, "5000.5");
        addFlatHead(2, 1, "200");
        addFlatHead(3, 3, "450");
        addFlatHead(4, 4, "550");
        execute(QStringLiteral("UPDATE PA_SALARY_HEADS SET BENEFICIARY_ID = 1 WHERE HEAD_ID IN (3, 4)"));
        for (const int head : {1, 2, 3, 4})
            holdHead(1, head);
        execute(QStringLiteral("UPDATE PA_EMP_SALARY_HEADS SET BENEFICIARY_REGISTRATION_NO = 'R-7'"
                               " WHERE EMPLOYEE_ID = 1 AND HEAD_ID = 3"));
    }

    // The salary run and the posting, as the pay period frame runs them.
    void runAndPost()
    {
        RecordingSink sink;
        ASSERT_EQ(paymentOutcome([&] { ProcessSalaries(Period, sink); }), QString());
        ASSERT_EQ(paymentOutcome([&] { PostAndClosePeriod(Period, sink); }), QString());
        ASSERT_EQ(periodState(), 3);
    }

    QString generate(bool replace = true, PaymentGeneration* result = nullptr, bool* asked = nullptr)
    {
        return paymentOutcome([&] {
            const auto done = GeneratePayments(Period, [&] {
                if (asked)
                    *asked = true;
                return replace;
            });
            if (done && result)
                *result = *done;
        });
    }

    QString post()
    {
        return paymentOutcome([&] { PostPayments(Period); });
    }

    // The checks: "E<employee>" or "B<beneficiary>", amount, status, bank
    // and IBAN, by key.
    QStringList checks()
    {
        DbQuery query(conn(), QStringLiteral("SELECT EMPLOYEE_PAYMENT, EMPLOYEE_ID, BENEFICIARY_ID, AMOUNT, CHECK_STATUS,"
                                             " BANK_ID, IBAN, CHECK_BANK_ID FROM PA_PAYMENT_CHECKS ORDER BY CHECK_ID"));
        QStringList found;
        for (query.open(); !query.eof(); query.next())
            found << QStringLiteral("%1%2 %3 s%4 b%5 %6 p%7")
                         .arg(query.value(0).toInt() == 1 ? QStringLiteral("E") : QStringLiteral("B"))
                         .arg(query.value(0).toInt() == 1 ? query.value(1).toInt() : query.value(2).toInt())
                         .arg(moneyOf(query.value(3)).toString(4))
                         .arg(query.value(4).toInt())
                         .arg(query.value(5).toInt())
                         .arg(query.value(6).toString())
                         .arg(query.value(7).toInt());
        return found;
    }

    // The list of a group (beneficiary, or bank with no beneficiary; -1:
    // the cash list): its stored bytes.
    QByteArray listBytes(int beneficiary, int bankId = 0)
    {
        const QString where = beneficiary > 0 ? QStringLiteral("BENEFICIARY_ID = %1").arg(beneficiary)
                              : bankId > 0    ? QStringLiteral("BENEFICIARY_ID IS NULL AND BANK_ID = %1").arg(bankId)
                                              : QStringLiteral("BENEFICIARY_ID IS NULL AND BANK_ID IS NULL");
        return value(QStringLiteral("SELECT EMP_LIST FROM PA_BANK_WAGES_LISTS WHERE ") + where).toByteArray();
    }

    // The staged payment lines of CHECK_JOUR_VOUCH_FILE, sorted.
    std::vector<std::tuple<qint64, qint64, Money>> stagedLines()
    {
        ClientDataSet& rows = *dm().cdsJournalRows;
        rows.emptyDataSet();
        AppendJournalBuffer(rows, value(QStringLiteral("SELECT CHECK_JOUR_VOUCH_FILE FROM PA_PAY_PERIODS WHERE PERIOD_ID = 77"))
                                      .toByteArray());
        std::vector<std::tuple<qint64, qint64, Money>> lines;
        for (rows.first(); !rows.eof(); rows.next())
            lines.emplace_back(rows.fieldByName(QStringLiteral("AccId")).asLargeInt(),
                               rows.fieldByName(QStringLiteral("ContAccId")).asLargeInt(),
                               moneyOf(rows.fieldByName(QStringLiteral("Amount")).value()));
        rows.emptyDataSet();
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    int count(const char* table) { return value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(); }

    qint64 bank = 0, cash = 0;
};

QByteArray listOf(std::initializer_list<const char*> lines)
{
    QByteArray bytes("\xEF\xBB\xBF");
    for (const char* line : lines)
        bytes += QByteArray(line) + "\r\n";
    return bytes;
}

} // namespace

// The worked example, in English and then under the Arabic interface with a
// decimal comma: the same checks, lines and list bytes.
TEST(PayPayments, GeneratesTheChecksListsAndLinesOfThePostedPeriod)
{
    for (const bool arabic : {false, true}) {
        SCOPED_TRACE(arabic ? "Arabic" : "English");
        PaymentBook book;
        book.runAndPost();
        FoundationTestHome& home = book.fixture.home().home;
        if (arabic) {
            home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
            QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
        }
        const auto english = qScopeGuard([&] {
            if (arabic) {
                home.endTranslation();
                QLocale::setDefault(QLocale::c());
            }
        });
        PaymentGeneration result;
        ASSERT_EQ(book.generate(true, &result), QString());

        EXPECT_EQ(book.checks(),
                  (QStringList{QStringLiteral("E1 4350.5000 s0 b5 SA-K-1 p3"), QStringLiteral("B1 1000.0000 s0 b6 IBAN-B p3")}));
        EXPECT_EQ(book.stagedLines(), (std::vector<std::tuple<qint64, qint64, Money>>{
                                          {book.payable, book.bank, amountOf("4350.5")},
                                          {book.deductions, book.bank, amountOf("450")},
                                          {book.employerPayable, book.bank, amountOf("550")}}));
        EXPECT_EQ(book.listBytes(1), listOf({"Employee\t-IBAN/BENEF. NO-\tAmount\tEmployer", "1\tR-7\t450\t550"}));
        EXPECT_EQ(book.listBytes(0, 5), listOf({"Employee\t-IBAN/BENEF. NO-\tAmount", "1\tSA-K-1\t4350.5"}));
        EXPECT_EQ(book.amount(QStringLiteral("SELECT AMOUNT FROM PA_BANK_WAGES_LISTS WHERE BENEFICIARY_ID = 1")), amountOf("1000"));
        EXPECT_EQ(book.count("PA_BANK_WAGES_LISTS"), 2);
        // Omar's net pay is 0: no check, line or list line; he is listed.
        ASSERT_EQ(result.Failed.size(), 1);
        EXPECT_TRUE(result.Failed[0].startsWith(QStringLiteral("Saleh; Omar: ")));
        EXPECT_FALSE(book.value(QStringLiteral("SELECT CHECK_DATE FROM PA_PAY_PERIODS WHERE PERIOD_ID = 77")).isNull());
        EXPECT_EQ(book.periodState(), 3);
    }
}

// The checks are in the currency the branch pays in: its own, else the
// company's (here neither is the first currency of the list).
TEST(PayPayments, TheChecksAreInTheBranchCurrencyElseTheCompanys)
{
    const struct {
        QVariant branch;
        int company, expected;
    } cases[] = {{682, 840, 682}, {QVariant(), 682, 682}, {0, 978, 978}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.expected);
        PaymentBook book;
        book.execute(QStringLiteral("UPDATE BRANCHES SET CURRENCY_ID = :C"
                                    " WHERE BRANCH_ID = (SELECT BRANCH_ID FROM PA_PAY_PERIODS WHERE PERIOD_ID = 77)"),
                     QVariantMap{{QStringLiteral("C"), row.branch}});
        book.execute(QStringLiteral("UPDATE COMPANY SET CURRENCY_ID = :C"), QVariantMap{{QStringLiteral("C"), row.company}});
        book.mis().cdsCompany->refresh();
        book.runAndPost();
        ASSERT_EQ(book.generate(), QString());
        EXPECT_EQ(book.value(QStringLiteral("SELECT LIST(DISTINCT CURRENCY_ID) FROM PA_PAYMENT_CHECKS")).toString(),
                  QString::number(row.expected));
    }
}

// Omar, paid in cash, is in the cash list with his own reference, his line
// crediting the cash account. Sara's statutory deduction goes to another
// beneficiary, so that B's list holds only the employer's share: no header,
// her registration, "0.00" and the share.
TEST(PayPayments, CashPayeesAndEmployerSharesWithoutALineOfTheirOwn)
{
    PaymentBook book;
    book.execute(QStringLiteral("INSERT INTO BENEFICIAIES (BENEFICIARY_ID, NAME, BANK_ID, IBAN_NO) VALUES (2, 'C', 6, 'IBAN-C')"));
    book.execute(QStringLiteral("UPDATE PA_EMP_SALARY_HEADS SET BENEFICIARY_ID = 2 WHERE EMPLOYEE_ID = 1 AND HEAD_ID = 3"));
    book.execute(QStringLiteral("UPDATE EMPLOYEES SET BANK_ID = 0, BANK_ACCOUNT = 'OMAR-REF' WHERE EMPLOYEE_ID = 2"));
    book.execute(QStringLiteral("UPDATE EMPLOYEES SET SOCIAL_SECURITY_NO = 'SSN-1' WHERE EMPLOYEE_ID = 1"));
    book.holdHead(2, 1);
    book.runAndPost();
    PaymentGeneration result;
    ASSERT_EQ(book.generate(true, &result), QString());

    EXPECT_EQ(book.listBytes(1), listOf({"1\tR-7\t0.00\t550"}));
    // No salary head names C: her social security number.
    EXPECT_EQ(book.listBytes(2), listOf({"Employee\t-IBAN/BENEF. NO-\tAmount", "1\tSSN-1\t450"}));
    EXPECT_EQ(book.listBytes(0), listOf({"Employee\t-IBAN/BENEF. NO-\tAmount", "2\tOMAR-REF\t5000.5"}));
    const auto lines = book.stagedLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::tuple<qint64, qint64, Money>{book.payable, book.cash, amountOf("5000.5")}),
              lines.end());
    EXPECT_EQ(book.checks(), (QStringList{QStringLiteral("E1 4350.5000 s0 b5 SA-K-1 p3"), QStringLiteral("E2 5000.5000 s0 b0  p3"),
                                          QStringLiteral("B1 550.0000 s0 b6 IBAN-B p3"), QStringLiteral("B2 450.0000 s0 b6 IBAN-C p3")}));
    EXPECT_TRUE(result.Failed.isEmpty());
}

// A second generation asks first: No keeps the first results, Yes replaces
// them; once a check is printed, generation is refused.
TEST(PayPayments, GeneratingAgainAsksAndIsRefusedOnceACheckIsPrinted)
{
    PaymentBook book;
    book.runAndPost();
    bool asked = false;
    ASSERT_EQ(book.generate(true, nullptr, &asked), QString());
    EXPECT_FALSE(asked);
    const auto keys = [&] {
        return book.value(QStringLiteral("SELECT LIST(CHECK_ID) FROM PA_PAYMENT_CHECKS")).toString() + u'/'
               + book.value(QStringLiteral("SELECT LIST(TRANS_ID) FROM PA_BANK_WAGES_LISTS")).toString();
    };
    const QString first = keys();

    ASSERT_EQ(book.generate(false, nullptr, &asked), QString());
    EXPECT_TRUE(asked);
    EXPECT_EQ(keys(), first);

    ASSERT_EQ(book.generate(true), QString());
    EXPECT_NE(keys(), first);
    EXPECT_EQ(book.count("PA_PAYMENT_CHECKS"), 2);
    EXPECT_EQ(book.count("PA_BANK_WAGES_LISTS"), 2);
    EXPECT_EQ(book.stagedLines().size(), 3u);

    // The print marks its checks; here the mark alone.
    book.execute(QStringLiteral("UPDATE PA_PAYMENT_CHECKS SET CHECK_STATUS = 2 WHERE EMPLOYEE_PAYMENT = 1"));
    const QString printed = keys();
    EXPECT_EQ(book.generate(true), QStringLiteral("Checks of this period were posted or printed; they can not be generated again"));
    EXPECT_EQ(keys(), printed);
}

// Post: the period in state 5 with its cut-off date, the checks posted, one
// balanced voucher of the payroll's payments linked in the period's group;
// a second Post is refused, as is one before a generation.
TEST(PayPayments, PostWritesOneBalancedVoucherAndEndsThePaymentStage)
{
    PaymentBook book;
    book.runAndPost();
    EXPECT_EQ(book.post(), QStringLiteral("The pay period has not been processed"));
    ASSERT_EQ(book.generate(), QString());
    ASSERT_EQ(book.post(), QString());

    EXPECT_EQ(book.periodState(), 5);
    EXPECT_FALSE(book.value(QStringLiteral("SELECT CUTOFF_DATE FROM PA_PAY_PERIODS WHERE PERIOD_ID = 77")).isNull());
    EXPECT_EQ(book.value(QStringLiteral("SELECT LIST(DISTINCT CHECK_STATUS) FROM PA_PAYMENT_CHECKS")).toString(), QStringLiteral("1"));
    const QVariant voucher =
        book.value(QStringLiteral("SELECT LIST(VOUCHER_ID) FROM JOURNAL_VOUCHERS WHERE LEDGER_ID = 8 AND SUB_LEDGER = 802"
                                  " AND CLASS_ID = 10 AND SOURCE_KEY = 77"));
    ASSERT_FALSE(voucher.isNull());
    ASSERT_FALSE(voucher.toString().contains(u','));
    EXPECT_EQ(book.amount(QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = ") + voucher.toString()),
              Money());
    EXPECT_EQ(book.amount(QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1 AND ACCOUNT_ID = %2")
                              .arg(voucher.toString())
                              .arg(book.bank)),
              -amountOf("5350.5"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME R JOIN PA_PAY_PERIODS P"
                                        " ON P.RELEATED_REC_REF = R.ENTRY_ID WHERE R.RELEATED_TBL = 25 AND R.RELEATED_REC = ")
                         + voucher.toString())
                  .toInt(),
              1);

    EXPECT_EQ(book.post(), QStringLiteral("checks have been issued"));
    EXPECT_EQ(book.generate(), QStringLiteral("checks have been issued"));
}

// Amounts to the ten-thousandth (as percentages and day shares give them)
// are paid in whole cents, rounded once where the salary run fixes them:
// the checks add up to the bank lists and to the payment voucher, the
// salaries payable the period's voucher credited is cleared to the cent by
// the payments, and the period's Amount is its net pay.
TEST(PayPayments, ChecksListsAndVouchersAgreeToTheCent)
{
    PaymentBook book;
    book.execute(QStringLiteral("UPDATE PA_SALARY_HEADS SET AMOUNT = 3333.3333 WHERE HEAD_ID = 1"));
    book.execute(QStringLiteral("UPDATE PA_SALARY_HEADS SET AMOUNT = 199.9950 WHERE HEAD_ID = 2"));
    book.execute(QStringLiteral("UPDATE PA_SALARY_HEADS SET AMOUNT = 299.9997 WHERE HEAD_ID = 3"));
    book.execute(QStringLiteral("UPDATE PA_SALARY_HEADS SET AMOUNT = 366.6667 WHERE HEAD_ID = 4"));
    book.holdHead(2, 1);
    book.runAndPost();
    EXPECT_EQ(book.value(QStringLiteral("SELECT LIST(CAST(COALESCE(AMOUNT, COMP_CONTRIBUTION) AS VARCHAR(20)), ' ')"
                                        " FROM (SELECT * FROM PA_EARN_DEDUT_AMOUNTS ORDER BY EMPLOYEE_ID, HEAD_ID)"))
                  .toString(),
              QStringLiteral("3333.3300 200.0000 300.0000 366.6700 3333.3300"));
    // Sara 3,333.33 - 200 - 300, Omar 3,333.33.
    EXPECT_EQ(book.amount(QStringLiteral("SELECT AMOUNT FROM PA_PAY_PERIODS WHERE PERIOD_ID = 77")), amountOf("6166.66"));
    ASSERT_EQ(book.generate(), QString());
    ASSERT_EQ(book.post(), QString());
    const Money checks = book.amount(QStringLiteral("SELECT SUM(AMOUNT) FROM PA_PAYMENT_CHECKS"));
    EXPECT_EQ(checks, amountOf("6833.33"));
    EXPECT_EQ(book.amount(QStringLiteral("SELECT SUM(AMOUNT) FROM PA_BANK_WAGES_LISTS")), checks);
    EXPECT_EQ(book.amount(QStringLiteral("SELECT -SUM(I.AMOUNT) FROM JOURNAL_VOUCHER_ITEMS I JOIN JOURNAL_VOUCHERS V"
                                         " ON V.VOUCHER_ID = I.VOUCHER_ID WHERE V.SUB_LEDGER = 802 AND I.ACCOUNT_ID = %1")
                              .arg(book.bank)),
              checks);
    EXPECT_EQ(book.amount(QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS WHERE ACCOUNT_ID = %1").arg(book.payable)),
              Money());
    EXPECT_EQ(book.amount(QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS WHERE AMOUNT * 100 <> CAST(AMOUNT * 100"
                                         " AS BIGINT)")),
              Money());
}

// A failure forced at the last check of a second generation leaves the
// first lists and checks; one forced at Post's last statement leaves state
// 3, no voucher and the checks unposted.
TEST(PayPayments, AFailedGenerationOrPostChangesNothing)
{
    PaymentBook book;
    book.runAndPost();
    ASSERT_EQ(book.generate(), QString());
    const auto snapshot = [&] {
        return book.checks().join(u';') + u'/' + book.value(QStringLiteral("SELECT LIST(TRANS_ID) FROM PA_BANK_WAGES_LISTS")).toString()
               + u'/' + QString::fromLatin1(book.value(QStringLiteral("SELECT CHECK_JOUR_VOUCH_FILE FROM PA_PAY_PERIODS")).toByteArray().toHex());
    };
    const QString first = snapshot();
    book.execute(QStringLiteral("CREATE EXCEPTION FORCED_FAILURE 'forced failure'"));
    book.execute(QStringLiteral("CREATE TRIGGER FORCE_LAST_CHECK FOR PA_PAYMENT_CHECKS BEFORE INSERT AS BEGIN"
                                " IF (NEW.BENEFICIARY_ID IS NOT NULL) THEN EXCEPTION FORCED_FAILURE; END"));
    EXPECT_NE(book.generate(), QString());
    EXPECT_EQ(snapshot(), first);

    book.execute(QStringLiteral("DROP TRIGGER FORCE_LAST_CHECK"));
    book.execute(QStringLiteral("CREATE TRIGGER FORCE_LAST_POST FOR PA_PAY_PERIODS BEFORE UPDATE AS BEGIN"
                                " IF (NEW.POSTED = 5) THEN EXCEPTION FORCED_FAILURE; END"));
    EXPECT_NE(book.post(), QString());
    EXPECT_EQ(book.periodState(), 3);
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE SUB_LEDGER = 802")).toInt(), 0);
    EXPECT_EQ(snapshot(), first);
}

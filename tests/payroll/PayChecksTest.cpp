// Printing the pay checks of a period: the form and its statement on the
// report canvas, the amount in words, and each check numbered and marked
// printed before it is drawn.

#include "payroll/PayChecks.h"
#include "payroll/PayPayments.h"
#include "payroll/PeriodPosting.h"
#include "payroll/SalaryRun.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/db/DbQuery.h"
#include "tests/resources/SampleBook.h"
#include "platform/core/AppError.h"
#include "platform/dataset/FieldValue.h"
#include "platform/report/ReportDocument.h"
#include "startup/MisDm.h"
#include "foundation/ArabicLingualAmount.h"
#include "tests/payroll/PayRunBook.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The paying bank of the period and of each check that addCheck writes.
constexpr int Bank = 5;
// The payee of the checks written for no employee.
constexpr int Beneficiary = 9;

// Period 77 paid from bank 5 (riyals and halalas, last check number 7,
// numbers "GB-" n "/19"); beneficiary 9 "Social Insurance".
class CheckBook : public PayRunBook {
public:
    // Adds the bank side to the book of PayRunBook: currency, bank, the period's paying bank and a
    // beneficiary. Each CheckBook starts with the same numbers, so a test that loops over cases
    // creates one per case.
    CheckBook()
    {
        // Updates currency 1 where the book already has it and inserts it otherwise. The amount in
        // words is expected to use these two unit names.
        execute(QStringLiteral("UPDATE OR INSERT INTO CURRENCY (CURRENCY_ID, DESCRIPTION, UNIT_IDENT, FRAC_IDENT)"
                               " VALUES (1, 'Saudi riyal', 'Riyals', 'Halalas') MATCHING (CURRENCY_ID)"));
        // With 7 as the last number used, the first check that a run numbers becomes GB-8/19.
        execute(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, IBAN, CURRENCY_ID, CHECK_NMBR_PREFIX,"
                               " CHECK_NMBR_POSTFIX, LAST_CHECK_DIGIT, ADRESS1) VALUES (:B, 'Gulf Bank', '100',"
                               " 'SA0380000000608010167519', 1, 'GB-', '/19', 7, 'King Fahd Road')"),
                {{QStringLiteral("B"), Bank}});
        execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET BANK_ID = :B WHERE PERIOD_ID = :P"),
                {{QStringLiteral("B"), Bank}, {QStringLiteral("P"), Period}});
        execute(QStringLiteral("INSERT INTO BENEFICIAIES (BENEFICIARY_ID, NAME) VALUES (:B, 'Social Insurance')"),
                {{QStringLiteral("B"), Beneficiary}});
    }

    // Employee 0 makes it a check of the beneficiary: the employee column is then null, the
    // beneficiary is filled and EMPLOYEE_PAYMENT is 0. Status 0 is a check not printed yet, 2 a
    // printed one.
    void addCheck(qint64 id, int employee, const char* amount, int status = 0)
    {
        execute(QStringLiteral("INSERT INTO PA_PAYMENT_CHECKS (CHECK_ID, PERIOD_ID, EMPLOYEE_PAYMENT, EMPLOYEE_ID,"
                               " BENEFICIARY_ID, AMOUNT, CURRENCY_ID, CHECK_STATUS, CHECK_BANK_ID) VALUES (:ID, :P, :EP,"
                               " :E, :BEN, :A, 1, :S, :B)"),
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("P"), Period},
                 {QStringLiteral("EP"), employee ? 1 : 0},
                 {QStringLiteral("E"), employee ? QVariant(employee) : QVariant()},
                 {QStringLiteral("BEN"), employee ? QVariant() : QVariant(Beneficiary)},
                 {QStringLiteral("A"), QString::fromLatin1(amount)},
                 {QStringLiteral("S"), status},
                 {QStringLiteral("B"), Bank}});
    }

    // Without a contribution the column is stored as null, not as zero.
    void addAmount(int employee, int head, QVariant amount, QVariant contribution = {})
    {
        execute(QStringLiteral("INSERT INTO PA_EARN_DEDUT_AMOUNTS (PAY_PERIOD_ID, EMPLOYEE_ID, HEAD_ID, AMOUNT,"
                               " COMP_CONTRIBUTION) VALUES (:P, :E, :H, :A, :C)"),
                {{QStringLiteral("P"), Period},
                 {QStringLiteral("E"), employee},
                 {QStringLiteral("H"), head},
                 {QStringLiteral("A"), amount},
                 {QStringLiteral("C"), contribution}});
    }

    // n heads of the beneficiary (ids 31...), held by Sara with "R-7".
    void beneficiaryHeads(int n)
    {
        for (int k = 0; k < n; ++k) {
            addFlatHead(31 + k, 3, "10");
            execute(QStringLiteral("UPDATE PA_SALARY_HEADS SET BENEFICIARY_ID = :B WHERE HEAD_ID = :H"),
                    {{QStringLiteral("B"), Beneficiary}, {QStringLiteral("H"), 31 + k}});
            // The holding must exist before the update below can put the registration number on
            // it.
            holdHead(1, 31 + k);
            execute(QStringLiteral("UPDATE PA_EMP_SALARY_HEADS SET BENEFICIARY_REGISTRATION_NO = 'R-7' WHERE HEAD_ID = :H"),
                    {{QStringLiteral("H"), 31 + k}});
            addAmount(1, 31 + k, QStringLiteral("10"));
        }
    }

    // A check without a number reads back as an empty string, since its column is null.
    QString checkNo(qint64 id) { return value(QStringLiteral("SELECT CHECK_NO FROM PA_PAYMENT_CHECKS WHERE CHECK_ID = %1").arg(id)).toString(); }
    int status(qint64 id) { return value(QStringLiteral("SELECT CHECK_STATUS FROM PA_PAYMENT_CHECKS WHERE CHECK_ID = %1").arg(id)).toInt(); }
    // The bank's counter: it moves by one for each check numbered and so shows whether a run has
    // used up a number.
    int lastDigit() { return value(QStringLiteral("SELECT LAST_CHECK_DIGIT FROM BANKS WHERE BANK_ID = %1").arg(Bank)).toInt(); }
};

// A run over the whole period, as no single check is chosen. With sequence set, the checks take
// their numbers from the bank.
PayCheckRun employeeRun(bool sequence)
{
    PayCheckRun run;
    run.PeriodId = PayRunBook::Period;
    run.Options.AddSequence = sequence;
    return run;
}

// Reads and draws the check directly, not through PrintPayChecks, and returns the texts of the
// first page in drawing order, so a test can look at the neighbours of a text.
QStringList drawnTexts(CheckBook& book, qint64 check, const PayCheckOptions& options)
{
    PayCheckPage page = ReadPayCheck(book.conn(), check, options);
    ReportDocument document;
    DrawPayCheck(document, page, options);
    return document.pageTexts(0);
}

// The text layer of a PDF gives Arabic in presentation forms, its marks and
// stretching strokes apart from their letters: compare the letters.
QString letters(const QString& text)
{
    return text.normalized(QString::NormalizationForm_KC).remove(QRegularExpression(QStringLiteral("[\\x{0640}-\\x{0652}]")));
}

// The texts of the document that run over a page's left or right edge.
QStringList textsOffThePage(const ReportDocument& document)
{
    QStringList off;
    for (const ReportPage& page : document.pages)
        for (const ReportItem& item : page.items) {
            const auto* text = std::get_if<ReportText>(&item);
            if (!text || text->text.isEmpty())
                continue;
            // A negative advance means that no measured width is present; the width of the
            // rectangle is used then.
            const double width = text->advance >= 0 ? text->advance : text->rect.width();
            // Right aligned text grows to the left from the right edge of its rectangle. With that
            // edge at 2 and a width of 2.5 it starts at -0.5 and is reported, although the
            // rectangle itself may lie on the page.
            const double left = text->alignment & Qt::AlignRight ? text->rect.right() - width : text->rect.left();
            if (left < 0 || left + width > document.pageSize.width())
                off << text->text;
        }
    return off;
}

// The pairs of texts of the page's first page that share a line and run
// into each other (less than a twentieth of an inch apart); rules drawn as
// dashes are left out.
QStringList textsRunningIntoEachOther(const ReportDocument& document)
{
    struct Box {
        double left, right, top, bottom;
        QString text;
    };
    std::vector<Box> boxes;
    for (const ReportItem& item : document.pages.front().items) {
        const auto* text = std::get_if<ReportText>(&item);
        // Blank texts are skipped, and so are those with nothing left once their dashes are
        // removed, which are the rules above totals.
        if (!text || text->text.trimmed().isEmpty() || text->text.trimmed().remove(u'-').trimmed().isEmpty())
            continue;
        const double width = text->advance >= 0 ? text->advance : text->rect.width();
        const double left = text->alignment & Qt::AlignRight ? text->rect.right() - width : text->rect.left();
        boxes.push_back({left, left + width, text->rect.top(), text->rect.bottom(), text->text});
    }
    QStringList found;
    // The second index starts behind the first, so each pair is looked at once and no text is
    // compared with itself.
    for (std::size_t a = 0; a < boxes.size(); ++a)
        for (std::size_t b = a + 1; b < boxes.size(); ++b) {
            const Box &x = boxes[a], &y = boxes[b];
            // The height that both boxes have in common; it is negative when one lies wholly below
            // the other, and such a pair is never reported.
            const double shared = std::min(x.bottom, y.bottom) - std::max(x.top, y.top);
            const double lower = std::min(x.bottom - x.top, y.bottom - y.top);
            // Two texts share a line when they overlap by more than half of the lower one's
            // height: for heights of 0.2, an overlap of 0.05 is not enough and 0.15 is. Across the
            // line, a text ending at 3.00 clashes with one starting at 3.04 but not with one at
            // 3.06.
            if (shared > lower / 2 && x.left < y.right + 0.05 && y.left < x.right + 0.05)
                found << x.text + QStringLiteral(" | ") + y.text;
        }
    return found;
}

} // namespace

// 4350.5 has whole units and a fraction, so both names of the currency have to appear. Currency 26
// is not in the book, and the amount is then refused rather than worded without unit names.
TEST(PayChecks, EnglishWordsTakeTheBankCurrencyNamesAndAMissingCurrencyRefuses)
{
    CheckBook book;
    const QString words = PayCheckAmountInWords(book.conn(), Money::fromDouble(4350.5), 1, false);
    EXPECT_TRUE(words.contains(QStringLiteral("Riyals"))) << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("Halalas"))) << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("Four Thousand"), Qt::CaseInsensitive)) << words.toStdString();
    try {
        PayCheckAmountInWords(book.conn(), Money::fromInt(10), 26, false);
        FAIL() << "a currency missing from the book must refuse the print";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The currency of the paying bank was not found"));
    }
}

TEST(PayChecks, FiveHeadColumnsTurnThePageLandscapeFourKeepItPortrait)
{
    // Four and five stand on either side of the change from portrait to landscape. Looking for the
    // last head's title shows that all the columns still fit on the first page.
    for (const int heads : {4, 5}) {
        CheckBook book;
        book.beneficiaryHeads(heads);
        book.addCheck(1, 0, "50");
        PayCheckPage page = ReadPayCheck(book.conn(), 1, {});
        ReportDocument document;
        DrawPayCheck(document, page, {});
        EXPECT_EQ(page.HeadColumns, heads);
        EXPECT_EQ(document.pageSize.width() > document.pageSize.height(), heads == 5) << heads;
        const QStringList texts = document.pageTexts(0);
        EXPECT_TRUE(texts.contains(QStringLiteral("Head%1").arg(heads)));
        EXPECT_TRUE(texts.contains(QStringLiteral("R-7")));
    }
}

TEST(PayChecks, EmployeeCheckWithoutAmountsPrintsFourEmptyGroupsWithTotalsZero)
{
    CheckBook book;
    // The employee has no amounts in the period, so each group is drawn with its total alone.
    book.addCheck(1, 2, "0");
    const QStringList texts = drawnTexts(book, 1, {});
    const QString zero = QStringLiteral("0.00");
    for (const char* label : {":Total employee Earnings", ":Total employee statutory deductions",
                              ":Total employee other deductions", ":Total employee none salary amounts",
                              ":employee net payment"}) {
        // The texts come in drawing order: rule, label, total. An index of at least 1 means that
        // the label was found and has a text before it, so both neighbours can be read.
        const auto at = texts.indexOf(QString::fromLatin1(label));
        ASSERT_GE(at, 1) << label;
        EXPECT_EQ(texts.at(at - 1), QStringLiteral("----------------"));
        EXPECT_EQ(texts.at(at + 1), zero) << label;
    }
    // Four groups and the net payment, one rule for each.
    EXPECT_EQ(texts.count(QStringLiteral("----------------")), 5);
}

TEST(PayChecks, FormTextsFollowPrePrintedAndSequence)
{
    struct Case {
        bool prePrinted, sequence;
        bool labels, number;
    };
    // Pre-printed paper already carries the labels, so they are left out there, while the number
    // depends on the sequence option alone. The title of the number needs both: no pre-printed
    // paper, and a number to stand beside it.
    for (const Case c : {Case{false, false, true, false}, Case{false, true, true, true}, Case{true, true, false, true},
                         Case{true, false, false, false}}) {
        CheckBook book;
        book.addCheck(1, 1, "100");
        PayCheckRun run = employeeRun(c.sequence);
        run.Options.PrePrinted = c.prePrinted;
        QStringList texts;
        // The texts are copied out while the document is at hand; returning true lets the run go
        // on.
        PrintPayChecks(book.conn(), run, [&](const ReportDocument& document) {
            texts = document.pageTexts(0);
            return true;
        });
        EXPECT_EQ(texts.contains(QStringLiteral("Date: ")), c.labels);
        EXPECT_EQ(texts.contains(QStringLiteral("Check No: ")), c.labels && c.sequence);
        // The list is searched for a whole text equal to "8", so an 8 inside a date or an amount
        // does not count. The form shows the bare number without the bank's prefix and postfix.
        EXPECT_EQ(texts.contains(QStringLiteral("8")), c.number) << c.prePrinted << c.sequence;
    }
}

TEST(PayChecks, RunStoppedAfterItsSecondCheckLeavesExactlyThoseTwoNumberedAndMarked)
{
    CheckBook book;
    for (qint64 id : {1, 2, 3})
        book.addCheck(id, id == 2 ? 2 : 1, "100");
    int jobs = 0;
    // The callback returns true for the first check and false for the second, which ends the run.
    // The check it stops at still counts as sent and keeps its number and mark, hence 2.
    const int sent = PrintPayChecks(book.conn(), employeeRun(true), [&](const ReportDocument&) { return ++jobs < 2; });
    EXPECT_EQ(sent, 2);
    EXPECT_EQ(book.checkNo(1), QStringLiteral("GB-8/19"));
    EXPECT_EQ(book.checkNo(2), QStringLiteral("GB-9/19"));
    EXPECT_EQ(book.status(1), 2);
    EXPECT_EQ(book.status(2), 2);
    EXPECT_EQ(book.status(3), 0);
    // The third check was not touched: it has neither a number nor a mark, and the bank's counter
    // stands at 9.
    EXPECT_TRUE(book.checkNo(3).isEmpty());
    EXPECT_EQ(book.lastDigit(), 9);

    // The next run goes on from there and passes over the printed checks.
    EXPECT_EQ(PrintPayChecks(book.conn(), employeeRun(true), [](const ReportDocument&) { return true; }), 1);
    EXPECT_EQ(book.checkNo(3), QStringLiteral("GB-10/19"));
    EXPECT_EQ(book.lastDigit(), 10);
}

TEST(PayChecks, AFailureStopsTheRunWithItsMessageKeepingTheChecksPrintedBefore)
{
    CheckBook book;
    book.addCheck(1, 1, "100");
    // The callback below always agrees to go on, so the missing employee is the only thing that
    // can end the run.
    book.addCheck(2, 77, "100"); // no such employee
    book.addCheck(3, 2, "100");
    try {
        PrintPayChecks(book.conn(), employeeRun(true), [](const ReportDocument&) { return true; });
        FAIL() << "the run must stop";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("PAY CHECKS: employee was not found"));
    }
    EXPECT_EQ(book.status(1), 2);
    // The failed check stays unprinted, and the counter at 8 shows that it used up no number.
    // Check 3 would print but is not reached. Check 1 keeps its mark, so a later run does not
    // print it twice.
    EXPECT_EQ(book.status(2), 0);
    EXPECT_EQ(book.status(3), 0);
    EXPECT_EQ(book.lastDigit(), 8);
}

// A run over the period passes over printed checks in silence, but a check asked for by its number
// is refused with a message. The counter stays at 7, so the refusal uses up no number.
TEST(PayChecks, OneCheckAlreadyPrintedIsRefused)
{
    CheckBook book;
    book.addCheck(1, 1, "100", 2);
    PayCheckRun run = employeeRun(true);
    run.OneCheck = 1;
    try {
        PrintPayChecks(book.conn(), run, [](const ReportDocument&) { return true; });
        FAIL();
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Already been printed"));
    }
    EXPECT_EQ(book.lastDigit(), 7);
}

TEST(PayChecks, OneCheckInArabicWordsReadsBackFromThePdf)
{
    CheckBook book;
    book.addCheck(1, 1, "4350.5");
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("check.pdf"));
    PayCheckRun run = employeeRun(false);
    run.Options.ArabicReport = true;
    ASSERT_EQ(PrintPayChecksToPdf(book.conn(), run, file), 1);
    QProcess text;
    // Needs the pdftotext program on the search path. The dash sends the text to standard output;
    // if the program can't start, waitForFinished returns false and the test stops here.
    text.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString read = letters(QString::fromUtf8(text.readAllStandardOutput()));
    // The expected words are made separately from the print. Each is first checked against them,
    // so a wrong spelling in this list fails on its own and is not taken for a fault of the PDF.
    TArabicLingualAmount words;
    words.Currency().SetCountry(TCountry(1));
    words.SetNumber(Money::fromDouble(4350.5));
    // 4350.50 riyals: four thousand, three hundred and fifty riyals and fifty halalas.
    for (const char* word : {"أربعة", "آلاف", "ثلاثمئة", "خمسون", "هللة"}) {
        ASSERT_TRUE(words.LingualNumber().contains(QString::fromUtf8(word))) << word;
        EXPECT_TRUE(read.contains(letters(QString::fromUtf8(word)))) << word << "\n" << read.toStdString();
    }
}

// The demo company's pay period run, posted and its payments generated by
// the program's own routines; its employee checks printed in Arabic to one
// PDF, numbered from the paying bank: each check's amount in Arabic words
// reads back from the file, and the checks and the bank keep their marks.
TEST(PayChecks, DemoPeriodChecksPrintInArabicWordsAndKeepTheirNumbers)
{
    SampleBook book(QStringLiteral("ENGLISH_DB.FDB"));
    RecordingSink sink;
    ScopedDialogScript none;
    ASSERT_NO_THROW(ProcessSalaries(1, sink));
    ASSERT_NO_THROW(PostAndClosePeriod(1, sink));
    // The head office bank chosen as the period's paying bank, as on the
    // payments' edit page.
    book.conn().execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET BANK_ID = 1 WHERE PERIOD_ID = 1"));
    ASSERT_TRUE(GeneratePayments(1, [] { return true; }).has_value());
    // Read before printing, because each numbered check moves the counter. A bank that has no
    // number yet counts as 0.
    const int before = book.value(QStringLiteral("SELECT COALESCE(LAST_CHECK_DIGIT, 0) FROM BANKS WHERE BANK_ID ="
                                                 " (SELECT BANK_ID FROM PA_PAY_PERIODS WHERE PERIOD_ID = 1)")).toInt();
    const int checks = book.value(QStringLiteral("SELECT COUNT(*) FROM PA_PAYMENT_CHECKS WHERE PERIOD_ID = 1"
                                                 " AND EMPLOYEE_PAYMENT = 1")).toInt();
    // Without this, a period with no checks would pass everything below while testing nothing.
    ASSERT_GT(checks, 0);

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("checks.pdf"));
    PayCheckRun run;
    run.PeriodId = 1;
    run.Options.AddSequence = true;
    run.Options.ArabicReport = true;
    ASSERT_EQ(PrintPayChecksToPdf(book.conn(), run, file), checks);

    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM PA_PAYMENT_CHECKS WHERE PERIOD_ID = 1 AND EMPLOYEE_PAYMENT = 1"
                                        " AND CHECK_STATUS = 2 AND CHECK_NO IS NOT NULL")).toInt(), checks);
    // The counter advances by exactly one per check, so no number was skipped or used twice in the
    // run.
    EXPECT_EQ(book.value(QStringLiteral("SELECT LAST_CHECK_DIGIT FROM BANKS WHERE BANK_ID ="
                                        " (SELECT BANK_ID FROM PA_PAY_PERIODS WHERE PERIOD_ID = 1)")).toInt(), before + checks);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString read = letters(QString::fromUtf8(text.readAllStandardOutput()));
    // The currency comes from each check's own bank, the one whose unit names its words should
    // carry.
    DbQuery amounts(book.conn(), QStringLiteral("SELECT C.AMOUNT, B.CURRENCY_ID FROM PA_PAYMENT_CHECKS C JOIN BANKS B"
                                                " ON B.BANK_ID = C.CHECK_BANK_ID WHERE C.PERIOD_ID = 1 AND C.EMPLOYEE_PAYMENT = 1"));
    for (amounts.open(); !amounts.eof(); amounts.next()) {
        TArabicLingualAmount words;
        words.Currency().SetCountry(TCountry(amounts.value(1).toInt()));
        words.SetNumber(FieldValue::toMoney(amounts.value(0), QString()));
        // Only the first two words are looked for: a long amount is broken over several lines, so
        // the whole of it need not stand as one string in the extracted text.
        const QString first = words.LingualNumber().section(u' ', 0, 1);
        EXPECT_TRUE(read.contains(letters(first))) << first.toStdString() << "\n" << read.toStdString();
    }
}

// A beneficiary's wage list: each line's employee by name, a line without
// the employer's amount leaving its cell empty, the totals of both columns;
// a list of no bank or beneficiary is the cash list.
TEST(PayChecks, WageListsPrintTheirLinesAndTotals)
{
    CheckBook book;
    // The second line ends after three fields, so Omar has no employer's amount.
    const QByteArray bytes = BankListBytes({QStringLiteral("Employee\t-IBAN/BENEF. NO-\tAmount\tEmployer"),
                                            QStringLiteral("1\tR-7\t450\t550"), QStringLiteral("2\tR-8\t300.25")});
    book.execute(QStringLiteral("INSERT INTO PA_BANK_WAGES_LISTS (TRANS_ID, PERIOD_ID, BANK_ID, AMOUNT, EMP_LIST, BENEFICIARY_ID)"
                                " VALUES (1, :P, NULL, 1300.25, :LIST, :B)"),
                 {{QStringLiteral("P"), PayRunBook::Period}, {QStringLiteral("LIST"), bytes}, {QStringLiteral("B"), Beneficiary}});
    // Bank 0 and no beneficiary: the title checked at the end of the test depends on this pair.
    book.execute(QStringLiteral("INSERT INTO PA_BANK_WAGES_LISTS (TRANS_ID, PERIOD_ID, BANK_ID, AMOUNT, EMP_LIST) VALUES (2, :P, 0, 0, :LIST)"),
                 {{QStringLiteral("P"), PayRunBook::Period}, {QStringLiteral("LIST"), BankListBytes({QStringLiteral("Employee")})}});

    const WageListPage list = ReadWageList(book.conn(), 1);
    EXPECT_EQ(list.Title, QStringLiteral("List of GOSI employees"));
    ReportDocument document;
    DrawWageList(document, list, false);
    const QStringList texts = document.pageTexts(0);
    // Takes a run of neighbouring texts from the first one named, so the comparison covers the
    // order of the cells and any stray text between them.
    const auto from = [&](const QString& first, int count) { return texts.mid(texts.indexOf(first), count); };
    const auto money = [](const char* amount) { return QString::fromLatin1(amount); };
    EXPECT_EQ(from(QStringLiteral("Sara Haddad"), 4), (QStringList{QStringLiteral("Sara Haddad"), QStringLiteral("R-7"), money("450.00"), money("550.00")}));
    // An empty cell draws nothing: Omar's row ends at his amount, the rules follow.
    EXPECT_EQ(from(QStringLiteral("Omar Saleh"), 4),
              (QStringList{QStringLiteral("Omar Saleh"), QStringLiteral("R-8"), money("300.25"), QStringLiteral("----------------")}));
    // 450 and 300.25 make 750.25. The employer's column sums the one amount it has, the missing
    // cell adding nothing.
    EXPECT_EQ(from(QStringLiteral(":Total "), 3), (QStringList{QStringLiteral(":Total "), money("750.25"), money("550.00")}));

    EXPECT_EQ(ReadWageList(book.conn(), 2).Title, QStringLiteral("List of Cash paid employee salary"));
}

// Every text of a check stands inside the page, in both report languages,
// and the amount prints with two decimals.
TEST(PayChecks, TheFormStaysOnThePageWithTheAmountInTwoDecimals)
{
    for (const bool arabic : {false, true}) {
        CheckBook book;
        // The stored 4350.5 has one decimal, so the second one, like the thousands separator, must
        // come from the formatting.
        book.addCheck(1, 1, "4350.5");
        PayCheckOptions options;
        options.ArabicReport = arabic;
        PayCheckPage page = ReadPayCheck(book.conn(), 1, options);
        ReportDocument document;
        DrawPayCheck(document, page, options);
        EXPECT_TRUE(document.pageTexts(0).contains(QStringLiteral("4,350.50"))) << arabic;
        EXPECT_EQ(textsOffThePage(document), QStringList()) << " arabic " << arabic;
    }
}

// A beneficiary statement with more head columns than its stops goes on
// under the further columns on the following pages: every column printed
// once with its value and its total, every text inside its page.
TEST(PayChecks, HeadColumnsBeyondTheStopsContinueOnAFollowingPage)
{
    struct Case {
        bool arabic;
        int heads;
        int pages;
    };
    // The cases lie on both sides of the break in Arabic, where 4 columns fit on one page and 7 do
    // not. Ten columns still need just two pages in either language.
    for (const Case& c : {Case{false, 8, 2}, Case{false, 10, 2}, Case{true, 7, 2}, Case{true, 10, 2}, Case{true, 4, 1}}) {
        CheckBook book;
        book.beneficiaryHeads(c.heads);
        book.addCheck(1, 0, "50");
        PayCheckOptions options;
        options.ArabicReport = c.arabic;
        const PayCheckPage page = ReadPayCheck(book.conn(), 1, options);
        ReportDocument document;
        DrawPayCheck(document, page, options);
        ASSERT_EQ(document.pages.size(), c.pages) << c.arabic << " " << c.heads;
        QStringList texts;
        for (int p = 0; p < document.pages.size(); ++p) {
            texts << document.pageTexts(p);
            // The registration number stands on every page, so the values on a following page can
            // be matched to their row.
            EXPECT_TRUE(document.pageTexts(p).contains(QStringLiteral("R-7"))) << p;
        }
        // Whole texts are counted, so Head1 is not found in Head10. A column drawn on both pages
        // would count twice, a dropped one not at all.
        for (int k = 1; k <= c.heads; ++k)
            EXPECT_EQ(texts.count(QStringLiteral("Head%1").arg(k)), 1) << k << " of " << c.heads;
        // Each column shows 10.00 twice, as its value and as its total: 16 times for 8 heads. The
        // check's own amount is 50, so it does not add to the count.
        EXPECT_EQ(texts.count(QStringLiteral("10.00")), 2 * c.heads) << c.arabic << " " << c.heads;
        EXPECT_EQ(textsOffThePage(document), QStringList()) << c.arabic << " " << c.heads;
    }
}

// No text of a check runs into another in either report language: the
// statement's column titles stand apart, and a long amount in words keeps
// clear of the titles on both its sides, in lines of its own.
TEST(PayChecks, NoTextOfACheckRunsIntoAnother)
{
    for (const bool arabic : {false, true}) {
        CheckBook book;
        // An amount with many digits gives long words and wide figures, the hardest case for texts
        // that share a line.
        book.addFlatHead(1, 2, "77777.77");
        book.addAmount(1, 1, QStringLiteral("77777.77"));
        book.addCheck(1, 1, "77777.77");
        PayCheckOptions options;
        options.ArabicReport = arabic;
        const PayCheckPage page = ReadPayCheck(book.conn(), 1, options);
        ReportDocument document;
        DrawPayCheck(document, page, options);
        // The pairs are joined into one string so that a failure prints the texts that clash; an
        // empty string means there are none.
        EXPECT_EQ(textsRunningIntoEachOther(document).join(u'\n').toStdString(), "") << " arabic " << arabic;
        EXPECT_EQ(textsOffThePage(document), QStringList()) << " arabic " << arabic;
        // The words whole, over their lines.
        EXPECT_EQ(document.pageTexts(0).join(u' ').simplified().contains(page.AmountWords.simplified()), true)
            << page.AmountWords.toStdString();
    }
}

// The main roads, walked in the real program from its first run with mouse
// clicks and keys, in English and in Arabic.
#include "tests/app/Road.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

namespace {
using Language = Road::Language;

std::string languageName(Language language)
{
    return language == Language::Arabic ? "Arabic" : "English";
}

const ::testing::internal::ValueArray<Language, Language> BothLanguages =
    ::testing::Values(Language::English, Language::Arabic);

// ---- First run and login, for each sample employee as the manager.

struct SampleManager {
    const char* name;  // as the employee list shows him
    const char* login; // as he types it
};

// Every sample employee the first run offers (Nora was terminated) who has
// a login of his own (James has none), the login typed in any letter case.
const SampleManager SampleManagers[] = {
    {"Khalid Al-Harbi", "KHALID"}, {"سارة القحطاني", "sara"}, {"Omar Haddad", "Omar"}, {"ليلى الدوسري", "LAYLA"}};

class FirstRunRoad : public ::testing::TestWithParam<std::tuple<Language, SampleManager>> {};

// The manager picked in the first run is reminded of his login, and logs in
// with it and the password he was given there.
TEST_P(FirstRunRoad, TheSampleEmployeePickedAsManagerLogsIn)
{
    const auto& [language, manager] = GetParam();
    Road road(language);
    road.firstRun(Road::Company::Sample, QString::fromUtf8(manager.name));
    road.expect(QChar(0x2068) + QString::fromLatin1(manager.login).toUpper() + QChar(0x2069));
    road.click(QStringLiteral("OK"));
    road.click(QStringLiteral("OK"));
    road.login(QString::fromLatin1(manager.login));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, FirstRunRoad, ::testing::Combine(BothLanguages, ::testing::ValuesIn(SampleManagers)),
                         [](const auto& info) {
                             return languageName(std::get<0>(info.param)) + "_"
                                    + QString::fromLatin1(std::get<1>(info.param).login).toUpper().toStdString();
                         });

// ---- A journal voucher of three lines, picked with the mouse.

class JournalVoucherRoad : public ::testing::TestWithParam<Language> {};

// Accounts picked in the account picker (the second one's number typed
// into its line), amounts typed into their column, the period picked from
// its list: saved, posted and printed to PDF, the
// book holding the voucher as entered and the print its numbers and names.
TEST_P(JournalVoucherRoad, ThreeLinesPickedWithTheMouseAreSavedPostedAndPrinted)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Journal vouchers"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("Description"), QStringLiteral("Office rent"));
    // The sample company's months before this one are closed.
    const int month = QDate::currentDate().month();
    road.pickFromList(QStringLiteral("Period"), QLocale(QLocale::English).standaloneMonthName(month));
    const struct {
        const char* category; // none: the account's number typed
        const char* account;
        const char* column;
        const char* amount;
    } lines[] = {{"4300", "4300-00", "Debit", "1500"}, {nullptr, "1010-00", "Credit", "1000"},
                 {"1005", "1005-00", "Credit", "500"}};
    for (const auto& line : lines) {
        road.newVoucherLine(&line == lines);
        if (line.category)
            road.pickAccount(QString::fromLatin1(line.category), QString::fromLatin1(line.account));
        else
            road.typeAccount(QString::fromLatin1(line.account));
        road.typeAmount(QString::fromLatin1(line.column), QString::fromLatin1(line.amount));
    }
    road.see(QStringLiteral("itemsGrid"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Post"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Print"));
    road.waitWindow(QStringLiteral("ReportSetupDialog"));
    road.click(QStringLiteral("File"));
    const QString pdf = road.homeFile(QStringLiteral("voucher.pdf"));
    road.fill(QStringLiteral("File name"), pdf);
    road.click(QStringLiteral("OK"));
    road.waitWindow(QStringLiteral("fmMainAcc"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    // Each account on the line it was picked for.
    const QList<QStringList> shown = road.rows(QStringLiteral("itemsGrid"));
    ASSERT_EQ(shown.size(), 3);
    for (int n = 0; n < 3; ++n)
        EXPECT_TRUE(shown[n].contains(QString::fromLatin1(lines[n].account))) << shown[n].join(u'|').toStdString();
    const QList<QStringList> book = road.bookRows(QStringLiteral(
        "SELECT A.ACCOUNT_NAME, CAST(I.AMOUNT AS INTEGER), V.POSTED, EXTRACT(MONTH FROM V.PERIOD) FROM JOURNAL_VOUCHERS V"
        " JOIN JOURNAL_VOUCHER_ITEMS I ON I.VOUCHER_ID = V.VOUCHER_ID JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID"
        " WHERE V.DESCRIPTION = 'Office rent' ORDER BY I.ITEM_NO"));
    const QString inMonth = QStringLiteral(" 1 %1").arg(month);
    EXPECT_EQ(Road::joined(book), ("4300-00 1500" + inMonth + "\n1010-00 -1000" + inMonth + "\n1005-00 -500" + inMonth).toStdString());
    const QString printed = Road::pdfText(pdf);
    for (const char* text : {"4300-00", "1010-00", "1005-00", "1,500.00", "1,000.00", "500.00"})
        EXPECT_TRUE(printed.contains(QLatin1String(text))) << text << "\n" << printed.toStdString();
    EXPECT_TRUE(printed.contains(road.arabic() ? QStringLiteral("الإيجار") : QStringLiteral("Rent"))) << printed.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, JournalVoucherRoad, BothLanguages,
                         [](const auto& info) { return languageName(info.param); });

// ---- The interface switched to Arabic in the middle of a road.

// A manager who started in English switches to Arabic from the Options
// menu: the main window and the work book speak Arabic, and a voucher
// entered afterwards, one account picked and one typed, is saved as
// entered.
TEST(ArabicSwitchRoad, AVoucherEnteredAfterTheSwitchIsSaved)
{
    Road road(Language::English);
    road.startAsSampleManager();
    road.click(QStringLiteral("Options"));
    road.click(QStringLiteral("Arabic"));
    // A note on starting in Arabic next time, from the preferences.
    road.expect(QStringLiteral("To start application using Arabic language"));
    road.click(QStringLiteral("Yes"));
    road.switchTo(Language::Arabic);
    road.expectExactly(road.shown(QStringLiteral("Work book")));
    road.openWorkBook();
    road.click(QStringLiteral("Journal vouchers"));
    road.expectExactly(road.shown(QStringLiteral("Journal vouchers")));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("Description"), QStringLiteral("إيجار المكتب"));
    road.newVoucherLine(true);
    road.pickAccount(QStringLiteral("4300"), QStringLiteral("4300-00"));
    road.typeAmount(QStringLiteral("Debit"), QStringLiteral("750"));
    road.newVoucherLine(false);
    road.typeAccount(QStringLiteral("1010-00"));
    road.typeAmount(QStringLiteral("Credit"), QStringLiteral("750"));
    road.click(QStringLiteral("Update"));
    road.expectExactly(QStringLiteral("إيجار المكتب"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT V.DESCRIPTION, A.ACCOUNT_NAME, CAST(I.AMOUNT AS INTEGER) FROM JOURNAL_VOUCHERS V"
                  " JOIN JOURNAL_VOUCHER_ITEMS I ON I.VOUCHER_ID = V.VOUCHER_ID"
                  " JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID"
                  " WHERE V.DESCRIPTION = 'إيجار المكتب' ORDER BY I.ITEM_NO"))),
              "إيجار المكتب 4300-00 750\nإيجار المكتب 1010-00 -750");
}
}

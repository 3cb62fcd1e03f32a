// The sample company in the language of its book: every window the main
// menus open shows the book's names and values in the interface language,
// and what the program gives a new record of its own (a customer's town,
// contact's job title and country) is in that language too. On an Arabic
// road every window and print is also checked for the book's English
// names (Road::englishNamesShown).
#include "tests/app/RoadLanguages.h"
#include "tests/app/SampleNames.h"

namespace {
using Language = Road::Language;
using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;

// The names the check knows: the sample's English names that its Arabic
// book holds in Arabic (a unit, a currency, a month, an employee), matched
// on a screen as whole words only.
TEST(SampleNames, AreTheEnglishNamesOfTheArabicBooksRowsMatchedAsWholeWords)
{
    const QStringList& names = SampleNames::english();
    for (const char* name : {"Piece", "Saudi Riyal", "January", "Khalid", "Riyadh main warehouse"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
    for (const char* code : {"KHALID", "RIN", "deposit"})
        EXPECT_FALSE(names.contains(QLatin1String(code))) << code;
    EXPECT_EQ(SampleNames::showing({QStringLiteral("12 Piece"), QStringLiteral("Pieces"), QStringLiteral("قطعة"),
                                    QStringLiteral("Piece-2")},
                                   {QStringLiteral("Piece")}),
              QStringList({QStringLiteral("12 Piece (Piece)"), QStringLiteral("Piece-2 (Piece)")}));
}

class SampleLanguageRoad : public ::testing::TestWithParam<Language> {};

// A menu path of the main window (its entries' English captions) and the
// window it opens.
struct Entry {
    const char* path;
    const char* window;
};

// Each entry opened from the main window, its texts read, and closed with
// Escape (a page left untouched saves nothing). On an Arabic road no window
// shows the book's English names (the road's own check); with everyText,
// no English at all but the book's folder and the name of SQL, and on an
// English road no Arabic but the names of the employees the sample company
// names in Arabic in either language. Without it the windows show values
// of the computer and the program (paths, the host, font names, date
// patterns, report names, the printed terms of both languages) as they are.
void walkEntries(Road& road, std::initializer_list<Entry> entries, bool everyText = true)
{
    road.answerAlways(QStringLiteral("Changes are not saved, Save changes?"), QStringLiteral("No"));
    road.startAsSampleManager();
    for (const Entry& entry : entries) {
        for (const QString& caption : QString::fromLatin1(entry.path).split(u'>'))
            road.click(caption.trimmed());
        road.waitWindow(QString::fromLatin1(entry.window));
        road.readLatin(QString::fromLatin1(entry.window));
        road.press(QStringLiteral("Escape"));
        road.waitWindow(QStringLiteral("fmJcMain"));
    }
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();
    if (!everyText)
        return;
    if (road.arabic()) {
        EXPECT_EQ(RoadLanguages::englishShown(road, {QStringLiteral("DEMO"), QStringLiteral("SQL")}), QStringList());
        return;
    }
    QStringList arabicNames;
    for (const QStringList& row : Road::sampleRows(Language::English, QStringLiteral("SELECT NAME || ' ' || LAST_NAME FROM EMPLOYEES")))
        arabicNames.append(row.value(0));
    QStringList arabic = road.arabicTexts();
    arabic.removeIf([&](const QString& text) { return arabicNames.contains(text); });
    EXPECT_EQ(arabic, QStringList());
}

// Administration: the company, its branches, currencies, banks, taxes,
// vendors' materials, the database users, the rights and the error list.
TEST_P(SampleLanguageRoad, TheAdministrationWindowsShowTheBookInTheInterfaceLanguage)
{
    Road road(GetParam());
    walkEntries(road, {{"Administration > Company", "fmHost"},
                       {"Administration > Branches", "fmBranches"},
                       {"Administration > General > Currency", "fmHost"},
                       {"Administration > General > Banks", "fmHost"},
                       {"Administration > General > Taxes", "fmHost"},
                       {"Administration > General > Vendor materials", "fmHost"},
                       {"Administration > Access > Security", "fmDbUserManagement"},
                       {"Administration > Access > Authority", "fmAccessControl"},
                       {"Administration > Maintenance > Error list", "fmErrorLog"}});
}

// Setup: the configuration pages and the preference pages.
TEST_P(SampleLanguageRoad, TheSetupPagesShowTheBookInTheInterfaceLanguage)
{
    Road road(GetParam());
    walkEntries(road, {{"Setup > Configuration > Company wide accounts", "fmHost"},
                       {"Setup > Configuration > Application > Operating", "fmHost"},
                       {"Setup > Configuration > Application > Running", "fmHost"},
                       {"Setup > Configuration > Fiscal periods", "fmHost"},
                       {"Setup > Configuration > Data tables", "fmHost"},
                       {"Setup > Preferences > Application", "fmHost"},
                       {"Setup > Preferences > Accounts", "fmHost"},
                       {"Setup > Preferences > Sales", "fmHost"},
                       {"Setup > Preferences > Account Rec.", "fmHost"},
                       {"Setup > Preferences > Purchase", "fmHost"},
                       {"Setup > Preferences > Account Pay", "fmHost"},
                       {"Setup > Preferences > Printing", "fmHost"}},
                false);
}

// The accounting utilities, the opening balances, and the job-costing and
// payroll windows of the Applications menu.
TEST_P(SampleLanguageRoad, TheUtilitiesAndApplicationsShowTheBookInTheInterfaceLanguage)
{
    Road road(GetParam());
    walkEntries(road, {{"Accounting utilities > Accounts", "fmAccDesign"},
                       {"Accounting utilities > Periods", "fmHost"},
                       {"Accounting utilities > Close period", "fmFiscalPeriodDetail"},
                       {"Accounting utilities > Money drawing", "fmMoneyDraw"},
                       {"Applications > Job costing > Work sites", "fmHost"},
                       {"Applications > Job costing > Vendor material request", "fmHost"},
                       {"Applications > Job costing > Store material request", "fmMaterialRequisition"},
                       {"Applications > Job costing > Job Time Recording", "fmTimeSheetHours"},
                       {"Applications > Job costing > Job tasks", "fmTaskByEmp"},
                       {"Applications > Job costing > Cost Centers", "fmCostCenter"},
                       {"Applications > Payroll > Pay Periods", "fmPayrollChecks"}});
}

// The work book's lists, each opened on its first record and back: every
// list and record frame shows the book in the interface language.
TEST_P(SampleLanguageRoad, TheWorkBooksRecordsShowTheBookInTheInterfaceLanguage)
{
    Road road(GetParam());
    road.answerAlways(QStringLiteral("Changes are not saved, Save changes?"), QStringLiteral("No"));
    road.startAsSampleManager();
    road.openWorkBook();
    const struct {
        const char* module;
        const char* entry;
    } lists[] = {{"General Ledger", "Journal vouchers"},     {"General", "Stores"},
                 {"Account Receivable", "Customers"},       {"Account Receivable", "Invoices"},
                 {"Account Receivable", "Credit note"},      {"Account Receivable", "Payments"},
                 {"Sales", "Sale Orders"},                   {"Sales", "Order shipments"},
                 {"Account Payable", "Vendors"},             {"Account Payable", "Invoices"},
                 {"Purchasing", "Purchase orders"},          {"Purchasing", "Receipts"},
                 {"Purchasing", "Vend Purchase Return"},     {"Inventory", "Inventory items"},
                 {"Inventory", "Stock Movements"},           {"Inventory", "Stock Adjustments"},
                 {"General", "Shippers"},                     {"General", "Banks"},
                 {"Account Payable", "Cheques"},             {"Account Payable", "Electronic Payment"},
                 {"General", "Credit cards"},                {"General", "Assets"}};
    for (const auto& list : lists) {
        road.click(QString::fromLatin1(list.module));
        road.click(QString::fromLatin1(list.entry));
        road.readLatin(QStringLiteral("fmMainAcc"));
        road.click(QStringLiteral("Edit"));
        road.readLatin(QStringLiteral("fmMainAcc"));
        road.click(QStringLiteral("btnBack"));
    }
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();
    EXPECT_EQ(RoadLanguages::otherLanguageShown(road), QStringList());
}

// Setup > Preferences > Account Rec.: nobody set the defaults of a new
// customer, and the program fixes no town of its own; then the work book's
// new customer takes the town and country of the user's branch, no job
// title, and Update keeps them with the country's code.
TEST_P(SampleLanguageRoad, ANewCustomerTakesItsBranchsTownWhenNoDefaultIsSet)
{
    Road road(GetParam());
    const auto named = RoadLanguages::sampleNames(road);
    road.startAsSampleManager();
    road.click(QStringLiteral("Setup"));
    road.click(QStringLiteral("Preferences"));
    road.click(QStringLiteral("Account Rec."));
    road.waitWindow(QStringLiteral("fmHost"));
    for (const char* field : {"edDefCity", "edDefState", "edDefCountry", "edDefJobTitle"})
        road.read(QString::fromLatin1(field));
    road.press(QStringLiteral("Escape"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    road.openWorkBook();
    road.click(QStringLiteral("Account Receivable"));
    road.click(QStringLiteral("Customers"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("Name"), QStringLiteral("Road Defaults Ltd"));
    road.read(QStringLiteral("City"));
    road.read(QStringLiteral("Job Title"));
    road.click(QStringLiteral("Update"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(QStringList({road.value(QStringLiteral("edDefCity")), road.value(QStringLiteral("edDefState")),
                           road.value(QStringLiteral("edDefCountry")), road.value(QStringLiteral("edDefJobTitle"))}),
              QStringList({QString(), QString(), QString(), QString()}));
    const QString riyadh = named("Riyadh", "الرياض");
    EXPECT_EQ(road.value(QStringLiteral("City")), riyadh);
    EXPECT_EQ(road.value(QStringLiteral("Job Title")), QString());
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT CITY, COALESCE(STATE, '-'), COALESCE(CONTACT_JOB_TITLE, '-'),"
                                                         " COUNTRY_CODE FROM CUSTOMERS WHERE NAME = 'Road Defaults Ltd'"))),
              (riyadh + QStringLiteral("   682")).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Roads, SampleLanguageRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });
}

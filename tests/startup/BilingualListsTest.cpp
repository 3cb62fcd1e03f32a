// The value lists in the interface language: the set-up tables of the
// second data module and the lists of the first, each cached in a file that
// is rebuilt when it is missing or damaged and used as it stands otherwise.
#include "foundation/ApplicData.h"
#include "foundation/GlobalsRoutines.h"
#include "foundation/StartupStatus.h"
#include "foundation/Translate.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/FrameMessages.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/startup/ListsBook.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {
class BilingualListsTest : public ::testing::Test {
protected:
    TdmReport& report() { return book.report(); }
    TdmMis& mis() { return book.mis(); }
    QString data(const QString& name) const { return book.dataFolder() + name; }
    ListsBook book;
};

TEST_F(BilingualListsTest, ALanguageSwitchReloadsTheSetUpTablesAndTheLookupsOverThem)
{
    // Categories whose normal side shows through a lookup field, as a
    // screen's dataset would show it.
    ClientDataSet categories;
    categories.fieldDefs().add(QStringLiteral("NORMAL"), FieldType::SmallInt);
    Globals::AddLookupField(categories, QStringLiteral("Normally"), report().cdsFinanCatTypes, QStringLiteral("NORMAL"),
                            QStringLiteral("CODE"), QStringLiteral("DESCRIPTION"));
    categories.createDataSet();
    for (int side : {1, 2}) {
        categories.append();
        categories.fieldByName(QStringLiteral("NORMAL")).setAsInteger(side);
        categories.post();
    }
    const auto sides = [&] {
        QStringList shown;
        for (categories.first(); !categories.eof(); categories.next())
            shown.append(categories.fieldByName(QStringLiteral("Normally")).asString());
        return shown;
    };

    report().LoadEngSetUpData();
    // Code 1 is the credit side and code 2 the debit side in both languages.
    EXPECT_EQ(sides(), (QStringList{QStringLiteral("CREDIT"), QStringLiteral("DEBIT")}));
    EXPECT_EQ(column(report().cdsYesNo, "DESCRIPTION"), (QStringList{QStringLiteral("YES"), QStringLiteral("NO")}));
    report().LoadArbSetUpData();
    EXPECT_EQ(sides(), (QStringList{QStringLiteral("دائن"), QStringLiteral("مدين")}));
    EXPECT_EQ(column(report().cdsYesNo, "DESCRIPTION"), (QStringList{QStringLiteral("نعم"), QStringLiteral("لا")}));
    report().LoadEngSetUpData();
    EXPECT_EQ(sides(), (QStringList{QStringLiteral("CREDIT"), QStringLiteral("DEBIT")}));

    // Each language's files stay beside the other's.
    EXPECT_EQ(QDir(book.dataFolder()).entryList({QStringLiteral("ENG_*.XML")}).size(), 19);
    EXPECT_TRUE(QFile::exists(data(QStringLiteral("ARB_APPLIC_TBL_NAMES.XML"))));
}

TEST_F(BilingualListsTest, EachLanguageHasItsOwnRows)
{
    report().LoadEngSetUpData();
    EXPECT_EQ(report().cdsTblNames->recordCount(), 36);
    EXPECT_TRUE(report().cdsTblNames->locate(QStringLiteral("CODE"), 217));
    EXPECT_EQ(text(report().cdsTblNames, "Name"), QStringLiteral("PA_WORK_EXP_REQUESTS"));
    EXPECT_EQ(report().cdsSecurityLevels->lookup(QStringLiteral("CODE"), 0, QStringLiteral("DESCRIPTION")).toString(),
              QStringLiteral("No access to the database"));
    // English week days by their texts as stored ("friday" in lower case last).
    EXPECT_EQ(column(report().cdsWeekDays, "CODE").first(), QStringLiteral("1"));
    EXPECT_EQ(column(report().cdsWeekDays, "CODE").last(), QStringLiteral("5"));

    report().LoadArbSetUpData();
    EXPECT_EQ(report().cdsTblNames->recordCount(), 35);
    EXPECT_FALSE(report().cdsTblNames->locate(QStringLiteral("CODE"), 217));
    EXPECT_FALSE(report().cdsSecurityLevels->locate(QStringLiteral("CODE"), 0));
    // Arabic week days as stored; the sale-order states load into their own table.
    EXPECT_EQ(column(report().cdsWeekDays, "CODE").first(), QStringLiteral("1"));
    EXPECT_EQ(report().cdsSaleOrdStatus->recordCount(), 6);
    EXPECT_EQ(report().cdsContTypes->recordCount(), 5);
    // A cheque's states say what became of it ("Issued", not "exported").
    EXPECT_EQ(column(report().cdsCheckStatus, "DESCRIPTION"),
              (QStringList{QStringLiteral("صادر"), QStringLiteral("مطبوع"), QStringLiteral("ملغي")}));
}

TEST_F(BilingualListsTest, ADamagedFileIsRebuiltAndAnEditedOneIsUsedAsItStands)
{
    report().LoadEngSetUpData();
    putFile(data(QStringLiteral("ENG_CHECK_STATUS.XML")), "<?xml version=\"1.0\"?><DATAPACKET><damaged");
    // An edited list: a row added to the payment methods.
    ClientDataSet methods;
    methods.loadFromFile(data(QStringLiteral("ENG_PAYMENT_METHODS.XML")));
    methods.appendRecord({10, QStringLiteral("Bank draft")});
    methods.mergeChangeLog();
    methods.saveToFile(data(QStringLiteral("ENG_PAYMENT_METHODS.XML")), DataFormat::Xml);

    report().LoadEngSetUpData();
    EXPECT_EQ(column(report().cdsCheckStatus, "DESCRIPTION"),
              (QStringList{QStringLiteral("Issued"), QStringLiteral("Printed"), QStringLiteral("Void")}));
    ClientDataSet rebuilt;
    rebuilt.loadFromFile(data(QStringLiteral("ENG_CHECK_STATUS.XML")));
    EXPECT_EQ(rebuilt.recordCount(), 3);
    EXPECT_EQ(report().cdsPaymentMethods->recordCount(), 10);
    EXPECT_EQ(report().cdsPaymentMethods->lookup(QStringLiteral("CODE"), 10, QStringLiteral("DESCRIPTION")).toString(),
              QStringLiteral("Bank draft"));
}

TEST_F(BilingualListsTest, TheFirstDataModulesListsAreBuiltOnceAndThenReadFromTheirFiles)
{
    mis().SetArabicConfig();
    ClientDataSet stored;
    stored.loadFromFile(data(QStringLiteral("ARB_APPLICATIONS.XML")));
    EXPECT_EQ(stored.recordCount(), 11);
    EXPECT_EQ(column(&stored, "CODE").mid(9), (QStringList{QStringLiteral("10"), QStringLiteral("9")}));
    EXPECT_EQ(column(mis().cdsApplic, "CODE").mid(9), (QStringList{QStringLiteral("9"), QStringLiteral("10")}));
    EXPECT_EQ(mis().cdsApplic->lookup(QStringLiteral("CODE"), 8, QStringLiteral("DESCRIPTION")).toString(),
              QStringLiteral("شئون الموظفين"));

    // A sixth access level added to the English file is used unchanged.
    mis().SetEnglishConfig();
    ClientDataSet levels;
    levels.loadFromFile(data(QStringLiteral("ENG_ACCESS_LEVELS.XML")));
    levels.appendRecord({5, QStringLiteral("AUDIT ONLY")});
    levels.mergeChangeLog();
    levels.saveToFile(data(QStringLiteral("ENG_ACCESS_LEVELS.XML")), DataFormat::Xml);
    mis().SetEnglishConfig();
    EXPECT_EQ(mis().cdsAccessLevels->recordCount(), 6);

    mis().LoadSupportedLanguages();
    EXPECT_TRUE(QFile::exists(ApplicData::SetUpFolder() + QStringLiteral("SUPPORTED_LANGUAGES.XML")));
    EXPECT_EQ(column(mis().cdsSupLanguages, "Code").last(), QStringLiteral("100"));
    EXPECT_EQ(TdmMis::GetLangFolder(1), QStringLiteral("ARABIC"));
    EXPECT_EQ(TdmMis::GetLangFolder(100), QStringLiteral("ENGLISH"));
    EXPECT_TRUE(TdmMis::GetLangFolder(5).isEmpty());
}

// The status window's status-bar texts as the first data module shows them
// (its StBarStr, then the message that shows it).
class DetailStatusWindow : public QObject {
public:
    DetailStatusWindow() { SetStartupStatusWindow(this); }
    ~DetailStatusWindow() override { SetStartupStatusWindow(nullptr); }
    QStringList shown;

protected:
    void customEvent(QEvent* event) override
    {
        const FrameMessageEvent* message = asFrameMessage(event);
        if (message && message->message() == SHOW_SP_STATUS_BAR_INFO && message->wParam() == 2)
            shown.append(property(StBarStrProperty).toString());
    }
};

// A loading names each file in the status bar while it reads it, and
// leaves the bar empty when it is done (it stayed on the last file read).
TEST_F(BilingualListsTest, TheStatusBarNamesTheFileBeingLoadedOnlyWhileLoading)
{
    mis().SetEnglishConfig();
    const struct {
        const char* loading;
        std::function<void()> load;
    } loadings[] = {{"PAYROLL_TYPES.XML", [this] { mis().LoadPayrollTypes(); }},
                    {"ENG_", [this] { report().LoadEngSetUpData(); }}};
    for (const auto& loading : loadings) {
        SCOPED_TRACE(loading.loading);
        DetailStatusWindow window;
        loading.load();
        ASSERT_GE(window.shown.size(), 2);
        EXPECT_FALSE(window.shown.filter(QStringLiteral("Loading: ") + QString::fromLatin1(loading.loading)).isEmpty())
            << window.shown.join(u'|').toStdString();
        EXPECT_EQ(window.shown.last(), QString());
    }
}

TEST_F(BilingualListsTest, TheOrganisationsLookupFieldsShowTheListsTexts)
{
    book.execute({QStringLiteral("INSERT INTO COMPANY (BOOK_LOCATION, NAME, BRANCH_TYPE, COMPONENT_LOCATION, COMPONENT_SEPERATOR,"
                                 " MAIN_ACTIVITY, COUNTRY_CODE) VALUES ('ACME', 'Acme', 0, '00000', '-0000', 0, 682)"),
                  QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, USER_ID, SECURITY_LEVEL, PAYROLL_WAGE_TYPE)"
                                 " VALUES (1, 'Sara', 'SARA', 2, 2)"),
                  QStringLiteral("INSERT INTO EMPLOYEE_AUTHORITY (EMPLOYEE_ID, APPLICATION_ID) VALUES (1, 8)"),
                  QStringLiteral("INSERT INTO APPLICATION_TBLS (APPLICATION_ID, TABLE_NAME, ACCESS_LEVEL) VALUES (8, 'PA_SALARY_HEADS', 1)"),
                  QStringLiteral("INSERT INTO APPLICATION_TBLS (APPLICATION_ID, TABLE_NAME, ACCESS_LEVEL) VALUES (1, 'ACCOUNTS', 4)"),
                  QStringLiteral("INSERT INTO APPLIC_STORED_PROC (APPLICATION_ID, STORED_PROC_NAME, ACCESS_LEVEL) VALUES (8, 'PAY_RUN', 0)")});
    mis().SetEnglishConfig();
    mis().LoadPayrollTypes();
    mis().SetCountryNames(false);
    mis().OpenAdminTbls();

    EXPECT_EQ(text(mis().cdsCompany, "Country"), QStringLiteral("Saudi Arabia"));
    EXPECT_EQ(text(mis().cdsEmployees, "PayrollType"), QStringLiteral("Hourly"));
    EXPECT_EQ(text(mis().cdsEmpAccess, "Application"), QStringLiteral("PAYROLL"));
    // The rights rows of the application current in the list.
    ASSERT_TRUE(mis().cdsApplic->locate(QStringLiteral("CODE"), 8));
    EXPECT_EQ(column(mis().cdsApplicTbls, "TABLE_NAME"), QStringList{QStringLiteral("PA_SALARY_HEADS")});
    EXPECT_EQ(text(mis().cdsApplicTbls, "Access"), QStringLiteral("VIEW ONLY"));
    EXPECT_EQ(text(mis().cdsApplicStProc, "Access"), QStringLiteral("As Set Authority"));
    ASSERT_TRUE(mis().cdsApplic->locate(QStringLiteral("CODE"), 1));
    EXPECT_EQ(column(mis().cdsApplicTbls, "TABLE_NAME"), QStringList{QStringLiteral("ACCOUNTS")});
    EXPECT_TRUE(mis().cdsApplicStProc->isEmpty());

    // A country list edited in the data folder takes the place of the shipped one.
    ClientDataSet countries;
    countries.loadFromFile(ApplicData::BinFolder() + QStringLiteral("ARB_CONT_NAMES.XML"));
    ASSERT_TRUE(countries.locate(QStringLiteral("CONT_ID"), 682));
    countries.edit();
    countries.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("المملكة العربية السعودية"));
    countries.post();
    countries.mergeChangeLog();
    countries.saveToFile(data(QStringLiteral("ARB_CONT_NAMES.XML")), DataFormat::Xml);
    mis().SetCountryNames(true);
    EXPECT_EQ(text(mis().cdsCompany, "Country"), QStringLiteral("المملكة العربية السعودية"));
    EXPECT_EQ(mis().cdsFamilyMembers->lookup(QStringLiteral("CODE"), 2, QStringLiteral("DESCRIPTION")).toString(),
              QStringLiteral("أم"));
}
}

// The set-up of a new company on a fresh, empty book: the whole road from
// the company record to the banks, the inter-branch accounts, the template
// tables, the employees of the book left, and the level a stopped set-up
// resumes from.

#include "configuration/AccPeriodConfig.h"
#include "configuration/NewCompSetup.h"
#include "configuration/ui/AccPeriodConfigFrame.h"
#include "configuration/ui/BranchEdForm.h"
#include "configuration/ui/CompanyDetailFrame.h"
#include "configuration/ui/NewCompWizardForm.h"
#include "foundation/ui/TranslateUi.h"
#include "hr/ui/EmpEdForm.h"
#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/ScriptedDialogs.h"
#include "shell/ShellRights.h"
#include "shell/WorkBookChecks.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/HostForm.h"
#include "shell/ui/ModuleWindows.h"
#include "reports/FinanStatements.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbSecurity.h"
#include "startup/MisDm.h"
#include "startup/PasswordHash.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/startup/MisDmOnDatabase.h"
#include "tests/support/FormTexts.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <gtest/gtest.h>

using Globals::ConfigRec;

namespace {

// Writes a data packet whose fields are the columns given.
void writePacket(const QString& file, const QList<std::pair<QString, FieldType>>& columns, const QList<QVariantList>& rows)
{
    ClientDataSet packet;
    for (const auto& [name, type] : columns)
        packet.fieldDefs().add(name, type, type == FieldType::String ? 150 : 0);
    packet.createDataSet();
    for (const QVariantList& row : rows)
        packet.appendRecord(row);
    packet.saveToFile(file, DataFormat::Xml);
}

// The employees a book left saved in the folder: Sara Haddad (7) and Omar
// Saleh (9).
void writeSavedEmployees(const QString& folder)
{
    QDir().mkpath(folder);
    writePacket(folder + QStringLiteral("EmpTempTbl.XML"),
                {{"EMPLOYEE_ID", FieldType::Integer}, {"NAME", FieldType::String}, {"LAST_NAME", FieldType::String}},
                {{7, "Sara", "Haddad"}, {9, "Omar", "Saleh"}});
}

// The templates of the English simple structure: a few categories (and
// one from 9000 up, which is never taken), statement lines and the
// applications' tables.
QString writeTemplates(int language = 100)
{
    NewCompSetup::SetSetupLanguage(language);
    NewCompSetup::SetupChoice().Structure = QStringLiteral("S");
    const QString folder = NewCompSetup::TemplateFolder(NewCompSetup::SetupChoice());
    QDir().mkpath(folder);
    const auto S = FieldType::String;
    const auto I = FieldType::Integer;
    writePacket(folder + QStringLiteral("FINANCIAL.XML"),
                {{"FINANCIAL_ID", I}, {"DESCRIPTION", S}, {"CLASS", I}, {"NORMAL", I}},
                {{1005, "Cash at bank", 1, 2},
                 {1110, "Receivables", 1, 2},
                 {1200, "Inventory", 1, 2},
                 {2000, "Payables", 2, 1},
                 {3000, "Sales", 3, 1},
                 {8100, "Statistics", 4, 2},
                 {9500, "Not a template category", 2, 1}});
    writePacket(folder + QStringLiteral("MAJOR_BAL_SHEET_ITEMS.XML"), {{"MAJOR_ID", I}, {"TITLE", S}, {"ACCOUNT_T", I}},
                {{1, "Assets", 1}, {2, "Liabilities", 2}});
    for (const char* table : {"MINOR_BAL_SHEET_ITEMS", "DETAIL_BAL_SHEET_ITEMS"}) {
        const QString key = QString::fromLatin1(table).section(u'_', 0, 0) + QStringLiteral("_ID");
        writePacket(folder + QString::fromLatin1(table) + QStringLiteral(".XML"),
                    {{key, I}, {"PARENT_ID", I}, {"TITLE", S}, {"FINANCIAL_ID", I}}, {{1, 1, "Cash", 1005}});
    }
    writePacket(folder + QStringLiteral("FINANCIAL_BAL_SHEET_ITEMS.XML"), {{"FINANCIAL_ID", I}, {"PARENT_ID", I}, {"NODE_LEVEL", I}},
                {{1005, 1, 2}});
    writePacket(folder + QStringLiteral("APPLICATION_TBLS.XML"), {{"APPLICATION_ID", I}, {"TABLE_NAME", S}, {"ACCESS_LEVEL", I}},
                {{1, "ACCOUNTS", 0}});
    writePacket(folder + QStringLiteral("APPLIC_STORED_PROC.XML"),
                {{"APPLICATION_ID", I}, {"STORED_PROC_NAME", S}, {"ACCESS_LEVEL", I}}, {});
    return folder;
}

// The questions of a first run on a fresh book answered as the road to
// level 5 goes: one new user made administrator, the basic chart, the year,
// the currency and one bank, no further configuration.
QList<DialogStep> firstRunSteps()
{
    return {
        {DialogKind::Information, QStringLiteral("select a template for company structure")},
        {DialogKind::Information, QStringLiteral("Edit Head Office branch data")},
        {DialogKind::Information, QStringLiteral("You can login to the application as a database administrator")},
        {DialogKind::YesNo, QStringLiteral("Users must be added to access the database"), DialogAnswer::Yes},
        {DialogKind::Information, QStringLiteral("The added user will be and administrator")},
        {DialogKind::YesNoCancel, QStringLiteral("Are you sure to give administration authority to"), DialogAnswer::Yes},
        {DialogKind::Information, QStringLiteral("The basic account categories will be listed")},
        {DialogKind::Information, QStringLiteral("Having none used financial categories")},
        {DialogKind::YesNo, QStringLiteral("Now the beginning of the fiscal year"), DialogAnswer::Yes},
        {DialogKind::YesNo, QStringLiteral("Local Currency data will be added"), DialogAnswer::Yes},
        {DialogKind::Information, QStringLiteral("Later, more currencies can be added")},
        {DialogKind::YesNo, QStringLiteral("Local and foreign bank data will be added"), DialogAnswer::Yes},
        {DialogKind::YesNo, QStringLiteral("Do you want to add more banks?"), DialogAnswer::No},
        {DialogKind::YesNo, QStringLiteral("There are additional configuration"), DialogAnswer::No},
    };
}

class NewCompSetupTest : public ::testing::Test {
protected:
    explicit NewCompSetupTest(TestDatabase::Where where = TestDatabase::Where::Embedded) : fixture(where) {}
    void SetUp() override
    {
        ScopedDialogScript quietSetUp;
        try {
            prepare();
        } catch (const AppError& error) {
            ADD_FAILURE() << error.message().toStdString();
        }
        for (const DialogQuestion& q : quietSetUp->asked())
            ADD_FAILURE() << q.text.toStdString();
    }
    void prepare()
    {
        // As the main window enters a book being set up.
        CompanySetupPending = true;
        mis().OpenAdminTbls();
        CurUserIsDbAdmin = true;
        ConfigRec.Initialize.ApplicIniLevel = -1;
        main = std::make_unique<TdmMain>();
        dmMain = main.get();
        main->DataModuleCreate();
        ClientDataSet& countries = *mis().cdsCountryNames;
        mis().SetCountryNames(false);
        countries.last();
        country = countries.fieldByName(QStringLiteral("NAME")).asString();
        countryId = countries.fieldByName(QStringLiteral("CONT_ID")).asInteger();
        NewCompSetup::SetupChoice() = {};
        NewCompSetup::SetSetupScreens({});
    }
    void TearDown() override
    {
        NewCompSetup::SetSetupScreens({});
        main.reset();
        dmMain = nullptr;
        CurUserIsDbAdmin = false;
        CompanySetupPending = false;
    }
    TdmMis& mis() { return fixture.dm(); }
    QVariant value(const QString& sql) { return readValue(mis().sqlConn, sql); }
    int count(const QString& sql) { return value(QStringLiteral("SELECT COUNT(*) FROM ") + sql).toInt(); }
    ScriptedScreens& screens() { return *fixture.home().screens; }
    void addBranch(int id, const char* name)
    {
        mis().sqlConn.execute(QStringLiteral("INSERT INTO BRANCHES (BRANCH_ID, NAME) VALUES (:ID, :N)"),
                              {{QStringLiteral("ID"), id}, {QStringLiteral("N"), QString::fromLatin1(name)}});
    }

    MisDmOnDatabase fixture;
    std::unique_ptr<TdmMain> main;
    QString country;
    int countryId = 0;
};

} // namespace

// The first run on an empty book goes through every step to level 5: the
// company and head office, the structure, the templates (without the
// categories from 9000 up), the first user made administrator, the basic
// chart, the fiscal year, the company currency and the head office bank.
TEST_F(NewCompSetupTest, TheFirstRunMakesAWorkingCompany)
{
    writeTemplates();
    screens().picks = {QStringLiteral("One branch, simple accounts"), country};
    screens().shortEmployees = {ShortEmployeeEntry{"Lina", "Haddad", "lina", "Lina-pw-1"}};
    NewCompSetup::TSetupScreens hooks;
    hooks.editFiscalPeriods = [] { AccPeriodConfig::AddFiscalYear(QDate(2026, 1, 1)); };
    NewCompSetup::SetSetupScreens(hooks);
    ScopedDialogScript script(firstRunSteps());
    EXPECT_EQ(NewCompSetup::ContinueSetup(0), 5);
    script->verifyFinished();

    EXPECT_EQ(value(QStringLiteral("SELECT COMPONENT_LOCATION FROM COMPANY")).toString(), QStringLiteral("00000"));
    EXPECT_EQ(value(QStringLiteral("SELECT VEND_PART_INVENTORY_ACC FROM COMPANY")).toInt(), 1200);
    EXPECT_EQ(value(QStringLiteral("SELECT NAME FROM BRANCHES WHERE BRANCH_ID = 0")).toString(), QStringLiteral("Head Office"));
    EXPECT_EQ(value(QStringLiteral("SELECT REMOVE_COMMISION_FROM_INCOME FROM BRANCHES WHERE BRANCH_ID = 0")).toInt(), 1);
    // The head office alone: the three categories, no inter-branch account.
    EXPECT_EQ(count(QStringLiteral("FINANCIAL WHERE FINANCIAL_ID IN (9000, 9100, 9200)")), 3);
    EXPECT_EQ(count(QStringLiteral("FINANCIAL WHERE FINANCIAL_ID = 9500")), 0);
    EXPECT_EQ(count(QStringLiteral("ACCOUNTS WHERE FINANCIAL_ID >= 9000")), 0);
    // One account per category below 8000.
    EXPECT_EQ(count(QStringLiteral("ACCOUNTS")), 5);
    EXPECT_EQ(count(QStringLiteral("ACCOUNTS WHERE ACCOUNT_NAME = '1005-00' AND BRANCH_ID = 0")), 1);
    EXPECT_EQ(count(QStringLiteral("MAJOR_BAL_SHEET_ITEMS")), 2);
    EXPECT_GT(mis().GetNextTableKey(QStringLiteral("MAJOR_BAL_SHEET_ITEMS")), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT SECURITY_LEVEL FROM EMPLOYEES WHERE USER_ID = 'lina'")).toInt(), 4);
    // Its salaries paid by the basic salary head, which Lina holds.
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(DESCRIPTION || ' ' || PAY_HD_TYPE || HEAD_ELEMENT_SOURCE || CALCULATION_METHOD || COMPUTE_ON"
                                   " || RECURRING || BASIC_COMPONENT || GROSSPAY_COMPONENT || NETPAY_COMPONENT) FROM PA_SALARY_HEADS"))
                  .toString(),
              QStringLiteral("Basic salary 21111111"));
    EXPECT_EQ(count(QStringLiteral("PA_EMP_SALARY_HEADS H JOIN EMPLOYEES E ON E.EMPLOYEE_ID = H.EMPLOYEE_ID WHERE E.USER_ID = 'lina'")), 1);
    EXPECT_EQ(count(QStringLiteral("FISCAL_YEAR_PERIODS")), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT DESCRIPTION FROM CURRENCY WHERE CURRENCY_ID = %1").arg(countryId)).toString(),
              QStringLiteral("Company Main Currency"));
    EXPECT_EQ(value(QStringLiteral("SELECT ACC_REC_ACCOUNT_ID FROM CURRENCY")).toInt(), 1110);
    // The company and its head office carry it.
    EXPECT_EQ(value(QStringLiteral("SELECT CURRENCY_ID FROM COMPANY")).toInt(), countryId);
    EXPECT_EQ(value(QStringLiteral("SELECT CURRENCY_ID FROM BRANCHES WHERE BRANCH_ID = 0")).toInt(), countryId);
    EXPECT_EQ(value(QStringLiteral("SELECT NAME FROM BANKS")).toString(), QStringLiteral("Head office bank"));
    EXPECT_EQ(value(QStringLiteral("SELECT CURRENCY_ID FROM BANKS")).toInt(), countryId);
    EXPECT_EQ(value(QStringLiteral("SELECT GLACCOUNT_ID FROM BANKS")),
              value(QStringLiteral("SELECT ACCOUNT_ID FROM ACCOUNTS WHERE ACCOUNT_NAME = '1005-00'")));

    EXPECT_EQ(ConfigRec.Initialize.ApplicIniLevel, 5);
    const auto& store = ApplicData::SettingsStore();
    EXPECT_EQ(store.readInteger(QStringLiteral("INITIALIZE"), QStringLiteral("ApplicIniLevel"), 0), 5);
    EXPECT_EQ(store.readString(QStringLiteral("INITIALIZE"), QStringLiteral("NewCompanyDbName")), QString());
    EXPECT_EQ(store.readInteger(QStringLiteral("INITIALIZE"), QStringLiteral("DataBaseLanguage"), 0), -1);
}

// The company the first run makes from the shipped templates, in both
// languages, opens its work book without a question: the checks find every
// default account of the company and of its currency, the cost method and
// the price factor set, and the head office managed by the administrator
// (whose login then warns of no branch without a manager).
class NewCompSetupTemplates : public NewCompSetupTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NewCompSetupTemplates, TheWizardsCompanyPassesTheWorkBookChecksWithoutAQuestion)
{
    const bool arabic = qstrcmp(GetParam(), "ARABIC") == 0;
    NewCompSetup::SetSetupLanguage(arabic ? 1 : 100);
    const QString shipped =
        TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR) + QStringLiteral("/../SetUp/") + QString::fromLatin1(GetParam()) + QStringLiteral("/S/");
    const QString folder = NewCompSetup::TemplateFolder(NewCompSetup::SetupChoice());
    QDir().mkpath(folder);
    for (const QString& file : QDir(shipped).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(shipped + file, folder + file)) << file.toStdString();
    screens().picks = {QStringLiteral("One branch, simple accounts"), country};
    screens().shortEmployees = {ShortEmployeeEntry{"Lina", "Haddad", "lina", "Lina-pw-1"}};
    NewCompSetup::TSetupScreens hooks;
    hooks.editFiscalPeriods = [] { AccPeriodConfig::AddFiscalYear(QDate(2026, 1, 1)); };
    NewCompSetup::SetSetupScreens(hooks);
    {
        ScopedDialogScript script(firstRunSteps());
        ASSERT_EQ(NewCompSetup::ContinueSetup(0), 5);
    }
    for (int application : {1, 2, 3, 4, 8, 9, 10})
        ASSERT_TRUE(ApplicationInList(application)) << application;
    QStringList frames;
    TWorkBookCheckScreens shown;
    shown.HostFrame = [&frames](const QString& frame, const QString& missing) { frames << frame + u':' + missing; };
    TWorkBookChecks checks(shown);
    ScopedDialogScript none;
    EXPECT_TRUE(checks.CheckCompanyDefaultAccounts(TWorkBookChecks::FillList()));
    EXPECT_TRUE(checks.CheckCurrencyAccounts());
    EXPECT_TRUE(checks.CheckBanks());
    EXPECT_EQ(frames, QStringList());
    for (const DialogQuestion& q : none->asked())
        ADD_FAILURE() << q.text.toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT COST_CALC_METHOD || ' ' || CAST(PRICE_FACTOR AS INTEGER) FROM COMPANY")).toString(), QStringLiteral("1 1"));
    EXPECT_EQ(value(QStringLiteral("SELECT BRANCH_MANAGER FROM BRANCHES WHERE BRANCH_ID = 0")),
              value(QStringLiteral("SELECT EMPLOYEE_ID FROM EMPLOYEES WHERE USER_ID = 'lina'")));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, NewCompSetupTemplates, ::testing::Values("ENGLISH", "ARABIC"),
                         [](const auto& info) { return std::string(info.param); });

// The accounting control fields asked for at the end of the first run: the
// company-wide accounts, then the head office's branch-wide settings.
TEST_F(NewCompSetupTest, TheAccountingControlFieldsAreTheCompanyWideThenTheHeadOfficesSettings)
{
    writeTemplates();
    screens().picks = {QStringLiteral("One branch, simple accounts"), country};
    screens().shortEmployees = {ShortEmployeeEntry{"Lina", "Haddad", "lina", "Lina-pw-1"}};
    QStringList shown;
    NewCompSetup::TSetupScreens hooks;
    hooks.editFiscalPeriods = [] { AccPeriodConfig::AddFiscalYear(QDate(2026, 1, 1)); };
    hooks.editAccountingControlFields = [&shown] { shown << QStringLiteral("company-wide"); };
    hooks.editBranchSettings = [&shown] { shown << QStringLiteral("branch-wide"); };
    NewCompSetup::SetSetupScreens(hooks);
    QList<DialogStep> steps = firstRunSteps();
    steps.last().answer = DialogAnswer::Yes;
    steps << DialogStep{DialogKind::YesNo, QStringLiteral("Accounting control fields should be set"), DialogAnswer::Yes}
          << DialogStep{DialogKind::YesNo, QStringLiteral("Do you want to update the application configurations?"), DialogAnswer::No}
          << DialogStep{DialogKind::YesNo, QStringLiteral("Do you want to update the application preferences?"), DialogAnswer::No};
    ScopedDialogScript script(steps);
    EXPECT_EQ(NewCompSetup::ContinueSetup(0), 5);
    script->verifyFinished();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("company-wide"), QStringLiteral("branch-wide")}));
}

// Three branches: every further branch gets its accounts of the three
// categories, the head office one account per branch of 9900 + BB and
// 9910 + BB; without branch 0 nothing is made.
TEST_F(NewCompSetupTest, TheInterBranchAccountsTieEveryBranchToTheHeadOffice)
{
    for (const auto& [id, name] : {std::pair(0, "Head Office"), std::pair(1, "Riyadh"), std::pair(2, "Jeddah")})
        addBranch(id, name);
    NewCompSetup::CreateInterBranchAccounts();
    for (const char* number : {"9000-01", "9000-02", "9100-01", "9100-02", "9200-01", "9200-02", "9901-00", "9902-00",
                               "9911-00", "9912-00"})
        EXPECT_EQ(count(QStringLiteral("ACCOUNTS WHERE ACCOUNT_NAME = '%1'").arg(QString::fromLatin1(number))), 1) << number;
    EXPECT_EQ(count(QStringLiteral("ACCOUNTS")), 10);
    // Each branch's columns name categories, as postings read them: a
    // further branch's the head office's category standing for it, the
    // head office's those each further branch holds an account of.
    EXPECT_EQ(value(QStringLiteral("SELECT A.ACCOUNT_NAME FROM BRANCHES B JOIN ACCOUNTS A ON A.FINANCIAL_ID = B.BRANCH_TRANSACTIION_ACC "
                                   "AND A.BRANCH_ID = 0 WHERE B.BRANCH_ID = 1")).toString(),
              QStringLiteral("9901-00"));
    EXPECT_EQ(value(QStringLiteral("SELECT A.ACCOUNT_NAME FROM BRANCHES B JOIN ACCOUNTS A ON A.FINANCIAL_ID = B.STOCK_MOVEMENT_ACC "
                                   "AND A.BRANCH_ID = 0 WHERE B.BRANCH_ID = 1")).toString(),
              QStringLiteral("9911-00"));
    EXPECT_EQ(value(QStringLiteral("SELECT BRANCH_TRANSACTIION_ACC || ' ' || STOCK_MOVEMENT_ACC || ' ' || BRANCH_INCOME_ACC FROM BRANCHES"
                                   " WHERE BRANCH_ID = 0")).toString(),
              QStringLiteral("9000 9100 9200"));
    EXPECT_EQ(value(QStringLiteral("SELECT DESCRIPTION FROM FINANCIAL WHERE FINANCIAL_ID = 9902")).toString(),
              QStringLiteral("Branch Jeddah Current"));
    // Each category made is a clearing account, its group filled as the
    // template categories have theirs.
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(FINANCIAL_ID || ':' || COALESCE(\"GROUP\", 0), ' ') FROM "
                                   "(SELECT FINANCIAL_ID, \"GROUP\" FROM FINANCIAL WHERE FINANCIAL_ID >= 9000 ORDER BY 1)"))
                  .toString(),
              QStringLiteral("9000:2 9100:2 9200:2 9901:2 9902:2 9911:2 9912:2"));

    mis().sqlConn.execute(QStringLiteral("DELETE FROM BRANCHES WHERE BRANCH_ID = 0"));
    try {
        NewCompSetup::CreateInterBranchAccounts();
        FAIL() << "no head office";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("First branch should be the head office branch. It must be created"));
    }
}

// The branch list open with its departments beside it shows the columns
// the step wrote, row by row as the book holds them, with no change left
// to save.
TEST_F(NewCompSetupTest, TheOpenBranchListShowsTheInterBranchAccounts)
{
    for (const auto& [id, name] : {std::pair(0, "Head Office"), std::pair(1, "Riyadh"), std::pair(2, "Jeddah")})
        addBranch(id, name);
    ClientDataSet& branches = *mis().cdsBranches;
    branches.close();
    branches.open();
    mis().cdsBrDepartments->open();
    NewCompSetup::CreateInterBranchAccounts();
    ASSERT_TRUE(branches.active());
    EXPECT_EQ(branches.changeCount(), 0);
    for (const char* column : {"BRANCH_TRANSACTIION_ACC", "STOCK_MOVEMENT_ACC", "BRANCH_INCOME_ACC"}) {
        for (int branch : {0, 1, 2}) {
            const QVariant held = value(QStringLiteral("SELECT %1 FROM BRANCHES WHERE BRANCH_ID = %2").arg(QString::fromLatin1(column)).arg(branch));
            ASSERT_TRUE(branches.locate(QStringLiteral("BRANCH_ID"), branch));
            EXPECT_EQ(F(branches, column).isNull(), held.isNull()) << column << " of branch " << branch;
            EXPECT_EQ(F(branches, column).asLargeInt(), held.toLongLong()) << column << " of branch " << branch;
        }
    }
}

// Branches 0, 1 and 2 without inter-branch accounts, the company step,
// then the basic chart over the template categories: every branch gets
// one account per category below 8000, the head office one account per
// branch of 9900 + BB and 9910 + BB.
TEST_F(NewCompSetupTest, TheBasicChartOfThreeBranchesWithTheirInterBranchAccounts)
{
    for (const auto& [id, name] : {std::pair(0, "Head Office"), std::pair(1, "Riyadh"), std::pair(2, "Jeddah")})
        addBranch(id, name);
    writeTemplates();
    screens().picks = {QStringLiteral("One branch, simple accounts")};
    screens().shortEmployees = {ShortEmployeeEntry{"Lina", "Haddad", "lina", "Lina-pw-1"}};
    QList<DialogStep> steps = firstRunSteps().mid(0, 9);
    steps.last().answer = DialogAnswer::No; // the fiscal year later
    ScopedDialogScript script(steps);
    EXPECT_EQ(NewCompSetup::ContinueSetup(0), 2);
    script->verifyFinished();

    QStringList interBranch;
    for (const char* number : {"9000-01", "9000-02", "9100-01", "9100-02", "9200-01", "9200-02", "9901-00", "9902-00",
                               "9911-00", "9912-00"}) {
        interBranch << QString::fromLatin1(number);
        EXPECT_EQ(count(QStringLiteral("ACCOUNTS WHERE ACCOUNT_NAME = '%1'").arg(interBranch.last())), 1) << number;
    }
    EXPECT_EQ(count(QStringLiteral("ACCOUNTS WHERE FINANCIAL_ID >= 8000")), interBranch.size()) << "no account of 8100";
    const auto branchAccount = [this](const char* column) {
        return value(QStringLiteral("SELECT A.ACCOUNT_NAME FROM BRANCHES B JOIN ACCOUNTS A ON A.FINANCIAL_ID = B.%1 "
                                    "AND A.BRANCH_ID = 0 WHERE B.BRANCH_ID = 1")
                         .arg(QString::fromLatin1(column)))
            .toString();
    };
    EXPECT_EQ(branchAccount("BRANCH_TRANSACTIION_ACC"), QStringLiteral("9901-00"));
    EXPECT_EQ(branchAccount("STOCK_MOVEMENT_ACC"), QStringLiteral("9911-00"));
    for (const char* number : {"1110-00", "1110-01", "1110-02", "2000-00", "2000-01", "2000-02"})
        EXPECT_EQ(count(QStringLiteral("ACCOUNTS WHERE ACCOUNT_NAME = '%1' AND ACCOUNT_SIGNATURE = '00000'")
                            .arg(QString::fromLatin1(number))),
                  1)
            << number;
}

// A book that holds accounts of its own: the company step run twice keeps
// them and makes the inter-branch accounts once.
TEST_F(NewCompSetupTest, TheCompanyStepRunAgainKeepsEveryAccount)
{
    for (const auto& [id, name] : {std::pair(0, "Head Office"), std::pair(1, "Riyadh"), std::pair(2, "Jeddah")})
        addBranch(id, name);
    DbConnection& db = mis().sqlConn;
    db.execute(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (1005, 'Bank', 1, 2)"));
    for (int id = 1; id <= 5; ++id)
        db.execute(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE) "
                                  "VALUES (:ID, :N, 1005, 0, '00000')"),
                   {{QStringLiteral("ID"), id}, {QStringLiteral("N"), QStringLiteral("1005-0%1").arg(id)}});
    for (int run = 0; run < 2; ++run) {
        NewCompSetup::CreateCompanyRecord();
        NewCompSetup::CreateInterBranchAccounts();
    }
    EXPECT_EQ(count(QStringLiteral("ACCOUNTS WHERE FINANCIAL_ID = 1005")), 5);
    EXPECT_EQ(count(QStringLiteral("ACCOUNTS WHERE FINANCIAL_ID >= 9000")), 10);
    EXPECT_EQ(count(QStringLiteral("(SELECT ACCOUNT_NAME FROM ACCOUNTS GROUP BY ACCOUNT_NAME HAVING COUNT(*) > 1)")), 0);
    EXPECT_EQ(count(QStringLiteral("FINANCIAL WHERE FINANCIAL_ID >= 9000")), 7);
}

// From branch 10 on the head office's categories of a branch are the next
// numbers free from 9920 up: branch 11's differ from every other branch's
// (9911 is branch 1's stock), and a company with more branches than that
// range holds is refused with nothing written.
TEST_F(NewCompSetupTest, BranchesFromTenTakeTheirOwnCategories)
{
    for (int branch = 0; branch <= 11; ++branch)
        addBranch(branch, QStringLiteral("B%1").arg(branch).toLatin1().constData());
    NewCompSetup::CreateInterBranchAccounts();
    const auto category = [this](int branch, const char* column) {
        return value(QStringLiteral("SELECT A.FINANCIAL_ID FROM BRANCHES B JOIN ACCOUNTS A ON A.FINANCIAL_ID = B.%1 "
                                    "AND A.BRANCH_ID = 0 WHERE B.BRANCH_ID = %2")
                         .arg(QString::fromLatin1(column))
                         .arg(branch))
            .toInt();
    };
    QList<int> others;
    for (int branch = 1; branch <= 10; ++branch)
        others << category(branch, "BRANCH_TRANSACTIION_ACC") << category(branch, "STOCK_MOVEMENT_ACC");
    const int current = category(11, "BRANCH_TRANSACTIION_ACC");
    const int stock = category(11, "STOCK_MOVEMENT_ACC");
    EXPECT_NE(current, stock);
    for (int other : others) {
        EXPECT_NE(current, other);
        EXPECT_NE(stock, other);
    }
    for (int number : {current, stock}) {
        EXPECT_GE(number, 9920);
        EXPECT_LE(number, 9999);
        EXPECT_EQ(count(QStringLiteral("ACCOUNTS WHERE ACCOUNT_NAME = '%1-00'").arg(number)), 1) << number;
    }
    const int accounts = count(QStringLiteral("ACCOUNTS"));

    // 9920 to 9999 hold two categories for each of 40 branches: 10 to 49.
    for (int branch = 12; branch <= 50; ++branch)
        addBranch(branch, QStringLiteral("B%1").arg(branch).toLatin1().constData());
    try {
        NewCompSetup::CreateInterBranchAccounts();
        FAIL() << "branch 50 has no categories left";
    } catch (const AppError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("The company has more branches than the inter-branch categories")))
            << error.message().toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("ACCOUNTS")), accounts);
    EXPECT_EQ(count(QStringLiteral("BRANCHES WHERE BRANCH_ID > 11 AND BRANCH_TRANSACTIION_ACC IS NOT NULL")), 0);
}

// A failure at the last inter-branch account of the company step leaves
// no inter-branch category, account or branch column, and the level and
// the accounts' next key as they were.
TEST_F(NewCompSetupTest, AFailedInterBranchStepLeavesNothingOfIt)
{
    for (const auto& [id, name] : {std::pair(0, "Head Office"), std::pair(1, "Riyadh"), std::pair(2, "Jeddah")})
        addBranch(id, name);
    DbConnection& db = mis().sqlConn;
    db.execute(QStringLiteral("CREATE EXCEPTION NO_LAST_ACCOUNT 'the last inter-branch account is refused'"));
    db.execute(QStringLiteral("CREATE TRIGGER REFUSE_LAST_ACCOUNT FOR ACCOUNTS BEFORE INSERT AS BEGIN "
                              "IF (NEW.ACCOUNT_NAME = '9912-00') THEN EXCEPTION NO_LAST_ACCOUNT; END"));
    screens().picks = {QStringLiteral("One branch, simple accounts")};
    const QString nextAccountKey = QStringLiteral("SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = 'ACCOUNTS'");
    const QVariant keyBefore = value(nextAccountKey);
    ScopedDialogScript script(firstRunSteps().mid(0, 2));
    EXPECT_THROW(NewCompSetup::ContinueSetup(0), AppError);
    script->verifyFinished();
    EXPECT_EQ(value(nextAccountKey), keyBefore);
    EXPECT_EQ(count(QStringLiteral("FINANCIAL WHERE FINANCIAL_ID >= 9000")), 0);
    EXPECT_EQ(count(QStringLiteral("ACCOUNTS")), 0);
    EXPECT_EQ(count(QStringLiteral("BRANCHES WHERE BRANCH_TRANSACTIION_ACC IS NOT NULL OR STOCK_MOVEMENT_ACC IS NOT NULL "
                                   "OR BRANCH_INCOME_ACC IS NOT NULL")),
              0);
    EXPECT_EQ(ConfigRec.Initialize.ApplicIniLevel, -1);
    EXPECT_EQ(ApplicData::SettingsStore().readInteger(QStringLiteral("INITIALIZE"), QStringLiteral("ApplicIniLevel"), -1), -1);
}

// Templates loaded twice store each keyed row once and say that some
// already existed.
// The template language is chosen among the languages whose templates are
// shipped: English and Arabic here, not the other languages the program
// knows.
TEST_F(NewCompSetupTest, TheTemplateLanguagesOfferedAreThoseShipped)
{
    writeTemplates(100);
    writeTemplates(1);
    const struct {
        const char* pick;
        int code;
    } cases[] = {{"ENGLISH", 100}, {"عربي", 1}, {"فارسي", -1}};
    for (const auto& each : cases) {
        screens().picks = {QString::fromUtf8(each.pick)};
        ScopedDialogScript script({{DialogKind::Information, QStringLiteral("select the language of those database tables")}});
        if (each.code < 0) {
            EXPECT_THROW(NewCompSetup::SettleSetupLanguage(0), AppError) << each.pick;
        } else {
            NewCompSetup::SettleSetupLanguage(0);
            EXPECT_EQ(NewCompSetup::SetupChoice().SetupLang, each.code) << each.pick;
        }
        script->verifyFinished();
    }
}

TEST_F(NewCompSetupTest, TemplatesLoadedAgainStoreNoSecondCopy)
{
    const QString folder = writeTemplates();
    NewCompSetup::LoadTemplateTables(folder);
    ScopedDialogScript script({{DialogKind::Information, QStringLiteral("Some initialization tables already exist")}});
    NewCompSetup::LoadTemplateTablesAndRefresh(folder);
    script->verifyFinished();
    EXPECT_EQ(count(QStringLiteral("FINANCIAL")), 6);
    EXPECT_EQ(count(QStringLiteral("MINOR_BAL_SHEET_ITEMS")), 1);
    EXPECT_EQ(count(QStringLiteral("APPLICATION_TBLS")), 1) << "a table without a key";
}

// The templates the program ships hold, in both languages, every category
// the set-up looks up by number.
TEST_F(NewCompSetupTest, TheShippedTemplatesHoldTheCategoriesTheSetUpLooksUp)
{
    const QString setUp = TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR) + QStringLiteral("/../SetUp/");
    NewCompSetup::LoadTemplateTables(setUp + QStringLiteral("ENGLISH/S/"));
    for (int category : {1005, 1010, 1110, 1200, 2000, 2225, 2250, 3000, 3020, 3050, 4000, 4500, 4900, 5010, 5030})
        EXPECT_EQ(count(QStringLiteral("FINANCIAL WHERE FINANCIAL_ID = %1").arg(category)), 1) << category;
    ClientDataSet arabic;
    arabic.loadFromFile(setUp + QStringLiteral("ARABIC/B/FINANCIAL.XML"));
    ASSERT_TRUE(arabic.locate(QStringLiteral("FINANCIAL_ID"), 1005));
    EXPECT_EQ(arabic.fieldByName(QStringLiteral("DESCRIPTION")).asString(), QStringLiteral("نقد في البنك"));
}

// The shipped templates, English and Arabic, in every structure: a second
// load adds no row, and the statement layout has a balance sheet and an
// income statement over the loaded categories that pass the layout check.
TEST_F(NewCompSetupTest, TheShippedTemplatesLoadOnceWithALayoutThatPassesTheCheck)
{
    static const char* const tables[] = {"FINANCIAL", "MAJOR_BAL_SHEET_ITEMS", "MINOR_BAL_SHEET_ITEMS", "FINANCIAL_BAL_SHEET_ITEMS",
                                         "APPLICATION_TBLS", "APPLIC_STORED_PROC"};
    const QString setUp = TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR) + QStringLiteral("/../SetUp/");
    QMap<QString, int> counts;
    for (const char* language : {"ENGLISH", "ARABIC"}) {
        for (const char* structure : {"S", "D", "N", "B"}) {
            const QString folder = setUp + QString::fromLatin1(language) + u'/' + QString::fromLatin1(structure) + u'/';
            SCOPED_TRACE(folder.toStdString());
            if (counts.isEmpty()) {
                NewCompSetup::LoadTemplateTables(folder);
                for (const char* table : tables)
                    counts.insert(QString::fromLatin1(table), count(QString::fromLatin1(table)));
                continue;
            }
            EXPECT_THROW(NewCompSetup::LoadTemplateTables(folder), AppError) << "the rows are there already";
            for (const char* table : tables)
                EXPECT_EQ(count(QString::fromLatin1(table)), counts.value(QString::fromLatin1(table))) << table;
        }
    }
    for (const char* table : tables)
        EXPECT_GT(counts.value(QString::fromLatin1(table)), 0) << table;
    EXPECT_EQ(count(QStringLiteral("APPLICATION_TBLS WHERE APPLICATION_ID = 1 AND TABLE_NAME = 'ACCOUNTS'")), 1);

    const TStatementLayout layout = ReadStatementLayout();
    EXPECT_EQ(CheckLayoutAssignments(layout), QStringList());
    QList<int> types;
    for (const TStatementHeading& major : layout)
        types << major.accountType;
    EXPECT_EQ(types, (QList<int>{1, 2, 5, 3, 4}));
    EXPECT_EQ(count(QStringLiteral("FINANCIAL F WHERE NOT EXISTS (SELECT 1 FROM FINANCIAL_BAL_SHEET_ITEMS I "
                                   "WHERE I.FINANCIAL_ID = F.FINANCIAL_ID AND I.NODE_LEVEL = 2)")),
              0)
        << "every category has its place";
}

// An application's table or procedure the book does not hold is not taken
// and is named in the message; the others are.
TEST_F(NewCompSetupTest, AnApplicationRowNamingAMissingTableIsRefusedAndListed)
{
    const QString folder = writeTemplates();
    const auto S = FieldType::String;
    const auto I = FieldType::Integer;
    writePacket(folder + QStringLiteral("APPLICATION_TBLS.XML"), {{"APPLICATION_ID", I}, {"TABLE_NAME", S}, {"ACCESS_LEVEL", I}},
                {{1, "ACCOUNTS", 0}, {1, "NO_SUCH_TABLE", 0}, {2, "ACCOUNTS\" TO PUBLIC; --", 1}});
    writePacket(folder + QStringLiteral("APPLIC_STORED_PROC.XML"), {{"APPLICATION_ID", I}, {"STORED_PROC_NAME", S}, {"ACCESS_LEVEL", I}},
                {{3, "MARK_SALE_ORDER_INVOICED", 0}, {3, "NO_SUCH_PROC", 0}});
    ScopedDialogScript script({{DialogKind::Information, QStringLiteral("Some initialization tables already exist")}});
    NewCompSetup::LoadTemplateTablesAndRefresh(folder);
    script->verifyFinished();
    const QString shown = script->asked().at(0).text;
    for (const char* name : {"NO_SUCH_TABLE", "ACCOUNTS\" TO PUBLIC; --", "NO_SUCH_PROC"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(name))) << name << " in " << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("MARK_SALE_ORDER_INVOICED")));
    EXPECT_EQ(count(QStringLiteral("APPLICATION_TBLS")), 1);
    EXPECT_EQ(count(QStringLiteral("APPLIC_STORED_PROC WHERE STORED_PROC_NAME = 'MARK_SALE_ORDER_INVOICED'")), 1);
    EXPECT_EQ(count(QStringLiteral("APPLIC_STORED_PROC")), 1);
}

// The design path: a structure with departments and divisions asks for
// each until the company has one, a company without categories gets the
// English list to edit, and the accounts are left for the next start or
// built now in the design window.
TEST_F(NewCompSetupTest, TheDesignPathAsksForEachComponentOfTheStructure)
{
    const QString built = TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR) + QStringLiteral("/../SetUp/ENG_FINANCIAL.XML");
    QFile::remove(ApplicData::SetUpFolder() + QStringLiteral("ENG_FINANCIAL.XML"));
    ASSERT_TRUE(QFile::copy(built, ApplicData::SetUpFolder() + QStringLiteral("ENG_FINANCIAL.XML")));
    mis().sqlConn.execute(QStringLiteral("INSERT INTO COMPANY (BOOK_LOCATION, NAME, BRANCH_TYPE, COMPONENT_LOCATION, "
                                         "COMPONENT_SEPERATOR, MAIN_ACTIVITY) VALUES ('NEWCO', 'New Co', 0, '00000', '-0000', 0)"));
    QList<int> pages;
    int helpShown = 0;
    NewCompSetup::TSetupScreens hooks;
    hooks.editAccountNameFormat = [this] { mis().sqlConn.execute(QStringLiteral("UPDATE COMPANY SET COMPONENT_LOCATION = '12000'")); };
    hooks.enterDesignPage = [&](int page) {
        pages << page;
        // The user enters a department at once, a division the second time.
        if (page == 1)
            mis().sqlConn.execute(QStringLiteral("INSERT INTO DEPARTMENTS (DEPARTMENT_ID, DESCRIPTION) VALUES (1, 'Sales')"));
        if (page == 2 && pages.count(2) == 2)
            mis().sqlConn.execute(QStringLiteral("INSERT INTO DIVISIONS (DIVISION_ID, DESCRIPTION) VALUES (1, 'North')"));
    };
    hooks.showDesignWithHelp = [&helpShown] { ++helpShown; };
    NewCompSetup::SetSetupScreens(hooks);
    {
        ScopedDialogScript script({
            {DialogKind::Information, QStringLiteral("You have to add accounts. But since")},
            {DialogKind::Information, QStringLiteral("includes “DEPARTMENT”")},
            {DialogKind::Information, QStringLiteral("includes “DIVISION”")},
            {DialogKind::Information, QStringLiteral("Initial Financial categories are added")},
            {DialogKind::Information, QStringLiteral("Press on the accounts button")},
            {DialogKind::YesNo, QStringLiteral("Do you want to build accounts next time"), DialogAnswer::Yes},
        });
        EXPECT_EQ(NewCompSetup::ConfigureAccountStructure(), 1);
        script->verifyFinished();
    }
    EXPECT_EQ(pages, (QList<int>{1, 2, 2, 4}));
    EXPECT_EQ(count(QStringLiteral("FINANCIAL WHERE FINANCIAL_ID = 5030")), 1);
    EXPECT_EQ(helpShown, 0);

    ScopedDialogScript script({
        {DialogKind::Information, QStringLiteral("You have to add accounts. But since")},
        {DialogKind::Information, QStringLiteral("Press on the accounts button")},
        {DialogKind::YesNo, QStringLiteral("Do you want to build accounts next time"), DialogAnswer::No},
    });
    EXPECT_EQ(NewCompSetup::ConfigureAccountStructure(), 0);
    script->verifyFinished();
    EXPECT_EQ(helpShown, 1);
}

// The company's main currency becomes the company's and that of each
// branch without one, in the company list the screens show too; a branch
// keeping a currency of its own keeps it, and a further currency changes
// neither. Each takes the cash on hand as its cash.
TEST_F(NewCompSetupTest, TheMainCurrencyIsTheCompanysAndItsBranches)
{
    mis().sqlConn.execute(
        QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (1010, 'Cash on hand', 1, 2)"));
    addBranch(0, "Head Office");
    addBranch(1, "Jeddah");
    mis().sqlConn.execute(QStringLiteral("UPDATE BRANCHES SET CURRENCY_ID = 999 WHERE BRANCH_ID = 1"));
    mis().sqlConn.execute(QStringLiteral("INSERT INTO COMPANY (BOOK_LOCATION, NAME, BRANCH_TYPE, COMPONENT_LOCATION, "
                                         "COMPONENT_SEPERATOR, MAIN_ACTIVITY) VALUES ('NEWCO', 'New Co', 1, '00000', '-0000', 0)"));
    mis().cdsCompany->open();
    ClientDataSet& countries = *mis().cdsCountryNames;
    countries.first();
    const QString otherCountry = F(countries, "NAME").asString();
    const int otherId = F(countries, "CONT_ID").asInteger();
    ASSERT_NE(otherId, countryId);

    screens().picks = {country, otherCountry};
    EXPECT_EQ(NewCompSetup::CreateDomesticCurrency(), countryId);
    EXPECT_EQ(NewCompSetup::CreateDomesticCurrency(), otherId);

    EXPECT_EQ(value(QStringLiteral("SELECT CURRENCY_ID FROM COMPANY")).toInt(), countryId);
    EXPECT_EQ(F(*mis().cdsCompany, "CURRENCY_ID").asInteger(), countryId);
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(BRANCH_ID || ':' || CURRENCY_ID, ' ') FROM (SELECT BRANCH_ID, CURRENCY_ID "
                                   "FROM BRANCHES ORDER BY BRANCH_ID)")).toString(),
              QStringLiteral("0:%1 1:999").arg(countryId));
    EXPECT_EQ(value(QStringLiteral("SELECT DESCRIPTION FROM CURRENCY WHERE CURRENCY_ID = %1").arg(otherId)).toString(),
              QStringLiteral("Currency"));
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(DISTINCT CASH_ACCOUNT_ID) FROM CURRENCY")).toString(), QStringLiteral("1010"));
}

// A set-up resumed at level 1 with accounts passes the accounts step
// without a question; declining the fiscal year stops it at level 2, which
// is kept with the book being built and the template language.
TEST_F(NewCompSetupTest, ADeclinedFiscalYearStopsAtLevelTwo)
{
    addBranch(0, "Head Office");
    mis().sqlConn.execute(QStringLiteral("INSERT INTO COMPANY (BOOK_LOCATION, NAME, BRANCH_TYPE, COMPONENT_LOCATION, "
                                         "COMPONENT_SEPERATOR, MAIN_ACTIVITY) VALUES ('NEWCO', 'New Co', 0, '00000', '-0000', 0)"));
    mis().sqlConn.execute(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (1005, 'Bank', 1, 2)"));
    mis().sqlConn.execute(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE) "
                                         "VALUES (1, '1005-00', 1005, 0, '00000')"));
    NewCompSetup::SetSetupLanguage(1);
    for (int run = 0; run < 2; ++run) {
        ScopedDialogScript script(
            {{DialogKind::YesNo, QStringLiteral("Now the beginning of the fiscal year"), DialogAnswer::No}});
        EXPECT_EQ(NewCompSetup::ContinueSetup(run == 0 ? 1 : ConfigRec.Initialize.ApplicIniLevel), 2);
        script->verifyFinished();
    }
    EXPECT_TRUE(NewCompSetup::SetupChoice().ArabicSetup);
    const auto& store = ApplicData::SettingsStore();
    EXPECT_EQ(store.readInteger(QStringLiteral("INITIALIZE"), QStringLiteral("ApplicIniLevel"), 0), 2);
    EXPECT_EQ(store.readString(QStringLiteral("INITIALIZE"), QStringLiteral("NewCompanyDbName")), ConfigRec.App.DatabaseName);
    EXPECT_EQ(store.readInteger(QStringLiteral("INITIALIZE"), QStringLiteral("DataBaseLanguage"), 0), 1);
}

// The employees saved from the book left come without login and rights;
// those the user declines are not kept; as none of them can log in, a new
// user is added and made administrator.
TEST_F(NewCompSetupTest, SavedEmployeesAreKeptOneByOneWithoutTheirRights)
{
    const QString folder = ApplicData::TempFolder() + QStringLiteral("NewCompany/");
    QDir().mkpath(folder);
    writePacket(folder + QStringLiteral("EmpTempTbl.XML"),
                {{"EMPLOYEE_ID", FieldType::Integer}, {"NAME", FieldType::String}, {"LAST_NAME", FieldType::String},
                 {"SECURITY_LEVEL", FieldType::Integer}},
                {{7, "Sara", "Haddad", 4}, {9, "Omar", "Saleh", 1}});
    screens().shortEmployees = {ShortEmployeeEntry{"Lina", "Haddad", "lina", "Lina-pw-1"}};
    ScopedDialogScript script({
        {DialogKind::Information, QStringLiteral("You can login to the application")},
        {DialogKind::YesNo, QStringLiteral("allow the existing employees to access"), DialogAnswer::Yes},
        {DialogKind::YesNo, QStringLiteral("Do you want to add all employees?"), DialogAnswer::No},
        {DialogKind::YesNo, QStringLiteral("Do you want to keep this employee"), DialogAnswer::Yes},
        {DialogKind::YesNo, QStringLiteral("Do you want to keep this employee"), DialogAnswer::No},
        {DialogKind::Information, QStringLiteral("Later, Give users access as needed")},
        {DialogKind::Information, QStringLiteral("The copied employees have no database login yet")},
        {DialogKind::Information, QStringLiteral("At least one employee/user has to be added")},
        {DialogKind::YesNoCancel, QStringLiteral("Are you sure to give administration authority to: Lina"), DialogAnswer::Yes},
        {DialogKind::Information, QStringLiteral("Administration account was created on the database")},
    });
    NewCompSetup::AddExistingEmpAndSystemAdministrator(folder);
    script->verifyFinished();
    EXPECT_EQ(count(QStringLiteral("EMPLOYEES")), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT SECURITY_LEVEL FROM EMPLOYEES WHERE EMPLOYEE_ID = 7")).toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("EMPLOYEES WHERE EMPLOYEE_ID = 9")), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT SECURITY_LEVEL FROM EMPLOYEES WHERE USER_ID = 'lina'")).toInt(), 4);
    EXPECT_GT(value(QStringLiteral("SELECT EMPLOYEE_ID FROM EMPLOYEES WHERE USER_ID = 'lina'")).toInt(), 9);
}

// The wizard's status line names each saved employee while his rights are
// copied, and is empty once the step is over: no "Adding: " left standing
// over the steps that follow.
TEST_F(NewCompSetupTest, TheStatusLineNamesEachEmployeeAddedAndNobodyAfterwards)
{
    const QString folder = ApplicData::TempFolder() + QStringLiteral("NewCompanyRights/");
    writeSavedEmployees(folder);
    writePacket(folder + QStringLiteral("EmpAccessTempTbl.XML"),
                {{"EMPLOYEE_ID", FieldType::Integer}, {"APPLICATION_ID", FieldType::Integer}, {"VIEW_PRIV", FieldType::Integer}},
                {{7, 1, 1}, {9, 1, 1}});
    QStringList shown;
    NewCompSetup::TSetupScreens hooks;
    hooks.status = [&shown](const QString& text) { shown << text; };
    NewCompSetup::SetSetupScreens(hooks);
    screens().shortEmployees = {ShortEmployeeEntry{"Lina", "Haddad", "lina", "Lina-pw-1"}};
    ScopedDialogScript script({
        {DialogKind::Information, QStringLiteral("You can login to the application")},
        {DialogKind::YesNo, QStringLiteral("allow the existing employees to access"), DialogAnswer::Yes},
        {DialogKind::YesNo, QStringLiteral("Do you want to add all employees?"), DialogAnswer::Yes},
        {DialogKind::Information, QStringLiteral("The copied employees have no database login yet")},
        {DialogKind::Information, QStringLiteral("At least one employee/user has to be added")},
        {DialogKind::YesNoCancel, QStringLiteral("Are you sure to give administration authority to: Lina"), DialogAnswer::Yes},
        {DialogKind::Information, QStringLiteral("Administration account was created on the database")},
    });
    NewCompSetup::AddExistingEmpAndSystemAdministrator(folder);
    script->verifyFinished();
    ASSERT_EQ(shown.size(), 3) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Adding: "))) << shown[0].toStdString();
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("Adding: "))) << shown[1].toStdString();
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_EQ(shown[2], QString());
    EXPECT_EQ(count(QStringLiteral("EMPLOYEE_AUTHORITY WHERE EMPLOYEE_ID IN (7, 9)")), 2);
}

// The employee step as the book left has saved employees or not and the
// user keeps them or not; each ends with one administrator.
TEST_F(NewCompSetupTest, TheEmployeeStepAsksAsTheSavedEmployeesStand)
{
    const QString folder = ApplicData::TempFolder() + QStringLiteral("NewCompanyEmployees/");
    writeSavedEmployees(folder);
    using K = DialogKind;
    const DialogStep intro{K::Information, QStringLiteral("You can login to the application")};
    const DialogStep copy{K::YesNo, QStringLiteral("allow the existing employees to access"), DialogAnswer::Yes};
    const DialogStep decline{K::YesNo, QStringLiteral("Do you want to keep this employee"), DialogAnswer::No};
    const DialogStep laterRights{K::Information, QStringLiteral("Later, Give users access as needed")};
    const DialogStep noLogin{K::Information, QStringLiteral("The copied employees have no database login yet")};
    const DialogStep atLeastOne{K::Information, QStringLiteral("At least one employee/user has to be added")};
    const DialogStep sure{K::YesNoCancel, QStringLiteral("Are you sure to give administration authority to: Lina"), DialogAnswer::Yes};
    const DialogStep created{K::Information, QStringLiteral("Administration account was created on the database")};
    const struct {
        const char* name;
        QString filesFolder;
        QList<DialogStep> steps;
    } cases[] = {
        {"none saved", QString(),
         {intro, {K::YesNo, QStringLiteral("Users must be added to access the database, Do you want to add a regular user ?"),
                  DialogAnswer::Yes},
          {K::Information, QStringLiteral("The added user will be and administrator")}, sure}},
        {"every one declined", folder,
         {intro, copy, {K::YesNo, QStringLiteral("Do you want to add all employees?"), DialogAnswer::No}, decline, decline,
          laterRights, noLogin, atLeastOne, sure, created}},
        {"kept without rights", folder,
         {intro, copy, {K::YesNo, QStringLiteral("Do you want to add all employees?"), DialogAnswer::Yes}, laterRights, noLogin,
          atLeastOne, sure, created}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mis().sqlConn.execute(QStringLiteral("DELETE FROM EMPLOYEES"));
        screens().shortEmployees = {ShortEmployeeEntry{"Lina", "Haddad", "lina", "Lina-pw-1"}};
        ScopedDialogScript script(c.steps);
        NewCompSetup::AddExistingEmpAndSystemAdministrator(c.filesFolder);
        script->verifyFinished();
        EXPECT_EQ(count(QStringLiteral("EMPLOYEES WHERE SECURITY_LEVEL = 4")), 1);
    }
}

// Two users and no administrator: the one picked is made administrator;
// when that is declined the step asks again, and the second answer holds.
TEST_F(NewCompSetupTest, ADeclinedAdministratorIsAskedForAgain)
{
    for (const auto& [id, name, login] : {std::tuple(1, "Sara", "sara"), std::tuple(2, "Omar", "omar")})
        mis().sqlConn.execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, STATUS, "
                                             "TERMINATED) VALUES (:ID, :N, 'Haddad', :U, 0, 1, 0)"),
                              {{QStringLiteral("ID"), id}, {QStringLiteral("N"), QString::fromLatin1(name)},
                               {QStringLiteral("U"), QString::fromLatin1(login)}});
    screens().picks = {QStringLiteral("Omar Haddad")};
    ScopedDialogScript script({
        {DialogKind::Information, QStringLiteral("You can login to the application")},
        {DialogKind::YesNo, QStringLiteral("Users must be added to access the database"), DialogAnswer::No},
        {DialogKind::Information, QStringLiteral("At least one employee/user has to be an administrator")},
        {DialogKind::Information, QStringLiteral("Note: DB Manager = all data manipulation")},
        {DialogKind::YesNo, QStringLiteral("Do you want to make one of the existing user a db manager?"), DialogAnswer::Yes},
        {DialogKind::Information, QStringLiteral("Select a user account for system management configuration.")},
        {DialogKind::YesNoCancel, QStringLiteral("Are you sure to give administration authority to: Omar"), DialogAnswer::No},
        {DialogKind::YesNo, QStringLiteral("Do you want to give this user Database administration?"), DialogAnswer::Yes},
        {DialogKind::YesNoCancel, QStringLiteral("Are you sure to give administration authority to: Omar"), DialogAnswer::Yes},
        {DialogKind::Information, QStringLiteral("Administration account was created on the database")},
    });
    NewCompSetup::AddExistingEmpAndSystemAdministrator({});
    script->verifyFinished();
    EXPECT_EQ(value(QStringLiteral("SELECT SECURITY_LEVEL FROM EMPLOYEES WHERE EMPLOYEE_ID = 2")).toInt(), 4);
    EXPECT_EQ(value(QStringLiteral("SELECT SECURITY_LEVEL FROM EMPLOYEES WHERE EMPLOYEE_ID = 1")).toInt(), 0);
}

namespace {
// The employees' step of a fresh book with one new employee, Omar, given
// the login and the initial password in the credentials boxes, made
// administrator; his EMPLOYEE_ID.
QString addOmarWithLogin(TdmMis& mis, const QString& login, const QString& typed)
{
    NewCompSetup::TSetupScreens hooks;
    hooks.newEmployee = [&mis] {
        ClientDataSet& employees = *mis.cdsEmployees;
        employees.append();
        F(employees, "NAME").setAsString(QStringLiteral("Omar"));
        F(employees, "LAST_NAME").setAsString(QStringLiteral("Saleh"));
        employees.post();
        return true;
    };
    NewCompSetup::SetSetupScreens(hooks);
    ScopedDialogScript script({
        {DialogKind::Information, QStringLiteral("You can login to the application")},
        {DialogKind::YesNo, QStringLiteral("Users must be added to access the database"), DialogAnswer::Yes},
        {DialogKind::Input, QStringLiteral("enter employee database user: "), DialogAnswer::Ok, login},
        {DialogKind::MaskedInput, QStringLiteral("enter employee initial password: "), DialogAnswer::Ok, typed},
        {DialogKind::Information, QStringLiteral("An account for the employee was created on the database")},
        {DialogKind::Information, QStringLiteral("The added user will be and administrator")},
        {DialogKind::YesNoCancel, QStringLiteral("Are you sure to give administration authority to"), DialogAnswer::Yes},
    });
    NewCompSetup::AddExistingEmpAndSystemAdministrator({});
    script->verifyFinished();
    EXPECT_EQ(script->asked().at(2).caption, QStringLiteral("Database Credentials"));
    return readValue(mis.sqlConn, QStringLiteral("SELECT EMPLOYEE_ID FROM EMPLOYEES WHERE USER_ID = '%1'").arg(login)).toString();
}

// The text columns of the book's own tables holding the text.
QStringList columnsHolding(DbConnection& book, const QString& text)
{
    DbQuery columns(book, QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME) "
                                         "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                         "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                                         "WHERE F.RDB$FIELD_TYPE IN (14, 37) AND F.RDB$FIELD_LENGTH >= :LENGTH "
                                         "AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL"));
    columns.setParam(QStringLiteral("LENGTH"), text.size());
    QStringList holding;
    for (columns.open(); !columns.eof(); columns.next()) {
        const QString table = columns.value(0).toString();
        const QString column = columns.value(1).toString();
        if (readValue(book, QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"%2\" CONTAINING '%3'").arg(table, column, text)).toInt() > 0)
            holding << table + u'.' + column;
    }
    return holding;
}

// The files under the folder (settings, their ini mirror, logs) holding the text.
QStringList filesHolding(const QString& folder, const QString& text)
{
    QStringList holding;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        if (fileBytes(file).contains(text.toUtf8()))
            holding << file;
    }
    return holding;
}
}

// A new employee of the editor gets his login from the two questions: his
// password reaches only the login check (a hash the book keeps apart, no
// table or file holding the text), and he must change it at his first login.
TEST_F(NewCompSetupTest, ANewEmployeesInitialPasswordIsKeptByNoTable)
{
    const QString typed = QStringLiteral("Initial-pass-5281");
    const QString id = addOmarWithLogin(mis(), QStringLiteral("omar_1"), typed);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(value(QStringLiteral("SELECT PASWRD_CHANGE_DUE FROM EMPLOYEES WHERE EMPLOYEE_ID = ") + id).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT SECURITY_LEVEL FROM EMPLOYEES WHERE EMPLOYEE_ID = ") + id).toInt(), 4);
    EXPECT_NE(value(QStringLiteral("SELECT PASWRD FROM EMPLOYEES WHERE EMPLOYEE_ID = ") + id).toString(), typed);
    EXPECT_TRUE(VerifyUserPasWrd(typed, mis().EmployeePasWrdHash(id.toLongLong())));
    EXPECT_EQ(columnsHolding(mis().sqlConn, typed), QStringList());
    EXPECT_EQ(filesHolding(fixture.home().home.root(), typed), QStringList());
}

namespace {
// The same steps on a book of the test server, where the server checks
// the logins.
class NewCompSetupOnServer : public NewCompSetupTest {
protected:
    NewCompSetupOnServer()
        : NewCompSetupTest(TestDatabase::serverConfigured() ? TestDatabase::Where::Server : TestDatabase::Where::Embedded)
    {
    }
    void SetUp() override
    {
        ORBLEK_SKIP_WITHOUT_TEST_SERVER();
        NewCompSetupTest::SetUp();
    }
    void TearDown() override
    {
        for (const QString& user : std::as_const(users))
            if (DbSecurity::userExists(mis().sqlConn, user))
                DbSecurity::dropUser(mis().sqlConn, user);
        NewCompSetupTest::TearDown();
    }
    bool canConnect(const QString& user, const QString& password)
    {
        try {
            fixture.db().connect(user, password);
            return true;
        } catch (const DbError&) {
            return false;
        }
    }

    QStringList users;
};
}

// The new employee's server user takes the password typed in the
// credentials box: he logs in with it (and with no other), while no
// column of the book and no file of the program holds it.
TEST_F(NewCompSetupOnServer, ANewEmployeesLoginWorksWithTheTypedPassword)
{
    const QString login = QStringLiteral("n") + QString::number(QCoreApplication::applicationPid() % 1000000);
    const QString typed = QStringLiteral("Server-pass-6093");
    users << login.toUpper();
    const QString id = addOmarWithLogin(mis(), login, typed);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_TRUE(DbSecurity::userExists(mis().sqlConn, login.toUpper()));
    EXPECT_TRUE(canConnect(login, typed));
    EXPECT_FALSE(canConnect(login, typed + u'X'));
    EXPECT_EQ(value(QStringLiteral("SELECT PASWRD_CHANGE_DUE FROM EMPLOYEES WHERE EMPLOYEE_ID = ") + id).toInt(), 1);
    EXPECT_EQ(columnsHolding(mis().sqlConn, typed), QStringList());
    EXPECT_EQ(filesHolding(fixture.home().home.root(), typed), QStringList());
}

namespace {
// The wizard window on the same fresh book.
class NewCompWizardWindow : public NewCompSetupTest {
protected:
    // A book whose set-up stopped at level 3: company, head office, an
    // account, the fiscal year, the currency and (withBank) a bank.
    void bookAtLevelThree(bool withBank = true)
    {
        DbConnection& db = mis().sqlConn;
        addBranch(0, "Head Office");
        db.execute(QStringLiteral("INSERT INTO COMPANY (BOOK_LOCATION, NAME, BRANCH_TYPE, COMPONENT_LOCATION, COMPONENT_SEPERATOR, "
                                  "MAIN_ACTIVITY) VALUES ('NEWCO', 'New Co', 0, '00000', '-0000', 0)"));
        db.execute(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (1005, 'Bank', 1, 2)"));
        db.execute(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE) "
                                  "VALUES (1, '1005-00', 1005, 0, '00000')"));
        db.execute(QStringLiteral("INSERT INTO CURRENCY (CURRENCY_ID, DESCRIPTION) VALUES (1, 'Riyal')"));
        if (withBank)
            db.execute(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, GLACCOUNT_ID) VALUES (1, 'Bank', '1', 1)"));
        AccPeriodConfig::AddFiscalYear(QDate(2026, 1, 1));
    }
};
}

// The first run from the window: Start runs every step and, at level 5,
// closes the wizard; before Start the wizard does not close.
TEST_F(NewCompWizardWindow, StartRunsTheSetUpToTheEnd)
{
    writeTemplates();
    screens().picks = {QStringLiteral("ENGLISH"), QStringLiteral("One branch, simple accounts"), country};
    TfmNewCompWizard wizard;
    wizard.Level = 0;
    {
        ScopedDialogScript script({{DialogKind::Information, QStringLiteral("select the language of those database tables")},
                                   {DialogKind::Information, QStringLiteral("Press on start to initialize basic elements")}});
        wizard.show();
        EXPECT_TRUE(wizard.btnStart->isEnabled());
        EXPECT_FALSE(wizard.btnNext->isEnabled());
        wizard.close();
        script->verifyFinished();
    }
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_FALSE(NewCompSetup::SetupChoice().ArabicSetup);
    // The first employee is entered in the employee editor, then his login.
    QList<DialogStep> steps = firstRunSteps();
    steps.insert(4, {DialogKind::Input, QStringLiteral("enter employee database user: "), DialogAnswer::Ok, QStringLiteral("lina")});
    steps.insert(5, {DialogKind::MaskedInput, QStringLiteral("enter employee initial password: "), DialogAnswer::Ok,
                     QStringLiteral("Lina-pw-1")});
    steps.insert(6, {DialogKind::Information, QStringLiteral("An account for the employee was created on the database")});
    QTimer editorWatch;
    QObject::connect(&editorWatch, &QTimer::timeout, [&editorWatch] {
        auto* editor = qobject_cast<TfmEmpEd*>(QApplication::activeModalWidget());
        if (!editor)
            return;
        editorWatch.stop();
        QTest::keyClicks(editor->findChild<QLineEdit*>(QStringLiteral("NAME")), QStringLiteral("Lina"));
        QTest::mouseClick(editor->btnUpdate, Qt::LeftButton);
    });
    editorWatch.start(20);
    ScopedDialogScript script(steps);
    wizard.btnStart->click();
    script->verifyFinished();
    EXPECT_FALSE(editorWatch.isActive()) << "the employee editor was shown";
    EXPECT_EQ(value(QStringLiteral("SELECT NAME FROM EMPLOYEES WHERE USER_ID = 'lina'")).toString(), QStringLiteral("Lina"));
    EXPECT_EQ(wizard.Level, 5);
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
}

// A set-up resumed at level 3 walks the pages with Next; the last run asks
// for the first bank (declined) and more banks, and Finish ends the set-up
// at level 5. In Arabic
// the wizard reads right to left and its questions are Arabic.
class NewCompWizardLanguages : public NewCompWizardWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(NewCompWizardLanguages, AResumedSetUpIsFinishedPageByPage)
{
    const bool arabic = GetParam();
    bookAtLevelThree(false);
    FoundationTestHome& home = fixture.home().home;
    if (arabic)
        home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto back = qScopeGuard([&home, arabic] {
        if (arabic)
            home.endTranslation();
    });
    TfmNewCompWizard wizard;
    wizard.Level = 3;
    wizard.show();
    EXPECT_EQ(wizard.layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
    EXPECT_EQ(wizard.btnFinish->text(), arabic ? QStringLiteral("إنهاء") : QStringLiteral("Finish"));
    EXPECT_FALSE(wizard.btnStart->isEnabled());
    wizard.btnNext->click();
    EXPECT_EQ(wizard.PageControl1->currentIndex(), 1);
    EXPECT_TRUE(wizard.btnEdAccounts->isEnabled());
    wizard.btnNext1->click();
    EXPECT_EQ(wizard.PageControl1->currentIndex(), 2);
    {
        ScopedDialogScript script(
            {{DialogKind::Information, {}}, {DialogKind::YesNo, {}, DialogAnswer::No}, {DialogKind::YesNo, {}, DialogAnswer::No}});
        wizard.btnNext2->click();
        script->verifyFinished();
        EXPECT_EQ(script->asked().at(2).text,
                  arabic ? QStringLiteral("هل تريد إضافة بنوك أخرى؟") : QStringLiteral("Do you want to add more banks?"));
    }
    EXPECT_EQ(wizard.Level, 3);
    EXPECT_EQ(wizard.PageControl1->currentIndex(), 3);
    wizard.btnFinish->click();
    EXPECT_EQ(wizard.Level, 5);
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(ApplicData::SettingsStore().readInteger(QStringLiteral("INITIALIZE"), QStringLiteral("ApplicIniLevel"), 0), 5);
}

INSTANTIATE_TEST_SUITE_P(EnglishAndArabic, NewCompWizardLanguages, ::testing::Values(false, true));

// A stored level 0 starts again with the company record: the company row
// and the head office an earlier run made are kept, not made twice.
TEST_F(NewCompSetupTest, AStoredLevelZeroRunAgainKeepsOneCompanyRow)
{
    writeTemplates();
    NewCompSetup::CreateCompanyRecord();
    screens().picks = {QStringLiteral("One branch, simple accounts")};
    screens().shortEmployees = {ShortEmployeeEntry{"Lina", "Haddad", "lina", "Lina-pw-1"}};
    QList<DialogStep> steps = firstRunSteps().mid(0, 9);
    steps.last().answer = DialogAnswer::No;
    ScopedDialogScript script(steps);
    EXPECT_EQ(NewCompSetup::ContinueSetup(0), 2);
    script->verifyFinished();
    EXPECT_EQ(count(QStringLiteral("COMPANY")), 1);
    EXPECT_EQ(count(QStringLiteral("BRANCHES WHERE BRANCH_ID = 0")), 1);
    EXPECT_EQ(ApplicData::SettingsStore().readInteger(QStringLiteral("INITIALIZE"), QStringLiteral("ApplicIniLevel"), 0), 2);
}

// From level 3 the set-up needs no template language: the stored language
// is -1 with no book being built, and the wizard shown again settles on
// 99999, which is not of the Arabic family.
TEST_F(NewCompWizardWindow, FromLevelThreeTheTemplateLanguageIsMinusOne)
{
    bookAtLevelThree(false);
    NewCompSetup::SetSetupLanguage(1);
    ScopedDialogScript script({{DialogKind::Information, QStringLiteral("Later, more currencies can be added")},
                               {DialogKind::YesNo, QStringLiteral("Local and foreign bank data will be added"), DialogAnswer::No},
                               {DialogKind::YesNo, QStringLiteral("Do you want to add more banks?"), DialogAnswer::No}});
    EXPECT_EQ(NewCompSetup::ContinueSetup(3), 3);
    script->verifyFinished();
    const auto& store = ApplicData::SettingsStore();
    EXPECT_EQ(store.readInteger(QStringLiteral("INITIALIZE"), QStringLiteral("DataBaseLanguage"), 0), -1);
    EXPECT_EQ(store.readString(QStringLiteral("INITIALIZE"), QStringLiteral("NewCompanyDbName")), QString());
    NewCompSetup::SettleSetupLanguage(3);
    EXPECT_EQ(NewCompSetup::SetupChoice().SetupLang, 99999);
    EXPECT_FALSE(NewCompSetup::SetupChoice().ArabicSetup);
}

// Banks made through "more banks" while the first bank was declined: that
// run stays at level 3; the next run finds them, counts the bank step done
// and goes on to the end.
TEST_F(NewCompWizardWindow, ARunFindingABankReachesLevelFour)
{
    bookAtLevelThree(false);
    {
        ScopedDialogScript script(
            {{DialogKind::Information, QStringLiteral("Later, more currencies can be added")},
             {DialogKind::YesNo, QStringLiteral("Local and foreign bank data will be added"), DialogAnswer::No},
             {DialogKind::YesNo, QStringLiteral("Do you want to add more banks?"), DialogAnswer::Yes},
             {DialogKind::YesNo, QStringLiteral("Do you want to the last currency?"), DialogAnswer::Yes},
             {DialogKind::YesNo, QStringLiteral("Do you want to add more banks?"), DialogAnswer::No}});
        EXPECT_EQ(NewCompSetup::ContinueSetup(3), 3);
        script->verifyFinished();
    }
    EXPECT_EQ(count(QStringLiteral("BANKS")), 1);
    ScopedDialogScript script({{DialogKind::Information, QStringLiteral("Later, more currencies can be added")},
                               {DialogKind::YesNo, QStringLiteral("Do you want to add more banks?"), DialogAnswer::No},
                               {DialogKind::YesNo, QStringLiteral("There are additional configuration"), DialogAnswer::No}});
    const int level = NewCompSetup::ContinueSetup(ConfigRec.Initialize.ApplicIniLevel);
    script->verifyFinished();
    EXPECT_GE(level, 4);
    EXPECT_EQ(level, 5); // the bank step done, the run goes on to the end
    EXPECT_EQ(count(QStringLiteral("BANKS")), 1);
}

namespace {
QImage glyphImage(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage();
}

void typeIntoBox(QWidget* form, const char* box, const QString& text)
{
    auto* edit = form->findChild<QLineEdit*>(QString::fromLatin1(box));
    ASSERT_NE(edit, nullptr) << box;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}
}

// A new empty book in Arabic: the wizard reads right to left, the Arabic
// template language swaps its arrows, and Start goes through the real
// company record and branch editor (the branch editor showing its first
// page only) to level 3, where the first bank is declined.
TEST_F(NewCompWizardWindow, AnArabicSetUpGoesRightToLeftThroughTheRecordsToLevelThree)
{
    FoundationTestHome& home = fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    // As the program has them: the lookup module and the modal host.
    auto report = std::make_unique<TdmReport>();
    dmReport = report.get();
    report->OpenGenLookUpTbls();
    fmHost = new TfmHost;
    FrameRegistry::Register<TfrCompanyDetail>();
    FrameRegistry::Register<TfrAccPeriodConfig>();
    ModuleWindows::Register(QStringLiteral("TfmBranchEd"), [](QWidget* parent) { ShowBranchRecords(parent); });
    const auto back = qScopeGuard([&home, &report] {
        dmReport = nullptr;
        report.reset();
        ModuleWindows::Unregister(QStringLiteral("TfmBranchEd"));
        FrameRegistry::Unregister(QStringLiteral("TfrAccPeriodConfig"));
        FrameRegistry::Unregister(QStringLiteral("TfrCompanyDetail"));
        delete fmHost;
        fmHost = nullptr;
        home.endTranslation();
    });
    writeTemplates(1);
    screens().picks = {QString::fromUtf8("عربي"), QString::fromUtf8("فرع واحد وحسابات بسيطة")};
    TfmNewCompWizard wizard;
    wizard.Level = 0;
    {
        ScopedDialogScript script({{DialogKind::Information, {}}});
        wizard.show();
        script->verifyFinished();
    }
    EXPECT_EQ(wizard.layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(NewCompSetup::SetupChoice().ArabicSetup);
    // Previous shows the Next arrow, Next the Previous arrow, each left of
    // its text so that the text is not cut.
    const QImage leftArrow = glyphImage(wizard.style()->standardIcon(QStyle::SP_ArrowLeft));
    const QImage rightArrow = glyphImage(wizard.style()->standardIcon(QStyle::SP_ArrowRight));
    for (const auto& [previous, next] : {std::pair{wizard.btnPrev1, wizard.btnNext1}, std::pair{wizard.btnPrev, wizard.btnNext}}) {
        EXPECT_EQ(glyphImage(previous->icon()), rightArrow);
        EXPECT_EQ(glyphImage(next->icon()), leftArrow);
        for (QPushButton* b : {previous, next})
            EXPECT_FALSE(b->isRightToLeft());
    }
    // So they stay when the form's direction is switched again.
    mirrorForm(&wizard, true);
    for (QPushButton* b : {wizard.btnPrev1, wizard.btnNext1, wizard.btnNext})
        EXPECT_FALSE(b->isRightToLeft());

    // The modal screens the run opens, answered as a user would.
    QStringList seen;
    QList<Qt::LayoutDirection> directions;
    QTimer user;
    user.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == &wizard)
            return;
        directions << modal->layoutDirection();
        if (auto* host = qobject_cast<TfmHost*>(modal)) {
            if (auto* company = qobject_cast<TfrCompanyDetail*>(host->Frame())) {
                seen << QStringLiteral("company");
                typeIntoBox(company, "edCITY", QStringLiteral("Riyadh"));
                company->btnUpdate->click();
            } else {
                seen << host->HostedClass();
            }
            if (host->isVisible())
                host->done(0);
        } else if (auto* editor = qobject_cast<TfmEmpEd*>(modal)) {
            seen << QStringLiteral("employee");
            QTest::keyClicks(editor->findChild<QLineEdit*>(QStringLiteral("NAME")), QStringLiteral("Lina"));
            QTest::mouseClick(editor->btnUpdate, Qt::LeftButton);
        } else if (auto* branch = qobject_cast<TfmBranchEd*>(modal)) {
            seen << QStringLiteral("branch");
            typeIntoBox(branch, "edPHONE", QStringLiteral("0115550123"));
            branch->btnUpdate->click();
            if (branch->isVisible())
                branch->btnBack->click();
        } else {
            seen << QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        }
    });
    user.start();
    QList<DialogStep> steps;
    for (const DialogStep& step : firstRunSteps().mid(0, 9))
        steps << DialogStep{step.kind, {}, step.answer};
    // The first employee entered in the employee editor, then his login.
    steps.insert(4, {DialogKind::Input, {}, DialogAnswer::Ok, QStringLiteral("lina")});
    steps.insert(5, {DialogKind::MaskedInput, {}, DialogAnswer::Ok, QStringLiteral("Lina-pw-1")});
    steps.insert(6, {DialogKind::Information, {}});  // her account made
    steps << DialogStep{DialogKind::YesNo, {}, DialogAnswer::No}  // no currency now
          << DialogStep{DialogKind::Information, {}}
          << DialogStep{DialogKind::YesNo, {}, DialogAnswer::No}  // no first bank
          << DialogStep{DialogKind::YesNo, {}, DialogAnswer::No}; // no more banks
    ScopedDialogScript script(steps);
    QTest::mouseClick(wizard.btnStart, Qt::LeftButton);
    user.stop();
    script->verifyFinished();
    // The categories list of the basic chart is the ledger's frame, not
    // part of this program's build here: its host opens and is closed.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("company"), QStringLiteral("branch"), QStringLiteral("employee"),
                                 QStringLiteral("TfrFinanCategoy"), QStringLiteral("TfrAccPeriodConfig")}));
    EXPECT_EQ(directions.count(Qt::LeftToRight), 0);
    for (const DialogQuestion& question : script->asked())
        EXPECT_TRUE(writesArabic(question.text)) << question.text.toStdString();
    EXPECT_EQ(wizard.Level, 3);
    EXPECT_EQ(value(QStringLiteral("SELECT CITY FROM COMPANY")).toString(), QStringLiteral("Riyadh"));
    EXPECT_EQ(value(QStringLiteral("SELECT PHONE FROM BRANCHES WHERE BRANCH_ID = 0")).toString(), QStringLiteral("0115550123"));
    EXPECT_EQ(ApplicData::SettingsStore().readInteger(QStringLiteral("INITIALIZE"), QStringLiteral("ApplicIniLevel"), 0), 3);
    EXPECT_TRUE(wizard.btnEdCompany->isEnabled());
    EXPECT_TRUE(wizard.btnEdBranch->isEnabled());

    // The Modify button of the branch row opens the head office again on
    // the editor's first page only.
    seen.clear();
    QTimer::singleShot(0, [&] {
        auto* branch = qobject_cast<TfmBranchEd*>(QApplication::activeModalWidget());
        ASSERT_NE(branch, nullptr);
        seen << QStringLiteral("branch");
        for (int tab = 0; tab < branch->PageControl1->count(); ++tab)
            EXPECT_EQ(branch->PageControl1->isTabVisible(tab), tab == 0) << tab;
        branch->btnBack->click();
    });
    QTest::mouseClick(wizard.btnEdBranch, Qt::LeftButton);
    EXPECT_EQ(seen, QStringList{QStringLiteral("branch")});
}

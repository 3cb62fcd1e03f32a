// The payroll data module on fresh books: readable labels, the payroll code
// lists and their files, the tables opened for a user's applications, the
// details that follow their rows, and a new pay period.

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "hr/ExtraDm.h"
#include "hr/PayrollLists.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataModule.h"
#include "platform/dataset/DataSetObserver.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbTransactionScope.h"
#include "startup/MisDm.h"
#include "startup/RecordUtils.h"
#include "startup/ReportDm.h"
#include "tests/ledger/LedgerBook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <gtest/gtest.h>

namespace {
// The book and the payroll data module the tests share. The module is built with the fixture, but
// its creation runs only in start(), so a test can first put rows in the book, set the listed
// applications and place the current employee. A test that needs no tables uses the module as
// SetUp leaves it.
class PayrollData : public ::testing::Test {
protected:
    // Where the book lives is chosen by the derived fixture; plain PayrollData tests stay on the
    // embedded database.
    explicit PayrollData(TestDatabase::Where where = TestDatabase::Where::Embedded) : book(where) {}
    void SetUp() override
    {
        book.addCalendarYear(2019);
        book.createLedger();
        dmExtra = extra.get();
    }
    void TearDown() override
    {
        // The module goes first, while the book it reads is still alive: the book is a member and
        // lasts until the fixture itself is destroyed.
        extra.reset();
        dmExtra = nullptr;
    }
    void execute(const QString& sql) { book.conn().execute(sql); }
    QVariant value(const QString& sql) { return book.value(sql); }
    // The module made again and its creation run, as at start-up.
    void start()
    {
        // The new module is built before the assignment destroys the old one. The global is set
        // before DataModuleCreate, so anything that reaches the module through dmExtra during
        // creation finds the new one.
        extra = std::make_unique<TdmExtra>();
        dmExtra = extra.get();
        extra->DataModuleCreate();
    }

    // Declared before the module so that it is destroyed after it.
    LedgerBook book;
    std::unique_ptr<TdmExtra> extra = std::make_unique<TdmExtra>();
};

// Counts the times a dataset opens.
struct OpenCount : DataSetObserver {
    // The counter registers itself and must be destroyed before the dataset it watches, because
    // its destructor goes back to that dataset to unregister.
    explicit OpenCount(ClientDataSet& ds) : dataSet(ds) { dataSet.addObserver(this); }
    ~OpenCount() override { dataSet.removeObserver(this); }
    // The comparison adds 1 for an Opened event and 0 for another one, so closing or scrolling
    // does not change the count.
    void dataSetChanged(ClientDataSet&, DataSetEvent event, const Field*) override { opened += event == DataSetEvent::Opened; }
    ClientDataSet& dataSet;
    int opened = 0;
};

// The readable labels of the data modules' fields.
struct Labels : DataModule {
    using DataModule::MakeFieldLabelsReadable;
};
}

TEST_F(PayrollData, FieldLabelsReadAsWords)
{
    // Underscores become spaces, and each word keeps its first letter large and the rest small:
    // LEAVE_ID gives "Leave" and "Id". An ampersand is not a word break, so A&B_C gives "A&B C",
    // and a one-letter name stays as it is.
    const struct {
        const char* name;
        const char* label;
    } cases[] = {{"LEAVE_ID", "Leave Id"}, {"FROM_AMOUNT", "From Amount"}, {"A&B_C", "A&B C"}, {"X", "X"}};
    ClientDataSet dataSet;
    for (const auto& c : cases)
        dataSet.fieldDefs().add(QString::fromLatin1(c.name), FieldType::Integer);
    dataSet.createDataSet();
    Labels::MakeFieldLabelsReadable(dataSet);
    for (const auto& c : cases)
        EXPECT_EQ(dataSet.fieldByName(QString::fromLatin1(c.name)).displayLabel(), QString::fromLatin1(c.label)) << c.name;

    // The same labels must be on the module's own datasets once its creation has run, together
    // with the number format of a fractional day count.
    start();
    EXPECT_EQ(F(*extra->cdsPayrollLeaves, "LEAVE_ID").displayLabel(), QStringLiteral("Leave Id"));
    EXPECT_EQ(F(*extra->cdsPayrollLeaves, "ALLOTED_DAYS_PER_PERIOD").displayFormat(), QStringLiteral("#,##0.00"));
}

TEST_F(PayrollData, AMissingListFileIsWrittenAgainAndAPackedListReadsBack)
{
    QTemporaryDir folder;
    // Loading from an empty folder writes the lists' files. The arguments after the folder are the
    // Arabic choice and whether the program version is new.
    LoadPayrollLists(*extra, folder.path(), true, false);
    const QString dayTypes = QDir(folder.path()).filePath(QStringLiteral("ARB_WORK_HOURS_TYPES.XML"));
    ASSERT_TRUE(QFile::remove(dayTypes));
    // A packed list edited by the user, under another letter case.
    ClientDataSet& heads = *extra->cdsSalaryHeadTypes;
    heads.locate(QStringLiteral("CODE"), 8);
    heads.edit();
    F(heads, "DESCRIPTION").setAsString(QStringLiteral("بند آخر"));
    heads.post();
    const QString packed = QDir(folder.path()).filePath(QStringLiteral("ARB_SALARY_HEAD_TYPES.XML"));
    ASSERT_TRUE(QFile::remove(packed));
    // The edited list now exists only under a small-letter name, in the binary form. Where the
    // file system tells letter case apart, the loader finds it only by ignoring case.
    heads.saveToFile(QDir(folder.path()).filePath(QStringLiteral("arb_salary_head_types.xml")), DataFormat::Binary);

    // One call has to do both jobs: write the missing day types again from the built-in rows and
    // read the edited salary heads from their file.
    LoadPayrollLists(*extra, folder.path(), true, false);

    QFile file(dayTypes);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The first five bytes are checked to prove that this list is written as XML text and not in
    // the packed form.
    EXPECT_TRUE(file.read(5).startsWith("<?xml"));
    ClientDataSet& types = *extra->cdsTimeTypes;
    ASSERT_EQ(types.recordCount(), 14);
    QString keys;
    // The keys are joined in row order, so one comparison catches a lost, added or moved row: 14
    // rows give the 14 characters expected below.
    for (types.first(); !types.eof(); types.next())
        keys += F(types, "SHORT_KEY").asString();
    EXPECT_EQ(keys, QStringLiteral("-POWUASEXDHVMZ"));
    types.first();
    EXPECT_EQ(F(types, "DESCRIPTION").asString(), QStringLiteral("غير محدد"));
    EXPECT_TRUE(heads.locate(QStringLiteral("CODE"), 8));
    EXPECT_EQ(F(heads, "DESCRIPTION").asString(), QStringLiteral("بند آخر"));
    // The large-letter file was removed above. If it were back, the loader would have missed the
    // small-letter file and written its own rows beside the user's.
    EXPECT_FALSE(QFile::exists(packed)) << "a list read is not written";
    EXPECT_TRUE(extra->cdsEmpActivities->isEmpty());
    EXPECT_TRUE(extra->cdsCommissionMethods->isEmpty());
}

TEST_F(PayrollData, ANewProgramVersionRewritesOnlyTheFirstLists)
{
    // The lists expected to lose the user's edits under a new version: the pay methods in both
    // languages, and the extended time types in Arabic only.
    const struct {
        bool arabic;
        QStringList rewritten;
    } cases[] = {{false, {QStringLiteral("cdsEmpPayMethods")}},
                 {true, {QStringLiteral("cdsTimeExtendedTypes"), QStringLiteral("cdsEmpPayMethods")}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arabic ? "Arabic" : "English");
        QTemporaryDir folder;
        LoadPayrollLists(*extra, folder.path(), c.arabic, false);
        // Every list file edited by the user: its first row renamed.
        for (const PayrollList& list : PayrollLists()) {
            // An English-only list takes no part in the Arabic round, neither here nor in the
            // check below.
            if (list.englishOnly && c.arabic)
                continue;
            ClientDataSet& dataSet = *extra->findChild<ClientDataSet*>(QString::fromLatin1(list.dataSet));
            dataSet.first();
            dataSet.edit();
            F(dataSet, "DESCRIPTION").setAsString(QStringLiteral("edited"));
            dataSet.post();
            // The edit is saved under the name and in the form the loader uses for this list, so
            // that the next load reads it as the user's own file.
            dataSet.saveToFile(QDir(folder.path()).filePath(PayrollListFileName(list, c.arabic)),
                               list.packed ? DataFormat::Binary : DataFormat::Xml);
        }
        // The last argument now says the version is new. A rewritten list gets its built-in rows
        // back and loses the "edited" row; the others are read from their files and still have it.
        LoadPayrollLists(*extra, folder.path(), c.arabic, true);
        for (const PayrollList& list : PayrollLists()) {
            if (list.englishOnly && c.arabic)
                continue;
            ClientDataSet& dataSet = *extra->findChild<ClientDataSet*>(QString::fromLatin1(list.dataSet));
            const bool edited = dataSet.locate(QStringLiteral("DESCRIPTION"), QStringLiteral("edited"));
            // The check works both ways: a list that should be rewritten fails if the edit
            // survives, and one that should be kept fails if the edit is gone. In the English
            // round only cdsEmpPayMethods may lose it.
            EXPECT_EQ(edited, !c.rewritten.contains(QString::fromLatin1(list.dataSet))) << list.dataSet;
        }
    }
}

TEST_F(PayrollData, AListThatCannotBeWrittenKeepsItsRowsAndStopsTheLoading)
{
    QTemporaryDir parent;
    // A data folder that is a file: nothing can be written in it.
    const QString folder = QDir(parent.path()).filePath(QStringLiteral("Data"));
    // An ordinary file takes the name of the data folder, so a path below it cannot be created,
    // whatever rights the test runs with.
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        LoadPayrollLists(*extra, folder, false, false);
        // FAIL leaves the test at once, so the checks after the catch run only when the loading
        // has thrown.
        FAIL() << "the loading went on";
    } catch (const AppError& error) {
        // The message must name the file that could not be written. It is the pay methods' file,
        // the first one this load tries to write.
        EXPECT_TRUE(error.message().contains(QStringLiteral("ENG_EMP_PAY_METHODS.XML"))) << error.message().toStdString();
    }
    // The three built-in rows are in the dataset although the save failed, so the program can go
    // on with them in memory.
    EXPECT_EQ(extra->cdsEmpPayMethods->recordCount(), 3);
    // The loading stopped at the first failure, so later lists have no rows. A list may be closed
    // or open and empty; active() is asked first so that isEmpty() is put only to an open dataset.
    EXPECT_TRUE(!extra->cdsTimeTypes->active() || extra->cdsTimeTypes->isEmpty());
    EXPECT_TRUE(!extra->cdsEmployMentTypes->active() || extra->cdsEmployMentTypes->isEmpty());
}

TEST_F(PayrollData, AUserGetsTheTablesOfHisApplicationsOnce)
{
    // The user's access stays the same and only the listed applications change. Application 8 or 9
    // opens the pay periods, while the loans and beneficiaries need 8. With {0, 9} the periods
    // open and the payroll tables stay closed.
    const struct {
        const char* user;
        std::initializer_list<int> listed;
        bool periods;
        bool payroll;
    } cases[] = {
        {"level 1 with payroll and job costing", {0, 8, 9}, true, true},
        {"level 1 whose applications are not listed", {0, 9}, true, false},
        {"level 1 with no listed application", {0}, false, false},
    };
    giveAccess(book, 2, {8, 9});
    book.logIn(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        applicationsList(book.mis(), c.listed);
        // start() is not used here, because the counter has to be attached between building the
        // module and running its creation, or the opening would be missed.
        extra = std::make_unique<TdmExtra>();
        dmExtra = extra.get();
        OpenCount periods(*extra->cdsPayPeriods);
        extra->DataModuleCreate();
        // With both 8 and 9 listed the count must still be 1: two applications that need the
        // periods do not open them twice.
        EXPECT_EQ(periods.opened, c.periods ? 1 : 0);
        EXPECT_EQ(extra->cdsEmpLoans->active(), c.payroll);
        EXPECT_EQ(extra->cdsBeneficiaries->active(), c.payroll);
        EXPECT_TRUE(extra->cdsPayGrades->active());
    }
    // The module has been created three times by now, and the table still holds exactly five rows,
    // so repeated creation adds no duplicates.
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(CODE || ':' || DESCRIPTION, ',') FROM (SELECT * FROM PA_EVALUATIONS ORDER BY CODE)"))
                  .toString(),
              QStringLiteral("1:Evaluation description 1,2:Evaluation description 2,3:Evaluation description 3,"
                             "4:Evaluation description 4,5:Evaluation description 5"));
}

TEST_F(PayrollData, AnEmployeesRowsFollowTheEmployeeUnlessTheyHoldChanges)
{
    execute(QStringLiteral("INSERT INTO PA_EMP_LOANS (LOAN_ID, EMPLOYEE_ID, TOTAL_AMOUNT, TOTAL_PAID) VALUES (1, 1, 900, 300)"));
    execute(QStringLiteral("INSERT INTO PA_EMP_LOANS (LOAN_ID, EMPLOYEE_ID, TOTAL_AMOUNT, TOTAL_PAID) VALUES (2, 2, 500, 0)"));
    execute(QStringLiteral("INSERT INTO PA_EMP_LOANS (LOAN_ID, EMPLOYEE_ID, TOTAL_AMOUNT, TOTAL_PAID) VALUES (3, 2, 80, 20)"));
    applicationsList(book.mis(), {0, 8});
    ClientDataSet& employees = *book.mis().cdsEmployees;
    // The employee is chosen before start(), so the loans open on employee 1 and show his single
    // loan, with a balance of 900 - 300 = 600.
    employees.locate(QStringLiteral("EMPLOYEE_ID"), 1);
    start();
    ClientDataSet& loans = *extra->cdsEmpLoans;
    ASSERT_EQ(loans.recordCount(), 1);
    EXPECT_EQ(F(loans, "Balance").asMoney(), money("600"));
    employees.locate(QStringLiteral("EMPLOYEE_ID"), 2);
    EXPECT_EQ(loans.recordCount(), 2);
    // A new loan takes its employee from the current employee row, and its loan type starts at 0.
    loans.append();
    EXPECT_EQ(F(loans, "EMPLOYEE_ID").asInteger(), 2);
    EXPECT_EQ(F(loans, "LOAN_TYPE").asInteger(), 0);
    F(loans, "TOTAL_AMOUNT").setAsMoney(money("40"));
    // Post keeps the loan as a pending change in the dataset; it reaches the book only with
    // applyUpdates.
    loans.post();
    employees.locate(QStringLiteral("EMPLOYEE_ID"), 1);
    // Reading employee 1's rows here would drop the unsaved loan, so the dataset keeps employee
    // 2's two saved loans and the new one, although the employee row has moved on.
    EXPECT_EQ(loans.recordCount(), 3) << "a pending new loan is not thrown away";
    EXPECT_EQ(loans.applyUpdates(0), 0);
    // With nothing pending the loans may follow again. The employee row already stands on 1, so it
    // is moved away and back to cause a fresh read, which gives the one loan of employee 1.
    employees.locate(QStringLiteral("EMPLOYEE_ID"), 2);
    employees.locate(QStringLiteral("EMPLOYEE_ID"), 1);
    EXPECT_EQ(loans.recordCount(), 1);
}

TEST_F(PayrollData, AnUnknownBankOfAWageListShowsNoName)
{
    execute(QStringLiteral("INSERT INTO BENEFICIARY_BANKS (BANK_ID, NAME) VALUES (4, 'Gulf Bank')"));
    execute(QStringLiteral("INSERT INTO BENEFICIAIES (BENEFICIARY_ID, NAME) VALUES (6, 'Social insurance')"));
    execute(QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, START_DATE, LAST_DATE) VALUES (5, 1, '2019-03-01', 43555)"));
    // The first list has a known bank and beneficiary. The second names bank 99, which has no row,
    // and has no beneficiary.
    for (const char* row : {"(1, 5, 4, 6)", "(2, 5, 99, NULL)"})
        execute(QStringLiteral("INSERT INTO PA_BANK_WAGES_LISTS (TRANS_ID, PERIOD_ID, BANK_ID, BENEFICIARY_ID) VALUES %1")
                    .arg(QLatin1String(row)));
    applicationsList(book.mis(), {0, 8});
    start();
    ClientDataSet& lists = *extra->cdsWageLists;
    ASSERT_EQ(lists.recordCount(), 2);
    lists.locate(QStringLiteral("TRANS_ID"), 1);
    EXPECT_EQ(F(lists, "Bank").asString(), QStringLiteral("Gulf Bank"));
    EXPECT_EQ(F(lists, "Beneficiary").asString(), QStringLiteral("Social insurance"));
    lists.locate(QStringLiteral("TRANS_ID"), 2);
    // A bank that is not found gives an empty text rather than an error or the name from the row
    // before, while a missing beneficiary reads as the employees' own wages.
    EXPECT_EQ(F(lists, "Bank").asString(), QString());
    EXPECT_EQ(F(lists, "Beneficiary").asString(), QStringLiteral("employee wages"));
}

TEST_F(PayrollData, TheRowsOfAHeadOrLeaveAreCountedWithTheKeyBound)
{
    execute(QStringLiteral("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION) VALUES (3, 'Housing')"));
    execute(QStringLiteral("INSERT INTO PA_EMP_SALARY_HEADS (EMPLOYEE_ID, HEAD_ID) VALUES (1, 3)"));
    execute(QStringLiteral("INSERT INTO PA_EMP_LEAVES (EMPLOYEE_ID, LEAVE_ID) VALUES (1, 7)"));
    execute(QStringLiteral("INSERT INTO PA_EMP_LEAVES (EMPLOYEE_ID, LEAVE_ID) VALUES (2, 7)"));
    TdmMis& mis = book.mis();
    // The answer is true for a key used by exactly one row, as head 3 is, and false for leave 7,
    // which two employees have.
    EXPECT_TRUE(mis.FirstAddedRecord(QStringLiteral("PA_EMP_SALARY_HEADS"), QStringLiteral("HEAD_ID"), 3));
    EXPECT_FALSE(mis.FirstAddedRecord(QStringLiteral("PA_EMP_LEAVES"), QStringLiteral("LEAVE_ID"), 7));
    // The key must be handled as a value. Text that is no number has to raise an error and must
    // not become part of the condition.
    EXPECT_THROW(mis.FirstAddedRecord(QStringLiteral("pa_emp_leaves"), QStringLiteral("LEAVE_ID"), QStringLiteral("7 OR 1=1")),
                 AppError);
    // The key is a plain number here, so the refusal does not depend on the key's form: this table
    // is not one the method counts in.
    EXPECT_THROW(mis.FirstAddedRecord(QStringLiteral("EMPLOYEES"), QStringLiteral("EMPLOYEE_ID"), 1), AppError);
}

namespace {
// The user's posting preferences for one test.
struct PostingPreference {
    // The whole group of preferences is copied before the two days are changed, because the
    // initialiser runs ahead of the body. Both are stored as day numbers, not as dates.
    PostingPreference(const QDate& year, const QDate& period) : saved(Globals::PrefRec.Acc)
    {
        Globals::PrefRec.Acc.ActivePostingyear = toDayNumber(year);
        Globals::PrefRec.Acc.ActivePostingPeriod = toDayNumber(period);
    }
    // Restoring in the destructor also covers a test that leaves early through ASSERT or FAIL, so
    // the global preferences do not leak into the next test.
    ~PostingPreference() { Globals::PrefRec.Acc = saved; }
    Globals::TAccPref saved;
};

// These tests need a second workstation on the same book. With a server configured they can open
// the book's file through another TestDatabase; otherwise they run embedded.
class NewPayPeriod : public PayrollData {
protected:
    NewPayPeriod()
        : PayrollData(TestDatabase::serverConfigured() ? TestDatabase::Where::Server : TestDatabase::Where::Embedded)
    {
    }
};
}

// The preference period ends on 31 March, inside the preference year.
TEST_F(NewPayPeriod, TakesItsDaysFromItsPeriodsMonthAndIsRefusedWhenAnotherWorkstationSavedThem)
{
    execute(QStringLiteral("UPDATE COMPANY SET PAYROL_BANK_ID = 7"));
    // The bank was set by SQL behind the dataset's back, so the company row is read again before a
    // new period copies its bank.
    book.mis().cdsCompany->refresh();
    applicationsList(book.mis(), {0, 8});
    PostingPreference preference(QDate(2019, 1, 1), QDate(2019, 3, 31));
    start();
    ClientDataSet& periods = *extra->cdsPayPeriods;
    periods.append();
    // The defaults come from the preference period's last day, 31 March: the start is the first of
    // that month and the end is that day itself. START_DATE and PERIOD hold dates, while LAST_DATE
    // holds a day number.
    EXPECT_EQ(F(periods, "START_DATE").asDate(), QDate(2019, 3, 1));
    EXPECT_EQ(F(periods, "LAST_DATE").asInteger(), toDayNumber(QDate(2019, 3, 31)));
    EXPECT_EQ(F(periods, "PERIOD").asDate(), QDate(2019, 3, 31));
    EXPECT_EQ(F(periods, "FISCAL_YEAR").asInteger(), Year2019);
    EXPECT_EQ(F(periods, "PERIOD_CYCLE").asInteger(), 1);
    EXPECT_EQ(F(periods, "POSTED").asInteger(), 0);
    EXPECT_EQ(F(periods, "BANK_ID").asInteger(), 7);
    EXPECT_EQ(F(periods, "BRANCH_ID").asInteger(), 1);
    periods.post();

    // The same branch and days saved meanwhile on another workstation.
    std::optional<TestDatabase> other;
    if (book.fixture.db().where() == TestDatabase::Where::Server)
        other.emplace(book.fixture.db().file());
    // Without a server the rival row goes through the book's own connection. The period under test
    // is still only pending in its dataset, so the book sees the rival first either way.
    DbConnection& second = other ? other->connection() : book.conn();
    second.execute(QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, START_DATE, LAST_DATE)"
                                  " VALUES (900, 1, '2019-03-01', :LAST)"),
                   {{QStringLiteral("LAST"), toDayNumber(QDate(2019, 3, 31))}});
    try {
        periods.applyUpdates(0);
        FAIL() << "the period was saved twice";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Pay period already exists"));
    }
    EXPECT_EQ(periods.changeCount(), 1) << "the new period stays to be corrected";
    // The one row is the rival's, number 900.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PA_PAY_PERIODS")).toInt(), 1);
    // Here the insert skips the data module, so the refusal must come from the book itself.
    EXPECT_ANY_THROW(second.execute(QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, START_DATE, LAST_DATE)"
                                                   " VALUES (901, 1, '2019-03-01', :LAST)"),
                                    {{QStringLiteral("LAST"), toDayNumber(QDate(2019, 3, 31))}}));
}

// A posted monthly period of March 2019 (period 7, branch 1): a new period
// sharing one of its days with it, of the same branch and kind, is refused
// by the data module, naming it, and stays to be corrected; another kind
// or branch, or the days after it, are saved. (The period starting a day
// later was saved before, and its runs paid the shared days again.)
TEST_F(NewPayPeriod, APeriodSharingADayWithAnotherOfItsBranchAndKindIsRefused)
{
    // LAST_DATE 43555 is the day number of 31 March 2019, so period 7 covers the whole month.
    execute(QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE, POSTED)"
                           " VALUES (7, 1, 1, '2019-03-01', 43555, 3)"));
    applicationsList(book.mis(), {0, 8});
    PostingPreference preference(QDate(2019, 1, 1), QDate(2019, 3, 31));
    start();
    // Both ends of a period count as its days. A period from 1 February to 1 March shares just 1
    // March and is refused, while one starting on 1 April, the day after period 7 ends, is saved.
    const struct {
        const char* what;
        QDate first, last;
        int type, branch;
        bool saved;
    } cases[] = {
        {"a monthly period a day later", QDate(2019, 3, 2), QDate(2019, 4, 1), 1, 1, false},
        {"ending on its first day", QDate(2019, 2, 1), QDate(2019, 3, 1), 1, 1, false},
        {"a month inside it", QDate(2019, 3, 10), QDate(2019, 3, 20), 1, 1, false},
        {"a weekly period inside it", QDate(2019, 3, 4), QDate(2019, 3, 10), 4, 1, true},
        {"of another branch", QDate(2019, 3, 2), QDate(2019, 4, 1), 1, 2, true},
        {"the next month", QDate(2019, 4, 1), QDate(2019, 4, 30), 1, 1, true},
    };
    // The two characters around each date are the Unicode first strong isolate and pop directional
    // isolate, which keep a date's parts in order inside right-to-left text. They belong to the
    // message and must match exactly.
    const QString refusal = QStringLiteral("The pay period shares days with pay period 7 (%1 - %2) of its branch and kind")
                                .arg(QChar(0x2068) + QDate(2019, 3, 1).toString(Globals::ShortDateFormat) + QChar(0x2069),
                                     QChar(0x2068) + QDate(2019, 3, 31).toString(Globals::ShortDateFormat) + QChar(0x2069));
    ClientDataSet& periods = *extra->cdsPayPeriods;
    for (const auto& c : cases) {
        periods.append();
        F(periods, "START_DATE").setAsDate(c.first);
        F(periods, "LAST_DATE").setAsInteger(toDayNumber(c.last));
        F(periods, "PERIOD_TYPE").setAsInteger(c.type);
        F(periods, "BRANCH_ID").setAsInteger(c.branch);
        periods.post();
        // The new period has its number before it is saved, so the book can be asked for this very
        // row whether the save succeeds or not.
        const qint64 id = F(periods, "PERIOD_ID").asLargeInt();
        QString said;
        try {
            periods.applyUpdates(0);
        } catch (const AppError& error) {
            said = error.message();
        }
        EXPECT_EQ(said, c.saved ? QString() : refusal) << c.what;
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PA_PAY_PERIODS WHERE PERIOD_ID = %1").arg(id)).toInt(), c.saved ? 1 : 0)
            << c.what;
        EXPECT_EQ(periods.changeCount(), c.saved ? 0 : 1) << c.what << ": a refused period stays to be corrected";
        // A refused period would otherwise stay pending and be sent again with the next case,
        // failing that one too.
        periods.cancelUpdates();
    }
    // A saved period moved onto the days of another is refused too.
    ASSERT_TRUE(periods.locate(QStringLiteral("START_DATE"), QDate(2019, 4, 1)));
    periods.edit();
    // The April period now runs from 31 March to 30 April and shares one day with period 7, so the
    // check has to cover changed rows as well as new ones.
    F(periods, "START_DATE").setAsDate(QDate(2019, 3, 31));
    periods.post();
    EXPECT_THROW(periods.applyUpdates(0), AppError);
    periods.cancelUpdates();
}

// Whatever writes the periods, the book refuses one sharing a day with
// another of its branch and kind: the second of two workstations saving
// such periods at the same moment too, and a period ending before it
// starts.
TEST_F(NewPayPeriod, TheBookRefusesAPeriodSharingADayEvenFromTwoWorkstationsAtOnce)
{
    execute(QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE, POSTED)"
                           " VALUES (7, 1, 1, '2019-03-01', 43555, 3)"));
    // Gives the text of the book's refusal, or an empty string when the row was saved. The
    // optional transaction lets a caller keep the insert uncommitted.
    const auto refusal = [&](DbConnection& connection, const QString& values, std::optional<int> transaction = {}) {
        try {
            connection.execute(QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE,"
                                              " LAST_DATE) VALUES ") + values, {}, transaction);
        } catch (const AppError& error) {
            return error.message();
        }
        return QString();
    };
    const QLatin1String shares("The pay period shares days with another period of its branch and kind");
    // Day 43556 is 1 April, so this period runs from 2 March to 1 April and overlaps period 7 on
    // 30 days.
    EXPECT_TRUE(refusal(book.conn(), QStringLiteral("(8, 1, 1, '2019-03-02', 43556)")).contains(shares));
    // Day 43560 is 5 April, before the start on 10 April. No day is shared with period 7, so the
    // refusal is for the order of the dates alone.
    EXPECT_TRUE(refusal(book.conn(), QStringLiteral("(8, 1, 1, '2019-04-10', 43560)"))
                    .contains(QLatin1String("A pay period ends on or after its first day")));
    EXPECT_TRUE(refusal(book.conn(), QStringLiteral("(8, 1, 1, '2019-03-31', 43600)")).contains(shares));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PA_PAY_PERIODS")).toInt(), 1);

    // April from two workstations, neither seeing the other's.
    std::optional<TestDatabase> other;
    if (book.fixture.db().where() == TestDatabase::Where::Server)
        other.emplace(book.fixture.db().file());
    // The first insert stays uncommitted while the second is tried, so the embedded run needs a
    // separate connection too; sharing the book's own would not keep the two workstations apart.
    std::unique_ptr<DbConnection> own = other ? nullptr : book.fixture.db().connect();
    DbConnection& first = book.conn();
    DbConnection& second = other ? other->connection() : *own;
    // Holds the first workstation's transaction open across the second one's attempt.
    DbTransactionScope firstSaving(first);
    EXPECT_EQ(refusal(first, QStringLiteral("(8, 1, 1, '2019-04-01', 43585)"), firstSaving.id()), QString());
    // Period 9, from 2 April to 1 May, overlaps the uncommitted period 8, which the second
    // connection cannot see yet. It must be refused all the same; the wording is left open, and
    // any message counts.
    EXPECT_NE(refusal(second, QStringLiteral("(9, 1, 1, '2019-04-02', 43586)")), QString());
    firstSaving.commit();
    // Read after the commit: period 8 was kept and period 9 left nothing behind.
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(PERIOD_ID) FROM (SELECT PERIOD_ID FROM PA_PAY_PERIODS ORDER BY 1)")).toString(),
              QStringLiteral("7,8"));
}

// The payroll's reports print English texts from an Arabic session and give
// the session back its Arabic afterwards.
TEST_F(PayrollData, AReportRunsWithEnglishResourcesOnlyFromAnArabicSession)
{
    auto report = std::make_unique<TdmReport>();
    // The language mode is global, so it is kept here and put back at the end for the tests that
    // follow.
    const bool wasArabic = ArabicMode;
    ArabicMode = false;
    // In an English session there is nothing to switch, and the false answer tells the caller so.
    EXPECT_FALSE(report->LoadEngResForReports());
    SetArabicMode();
    EXPECT_TRUE(report->LoadEngResForReports());
    // 1033 and 1025 are the Windows locale identifiers of US English and Saudi Arabic. Only the
    // resources change for the report: ArabicMode stays true until SetToArabic asks for the Arabic
    // ones again.
    EXPECT_EQ(RequestedResourceLocale(), 1033);
    EXPECT_TRUE(ArabicMode);
    report->SetToArabic();
    EXPECT_EQ(RequestedResourceLocale(), 1025);
    ArabicMode = wasArabic;
    SetEnglishResources();
}

// Another workstation saves the same days just after this one looked for
// them: the book refuses the second period, with the same message.
TEST_F(NewPayPeriod, SavedMeanwhileOnAnotherWorkstationIsRefusedByTheBook)
{
    applicationsList(book.mis(), {0, 8});
    PostingPreference preference(QDate(2019, 1, 1), QDate(2019, 3, 31));
    start();
    std::optional<TestDatabase> other;
    if (book.fixture.db().where() == TestDatabase::Where::Server)
        other.emplace(book.fixture.db().file());
    DbConnection& second = other ? other->connection() : book.conn();
    ClientDataSet& periods = *extra->cdsPayPeriods;
    periods.append();
    periods.post();
    const ClientDataSet::Notify check = periods.beforeApplyUpdates;
    // The module's own check runs first and finds no such period; the rival row is written
    // straight after it. In the other order the check would find the row, and the book's refusal
    // would not be tested.
    periods.beforeApplyUpdates = [&](ClientDataSet& ds) {
        check(ds);
        second.execute(QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, START_DATE, LAST_DATE)"
                                      " VALUES (900, 1, '2019-03-01', :LAST)"),
                       {{QStringLiteral("LAST"), toDayNumber(QDate(2019, 3, 31))}});
    };
    try {
        periods.applyUpdates(0);
        FAIL() << "the period was saved twice";
    } catch (const AppError& error) {
        // The book's own error has to reach the user in the same words as the module's check, so
        // both ways of losing the race read alike.
        EXPECT_EQ(error.message(), QStringLiteral("Pay period already exists"));
    }
    // The refused period is still pending and can be corrected, while the book holds only the
    // rival's.
    EXPECT_EQ(periods.changeCount(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(PERIOD_ID) FROM PA_PAY_PERIODS")).toString(), QStringLiteral("900"));
}

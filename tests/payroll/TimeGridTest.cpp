// The all-employee time grid of a pay period on fresh books: what it loads,
// what its changes write and that a save is all or nothing.

#include "payroll/TimeGrid.h"
#include "payroll/TimeSheetEdits.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbSecurity.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/ledger/LedgerBook.h"

#include <QCoreApplication>
#include <QDate>
#include <algorithm>
#include <gtest/gtest.h>

namespace time_grid_test {

// Branch 1: 40 hours in five days from Monday (8 a day), 08:00 to 16:00, a
// partly present day counting half; the open monthly pay period 7 of April
// 2024 (30 days); employees 11 (E1) and 12 (E2) of that period type.
class TimeGridBook : public ::testing::Test {
protected:
    // SetUp reads this through virtual dispatch, so a derived fixture can move the same books to
    // another kind of database without repeating the setup. That works because SetUp runs on the
    // finished object; a constructor of this class would see its own version.
    virtual TestDatabase::Where where() const { return TestDatabase::Where::Embedded; }

    void SetUp() override
    {
        book = std::make_unique<LedgerBook>(where());
        // 40 hours over five days give the 8 that the tests expect for a full day, and half of it,
        // 4, for a partly present one. Changing this row changes the expected hours, weekends and
        // clock times throughout the fixture.
        db().execute(QStringLiteral("UPDATE BRANCHES SET WEEKLY_HOURS = 40, WEEKLY_WORK_DAYS_COUNT = 5, FIRST_DAY_OF_THE_WEEK = 1,"
                                    " REPORT_TO_WORK_AT = '08:00', REPORT_OFF_WORK_AT = '16:00', USE_MINIMUM_PRESENT_TIME = 1"
                                    " WHERE BRANCH_ID = 1"));
        // The defaults type 1 and state 0 make this an open period that matches the pay period
        // type the two employees get below.
        addPeriod(7, QDate(2024, 4, 1), QDate(2024, 4, 30));
        for (int id : {11, 12})
            addEmployee(id);
    }

    // The table holds its dates in two forms: START_DATE and PERIOD take dates, LAST_DATE and
    // FISCAL_YEAR take day numbers. The fiscal year is the number of 1 January of the year the
    // period starts in. State 0 is an open period here, and the tests use 3 for a closed one.
    void addPeriod(qint64 id, const QDate& first, const QDate& last, int type = 1, int state = 0)
    {
        db().execute(QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE,"
                                    " PERIOD, FISCAL_YEAR, AMOUNT, POSTED) VALUES (:ID, 1, :TYPE, :FIRST, :LAST, :LAST_DATE,"
                                    " :YEAR, 0, :STATE)"),
                     {{QStringLiteral("ID"), id},
                      {QStringLiteral("TYPE"), type},
                      {QStringLiteral("FIRST"), first},
                      {QStringLiteral("LAST"), toDayNumber(last)},
                      {QStringLiteral("LAST_DATE"), last},
                      {QStringLiteral("YEAR"), toDayNumber(QDate(first.year(), 1, 1))},
                      {QStringLiteral("STATE"), state}});
    }
    // payPeriod has to equal the type of a period for the employee to get a row in its grid:
    // employee 13 with type 3 is the sole row of period 9, where 11 and 12 do not appear.
    void addEmployee(int id, int payPeriod = 1)
    {
        db().execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID,"
                                    " STATUS, TERMINATED, PAY_PERIOD) VALUES (:ID, 'Worker', :LAST_NAME, :USER_ID, 1, 1, 1, 0, :TYPE)"),
                     {{QStringLiteral("ID"), id},
                      {QStringLiteral("LAST_NAME"), QStringLiteral("No%1").arg(id)},
                      {QStringLiteral("USER_ID"), QStringLiteral("W%1").arg(id)},
                      {QStringLiteral("TYPE"), payPeriod}});
    }
    // Stores a day directly, past the grid's own rules, so a test can plant codes the grid would
    // refuse, such as 20. Hours left out are bound as a null of type double, which keeps them
    // apart from a stored 0. A posted value of 1 makes the day read-only once it is loaded.
    void addDay(int employee, const QDate& day, int first, int second, std::optional<double> hours = {}, int posted = 0)
    {
        db().execute(QStringLiteral("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE,"
                                    " TOTAL_HOURS, POSTED) VALUES (:EMPLOYEE, :DAY, :FIRST, :SECOND, :HOURS, :POSTED)"),
                     {{QStringLiteral("EMPLOYEE"), employee},
                      {QStringLiteral("DAY"), toDayNumber(day)},
                      {QStringLiteral("FIRST"), first},
                      {QStringLiteral("SECOND"), second},
                      {QStringLiteral("HOURS"), hours ? QVariant(*hours) : QVariant(QMetaType(QMetaType::Double))},
                      {QStringLiteral("POSTED"), posted}});
    }

    DbConnection& db() { return book->conn(); }
    // The letter fills the days of an open period that have no stored row and are neither weekend,
    // holiday nor vacation. Loading alone writes nothing to the book, but it can leave the grid
    // marked as changed.
    TimeGrid load(qint64 period = 7, const QString& letter = QStringLiteral("P"))
    {
        TimeGridLoad what;
        what.PeriodId = period;
        what.DefaultLetter = letter;
        return LoadTimeGrid(db(), what);
    }
    // Saves as editor 1, the number the tests later look for in LAST_EDITOR. The callback stands
    // in for the question about a day without hours: it notes whose day was asked about and gives
    // the same answer each time.
    TimeGridSaveOutcome save(TimeGrid& grid, bool answer = true)
    {
        return SaveTimeGrid(db(), grid, 1, true, [&](const TimeGridRow& row, const TimeGridDay&) {
            asked << row.EmployeeId;
            return answer;
        });
    }
    // The condition is pasted into the SQL as it stands, so callers build it from their own
    // numbers. "1 = 1" counts the whole table.
    int count(const QString& where)
    {
        return readValue(db(), QStringLiteral("SELECT COUNT(*) FROM PA_TIME_SHEETS WHERE ") + where).toInt();
    }
    int status(int employee)
    {
        return readValue(db(), QStringLiteral("SELECT STATUS FROM EMPLOYEES WHERE EMPLOYEE_ID = %1").arg(employee)).toInt();
    }
    // Day d of April 2024 as the day number WORKED_DATE holds. Tests on other months have to call
    // toDayNumber themselves.
    static int day(int d) { return toDayNumber(QDate(2024, 4, d)); }

    // Held by pointer because the book can be built only once where() can be asked, which is in
    // SetUp.
    std::unique_ptr<LedgerBook> book;
    // Employee numbers in the order the questions came, one entry a question. It is not cleared
    // between two saves of the same test.
    QList<int> asked;
};

TEST(TimeGridLetters, LettersAndCodesOfTheFourteenDayTypes)
{
    // Code 0 has a letter of its own, "-". Codes just outside the range on both sides, -1 and 14,
    // and one far outside show as "?", so an odd stored code never breaks the display.
    const struct {
        int code;
        const char* letter;
    } letters[] = {{0, "-"}, {1, "P"}, {6, "S"}, {11, "V"}, {13, "Z"}, {14, "?"}, {-1, "?"}, {99, "?"}};
    for (const auto& each : letters)
        EXPECT_EQ(DayTypeLetter(each.code), QLatin1String(each.letter)) << each.code;
    // The way back is stricter: either case is taken, but "?" is no entry although the grid can
    // show it. The last text is two UTF-8 bytes that make one character, so a check of the length
    // alone would let it through; that is why the loop reads with fromUtf8.
    const struct {
        const char* text;
        std::optional<int> code;
    } codes[] = {{"s", 6}, {"S", 6}, {"z", 13}, {"-", 0}, {"Q", {}}, {"?", {}}, {"", {}}, {"PP", {}}, {"\xd8\xb3", {}}};
    for (const auto& each : codes)
        EXPECT_EQ(DayTypeCode(QString::fromUtf8(each.text)), each.code) << each.text;
}

TEST(TimeGridLetters, PairsWithoutHoursTakeTheDailyHoursOrAsk)
{
    BranchWorkTime branch;
    branch.DailyWorkHourCount = Money::fromInt(8);
    // Set gives hours without a question, Keep leaves what the day has, Ask needs the user. P with
    // S shows the branch switch at work: with it on, half of 8 is 4; with it off, the hours are
    // kept. The 0 in the Ask and Keep rows is a filler that is not compared.
    const struct {
        const char* first;
        const char* second;
        bool minimumPresent;
        PairHours::Kind kind;
        double hours;
    } cases[] = {
        {"P", "P", false, PairHours::Set, 8}, {"U", "U", false, PairHours::Set, 0}, {"P", "O", false, PairHours::Ask, 0},
        {"P", "S", true, PairHours::Set, 4},  {"P", "S", false, PairHours::Keep, 0}, {"H", "H", false, PairHours::Set, 8},
        {"-", "-", false, PairHours::Keep, 0}, {"O", "O", false, PairHours::Ask, 0},  {"P", "E", true, PairHours::Set, 4},
        {"S", "P", false, PairHours::Keep, 0}, {"W", "X", false, PairHours::Ask, 0},  {"P", "H", false, PairHours::Ask, 0},
    };
    for (const auto& each : cases) {
        branch.UseMinimumPresentTime = each.minimumPresent;
        // The letters are turned into codes by DayTypeCode and dereferenced unchecked, so a new
        // row of the table must use valid letters.
        const PairHours pair = DefaultPairHours(*DayTypeCode(QLatin1String(each.first)), *DayTypeCode(QLatin1String(each.second)), branch);
        EXPECT_EQ(pair.kind, each.kind) << each.first << each.second;
        if (pair.kind == PairHours::Set) {
            EXPECT_EQ(pair.hours, Money::fromDouble(each.hours)) << each.first << each.second;
        }
    }
    // The hours are the branch's, never a fixed eight.
    branch.DailyWorkHourCount = Money::fromDouble(7.5);
    // Code 1 twice is "P" and "P", a full day, so the answer has to follow the 7.5 just set.
    EXPECT_EQ(DefaultPairHours(1, 1, branch).hours, Money::fromDouble(7.5));
}

// The month matrix written into a row: only the days changed there move;
// a posted day keeps its letters whatever the matrix says; a weekend
// worked stays a weekend day.
TEST(TimeGridLetters, AMonthMatrixChangesTheDaysTypedIntoItOnly)
{
    TimeGridRow row;
    row.EmployeeId = 1;
    // Five days in a row, each present for 8 hours. Below, the second becomes a posted day and the
    // fifth a weekend, which leaves the third as the ordinary day to edit.
    for (int position = 0; position < 5; ++position)
        row.Days.push_back({45383 + position, QStringLiteral("P"), QStringLiteral("P"), Money::fromInt(8), true, false, false});
    row.Days[1].ReadOnly = row.Days[1].Posted = true;
    row.Days[4].First = row.Days[4].Second = QStringLiteral("W");
    // The matrix has its rows by day type code, and rowOf finds the row of a code given here. Its
    // columns count from 0, as the row's Days do.
    TimeSheetMatrix matrix(8.0, {1, 9, 6, 13, 4, 5}, 30);
    for (int column = 0; column < 4; ++column)
        matrix.layDay(column, 1, 1, 8);
    // The weekend is laid with code 3 and no hours although the row itself holds 8 for that day.
    // The difference must not count as an edit.
    matrix.layDay(4, 3, 3, 0);
    // Fixes the laid state as the baseline. The call right after it returns 0 and leaves Changed
    // unset, so the comparison is with this baseline and not with the row's own hours.
    matrix.keepAsLaid();
    EXPECT_EQ(SetRowFromMatrix(row, matrix), 0);
    EXPECT_FALSE(row.Changed);
    matrix.setHours(matrix.rowOf(5), 1, 8);  // the posted day
    matrix.setHours(matrix.rowOf(6), 2, 3);  // 3 sick: 5 present
    matrix.setHours(matrix.rowOf(9), 4, 6);  // 6 of double time on the weekend
    // Three columns were edited but two days count, since the posted one is passed over.
    EXPECT_EQ(SetRowFromMatrix(row, matrix), 2);
    EXPECT_TRUE(row.Changed);
    QStringList days;
    for (const TimeGridDay& day : row.Days)
        days << day.First + day.Second + u' ' + day.Hours.value_or(Money()).toString();
    // 3 of the 8 hours went to sickness, so the third day reads P and S with the 5 still present.
    // On the weekend the first half stays W, the second becomes D and the hours are the 6 typed
    // in.
    EXPECT_EQ(days, (QStringList{QStringLiteral("PP 8.0000"), QStringLiteral("PP 8.0000"), QStringLiteral("PS 5.0000"),
                                 QStringLiteral("PP 8.0000"), QStringLiteral("WD 6.0000")}));
}

TEST(TimeGridLetters, PositionsRunToTheMonthLengthAndNeverPastTheLastDay)
{
    // The count is the smaller of the period's own days and the length of the month it starts in.
    // 16 June to 15 July is 15 + 15 = 30; 1 February to 15 March 2024 would be 44 days but stops
    // at February's 29; a period of 14 days stays at 14.
    const struct {
        QDate first, last;
        int positions;
    } cases[] = {
        {{2024, 6, 16}, {2024, 7, 15}, 30}, {{2024, 4, 1}, {2024, 4, 14}, 14}, {{2023, 2, 1}, {2023, 2, 28}, 28},
        {{2024, 1, 1}, {2024, 1, 31}, 31},  {{2024, 1, 16}, {2024, 2, 15}, 31}, {{2024, 2, 1}, {2024, 3, 15}, 29},
    };
    for (const auto& each : cases)
        EXPECT_EQ(TimeGridPositions(PayPeriod{0, toDayNumber(each.first), toDayNumber(each.last)}), each.positions)
            << each.first.toString(Qt::ISODate).toStdString();
}

// Who sees his own row alone: never the administrator or level 4; below,
// anyone inside the modal host, and in the portal one without bit 7.
TEST(TimeGridLetters, TheOwnRowLimitFollowsLevelAccessAndHost)
{
    // The access value is a set of bits: 128 is bit 7 and 256 is bit 8. So 256 alone still limits
    // in the portal, 384 = 256 + 128 does not, and 128 is of no help inside the host.
    const struct {
        bool admin;
        int level;
        qint32 access;
        bool host;
        bool limited;
    } cases[] = {
        {true, 1, 0, true, false},     {false, 4, 0, true, false},  {false, 3, 0, true, true},
        {false, 3, 128, false, false}, {false, 1, 128, true, true}, {false, 1, 256, false, true},
        {false, 0, 0, false, true},    {false, 2, 384, false, false},
    };
    for (const auto& each : cases)
        EXPECT_EQ(TimeGridLimitedToOwnRow(each.admin, each.level, each.access, each.host), each.limited)
            << each.admin << " " << each.level << " " << each.access << " " << each.host;
}

// The worked example: E1 all present but a half day of sickness on the 5th,
// E2 all unpaid.
TEST_F(TimeGridBook, AGridSaveWritesTheHoursEachPairImplies)
{
    TimeGrid grid = load();
    ASSERT_EQ(grid.Rows.size(), 2u);
    TimeGridRow& e1 = grid.Rows[0];
    // Goes over the weekends as well: the days loaded as "W" turn into "P", which is why the
    // counts below reach the full month.
    SetRowDayType(e1, QStringLiteral("P"));
    // Positions count from 1, so this is Days[4]. The small letter is accepted and stored as
    // sickness.
    SetDayLetters(e1, 5, QStringLiteral("P"), QStringLiteral("s"));
    // True means the pair settled its hours with no question: P with S under the branch's rule
    // gives half of 8.
    EXPECT_TRUE(SettleDayHours(e1, 5, grid.Branch));
    SetRowDayType(grid.Rows[1], QStringLiteral("U"));
    ASSERT_EQ(save(grid), TimeGridSaveOutcome::Saved);
    // P with P, P with S and U with U have hours of their own, so the save had nothing to ask.
    EXPECT_TRUE(asked.isEmpty());
    // April's 30 days less the 5th.
    EXPECT_EQ(count(QStringLiteral("EMPLOYEE_ID = 11 AND PERIOD1_TYPE = 1 AND PERIOD2_TYPE = 1 AND TOTAL_HOURS = 8")), 29);
    EXPECT_EQ(count(QStringLiteral("EMPLOYEE_ID = 11 AND WORKED_DATE = %1 AND PERIOD1_TYPE = 1 AND PERIOD2_TYPE = 6"
                                   " AND TOTAL_HOURS = 4 AND REPORT_TIME1 = '08:00' AND LEAVE_TIME1 = '16:00'").arg(day(5))), 1);
    EXPECT_EQ(count(QStringLiteral("EMPLOYEE_ID = 12 AND PERIOD1_TYPE = 4 AND PERIOD2_TYPE = 4 AND TOTAL_HOURS = 0")), 30);
    // IS DISTINCT FROM also counts a row whose editor is null, which a plain "<> 1" would pass
    // over.
    EXPECT_EQ(count(QStringLiteral("LAST_EDITOR IS DISTINCT FROM 1")), 0);
    EXPECT_FALSE(grid.changed());
}

// The pairs through a save: a question for on duty without hours, whose No
// writes nothing of the whole grid.
TEST_F(TimeGridBook, ANoToTheHoursQuestionWritesNothing)
{
    TimeGrid grid = load();
    SetRowDayType(grid.Rows[0], QStringLiteral("P"));
    // P with O has no default hours, so this one day is what makes the save ask. The rest of the
    // grid could be written without a question.
    SetDayLetters(grid.Rows[1], 3, QStringLiteral("P"), QStringLiteral("O"));
    const TimeGrid before = grid;
    EXPECT_EQ(save(grid, false), TimeGridSaveOutcome::Abandoned);
    EXPECT_EQ(asked, QList<int>{12});
    // The first employee's days needed no answer, yet they are not stored either: a No gives up
    // the whole save.
    EXPECT_EQ(count(QStringLiteral("1 = 1")), 0);
    EXPECT_TRUE(grid.Rows[1].Changed);
    EXPECT_EQ(grid.Rows[1].Days[2].Second, before.Rows[1].Days[2].Second);
    // The hours the save works out must not leak into the grid when it is abandoned. Employee 11's
    // first day still has none, so a second save starts from the same state.
    EXPECT_FALSE(grid.Rows[0].Days[0].Hours.has_value());
    // Yes saves the day without hours.
    EXPECT_EQ(save(grid, true), TimeGridSaveOutcome::Saved);
    // Code 2 is the "O" half. The Yes stores null and not 0, which keeps "not known" apart from
    // "none worked".
    EXPECT_EQ(count(QStringLiteral("EMPLOYEE_ID = 12 AND WORKED_DATE = %1 AND PERIOD2_TYPE = 2 AND TOTAL_HOURS IS NULL").arg(day(3))), 1);
}

TEST_F(TimeGridBook, TheLoadMarksWeekendsFillsTheRestAndShowsStoredCodes)
{
    // Code 13 in the first half takes over the display of both halves: the day shows "Z" and "Z"
    // although its second code is 1.
    addDay(11, QDate(2024, 4, 2), 13, 1, 8);
    // 20 is outside the table, so this half shows "?" and the day is locked; otherwise a save
    // could overwrite a code the grid cannot express.
    addDay(11, QDate(2024, 4, 3), 20, 1, 8);
    addDay(11, QDate(2024, 4, 4), 11, 11, 8);
    addDay(11, QDate(2024, 4, 8), 1, 1, 8, 1);
    // The fill letter is taken in either case and shown as a capital.
    const TimeGrid grid = load(7, QStringLiteral("a"));
    const TimeGridRow& e1 = grid.Rows[0];
    ASSERT_EQ(e1.Days.size(), 30u);
    // 1 April 2024 is a Monday, so positions 6 and 7 are the first weekend. The read-only days
    // come about in three ways: an unknown code at 3, a stored vacation at 4 and a posted day at
    // 8.
    const struct {
        int position;
        const char* first;
        const char* second;
        bool readOnly;
    } cases[] = {
        {1, "A", "A", false}, {2, "Z", "Z", false}, {3, "?", "P", true}, {4, "V", "V", true},
        {6, "W", "W", false}, {7, "W", "W", false}, {8, "P", "P", true},
    };
    for (const auto& each : cases) {
        const TimeGridDay& cell = e1.Days[size_t(each.position - 1)];
        EXPECT_EQ(cell.First, QLatin1String(each.first)) << each.position;
        EXPECT_EQ(cell.Second, QLatin1String(each.second)) << each.position;
        EXPECT_EQ(cell.ReadOnly, each.readOnly) << each.position;
    }
    // Filling the missing days already counts as a change, so a freshly loaded open period can be
    // saved without an edit.
    EXPECT_TRUE(e1.InsertedDays);
    EXPECT_TRUE(e1.Changed);
    // The fill letter is checked against the same table as typed ones, and a wrong one stops the
    // load.
    EXPECT_THROW(load(7, QStringLiteral("Q")), AppError);
}

// The load's calendar: the branch's holidays, and an approved vacation over
// a weekend that leaves the weekend's days as they are where the company
// wants a work day beside a vacation's weekend, and takes them otherwise.
TEST_F(TimeGridBook, AVacationOverAWeekendFollowsTheCompanysRule)
{
    // The vacation runs from Friday the 5th to Tuesday the 9th, across the weekend of the 6th and
    // 7th. The holiday on the 15th has one additional day, so the 16th is a holiday too and the
    // 17th an ordinary day again.
    for (const char* sql : {"INSERT INTO BRANCH_HOLIDAYS (THE_DATE, BRANCH_ID, ADDITIONAL) VALUES ('2024-04-15', 1, 1)",
                            "INSERT INTO PAYROL_GRADES (GRADE_ID, DESCRIPTION) VALUES (1, 'Staff')",
                            "INSERT INTO PAYROLL_LEAVES (LEAVE_ID, GRADE_ID, SHORT_KEY, DESCRIPTION) VALUES (1, 1, 'VL', 'Vacation')",
                            "INSERT INTO PA_LEAVE_REQUESTS (ENTRY_ID, EMPLOYEE_ID, LEAVE_ID, ACTUAL_DAYS, BEGIN_DATE, END_DATE,"
                            " APPROVED, BRANCH_ID) VALUES (90, 11, 1, 5, '2024-04-05', '2024-04-09', 1, 1)"})
        db().execute(QString::fromLatin1(sql));
    const struct {
        int rule;
        const char* weekend;
    } cases[] = {{0, "V"}, {1, "W"}};
    for (const auto& each : cases) {
        // Nothing is saved between the two rounds, so the second load works the days out afresh
        // under the new rule and does not read back the first round's letters.
        db().execute(QStringLiteral("UPDATE COMPANY SET VACATION_WEEKEND_REQ_1_WORK_DAY = :RULE"), {{QStringLiteral("RULE"), each.rule}});
        const TimeGrid grid = load();
        const TimeGridRow& e1 = grid.Rows[0];
        const struct {
            int position;
            const char* letter;
        } days[] = {{5, "V"}, {6, each.weekend}, {7, each.weekend}, {8, "V"}, {9, "V"}, {10, "P"}, {15, "H"}, {16, "H"}, {17, "P"}};
        for (const auto& day : days)
            EXPECT_EQ(e1.Days[size_t(day.position - 1)].First, QLatin1String(day.letter)) << each.rule << " " << day.position;
        // The second employee has no vacation: his 6th stays a weekend and his 5th a work day
        // under both rules. One employee's leave must not spill into another's row.
        EXPECT_EQ(grid.Rows[1].Days[5].First, QLatin1String("W")) << each.rule;
        EXPECT_EQ(grid.Rows[1].Days[4].First, QLatin1String("P")) << each.rule;
    }
}

// The letters go into their own cells of the screen's dataset whatever
// order it defines the cells in; positions past the period stay empty.
TEST_F(TimeGridBook, TheLettersGoIntoTheirOwnCellsInAnyFieldOrder)
{
    addDay(11, QDate(2024, 4, 2), 13, 1, 8);
    addDay(11, QDate(2024, 4, 4), 11, 11, 8);
    const TimeGrid grid = load();
    QStringList cells;
    for (int day = 1; day <= 31; ++day)
        cells << QStringLiteral("D%1A").arg(day) << QStringLiteral("D%1B").arg(day);
    // The second pass defines the same 62 cells from D31B back to D1A. Code that filled fields by
    // their index instead of their name would pass the first round and fail this one.
    for (const bool reversed : {false, true}) {
        ClientDataSet workDays;
        workDays.fieldDefs().add(QStringLiteral("EMPLOYEE_ID"), FieldType::Integer, 0, true);
        if (reversed)
            std::reverse(cells.begin(), cells.end());
        for (const QString& cell : cells)
            workDays.fieldDefs().add(cell, FieldType::String, 1);
        workDays.fieldDefs().add(QStringLiteral("InsertedDays"), FieldType::Boolean);
        workDays.createDataSet();
        ShowTimeGrid(workDays, grid);
        ASSERT_EQ(workDays.recordCount(), 2);
        // Showing the grid leaves the dataset on its first record, which the field checks below
        // depend on.
        EXPECT_EQ(workDays.fieldByName(QStringLiteral("EMPLOYEE_ID")).asInteger(), 11);
        EXPECT_TRUE(workDays.fieldByName(QStringLiteral("InsertedDays")).asBoolean());
        const struct {
            const char* cell;
            const char* letter;
        } shown[] = {{"D1A", "P"}, {"D2A", "Z"}, {"D2B", "Z"}, {"D4A", "V"}, {"D4B", "V"}, {"D6B", "W"}, {"D30B", "P"}};
        for (const auto& each : shown)
            EXPECT_EQ(workDays.fieldByName(QLatin1String(each.cell)).asString(), QLatin1String(each.letter)) << reversed << " " << each.cell;
        // The period has 30 days, so the cells of the 31st exist but hold null, not "-" or the
        // fill letter.
        EXPECT_TRUE(workDays.fieldByName(QStringLiteral("D31A")).isNull()) << reversed;
    }
}

// The book gives the days back in the order they were written, here the
// last day first and the two employees in turn: each shows at its own date,
// in the whole grid and in one employee's.
TEST_F(TimeGridBook, StoredDaysWrittenOutOfOrderShowAtTheirOwnDates)
{
    const struct {
        int employee;
        int day;
        int first;
        int second;
    } stored[] = {{12, 25, 6, 6}, {11, 24, 4, 4}, {12, 10, 3, 3}, {11, 9, 6, 1}, {12, 2, 4, 4}, {11, 1, 1, 6}};
    for (const auto& each : stored)
        addDay(each.employee, QDate(2024, 4, each.day), each.first, each.second, 8);
    // 0 loads everyone; a number above 0 narrows the grid to that employee. Both ways have to sort
    // the stored days into place.
    for (int only : {0, 11, 12}) {
        TimeGridLoad what;
        what.PeriodId = 7;
        what.OnlyEmployee = only;
        TimeGrid grid = LoadTimeGrid(db(), what);
        for (const auto& each : stored) {
            if (only > 0 && each.employee != only)
                continue;
            const TimeGridRow* row = grid.row(each.employee);
            ASSERT_NE(row, nullptr) << only;
            const TimeGridDay& cell = row->Days[size_t(each.day - 1)];
            // The date is checked as well as the letters: a day put in the wrong position could
            // show the right letter by chance.
            EXPECT_EQ(cell.Date, day(each.day)) << only;
            EXPECT_TRUE(cell.Stored) << only << " " << each.day;
            EXPECT_EQ(cell.First, DayTypeLetter(each.first)) << only << " " << each.day;
            EXPECT_EQ(cell.Second, DayTypeLetter(each.second)) << only << " " << each.day;
        }
        // No row was planted on the 3rd for either employee, so a filled day must not pass for a
        // stored one.
        EXPECT_FALSE(grid.Rows.front().Days[2].Stored) << only;
    }
}

TEST_F(TimeGridBook, APeriodFromTheSixteenthRunsIntoTheNextMonth)
{
    // Period 7 stays open beside this one; the load goes by the number it is given.
    addPeriod(8, QDate(2024, 6, 16), QDate(2024, 7, 15));
    TimeGrid grid = load(8);
    ASSERT_EQ(grid.Rows[0].Days.size(), 30u);
    EXPECT_EQ(grid.Rows[0].Days.front().Date, toDayNumber(QDate(2024, 6, 16)));
    EXPECT_EQ(grid.Rows[0].Days.back().Date, toDayNumber(QDate(2024, 7, 15)));
    // Nothing was edited. The filled days alone are enough for the save to write a row for each of
    // the 30 dates.
    ASSERT_EQ(save(grid), TimeGridSaveOutcome::Saved);
    EXPECT_EQ(count(QStringLiteral("EMPLOYEE_ID = 11 AND WORKED_DATE BETWEEN %1 AND %2")
                        .arg(toDayNumber(QDate(2024, 6, 16)))
                        .arg(toDayNumber(QDate(2024, 7, 15)))),
              30);
}

TEST_F(TimeGridBook, APeriodOfFourteenDaysWritesNoDayAfterItsLast)
{
    // Type 3 keeps employees 11 and 12 out of this period, so the one row below belongs to the
    // employee added next.
    addPeriod(9, QDate(2024, 5, 1), QDate(2024, 5, 14), 3);
    addEmployee(13, 3);
    TimeGrid grid = load(9);
    ASSERT_EQ(grid.Rows.size(), 1u);
    EXPECT_EQ(grid.Rows[0].Days.size(), 14u);
    ASSERT_EQ(save(grid), TimeGridSaveOutcome::Saved);
    EXPECT_EQ(count(QStringLiteral("EMPLOYEE_ID = 13")), 14);
    EXPECT_EQ(count(QStringLiteral("WORKED_DATE > %1").arg(toDayNumber(QDate(2024, 5, 14)))), 0);
}

TEST_F(TimeGridBook, AClosedPeriodShowsMissingDaysUnsetAndTakesNoSave)
{
    addPeriod(10, QDate(2024, 3, 1), QDate(2024, 3, 31), 1, 3);
    addDay(11, QDate(2024, 3, 4), 1, 1, 8, 1);
    TimeGrid grid = load(10);
    EXPECT_TRUE(grid.readOnly());
    EXPECT_FALSE(grid.changed());
    // The load asked for "P", but a closed period is not filled: a missing day shows "-" and is
    // locked, and the grid does not count as changed.
    EXPECT_EQ(grid.Rows[0].Days[0].First, QStringLiteral("-"));
    EXPECT_TRUE(grid.Rows[0].Days[0].ReadOnly);
    EXPECT_EQ(grid.Rows[0].Days[3].First, QStringLiteral("P"));
    EXPECT_THROW(SetDayLetters(grid.Rows[0], 1, QStringLiteral("P"), QStringLiteral("P")), AppError);
    // The save refuses the closed period outright, even though no day was altered.
    EXPECT_THROW(save(grid), AppError);
    EXPECT_EQ(count(QStringLiteral("1 = 1")), 1);
}

TEST_F(TimeGridBook, ALetterOutsideTheFourteenIsRefusedAndTheCellKept)
{
    TimeGrid grid = load();
    TimeGridRow& e1 = grid.Rows[0];
    // The second letter is valid each time, so the refusal comes from the first alone. Neither
    // half may be written before both are checked.
    for (const char* letter : {"Q", "", "PP", "?"})
        EXPECT_THROW(SetDayLetters(e1, 2, QString::fromLatin1(letter), QStringLiteral("P")), AppError) << letter;
    EXPECT_EQ(e1.Days[1].First, QStringLiteral("P"));
    EXPECT_THROW(SetRowDayType(e1, QStringLiteral("Q")), AppError);
    // A refused letter for the whole row leaves the days as they were, not partly overwritten.
    EXPECT_EQ(e1.Days[1].First, QStringLiteral("P"));
}

TEST_F(TimeGridBook, OnlyExtraVacationSetsLongUnpaidLeave)
{
    TimeGrid grid = load();
    // A row saved all "-" by hand keeps its status.
    SetRowDayType(grid.Rows[0], QStringLiteral("-"));
    // Stores code 0 in both halves like a row of "-", but with the daily 8 hours where the
    // hand-set row has null. The status change comes from the row's own ExtraVacation mark, so the
    // same letters set by hand do not trigger it.
    SetRowExtraVacation(grid.Rows[1], grid.Branch.DailyWorkHourCount);
    ASSERT_EQ(save(grid), TimeGridSaveOutcome::Saved);
    EXPECT_EQ(status(11), 1);
    EXPECT_EQ(status(12), 4);
    EXPECT_EQ(count(QStringLiteral("EMPLOYEE_ID = 12 AND PERIOD1_TYPE = 0 AND PERIOD2_TYPE = 0 AND TOTAL_HOURS = 8")), 30);
    EXPECT_EQ(count(QStringLiteral("EMPLOYEE_ID = 11 AND PERIOD1_TYPE = 0 AND TOTAL_HOURS IS NULL")), 30);
    const TimeGrid again = load();
    // Employee 12 now has status 4 and drops out of the next load of the same period.
    ASSERT_EQ(again.Rows.size(), 1u);
    EXPECT_EQ(again.Rows[0].EmployeeId, 11);
}

// A failure at the last employee's rows takes the whole save back: no row
// and no status change stays, and the grid is as it was.
TEST_F(TimeGridBook, ASaveFailingAtTheLastRowLeavesNothing)
{
    addEmployee(13);
    // The exception has to exist before the trigger that names it can be created.
    db().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_REFUSED 'refused for the test'"));
    // Refuses the 30th of employee 13, the last day of the last row, so the failure comes as late
    // as it can, with the other rows already sent.
    db().executeDirect(QStringLiteral("CREATE TRIGGER TEST_REFUSE_13 FOR PA_TIME_SHEETS BEFORE INSERT AS BEGIN"
                                      " IF (NEW.EMPLOYEE_ID = 13 AND NEW.WORKED_DATE = %1) THEN EXCEPTION TEST_REFUSED; END")
                           .arg(day(30)));
    TimeGrid grid = load();
    ASSERT_EQ(grid.Rows.size(), 3u);
    // Gives the save a status change to undo along with the day rows; without it, the check of
    // employee 11's status would prove nothing.
    SetRowExtraVacation(grid.Rows[0], grid.Branch.DailyWorkHourCount);
    EXPECT_THROW(save(grid), DbError);
    EXPECT_EQ(count(QStringLiteral("1 = 1")), 0);
    EXPECT_EQ(status(11), 1);
    // The marks survive the failure, so the same grid can be saved again without entering the
    // changes anew.
    EXPECT_TRUE(grid.Rows[0].ExtraVacation);
    EXPECT_TRUE(grid.Rows[2].Changed);
}

TEST_F(TimeGridBook, DeleteTakesOnlyTheUnpostedDaysOfAnOpenPeriod)
{
    // Of the four days this is the one that may go: the second is posted, the third lies in May
    // outside the period, and the fourth belongs to someone else.
    addDay(11, QDate(2024, 4, 1), 1, 1, 8);
    addDay(11, QDate(2024, 4, 2), 1, 1, 8, 1);
    addDay(11, QDate(2024, 5, 1), 1, 1, 8);
    addDay(12, QDate(2024, 4, 1), 1, 1, 8);
    EXPECT_EQ(DeleteEmployeeTimeSheet(db(), 7, 11), 1);
    EXPECT_EQ(count(QStringLiteral("EMPLOYEE_ID = 11")), 2);
    EXPECT_EQ(count(QStringLiteral("EMPLOYEE_ID = 12")), 1);
    // With no unposted day left to delete, the call throws instead of returning 0.
    EXPECT_THROW(DeleteEmployeeTimeSheet(db(), 7, 11), AppError);  // "Error deleting"
    db().execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET POSTED = 3 WHERE PERIOD_ID = 7"));
    // Employee 12 still has an unposted day here, so it is the closed period that refuses.
    EXPECT_THROW(DeleteEmployeeTimeSheet(db(), 7, 12), AppError);
    EXPECT_EQ(count(QStringLiteral("EMPLOYEE_ID = 12")), 1);
}

// On the test server: a login without payroll rights writes his own days
// only, whatever its grants; a manager's login writes anyone's.
class TimeGridServer : public TimeGridBook {
protected:
    TestDatabase::Where where() const override { return TestDatabase::Where::Server; }
    void SetUp() override
    {
        // Comes first so that a machine without the server leaves SetUp before the base class
        // tries to open a book there.
        ORBLEK_SKIP_WITHOUT_TEST_SERVER();
        TimeGridBook::SetUp();
        // The process number keeps test runs at the same time from sharing a login. The remainder
        // holds the name to 8 characters at most.
        login = QStringLiteral("TG") + QString::number(QCoreApplication::applicationPid() % 1000000);
        book->fixture.db().addUser(login, Password);
        // Ties the login to employee 11. It is stored in small letters while the login has
        // capitals, so the match must not depend on case.
        db().execute(QStringLiteral("UPDATE EMPLOYEES SET USER_ID = :U WHERE EMPLOYEE_ID = 11"), {{QStringLiteral("U"), login.toLower()}});
        // With full rights on the table, a refusal in the tests comes from the own-days rule and
        // not from a missing grant.
        db().executeDirect(QStringLiteral("GRANT ALL ON PA_TIME_SHEETS TO ") + login);
        addDay(11, QDate(2024, 4, 1), 1, 1, 8);
        addDay(12, QDate(2024, 4, 1), 1, 1, 8);
    }
    // Runs the statement on a new connection under the limited login. An empty result means it was
    // accepted and has really changed the book; otherwise the database's message comes back.
    // Errors of other kinds go on to the test.
    QString refusal(const QString& sql)
    {
        try {
            book->fixture.db().connect(login, Password)->execute(sql);
            return {};
        } catch (const DbError& error) {
            return error.message();
        }
    }
    static inline const QString Password = QStringLiteral("pw-sheet-1");
    QString login;
};

TEST_F(TimeGridServer, AnEmployeeWithoutPayrollRightsWritesOnlyHisOwnDays)
{
    const QString own = QStringLiteral("UPDATE PA_TIME_SHEETS SET TOTAL_HOURS = 7 WHERE EMPLOYEE_ID = 11");
    const QString other = QStringLiteral("UPDATE PA_TIME_SHEETS SET TOTAL_HOURS = 7 WHERE EMPLOYEE_ID = 12");
    EXPECT_EQ(refusal(own), QString());
    // The text is checked too, so that a failure for some other reason does not pass as the rule
    // at work.
    EXPECT_TRUE(refusal(other).contains(QStringLiteral("own time sheet"))) << refusal(other).toStdString();
    // Starts from his own row but hands it to employee 12, so the rule has to look at the new
    // owner as well as the old. The changed date avoids a clash with the day 12 already has, which
    // could refuse the update for the wrong reason.
    EXPECT_FALSE(refusal(QStringLiteral("UPDATE PA_TIME_SHEETS SET EMPLOYEE_ID = 12, WORKED_DATE = 1 WHERE EMPLOYEE_ID = 11")).isEmpty());
    EXPECT_FALSE(refusal(QStringLiteral("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE) VALUES (12, 2)")).isEmpty());
    EXPECT_FALSE(refusal(QStringLiteral("DELETE FROM PA_TIME_SHEETS WHERE EMPLOYEE_ID = 12")).isEmpty());
    // Employee 12's day still has its first 8 hours after the four attempts on his time sheet.
    EXPECT_EQ(count(QStringLiteral("EMPLOYEE_ID = 12 AND TOTAL_HOURS = 8")), 1);
    // Bit 8 of his access (payroll) or level 2 lets him write anyone's.
    for (const char* rights : {"APPLIC_ACCESS = 256", "APPLIC_ACCESS = 128", "SECURITY_LEVEL = 2"}) {
        // Takes both rights back to the limited state before each round, so each right is shown to
        // be enough by itself. Bit 7 (128) opens the table just as bit 8 does.
        db().execute(QStringLiteral("UPDATE EMPLOYEES SET APPLIC_ACCESS = 0, SECURITY_LEVEL = 1 WHERE EMPLOYEE_ID = 11"));
        db().execute(QStringLiteral("UPDATE EMPLOYEES SET %1 WHERE EMPLOYEE_ID = 11").arg(QLatin1String(rights)));
        EXPECT_EQ(refusal(other), QString()) << rights;
    }
}

} // namespace time_grid_test

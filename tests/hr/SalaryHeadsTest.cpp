// Salary heads saved with their equations and renumbered, on fresh books:
// the checks at save, all of a save or none, the arrangement in one go.

#include "hr/ExtraDm.h"
#include "payroll/SalaryHeadServices.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/support/HeldByAnother.h"

#include <gtest/gtest.h>

namespace {

// Checks how salary heads and their equations are saved and renumbered, comparing both the refusal
// message and the rows left in a fresh book. Tests fill the datasets through newHead and
// newEquation, or write rows straight to the tables with addHeadRow and then refresh. They save
// through refusal and read the tables back with one. Equations go under the current head and
// operands under the current equation, so the helpers rely on the dataset position and on the
// order head, equation, operand. The renumbering test skips the datasets and works on the tables
// alone.
class SalaryHeads : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addCalendarYear(2019);
        book.createLedger();
        book.logIn(1);
        applicationsList(book.mis(), {8, 9});
        dmExtra = &extra;
        extra.DataModuleCreate();
        // Both must be open before newHead and newEquation append to them; one that
        // DataModuleCreate already opened is left alone.
        for (ClientDataSet* ds : {heads(), equations()})
            if (!ds->active())
                ds->open();
    }
    // Runs before the members are destroyed, so the global never points at a destroyed extra.
    void TearDown() override { dmExtra = nullptr; }

    ClientDataSet* heads() { return extra.cdsSalaryHeads; }
    ClientDataSet* equations() { return extra.cdsEarnCalcByHead; }
    ClientDataSet* operands() { return extra.cdsEarnCalcSrc; }
    void execute(const QString& sql) { book.conn().execute(sql); }
    // Joins the first column of all rows with spaces, so rows 1 and 2 give "1 2" and no rows give
    // an empty string. A COUNT or LIST query gives its single value.
    QString one(const QString& sql)
    {
        DbQuery query(book.conn(), sql);
        QStringList values;
        for (query.open(); !query.eof(); query.next())
            values << query.value(0).toString();
        return values.join(u' ');
    }
    // Writes past the datasets and the checks at save. heads() shows the row only after a refresh.
    void addHeadRow(int id, const char* name)
    {
        execute(QStringLiteral("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE, HEAD_ELEMENT_SOURCE,"
                               " CALCULATION_METHOD, RECURRING, BASIC_COMPONENT, GROSSPAY_COMPONENT, NETPAY_COMPONENT)"
                               " VALUES (%1, '%2', 2, 2, 1, 1, 0, 1, 1)")
                    .arg(id)
                    .arg(QString::fromLatin1(name)));
    }
    // A new head in the datasets, as the frame's New leaves it.
    void newHead(const char* name, int source, int method, int computeOn = 0, int gross = 1)
    {
        heads()->append();
        F(*heads(), "DESCRIPTION").setAsString(QString::fromLatin1(name));
        F(*heads(), "PAY_HD_TYPE").setAsInteger(2);
        F(*heads(), "HEAD_ELEMENT_SOURCE").setAsInteger(source);
        F(*heads(), "CALCULATION_METHOD").setAsInteger(method);
        // 0 means the head has no COMPUTE_ON of its own: the field is left as append made it, not
        // set to 0.
        if (computeOn)
            F(*heads(), "COMPUTE_ON").setAsInteger(computeOn);
        F(*heads(), "GROSSPAY_COMPONENT").setAsInteger(gross);
        heads()->post();
    }
    // Needs the owning head to be current, since no HEAD_ID is set here. Empty text leaves
    // SOURCES_OPERATIONS untouched, and operandHead 0 adds no operand.
    void newEquation(const QString& text, int flat = 0, int operandHead = 0)
    {
        equations()->append();
        F(*equations(), "AMOUNT_VALUE").setAsMoney(money("10"));
        F(*equations(), "FLAT_AMOUNT").setAsInteger(flat);
        if (!text.isEmpty())
            F(*equations(), "SOURCES_OPERATIONS").setAsString(text);
        equations()->post();
        // The equation is posted first so that the operand is appended under it.
        if (operandHead) {
            operands()->append();
            F(*operands(), "HEAD_ID").setAsInteger(operandHead);
            F(*operands(), "CALCULATION_METHOD").setAsInteger(1);
            operands()->post();
        }
    }
    // Saves the pending rows and returns the refusal's message, or an empty string when the save
    // went through. An exception that is not an AppError passes on and fails the test.
    QString refusal()
    {
        try {
            SalaryHeadServices::SaveHeadsAndEquations(book.conn(), *heads(), *equations());
        } catch (const AppError& error) {
            return error.message();
        }
        return {};
    }

    LedgerBook book;
    // Declared after book, so it is destroyed first, while the book's connection still exists.
    TdmExtra extra;
};

} // namespace

// A head refused at save leaves nothing in the book and keeps the user's
// rows to mend.
TEST_F(SalaryHeads, AHeadThatMayNotBeSavedLeavesNothingBehind)
{
    // The number before the colon is the hour limit, here 0 and so refused; the same kind of text
    // with 8 is accepted below.
    const QString everyLimit = QStringLiteral("0: hour limit to meet for earning the amount for every limit occurance");
    // Each row is one head with one equation. The message has to hold both the head's name and the
    // words in why, so a refusal for another reason fails the case.
    const struct {
        const char* name;
        int source, method, computeOn, gross;
        QString text;
        const char* why;
    } cases[] = {
        {"Bad text", 3, 1, 0, 1, QStringLiteral("1;x"), "is not valid"},
        {"Zero hours", 3, 5, 1, 1, everyLimit, "hour limit has to be above 0"},
        {"Gross of gross", 2, 4, 0, 1, {}, "cannot be a part of the gross pay"},
        {"Earned basic in gross", 2, 5, 0, 1, {}, "cannot be a part of the gross pay"},
        {"Sub total", 4, 2, 3, 1, {}, "computed by the formula"},
        {"Months of year", 3, 3, 2, 1, {}, "months of service"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        newHead(c.name, c.source, c.method, c.computeOn, c.gross);
        newEquation(c.text);
        const QString message = refusal();
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.name)) && message.contains(QString::fromLatin1(c.why)))
            << message.toStdString();
        EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM PA_SALARY_HEADS")), QStringLiteral("0"));
        EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM PA_EARNNING_CALCULATIONS")), QStringLiteral("0"));
        // The refused rows are still pending in the dataset, not dropped by the failed save.
        EXPECT_GT(heads()->changeCount(), 0);
        // Clears the refused rows, or the next case would save them again and could be refused in
        // the name of this head.
        equations()->cancelUpdates();
        heads()->cancelUpdates();
    }
    // The same kinds of heads within their rules are saved.
    newHead("Earned basic outside gross", 2, 5, 0, 0);
    // Source 2 and method 5 as in "Earned basic in gross"; only the gross flag, now 0, makes the
    // difference.
    EXPECT_EQ(refusal(), QString());
    newHead("Overtime by 8 hours", 3, 5, 1);
    newEquation(QStringLiteral("8: hour limit to meet for earning the amount once only"), 1);
    EXPECT_EQ(refusal(), QString());
    EXPECT_EQ(one(QStringLiteral("SELECT SOURCES_OPERATIONS FROM PA_EARNNING_CALCULATIONS")),
              QStringLiteral("8: hour limit to meet for earning the amount once only"));
}

// Heads A and B, each an operand of the other, are refused naming both.
TEST_F(SalaryHeads, HeadsThatTakeTheirAmountsFromEachOtherAreRefused)
{
    addHeadRow(1, "Housing");
    heads()->refresh();
    newHead("Allowance A", 4, 2, 4);
    // Read before the save and used after it, as B's operand and to locate A, so the number has to
    // outlast the save.
    const int a = F(*heads(), "HEAD_ID").asInteger();
    newEquation({}, 0, 1);
    ASSERT_EQ(refusal(), QString());
    newHead("Allowance B", 4, 2, 4);
    // B takes from A and A from head 1: a chain without a loop, so this save passes.
    newEquation({}, 0, a);
    ASSERT_EQ(refusal(), QString());
    const int b = F(*heads(), "HEAD_ID").asInteger();

    // B is current after its save. The new operand has to go under A's equation, so A and then its
    // first equation are made current again.
    ASSERT_TRUE(heads()->locate(QStringLiteral("HEAD_ID"), a));
    equations()->first();
    operands()->append();
    // Closes the loop: A now takes from B, which already takes from A.
    F(*operands(), "HEAD_ID").setAsInteger(b);
    F(*operands(), "CALCULATION_METHOD").setAsInteger(4);
    operands()->post();
    const QString message = refusal();
    EXPECT_TRUE(message.contains(QStringLiteral("Allowance A")) && message.contains(QStringLiteral("Allowance B"))
                && message.contains(QStringLiteral("loop")))
        << message.toStdString();
    // The two rows are those of the earlier saves, head 1 under A and A under B; the operand that
    // closes the loop was not written.
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM PA_EARNNING_CALC_SOURCES")), QStringLiteral("2"));
}

// The database refuses the second equation of a new head: the head and its
// first equation are not in the book either.
TEST_F(SalaryHeads, AHeadIsSavedWithAllItsEquationsOrNotAtAll)
{
    addHeadRow(1, "Housing");
    // Takes number 50 in the book, so that the second new equation, given the same number below,
    // is refused there.
    execute(QStringLiteral("INSERT INTO PA_EARNNING_CALCULATIONS (EARNING_CALC_ID, HEAD_ID, FLAT_AMOUNT) VALUES (50, 1, 1)"));
    heads()->refresh();
    newHead("Transport", 3, 1);
    newEquation(QStringLiteral("1:Regular time+"));
    newEquation(QStringLiteral("10:Holiday+"));
    // Edits the equation appended last, "10:Holiday+"; the first one keeps its own number and
    // could be saved alone.
    equations()->edit();
    F(*equations(), "EARNING_CALC_ID").setAsInteger(50);
    equations()->post();
    EXPECT_TRUE(refusal().startsWith(QStringLiteral("Failed to update database server\n")));
    EXPECT_EQ(one(QStringLiteral("SELECT LIST(HEAD_ID) FROM PA_SALARY_HEADS")), QStringLiteral("1"));
    EXPECT_EQ(one(QStringLiteral("SELECT LIST(EARNING_CALC_ID) FROM PA_EARNNING_CALCULATIONS")), QStringLiteral("50"));
    // Mended, the same rows go in at the second try.
    equations()->edit();
    // 99 is free in the book. Only the number is mended; the head and the first equation are still
    // pending from the failed save.
    F(*equations(), "EARNING_CALC_ID").setAsInteger(99);
    equations()->post();
    EXPECT_EQ(refusal().toStdString(), "");
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM PA_EARNNING_CALCULATIONS C JOIN PA_SALARY_HEADS H"
                                 " ON H.HEAD_ID = C.HEAD_ID WHERE H.DESCRIPTION = 'Transport'")),
              QStringLiteral("2"));
}

// Another workstation holds a head while the user saves its new name and a
// new head: the save loses its race and runs again once the other has
// committed; both are in the book and nothing stays pending.
TEST_F(SalaryHeads, ASaveThatLostAHeadToAnotherWorkstationRunsAgain)
{
    addHeadRow(1, "Housing");
    heads()->refresh();
    ASSERT_TRUE(heads()->locate(QStringLiteral("HEAD_ID"), 1));
    heads()->edit();
    F(*heads(), "DESCRIPTION").setAsString(QStringLiteral("Housing allowance"));
    heads()->post();
    newHead("Transport", 3, 1);
    {
        // Writes the column's own value back, which holds row 1 without changing anything the
        // checks below read.
        HeldByAnother other(book.fixture.db(), QStringLiteral("UPDATE PA_SALARY_HEADS SET PAY_HD_TYPE = PAY_HD_TYPE WHERE HEAD_ID = 1"));
        // Without a row held the save would meet no rival and the test would prove nothing.
        ASSERT_EQ(other.changed(), 1);
        EXPECT_EQ(refusal().toStdString(), "");
    }
    EXPECT_EQ(one(QStringLiteral("SELECT LIST(DESCRIPTION, '|') FROM (SELECT DESCRIPTION FROM PA_SALARY_HEADS ORDER BY HEAD_ID)")),
              QStringLiteral("Housing allowance|Transport"));
    EXPECT_EQ(heads()->changeCount(), 0);
}

// Heads 7, 3, 5 arranged 5, 7, 3 become 1, 2, 3 and the employees' heads
// follow; a failure at the last renumbering leaves every number as it was;
// a head left out of the order follows the others.
TEST_F(SalaryHeads, TheHeadsAreRenumberedAllTogetherOrNotAtAll)
{
    // The amount is 100 times the first number, so it still tells whose row it is after the
    // renumbering: 700 belongs to Seven.
    for (const auto& [id, name] : {std::pair(7, "Seven"), std::pair(3, "Three"), std::pair(5, "Five")}) {
        addHeadRow(id, name);
        execute(QStringLiteral("INSERT INTO PA_EMP_SALARY_HEADS (EMPLOYEE_ID, HEAD_ID, AMOUNT) VALUES (1, %1, %2)").arg(id).arg(id * 100));
    }
    // The inner query sorts by number before LIST joins the rows, giving text such as "Three=3
    // Five=5 Seven=7".
    const QString numbered = QStringLiteral("SELECT LIST(DESCRIPTION || '=' || HEAD_ID, ' ') FROM (SELECT DESCRIPTION, HEAD_ID"
                                            " FROM PA_SALARY_HEADS ORDER BY HEAD_ID)");
    const QString employeeHeads = QStringLiteral("SELECT LIST(HEAD_ID || ':' || CAST(AMOUNT AS INTEGER), ' ') FROM (SELECT"
                                                 " HEAD_ID, AMOUNT FROM PA_EMP_SALARY_HEADS ORDER BY HEAD_ID)");

    execute(QStringLiteral("CREATE EXCEPTION E_FORCED 'forced'"));
    // Raises when an update leaves a head with number 3, the last of the three numbers to be given
    // out.
    execute(QStringLiteral("CREATE TRIGGER T_FORCED FOR PA_SALARY_HEADS BEFORE UPDATE AS BEGIN"
                           " IF (NEW.HEAD_ID = 3) THEN EXCEPTION E_FORCED; END"));
    EXPECT_THROW(SalaryHeadServices::ArrangeHeads(book.conn(), {5, 7, 3}), AppError);
    EXPECT_EQ(one(numbered), QStringLiteral("Three=3 Five=5 Seven=7"));
    EXPECT_EQ(one(employeeHeads), QStringLiteral("3:300 5:500 7:700"));
    // The arrangements below give out number 3 too, and would fail on the trigger.
    execute(QStringLiteral("DROP TRIGGER T_FORCED"));

    try {
        // 9 is in no row. Head 5 stands before it in the order, so the unchanged numbers checked
        // next show that no part of the order was kept.
        SalaryHeadServices::ArrangeHeads(book.conn(), {5, 9, 3});
        ADD_FAILURE() << "an unknown head was arranged";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Head was not found"));
    }
    EXPECT_EQ(one(numbered), QStringLiteral("Three=3 Five=5 Seven=7"));

    SalaryHeadServices::ArrangeHeads(book.conn(), {5, 7, 3});
    // The place in the order becomes the number: 5 to 1, 7 to 2, 3 to 3.
    EXPECT_EQ(one(numbered), QStringLiteral("Five=1 Seven=2 Three=3"));
    EXPECT_EQ(one(employeeHeads), QStringLiteral("1:500 2:700 3:300"));

    // Seven (now 2) left out of the order: after the others.
    SalaryHeadServices::ArrangeHeads(book.conn(), {3, 1});
    // The order holds the current numbers, not the first ones: 3 is Three and 1 is Five. They
    // become 1 and 2, numbers that Five and Seven held until then, and Seven moves to 3.
    EXPECT_EQ(one(numbered), QStringLiteral("Three=1 Five=2 Seven=3"));
}

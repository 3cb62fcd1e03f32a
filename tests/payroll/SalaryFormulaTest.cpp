/*
 * Checks how the formula text of a salary head is read, written and refused, which combinations of
 * head settings may be saved, and how circular dependencies between heads are caught. Helpers
 * build heads and equations in memory, so no test needs a database. Texts go through
 * ReadSourcesOperations into a variant and back through WriteSourcesOperations, which must give
 * the same text again. Dependencies are tested twice: as a graph over a whole list of heads, and
 * by a guard that follows the heads entered while one is evaluated. Refusals arrive as AppError,
 * and the tests look for the head's name and number in the message.
 */
#include "payroll/SalaryFormula.h"
#include "payroll/SalaryHeads.h"
#include "platform/core/AppError.h"

#include <gtest/gtest.h>

namespace {

// Source and method together choose how the text is read. Here source 3 reads day types with
// method 1, a duration with method 3 and an hour limit with method 5, while source 4 with method 2
// reads a bracketed list.
SalaryHead headOf(int id, const char* name, int source, int method)
{
    SalaryHead head;
    head.HeadId = id;
    head.Description = QString::fromUtf8(name);
    head.HeadElementSource = source;
    head.CalculationMethod = method;
    return head;
}

// The flat amount matters to an hour limit, where 0 goes with the every-time phrase and 1 with the
// once-only phrase. The other forms leave it at 0.
SalaryHeadEquation equationOf(const QString& text, int flat = 0)
{
    SalaryHeadEquation equation;
    equation.SourcesOperations = text;
    equation.FlatAmount = flat;
    return equation;
}

// Gives the message of the refusal, or an empty string when the text was read. A text accepted by
// mistake therefore fails the caller's search for a name in the message.
QString refusal(const SalaryHead& head, const SalaryHeadEquation& equation)
{
    try {
        ReadSourcesOperations(head, equation);
    } catch (const AppError& e) {
        return e.message();
    }
    return {};
}

TEST(SalaryFormula, DayTypesReadAndWriteBack)
{
    const SalaryHead head = headOf(4, "Attendance", 3, 1);
    const SourcesFormula formula = ReadSourcesOperations(head, equationOf(QStringLiteral("1:Regular time+10:Holiday+")));
    // get_if gives null when the variant holds another form, so the assertion below ends the test
    // before the pointer is used.
    const auto* days = std::get_if<DayTypeFormula>(&formula);
    ASSERT_NE(days, nullptr);
    EXPECT_FALSE(days->Bracketed);
    // An operator belongs to the term before it: "1:Regular time+" is code 1, its caption and Add.
    // The closing plus is thus part of the Holiday term, not a leftover.
    const std::vector<DayTypeTerm> expected = {{1, QStringLiteral("Regular time"), FormulaOp::Add},
                                               {10, QStringLiteral("Holiday"), FormulaOp::Add}};
    EXPECT_EQ(days->Terms, expected);
    EXPECT_EQ(WriteSourcesOperations(formula), QStringLiteral("1:Regular time+10:Holiday+"));

    // Arabic captions, every operator, a bracketed list and a code of two digits.
    const QString arabic = QStringLiteral("[1:وقت عادي-10:عطلة رسمية*6:مرض/12:أمومة+]");
    // Source 4 with method 2 takes its list in brackets. The brackets are remembered in the
    // formula, so writing it back restores them and the whole text can be compared.
    const SourcesFormula bracketed = ReadSourcesOperations(headOf(5, "Computed", 4, 2), equationOf(arabic));
    const auto& terms = std::get<DayTypeFormula>(bracketed).Terms;
    ASSERT_EQ(terms.size(), 4u);
    EXPECT_EQ(terms[0].Op, FormulaOp::Subtract);
    EXPECT_EQ(terms[1].Op, FormulaOp::Multiply);
    EXPECT_EQ(terms[2].Op, FormulaOp::Divide);
    EXPECT_EQ(terms[3].Code, 12);
    EXPECT_EQ(WriteSourcesOperations(bracketed), arabic);
}

TEST(SalaryFormula, HourLimitAndDurationFollowTheirForms)
{
    const SalaryHead overtime = headOf(6, "Overtime", 3, 5);
    // The text is the number of hours followed directly by the phrase, and the phrase has to agree
    // with the flat amount passed beside it.
    const QString every = QStringLiteral("8") + QLatin1String(HourLimitEveryTimePhrase);
    const SourcesFormula limit = ReadSourcesOperations(overtime, equationOf(every, 0));
    // The parentheses around the braces keep the macro from taking the comma inside them as the
    // end of its argument.
    EXPECT_EQ(std::get<HourLimitFormula>(limit), (HourLimitFormula{8, false}));
    EXPECT_EQ(WriteSourcesOperations(limit), every);
    const QString once = QStringLiteral("12") + QLatin1String(HourLimitOnceOnlyPhrase);
    EXPECT_EQ(std::get<HourLimitFormula>(ReadSourcesOperations(overtime, equationOf(once, 1))),
              (HourLimitFormula{12, true}));

    const SalaryHead option = headOf(7, "Assignment", 3, 3);
    EXPECT_EQ(std::get<DurationFormula>(ReadSourcesOperations(option, equationOf(QStringLiteral("Duration ID=03")))).DurationId, 3);
    // The number is written with at least two digits: 9 becomes "09" and 10 stays as it is.
    // Reading "03" above gives plain 3.
    EXPECT_EQ(WriteSourcesOperations(DurationFormula{9}), QStringLiteral("Duration ID=09"));
    EXPECT_EQ(WriteSourcesOperations(DurationFormula{10}), QStringLiteral("Duration ID=10"));

    // Empty texts hold nothing; heads of sources 1 and 2 never read theirs.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(ReadSourcesOperations(option, equationOf({}))));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        ReadSourcesOperations(headOf(8, "Flat", 2, 1), equationOf(QStringLiteral("anything")))));
    // A list without terms is written as empty text even when marked as bracketed, not as "[]",
    // which the next test expects to be refused for a day type head.
    EXPECT_EQ(WriteSourcesOperations(DayTypeFormula{true, {}}), QString());
}

TEST(SalaryFormula, OtherTextsAreRefusedNamingTheHead)
{
    const QString every = QLatin1String(HourLimitEveryTimePhrase);
    struct Case {
        int method;
        const char* text;
        int flat;
    } const cases[] = {
        {1, "1;x", 0},
        {1, "1:Regular time", 0},          // no operator after the last term
        {1, "15:Holiday+", 0},             // no such day type
        {1, ":Holiday+", 0},
        {1, "1:+", 0},                     // no caption
        {1, "[1:Regular time+", 0},
        {1, "[]", 0},
        {2, "1:Regular time+", 0},         // a computed value needs the brackets
        {3, "Duration ID=3", 0},
        {3, "Duration ID=123", 0},
        {3, "Duration=03", 0},
        {5, "x: hour limit", 0},
        {5, "8: hour limit to meet for earning the amount once only", 0},  // the phrase of the other flag
        {5, "8", 0},
        {4, "1:Regular time+", 0},         // task completion reads no text
    };
    // The source stays 3, so the method alone decides which form each text is held against. Every
    // refusal must name the head as "Night shift (9)".
    for (const Case& c : cases) {
        const SalaryHead head = headOf(9, "Night shift", 3, c.method);
        const QString message = refusal(head, equationOf(QString::fromUtf8(c.text), c.flat));
        EXPECT_TRUE(message.contains(QStringLiteral("Night shift (9)"))) << c.text << ": " << message.toStdString();
    }
    // An hour limit of 0 is refused as such.
    const QString zero = refusal(headOf(9, "Night shift", 3, 5), equationOf(QStringLiteral("0") + every));
    // The phrase fits the flat amount of 0, so only the number is wrong; looking for "above 0"
    // tells this refusal from one about the form of the text.
    EXPECT_TRUE(zero.contains(QStringLiteral("above 0"))) << zero.toStdString();
    // A head is checked equation by equation.
    SalaryHead head = headOf(9, "Night shift", 3, 1);
    // The first equation is valid and the second is not, so a check that stopped after the first
    // would let this head through.
    head.Equations = {equationOf(QStringLiteral("1:Regular time+")), equationOf(QStringLiteral("1;x"))};
    EXPECT_THROW(CheckSourcesOperations(head), AppError);
}

TEST(SalaryFormula, HeadRulesOfTheSave)
{
    // The rows for source 2 with method 4 differ only in the gross pay flag, and that flag alone
    // turns the outcome from accepted to refused. Method 2 with the flag set stays accepted for
    // the same source.
    struct {
        int source, method, computeOn;
        bool gross;
        bool refused;
    } const cases[] = {
        {4, 2, 1, true, false}, {4, 2, 4, true, false}, {3, 2, 2, true, true}, {1, 2, 3, true, true},
        {2, 4, 0, true, true},  {2, 5, 0, true, true},  {2, 4, 0, false, false}, {2, 2, 0, true, false},
    };
    for (const auto& c : cases) {
        SalaryHead head = headOf(11, "Allowance", c.source, c.method);
        head.ComputeOn = c.computeOn;
        head.GrosspayComponent = c.gross;
        if (c.refused)
            EXPECT_THROW(CheckSalaryHeadRules(head), AppError) << c.source << " " << c.method << " " << c.computeOn;
        else
            EXPECT_NO_THROW(CheckSalaryHeadRules(head)) << c.source << " " << c.method << " " << c.computeOn;
    }
}

// Builds a computed head with one equation whose operands are numbered from 1 in the order given.
// With no operands the head still has its equation, which then leads to no other head.
SalaryHead headWithOperands(int id, const char* name, std::vector<int> operands)
{
    SalaryHead head = headOf(id, name, 4, 2);
    SalaryHeadEquation equation;
    int item = 0;
    for (int operand : operands)
        equation.Operands.push_back({++item, operand, 1, false});
    head.Equations.push_back(equation);
    return head;
}

TEST(SalaryFormula, OperandCyclesAreRefusedNamingTheHeads)
{
    // Insurance uses Basic directly and again through Housing. Meeting a head twice by different
    // ways is not a loop, so the search must come back empty.
    const std::vector<SalaryHead> chain = {headWithOperands(1, "Basic", {}), headWithOperands(2, "Housing", {1}),
                                           headWithOperands(3, "Insurance", {1, 2})};
    EXPECT_TRUE(FindOperandCycle(OperandGraphOf(chain)).empty());
    EXPECT_NO_THROW(CheckOperandCycles(chain));

    const std::vector<SalaryHead> loop = {headWithOperands(1, "A", {2}), headWithOperands(2, "B", {1})};
    // The cycle is listed with its first head repeated at the end: 1 uses 2 and 2 uses 1, giving
    // 1, 2, 1.
    EXPECT_EQ(FindOperandCycle(OperandGraphOf(loop)), (std::vector<int>{1, 2, 1}));
    try {
        CheckOperandCycles(loop);
        ADD_FAILURE() << "a loop was accepted";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("A (1)")) && e.message().contains(QStringLiteral("B (2)")))
            << e.message().toStdString();
    }
    // A head of its own formula, and a loop reached from outside it.
    EXPECT_EQ(FindOperandCycle(OperandGraphOf({headWithOperands(4, "Self", {4})})), (std::vector<int>{4, 4}));
    // Start leads into the loop but is no part of it. From 1 the way goes to 2, 3 and back to 2,
    // and only 2, 3, 2 is reported.
    const std::vector<SalaryHead> tail = {headWithOperands(1, "Start", {2}), headWithOperands(2, "B", {3}),
                                          headWithOperands(3, "C", {2})};
    EXPECT_EQ(FindOperandCycle(OperandGraphOf(tail)), (std::vector<int>{2, 3, 2}));
}

TEST(SalaryFormula, EvaluationGuardStopsLoopsAndDeepChains)
{
    FormulaEvalGuard guard;
    {
        // A scope enters its head when constructed and leaves it when destroyed, so the guard's
        // depth follows the C++ blocks.
        FormulaEvalGuard::Scope a(guard, 1, QStringLiteral("A (1)"));
        FormulaEvalGuard::Scope b(guard, 2, QStringLiteral("B (2)"));
        try {
            // The constructor throws here, so no destructor will run for this scope. It must leave
            // the guard as it was, which the depth of 2 below confirms.
            FormulaEvalGuard::Scope again(guard, 1, QStringLiteral("A (1)"));
            ADD_FAILURE() << "a head was entered twice";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("A (1) -> B (2) -> A (1)"))) << e.message().toStdString();
        }
        EXPECT_EQ(guard.depth(), 2);
    }
    EXPECT_EQ(guard.depth(), 0);

    // The scopes are held by pointer so that they all stay entered at once. Their ids differ, so
    // the refusal that follows the loop comes from the depth and not from a repeated head.
    std::vector<std::unique_ptr<FormulaEvalGuard::Scope>> scopes;
    for (int id = 1; id <= FormulaEvalGuard::MaxDepth; ++id)
        scopes.push_back(std::make_unique<FormulaEvalGuard::Scope>(guard, id, QString::number(id)));
    EXPECT_THROW(FormulaEvalGuard::Scope(guard, 99, QStringLiteral("99")), AppError);
    scopes.clear();
    EXPECT_EQ(guard.depth(), 0);
}

} // namespace

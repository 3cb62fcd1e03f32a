/*
 * Operation texts are parsed into typed structures and written back, and the links between salary
 * heads are checked for loops. ReadSourcesOperations picks a parser by the head's calculation
 * method, and every parser reports bad input through refuseText, which throws. Loops are looked
 * for in two ways: CheckOperandCycles searches the operand graph of a whole set of heads, while
 * FormulaEvalGuard watches the chain of heads entered during an evaluation. The parsers share
 * readNumber, which moves the caller's position forward past the digits it took.
 */
#include "payroll/SalaryFormula.h"

#include "foundation/Translate.h"
#include "payroll/SalaryHeads.h"
#include "platform/core/AppError.h"

#include <QStringList>
#include <algorithm>
#include <set>

// Both phrases are part of the text itself and are compared exactly, so changing one character
// makes texts that already hold the phrase unreadable. ShownSourcesOperations also relies on the
// leading colon and blank.
const char* const HourLimitEveryTimePhrase = ": hour limit to meet for earning the amount for every limit occurance";
const char* const HourLimitOnceOnlyPhrase = ": hour limit to meet for earning the amount once only";

namespace {

const QString DurationPrefix = QStringLiteral("Duration ID=");
constexpr int MaxDayTypeCode = 14;

[[noreturn]] void refuseText(const SalaryHead& head, const QString& text, const char* why)
{
    throw AppError(tr("Salary head %1: the operation text \"%2\" is not valid: %3")
                       .arg(SalaryHeadName(head), text, tr(why)));
}

bool isOperator(QChar c)
{
    return c == u'+' || c == u'-' || c == u'*' || c == u'/';
}

// Whole number of at most maxDigits digits at pos; -1 when there is none.
int readNumber(const QString& text, qsizetype& pos, int maxDigits)
{
    int value = 0;
    int digits = 0;
    while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9') {
        // The digit limit also keeps the value within int: callers ask for at most 9 digits, and
        // 999999999 still fits. A longer number is refused rather than cut.
        if (++digits > maxDigits)
            return -1;
        value = value * 10 + (text[pos].unicode() - u'0');
        ++pos;
    }
    return digits == 0 ? -1 : value;
}

// For "[1:Regular time+10:Holiday+]" the brackets are stripped, then each round takes a code, a
// colon, a caption and the operator closing the term. The result is two terms, codes 1 and 10,
// both with Add.
DayTypeFormula readDayTypes(const SalaryHead& head, const QString& text, bool mustBracket)
{
    DayTypeFormula formula;
    QString body = text;
    formula.Bracketed = body.startsWith(u'[');
    if (formula.Bracketed) {
        if (!body.endsWith(u']') || body.size() < 2)
            refuseText(head, text, "the day types are not closed by \"]\"");
        body = body.mid(1, body.size() - 2);
    } else if (mustBracket) {
        refuseText(head, text, "a computed value lists its day types inside \"[\" and \"]\"");
    }
    qsizetype pos = 0;
    while (pos < body.size()) {
        DayTypeTerm term;
        term.Code = readNumber(body, pos, 2);
        if (term.Code < 0 || term.Code > MaxDayTypeCode)
            refuseText(head, text, "each day type starts with its code from 0 to 14");
        if (pos >= body.size() || body[pos] != u':')
            refuseText(head, text, "a day type's code is followed by \":\"");
        const qsizetype start = ++pos;
        // The caption runs up to the next operator character, so it cannot contain one.
        // "1:Half-day+" is cut at "-", and the next term then fails because "day" does not start
        // with a code.
        while (pos < body.size() && !isOperator(body[pos]))
            ++pos;
        term.Caption = body.mid(start, pos - start).trimmed();
        if (term.Caption.isEmpty() || term.Caption.contains(u':') || term.Caption.contains(u'[')
            || term.Caption.contains(u']'))
            refuseText(head, text, "a day type's caption is missing or holds \":\", \"[\" or \"]\"");
        // The last term needs its operator too: "1:Regular time" without a trailing sign is
        // refused.
        if (pos >= body.size())
            refuseText(head, text, "each day type ends with \"+\", \"-\", \"*\" or \"/\"");
        term.Op = FormulaOp(body[pos].toLatin1());
        ++pos;
        formula.Terms.push_back(term);
    }
    // Reached by "[]", whose body is empty once the brackets are gone.
    if (formula.Terms.empty())
        refuseText(head, text, "no day type is listed");
    return formula;
}

HourLimitFormula readHourLimit(const SalaryHead& head, const SalaryHeadEquation& equation, const QString& text)
{
    HourLimitFormula formula;
    qsizetype pos = 0;
    const int hours = readNumber(text, pos, 9);
    if (hours < 0)
        refuseText(head, text, "the hour limit is a whole number of hours");
    if (hours == 0)
        throw AppError(tr("Salary head %1: the hour limit has to be above 0").arg(SalaryHeadName(head)));
    formula.Hours = hours;
    formula.OnceOnly = equation.FlatAmount == 1;
    if (equation.FlatAmount != 0 && equation.FlatAmount != 1)
        refuseText(head, text, "an hour limit needs the flat amount set or cleared");
    const QString phrase = text.mid(pos);
    // The phrase and FLAT_AMOUNT state the same choice twice and have to agree. Changing the flag
    // without rewriting the text makes the equation unreadable.
    if (phrase != QLatin1String(formula.OnceOnly ? HourLimitOnceOnlyPhrase : HourLimitEveryTimePhrase))
        refuseText(head, text, "the phrase after the hour limit does not match the flat amount");
    return formula;
}

DurationFormula readDuration(const SalaryHead& head, const QString& text)
{
    // The exact length forces the leading zero: "Duration ID=07" gives 7, while "Duration ID=7" is
    // refused. The position check below catches a non-digit in second place, as in "7x".
    if (!text.startsWith(DurationPrefix) || text.size() != DurationPrefix.size() + 2)
        refuseText(head, text, "a duration is \"Duration ID=\" and two digits");
    qsizetype pos = DurationPrefix.size();
    const int id = readNumber(text, pos, 2);
    if (id < 0 || pos != text.size())
        refuseText(head, text, "a duration is \"Duration ID=\" and two digits");
    return DurationFormula{id};
}

} // namespace

const std::vector<DayTypeChoice>& DayTypeChoices()
{
    // The order is that of the list, not of the codes. The parser accepts every code from 0 to 14,
    // so a text may hold day types that are not offered here.
    static const std::vector<DayTypeChoice> choices = {
        {1, "Regular time"}, {3, "Weekend"}, {10, "Holiday"}, {6, "Sick time"}, {11, "Vacation"}, {12, "Maternity"},
    };
    return choices;
}

SourcesFormula ReadSourcesOperations(const SalaryHead& head, const SalaryHeadEquation& equation)
{
    const QString text = equation.SourcesOperations.trimmed();
    // For heads of other sources the text is ignored without being checked, whatever it holds.
    if (text.isEmpty() || (head.HeadElementSource != 3 && head.HeadElementSource != 4))
        return std::monostate{};
    switch (head.CalculationMethod) {
    case 1:
        return readDayTypes(head, text, false);
    case 2:
        return readDayTypes(head, text, true);
    case 3:
        return readDuration(head, text);
    case 5:
        return readHourLimit(head, equation, text);
    default:
        refuseText(head, text, "this calculation method takes no operation text");
    }
}

void CheckSourcesOperations(const SalaryHead& head)
{
    for (const SalaryHeadEquation& equation : head.Equations)
        ReadSourcesOperations(head, equation);
}

void CheckSalaryHeadRules(const SalaryHead& head)
{
    CheckSourcesOperations(head);
    const int source = head.HeadElementSource, method = head.CalculationMethod;
    // A COMPUTE_ON of 0 passes as well as 1 and 4.
    if (source != 2 && method == 2 && head.ComputeOn != 1 && head.ComputeOn != 4 && head.ComputeOn != 0)
        throw AppError(tr("Salary head %1: a computed value is computed by the formula of its deductions or of its earnings")
                           .arg(SalaryHeadName(head)));
    if (source == 2 && (method == 4 || method == 5) && head.GrosspayComponent)
        throw AppError(tr("Salary head %1: a percent of the gross or of the earned basic pay cannot be a part of the gross pay")
                           .arg(SalaryHeadName(head)));
}

// An empty structure gives an empty text, and so does a bracketed list without terms, since "[]"
// could not be read back. Blanks around a caption were trimmed on reading, so "1: Holiday +" comes
// back as "1:Holiday+".
QString WriteSourcesOperations(const SourcesFormula& formula)
{
    if (const auto* days = std::get_if<DayTypeFormula>(&formula)) {
        QString text;
        for (const DayTypeTerm& term : days->Terms)
            text += QString::number(term.Code) + u':' + term.Caption + QChar(char(term.Op));
        return days->Bracketed && !text.isEmpty() ? u'[' + text + u']' : text;
    }
    if (const auto* limit = std::get_if<HourLimitFormula>(&formula))
        return QString::number(limit->Hours)
            + QLatin1String(limit->OnceOnly ? HourLimitOnceOnlyPhrase : HourLimitEveryTimePhrase);
    if (const auto* duration = std::get_if<DurationFormula>(&formula))
        return DurationPrefix + QStringLiteral("%1").arg(duration->DurationId, 2, 10, QChar(u'0'));
    return {};
}

OperandGraph OperandGraphOf(const std::vector<SalaryHead>& heads)
{
    OperandGraph graph;
    for (const SalaryHead& head : heads) {
        // The entry is created even for a head without operands. An operand named by several
        // equations is kept once, in the order first met.
        std::vector<int>& operands = graph[head.HeadId];
        for (const SalaryHeadEquation& equation : head.Equations)
            for (const SalaryHeadOperand& operand : equation.Operands)
                if (std::find(operands.begin(), operands.end(), operand.HeadId) == operands.end())
                    operands.push_back(operand.HeadId);
    }
    return graph;
}

std::vector<int> FindOperandCycle(const OperandGraph& graph)
{
    // Depth-first walk; a head met again on the current path closes a cycle.
    std::set<int> done;
    std::vector<int> path;
    // Each entry holds a head and the index of its next operand to visit. The stack and the path
    // grow and shrink together, so the path is always the chain from the root to the head on top.
    std::vector<std::pair<int, std::size_t>> stack;
    for (const auto& [root, unused] : graph) {
        if (done.count(root))
            continue;
        stack.push_back({root, 0});
        path.push_back(root);
        while (!stack.empty()) {
            auto& [head, next] = stack.back();
            const auto found = graph.find(head);
            // An operand with no entry in the graph counts as a head without operands and is
            // simply finished.
            if (found == graph.end() || next >= found->second.size()) {
                done.insert(head);
                stack.pop_back();
                path.pop_back();
                continue;
            }
            // The index has to advance before the push below, because growing the vector can
            // invalidate the references head and next.
            const int operand = found->second[next++];
            const auto onPath = std::find(path.begin(), path.end(), operand);
            if (onPath != path.end()) {
                // Only the loop is returned, without the heads leading to it. With 1 -> 2, 2 -> 3
                // and 3 -> 2 the path is 1, 2, 3 when 2 is met again, and the result is 2, 3, 2.
                std::vector<int> cycle(onPath, path.end());
                cycle.push_back(operand);
                return cycle;
            }
            // A finished head is known to lead to no loop, so heads shared by several others are
            // walked once.
            if (!done.count(operand)) {
                stack.push_back({operand, 0});
                path.push_back(operand);
            }
        }
    }
    return {};
}

void CheckOperandCycles(const std::vector<SalaryHead>& heads)
{
    const std::vector<int> cycle = FindOperandCycle(OperandGraphOf(heads));
    if (cycle.empty())
        return;
    QStringList names;
    for (int id : cycle) {
        const auto head = std::find_if(heads.begin(), heads.end(), [id](const SalaryHead& h) { return h.HeadId == id; });
        names << (head != heads.end() ? SalaryHeadName(*head) : QString::number(id));
    }
    throw AppError(tr("Salary heads take their amounts from each other in a loop: %1").arg(names.join(QStringLiteral(" -> "))));
}

// Both refusals come before the push. A constructor that throws runs no destructor, so the path
// stays as it was. With 16 heads on the path, entering a 17th is refused. A head may be entered
// again once its earlier scope has ended, so two heads can use the same operand.
FormulaEvalGuard::Scope::Scope(FormulaEvalGuard& guard, int headId, const QString& headName) : m_guard(guard)
{
    auto& path = guard.m_path;
    const bool again = std::any_of(path.begin(), path.end(), [headId](const Step& s) { return s.HeadId == headId; });
    if (again || int(path.size()) >= MaxDepth) {
        QStringList names;
        for (const Step& step : path)
            names << step.Name;
        names << headName;
        const QString chain = names.join(QStringLiteral(" -> "));
        if (again)
            throw AppError(tr("Salary heads take their amounts from each other in a loop: %1").arg(chain));
        throw AppError(tr("Salary heads take their amounts through more than 16 other heads: %1").arg(chain));
    }
    path.push_back({headId, headName});
}

FormulaEvalGuard::Scope::~Scope()
{
    // Removes the last step whichever it is, so scopes must end in the reverse order of their
    // creation, and the guard must outlive them.
    m_guard.m_path.pop_back();
}

QString ShownSourcesOperations(const QString& text)
{
    for (const char* phrase : {HourLimitEveryTimePhrase, HourLimitOnceOnlyPhrase}) {
        // For "8" followed by the once-only phrase, "8" is kept, ": " is added again and the rest
        // is translated without its first two characters. Other texts come back unchanged.
        const QString english = QString::fromLatin1(phrase);
        if (text.endsWith(english))
            return text.left(text.size() - english.size()) + QStringLiteral(": ")
                   + TranslateMessageText(english.mid(2));
    }
    return text;
}

#pragma once

#include <QString>
#include <map>
#include <variant>
#include <vector>

struct SalaryHead;
struct SalaryHeadEquation;

// The operation text of an equation (SOURCES_OPERATIONS) read into a
// structure. What the text holds follows from the head's method:
// - method 1 (daily attendance) and 2 (computed value): day types, each a
//   code 0..14, ":", a caption and an operator "+", "-", "*" or "/", as in
//   "1:Regular time+10:Holiday+"; method 1 may and method 2 must enclose
//   the list in "[" and "]";
// - method 5 (hourly attendance): a whole hour limit above 0, ":" and the
//   phrase that the equation's FLAT_AMOUNT selects;
// - method 3 (one value from several options): "Duration ID=" and two
//   digits.
// An empty text holds nothing. Only heads of sources 3 and 4 read the text.

enum class FormulaOp : char { Add = '+', Subtract = '-', Multiply = '*', Divide = '/' };

struct DayTypeTerm {
    int Code = 0;
    QString Caption;
    FormulaOp Op = FormulaOp::Add;  // the sign written after the term
    bool operator==(const DayTypeTerm&) const = default;
};

struct DayTypeFormula {
    bool Bracketed = false;
    std::vector<DayTypeTerm> Terms;
    bool operator==(const DayTypeFormula&) const = default;
};

struct HourLimitFormula {
    int Hours = 0;
    bool OnceOnly = false;  // FLAT_AMOUNT 1: the amount once, not per limit
    bool operator==(const HourLimitFormula&) const = default;
};

struct DurationFormula {
    int DurationId = 0;  // 0..99, written as two digits
    bool operator==(const DurationFormula&) const = default;
};

using SourcesFormula = std::variant<std::monostate, DayTypeFormula, HourLimitFormula, DurationFormula>;

// The day types the chooser offers, in the order the text lists them:
// regular time, weekend, holiday, sick time, vacation, maternity.
struct DayTypeChoice {
    int Code;
    const char* Caption;  // English; the text takes it translated
};
const std::vector<DayTypeChoice>& DayTypeChoices();

// The phrases after the hour limit: FLAT_AMOUNT 0 and 1.
extern const char* const HourLimitEveryTimePhrase;
extern const char* const HourLimitOnceOnlyPhrase;

// Reads the text of the equation of the head by the head's method; raises
// AppError naming the head and the text when the text is not valid.
SourcesFormula ReadSourcesOperations(const SalaryHead& head, const SalaryHeadEquation& equation);
// Reads every equation of the head (ReadSourcesOperations).
void CheckSourcesOperations(const SalaryHead& head);
// The rules a head is saved by, beyond its texts (CheckSourcesOperations,
// run first): a computed value (method 2 of sources 1, 3 and 4) is based on
// the deduction or earning formula (COMPUTE_ON 1 or 4), and a percent of
// the gross or of the earned basic pay (source 2, methods 4 and 5) is no
// part of the gross pay itself. Raises AppError naming the head.
void CheckSalaryHeadRules(const SalaryHead& head);
// The text of a structure: the reverse of ReadSourcesOperations.
QString WriteSourcesOperations(const SourcesFormula& formula);
// The text as the user reads it: the phrase after an hour limit, kept in
// English in the text, in the interface language.
QString ShownSourcesOperations(const QString& text);

// The operand heads of each head (HEAD_ID -> the HEAD_IDs its equations'
// operands name).
using OperandGraph = std::map<int, std::vector<int>>;
OperandGraph OperandGraphOf(const std::vector<SalaryHead>& heads);
// A chain of heads that leads back to its first one (the first head
// repeated at the end), or empty when the graph has no cycle.
std::vector<int> FindOperandCycle(const OperandGraph& graph);
// Raises AppError naming the heads of a cycle of the heads' operands.
void CheckOperandCycles(const std::vector<SalaryHead>& heads);

// The guard of the evaluation of operand heads: a head met again while it
// is being computed, or a chain deeper than MaxDepth, raises AppError
// naming the heads. Scope enters a head for its lifetime.
class FormulaEvalGuard {
public:
    static constexpr int MaxDepth = 16;

    class Scope {
    public:
        Scope(FormulaEvalGuard& guard, int headId, const QString& headName);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        FormulaEvalGuard& m_guard;
    };

    int depth() const { return int(m_path.size()); }

private:
    struct Step {
        int HeadId;
        QString Name;
    };
    std::vector<Step> m_path;
};

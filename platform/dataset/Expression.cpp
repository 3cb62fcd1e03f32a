/*
 * Parses and evaluates filter and aggregate expressions by holding compiled term trees. A row
 * expression keeps one immutable tree that its copies share. An aggregate expression works in two
 * steps: rows are added to one running total per aggregate, then the totals become values that the
 * outer arithmetic reads as fields of a row. The totals live in the expression or with the caller,
 * and both ways run through the same add and result code.
 */
#include "platform/dataset/Expression.h"

#include "platform/dataset/ExpressionCompiler.h"

#include <vector>

using namespace ExpressionImpl;

namespace {

// The results of the aggregates, read by the outer arithmetic as fields.
class ResultRow final : public ExpressionRow {
public:
    explicit ResultRow(std::vector<QVariant> values) : m_values(std::move(values)) {}
    QVariant fieldValue(int index) const override { return m_values[size_t(index)]; }

private:
    std::vector<QVariant> m_values;
};

}

struct Expression::Node {
    TermPtr term;
};

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(const Expression&) = default;
Expression& Expression::operator=(const Expression&) = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

Expression Expression::parse(const QString& text, const ExpressionFieldResolver& resolve, const ExpressionOptions& options)
{
    Expression e;
    e.m_text = text;
    // Blank text leaves the root null, while text() still returns the blanks; compile() would
    // throw on it.
    if (!text.trimmed().isEmpty())
        e.m_root = std::make_shared<const Node>(Node{compile(text, "filter", resolve, options, nullptr)});
    return e;
}

bool Expression::isEmpty() const
{
    return !m_root;
}

QString Expression::text() const
{
    return m_text;
}

QVariant Expression::evaluate(const ExpressionRow& row) const
{
    return m_root ? toVariant(m_root->term->eval(row)) : QVariant();
}

bool Expression::accepts(const ExpressionRow& row) const
{
    if (!m_root)
        return true;
    const Value v = m_root->term->eval(row);
    // A null or non-Boolean result rejects the row, so a filter that is just an integer field
    // passes nothing, even where the field holds 1.
    return v.kind == Kind::Bool && v.i != 0;
}

struct AggregateExpression::State {
    QString text;
    std::vector<Aggregate> aggregates;
    TermPtr outer;
    AggregateTotals totals; // those of reset(), accumulate() and result()
};

// Defaulted here, where State is complete, because unique_ptr must see the whole type to destroy
// it.
AggregateExpression::AggregateExpression() = default;
AggregateExpression::~AggregateExpression() = default;
AggregateExpression::AggregateExpression(AggregateExpression&&) noexcept = default;
AggregateExpression& AggregateExpression::operator=(AggregateExpression&&) noexcept = default;

AggregateExpression AggregateExpression::parse(const QString& text, const ExpressionFieldResolver& resolve)
{
    auto state = std::make_unique<State>();
    state->text = text;
    state->outer = compile(text, "aggregate", resolve, {}, &state->aggregates);
    state->totals.resize(state->aggregates.size());
    AggregateExpression e;
    e.m_state = std::move(state);
    return e;
}

QString AggregateExpression::text() const
{
    return m_state ? m_state->text : QString();
}

void AggregateExpression::reset()
{
    if (m_state)
        m_state->totals = emptyTotals();
}

void AggregateExpression::accumulate(const ExpressionRow& row)
{
    if (m_state)
        add(m_state->totals, row);
}

QVariant AggregateExpression::result() const
{
    return m_state ? result(m_state->totals) : QVariant();
}

AggregateTotals AggregateExpression::emptyTotals() const
{
    return AggregateTotals(m_state ? m_state->aggregates.size() : 0);
}

void AggregateExpression::add(AggregateTotals& totals, const ExpressionRow& row) const
{
    // The totals must come from emptyTotals() of this same expression: totals[i] is indexed
    // without a check.
    for (size_t i = 0; m_state && i < m_state->aggregates.size(); ++i)
        m_state->aggregates[i].add(totals[i], row);
}

bool AggregateExpression::remove(AggregateTotals& totals, const ExpressionRow& row) const
{
    bool kept = true;
    // remove() stands before "&& kept" so that it still runs for the later aggregates after one
    // has returned false.
    for (size_t i = 0; m_state && i < m_state->aggregates.size(); ++i)
        kept = m_state->aggregates[i].remove(totals[i], row) && kept;
    return kept;
}

QVariant AggregateExpression::result(const AggregateTotals& totals) const
{
    if (!m_state)
        return {};
    std::vector<QVariant> values;
    values.reserve(m_state->aggregates.size());
    for (size_t i = 0; i < m_state->aggregates.size(); ++i)
        values.push_back(toVariant(m_state->aggregates[i].result(totals[i])));
    // For "Sum(A) - Sum(B)" with totals 10 and 4 the row holds {10, 4}, and the outer tree takes
    // slot 1 from slot 0, giving 6.
    return toVariant(m_state->outer->eval(ResultRow(std::move(values))));
}

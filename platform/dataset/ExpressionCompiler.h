#pragma once

// The compiled form of expressions (Expression.h): the tree of terms, the
// aggregates, and the parser that builds them. Internal to platform/dataset.

#include "platform/dataset/Expression.h"
#include "platform/dataset/ExpressionValue.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace ExpressionImpl {

// One node of a compiled expression.
class Term {
public:
    explicit Term(Kind kind, int depth = 1) : m_kind(kind), m_depth(depth) {}
    virtual ~Term() = default;
    virtual Value eval(const ExpressionRow& row) const = 0;
    // What the term gives, as far as the field types tell.
    Kind kind() const { return m_kind; }
    // The terms on the longest path down from this one, itself included.
    int depth() const { return m_depth; }

private:
    Kind m_kind;
    int m_depth;
};
using TermPtr = std::unique_ptr<const Term>;

// The depth of a term over the given ones.
inline int deeper(const TermPtr& a) { return a ? a->depth() + 1 : 1; }
inline int deeper(const TermPtr& a, const TermPtr& b) { return std::max(deeper(a), deeper(b)); }
inline int deeper(const std::vector<TermPtr>& terms)
{
    int depth = 1;
    for (const TermPtr& t : terms)
        depth = std::max(depth, deeper(t));
    return depth;
}
inline int deeper(const TermPtr& a, const std::vector<TermPtr>& terms) { return std::max(deeper(a), deeper(terms)); }

enum class Function { Sum, Min, Max, Avg, Count };

// The running total of one aggregate over some rows: the values so far
// (null before the first) and how many counted.
struct AggregateTotal {
    Value total;
    qint64 count = 0;
};

// One Sum, Min, Max, Avg or Count over the rows fed to it; null values are
// left out. Over no value Count gives 0 and the others null. The totals are
// kept apart, so that one aggregate serves many groups of rows.
class Aggregate {
public:
    // A null operand stands for Count(*).
    Aggregate(Function function, TermPtr operand);
    void add(AggregateTotal& total, const ExpressionRow& row) const;
    // Takes a row fed before out again; false when the total cannot tell
    // without the other rows (the row held the least or greatest value):
    // it must then be computed again.
    bool remove(AggregateTotal& total, const ExpressionRow& row) const;
    Value result(const AggregateTotal& total) const;

private:
    Function m_function;
    TermPtr m_operand;
};

// Compiles the text; `what` names the kind of expression in error messages
// ("filter", "aggregate"). Texts of more than MaxTokens parts, or nested
// deeper than MaxDepth, are refused. With aggregates given, the text is an aggregate
// expression: fields may stand only inside Sum, Min, Max, Avg and Count,
// whose aggregates are appended to the list and read back by the returned
// term as fields numbered by their place in it. Throws AppError naming the
// text when it is bad.
constexpr int MaxTokens = 100000;
constexpr int MaxDepth = 200;
TermPtr compile(const QString& text, const char* what, const ExpressionFieldResolver& resolve,
                const ExpressionOptions& options, std::vector<Aggregate>* aggregates);

}

#pragma once

// The compiled form of expressions (Expression.h): the tree of terms, the
// aggregates, and the parser that builds them. Internal to platform/dataset.

#include "platform/dataset/Expression.h"
#include "platform/dataset/ExpressionValue.h"

#include <memory>
#include <vector>

namespace ExpressionImpl {

// One node of a compiled expression.
class Term {
public:
    explicit Term(Kind kind) : m_kind(kind) {}
    virtual ~Term() = default;
    virtual Value eval(const ExpressionRow& row) const = 0;
    // What the term gives, as far as the field types tell.
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};
using TermPtr = std::unique_ptr<const Term>;

enum class Function { Sum, Min, Max, Avg, Count };

// One Sum, Min, Max, Avg or Count over the rows fed to it; null values are
// left out. Over no value Count gives 0 and the others null.
class Aggregate {
public:
    // A null operand stands for Count(*).
    Aggregate(Function function, TermPtr operand);
    void reset();
    void add(const ExpressionRow& row);
    Value result() const;

private:
    Function m_function;
    TermPtr m_operand;
    Value m_total;
    qint64 m_count = 0;
};

// Compiles the text; `what` names the kind of expression in error messages
// ("filter", "aggregate"). With aggregates given, the text is an aggregate
// expression: fields may stand only inside Sum, Min, Max, Avg and Count,
// whose aggregates are appended to the list and read back by the returned
// term as fields numbered by their place in it. Throws AppError naming the
// text when it is bad.
TermPtr compile(const QString& text, const char* what, const ExpressionFieldResolver& resolve,
                std::vector<Aggregate>* aggregates);

}

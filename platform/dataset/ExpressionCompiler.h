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
// left out. Over no value it gives the zero of its kind (the integer 0 when
// the kind is not Money or Double).
class Aggregate {
public:
    // A null operand stands for Count(*). The kind is that of the result.
    Aggregate(Function function, TermPtr operand, Kind kind);
    void reset();
    void add(const ExpressionRow& row);
    Value result() const;

private:
    Function m_function;
    TermPtr m_operand;
    Kind m_kind;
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

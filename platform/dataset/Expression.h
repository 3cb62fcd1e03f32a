#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

// Row access for expressions: a dataset hands the evaluator one of these for
// the row being tested, and the evaluator asks for field values by the index
// it resolved when the expression was parsed.
class ExpressionRow {
public:
    virtual ~ExpressionRow() = default;
    virtual QVariant fieldValue(int fieldIndex) const = 0;
};

// Resolves a field name (as written in the expression, any letter case) to the
// dataset's field index and tells its value type; returns -1 for an unknown
// name. The type lets the evaluator read '01-01-2024' as a date when it is
// compared with a date field.
struct ExpressionField {
    int index = -1;
    QMetaType type;
};
using ExpressionFieldResolver = std::function<ExpressionField(const QString& name)>;

// How a filter compares text (ClientDataSet::setFilterOptions).
struct ExpressionOptions {
    bool caseInsensitive = false; // = < > and IN ignore letter case
    bool partialCompare = true;   // = 'abc*' and <> 'abc*' test a prefix
};

// A filter or calculation expression over the fields of one row, in the
// grammar of dataset filters:
//   = <> < > <= >=, AND, OR, NOT (any letter case), parentheses,
//   + - * / on numbers (Money stays exact), + on texts (joins them),
//   integer and decimal literals, single-quoted strings with doubled inner
//   quotes, True/False, IS NULL, IS NOT NULL, LIKE with % and _
//   (case-insensitive), x IN (a, b, ...) and x NOT IN (...), UPPER(text)
//   and LOWER(text), field names (optionally in [ ]).
// Values: a decimal literal with up to four decimals is Money, with more a
// double. Integers and Money compare exactly; beside a double both become
// doubles. Arithmetic: a double operand gives a double, else Money gives
// Money (products and quotients rounded half to even), integers stay
// integers except for a quotient (a double). Text compares case-sensitively
// unless the options say otherwise; text = 'abc*' (and <>) tests the prefix
// "abc" unless the options switch partial comparison off.
// A quoted literal compared with a field takes the field's type: a date in
// the program's date-text grammar ('2024-12-31' or the short date format,
// '31-12-2024', with an optional time; DateText.h) beside a date or
// date-time field, a text that reads as two dates is refused; '5' a number
// beside a number, 'True' a Boolean beside a Boolean (which also compares
// with 1 and 0). Binary fields only take IS NULL. Code builds filters with
// FilterBuilder (or quotes values with filterLiteral), never by pasting
// values into the text.
// Nulls: a null operand makes a comparison or arithmetic null (so does a
// division by zero), NOT null is null, AND and OR follow three-valued logic
// (false AND null is false, true OR null is true); a filter passes a row only
// when its value is true. Parsing a bad expression (unknown field, operands
// of types that cannot meet, unbalanced parentheses, unterminated string,
// stray token, missing operand, more than 100,000 parts, nesting deeper than
// 200 levels) throws AppError naming the expression.
// Field names are resolved to indexes once, when parsing; evaluation needs
// no text work. Copies share the compiled expression, which is immutable.
class Expression {
public:
    Expression();
    ~Expression();
    Expression(const Expression&);
    Expression& operator=(const Expression&);
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;

    // A blank text gives an empty expression, which accepts every row.
    static Expression parse(const QString& text, const ExpressionFieldResolver& resolve,
                            const ExpressionOptions& options = {});

    bool isEmpty() const;
    QString text() const;
    // The value of the expression for the row (null when an operand is null).
    // Integers come back as qint64, Money as Money, dates as QDate.
    QVariant evaluate(const ExpressionRow& row) const;
    // True only when the expression is true for the row: a filter's test.
    bool accepts(const ExpressionRow& row) const;

private:
    struct Node;
    std::shared_ptr<const Node> m_root;
    QString m_text;
};

// An aggregate over the rows of a dataset: Sum, Min, Max, Avg or Count (any
// letter case) of a row expression ("Sum(COST*QUANTITY)", "Max(ITEM_NO)",
// "Count(*)"), optionally combined with arithmetic on other aggregates and
// literals ("Sum(A) - Sum(B)"); fields stand only inside an aggregate.
// Feed it every row that counts, then read result(). Null values are left
// out. Sum of Money stays Money; Avg of Money is Money rounded half to even,
// Avg of integers a double; Count counts the non-null values (Count(*) the
// rows). Over no row (or only null values) Sum, Min, Max and Avg read null
// (so does arithmetic on them); Count reads 0.
namespace ExpressionImpl {
struct AggregateTotal;
}
// The running totals of an aggregate expression over some rows, kept apart
// from the expression (AggregateExpression::add), one per group of rows.
// Made and read inside platform/dataset, where the element type is known.
using AggregateTotals = std::vector<ExpressionImpl::AggregateTotal>;

class AggregateExpression {
public:
    AggregateExpression();
    ~AggregateExpression();
    AggregateExpression(AggregateExpression&&) noexcept;
    AggregateExpression& operator=(AggregateExpression&&) noexcept;

    // Throws AppError naming the expression when it is bad or blank.
    static AggregateExpression parse(const QString& text, const ExpressionFieldResolver& resolve);

    QString text() const;
    // Forgets the rows accumulated so far.
    void reset();
    void accumulate(const ExpressionRow& row);
    QVariant result() const;

    // The same with totals kept by the caller: a group's totals follow its
    // rows as they come and go. remove() takes out a row added before and
    // returns false when the totals cannot tell without the other rows (it
    // held a least or greatest value): they must be made again from them.
    AggregateTotals emptyTotals() const;
    void add(AggregateTotals& totals, const ExpressionRow& row) const;
    bool remove(AggregateTotals& totals, const ExpressionRow& row) const;
    QVariant result(const AggregateTotals& totals) const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

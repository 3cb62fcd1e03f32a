#pragma once

#include <QString>
#include <QVariant>

// Filter texts for code (ClientDataSet::setFilter). Values go in through
// filterLiteral(), so that a value can never change what the filter does,
// and field names in brackets:
//
//   ds.setFilter((FilterBuilder::equals("BRANCH_ID", branch)
//                 && FilterBuilder::in("PAY_PERIOD", periods)).text());

// A value as a literal of the filter grammar (Expression.h): text quoted
// with its quotes doubled, dates and date-times in ISO form ('2024-03-31',
// '2024-03-31 08:00:00'), numbers and Money as exact text, Booleans as True
// or False. A null value has no literal (test it with IS NULL): AppError;
// so has binary data.
QString filterLiteral(const QVariant& value);

class FilterBuilder {
public:
    enum class Compare { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

    static FilterBuilder compare(const QString& field, Compare op, const QVariant& value);
    static FilterBuilder equals(const QString& field, const QVariant& value);
    static FilterBuilder isNull(const QString& field);
    static FilterBuilder isNotNull(const QString& field);
    // No values: a condition no row meets.
    static FilterBuilder in(const QString& field, const QVariantList& values);

    FilterBuilder operator&&(const FilterBuilder& other) const;
    FilterBuilder operator||(const FilterBuilder& other) const;
    FilterBuilder operator!() const;

    const QString& text() const { return m_text; }

private:
    explicit FilterBuilder(QString text) : m_text(std::move(text)) {}
    QString m_text;
};

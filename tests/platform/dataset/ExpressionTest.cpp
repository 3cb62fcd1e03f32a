/*
 * Checks how filter and aggregate expressions are parsed and evaluated, against six fixed invoices
 * whose results can be worked out by hand. The parser asks resolve for a field name and gets an
 * index and a type from the columns table; at evaluation that index comes back to TableRow, which
 * holds the values in the same order. Filter tests reduce the outcome to a set of invoice IDs,
 * while value tests compare a text holding type and value. Refused texts are checked through the
 * message of the AppError that parse throws. The date test changes a format shared by the whole
 * program and puts it back at its end.
 */
#include "platform/dataset/Expression.h"

#include "platform/core/AppError.h"
#include "platform/core/DateText.h"
#include "platform/core/Money.h"
#include "tests/support/TestEnvironment.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

// A small invoice list. Texts are null where a pointer is null, integers
// where the value is -1; money is written as invariant text.
struct Invoice {
    int id;
    const char* name;
    const char* amount;
    const char* tax1;
    // Zero in invoices 1, 2, 4 and 6, so that dividing by it shows what division by zero gives.
    const char* tax2;
    const char* payment;
    const char* ontimePayDiscount;
    // Null in invoice 4 alone, which makes that row the probe for how null passes through
    // arithmetic, comparisons and AND, OR and NOT.
    const char* writeOff;
    // Handed on as it stands: a -1 here would be the number -1, since the constructor of TableRow
    // turns a negative value into null for selected and branchId alone.
    int posted;
    int selected;            // Boolean
    const char* endDate;     // ISO date
    const char* enteredOn;   // ISO date-time
    const char* startTime;
    // Has no null form; the -1 of invoice 5 is an ordinary negative rate, which the filter "RATE <
    // -0.5" relies on.
    double rate;
    qint64 branchId;
    const char* quantity;
};

// Balances (AMOUNT + TAX1 + TAX2 - PAYMENT - ONTIME_PAY_DISCOUNT - WRITE_OFF):
// 1: 0.09, 2: 0.0901, 3: 50, 4: null, 5: 0, 6: -10.
const Invoice invoices[] = {
    {1, "شركة النور", "100", "5", "0", "104.91", "0", "0", 1, 1, "2024-01-31", "2024-01-31T10:30:00", "08:00", 0.09, 1, "2"},
    {2, "O'Brien", "100", "5", "0", "104.9099", "0", "0", 0, 0, "2024-02-29", "2024-02-29T16:00:00", "13:30", 1.5, 2, "0.5"},
    {3, "alpha", "200", "10", "5", "100", "10", "55", 1, -1, "2024-12-31", "2024-12-31T00:00:00", nullptr, 2.5, -1, "1.25"},
    {4, "Alpha", "80", "0", "0", "0", "0", nullptr, 0, 1, nullptr, nullptr, "07:59", 0, 1, nullptr},
    {5, "شركة الأمل", "50", "2.5", "2.5", "55", "0", "0", 2, 0, "2023-12-31", "2023-12-31T23:59:59", "08:00", -1, 2, "3"},
    {6, nullptr, "10", "0", "0", "20", "0", "0", 1, 1, "2025-01-01", "2025-01-01T09:00:00", "18:00", 100, 3, "0.0001"},
};

// The position in this table is the field index, so it must match the order of the values in the
// constructor of TableRow. A column added or moved here alone would make expressions read a
// neighbouring value under the wrong type.
const std::pair<const char*, QMetaType> columns[] = {
    {"ID", QMetaType::fromType<int>()},
    {"NAME", QMetaType::fromType<QString>()},
    {"AMOUNT", QMetaType::fromType<Money>()},
    {"TAX1", QMetaType::fromType<Money>()},
    {"TAX2", QMetaType::fromType<Money>()},
    {"PAYMENT", QMetaType::fromType<Money>()},
    {"ONTIME_PAY_DISCOUNT", QMetaType::fromType<Money>()},
    {"WRITE_OFF", QMetaType::fromType<Money>()},
    {"POSTED", QMetaType::fromType<int>()},
    {"Selected", QMetaType::fromType<bool>()},
    {"END_DATE", QMetaType::fromType<QDate>()},
    {"ENTERED_ON", QMetaType::fromType<QDateTime>()},
    {"START_TIME", QMetaType::fromType<QTime>()},
    {"RATE", QMetaType::fromType<double>()},
    {"BRANCH_ID", QMetaType::fromType<qint64>()},
    {"QUANTITY", QMetaType::fromType<Money>()},
    {"PHOTO", QMetaType::fromType<QByteArray>()},
};

// A null pointer and a text that Money cannot read both give a null value, so a mistyped amount in
// the invoices shows up as wrong IDs or a "null" result and not as an error.
QVariant money(const char* text)
{
    Money m;
    return text && Money::tryParse(QString::fromLatin1(text), m) ? QVariant::fromValue(m) : QVariant();
}

QVariant text(const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); }

// One invoice as the expressions see it. The values are converted once, at construction, and stay
// unchanged, so the rows can be shared by the tests.
class TableRow : public ExpressionRow {
public:
    // Lists the values in the order of columns. Selected has three states: -1 becomes null, 1 true
    // and 0 false. PHOTO is the same few bytes in every row and is never null, so it serves the IS
    // NOT NULL test and the refusal of binary data.
    explicit TableRow(const Invoice& inv)
        : m_values{inv.id, text(inv.name), money(inv.amount), money(inv.tax1), money(inv.tax2),
                   money(inv.payment), money(inv.ontimePayDiscount), money(inv.writeOff), inv.posted,
                   inv.selected < 0 ? QVariant() : QVariant(inv.selected == 1),
                   inv.endDate ? QVariant(QDate::fromString(QLatin1String(inv.endDate), Qt::ISODate)) : QVariant(),
                   inv.enteredOn ? QVariant(QDateTime::fromString(QLatin1String(inv.enteredOn), Qt::ISODate)) : QVariant(),
                   inv.startTime ? QVariant(QTime::fromString(QLatin1String(inv.startTime), u"HH:mm")) : QVariant(),
                   inv.rate, inv.branchId < 0 ? QVariant() : QVariant(inv.branchId), money(inv.quantity),
                   QVariant(QByteArray("\x89PNG"))}
    {
    }
    // Uses at(), so an index outside the table, such as -1, throws std::out_of_range and does not
    // read past the values.
    QVariant fieldValue(int fieldIndex) const override { return m_values.at(fieldIndex); }

private:
    std::vector<QVariant> m_values;
};

const std::vector<TableRow>& rows()
{
    // Built on the first call and kept for the whole run. Row i comes from invoices[i], a pairing
    // that accepted and the aggregate test use to find the ID of a row.
    static const std::vector<TableRow> all(std::begin(invoices), std::end(invoices));
    return all;
}

// Finds a column by name whatever its case: "posted" gives index 8 with type int, and "SELECTED"
// would find "Selected".
ExpressionField resolve(const QString& name)
{
    for (int i = 0; i < int(std::size(columns)); ++i) {
        if (name.compare(QLatin1String(columns[i].first), Qt::CaseInsensitive) == 0)
            return {i, columns[i].second};
    }
    // A default-made field stands for a name that is not there; the parser answers it with
    // "unknown field".
    return {};
}

// Gives the IDs as a set, so a test states which invoices pass without regard to their order.
std::set<int> accepted(const Expression& filter)
{
    std::set<int> ids;
    for (size_t i = 0; i < rows().size(); ++i) {
        // A condition that comes out null does not accept the row. That is why invoice 4 is
        // missing from both "WRITE_OFF > 0" and "NOT (WRITE_OFF > 0)".
        if (filter.accepts(rows()[i]))
            ids.insert(invoices[i].id);
    }
    return ids;
}

// Type and value in one readable text, e.g. "Money 12.5000" or "qlonglong 6".
QString describe(const QVariant& v)
{
    // Asked before the type, so that a null reads the same whether or not it carries a type.
    if (v.isNull())
        return QStringLiteral("null");
    // Money is not one of Qt's own types, so its text is taken from Money itself, with four
    // decimals, and not from QVariant.
    if (v.metaType() == QMetaType::fromType<Money>())
        return QStringLiteral("Money ") + v.value<Money>().toString();
    if (v.metaType() == QMetaType::fromType<QDate>())
        return QStringLiteral("QDate ") + v.toDate().toString(Qt::ISODate);
    return QString::fromLatin1(v.typeName()) + u' ' + v.toString();
}

}

// NOT covers the whole comparison after it, AND binds tighter than OR, and null counts as unknown.
// In "NOT (POSTED = 1 AND WRITE_OFF > 0)" invoice 4 passes although its write-off is null: POSTED
// is 0, false AND null is false, and NOT makes it true.
TEST(Expression, FiltersRowsAsTheProgramWritesThem)
{
    // A date alone compared with a date-time means midnight, so invoice 1, entered on 31 January
    // at 10:30, is later than '31-01-2024'. Text order goes by character code: "alpha" and the
    // Arabic names come after 'B', "Alpha" before it. LIKE ignores case where = does not.
    const struct { const char* filter; std::set<int> ids; } cases[] = {
        {"POSTED = 1", {1, 3, 6}},
        {"(POSTED = 0)", {2, 4}},
        {"POSTED < 3 ", {1, 2, 3, 4, 5, 6}},
        {"posted = 2", {5}},
        {"[POSTED] = 2", {5}},
        {"POSTED = '1'", {1, 3, 6}},
        {"  POSTED   =   1   AND   Selected = TRUE  ", {1, 6}},
        {"BRANCH_ID = 2AND POSTED = 2", {5}},
        {"BRANCH_ID = 1 or  BRANCH_ID IS NULL ", {1, 3, 4}},
        {"BRANCH_ID <> 1 AND BRANCH_ID <> 3", {2, 5}},
        {" (BRANCH_ID = 1 OR BRANCH_ID = 3) ", {1, 4, 6}},
        {"BRANCH_ID IS NOT NULL AND BRANCH_ID <> 2", {1, 4, 6}},
        {"(BRANCH_ID is NULL OR BRANCH_ID = 3) and (Selected is NULL OR Selected = True)", {3, 6}},
        // Open balance: 0.09 exactly is not above 0.09; 0.0901 is; a null write-off fails.
        {"((AMOUNT +  TAX1 +  TAX2 - PAYMENT - ONTIME_PAY_DISCOUNT -WRITE_OFF) > 0.09)", {2, 3}},
        {"(AMOUNT + TAX1 + TAX2 - PAYMENT - ONTIME_PAY_DISCOUNT - WRITE_OFF) >= 0.09", {1, 2, 3}},
        {"((BRANCH_ID = 2) AND (POSTED = 0) AND ((AMOUNT + TAX1 - PAYMENT) > 0.009 )) OR (ID = 6)", {2, 6}},
        {"AMOUNT * QUANTITY = 50", {2}},
        {"AMOUNT - PAYMENT < -5", {6}},
        {"PAYMENT / AMOUNT > 1", {1, 2, 5, 6}},
        {"AMOUNT / TAX2 > 0", {3, 5}},                 // division by zero is null
        {"PAYMENT < AMOUNT", {3, 4}},
        {"RATE = 0.09", {1}},
        {"RATE < -0.5 OR RATE * 2 = 5", {3, 5}},
        {"NAME = 'O''Brien'", {2}},
        {"NAME = 'شركة النور'", {1}},
        {"NAME = 'alpha'", {3}},
        {"NAME <> 'alpha'", {1, 2, 4, 5}},
        {"NAME > 'B'", {1, 2, 3, 5}},
        {"NAME LIKE 'ALPHA'", {3, 4}},
        {"NAME like '_lph%'", {3, 4}},
        {"NAME LIKE 'شركة%'", {1, 5}},
        {"NAME LIKE '%''%'", {2}},
        {"NOT NAME LIKE 'a%'", {1, 2, 5}},
        {"Selected = True", {1, 4, 6}},
        {"Selected = false", {2, 5}},
        {"Selected = 1", {1, 4, 6}},
        {"Not Selected", {2, 5}},
        {"END_DATE > '31-01-2024' AND END_DATE < '31-12-2024'", {2}},
        {"END_DATE >= '31/01/2024' and END_DATE <= '31-12-2024'", {1, 2, 3}},
        {"END_DATE = '2023-12-31'", {5}},
        {"ENTERED_ON > '31-01-2024'", {1, 2, 3, 6}},
        {"ENTERED_ON < '31-01-2024 12:00'", {1, 5}},
        {"START_TIME >= '08:00' AND START_TIME < '13:30'", {1, 5}},
        {"WRITE_OFF is null", {4}},
        {"PHOTO IS NOT NULL AND WRITE_OFF IS NOT NULL", {1, 2, 3, 5, 6}},
        // Three-valued logic: null OR true, false AND null, NOT null.
        {"WRITE_OFF > 0 OR POSTED = 0", {2, 3, 4}},
        {"NOT (POSTED = 1 AND WRITE_OFF > 0)", {1, 2, 4, 5, 6}},
        {"NOT (WRITE_OFF > 0)", {1, 2, 5, 6}},
        {"posted = 1 aNd NOT Selected = false Or ID = 2", {1, 2, 6}},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.filter);
        const Expression filter = Expression::parse(text, resolve);
        // The filter is printed with a failure, as the loop goes on to the next case and the line
        // number is the same for them all.
        EXPECT_EQ(accepted(filter), c.ids) << c.filter;
    }
}

TEST(Expression, ListsPrefixesCaseAndJoinedTexts)
{
    // The last braces are the options, the ones before them the expected IDs. With default options
    // a trailing * matches a prefix and case counts, so "NAME <> 'al*'" drops "alpha" but keeps
    // "Alpha"; invoice 6, whose name is null, passes neither = nor <>. With both switches on,
    // 'AL*' finds invoices 3 and 4.
    const struct { const char* filter; std::set<int> ids; ExpressionOptions options; } cases[] = {
        {"BRANCH_ID IN (1, 3)", {1, 4, 6}, {}},
        {"BRANCH_ID NOT IN (1, 3)", {2, 5}, {}},               // a null branch is in no list
        {"NAME in ('alpha', 'O''Brien')", {2, 3}, {}},
        {"END_DATE IN ('2023-12-31', '31-12-2024')", {3, 5}, {}},
        {"AMOUNT IN (50, 80.0)", {4, 5}, {}},
        {"NAME = 'شركة*'", {1, 5}, {}},                         // a trailing * is a prefix
        {"NAME <> 'al*'", {1, 2, 4, 5}, {}},
        {"NAME = 'AL*'", {3, 4}, {true, true}},
        {"NAME = 'al*'", {}, {false, false}},                  // the switch off: an asterisk like any other
        {"NAME = 'ALPHA'", {3, 4}, {true, true}},
        {"NAME IN ('ALPHA')", {3, 4}, {true, true}},
        {"UPPER(NAME) = 'ALPHA'", {3, 4}, {}},
        {"lower(NAME) IN ('alpha', 'o''brien')", {2, 3, 4}, {}},
        {"NAME + '!' = 'alpha!'", {3}, {}},
        {"'<' + NAME + '>' = '<Alpha>'", {4}, {}},
    };
    for (const auto& c : cases) {
        const Expression filter = Expression::parse(QString::fromUtf8(c.filter), resolve, c.options);
        EXPECT_EQ(accepted(filter), c.ids) << c.filter;
    }
}

TEST(Expression, DatesReadIsoOrTheOneShortDateFormat)
{
    // Parses anew on every call, because a quoted date is read during parsing, by the format in
    // force at that moment.
    const auto datesOf = [](const char* filter) {
        return accepted(Expression::parse(QString::fromLatin1(filter), resolve));
    };
    EXPECT_EQ(datesOf("END_DATE = '2024-02-29'"), (std::set<int>{2}));
    EXPECT_EQ(datesOf("END_DATE = '29-02-2024'"), (std::set<int>{2}));
    // Slashes and a month without its leading zero are read by the same day-first format.
    EXPECT_EQ(datesOf("END_DATE = '29/2/2024'"), (std::set<int>{2}));
    EXPECT_THROW(datesOf("END_DATE = '02-29-2024'"), AppError); // month first is not the format
    EXPECT_THROW(datesOf("END_DATE = '20240229'"), AppError);

    // The format belongs to the program and not to an expression, so later tests would read their
    // dates by whatever is left here. Any path through this test has to reach the restore at its
    // end.
    const QString saved = DateText::shortDateFormat();
    DateText::setShortDateFormat(QStringLiteral("MM/dd/yyyy"));
    EXPECT_EQ(datesOf("END_DATE = '02-29-2024'"), (std::set<int>{2}));
    EXPECT_THROW(datesOf("END_DATE = '29-02-2024'"), AppError);
    // Year first, like ISO, but with day and month swapped, so a text can fit both readings.
    // '2024-29-02' has one reading, since there is no month 29; '2024-01-02' has two and is
    // refused.
    DateText::setShortDateFormat(QStringLiteral("yyyy-dd-MM"));
    EXPECT_EQ(datesOf("END_DATE = '2024-29-02'"), (std::set<int>{2}));
    try {
        datesOf("END_DATE = '2024-01-02'"); // ISO 2 January, the format 1 February
        // Records the failure without leaving the test, so the format is still put back.
        ADD_FAILURE() << "a date that reads two ways was taken";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("reads as two different dates"))) << e.message().toStdString();
    }
    DateText::setShortDateFormat(saved);
}

TEST(Expression, HugeOrDeepFiltersAreRefusedNotCrashing)
{
    // Numbers the copies from 0, so "ID = %1" with " OR " gives "ID = 0 OR ID = 1 OR ...". The
    // part needs its %1 for the number to go in.
    const auto repeated = [](const QString& part, int times, const QString& joint) {
        QStringList parts;
        for (int i = 0; i < times; ++i)
            parts << part.arg(i);
        return parts.join(joint);
    };
    // Nesting comes in several forms here: parentheses, NOT, minus signs and a chain of additions.
    // The 1000 additions are refused while 20000 alternatives joined by OR pass further down, so a
    // long sum is not treated as flat the way a long OR is.
    const QString refused[] = {
        QString(8000, u'(') + QStringLiteral("ID = 1") + QString(8000, u')'),
        QStringLiteral("NOT ").repeated(50000) + QStringLiteral("ID = 1"),
        repeated(QStringLiteral("ID = %1"), 100000, QStringLiteral(" OR ")),
        QStringLiteral("-").repeated(10000) + QStringLiteral("1 = ID"),
        repeated(QStringLiteral("%1"), 1000, QStringLiteral(" + ")) + QStringLiteral(" = ID"),
    };
    for (const QString& text : refused) {
        try {
            Expression::parse(text, resolve);
            ADD_FAILURE() << "accepted a filter of " << text.size() << " characters";
        } catch (const AppError& e) {
            // Either limit will do, as the test does not fix which of the two stops a given text
            // first.
            EXPECT_TRUE(e.message().contains(QStringLiteral("deeper than 200 levels"))
                        || e.message().contains(QStringLiteral("more than 100000 parts")))
                << e.message().left(300).toStdString();
            EXPECT_LT(e.message().size(), 400); // the message shows the start of the text
        }
    }
    // A long list of alternatives is one flat term: it parses and runs.
    const Expression many = Expression::parse(repeated(QStringLiteral("ID = %1"), 20000, QStringLiteral(" OR ")), resolve);
    // The alternatives run from ID = 0 to ID = 19999 and so include all six invoices.
    EXPECT_EQ(accepted(many), (std::set<int>{1, 2, 3, 4, 5, 6}));
    // 150 parentheses stay under the limit of 200 levels, which shows that moderate nesting still
    // works.
    EXPECT_EQ(accepted(Expression::parse(QString(150, u'(') + QStringLiteral("ID = 2") + QString(150, u')'), resolve)),
              (std::set<int>{2}));
}

TEST(Expression, RefusesBadExpressionsNamingThem)
{
    // Each detail is a fragment of the message, naming the piece of text at fault. Null can be
    // asked for with IS NULL but not with =. UPPER counts as a function when a parenthesis
    // follows, otherwise it is looked up as a field. A quoted value is checked against the type of
    // the field beside it: '1' passes for POSTED, 'one' does not.
    const struct { const char* filter; const char* detail; } cases[] = {
        {"POSTED = ", "missing operand after \"=\""},
        {"= 1", "missing operand before \"=\""},
        {"POSTED = 1 AND", "missing operand after \"AND\""},
        {"()", "missing operand after \"(\""},
        {"NAME = LIKE '%x%'", "missing operand after \"=\""},
        {"POSTED = NULL", "missing operand after \"=\""},
        {"(POSTED = 1", "missing \")\""},
        {"POSTED = 1)", "unexpected \")\""},
        {"POSTED = 1 BRANCH_ID = 2", "unexpected \"BRANCH_ID\""},
        {"POSTED = 1 #", "unexpected \"#\""},
        {"NAME = 'O''Brien", "unterminated string"},
        {"[POSTED = 1", "missing \"]\""},
        {"DESCRIPTION = 'x'", "unknown field \"DESCRIPTION\""},
        {"END_DATE > '01-31-2024'", "'01-31-2024' is not a date"},
        {"POSTED = 'one'", "'one' is not a number"},
        {"Selected = 'yes'", "'yes' is not True or False"},
        {"NAME + 1 > 2", "\"NAME\" is not a number"},
        {"NAME = END_DATE", "\"NAME\" cannot be compared with \"END_DATE\""},
        {"NAME = 5", "\"NAME\" cannot be compared with \"5\""},
        {"AMOUNT AND POSTED = 1", "\"AMOUNT\" is not a condition"},
        {"NOT RATE", "\"RATE\" is not a condition"},
        {"POSTED LIKE '1%'", "\"POSTED\" is not text"},
        {"NAME LIKE BRANCH_ID", "LIKE must be followed by a quoted pattern"},
        {"POSTED IS 1", "\"IS\" must be followed by NULL or NOT NULL"},
        {"PHOTO = 'x'", "\"PHOTO\" is binary data"},
        {"NAME IN (1, 2)", "\"NAME\" cannot be compared with \"1\""},
        {"BRANCH_ID IN 1, 2", "missing \"(\""},
        {"BRANCH_ID IN (1, 2", "missing \")\""},
        {"UPPER(POSTED) = 'A'", "\"POSTED\" is not text"},
        {"NAME + 1 = 'a'", "\"NAME\" is not a number"},
        {"UPPER NAME", "unknown field \"UPPER\""},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.filter);
        try {
            // No row is evaluated, so wrong types and unreadable dates have to be found by the
            // parser itself, before a filter reaches the data.
            Expression::parse(text, resolve);
            ADD_FAILURE() << "accepted: " << c.filter;
        } catch (const AppError& e) {
            // The message opens with the filter in full; these texts are short, unlike the huge
            // ones above, whose message shows just their start.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Invalid filter expression \"%1\": ").arg(text))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.detail))) << e.message().toStdString();
        }
    }
}

TEST(Expression, EvaluatesValuesWithTheirTypes)
{
    // The row is the invoice ID, counted from 1. The expected type matters as much as the number:
    // Money times or minus a plain number stays Money, Money plus a double becomes double, and
    // dividing integers gives a double, so 2 / 4 is 0.5 and not 0. Money is rounded to four
    // decimals: 0.5 * 0.0003 = 0.00015 becomes 0.0002.
    const struct { const char* expression; int row; const char* value; } cases[] = {
        {"AMOUNT + TAX1", 1, "Money 105.0000"},
        {"AMOUNT * 2 - 0.5", 1, "Money 199.5000"},
        {"QUANTITY * 0.0003", 2, "Money 0.0002"},      // 0.00015, half to even
        {"QUANTITY * 0.0001", 2, "Money 0.0000"},      // 0.00005, half to even
        {"POSTED * 2", 5, "qlonglong 4"},
        {"POSTED / 4", 5, "double 0.5"},
        {"RATE + AMOUNT", 2, "double 101.5"},
        {"-RATE", 5, "double 1"},
        {"AMOUNT - WRITE_OFF", 4, "null"},
        {"NAME", 1, "QString شركة النور"},
        {"END_DATE", 5, "QDate 2023-12-31"},
        {"POSTED = 1", 3, "bool true"},
        {"WRITE_OFF > 0", 4, "null"},
    };
    for (const auto& c : cases) {
        const Expression e = Expression::parse(QString::fromUtf8(c.expression), resolve);
        EXPECT_EQ(describe(e.evaluate(rows()[size_t(c.row - 1)])), QString::fromUtf8(c.value)) << c.expression;
    }
    // A filter of blanks is valid and lets every row through, whereas an empty aggregate
    // expression is refused.
    const Expression blank = Expression::parse(QStringLiteral("  "), resolve);
    EXPECT_TRUE(blank.isEmpty());
    EXPECT_EQ(accepted(blank).size(), rows().size());
}

TEST(AggregateExpression, SumsOverRowsAndReadsNullOnAnEmptySet)
{
    const std::set<int> all = {1, 2, 3, 4, 5, 6};
    // The IDs choose which rows are added up. Nulls are skipped: Sum(AMOUNT * QUANTITY) is 200 +
    // 50 + 250 + 150 + 0.001, without invoice 4, whose quantity is null. With no value to work on,
    // Sum, Max and Min give null while Count gives 0. Payments total 384.8199, so 540 - 384.8199 +
    // 1 is 156.1801.
    const struct { const char* expression; std::set<int> ids; const char* value; } cases[] = {
        {"Sum(AMOUNT)", all, "Money 540.0000"},
        {"sum(WRITE_OFF)", all, "Money 55.0000"},
        {"SUM(AMOUNT * QUANTITY)", all, "Money 650.0010"},
        {"Sum(AMOUNT) - SUM(PAYMENT) + 1", all, "Money 156.1801"},
        {"Max(ID)", all, "qlonglong 6"},
        {"MIN(END_DATE)", all, "QDate 2023-12-31"},
        {"Count(*)", all, "qlonglong 6"},
        {"count(BRANCH_ID)", all, "qlonglong 5"},
        {"Avg(ID)", all, "double 3.5"},
        {"Avg(QUANTITY)", {2, 6}, "Money 0.2500"},       // 0.25005, half to even
        {"Sum(AMOUNT)", {}, "null"},
        {"Sum(WRITE_OFF)", {4}, "null"},                 // only a null value
        {"Max(ID)", {}, "null"},
        {"Sum(RATE)", {}, "null"},
        {"Count(*)", {}, "qlonglong 0"},
        {"count(BRANCH_ID)", {4}, "qlonglong 1"},
        {"Min(END_DATE)", {}, "null"},                  // not day 0
        {"Sum(AMOUNT) - Sum(PAYMENT)", {}, "null"},
    };
    for (const auto& c : cases) {
        // Not const, because the aggregate carries its running state from row to row: reset, then
        // accumulate for each row, then result.
        AggregateExpression aggregate = AggregateExpression::parse(QString::fromUtf8(c.expression), resolve);
        for (int pass = 0; pass < 2; ++pass) {   // the second pass after a reset gives the same
            // Without the reset the second pass would add to the first, and Sum(AMOUNT) would read
            // 1080 in place of 540.
            aggregate.reset();
            for (size_t i = 0; i < rows().size(); ++i) {
                if (c.ids.count(invoices[i].id))
                    aggregate.accumulate(rows()[i]);
            }
            EXPECT_EQ(describe(aggregate.result()), QString::fromUtf8(c.value)) << c.expression;
        }
    }

    // A field outside a function is refused because a result over many rows has no single row to
    // take its value from.
    const struct { const char* expression; const char* detail; } bad[] = {
        {"", "the expression is empty"},
        {"Sum(AMOUNT", "missing \")\""},
        {"Sum(NAME)", "\"NAME\" is not a number"},
        {"AMOUNT + Sum(TAX1)", "field \"AMOUNT\" must stand inside"},
        {"Median(AMOUNT)", "unknown function \"Median\""},
    };
    for (const auto& c : bad) {
        const QString text = QString::fromUtf8(c.expression);
        try {
            AggregateExpression::parse(text, resolve);
            ADD_FAILURE() << "accepted: " << c.expression;
        } catch (const AppError& e) {
            // The opening words differ from those for filters, so a reader of the message can tell
            // which kind of expression was wrong.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Invalid aggregate expression \"%1\": ").arg(text))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.detail))) << e.message().toStdString();
        }
    }
}

/*
 * Turns expression text into a tree of terms that evaluates itself against a row, and keeps the
 * running totals of aggregates. The parser splits the whole text into tokens first, then descends
 * through the grammar from the loosest operator to the tightest, checking operand kinds and
 * converting quoted literals as it builds terms. Errors in the text therefore surface at compile
 * time as exceptions, and evaluation only walks the finished tree. In aggregate mode each call
 * such as Sum(...) is moved out into a separate list, and a field term that reads its slot takes
 * its place in the outer tree.
 */
#include "platform/dataset/ExpressionCompiler.h"

#include "platform/core/AppError.h"
#include "platform/core/DateText.h"

#include <algorithm>

namespace ExpressionImpl {

namespace {

// ---- Terms ----

class FieldTerm final : public Term {
public:
    // The kind is fixed at compile time for the parser's checks. The index is a dataset field, or
    // an aggregate's slot when parseAggregate() builds the term.
    FieldTerm(int index, Kind kind) : Term(kind), m_index(index) {}
    Value eval(const ExpressionRow& row) const override { return fromVariant(row.fieldValue(m_index)); }

private:
    int m_index;
};

// The parser recognises this class by dynamic_cast where a constant gets special treatment: type
// conversion, the prefix test and negation.
class LiteralTerm final : public Term {
public:
    explicit LiteralTerm(Value value) : Term(value.kind), m_value(std::move(value)) {}
    Value eval(const ExpressionRow&) const override { return m_value; }
    const Value& value() const { return m_value; }

private:
    Value m_value;
};

class NegateTerm final : public Term {
public:
    // The base class is initialised before the members, so kind() and deeper() still see the
    // operand before it is moved away. The other terms that own operands rely on the same order.
    explicit NegateTerm(TermPtr operand) : Term(operand->kind(), deeper(operand)), m_operand(std::move(operand)) {}
    Value eval(const ExpressionRow& row) const override { return negated(m_operand->eval(row)); }

private:
    TermPtr m_operand;
};

// Works out the kind before any row is read, so that an enclosing operator can be checked. Unknown
// wins over everything, then Double, then Money: Money / Int is Money, Int * Int is Int, but Int /
// Int is Double.
Kind arithmeticKind(char op, Kind a, Kind b)
{
    if (a == Kind::Unknown || b == Kind::Unknown)
        return Kind::Unknown;
    if (a == Kind::Double || b == Kind::Double)
        return Kind::Double;
    if (a == Kind::Money || b == Kind::Money)
        return Kind::Money;
    return op == '/' ? Kind::Double : Kind::Int;
}

class ArithmeticTerm final : public Term {
public:
    ArithmeticTerm(char op, TermPtr left, TermPtr right)
        : Term(arithmeticKind(op, left->kind(), right->kind()), deeper(left, right)), m_op(op), m_left(std::move(left)),
          m_right(std::move(right)) {}
    Value eval(const ExpressionRow& row) const override
    {
        return arithmetic(m_op, m_left->eval(row), m_right->eval(row));
    }

private:
    char m_op;
    TermPtr m_left;
    TermPtr m_right;
};

enum class Comparison { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual };

class CompareTerm final : public Term {
public:
    CompareTerm(Comparison op, TermPtr left, TermPtr right, bool caseInsensitive)
        : Term(Kind::Bool, deeper(left, right)), m_op(op), m_left(std::move(left)), m_right(std::move(right)),
          m_caseInsensitive(caseInsensitive) {}
    Value eval(const ExpressionRow& row) const override
    {
        const std::optional<int> order = compareValues(m_left->eval(row), m_right->eval(row), m_caseInsensitive);
        // No order between the operands means null, not false. Otherwise NOT around a comparison
        // with a null field would turn true and let the row through.
        if (!order)
            return {};
        switch (m_op) {
        case Comparison::Equal: return boolValue(*order == 0);
        case Comparison::NotEqual: return boolValue(*order != 0);
        case Comparison::Less: return boolValue(*order < 0);
        case Comparison::Greater: return boolValue(*order > 0);
        case Comparison::LessOrEqual: return boolValue(*order <= 0);
        case Comparison::GreaterOrEqual: return boolValue(*order >= 0);
        }
        return {};
    }

private:
    Comparison m_op;
    TermPtr m_left;
    TermPtr m_right;
    bool m_caseInsensitive;
};

// = 'text*' and <> 'text*': the text starts (or does not start) with the prefix.
class PrefixTerm final : public Term {
public:
    PrefixTerm(TermPtr operand, const QString& prefix, bool negated, bool caseInsensitive)
        : Term(Kind::Bool, deeper(operand)), m_operand(std::move(operand)), m_prefix(prefix), m_negated(negated),
          m_case(caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) {}
    Value eval(const ExpressionRow& row) const override
    {
        const Value v = m_operand->eval(row);
        if (v.kind != Kind::String)
            return {};
        // The inequality flips the test when negated: for "abc" and prefix "ab", <> gives true !=
        // true, which is false. A null operand has already returned null above, so <> does not
        // accept it either.
        return boolValue(v.s.startsWith(m_prefix, m_case) != m_negated);
    }

private:
    TermPtr m_operand;
    QString m_prefix;
    bool m_negated;
    Qt::CaseSensitivity m_case;
};

// IN (a, b, ...): true when the value equals one of them; null when it is
// null, or equals none while one of them is null.
class InTerm final : public Term {
public:
    InTerm(TermPtr operand, std::vector<TermPtr> list, bool negated, bool caseInsensitive)
        : Term(Kind::Bool, deeper(operand, list)), m_operand(std::move(operand)), m_list(std::move(list)),
          m_negated(negated), m_caseInsensitive(caseInsensitive) {}
    Value eval(const ExpressionRow& row) const override
    {
        const Value v = m_operand->eval(row);
        if (v.isNull())
            return {};
        bool sawNull = false;
        for (const TermPtr& item : m_list) {
            const std::optional<int> order = compareValues(v, item->eval(row), m_caseInsensitive);
            // An empty optional is unequal to 0, so an item that cannot be ordered is not taken
            // for a match. It is remembered as a null in the next step.
            if (order == 0)
                return boolValue(!m_negated);
            sawNull = sawNull || !order;
        }
        // With a null in the list the answer stays open: 2 NOT IN (1, null) is null, while 1 NOT
        // IN (1, null) is false because the match returned earlier.
        return sawNull ? Value() : boolValue(m_negated);
    }

private:
    TermPtr m_operand;
    std::vector<TermPtr> m_list;
    bool m_negated;
    bool m_caseInsensitive;
};

// UPPER(text), LOWER(text).
class CaseTerm final : public Term {
public:
    CaseTerm(TermPtr operand, bool upper) : Term(Kind::String, deeper(operand)), m_operand(std::move(operand)), m_upper(upper) {}
    Value eval(const ExpressionRow& row) const override
    {
        const Value v = m_operand->eval(row);
        if (v.kind != Kind::String)
            return {};
        return makeString(m_upper ? v.s.toUpper() : v.s.toLower());
    }

private:
    TermPtr m_operand;
    bool m_upper;
};

// text + text; null when either is null.
class ConcatTerm final : public Term {
public:
    ConcatTerm(TermPtr left, TermPtr right)
        : Term(Kind::String, deeper(left, right)), m_left(std::move(left)), m_right(std::move(right)) {}
    Value eval(const ExpressionRow& row) const override
    {
        const Value a = m_left->eval(row);
        const Value b = m_right->eval(row);
        if (a.kind != Kind::String || b.kind != Kind::String)
            return {};
        return makeString(a.s + b.s);
    }

private:
    TermPtr m_left;
    TermPtr m_right;
};

// LIKE with % (any run) and _ (any one character), ignoring letter case.
// The pattern is case-folded once; the text is folded character by character.
class LikeTerm final : public Term {
public:
    LikeTerm(TermPtr operand, const QString& pattern)
        : Term(Kind::Bool, deeper(operand)), m_operand(std::move(operand)), m_pattern(pattern.toCaseFolded()) {}
    Value eval(const ExpressionRow& row) const override
    {
        const Value v = m_operand->eval(row);
        if (v.kind != Kind::String)
            return {};
        return boolValue(matches(v.s));
    }

private:
    bool matches(QStringView text) const
    {
        // Matches without recursion by remembering the last % (star) and where in the text its run
        // currently ends (resume). Pattern "a%bc" on "abbc": a matches, % first takes nothing, b
        // matches, then c fails against the second b; the % takes one character, and bc matches
        // the rest.
        const QStringView pattern(m_pattern);
        qsizetype t = 0, p = 0, star = -1, resume = 0;
        while (t < text.size()) {
            // The wildcard is tested before the plain character, since otherwise a % in the text
            // would be consumed as an ordinary match.
            if (p < pattern.size() && pattern[p] == u'%') {
                star = p++;
                resume = t;
            } else if (p < pattern.size() && (pattern[p] == u'_' || pattern[p] == text[t].toCaseFolded())) {
                ++t;
                ++p;
            } else if (star >= 0) {
                // Goes back to just after the last % and lets it swallow one more character.
                // Earlier % signs need no retry, because their parts already matched at the
                // earliest possible place.
                p = star + 1;
                t = ++resume;
            } else {
                return false;
            }
        }
        // The text is used up, so what remains of the pattern may only be % signs, which match an
        // empty run. An empty pattern thus matches just an empty text.
        while (p < pattern.size() && pattern[p] == u'%')
            ++p;
        return p == pattern.size();
    }

    TermPtr m_operand;
    QString m_pattern;
};

class IsNullTerm final : public Term {
public:
    IsNullTerm(TermPtr operand, bool negated)
        : Term(Kind::Bool, deeper(operand)), m_operand(std::move(operand)), m_negated(negated) {}
    // The result is true or false even for a null operand, which makes this the test to use where
    // a comparison would give null.
    Value eval(const ExpressionRow& row) const override { return boolValue(m_operand->eval(row).isNull() != m_negated); }

private:
    TermPtr m_operand;
    bool m_negated;
};

class NotTerm final : public Term {
public:
    explicit NotTerm(TermPtr operand) : Term(Kind::Bool, deeper(operand)), m_operand(std::move(operand)) {}
    Value eval(const ExpressionRow& row) const override
    {
        const std::optional<bool> b = truth(m_operand->eval(row));
        return b ? boolValue(!*b) : Value();
    }

private:
    TermPtr m_operand;
};

// AND and OR over any number of operands, in three-valued logic: false AND
// null is false, true OR null is true; evaluation stops at the first operand
// that decides. A long chain stays one term, so that it needs no deep calls.
class LogicTerm final : public Term {
public:
    LogicTerm(bool isAnd, std::vector<TermPtr> operands)
        : Term(Kind::Bool, deeper(operands)), m_isAnd(isAnd), m_operands(std::move(operands)) {}
    Value eval(const ExpressionRow& row) const override
    {
        const bool decisive = !m_isAnd;   // false decides AND, true decides OR
        bool sawNull = false;
        for (const TermPtr& operand : m_operands) {
            const std::optional<bool> b = truth(operand->eval(row));
            // An empty optional equals neither true nor false, so a null operand does not decide
            // here and the loop goes on to look for one that does.
            if (b == decisive)
                return boolValue(decisive);
            sawNull = sawNull || !b;
        }
        // No operand decided. A null among them leaves the result null; otherwise AND saw only
        // true and gives true, and OR saw only false and gives false.
        return sawNull ? Value() : boolValue(!decisive);
    }

private:
    bool m_isAnd;
    std::vector<TermPtr> m_operands;
};

// ---- Aggregates ----

Kind aggregateKind(Function function, Kind operand)
{
    // Gives the slot its kind, so that arithmetic around the aggregate is checked like arithmetic
    // on fields. Count is an integer whatever it counts, and Avg turns integers into a double but
    // leaves Money as Money.
    switch (function) {
    case Function::Count: return Kind::Int;
    case Function::Avg: return operand == Kind::Int ? Kind::Double : operand;
    default: return operand;
    }
}

// ---- Parser ----

struct Token {
    // Keywords and function names have no type of their own: they are Name tokens, told apart
    // later by where they stand.
    enum Type { End, Name, Number, Text, Symbol };
    Type type = End;
    QString text;             // the name, the digits, the unquoted text or the symbol
    bool bracketed = false;   // a [name], never a keyword
    qsizetype begin = 0;      // where it stands in the expression
    // One past the last character, quotes and brackets included, so that messages can quote the
    // source as it was written.
    qsizetype end = 0;
};

// One method per level of precedence, each calling the next tighter one: OR, AND, NOT, comparison,
// + and -, * and /, sign, operand. "A = 1 OR B = 2 AND C = 3" therefore becomes A = 1 OR (B = 2
// AND C = 3). An object serves for one parse() call, because the position only moves forward.
class Parser {
public:
    // See compile().
    Parser(const QString& text, const char* what, const ExpressionFieldResolver& resolve,
           const ExpressionOptions& options, std::vector<Aggregate>* aggregates)
        : m_text(text), m_what(what), m_resolve(resolve), m_options(options), m_aggregates(aggregates)
    {
        tokenize();
    }

    TermPtr parse()
    {
        TermPtr term = parseOr();
        // Whatever the grammar could not use is refused here. Comparisons do not chain, for
        // example: "A = 1 = 1" stops at the second "=".
        if (current().type != Token::End)
            fail(QStringLiteral("unexpected \"%1\"").arg(tokenText(current())));
        return term;
    }

private:
    // Callers count on this not returning: many go straight on to use what they have just checked.
    [[noreturn]] void fail(const QString& detail) const
    {
        // All three arguments go into one arg() call, which replaces them in a single pass. With
        // chained calls, a "%2" inside the user's own pattern text could be taken for a place
        // marker.
        throw AppError(QStringLiteral("Invalid %1 expression \"%2\": %3").arg(QLatin1String(m_what), shownText(), detail));
    }

    // The expression as messages show it: a very long one only by its start.
    QString shownText() const
    {
        constexpr qsizetype Shown = 200;
        return m_text.size() <= Shown ? m_text : m_text.left(Shown) + QStringLiteral("...");
    }

    // Counts one level of nesting for as long as it lives: the parser
    // recurses once per level, so that the limit keeps the stack small.
    class Nesting {
    public:
        explicit Nesting(Parser& p) : m_parser(p)
        {
            // When this throws, the destructor does not run and the count stays one too high. That
            // does no harm, since the exception ends the whole parse.
            if (++m_parser.m_nesting > MaxDepth)
                m_parser.fail(QStringLiteral("it is nested deeper than %1 levels").arg(MaxDepth));
        }
        ~Nesting() { --m_parser.m_nesting; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& m_parser;
    };

    // Limits the height of the finished tree, which Nesting cannot see: a chain such as A + B + C
    // is built in a loop, yet each operator puts the tree so far one level deeper, and eval()
    // recurses through it.
    TermPtr checked(TermPtr term) const
    {
        if (term->depth() > MaxDepth)
            fail(QStringLiteral("it is nested deeper than %1 levels").arg(MaxDepth));
        return term;
    }

    void tokenize()
    {
        const qsizetype n = m_text.size();
        qsizetype i = 0;
        // Checks the bounds itself, so that asking about i + 1 on the last character is allowed.
        // It takes ASCII digits alone, while names may hold any letter or number Unicode knows.
        const auto isDigit = [&](qsizetype at) { return at < n && m_text[at] >= u'0' && m_text[at] <= u'9'; };
        while (i < n) {
            const QChar c = m_text[i];
            Token tok;
            tok.begin = i;
            if (c.isSpace()) {
                ++i;
                continue;
            }
            if (m_tokens.size() >= size_t(MaxTokens))
                fail(QStringLiteral("it has more than %1 parts").arg(MaxTokens));
            // Takes "5", "5.", "5.25" and ".5"; a sign is a separate token. There is no exponent
            // form: "1e5" splits into the number 1 and the name e5, which the parser then refuses.
            if (isDigit(i) || (c == u'.' && isDigit(i + 1))) {
                tok.type = Token::Number;
                while (isDigit(i))
                    ++i;
                if (i < n && m_text[i] == u'.') {
                    ++i;
                    while (isDigit(i))
                        ++i;
                }
                tok.text = m_text.mid(tok.begin, i - tok.begin);
            } else if (c.isLetter() || c == u'_') {
                tok.type = Token::Name;
                while (i < n && (m_text[i].isLetterOrNumber() || m_text[i] == u'_'))
                    ++i;
                tok.text = m_text.mid(tok.begin, i - tok.begin);
            } else if (c == u'[') {
                // The first "]" ends the name, so a bracketed name cannot contain one. Blanks
                // inside the brackets are kept, except at both ends.
                const qsizetype close = m_text.indexOf(u']', i);
                if (close < 0)
                    fail(QStringLiteral("missing \"]\""));
                tok.type = Token::Name;
                tok.bracketed = true;
                tok.text = m_text.mid(i + 1, close - i - 1).trimmed();
                i = close + 1;
            } else if (c == u'\'') {
                tok.type = Token::Text;
                // Starts behind the opening quote and joins doubled quotes: 'it''s' gives it's. A
                // single quote ends the text, and i is moved past it before the break, since the
                // loop's own step no longer runs.
                for (++i;; ++i) {
                    if (i >= n)
                        fail(QStringLiteral("unterminated string"));
                    if (m_text[i] == u'\'') {
                        if (i + 1 < n && m_text[i + 1] == u'\'') {
                            tok.text += u'\'';
                            ++i;
                        } else {
                            ++i;
                            break;
                        }
                    } else {
                        tok.text += m_text[i];
                    }
                }
            } else {
                tok.type = Token::Symbol;
                // The two-character symbols must come first: if "<" were tried before "<=", the
                // latter would split into two tokens and the comparison would fail to parse.
                static const char* const symbols[] = {"<>", "<=", ">=", "=", "<", ">", "+", "-", "*", "/", "(", ")", ","};
                for (const char* s : symbols) {
                    if (QStringView(m_text).mid(i).startsWith(QLatin1String(s))) {
                        tok.text = QLatin1String(s);
                        break;
                    }
                }
                // An empty text means that no symbol matched. This must be caught before i
                // advances by the text's length, or the loop would never end.
                if (tok.text.isEmpty())
                    fail(QStringLiteral("unexpected \"%1\"").arg(c));
                i += tok.text.size();
            }
            tok.end = i;
            m_tokens.push_back(std::move(tok));
        }
        // The End token matches no keyword or symbol, so the parsing methods stop at it and
        // current() needs no bounds check.
        Token end;
        end.begin = end.end = n;
        m_tokens.push_back(end);
    }

    const Token& current() const { return m_tokens[m_pos]; }
    // At the End token this returns End itself instead of reading past the list.
    const Token& peek() const { return m_tokens[std::min(m_pos + 1, m_tokens.size() - 1)]; }
    QString tokenText(const Token& tok) const { return m_text.mid(tok.begin, tok.end - tok.begin); }
    // The text of the tokens from the given one up to the last one read.
    QString sourceFrom(size_t first) const
    {
        // At least one token must have been read since the given one. Taking the source between
        // both ends keeps the spacing and quotes the user wrote.
        const qsizetype begin = m_tokens[first].begin;
        return m_text.mid(begin, m_tokens[m_pos - 1].end - begin);
    }

    static bool isKeyword(const Token& tok, const char* word)
    {
        // Brackets let a field carry a keyword's name: [AND] is a field, AND an operator.
        return tok.type == Token::Name && !tok.bracketed && tok.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    static bool isAnyKeyword(const Token& tok)
    {
        // Function names are left out on purpose of this list's use as a barrier to operands:
        // UPPER or SUM without a parenthesis after it is still read as a field name.
        for (const char* word : {"AND", "OR", "NOT", "IS", "NULL", "LIKE", "IN", "TRUE", "FALSE"}) {
            if (isKeyword(tok, word))
                return true;
        }
        return false;
    }
    bool acceptKeyword(const char* word)
    {
        if (!isKeyword(current(), word))
            return false;
        ++m_pos;
        return true;
    }
    bool isSymbol(const Token& tok, const char* symbol) const
    {
        return tok.type == Token::Symbol && tok.text == QLatin1String(symbol);
    }
    bool acceptSymbol(const char* symbol)
    {
        if (!isSymbol(current(), symbol))
            return false;
        ++m_pos;
        return true;
    }
    void expect(const char* symbol)
    {
        if (!acceptSymbol(symbol))
            fail(QStringLiteral("missing \"%1\"").arg(QLatin1String(symbol)));
    }

    void requireCondition(const Term& term, size_t first) const
    {
        // An Unknown kind passes this and the two checks below, as there is nothing to hold
        // against it until a row supplies a value.
        if (term.kind() != Kind::Bool && term.kind() != Kind::Unknown)
            fail(QStringLiteral("\"%1\" is not a condition").arg(sourceFrom(first)));
    }
    // Takes the last token too, because a left operand is checked when the right one has already
    // been read; sourceFrom() would quote both.
    void requireNumber(const Term& term, size_t first, size_t last) const
    {
        if (!isNumber(term.kind()) && term.kind() != Kind::Unknown) {
            const qsizetype begin = m_tokens[first].begin;
            fail(QStringLiteral("\"%1\" is not a number").arg(m_text.mid(begin, m_tokens[last].end - begin)));
        }
    }
    void requireText(const Term& term, size_t first) const
    {
        if (term.kind() != Kind::String && term.kind() != Kind::Unknown)
            fail(QStringLiteral("\"%1\" is not text").arg(sourceFrom(first)));
    }

    // One AND or OR over a run of operands.
    TermPtr parseLogic(bool isAnd)
    {
        const char* const word = isAnd ? "AND" : "OR";
        // An operand of OR is a whole run of ANDs, and an operand of AND is a NOT or a comparison.
        // This is what makes AND bind tighter.
        auto operand = [&] { return isAnd ? parseNot() : parseLogic(true); };
        const size_t first = m_pos;
        TermPtr left = operand();
        if (!isKeyword(current(), word))
            return left;
        // The first operand is checked only once the keyword follows. Plain values also pass
        // through here, such as the A + B in "(A + B) * 2", and must not be refused as conditions.
        requireCondition(*left, first);
        std::vector<TermPtr> operands;
        operands.push_back(std::move(left));
        while (acceptKeyword(word)) {
            const size_t rightFirst = m_pos;
            operands.push_back(operand());
            requireCondition(*operands.back(), rightFirst);
        }
        return checked(std::make_unique<LogicTerm>(isAnd, std::move(operands)));
    }

    TermPtr parseOr() { return parseLogic(false); }

    TermPtr parseNot()
    {
        if (!acceptKeyword("NOT"))
            return parsePredicate();
        // Repeated NOTs recurse, so each counts as a level. The operand includes a whole
        // comparison: "NOT A = 1" means NOT (A = 1).
        const Nesting nesting(*this);
        const size_t first = m_pos;
        TermPtr operand = parseNot();
        requireCondition(*operand, first);
        return checked(std::make_unique<NotTerm>(std::move(operand)));
    }

    TermPtr parsePredicate()
    {
        const size_t first = m_pos;
        TermPtr left = parseAdditive();
        // Taken before the operator is read, since sourceFrom() runs up to the last token
        // consumed.
        const QString leftText = sourceFrom(first);
        if (acceptKeyword("IS")) {
            const bool negated = acceptKeyword("NOT");
            if (!acceptKeyword("NULL"))
                fail(QStringLiteral("\"IS\" must be followed by NULL or NOT NULL"));
            return checked(std::make_unique<IsNullTerm>(std::move(left), negated));
        }
        // Stands after the IS branch, so that a binary field can still be tested for null, and
        // before the other operators, which cannot handle it.
        if (left->kind() == Kind::Other)
            fail(QStringLiteral("\"%1\" is binary data and can only be tested with IS NULL").arg(leftText));
        if (isKeyword(current(), "LIKE")) {
            requireText(*left, first);
            ++m_pos;
            // A literal pattern is required because LikeTerm folds it once, when it is built, and
            // not for each row.
            if (current().type != Token::Text)
                fail(QStringLiteral("LIKE must be followed by a quoted pattern"));
            const QString pattern = current().text;
            ++m_pos;
            return checked(std::make_unique<LikeTerm>(std::move(left), pattern));
        }
        // NOT is consumed only when IN follows. "A NOT LIKE 'x'" therefore stops with an
        // unexpected NOT; the accepted form is "NOT A LIKE 'x'".
        if (isKeyword(current(), "IN") || (isKeyword(current(), "NOT") && isKeyword(peek(), "IN"))) {
            const bool negated = acceptKeyword("NOT");
            ++m_pos;
            return parseInList(std::move(left), leftText, negated);
        }
        static const std::pair<const char*, Comparison> comparisons[] = {
            {"=", Comparison::Equal}, {"<>", Comparison::NotEqual}, {"<", Comparison::Less},
            {">", Comparison::Greater}, {"<=", Comparison::LessOrEqual}, {">=", Comparison::GreaterOrEqual}};
        for (const auto& [symbol, op] : comparisons) {
            if (!acceptSymbol(symbol))
                continue;
            const size_t rightFirst = m_pos;
            TermPtr right = parseAdditive();
            const QString rightText = sourceFrom(rightFirst);
            if (right->kind() == Kind::Other)
                fail(QStringLiteral("\"%1\" is binary data and can only be tested with IS NULL").arg(rightText));
            // The left term is moved away only when a prefix term comes back, so it is still
            // usable below after a null.
            if (TermPtr prefix = partialCompare(op, left, right))
                return prefix;
            // Both directions are tried, so that '5' = QTY works like QTY = '5'. With a number
            // field the quoted side becomes the number 5, and the other call finds no text literal
            // to convert. Two quoted literals both stay text.
            coerceLiteral(right, left->kind(), rightText);
            coerceLiteral(left, right->kind(), leftText);
            requireComparable(*left, *right, leftText, rightText);
            return checked(std::make_unique<CompareTerm>(op, std::move(left), std::move(right), m_options.caseInsensitive));
        }
        return left;
    }

    void requireComparable(const Term& left, const Term& right, const QString& leftText, const QString& rightText) const
    {
        const Kind a = left.kind();
        const Kind b = right.kind();
        // Compares families, not kinds: integers, Money, doubles and Booleans share one, so they
        // may meet, while text beside a number is refused.
        if (a != Kind::Unknown && b != Kind::Unknown && familyOf(a) != familyOf(b))
            fail(QStringLiteral("\"%1\" cannot be compared with \"%2\"").arg(leftText, rightText));
    }

    // text = 'abc*' tests the prefix "abc" (unless the filter's options
    // switch partial comparison off); <> tests that it is not the prefix.
    TermPtr partialCompare(Comparison op, TermPtr& left, const TermPtr& right) const
    {
        // Only a literal on the right counts; 'abc*' = NAME compares the star as a character. One
        // star is cut off the end, so 'a*b*' tests the prefix "a*b".
        const auto* literal = dynamic_cast<const LiteralTerm*>(right.get());
        if (!m_options.partialCompare || (op != Comparison::Equal && op != Comparison::NotEqual) || !literal
            || literal->kind() != Kind::String || !literal->value().s.endsWith(u'*') || left->kind() != Kind::String)
            return nullptr;
        return checked(std::make_unique<PrefixTerm>(std::move(left), literal->value().s.chopped(1),
                                                    op == Comparison::NotEqual, m_options.caseInsensitive));
    }

    TermPtr parseInList(TermPtr left, const QString& leftText, bool negated)
    {
        expect("(");
        std::vector<TermPtr> list;
        // The list needs at least one item: "IN ()" fails with a missing operand. Items are
        // converted one by one, so QTY IN ('1', 2) holds two numbers, and a trailing star has no
        // prefix meaning here.
        do {
            const size_t itemFirst = m_pos;
            TermPtr item = parseAdditive();
            const QString itemText = sourceFrom(itemFirst);
            coerceLiteral(item, left->kind(), itemText);
            requireComparable(*left, *item, leftText, itemText);
            list.push_back(std::move(item));
        } while (acceptSymbol(","));
        expect(")");
        return checked(std::make_unique<InTerm>(std::move(left), std::move(list), negated, m_options.caseInsensitive));
    }

    // A quoted literal compared with a term of known type takes that type:
    // '31-12-2024' or '2024-12-31' becomes a date beside a date field, '5' a
    // number beside a number.
    void coerceLiteral(TermPtr& term, Kind target, const QString& source) const
    {
        const auto* literal = dynamic_cast<const LiteralTerm*>(term.get());
        // Text beside text needs no conversion, and beside an Unknown kind there is no type to
        // convert to, so the literal stays as it is.
        if (!literal || literal->kind() != Kind::String || target == Kind::Unknown || familyOf(target) == Family::Text)
            return;
        const QString& text = literal->value().s;
        std::optional<Value> value;
        QString expected;
        switch (familyOf(target)) {
        case Family::Date: {
            // Read first through DateText for the reason of a refusal, which the message passes
            // on; parseDate() then makes the value.
            const DateText::Result read = DateText::read(text);
            if (!read.ok())
                fail(QStringLiteral("%1 %2 (write dates as yyyy-mm-dd or %3)")
                         .arg(source, DateText::refusal(read), DateText::shortDateFormat().toLower()));
            value = parseDate(text);
            break;
        }
        case Family::Time: value = parseTime(text); expected = QStringLiteral("a time"); break;
        case Family::Number:
            // Booleans belong to the number family, so the kind has to decide which of the two
            // readings applies.
            value = target == Kind::Bool ? parseBool(text) : parseNumber(text);
            expected = target == Kind::Bool ? QStringLiteral("True or False") : QStringLiteral("a number");
            break;
        default: return;
        }
        if (!value)
            fail(QStringLiteral("%1 is not %2").arg(source, expected));
        // Must come last: this destroys the old literal, and both literal and text refer into it.
        term = std::make_unique<LiteralTerm>(std::move(*value));
    }

    TermPtr parseAdditive()
    {
        const size_t first = m_pos;
        TermPtr left = parseMultiplicative();
        for (;;) {
            // Marks the end of the left operand before the operator is consumed, for the message
            // of requireNumber().
            const size_t leftLast = m_pos - 1;
            char op = 0;
            if (acceptSymbol("+"))
                op = '+';
            else if (acceptSymbol("-"))
                op = '-';
            else
                return left;
            // The result becomes the next left operand, so equal operators group from the left: 10
            // - 4 - 3 is (10 - 4) - 3 = 3. The right operand is read one level tighter, so 10 - 2
            // * 3 takes 6 away and gives 4.
            left = arithmeticTerm(op, std::move(left), first, leftLast, &Parser::parseMultiplicative);
        }
    }

    TermPtr parseMultiplicative()
    {
        const size_t first = m_pos;
        TermPtr left = parseUnary();
        for (;;) {
            const size_t leftLast = m_pos - 1;
            char op = 0;
            if (acceptSymbol("*"))
                op = '*';
            else if (acceptSymbol("/"))
                op = '/';
            else
                return left;
            left = arithmeticTerm(op, std::move(left), first, leftLast, &Parser::parseUnary);
        }
    }

    // + - * / on numbers; + also joins two texts.
    TermPtr arithmeticTerm(char op, TermPtr left, size_t first, size_t leftLast, TermPtr (Parser::*operand)())
    {
        const size_t rightFirst = m_pos;
        TermPtr right = (this->*operand)();
        const auto textOrUnknown = [](const TermPtr& t) { return t->kind() == Kind::String || t->kind() == Kind::Unknown; };
        // One side must be known to be text and the other must be text or Unknown. 'A' + 5 falls
        // through to the number checks and is refused there, and two Unknown operands are treated
        // as arithmetic.
        if (op == '+' && (left->kind() == Kind::String || right->kind() == Kind::String) && textOrUnknown(left)
            && textOrUnknown(right))
            return checked(std::make_unique<ConcatTerm>(std::move(left), std::move(right)));
        requireNumber(*left, first, leftLast);
        requireNumber(*right, rightFirst, m_pos - 1);
        return checked(std::make_unique<ArithmeticTerm>(op, std::move(left), std::move(right)));
    }

    TermPtr parseUnary()
    {
        const bool minus = isSymbol(current(), "-");
        if (!minus && !acceptSymbol("+"))
            return parsePrimary();
        if (minus)
            ++m_pos;
        // Signs may repeat and recurse, so they count as levels; "--5" ends as the literal 5.
        const Nesting nesting(*this);
        const size_t first = m_pos;
        TermPtr operand = parseUnary();
        requireNumber(*operand, first, m_pos - 1);
        if (!minus)
            return operand;
        // A negative literal stays a literal, so that it can take a field's type.
        if (const auto* literal = dynamic_cast<const LiteralTerm*>(operand.get()))
            return std::make_unique<LiteralTerm>(negated(literal->value()));
        return checked(std::make_unique<NegateTerm>(std::move(operand)));
    }

    TermPtr parsePrimary()
    {
        // The reference stays valid while m_pos moves on, because the token list no longer grows
        // after the constructor.
        const Token& tok = current();
        if (isSymbol(tok, "(")) {
            const Nesting nesting(*this);
            ++m_pos;
            // Starts again at the loosest level, so that parentheses can hold a value as well as a
            // condition; the caller checks which of them it needs.
            TermPtr inner = parseOr();
            expect(")");
            return inner;
        }
        if (tok.type == Token::Number) {
            const std::optional<Value> number = parseNumber(tok.text);
            if (!number)
                fail(QStringLiteral("%1 is not a number").arg(tok.text));
            ++m_pos;
            return std::make_unique<LiteralTerm>(*number);
        }
        if (tok.type == Token::Text) {
            ++m_pos;
            return std::make_unique<LiteralTerm>(makeString(tok.text));
        }
        if (isKeyword(tok, "TRUE") || isKeyword(tok, "FALSE")) {
            ++m_pos;
            return std::make_unique<LiteralTerm>(boolValue(isKeyword(tok, "TRUE")));
        }
        // A keyword or symbol where an operand belongs. The message names the token before it if
        // there is one: "A = " reports a missing operand after "=".
        if (tok.type != Token::Name || isAnyKeyword(tok)) {
            if (m_pos > 0)
                fail(QStringLiteral("missing operand after \"%1\"").arg(tokenText(m_tokens[m_pos - 1])));
            if (tok.type == Token::End)
                fail(QStringLiteral("the expression is empty"));
            fail(QStringLiteral("missing operand before \"%1\"").arg(tokenText(tok)));
        }
        const bool call = !tok.bracketed && isSymbol(peek(), "(");
        if (call && (isKeyword(tok, "UPPER") || isKeyword(tok, "LOWER")))
            return parseCaseFunction();
        // Inside an aggregate this branch is off, so aggregates cannot nest: the inner name of
        // Sum(Sum(A)) is looked up as a field and parsing fails there or at its parenthesis.
        if (m_aggregates && !m_insideAggregate && call)
            return parseAggregate();
        if (m_aggregates && !m_insideAggregate)
            fail(QStringLiteral("field \"%1\" must stand inside Sum, Min, Max, Avg or Count").arg(tok.text));
        const ExpressionField field = m_resolve(tok.text);
        if (field.index < 0)
            fail(QStringLiteral("unknown field \"%1\"").arg(tok.text));
        ++m_pos;
        return std::make_unique<FieldTerm>(field.index, kindOf(field.type));
    }

    TermPtr parseCaseFunction()
    {
        const bool upper = isKeyword(current(), "UPPER");
        m_pos += 2; // the name and "("
        const Nesting nesting(*this);
        const size_t first = m_pos;
        // Reads a value, not a condition, so a comparison inside the parentheses ends in a missing
        // ")".
        TermPtr operand = parseAdditive();
        requireText(*operand, first);
        expect(")");
        return checked(std::make_unique<CaseTerm>(std::move(operand), upper));
    }

    TermPtr parseAggregate()
    {
        static const std::pair<const char*, Function> functions[] = {
            {"SUM", Function::Sum}, {"MIN", Function::Min}, {"MAX", Function::Max},
            {"AVG", Function::Avg}, {"COUNT", Function::Count}};
        const Token& name = current();
        const auto* found = std::find_if(std::begin(functions), std::end(functions),
                                         [&](const auto& f) { return isKeyword(name, f.first); });
        if (found == std::end(functions))
            fail(QStringLiteral("unknown function \"%1\"").arg(name.text));
        const Function function = found->second;
        m_pos += 2;   // the name and "("
        TermPtr operand;
        Kind operandKind = Kind::Int;
        // Count(*) leaves the operand null, which Aggregate takes as the sign to count rows
        // without evaluating anything.
        if (!(function == Function::Count && acceptSymbol("*"))) {
            const size_t first = m_pos;
            m_insideAggregate = true;
            // A condition is allowed here too. Count(A > 5) counts the rows where the comparison
            // is not null, including those where it is false.
            operand = parseOr();
            m_insideAggregate = false;
            if (function == Function::Sum || function == Function::Avg)
                requireNumber(*operand, first, m_pos - 1);
            operandKind = operand->kind();
        }
        expect(")");
        const Kind kind = aggregateKind(function, operandKind);
        // The slot is the aggregate's place in the list, taken before it is appended. In "Sum(A) -
        // Sum(B)" the two get slots 0 and 1, and the results must be handed to the outer tree in
        // that same order.
        const int slot = int(m_aggregates->size());
        m_aggregates->emplace_back(function, std::move(operand));
        return std::make_unique<FieldTerm>(slot, kind);
    }

    // The text and the resolver are held by reference, so both must outlive the parser.
    const QString& m_text;
    const char* m_what;
    const ExpressionFieldResolver& m_resolve;
    ExpressionOptions m_options;
    // Null for a row expression. When set, it switches on aggregate mode, in which fields outside
    // an aggregate are refused.
    std::vector<Aggregate>* m_aggregates;
    bool m_insideAggregate = false;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    int m_nesting = 0;
};

}

Aggregate::Aggregate(Function function, TermPtr operand)
    : m_function(function), m_operand(std::move(operand))
{
}

void Aggregate::add(AggregateTotal& t, const ExpressionRow& row) const
{
    if (!m_operand) {   // Count(*)
        ++t.count;
        return;
    }
    Value v = m_operand->eval(row);
    if (v.isNull())
        return;
    // The first value becomes the total itself, so no starting zero or extreme is needed and the
    // total takes the kind of the data.
    if (++t.count == 1) {
        t.total = std::move(v);
        return;
    }
    switch (m_function) {
    case Function::Sum: case Function::Avg:
        // Avg keeps a plain sum here and divides in result(), which is what allows remove() to
        // undo a row.
        t.total = arithmetic('+', t.total, v);
        break;
    case Function::Min: case Function::Max: {
        const std::optional<int> order = compareValues(v, t.total);
        // The total changes only for a strictly smaller or greater value; equal ones leave no
        // trace except in the count.
        if (order && (m_function == Function::Min ? *order < 0 : *order > 0))
            t.total = std::move(v);
        break;
    }
    case Function::Count:
        break;
    }
}

bool Aggregate::remove(AggregateTotal& t, const ExpressionRow& row) const
{
    if (!m_operand) {
        --t.count;
        return true;
    }
    const Value v = m_operand->eval(row);
    if (v.isNull())
        return true;
    // With the last value gone the total is cleared, so the next add() starts afresh. This holds
    // for Min and Max as well, which need no rebuild in this case.
    if (--t.count == 0) {
        t.total = Value();
        return true;
    }
    switch (m_function) {
    case Function::Sum: case Function::Avg:
        t.total = arithmetic('-', t.total, v);
        // A null total after the subtraction can no longer be continued, so the caller is told to
        // build the totals again.
        return !t.total.isNull();
    case Function::Min: case Function::Max: {
        // Only a value other than the extreme leaves it where it is.
        const std::optional<int> order = compareValues(v, t.total);
        // After 3, 7 and 7, Max holds 7 with count 3. Removing 3 returns true, but removing one 7
        // returns false although another remains, since the total does not know how often its
        // extreme occurred. The count is already lowered by then, so the caller must start from
        // empty totals.
        return order && *order != 0;
    }
    case Function::Count:
        break;
    }
    return true;
}

Value Aggregate::result(const AggregateTotal& t) const
{
    // Stands before the test for zero, so that Count over no rows reads 0 while the other
    // functions read null.
    if (m_function == Function::Count)
        return makeValue(Kind::Int, t.count);
    if (t.count == 0)
        return {};
    // The count excludes null values, so they do not pull the average down: 3, null and 4 give 7 /
    // 2 = 3.5.
    if (m_function == Function::Avg)
        return arithmetic('/', t.total, makeValue(Kind::Int, t.count));
    return t.total;
}

TermPtr compile(const QString& text, const char* what, const ExpressionFieldResolver& resolve,
                const ExpressionOptions& options, std::vector<Aggregate>* aggregates)
{
    // The parser lives for this one call. If it throws, the list may already hold some aggregates,
    // so the caller should drop it.
    return Parser(text, what, resolve, options, aggregates).parse();
}

}

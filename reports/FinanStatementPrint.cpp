#include "reports/FinanStatementPrint.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "platform/dataset/FieldValue.h"
#include "platform/report/ReportCanvas.h"
#include "reports/FinanStatements.h"

#include <QHash>
#include <QList>

namespace {
const QString StatementRule = QStringLiteral("_________________________");
const QString StatementLatinFont = QStringLiteral("Arial");
const QString StatementArabicFont = QStringLiteral("Traditional Arabic");

// A tab column as it stands on the page: its left edge from the page's left
// edge, its width, and whether its text stands at the right.
struct TStatementColumn {
    double left;
    double width;
    bool right;
};
// Titles of majors, minors and details, then the period amount (income
// statement only), then the last amount.
constexpr TStatementColumn EnglishColumns[] = {{1.0, 5.5, false}, {1.5, 5.5, false}, {2.0, 5.5, false}, {4.0, 1.5, true}, {5.5, 1.5, true}};
constexpr TStatementColumn ArabicColumns[] = {{1.5, 5.5, true}, {1.0, 5.5, true}, {0.5, 5.5, true}, {2.5, 1.5, true}, {1.0, 1.5, true}};

// An amount as the statement shows it: whole units, half to even.
Money shownAmount(Money amount)
{
    return amount.rounded(0, Rounding::HalfEven);
}

// Whole amounts for exact ones that add up to the given whole total: each
// rounded, then the units the total still lacks (or has too many) given to
// (or taken from) those whose rounding cut (or added) the most, the first
// of equals first.
QList<Money> shareOut(const QList<Money>& exact, Money total)
{
    QList<Money> shown;
    Money sum;
    for (const Money amount : exact) {
        shown.append(shownAmount(amount));
        sum += shown.last();
    }
    const Money unit = Money::fromInt(1);
    while (sum != total && !shown.isEmpty()) {
        const bool add = sum < total;
        qsizetype pick = 0;
        for (qsizetype n = 1; n < shown.size(); ++n) {
            const Money cut = exact.at(n) - shown.at(n);
            const Money best = exact.at(pick) - shown.at(pick);
            if (add ? cut > best : cut < best)
                pick = n;
        }
        shown[pick] += add ? unit : -unit;
        sum += add ? unit : -unit;
    }
    return shown;
}

// Whole units with the thousands grouped.
QString statementRounded(Money amount)
{
    return FieldValue::format(QVariant::fromValue(shownAmount(amount)), FieldType::Money, QStringLiteral("#,##0"));
}

class TStatementWriter {
public:
    TStatementWriter(ReportCanvas& canvas, const TStatementData& data, bool arabic, const TStatementProgress& progress)
        : c(canvas), d(data), arabic(arabic), balanceSheet(data.kind == TStatementKind::BalanceSheet), progress(progress)
    {
    }

    void write()
    {
        for (const TStatementHeading& major : d.layout) {
            const TStatementAmounts exact = exactAmounts(major);
            share(major, {shownAmount(exact.first), shownAmount(exact.second)});
        }
        c.setRightToLeft(arabic);
        RepFontSize = c.font().pointSizeF();
        PrintStatementHeader();
        PrintVoucherNotice();
        SetStatementTabs();
        const int count = int(d.layout.size());
        tell(progress.majors, 0, count);
        for (int n = 0; n < count; ++n) {
            writeMajor(d.layout.at(n));
            tell(progress.majors, n + 1, count);
        }
        // An income statement always ends on its net income: a layout that
        // printed none (no computed line, or none followed by a major) gets
        // it after its last major, unless it ends on its own computed line.
        if (!balanceSheet && !netIncomePrinted && !computedLinePending)
            PrintNetIncomeLine();
    }

private:
    static void tell(const std::function<void(int, int)>& to, int done, int count)
    {
        if (to)
            to(done, count);
    }

    // ---- Whole amounts that add up: a major's total is its exact amount
    // rounded, and each total is shared out among the lines above it.

    // What a heading adds to the total above it: its categories' amounts,
    // the sum of its headings, or (an empty heading on the balance sheet)
    // the net income.
    TStatementAmounts exactAmounts(const TStatementHeading& heading) const
    {
        if (heading.children.isEmpty())
            return heading.holdsCategories() ? heading.amounts : balanceSheet ? d.netIncome : TStatementAmounts{};
        TStatementAmounts sum;
        for (const TStatementHeading& child : heading.children)
            sum += exactAmounts(child);
        return sum;
    }

    void share(const TStatementHeading& heading, const TStatementAmounts& total)
    {
        shownOf.insert(&heading, total);
        if (heading.children.isEmpty())
            return;
        QList<Money> firsts;
        QList<Money> seconds;
        for (const TStatementHeading& child : heading.children) {
            const TStatementAmounts exact = exactAmounts(child);
            firsts.append(exact.first);
            seconds.append(exact.second);
        }
        const QList<Money> first = shareOut(firsts, total.first);
        const QList<Money> second = shareOut(seconds, total.second);
        for (qsizetype n = 0; n < heading.children.size(); ++n)
            share(heading.children.at(n), {first.at(n), second.at(n)});
    }

    TStatementAmounts shown(const TStatementHeading& heading) const { return shownOf.value(&heading); }

    // ---- Positions: the page's own, mirrored while the canvas runs right to left.
    void centre(const QString& text, double x) { c.printCenter(text, arabic ? c.pageWidth() - x : x); }
    void font(const QString& family, double size) { c.setFont(family, size); }
    void bodyFont(double arabicSize, double englishSize)
    {
        arabic ? font(StatementArabicFont, arabicSize) : font(StatementLatinFont, englishSize);
    }
    void emptyTabs(int count)
    {
        for (int n = 0; n < count; ++n)
            c.printTab(QString());
    }
    void newLine()
    {
        c.newLine();
        if (c.lineFitsNot()) {
            firstBreakPending = false;
            c.newPage();
            PrintStatementHeader();
        }
    }

    // A title in its tab column (0 to 2), its font made smaller (down to 6
    // points) while it would run into the amount columns.
    void printTitle(int column, const QString& text)
    {
        const TStatementColumn* columns = arabic ? ArabicColumns : EnglishColumns;
        const TStatementColumn& amounts = columns[balanceSheet ? 4 : 3];
        const TStatementColumn& title = columns[column];
        const double room = (arabic ? title.left + title.width - amounts.left - amounts.width : amounts.left - title.left) - 0.1;
        const QFont kept = c.font();
        QFont font = kept;
        while (font.pointSizeF() > 6 && c.textWidth(text) > room) {
            font.setPointSizeF(font.pointSizeF() - 0.5);
            c.setFont(font);
        }
        // Still too long at the smallest size: cut, marked with an ellipsis.
        QString shown = text;
        if (c.textWidth(shown) > room) {
            const QString ellipsis(QChar(0x2026));
            while (!shown.isEmpty() && c.textWidth(shown + ellipsis) > room)
                shown.chop(1);
            shown += ellipsis;
        }
        c.printTab(shown);
        c.setFont(kept);
    }

    void SetStatementTabs()
    {
        c.clearTabs();
        const TStatementColumn* columns = arabic ? ArabicColumns : EnglishColumns;
        for (int n = 0; n < 5; ++n) {
            if (n == 3 && balanceSheet)
                continue;
            const TStatementColumn& column = columns[n];
            if (arabic)
                c.setTab(c.pageWidth() - column.left - column.width, ReportJustify::Left, column.width);
            else
                c.setTab(column.left, column.right ? ReportJustify::Right : ReportJustify::Left, column.width);
        }
    }

    void PrintStatementHeader()
    {
        const QString date = d.toPeriod.toString(Globals::ShortDateFormat.isEmpty() ? QStringLiteral("dd/MM/yyyy")
                                                                                    : Globals::ShortDateFormat);
        if (arabic)
            font(StatementArabicFont, RepFontSize + 5);
        else
            font(StatementLatinFont, 14);
        c.setBold(true);
        c.setUnderline(false);
        centre((arabic ? (balanceSheet ? QString::fromUtf8("الميزانية العمومية ل ") : QString::fromUtf8("بيان الإيرادات و المصروفات ل "))
                       : (balanceSheet ? QStringLiteral("Balance sheet for ") : QStringLiteral("STATEMENT OF INCOME AND EXPENSE FOR ")))
                   + d.companyName,
               4);
        c.newLine();
        if (arabic)
            font(StatementArabicFont, RepFontSize + 3);
        else
            font(StatementLatinFont, 12);
        c.setBold(false);
        if (balanceSheet)
            centre((arabic ? QString::fromUtf8("كما هو في ") : QStringLiteral("As at ")) + date, 4);
        else if (arabic)
            centre(QString::fromUtf8("للفترات من ") + d.fromText + QString::fromUtf8(" الى ") + d.toText, 4);
        else
            centre(QStringLiteral("For the period from ") + d.fromText + QStringLiteral(" to ") + d.toText, 4);
        c.newLine();
        if (d.consolidated)
            centre(arabic ? QString::fromUtf8("تقرير موّحد ") : QStringLiteral("Consolidated Report"), 4);
        else if (!d.header.isEmpty())
            centre((arabic ? QString::fromUtf8("ل ") : QStringLiteral("For ")) + d.header, 4);
        c.newLine();
        c.newLine();
        if (balanceSheet)
            return;
        c.setBold(true);
        c.setUnderline(true);
        const auto captions = [&]() -> std::pair<QString, QString> {
            switch (d.compare) {
            case TCompareAgainst::LastYear:
                return arabic ? std::pair{QString::fromUtf8("هذه السنة"), QString::fromUtf8("السنة الماضية")}
                              : std::pair{QStringLiteral("This Year"), QStringLiteral("Last Year")};
            case TCompareAgainst::Budget:
                return arabic ? std::pair{QString::fromUtf8("هذه الفترة"), QString::fromUtf8("الميزانية تخمينا")}
                              : std::pair{QStringLiteral("This Period"), QStringLiteral("Budget")};
            case TCompareAgainst::Normal:
                break;
            }
            return arabic ? std::pair{QString::fromUtf8("هذه الفترة "), QString::fromUtf8("منذ البداية")}
                          : std::pair{QStringLiteral("This Period"), QStringLiteral("Year to date")};
        }();
        centre(captions.first, arabic ? 3.5 : 5);
        centre(captions.second, arabic ? 2 : 6.5);
        c.setUnderline(false);
        c.newLine();
    }

    // Under the first heading: the vouchers the figures lack.
    void PrintVoucherNotice()
    {
        const QString notice = StatementVoucherNotice(d);
        if (notice.isEmpty())
            return;
        bodyFont(RepFontSize + 1, 10);
        c.setBold(true);
        centre(notice, 4);
        c.setBold(false);
        c.newLine();
        c.newLine();
    }

    // ---- Lines ----

    void PrintNodeHeading(const TStatementHeading& heading)
    {
        const int n = heading.level;
        if (!balanceSheet && majorType == 5) {
            emptyTabs(3);
            c.printTab(QStringLiteral("==========="));
            c.printTab(QStringLiteral("==========="));
        }
        bodyFont(15 - n, 12);
        newLine();
        if (n == 1) {
            if (HeaderNo > 0)
                newLine();
            ++HeaderNo;
        }
        emptyTabs(n - 1);
        c.setBold(true);
        QString title = heading.title;
        if (n == 3 && title.startsWith(QLatin1Char('(')))
            title = title.mid(1, title.size() - 2);
        printTitle(n - 1, title);
    }

    QString signedAmount(Money amount, const QString& zero) const
    {
        if (amount.isZero())
            return zero;
        const bool plain = (majorType == 1 || majorType == 4) ? amount > Money() : amount < Money();
        const QString text = statementRounded(amount.abs());
        return plain ? text : QLatin1Char('(') + text + QLatin1Char(')');
    }

    void amounts(const TStatementAmounts& values, const QString& zero)
    {
        if (!balanceSheet)
            c.printTab(statementRounded(values.first.abs()));
        c.printTab(signedAmount(values.second, zero));
    }

    // The amounts on a heading's title line of level n.
    void PrintLineAmounts(int n, const TStatementAmounts& values)
    {
        emptyTabs(3 - n);
        bodyFont(10, 12);
        c.setBold(false);
        amounts(values, QLatin1Char('(') + TranslateMessageText(QStringLiteral("zero")) + QLatin1Char(')'));
    }

    void PrintNodeTotal(const QString& text, const TStatementAmounts& values, bool major)
    {
        font(StatementLatinFont, 6);
        newLine();
        c.setBold(false);
        emptyTabs(3);
        if (!balanceSheet)
            c.printTab(StatementRule);
        c.printTab(StatementRule);
        if (major)
            bodyFont(14, 12);
        else
            bodyFont(13, 12);
        newLine();
        c.setBold(true);
        if (major) {
            printTitle(0, text);
            emptyTabs(2);
        } else if (text.isEmpty()) {
            emptyTabs(3);
        } else {
            emptyTabs(1);
            printTitle(1, text);
            emptyTabs(1);
        }
        amounts(values, TranslateMessageText(QStringLiteral("(zero)")));
    }

    void PrintRunningTotal(int emptyCount, const TStatementAmounts& totals)
    {
        emptyTabs(emptyCount);
        bodyFont(15, 12);
        c.setBold(true);
        if (!balanceSheet)
            c.printTab(statementRounded(-totals.first));
        c.printTab(statementRounded(-totals.second));
    }

    void PrintNetIncomeLine()
    {
        newLine();
        font(StatementLatinFont, 10);
        c.setBold(true);
        emptyTabs(3);
        c.printTab(QStringLiteral("============="));
        if (!balanceSheet)
            c.printTab(QStringLiteral("============="));
        bodyFont(15, 10);
        newLine();
        c.setBold(true);
        printTitle(0, TranslateMessageText(QStringLiteral("NET INCOME")));
        PrintRunningTotal(2, statementTotals);
        netIncomePrinted = true;
    }

    // A heading that holds no categories and no headings: the net income on
    // the balance sheet, a computed line (running totals) on the income
    // statement. Adds to `totals` what the balance sheet prints.
    void emptyHeading(const TStatementHeading& heading, TStatementAmounts& totals, const TStatementAmounts& running)
    {
        if (balanceSheet) {
            PrintLineAmounts(heading.level, shown(heading));
            totals += shown(heading);
            return;
        }
        computedLinePending = true;
        PrintRunningTotal(3 - heading.level, running);
    }

    void writeMajor(const TStatementHeading& major)
    {
        const bool balanceType = major.accountType == 1 || major.accountType == 2;
        if (balanceType != balanceSheet)
            return;
        // Only a major that prints breaks the page: one of the other
        // statement would leave a page holding the heading alone.
        const double printable = c.pageHeight() - c.marginTop() - c.marginBottom();
        if (firstBreakPending && c.lineTop() > printable / 2) {
            firstBreakPending = false;
            c.newPage();
            PrintStatementHeader();
        }
        majorType = major.accountType;
        PrintNodeHeading(major);
        if (computedLinePending) {
            computedLinePending = false;
            netIncomePending = true;
        }
        TStatementAmounts majorTotals;
        if (major.children.isEmpty()) {
            if (!major.holdsCategories()) {
                emptyHeading(major, statementTotals, statementTotals);
                return;
            }
            // The major's own amounts: its total line carries them.
            PrintLineAmounts(1, shown(major));
            majorTotals += shown(major);
        }
        const int minors = int(major.children.size());
        if (minors > 0)
            tell(progress.minors, 0, minors);
        for (int n = 0; n < minors; ++n) {
            writeMinor(major.children.at(n), majorTotals);
            tell(progress.minors, n + 1, minors);
        }
        if (netIncomePending) {
            PrintNetIncomeLine();
            netIncomePending = false;
        } else {
            PrintNodeTotal(d.textForTotal + major.title, majorTotals, true);
        }
        statementTotals += majorTotals;
    }

    void writeMinor(const TStatementHeading& minor, TStatementAmounts& majorTotals)
    {
        PrintNodeHeading(minor);
        if (minor.children.isEmpty()) {
            if (minor.holdsCategories()) {
                PrintLineAmounts(2, shown(minor));
                majorTotals += shown(minor);
            } else {
                emptyHeading(minor, majorTotals, majorTotals);
            }
            return;
        }
        TStatementAmounts minorTotals;
        for (const TStatementHeading& detail : minor.children) {
            PrintNodeHeading(detail);
            if (detail.holdsCategories()) {
                PrintLineAmounts(3, shown(detail));
                minorTotals += shown(detail);
            } else {
                emptyHeading(detail, minorTotals, minorTotals);
            }
        }
        PrintNodeTotal(d.textForTotal + minor.title, minorTotals, false);
        majorTotals += minorTotals;
    }

    ReportCanvas& c;
    const TStatementData& d;
    const bool arabic;
    const bool balanceSheet;
    const TStatementProgress& progress;
    double RepFontSize = 10;
    int HeaderNo = 0;
    int majorType = 0;
    bool computedLinePending = false;
    bool netIncomePending = false;
    bool netIncomePrinted = false;
    bool firstBreakPending = true;
    TStatementAmounts statementTotals;
    QHash<const TStatementHeading*, TStatementAmounts> shownOf;
};
} // namespace

void PrintFinancialStatement(ReportCanvas& canvas, const TStatementData& data, bool arabic,
                             const TStatementProgress& progress)
{
    TStatementWriter(canvas, data, arabic, progress).write();
}

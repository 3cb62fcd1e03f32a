/*
 * Prints payroll checks, each a bank check form with a pay statement beneath it, and draws wage
 * lists from stored text. PrintPayChecks selects the checks and for each one reads its page,
 * commits it as printed, draws it into a document of its own and hands that to the caller's job.
 * The two wrappers gather those documents into one, or into a PDF. Reading comes before marking so
 * that a failed read uses up no number, and marking before drawing because the number is part of
 * the form. Wage lists take a separate path, ReadWageList and then DrawWageList, which changes
 * nothing in the database. Positions and page sizes are in inches.
 */
#include "payroll/PayChecks.h"

#include "payroll/PayPayments.h"

#include "foundation/ArabicLingualAmount.h"
#include "foundation/NumToWords.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/core/DateText.h"
#include "platform/dataset/FieldValue.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/report/PrintUtil.h"
#include "platform/report/ReportCanvas.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportRenderers.h"

#include <QDate>

namespace {

// Chops the last blank so the line ends on a dash: 3 pairs give "- - -", five characters, and 60
// pairs give 119.
QString dashes(int pairs)
{
    QString text = QStringLiteral("- ").repeated(pairs);
    text.chop(1);
    return text;
}

// Money as the checks and lists print it: two decimals, thousands grouped.
QString moneyCell(Money value)
{
    return FieldValue::format(QVariant::fromValue(value), FieldType::Money, QStringLiteral("#,##0.00"));
}

struct BankRow {
    QString Name, Address1, Address2, Iban, Prefix, Postfix;
    int CurrencyId = 0;
};

// Throws rather than returning an empty bank. A check whose bank is NULL arrives with id 0 and
// ends the same way unless a bank has that id.
BankRow readBank(DbConnection& connection, int bankId)
{
    DbQuery query(connection, QStringLiteral("SELECT NAME, ADRESS1, ADDRESS2, IBAN, CURRENCY_ID, CHECK_NMBR_PREFIX,"
                                             " CHECK_NMBR_POSTFIX FROM BANKS WHERE BANK_ID = :BANK"));
    query.setParam(QStringLiteral("BANK"), bankId);
    query.open();
    if (query.eof())
        throw AppError(tr("The paying bank of the check was not found"));
    BankRow bank;
    bank.Name = query.value(0).toString();
    bank.Address1 = query.value(1).toString();
    bank.Address2 = query.value(2).toString();
    bank.Iban = query.value(3).toString();
    // Positions follow the SELECT, where the currency stands before the prefix and postfix, not
    // the field order of BankRow. A NULL currency becomes 0.
    bank.CurrencyId = query.value(4).toInt();
    bank.Prefix = query.value(5).toString();
    bank.Postfix = query.value(6).toString();
    return bank;
}

QString companyName(DbConnection& connection)
{
    DbQuery query(connection, QStringLiteral("SELECT FIRST 1 NAME FROM COMPANY"));
    query.open();
    return query.eof() ? QString() : query.value(0).toString();
}


// The heads naming the beneficiary, ten at most, and per employee of the
// period holding any of them a value under each head's column.
void readBeneficiaryRows(DbConnection& connection, qint64 period, int beneficiary, PayCheckPage& page)
{
    std::vector<int> heads;
    {
        DbQuery query(connection, QStringLiteral("SELECT DISTINCT HEAD_ID FROM PA_SALARY_HEADS WHERE BENEFICIARY_ID = :B"
                                                 " ORDER BY HEAD_ID"));
        query.setParam(QStringLiteral("B"), beneficiary);
        // The size is tested before each push, so the tenth head ends the loop. The order by
        // HEAD_ID fixes which column a head gets.
        for (query.open(); !query.eof() && heads.size() < 10; query.next())
            heads.push_back(query.value(0).toInt());
    }
    page.HeadColumns = int(heads.size());
    // Without heads the page keeps no employee rows, and the statement shows the check's own
    // amount as its total.
    if (heads.empty())
        return;
    DbQuery query(connection,
                  QStringLiteral("SELECT A.EMPLOYEE_ID, TRIM(COALESCE(E.NAME, '') || ' ' || COALESCE(E.LAST_NAME, '')),"
                                 " A.HEAD_ID, H.PAY_HD_TYPE, A.AMOUNT, A.COMP_CONTRIBUTION, S.EMPLOYEE_ID,"
                                 " S.BENEFICIARY_REGISTRATION_NO"
                                 " FROM PA_EARN_DEDUT_AMOUNTS A JOIN PA_SALARY_HEADS H ON H.HEAD_ID = A.HEAD_ID"
                                 " JOIN EMPLOYEES E ON E.EMPLOYEE_ID = A.EMPLOYEE_ID"
                                 " LEFT JOIN PA_EMP_SALARY_HEADS S ON S.EMPLOYEE_ID = A.EMPLOYEE_ID AND S.HEAD_ID = A.HEAD_ID"
                                 " WHERE A.PAY_PERIOD_ID = :PERIOD AND H.BENEFICIARY_ID = :B ORDER BY A.EMPLOYEE_ID, A.HEAD_ID"));
    query.setParam(QStringLiteral("PERIOD"), period);
    query.setParam(QStringLiteral("B"), beneficiary);
    // Rows come sorted by employee, so a change of id is enough to open a new statement row.
    // Without that order one employee would be split over several rows. The start value of -1 is
    // expected to match no employee.
    int current = -1;
    for (query.open(); !query.eof(); query.next()) {
        // Column 6 is there for this test alone: it is NULL when the left join finds no assignment
        // of the head to the employee. One such amount stops the whole check.
        if (query.value(6).isNull())
            throw AppError(tr("employee salary heads was not found"));
        if (query.value(0).toInt() != current) {
            current = query.value(0).toInt();
            // One empty value per head is set up at once, so a head the employee does not have
            // stays empty and prints as a blank cell, not as 0.00.
            page.Rows.push_back({query.value(1).toString(), {}, std::vector<std::optional<Money>>(heads.size())});
        }
        BeneficiaryStatementRow& row = page.Rows.back();
        // The registration number is stored per head; the first one that is not empty stands for
        // the employee.
        if (row.Reference.isEmpty())
            row.Reference = query.value(7).toString();
        const auto column = std::find(heads.begin(), heads.end(), query.value(2).toInt()) - heads.begin();
        const int role = query.value(3).toInt();
        std::optional<Money>& cell = row.Values[std::size_t(column)];
        // Picks the column to read: role 4 or 5 takes column 5, COMP_CONTRIBUTION, and other roles
        // take column 4, AMOUNT. A second record for the same employee and head does not replace
        // or add to the first.
        if (!cell)
            cell = moneyOf(query.value(role == 4 || role == 5 ? 5 : 4));
    }
}

// Takes the next number of the period's paying bank and marks the check
// printed, both in one transaction. False when another run printed the
// employee check meanwhile.
std::optional<QString> markPrinted(DbConnection& connection, qint64 check, bool employeeCheck, int sequenceBank,
                                   bool addSequence)
{
    // Leaving by exception or by the early return below skips the commit, so the bank's counter
    // does not move for a check that was not marked.
    DbTransactionScope scope(connection);
    QVariant number;
    QString sequence;
    if (addSequence) {
        // WITH LOCK holds the bank row until the transaction ends, so two runs cannot both read
        // the same last number. A NULL counter starts the numbering at 1.
        DbQuery bank(connection, QStringLiteral("SELECT COALESCE(LAST_CHECK_DIGIT, 0) + 1, COALESCE(CHECK_NMBR_PREFIX, ''),"
                                                " COALESCE(CHECK_NMBR_POSTFIX, '') FROM BANKS WHERE BANK_ID = :BANK WITH LOCK"));
        bank.setTransaction(scope.id());
        bank.setParam(QStringLiteral("BANK"), sequenceBank);
        bank.open();
        if (bank.eof())
            throw AppError(tr("The paying bank of the check was not found"));
        // Two forms come out of one number. With a last digit of 41, prefix "A" and postfix "/B",
        // the counter becomes 42, CHECK_NO is stored as "A42/B", and the form gets the bare "42".
        const int next = bank.value(0).toInt();
        sequence = QString::number(next);
        number = bank.value(1).toString() + sequence + bank.value(2).toString();
        bank.close();
        DbQuery update(connection, QStringLiteral("UPDATE BANKS SET LAST_CHECK_DIGIT = :N WHERE BANK_ID = :BANK"));
        update.setTransaction(scope.id());
        update.setParam(QStringLiteral("N"), next);
        update.setParam(QStringLiteral("BANK"), sequenceBank);
        update.execute();
    }
    QString sql = QStringLiteral("UPDATE PA_PAYMENT_CHECKS SET CHECK_STATUS = 2");
    if (addSequence)
        sql += QStringLiteral(", CHECK_NO = :NO");
    sql += QStringLiteral(" WHERE CHECK_ID = :ID");
    // This condition settles which of two runs wins an employee check: the later one matches no
    // row. Beneficiary checks lack it and can be printed again; with numbering on, each reprint
    // takes a new number and overwrites CHECK_NO.
    if (employeeCheck)
        sql += QStringLiteral(" AND COALESCE(CHECK_STATUS, 0) <> 2");
    DbQuery mark(connection, sql);
    mark.setTransaction(scope.id());
    // The parameter exists in the statement only when numbering is on, so it is bound under the
    // same condition that added it.
    if (addSequence)
        mark.setParam(QStringLiteral("NO"), number);
    mark.setParam(QStringLiteral("ID"), check);
    mark.execute();
    // No row changed means the check was printed in the meantime or is gone. A number taken above
    // is given up with the transaction.
    if (mark.rowsAffected() != 1)
        return std::nullopt;
    scope.commit();
    // Empty when numbering is off. That still means success, so callers must test for nullopt and
    // not for an empty text.
    return sequence;
}

struct CheckEntry {
    qint64 Id = 0;
    bool Employee = true;
    int Status = 0;
};

// One parameter serves two filters: a check id for a single check, or the flag 1 or 0 for all
// employee or all beneficiary checks. The period is tested in both cases, so a check id from
// another period gives an empty list, not an error.
std::vector<CheckEntry> checksOfRun(DbConnection& connection, const PayCheckRun& run)
{
    DbQuery query(connection, QStringLiteral("SELECT CHECK_ID, EMPLOYEE_PAYMENT, COALESCE(CHECK_STATUS, 0) FROM PA_PAYMENT_CHECKS"
                                             " WHERE PERIOD_ID = :PERIOD AND ")
                                  + (run.OneCheck ? QStringLiteral("CHECK_ID = :SEL") : QStringLiteral("EMPLOYEE_PAYMENT = :SEL"))
                                  + QStringLiteral(" ORDER BY CHECK_ID"));
    query.setParam(QStringLiteral("PERIOD"), run.PeriodId);
    query.setParam(QStringLiteral("SEL"), run.OneCheck ? QVariant(*run.OneCheck)
                                                       : QVariant(run.Kind == PayCheckKind::Employee ? 1 : 0));
    std::vector<CheckEntry> checks;
    for (query.open(); !query.eof(); query.next())
        checks.push_back({query.value(0).toLongLong(), query.value(1).toInt() == 1, query.value(2).toInt()});
    return checks;
}

// Gives 0 for an unknown period or one without a bank, which markPrinted then looks up like any
// other id. This bank supplies the numbers; the bank printed on the form is the check's own, read
// in ReadPayCheck.
int periodBank(DbConnection& connection, qint64 period)
{
    DbQuery query(connection, QStringLiteral("SELECT COALESCE(BANK_ID, 0) FROM PA_PAY_PERIODS WHERE PERIOD_ID = :PERIOD"));
    query.setParam(QStringLiteral("PERIOD"), period);
    query.open();
    return query.eof() ? 0 : query.value(0).toInt();
}

// Drawing ---------------------------------------------------------------

class CheckPainter {
public:
    // Holds references, so canvas, page and options must outlive the painter; DrawPayCheck uses it
    // within a single statement. "standard" means blank paper, where labels, lines and boxes are
    // drawn too. On pre-printed paper the values are printed without them.
    CheckPainter(ReportCanvas& canvas, const PayCheckPage& page, const PayCheckOptions& options)
        : c(canvas), p(page), o(options), standard(!options.PrePrinted)
    {
    }

    void draw()
    {
        form();
        statement();
    }

private:
    ReportCanvas& c;
    const PayCheckPage& p;
    const PayCheckOptions& o;
    const bool standard;

    // Sets face, size and weight together so that nothing carries over from the text before. The
    // Arabic face is also asked for where a value may be in either language, such as names and
    // bank addresses.
    void font(double points, bool bold, bool arabic = false)
    {
        c.setFont(arabic ? PayCheckArabicFont() : PayCheckLatinFont(), points);
        c.setBold(bold);
    }
    // X is 0 because the print calls below are given their own; only the height is taken from
    // here.
    void at(double y) { c.gotoXY(0, y); }
    void left(const QString& text, double x, double y) { at(y); c.printLeft(text, x); }
    void right(const QString& text, double x, double y) { at(y); c.printRight(text, x); }
    void centre(const QString& text, double x, double y) { at(y); c.printCenter(text, x); }

    void form()
    {
        if (o.AddSequence) {
            if (standard) {
                font(10, true);
                left(QStringLiteral("Check No: "), 0.5, 0.25);
                // Measured while the bold 10 point label font is still set. After the change to 8
                // points the width would come out too small and the number would run into its
                // label.
                const double x = 0.5 + c.textWidth(QStringLiteral("Check No: "));
                font(8, false);
                left(p.Sequence, x, 0.25);
            } else {
                font(10, true);
                left(p.Sequence, 1, 0.25);
            }
        }
        if (standard) {
            font(10, true);
            left(QStringLiteral("Date: "), 6, 0.25);
        }
        font(8, false);
        // Centred on 7, midway between the English label starting at 6 and the Arabic one ending
        // at 8. The place of issue is laid out the same way one line lower.
        centre(p.Date, 7, 0.25);
        if (standard) {
            font(10, true, true);
            right(QStringLiteral(":التاريخ"), 8, 0.25);
            font(10, true);
            left(QStringLiteral("Issued at: "), 6, 0.4);
        }
        font(8, false, true);
        centre(o.IssuedAt, 7, 0.4);
        if (standard) {
            font(10, true, true);
            right(QStringLiteral(":أصدر في"), 8, 0.4);
        }
        font(16, true, true);
        centre(p.BankName, 4, 0.5);
        font(8, false, true);
        left(p.BankAddress1, 0.5, 0.55);
        left(p.BankAddress2, 0.5, 0.7);
        right(p.BankAddress1, 8, 0.55);
        right(p.BankAddress2, 8, 0.7);
        font(10, false, true);
        if (o.ArabicReport)
            right(p.WrittenFor, 6, 1);
        else
            left(p.WrittenFor, 2.5, 1);
        // words() changes the font, so it is set again before the amount.
        words();
        font(10, false);
        // X 6.75 lies inside the amount box that standardTexts() draws from 6 to 8, to the right
        // of its divider at 6.5. Move the three together.
        left(moneyCell(p.Amount), 6.75, 1.3);
        if (standard)
            standardTexts();
        font(10, standard, true);
        left(o.Signee, 0.5, 2.4);
        // On pre-printed paper the dashes keep the signee's regular 10 points. They close the form
        // above the statement, which starts at 3.25.
        if (standard)
            font(14, true);
        left(dashes(60), 0.25, 2.9);
    }

    // The amount in words between the form's two titles ("The amount of: "
    // and ":المبلغ"), on as many lines as it takes.
    void words()
    {
        // The titles stand at 0.5 and 5.5, which leaves 3.6 inches for the words. Lines follow at
        // 1.35, 1.55, 1.75 and so on.
        constexpr double From = 1.75, To = 5.35;
        font(10, false, true);
        QString rest = p.AmountWords.trimmed();
        for (double y = 1.35; !rest.isEmpty(); y += 0.2) {
            QString line = PrintUtil::TruncateToPrinterWidth(rest, 10, PayCheckArabicFont(), To - From);
            // When not even one character fits, the remainder goes out on one line. An empty piece
            // would remove nothing from the rest, and the loop would never end.
            if (line.isEmpty())
                line = rest;
            // Cut by the untrimmed length, so no character is lost or repeated; blanks at the
            // break are trimmed afterwards on both sides.
            rest = rest.mid(line.size()).trimmed();
            if (o.ArabicReport)
                right(line.trimmed(), To, y);
            else
                left(line.trimmed(), From, y);
        }
    }

    // Draws just the fixed parts of the form, around values that form() and words() place by their
    // own coordinates. A shift here needs the same shift there.
    void standardTexts()
    {
        font(10, true);
        left(QStringLiteral("pay against this check to: "), 0.5, 1);
        // Right-aligned on the form's right edge: from X 6.5 the Arabic label
        // would run off the page.
        font(10, true, true);
        right(QStringLiteral(":ادفعوا بموجب هذا الشيك لأمر"), 8, 1);
        font(10, true);
        left(QStringLiteral("The amount of: "), 0.5, 1.35);
        font(10, true, true);
        left(QStringLiteral(":المبلغ"), 5.5, 1.35);
        c.drawLine(1.5, 1.1, 6, 1.1, 0.01);
        // Two inches wide and 0.3 high. The divider at 6.5 parts the currency labels, printed at
        // 6.1, from the amount.
        c.drawBox(6, 1.1, 2, 0.3, 0.02);
        c.drawLine(6.5, 1.1, 6.5, 1.4, 0.02);
        font(8, false, true);
        left(QStringLiteral("ريال"), 6.1, 1.2);
        left(QStringLiteral("SAR"), 6.1, 1.35);
        font(10, false);
        left(dashes(46), 1.5, 1.45);
        left(dashes(46), 1.5, 1.7);
        font(10, true, true);
        left(p.CompanyName, 0.5, 2.2);
        font(10, true);
        left(dashes(21), 6.25, 2.3);
        font(10, true, true);
        left(QStringLiteral("Signature                   التوقيع"), 6.25, 2.4);
        font(10, true);
        left(QString(120, u'-'), 0.25, 2.5);
        font(14, true);
        left(p.BankIban, 1.5, 2.7);
    }

    // The page is changed before the tab is reset and the first cell printed, so a row is not
    // split over two pages. Cells go to the stops in the order these were set, and a caller passes
    // one cell per stop.
    void row(const QStringList& cells)
    {
        if (c.lineFitsNot())
            c.newPage();
        c.resetTab();
        for (const QString& cell : cells)
            c.printTab(cell);
        c.newLine();
    }

    void statement()
    {
        // Sets the start itself, so it does not matter where the form left the cursor.
        c.gotoXY(0.25, 3.25);
        if (p.EmployeePayment)
            employeeStatement();
        else
            beneficiaryStatement();
    }

    void employeeStatement()
    {
        c.clearTabs();
        const ReportJustify r = ReportJustify::Right;
        // Both branches set the stops in cell order: number, head, amount. Arabic starts at 5.5
        // and moves left, English starts at 1 and moves right, so the rows below need no case for
        // the language.
        if (o.ArabicReport) {
            c.setTab(5.5, r, 1);
            c.setTab(2, r, 3.25);
            c.setTab(1, r, 1);
        } else {
            c.setTab(1, r, 1);
            c.setTab(2.25, ReportJustify::Left, 3.25);
            c.setTab(5.5, r, 1);
        }
        font(10, true, true);
        row({tr("Item No"), tr("Salary Head Name"), tr("Amount")});
        font(10, false, true);
        // The first number is the head role to collect. The order here is also the index into
        // totals, and the net line at the end depends on it. Amounts with other roles, such as 4,
        // appear nowhere on the statement.
        const std::pair<int, const char*> groups[] = {{2, ":Total employee Earnings"},
                                                      {3, ":Total employee statutory deductions"},
                                                      {1, ":Total employee other deductions"},
                                                      {8, ":Total employee none salary amounts"}};
        Money totals[4];
        for (int g = 0; g < 4; ++g) {
            // The whole list is walked once per group, which keeps the heads of a group in the
            // order they were read. A group without heads still prints its total as 0.00.
            for (const PayStatementAmount& amount : p.Amounts)
                if (amount.Role == groups[g].first) {
                    row({QString::number(amount.HeadId), amount.Head, moneyCell(amount.Amount)});
                    totals[g] = totals[g] + amount.Amount;
                }
            row({QStringLiteral("----------------"), tr(groups[g].second), moneyCell(totals[g])});
        }
        // Earnings less both deductions plus the non-salary amounts: 5000, 450, 200 and 100 give
        // 4450. StatementNetPay does the same sum by role, so a change of rule belongs in both.
        row({QStringLiteral("----------------"), tr(":employee net payment"),
             moneyCell(totals[0] - totals[1] - totals[2] + totals[3])});
    }

    // The head columns one statement's stops hold: four on a portrait page,
    // seven (English) or six (Arabic) on a landscape one.
    static int headStops(bool arabic, bool landscape) { return !landscape ? 4 : arabic ? 6 : 7; }

    // Name and reference take the first two stops, then come as many head stops as the block has
    // columns. The lists must hold at least as many positions as headStops() returns, now 7, 4, 4
    // and 6, or the loop reads past their end.
    void beneficiaryTabs(int count, bool landscape)
    {
        c.clearTabs();
        const ReportJustify r = ReportJustify::Right;
        const ReportJustify l = ReportJustify::Left;
        std::vector<double> heads;
        double width = 1;
        if (!o.ArabicReport) {
            c.setTab(0.5, l, 2);
            c.setTab(2, l, 3.5);
            heads = landscape ? std::vector<double>{3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5} : std::vector<double>{3.5, 4.5, 5.5, 6.5};
        } else if (!landscape) {
            c.setTab(6, r, 1.5);
            c.setTab(4.5, r, 1.5);
            heads = {3.5, 2.5, 1.5, 0.5};
        } else {
            c.setTab(6, r, 1.5);
            c.setTab(5, r, 1);
            // Arabic landscape steps down by 0.75 instead of 1, with columns narrowed to match, to
            // fit six heads left of the reference column.
            heads = {4.25, 3.5, 2.75, 2, 1.25, 0.5};
            width = 0.75;
        }
        for (int k = 0; k < count; ++k)
            c.setTab(heads[std::size_t(k)], r, width);
    }

    // More head columns than stops: the statement goes on under the next
    // columns on a following page, every employee again, so that no column
    // is left out.
    void beneficiaryStatement()
    {
        const int columns = p.HeadColumns;
        // The same limit as in PayCheckLandscape, which has already chosen the page size. If the
        // two differ, the stops no longer suit the page.
        const bool landscape = columns > 4;
        const int stops = headStops(o.ArabicReport, landscape);
        int first = 0;
        // Ten heads in English print as 1 to 7 and then 8 to 10, in Arabic as 1 to 6 and then 7 to
        // 10. The body runs once even for no columns, so the names heading and the total still
        // appear.
        do {
            if (first > 0)
                c.newPage();
            const int count = std::min(stops, columns - first);
            // Set again for each block, since the last one may have fewer columns.
            beneficiaryTabs(count, landscape);
            beneficiaryBlock(first, count);
            first += count;
        } while (first < columns);
    }

    // The statement under the head columns first to first + count - 1.
    void beneficiaryBlock(int first, int count)
    {
        font(10, true, true);
        QStringList header{tr("Name"), tr("Reference No")};
        // The number is the column's position over all blocks, not the HEAD_ID: a second English
        // block starts with 8.
        for (int k = first; k < first + count; ++k)
            header << tr("Head") + QString::number(k + 1);
        row(header);
        font(10, false, true);
        // Sums the columns of this block alone, so each page of a split statement carries totals
        // for what it shows.
        std::vector<Money> headTotals(static_cast<std::size_t>(count));
        for (const BeneficiaryStatementRow& employee : p.Rows) {
            QStringList cells{employee.Name, employee.Reference};
            for (int k = 0; k < count; ++k) {
                const std::optional<Money>& value = employee.Values[std::size_t(first + k)];
                cells << (value ? moneyCell(*value) : QString());
                if (value)
                    headTotals[std::size_t(k)] = headTotals[std::size_t(k)] + *value;
            }
            row(cells);
        }
        QStringList rule{QString(), QString()};
        QStringList total{tr("Total"), QString()};
        for (int k = 0; k < count; ++k) {
            rule << QStringLiteral("----------------");
            total << moneyCell(headTotals[std::size_t(k)]);
        }
        // With no head columns there is nothing to add up, so the check's own amount stands in the
        // total row.
        if (p.HeadColumns == 0)
            total << moneyCell(p.Amount);
        row(rule);
        font(10, true, true);
        row(total);
    }
};

// An amount of a list's text, written with "." whatever the language.
std::optional<Money> listAmount(const QStringList& fields, int index)
{
    if (index >= fields.size() || fields.at(index).trimmed().isEmpty())
        return std::nullopt;
    return Money::fromDouble(fields.at(index).trimmed().toDouble());
}

} // namespace

// Reads a stored list and looks up the employees' names afresh, so a name changed since then
// prints in its present form while the amounts stay as stored.
WageListPage ReadWageList(DbConnection& connection, qint64 transId)
{
    DbQuery query(connection, QStringLiteral("SELECT COALESCE(L.BENEFICIARY_ID, 0), COALESCE(L.BANK_ID, 0), B.NAME, L.EMP_LIST"
                                             " FROM PA_BANK_WAGES_LISTS L LEFT JOIN BENEFICIARY_BANKS B ON B.BANK_ID = L.BANK_ID"
                                             " WHERE L.TRANS_ID = :ID"));
    query.setParam(QStringLiteral("ID"), transId);
    query.open();
    if (query.eof())
        throw AppError(tr("There is no document to print"));
    WageListPage list;
    // A beneficiary decides the kind of list even when a bank is set as well. Otherwise a bank id
    // above 0 gives the bank's title, and 0 or NULL the cash title.
    list.Beneficiary = query.value(0).toInt() != 0;
    list.Title = list.Beneficiary ? tr("List of GOSI employees")
                 : query.value(1).toInt() > 0
                     ? tr("List of bank: %1 employee salary").arg(query.value(2).toString())
                     : tr("List of Cash paid employee salary");
    const QStringList lines = BankListText(query.value(3).toByteArray()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    query.close();
    DbQuery name(connection, QStringLiteral("SELECT TRIM(COALESCE(NAME, '') || ' ' || COALESCE(LAST_NAME, '')) FROM EMPLOYEES"
                                            " WHERE EMPLOYEE_ID = :E"));
    // Starts at 1 because the first line is not an employee's. Empty lines were dropped in the
    // split, so the line break at the end of the text adds no row.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).split(u'\t');
        WageListRow row;
        name.setParam(QStringLiteral("E"), fields.at(0).trimmed().toInt());
        name.open();
        // An employee no longer on record keeps his line, with the id as written in place of the
        // name. The line "117, A5, 1200.50", with tabs for the commas, then prints as 117, A5 and
        // 1,200.50.
        row.Name = name.eof() ? fields.at(0).trimmed() : name.value(0).toString();
        name.close();
        row.Reference = fields.value(1);
        row.Employee = listAmount(fields, 2);
        // Other lists leave the employer amount empty whatever the text holds, so their employer
        // total stays zero.
        if (list.Beneficiary)
            row.Employer = listAmount(fields, 3);
        list.EmployeeTotal = list.EmployeeTotal + row.Employee.value_or(Money());
        list.EmployerTotal = list.EmployerTotal + row.Employer.value_or(Money());
        list.Rows.push_back(row);
    }
    return list;
}

void DrawWageList(ReportDocument& document, const WageListPage& list, bool arabic)
{
    document.pageSize = QSizeF(8.27, 11.69);
    ReportCanvas c(document);
    c.setFont(PayCheckArabicFont(), 10);
    c.setBold(true);
    c.newLine();
    c.printCenter(list.Title, 4);
    for (int i = 0; i < 3; ++i)
        c.newLine();
    c.clearTabs();
    const ReportJustify l = ReportJustify::Left, r = ReportJustify::Right;
    // The columns in reading order: name, reference, employee, employer.
    std::vector<int> order;
    // The stops are set from left to right in both languages, and "order" says which cell goes to
    // each. An Arabic beneficiary list has 3, 2, 1, 0, which puts the name rightmost; without a
    // beneficiary it is 2, 1, 0. Each setTab needs its entry at the same place.
    if (arabic) {
        if (list.Beneficiary) {
            c.setTab(0.5, r, 1);
            order.push_back(3);
        }
        c.setTab(1.5, r, 1);
        c.setTab(2.5, r, 2.5);
        c.setTab(5, r, 2.5);
        order.insert(order.end(), {2, 1, 0});
    } else {
        c.setTab(1, l, 2.5);
        c.setTab(3.5, l, 2.5);
        c.setTab(6, r, 1);
        order = {0, 1, 2};
        if (list.Beneficiary) {
            c.setTab(7, r, 1);
            order.push_back(3);
        }
    }
    // Callers pass the cells in reading order and may give all four. Without a beneficiary, index
    // 3 is not in "order", so the employer cell is dropped here.
    const auto row = [&](const QStringList& cells) {
        if (c.lineFitsNot())
            c.newPage();
        c.resetTab();
        for (int column : order)
            c.printTab(cells.value(column));
        c.newLine();
    };
    const auto cell = [](const std::optional<Money>& value) { return value ? moneyCell(*value) : QString(); };
    row({QStringLiteral("Employee Name"), QStringLiteral("Reference NO"), QStringLiteral("E. Amount"), QStringLiteral("C. Amount")});
    c.setBold(false);
    for (const WageListRow& each : list.Rows)
        row({each.Name, each.Reference, cell(each.Employee), cell(each.Employer)});
    const QString rule = QStringLiteral("----------------");
    row({QString(), QString(), rule, list.Beneficiary ? rule : QString()});
    c.setBold(true);
    row({tr(":Total "), QString(), moneyCell(list.EmployeeTotal), list.Beneficiary ? moneyCell(list.EmployerTotal) : QString()});
}

QString PayCheckLatinFont()
{
    return QStringLiteral("Liberation Sans");
}

// words() measures its lines with this face and also prints with it; with two different faces the
// lines could overrun their space.
QString PayCheckArabicFont()
{
    return QStringLiteral("Noto Sans Arabic");
}

// NULL amounts are left out by the query, so they make no statement line. The order by head is the
// order of the lines within each group.
std::vector<PayStatementAmount> ReadEmployeeAmounts(DbConnection& connection, qint64 period, int employee)
{
    DbQuery query(connection, QStringLiteral("SELECT A.HEAD_ID, H.DESCRIPTION, H.PAY_HD_TYPE, A.AMOUNT"
                                             " FROM PA_EARN_DEDUT_AMOUNTS A JOIN PA_SALARY_HEADS H ON H.HEAD_ID = A.HEAD_ID"
                                             " WHERE A.PAY_PERIOD_ID = :PERIOD AND A.EMPLOYEE_ID = :EMPLOYEE"
                                             " AND A.AMOUNT IS NOT NULL ORDER BY A.HEAD_ID"));
    query.setParam(QStringLiteral("PERIOD"), period);
    query.setParam(QStringLiteral("EMPLOYEE"), employee);
    std::vector<PayStatementAmount> amounts;
    for (query.open(); !query.eof(); query.next())
        amounts.push_back(PayStatementAmount{query.value(0).toInt(), query.value(1).toString(), query.value(2).toInt(), moneyOf(query.value(3))});
    return amounts;
}

// Roles 2 and 8 add, 1 and 3 subtract, others are ignored: 3000 in role 2, 300 in role 3, 150 in
// role 8 and 500 in role 4 give 2850. An empty list gives the default Money.
Money StatementNetPay(const std::vector<PayStatementAmount>& amounts)
{
    Money net;
    for (const PayStatementAmount& amount : amounts) {
        if (amount.Role == 2 || amount.Role == 8)
            net = net + amount.Amount;
        else if (amount.Role == 1 || amount.Role == 3)
            net = net - amount.Amount;
    }
    return net;
}

// A period without a bank falls back to the bank with the lowest id. An unknown period, a missing
// bank and a bank without a currency all end in the same error.
int PayingBankCurrency(DbConnection& connection, qint64 period)
{
    DbQuery query(connection, QStringLiteral("SELECT B.CURRENCY_ID FROM PA_PAY_PERIODS P JOIN BANKS B ON B.BANK_ID ="
                                             " COALESCE(P.BANK_ID, (SELECT MIN(BANK_ID) FROM BANKS)) WHERE P.PERIOD_ID = :PERIOD"));
    query.setParam(QStringLiteral("PERIOD"), period);
    query.open();
    if (query.eof() || query.value(0).isNull())
        throw AppError(tr("The paying bank of the check was not found"));
    return query.value(0).toInt();
}

// The sign is dropped in both languages, so a negative amount reads like a positive one.
QString PayCheckAmountInWords(DbConnection& connection, Money amount, int currencyId, bool arabic)
{
    if (arabic) {
        TArabicLingualAmount words;
        // The currency id is cast straight to TCountry, so ids and enum values have to agree. This
        // branch does not read the CURRENCY table, and an id missing there raises no error in
        // Arabic.
        words.Currency().SetCountry(TCountry(currencyId));
        words.SetNumber(amount.abs());
        return words.LingualNumber();
    }
    DbQuery query(connection, QStringLiteral("SELECT COALESCE(UNIT_IDENT, ''), COALESCE(FRAC_IDENT, '') FROM CURRENCY"
                                             " WHERE CURRENCY_ID = :CURRENCY"));
    query.setParam(QStringLiteral("CURRENCY"), currencyId);
    query.open();
    if (query.eof())
        throw AppError(tr("The currency of the paying bank was not found"));
    const QString unit = query.value(0).toString().trimmed();
    const QString fraction = query.value(1).toString().trimmed();
    // The two names travel in one text parted by a semicolon, as in "Riyal;Halala"; without a
    // fraction name it is the unit alone.
    return NumberToEnglishWords(true, fraction.isEmpty() ? unit : unit + u';' + fraction, amount.abs());
}

// Employee statements have three columns and stay upright; a beneficiary statement turns at the
// fifth head.
bool PayCheckLandscape(const PayCheckPage& page)
{
    return !page.EmployeePayment && page.HeadColumns > 4;
}

void DrawPayCheck(ReportDocument& document, const PayCheckPage& page, const PayCheckOptions& options)
{
    const bool landscape = PayCheckLandscape(page);
    document.pageSize = landscape ? QSizeF(11.69, 8.27) : QSizeF(8.27, 11.69);
    // Asked before the canvas is opened on the document, so it tells whether earlier content is
    // there. If so, the check starts on a page of its own. The page size belongs to the whole
    // document, so the latest check drawn sets it.
    const bool following = !document.pages.isEmpty();
    ReportCanvas canvas(document, 0.25, 0.25, 0.25, 0.25);
    if (following)
        canvas.newPage();
    CheckPainter(canvas, page, options).draw();
}

// Changes nothing in the database and leaves Sequence unset; PrintPayChecks fills that in once the
// number is committed.
PayCheckPage ReadPayCheck(DbConnection& connection, qint64 checkId, const PayCheckOptions& options)
{
    DbQuery query(connection,
                  QStringLiteral("SELECT C.PERIOD_ID, C.EMPLOYEE_PAYMENT, C.EMPLOYEE_ID, C.BENEFICIARY_ID, C.AMOUNT,"
                                 " C.CHECK_BANK_ID, TRIM(COALESCE(E.NAME, '') || ' ' || COALESCE(E.LAST_NAME, '')), B.NAME"
                                 " FROM PA_PAYMENT_CHECKS C LEFT JOIN EMPLOYEES E ON E.EMPLOYEE_ID = C.EMPLOYEE_ID"
                                 " LEFT JOIN BENEFICIAIES B ON B.BENEFICIARY_ID = C.BENEFICIARY_ID WHERE C.CHECK_ID = :ID"));
    query.setParam(QStringLiteral("ID"), checkId);
    query.open();
    if (query.eof())
        throw AppError(tr("The check was not found"));
    PayCheckPage page;
    page.CheckId = checkId;
    const qint64 period = query.value(0).toLongLong();
    page.EmployeePayment = query.value(1).toInt() == 1;
    const int employee = query.value(2).toInt();
    const int beneficiary = query.value(3).toInt();
    page.Amount = moneyOf(query.value(4));
    const int bankId = query.value(5).toInt();
    // The employee is left-joined, so a missing one still returns a row and is caught by his empty
    // name. An employee with both names blank is refused as well.
    if (page.EmployeePayment && query.value(6).toString().isEmpty())
        throw AppError(QStringLiteral("PAY CHECKS: employee was not found"));
    page.WrittenFor = page.EmployeePayment ? query.value(6).toString() : query.value(7).toString();
    query.close();
    const BankRow bank = readBank(connection, bankId);
    page.BankName = bank.Name;
    page.BankAddress1 = bank.Address1;
    page.BankAddress2 = bank.Address2;
    page.BankIban = bank.Iban;
    page.AmountWords = PayCheckAmountInWords(connection, page.Amount, bank.CurrencyId, options.ArabicReport);
    page.CompanyName = companyName(connection);
    // The day of printing, not a date stored with the check.
    page.Date = DateText::formatDate(QDate::currentDate());
    if (page.EmployeePayment)
        page.Amounts = ReadEmployeeAmounts(connection, period, employee);
    else
        readBeneficiaryRows(connection, period, beneficiary, page);
    return page;
}

// Returns how many checks were handed to the job. Each check is committed by itself, so an
// exception midway leaves the earlier ones marked as printed.
int PrintPayChecks(DbConnection& connection, const PayCheckRun& run, const std::function<bool(const ReportDocument&)>& job)
{
    const std::vector<CheckEntry> checks = checksOfRun(connection, run);
    const int sequenceBank = run.Options.AddSequence ? periodBank(connection, run.PeriodId) : 0;
    int sent = 0;
    for (const CheckEntry& check : checks) {
        // A first look at the status as it was when the list was read; markPrinted tests again as
        // it writes. In both places a single requested check raises an error, while a run over
        // many passes on to the next.
        if (check.Employee && check.Status == 2) {
            if (run.OneCheck)
                throw AppError(tr("Already been printed"));
            continue;
        }
        // Read first: a check that cannot be drawn takes no number.
        PayCheckPage page = ReadPayCheck(connection, check.Id, run.Options);
        const std::optional<QString> sequence =
            markPrinted(connection, check.Id, check.Employee, sequenceBank, run.Options.AddSequence);
        if (!sequence) {
            if (run.OneCheck)
                throw AppError(tr("Already been printed"));
            continue;
        }
        page.Sequence = *sequence;
        ReportDocument document;
        document.title = tr("EMPLOYEE PAY CHECKS");
        DrawPayCheck(document, page, run.Options);
        ++sent;
        // By now the check is marked and counted. A false answer stops the checks that follow but
        // takes nothing back for this one.
        if (!job(document))
            break;
    }
    return sent;
}

int PrintPayChecksInto(DbConnection& connection, const PayCheckRun& run, ReportDocument& all,
                       const std::function<bool()>& goOn)
{
    bool first = true;
    return PrintPayChecks(connection, run, [&](const ReportDocument& one) {
        // The first check gives the joint document its page size; later ones add their pages
        // without changing it.
        if (first)
            all.pageSize = one.pageSize;
        first = false;
        for (const ReportPage& page : one.pages) {
            ReportPage copy;
            // Taken by value because the font index is rewritten below, while the source document
            // is const.
            for (ReportItem item : page.items) {
                // A font index is valid only within its own document, so the font is looked up in
                // the single check and registered in the joint one. Copied unchanged, the index
                // could point to another font there.
                if (auto* text = std::get_if<ReportText>(&item))
                    text->font = all.addFont(one.fonts().at(text->font));
                copy.items << item;
            }
            all.pages << copy;
        }
        // With no callback given, the run goes on to the end.
        return !goOn || goOn();
    });
}

int PrintPayChecksToPdf(DbConnection& connection, const PayCheckRun& run, const QString& fileName)
{
    ReportDocument all;
    const int sent = PrintPayChecksInto(connection, run, all);
    // Tested before rendering, so a run in which all checks were skipped writes no file. When
    // there are some, they are already committed as printed before the PDF is made.
    if (sent == 0)
        throw AppError(tr("There is no document to print"));
    PdfRenderer().render(all, fileName);
    return sent;
}

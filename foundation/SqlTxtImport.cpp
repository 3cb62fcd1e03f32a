#include "foundation/SqlTxtImport.h"

#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"

#include <QScopeGuard>

namespace SqlTxtImport {

namespace {
// The index of the first empty line after line 0, or -1.
int blankLine(const QStringList& Lines)
{
    for (int i = 1; i < Lines.size(); ++i) {
        if (Lines[i].isEmpty())
            return i;
    }
    return -1;
}

// The lines from first up to the next empty line or the end.
QList<QStringList> block(const QStringList& Lines, int first)
{
    QList<QStringList> rows;
    // A start of -1, beyond the end or on an empty line gives no rows. Process relies on this when
    // the detail names are the last line: with the blank at 4 and six lines, it starts at 6.
    for (int i = first; i >= 0 && i < Lines.size() && !Lines[i].isEmpty(); ++i)
        rows << Lines[i].split(u'\t');
    return rows;
}

QStringList textLines(const QString& Text)
{
    QString text = Text;
    // A carriage return left behind would stick to the last value and keep the dividing line from
    // being empty.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.split(u'\n');
}

void appendRecords(ClientDataSet& target, const QStringList& names, const QList<QStringList>& rows,
                   const TSeparatorRule& rule)
{
    for (const QStringList& values : rows) {
        // Tested before append, so an overlong line opens no record. A shorter line is accepted
        // and its remaining fields are not assigned.
        if (values.size() > names.size())
            throw AppError(QStringLiteral("A line has more values than there are field names: ") + values.join(u' '));
        target.append();
        for (int k = 0; k < values.size(); ++k) {
            QString value = values[k];
            if (value.startsWith(u'['))
                continue;
            // The semicolons make the match exact: column 2 looks for ";2;", which ";12;" does not
            // contain. An empty OldSep is skipped because QString::replace would insert NewSep
            // around every character.
            if (rule.Columns.contains(u';' + QString::number(k) + u';') && !rule.OldSep.isEmpty())
                value.replace(rule.OldSep, rule.NewSep);
            target.fieldByName(names[k]).setAsString(value);
        }
        target.post();
    }
}
}

TFieldNames FieldNames(const QStringList& Lines)
{
    TFieldNames names;
    if (Lines.isEmpty())
        return names;
    names.Master = Lines[0].split(u'\t');
    const int blank = blankLine(Lines);
    // An empty last line starts no detail part: "A\n1\n" splits into three lines with the blank at
    // 2, so Detail stays empty.
    if (blank > 0 && blank < Lines.size() - 1)
        names.Detail = Lines[blank + 1].split(u'\t');
    return names;
}

void Process(const QString& Text, ClientDataSet& Master, ClientDataSet& Detail, const TSeparatorRule& Rule)
{
    const QStringList lines = textLines(Text);
    const TFieldNames names = FieldNames(lines);
    const int blank = blankLine(lines);
    const int masterPoint = Master.savePoint();
    const int detailPoint = Detail.savePoint();
    // Runs on every exit until dismissed. Cancelling comes first, to drop a record still open
    // between append and post; then both datasets return to the points taken before the first
    // append.
    auto undo = qScopeGuard([&] {
        Master.cancel();
        Detail.cancel();
        Master.setSavePoint(masterPoint);
        Detail.setSavePoint(detailPoint);
    });
    QList<QStringList> masterRows = block(lines, 1);
    appendRecords(Master, names.Master, masterRows, Rule);
    if (!names.Detail.isEmpty())
        appendRecords(Detail, names.Detail, block(lines, blank + 2), Rule);
    undo.dismiss();
}

QList<QStringList> MasterArrangement(const QStringList& Lines)
{
    return block(Lines, 0);
}

QList<QStringList> DetailArrangement(const QStringList& Lines)
{
    const int blank = blankLine(Lines);
    return blank < 0 ? QList<QStringList>() : block(Lines, blank + 1);
}

QString SampleText()
{
    // The dotted dates stand in columns 2 and 4, which the default rule changes. Amounts such as
    // 12.5 stand in columns 10 and 11, or 3 in the detail part, so they keep their decimal point.
    const QStringList lines = {
        QStringLiteral("VOUCHER_ID\tDESCRIPTION\tPERIOD\tFISCAL_YEAR\tENTERED_ON\tALLOCATIONAL_GL_TRANS_ID\t"
                       "REVERSAL_GL_TRANS_ID\tLEDGER_ID\tCLASS_ID\tSOURCE_KEY\tCREDIT_AMOUNT\tDEBIT_AMOUNT\tEMPLOYEE_ID\t"
                       "ORIGINATOR\tBRANCH_ID\tBR_DEP_ID\tBR_DIV_ID\tPERIOD_NO\tSUB_LEDGER\tAUTO_REVERSE\tPOSTED\tIMPORTED"),
        QStringLiteral("1\tOpening cash\t30.11.2019\t01-01-2019\t30.11.2019\t[null]\t[null]\t1\t25\t1\t1500\t1500\t1\t1\t0\t0\t"
                       "0\t11\t100\t0\t0\t1"),
        QStringLiteral("2\tOffice rent\t30.11.2019\t01-01-2019\t28.11.2019\t[null]\t[null]\t1\t25\t2\t750\t750\t1\t1\t0\t0\t"
                       "0\t11\t100\t0\t0\t1"),
        QStringLiteral("3\tBank charges\t31.12.2019\t01-01-2019\t31.12.2019\t[null]\t[null]\t1\t25\t3\t12.5\t12.5\t1\t1\t0\t"
                       "0\t0\t12\t100\t0\t0\t1"),
        QString(),
        QStringLiteral("VOUCHER_ID\tITEM_NO\tACCOUNT_ID\tAMOUNT"),
        QStringLiteral("1\t1\t1010000000\t1500"),
        QStringLiteral("1\t2\t3010000000\t-1500"),
        QStringLiteral("2\t1\t6110000000\t750"),
        QStringLiteral("2\t2\t1010000000\t-750"),
        QStringLiteral("3\t1\t6190000000\t12.5"),
        QStringLiteral("3\t2\t1020000000\t-12.5"),
    };
    return lines.join(u'\n');
}

}

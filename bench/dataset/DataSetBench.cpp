// The client dataset in memory with voucher-item-like rows (ten fields):
// append, locate with and without an index, filter, order, and the XML and
// binary files. Prints the figures and checks them against the goals:
// an indexed locate under 5 microseconds, an XML load of 100,000 rows
// under 1 s. Then the same at the size of a large book (DataSetScaleBench).
//
//   bench_dataset [rows] [--scale ROWS]    (defaults 100000 and 1000000)

#include "bench/dataset/DataSetScaleBench.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <random>

namespace {

// Shared by report, goal and main and handed on to runScaleBench, so all figures leave through one
// buffer in the order they were taken.
QTextStream out(stdout);

// The clock starts in the constructor, so the place where a Timer is declared decides what is
// measured. Reading ms() does not stop it.
struct Timer {
    QElapsedTimer clock;
    Timer() { clock.start(); }
    double ms() const { return clock.nsecsElapsed() / 1e6; }
};

// The unit is only a label: the caller must already have converted the value. A unit beginning
// with "u" gets three decimals, any other one.
void report(const char* what, double value, const QString& extra = {}, const char* unit = "ms")
{
    out << QStringLiteral("%1 %2 %3").arg(QLatin1String(what), -42).arg(value, 10, 'f', unit[0] == 'u' ? 3 : 1).arg(QLatin1String(unit));
    if (!extra.isEmpty())
        out << "   " << extra;
    out << Qt::endl;
}

// The limit itself counts as missed, since the test is a strict "less than". The verdict is only
// printed and does not change the exit code.
void goal(const char* what, double value, double limit, const char* unit)
{
    out << QStringLiteral("goal: %1 %2 %3 (limit %4 %3): %5")
               .arg(QLatin1String(what))
               .arg(value, 0, 'f', 3)
               .arg(QLatin1String(unit))
               .arg(limit)
               .arg(value < limit ? QStringLiteral("met") : QStringLiteral("MISSED"))
        << Qt::endl;
}

// Has to run before createDataSet. The dataset that loads the XML gets the same definitions first,
// while the one that loads the binary file is given none.
void defineItems(ClientDataSet& ds)
{
    FieldDefs& defs = ds.fieldDefs();
    defs.add(QStringLiteral("VOUCHER_ID"), FieldType::LargeInt, 0, true);
    defs.add(QStringLiteral("ITEM_NO"), FieldType::Integer, 0, true);
    defs.add(QStringLiteral("ACCOUNT_ID"), FieldType::LargeInt);
    defs.add(QStringLiteral("DEBIT"), FieldType::Money);
    defs.add(QStringLiteral("CREDIT"), FieldType::Money);
    defs.add(QStringLiteral("CURRENCY_ID"), FieldType::SmallInt);
    defs.add(QStringLiteral("RATE"), FieldType::Money);
    defs.add(QStringLiteral("ITEM_DATE"), FieldType::Date);
    defs.add(QStringLiteral("DESCRIPTION"), FieldType::String, 100);
    defs.add(QStringLiteral("POSTED"), FieldType::SmallInt);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // A result of zero or more means this process was started as a measuring child, and that
    // number is its exit code. Only a negative result goes on to the benchmark, so this stays
    // ahead of any output.
    if (const int measured = runMeasuringChild(args); measured >= 0)
        return measured;
    const qsizetype scaleAt = args.indexOf(QStringLiteral("--scale"));
    // Without a number after it, --scale falls back to 1,000,000. Text that is not a number gives
    // 0, which skips the scale run at the end, as "--scale 0" does.
    const int scaleRows = scaleAt >= 0 && scaleAt + 1 < args.size() ? args[scaleAt + 1].toInt() : 1000000;
    // The row count is read only from the first argument. "--scale 5000" therefore leaves it at
    // 100,000, because "--scale" converts to 0, and "50" is raised to 1,000.
    const int rows = !args.isEmpty() && args[0].toInt() > 0 ? std::max(1000, args[0].toInt()) : 100000;
    QTemporaryDir dir;
    out << "client dataset, " << rows << " rows of 10 fields" << Qt::endl;

    ClientDataSet ds;
    defineItems(ds);
    ds.createDataSet();
    // The fields are looked up by name once, so the append loop does not time ten name searches
    // per row.
    Field& voucher = ds.fieldByName(QStringLiteral("VOUCHER_ID"));
    Field& item = ds.fieldByName(QStringLiteral("ITEM_NO"));
    Field& account = ds.fieldByName(QStringLiteral("ACCOUNT_ID"));
    Field& debit = ds.fieldByName(QStringLiteral("DEBIT"));
    Field& credit = ds.fieldByName(QStringLiteral("CREDIT"));
    Field& currency = ds.fieldByName(QStringLiteral("CURRENCY_ID"));
    Field& rate = ds.fieldByName(QStringLiteral("RATE"));
    Field& date = ds.fieldByName(QStringLiteral("ITEM_DATE"));
    Field& description = ds.fieldByName(QStringLiteral("DESCRIPTION"));
    Field& posted = ds.fieldByName(QStringLiteral("POSTED"));

    Timer appendTimer;
    ds.disableControls();
    for (int i = 0; i < rows; ++i) {
        ds.append();
        // Integer division puts four rows in a voucher: i = 0 to 3 give 1, i = 4 gives 2.
        voucher.setAsLargeInt(1 + i / 4);
        // ITEM_NO runs from 0 to rows - 1 without gaps or repeats; the random locates below rely
        // on that.
        item.setAsInteger(i);
        account.setAsLargeInt(1000 + (i * 7919) % 997);
        // Widened to qint64 before multiplying, so a large row count cannot overflow int. Even
        // rows set only the debit, odd rows only the credit.
        const Money amount = Money::fromRaw(1000000 + qint64(i) * 137);
        (i % 2 == 0 ? debit : credit).setAsMoney(amount);
        currency.setAsInteger(1 + i % 3);
        rate.setAsMoney(Money::fromRaw(37500));
        date.setAsDate(QDate(2024, 1, 1).addDays(i % 366));
        description.setAsString(i % 5 == 0 ? QStringLiteral("قيد رقم %1").arg(i) : QStringLiteral("Item %1").arg(i));
        posted.setAsInteger(i % 3 == 0 ? 1 : 0);
        ds.post();
    }
    ds.enableControls();
    const double appendMs = appendTimer.ms();
    report("append + post (change log on)", appendMs, QStringLiteral("%1 rows/s").arg(rows / appendMs * 1000, 0, 'f', 0));
    Timer mergeTimer;
    ds.mergeChangeLog();
    report("merge change log", mergeTimer.ms());

    // A fixed seed repeats the same picks on each run, which keeps runs comparable. Both locate
    // loops draw from this one generator.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> anyItem(0, rows - 1);

    const int unindexedLocates = 200;
    Timer slowTimer;
    for (int i = 0; i < unindexedLocates; ++i)
        ds.locate(QStringLiteral("ITEM_NO"), anyItem(random));
    // Total milliseconds become microseconds per call: 10 ms over 200 locates is 50 us.
    const double slowMs = slowTimer.ms();
    report("locate without index", slowMs * 1000 / unindexedLocates, QStringLiteral("per locate (the first makes the lookup cache)"), "us");

    Timer sortTimer;
    ds.setIndexFieldNames(QStringLiteral("ITEM_NO"));
    report("order by ITEM_NO", sortTimer.ms());
    const int indexedLocates = 200000;
    int found = 0;
    Timer fastTimer;
    // The hits are counted and printed, so a locate that fails shows up as fewer than 200,000
    // found.
    for (int i = 0; i < indexedLocates; ++i)
        found += ds.locate(QStringLiteral("ITEM_NO"), anyItem(random)) ? 1 : 0;
    const double fastUs = fastTimer.ms() * 1000 / indexedLocates;
    report("locate with index", fastUs, QStringLiteral("per locate, %1 of %2 found").arg(found).arg(indexedLocates), "us");

    Timer twoFieldTimer;
    ds.setIndexFieldNames(QStringLiteral("ACCOUNT_ID;ITEM_DATE;DESCRIPTION"));
    report("order by ACCOUNT_ID;ITEM_DATE;DESCRIPTION", twoFieldTimer.ms());
    Timer lookupTimer;
    // The pairs repeat the append formulas: i = 1 asks for account 1940 on 2 January 2024. With
    // 100,000 rows, the pairs from i = 100,000 on match no row, so the figure covers misses as
    // well as hits.
    for (int i = 0; i < indexedLocates; ++i)
        ds.lookup(QStringLiteral("ACCOUNT_ID;ITEM_DATE"),
                  QVariantList{1000 + (i * 7919) % 997, QDate(2024, 1, 1).addDays(i % 366)}, QStringLiteral("DEBIT"));
    report("lookup on two indexed fields", lookupTimer.ms() * 1000 / indexedLocates, QStringLiteral("per lookup"), "us");
    ds.setIndexFieldNames(QString());

    Timer filterTimer;
    // Posted rows all have currency 1, as both come from i % 3 being 0, so the currency test costs
    // time but removes no further row.
    ds.setFilter(QStringLiteral("DEBIT > 50 AND POSTED = 1 AND CURRENCY_ID <> 2"));
    ds.setFiltered(true);
    // Counted before the timer is read, so the figure includes finding the number of passing rows.
    const int passed = ds.recordCount();
    report("filter (expression)", filterTimer.ms(), QStringLiteral("%1 rows pass").arg(passed));
    Timer callbackTimer;
    ds.onFilterRecord = [&](ClientDataSet&) { return posted.asInteger() == 1; };
    ds.setFilter(QString());
    const int passedCallback = ds.recordCount();
    report("filter (callback)", callbackTimer.ms(), QStringLiteral("%1 rows pass").arg(passedCallback));
    ds.setFiltered(false);
    ds.onFilterRecord = nullptr;

    const QString xmlFile = dir.filePath(QStringLiteral("items.xml"));
    const QString cdsFile = dir.filePath(QStringLiteral("items.cds"));
    Timer saveXmlTimer;
    ds.saveToFile(xmlFile, DataFormat::Xml);
    report("save XML", saveXmlTimer.ms(), QStringLiteral("%1 MB").arg(QFileInfo(xmlFile).size() / 1e6, 0, 'f', 1));
    Timer saveCdsTimer;
    ds.saveToFile(cdsFile, DataFormat::Binary);
    report("save binary", saveCdsTimer.ms(), QStringLiteral("%1 MB").arg(QFileInfo(cdsFile).size() / 1e6, 0, 'f', 1));

    ClientDataSet loaded;
    defineItems(loaded);
    Timer loadXmlTimer;
    loaded.loadFromFile(xmlFile);
    const double loadXmlMs = loadXmlTimer.ms();
    report("load XML", loadXmlMs, QStringLiteral("%1 rows").arg(loaded.recordCount()));
    ClientDataSet loadedBinary;
    Timer loadCdsTimer;
    loadedBinary.loadFromFile(cdsFile);
    report("load binary", loadCdsTimer.ms(), QStringLiteral("%1 rows").arg(loadedBinary.recordCount()));

    out << Qt::endl;
    goal("indexed locate", fastUs, 5.0, "us");
    // Scaled to 100,000 rows so that any row count can be held to the same limit: 1,600 ms for
    // 200,000 rows counts as 0.8 s.
    goal("XML load", loadXmlMs / 1000 * 100000 / rows, 1.0, "s per 100,000 rows");
    if (scaleRows > 0)
        runScaleBench(out, scaleRows);
    return 0;
}

// The client dataset at the size of a large company book: a million rows of
// ten fields (two 64-bit integers, three amounts, two dates, three texts of
// 10 to 40 characters), each figure beside the same work done on plain C++
// vectors (one std::vector<int64_t> per number column, one std::string per
// text) in the same run:
//   - resident memory after loading the rows from a binary packet, each in
//     a process of its own (goal 1.5x);
//   - loading the binary and the XML packet (goal under 1 s for binary);
//   - Sum read after an edit (goal under 10 us), an edit of the order's key
//     with the total on screen (goal under 20 us), 100,000 such edits in
//     one loop (goal under 1 s);
//   - a grid's repaint of 30 rows with a lookup field into 100,000 parts
//     (goal under 1 ms).

#include "bench/dataset/DataSetScaleBench.h"

#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetObserver.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const QDate FirstDate(2020, 1, 1);
const char* const Words[] = {"voucher", "item", "sales", "invoice", "payment", "branch", "stock", "cash"};

// The values of row i, the same for both paths.
qint64 voucherOf(int i) { return 1 + i / 4; }
// The 64-bit factor matters: at a million rows i * 7919 passes the range of int. The result stays
// within 1000 to 1996, and row 1 gets 1000 + 7919 % 997 = 1940.
qint64 accountOf(int i) { return 1000 + (i * 7919LL) % 997; }
// Even rows carry a debit and odd rows a credit, so half of all debits are 0 and share one key
// once the rows are ordered by DEBIT. Row 2 gets 1000000 + 2 * 137 = 1000274, and the amounts
// repeat after 100,000 rows.
qint64 debitOf(int i) { return i % 2 == 0 ? 1000000 + qint64(i % 100000) * 137 : 0; }
qint64 creditOf(int i) { return i % 2 == 1 ? 1000000 + qint64(i % 100000) * 139 : 0; }
qint64 rateOf(int i) { return 37500 + i % 13; }
QDate itemDateOf(int i) { return FirstDate.addDays(i % 1500); }
QDate dueDateOf(int i) { return FirstDate.addDays(i % 1500 + 30); }
// A text of 10 to 40 characters; one in five descriptions is Arabic.
QString textOf(int i, int field)
{
    QString text = field == 0 && i % 5 == 0 ? QStringLiteral("قيد يومية %1 ").arg(i) : QStringLiteral("%1 %2 ").arg(QLatin1String(Words[(i + field) % 8])).arg(i);
    // The length runs from 10 to 40, the size given to the text fields in defineItems. For row 1,
    // field 1 it is 10 + (7 + 11) % 31 = 28: "sales 1 " is padded with "item ", "stock ", "payment
    // " and "payment ", then cut to 28 characters.
    const int length = 10 + (i * 7 + field * 11) % 31;
    // Every pass adds a word and a space, so the loop ends; the word depends on the length reached
    // so far, which keeps the text the same on every call for the same row and field.
    while (text.size() < length)
        text += QLatin1String(Words[(i + text.size()) % 8]) + u' ';
    return text.left(length);
}

const char* const TextFields[] = {"DESCRIPTION", "REFERENCE", "NOTE"};

// The order of the fields here is the order of the values that fillItems hands to appendRecord, so
// a change to one needs the same change in the other. The loading paths call this as well before
// they read a packet.
void defineItems(ClientDataSet& ds)
{
    FieldDefs& defs = ds.fieldDefs();
    defs.add(QStringLiteral("VOUCHER_ID"), FieldType::LargeInt);
    defs.add(QStringLiteral("ACCOUNT_ID"), FieldType::LargeInt);
    defs.add(QStringLiteral("DEBIT"), FieldType::Money);
    defs.add(QStringLiteral("CREDIT"), FieldType::Money);
    defs.add(QStringLiteral("RATE"), FieldType::Money);
    defs.add(QStringLiteral("ITEM_DATE"), FieldType::Date);
    defs.add(QStringLiteral("DUE_DATE"), FieldType::Date);
    for (const char* name : TextFields)
        defs.add(QString::fromLatin1(name), FieldType::String, 40);
}

void fillItems(ClientDataSet& ds, int rows)
{
    defineItems(ds);
    ds.createDataSet();
    // Logging and controls are off only while the rows go in; both are turned on again before the
    // function returns, so the caller gets the dataset in its working state.
    ds.setLogChanges(false);
    ds.disableControls();
    for (int i = 0; i < rows; ++i) {
        ds.appendRecord({voucherOf(i), accountOf(i), QVariant::fromValue(Money::fromRaw(debitOf(i))),
                         QVariant::fromValue(Money::fromRaw(creditOf(i))), QVariant::fromValue(Money::fromRaw(rateOf(i))),
                         itemDateOf(i), dueDateOf(i), textOf(i, 0), textOf(i, 1), textOf(i, 2)});
    }
    ds.enableControls();
    ds.setLogChanges(true);
}

// The same rows in plain vectors.
struct RawItems {
    // Dates are kept as Julian day numbers, so that all seven columns have the same element type
    // and can be reserved in one loop.
    std::vector<int64_t> voucher, account, debit, credit, rate, itemDate, dueDate;
    std::vector<std::string> texts[3];

    explicit RawItems(int rows)
    {
        // The row count is known, so each vector is allocated once; growing step by step would
        // copy the columns again and again and could leave freed blocks in the resident memory
        // being measured.
        for (auto* v : {&voucher, &account, &debit, &credit, &rate, &itemDate, &dueDate})
            v->reserve(size_t(rows));
        for (auto& t : texts)
            t.reserve(size_t(rows));
        for (int i = 0; i < rows; ++i) {
            voucher.push_back(voucherOf(i));
            account.push_back(accountOf(i));
            debit.push_back(debitOf(i));
            credit.push_back(creditOf(i));
            rate.push_back(rateOf(i));
            itemDate.push_back(itemDateOf(i).toJulianDay());
            dueDate.push_back(dueDateOf(i).toJulianDay());
            // The texts are stored as UTF-8, in which an Arabic letter takes two bytes, so a text
            // of 40 characters can be longer than 40 bytes here.
            for (int f = 0; f < 3; ++f)
                texts[f].push_back(textOf(i, f).toStdString());
        }
    }
};

// On Linux the second number in statm is the count of resident pages; 2560 pages of 4096 bytes
// give 10485760. The result is 0 when the file can't be read, so callers use it as a difference of
// two readings and not as proof of success.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// The clock starts when the object is made and is never restarted, so where the declaration stands
// decides what is measured. Reading it doesn't stop it.
struct Timer {
    QElapsedTimer clock;
    Timer() { clock.start(); }
    double ms() const { return double(clock.nsecsElapsed()) / 1e6; }
    double us() const { return double(clock.nsecsElapsed()) / 1e3; }
};

QString mb(qint64 bytes)
{
    return QStringLiteral("%1 MB").arg(double(bytes) / 1e6, 0, 'f', 0);
}

QString ratio(double ours, double raw)
{
    // Small ratios get four decimals, since two would round them away: 2 us against 500 us shows
    // as 0.0040x and not as 0.00x.
    return QStringLiteral("ratio %1x").arg(ours / raw, 0, 'f', ours / raw < 0.1 ? 4 : 2);
}

// Runs this program again for one measurement in a process of its own, so
// that what one path leaves behind does not count for the other.
QStringList child(const QStringList& arguments)
{
    QProcess process;
    // The same executable is started, so this works only if the program passes its arguments to
    // runMeasuringChild before doing its normal work.
    process.start(QCoreApplication::applicationFilePath(), arguments);
    // The child has ten minutes. A timeout or an exit code other than 0 ends the whole run, since
    // no figure could be compared without its result.
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        qFatal("The measuring process failed: %s", process.readAllStandardError().constData());
    // The child prints one line with single spaces between the figures; callers pick them by
    // position, one figure for "raw" and three for "load".
    return QString::fromLatin1(process.readAllStandardOutput()).trimmed().split(u' ');
}

// A total on screen: read after every change.
class TotalOnScreen : public DataSetObserver {
public:
    explicit TotalOnScreen(Field& total) : m_total(total) {}
    void dataSetChanged(ClientDataSet&, DataSetEvent event, const Field*) override
    {
        // The total is read inside the notification, so its cost falls into the time of the edit
        // that caused it.
        if (event == DataSetEvent::DataSetChanged)
            shown = m_total.asMoney();
    }
    Money shown;

private:
    // Only a reference is held, so the field must live as long as this observer is registered.
    Field& m_total;
};

// Plain vectors with the order kept by a multimap and the total by a sum.
struct RawOrdered {
    std::vector<int64_t> debit;
    std::multimap<int64_t, int> order;
    // place[row] is the row's own node in the order. Iterators of a multimap stay valid while
    // other nodes are inserted or erased, so only the edited row's entry has to be replaced.
    std::vector<std::multimap<int64_t, int>::iterator> place;
    int64_t total = 0;

    explicit RawOrdered(const std::vector<int64_t>& values) : debit(values)
    {
        for (int r = 0; r < int(debit.size()); ++r) {
            place.push_back(order.emplace(debit[size_t(r)], r));
            total += debit[size_t(r)];
        }
    }
    void edit(int row, int64_t value)
    {
        // The total takes only the difference, so this must come before the old amount is
        // overwritten: 1000274 changed to 500 lowers the total by 999774.
        total += value - debit[size_t(row)];
        debit[size_t(row)] = value;
        // Erasing by iterator removes just this row's node. Erasing by key would remove every row
        // with the same amount, and about half of the rows start with 0.
        order.erase(place[size_t(row)]);
        place[size_t(row)] = order.emplace(value, row);
    }
};

// Edits the amount of each record: (record number, new amount).
void editRows(ClientDataSet& items, Field& debit, const std::vector<std::pair<int, int>>& edits)
{
    for (const auto& [recNo, amount] : edits) {
        // Record numbers count from 1, while the rows of RawOrdered count from 0; the raw loops
        // therefore use recNo - 1.
        items.setRecNo(recNo);
        items.edit();
        debit.setAsMoney(Money::fromRaw(amount));
        items.post();
    }
}

void editsAndTotals(QTextStream& out, ClientDataSet& items, const RawItems& raw, int rows)
{
    // The aggregate is added while the dataset is closed, and DEBIT is looked up only after it is
    // open again.
    items.close();
    Field& total = items.addAggregate(QStringLiteral("TotalDebit"), QStringLiteral("Sum(DEBIT)"));
    items.open();
    Field& debit = items.fieldByName(QStringLiteral("DEBIT"));
    // The order is on the very field that the edits change, so that an edit also has to keep the
    // order right and not just store a value.
    items.setIndexFieldNames(QStringLiteral("DEBIT"));
    (void)total.asMoney(); // the total as a screen first shows it
    // A fixed seed repeats the same choice of records and amounts on every run of the same build,
    // which keeps runs comparable.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> anyRow(1, rows);
    std::uniform_int_distribution<int> anyAmount(1, 50000000);

    // Sum after an edit.
    constexpr int Reads = 1000;
    double readUs = 0;
    for (int i = 0; i < Reads; ++i) {
        items.setRecNo(anyRow(random));
        items.edit();
        debit.setAsMoney(Money::fromRaw(anyAmount(random)));
        items.post();
        // The timer starts after the post, so only the read of the total is counted; the cost of
        // the edit itself is measured further down.
        const Timer timer;
        (void)total.asMoney();
        readUs += timer.us();
    }
    const Timer rawSumTimer;
    // Writing to a volatile keeps the compiler from dropping a sum that nothing else uses. This is
    // a single pass over the whole column, against the mean of 1000 reads of the aggregate.
    volatile int64_t rawSum = std::accumulate(raw.debit.begin(), raw.debit.end(), int64_t(0));
    const double rawSumUs = rawSumTimer.us();
    (void)rawSum;
    out << QStringLiteral("Sum(DEBIT) read after an edit, %1 rows: %2 us, raw sum of the column %3 us, %4 (goal under 10 us)")
               .arg(rows).arg(readUs / Reads, 0, 'f', 2).arg(rawSumUs, 0, 'f', 0).arg(ratio(readUs / Reads, rawSumUs))
        << Qt::endl;

    // One edit of the order's key with the total on screen.
    TotalOnScreen screen(total);
    items.addObserver(&screen);
    // This starts from the amounts as generated, without the 1000 edits made above, so the two
    // totals differ; only the times are compared.
    RawOrdered ordered(raw.debit);
    constexpr int Edits = 20000;
    std::vector<std::pair<int, int>> edits;
    // The edits are drawn before either timer starts, so random numbers cost neither path anything
    // and both get the same list.
    for (int i = 0; i < Edits; ++i)
        edits.emplace_back(anyRow(random), anyAmount(random));
    Timer editTimer;
    editRows(items, debit, edits);
    const double editUs = editTimer.us() / Edits;
    Timer rawEditTimer;
    volatile int64_t shown = 0;
    for (const auto& [recNo, amount] : edits) {
        ordered.edit(recNo - 1, amount);
        // The volatile store stands for the total shown after each edit, the counterpart of what
        // the observer reads.
        shown = ordered.total;
    }
    const double rawEditUs = rawEditTimer.us() / Edits;
    (void)shown;
    // The observer is a local object and the dataset outlives it, so it must be taken off before
    // the function ends. Removing it here also keeps its reads out of the long loop below.
    items.removeObserver(&screen);
    out << QStringLiteral("edit of the order's key with a total on screen, %1 rows: %2 us, raw (vectors, multimap, sum) %3 us, %4 (goal under 20 us)")
               .arg(rows).arg(editUs, 0, 'f', 1).arg(rawEditUs, 0, 'f', 2).arg(ratio(editUs, rawEditUs))
        << Qt::endl;

    // 100,000 edits in one loop, controls disabled as a routine does.
    constexpr int LoopEdits = 100000;
    edits.clear();
    for (int i = 0; i < LoopEdits; ++i)
        edits.emplace_back(anyRow(random), anyAmount(random));
    items.disableControls();
    Timer loopTimer;
    editRows(items, debit, edits);
    // The time is taken before the controls are enabled again, so the figure covers the edits
    // alone.
    const double loopMs = loopTimer.ms();
    items.enableControls();
    Timer rawLoopTimer;
    for (const auto& [recNo, amount] : edits)
        ordered.edit(recNo - 1, amount);
    const double rawLoopMs = rawLoopTimer.ms();
    out << QStringLiteral("%1 edits of the order's key in one loop, %2 rows: %3 s, raw %4 s, %5 (goal under 1 s)")
               .arg(LoopEdits).arg(rows).arg(loopMs / 1000, 0, 'f', 2).arg(rawLoopMs / 1000, 0, 'f', 3)
               .arg(ratio(loopMs, rawLoopMs))
        << Qt::endl;
}

void lookupRepaint(QTextStream& out)
{
    constexpr int Parts = 100000;
    ClientDataSet parts;
    parts.addField(QStringLiteral("PART_ID"), FieldType::LargeInt);
    parts.addField(QStringLiteral("NAME"), FieldType::String, 40);
    parts.createDataSet();
    parts.setLogChanges(false);
    std::unordered_map<qint64, std::string> rawParts;
    for (int i = 0; i < Parts; ++i) {
        // 7919 shares no factor with 100000, so every id from 1 to 100000 comes up exactly once: i
        // = 1 gives 7920, i = 13 gives 2948.
        const qint64 id = 1 + (i * 7919LL) % Parts; // not in the order of the ids
        parts.appendRecord({id, textOf(i, 1)});
        rawParts.emplace(id, textOf(i, 1).toStdString());
    }
    // The lookup field below keeps a pointer to parts. As lines is declared later it is destroyed
    // first, so the pointer never outlives its target.
    ClientDataSet lines;
    lines.addField(QStringLiteral("LINE"), FieldType::Integer);
    lines.addField(QStringLiteral("PART_ID"), FieldType::LargeInt);
    Field& partName = lines.addField(QStringLiteral("PartName"), FieldType::String, 40, FieldKind::Lookup);
    partName.setLookup(QStringLiteral("PART_ID"), &parts, QStringLiteral("PART_ID"), QStringLiteral("NAME"));
    lines.createDataSet();
    lines.setLogChanges(false);
    // Record n holds i = n - 1 and so points at part 1 + (n - 1) * 31 % 100000; the raw loop below
    // repeats this formula to look up the same parts.
    for (int i = 0; i < Parts; ++i)
        lines.appendRecord({i, 1 + (i * 31LL) % Parts});
    lines.first();

    constexpr int Rows = 30;
    constexpr int Repaints = 200;
    Timer firstTimer;
    // The first 30 rows are timed apart, because this is where the one-time cost of the lookup
    // falls; mixed in, it would distort the mean of the repaints.
    for (int r = 1; r <= Rows; ++r)
        (void)lines.displayTextAt(r, partName);
    const double firstMs = firstTimer.ms();
    Timer repaintTimer; // each repaint shows other rows: no calculated value kept
    for (int p = 1; p <= Repaints; ++p) {
        // Pass p shows records p * 30 + 1 to p * 30 + 30, from 31 to 60 up to 6001 to 6030, so no
        // record is shown twice and none lies past the end.
        for (int r = 1; r <= Rows; ++r)
            (void)lines.displayTextAt(p * Rows + r, partName);
    }
    const double repaintMs = repaintTimer.ms() / Repaints;
    Timer rawTimer;
    std::string shown;
    volatile size_t shownLength = 0;
    for (int p = 1; p <= Repaints; ++p) {
        // For p = 1 and r = 1 this is record 31, thus part 1 + 30 * 31 = 931. The text is copied,
        // as a grid would need it.
        for (int r = 1; r <= Rows; ++r)
            shown = rawParts.at(1 + ((p * Rows + r - 1) * 31LL) % Parts);
        shownLength = shown.size();
    }
    (void)shownLength;
    const double rawMs = rawTimer.ms() / Repaints;
    out << QStringLiteral("lookup field repaint, %1 rows into %2 parts: %3 ms (the first %4 ms, making the lookup cache), raw (unordered_map) %5 ms, %6 (goal under 1 ms)")
               .arg(Rows).arg(Parts).arg(repaintMs, 0, 'f', 3).arg(firstMs, 0, 'f', 1).arg(rawMs, 0, 'f', 4)
               .arg(ratio(repaintMs, rawMs))
        << Qt::endl;
}

} // namespace

int runMeasuringChild(const QStringList& arguments)
{
    // The list must not include the program's name. The -1 tells the caller to go on with its
    // normal work, while 0 means that the figures have been printed.
    if (arguments.size() < 3 || arguments[0] != QLatin1String("--measure"))
        return -1;
    QTextStream out(stdout);
    // This first reading is subtracted later, so the program and its libraries don't count as
    // memory of the rows.
    const qint64 before = residentBytes();
    if (arguments[1] == QLatin1String("raw")) {
        const RawItems raw(arguments[2].toInt());
        // The vectors are still in scope at the second reading; were they destroyed before it,
        // their memory might already be gone.
        out << residentBytes() - before << Qt::endl;
        return 0;
    }
    ClientDataSet ds;
    defineItems(ds);
    const Timer timer;
    ds.loadFromFile(arguments[2]);
    // The time is fixed before memory is read, so that reading /proc doesn't count as loading.
    const double ms = timer.ms();
    // runScaleBench reads these by position: bytes, milliseconds, row count. Memory that the load
    // has freed but the allocator still holds is part of the first figure.
    out << residentBytes() - before << ' ' << ms << ' ' << ds.recordCount() << Qt::endl;
    return 0;
}

void runScaleBench(QTextStream& out, int rows)
{
    out << Qt::endl << "client dataset at scale, " << rows << " rows of 10 fields" << Qt::endl;
    QTemporaryDir dir;
    const QString binaryFile = dir.filePath(QStringLiteral("items.cds"));
    const QString xmlFile = dir.filePath(QStringLiteral("items.xml"));
    {
        // The block frees this dataset once both packets are written, so it takes no memory while
        // the children are measured.
        ClientDataSet items;
        fillItems(items, rows);
        items.saveToFile(binaryFile, DataFormat::Binary);
        items.saveToFile(xmlFile, DataFormat::Xml);
    }

    const qint64 rawBytes = child({QStringLiteral("--measure"), QStringLiteral("raw"), QString::number(rows)})[0].toLongLong();
    const QStringList loaded = child({QStringLiteral("--measure"), QStringLiteral("load"), binaryFile});
    const qint64 ourBytes = loaded[0].toLongLong();
    out << QStringLiteral("%1 rows x 10 fields, resident after loading the binary packet: %2, raw vectors %3, %4 (goal 1.5x)")
               .arg(rows).arg(mb(ourBytes), mb(rawBytes), ratio(double(ourBytes), double(rawBytes)))
        << Qt::endl;

    for (const auto& [name, file] : {std::pair{"binary", binaryFile}, std::pair{"XML", xmlFile}}) {
        // Each format is loaded in a fresh process, so the second load gains nothing from memory
        // the first one left behind.
        const QStringList result = child({QStringLiteral("--measure"), QStringLiteral("load"), file});
        Timer readTimer;
        QFile raw(file);
        if (!raw.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(file));
        const QByteArray bytes = raw.readAll();
        const double readMs = readTimer.ms();
        const double loadMs = result[1].toDouble();
        out << QStringLiteral("load %1 rows from the %2 packet (%3): %4 s, raw read of the file %5 s, %6%7")
                   .arg(result[2], QLatin1String(name), mb(bytes.size())).arg(loadMs / 1000, 0, 'f', 2)
                   .arg(readMs / 1000, 0, 'f', 3).arg(ratio(loadMs, readMs))
                   .arg(QLatin1String(name) == QLatin1String("binary") ? QStringLiteral(" (goal under 1 s)") : QString())
            << Qt::endl;
    }

    ClientDataSet items;
    defineItems(items);
    items.loadFromFile(binaryFile);
    // The plain rows come from the same formulas as the packet, and the temporary lives until the
    // call returns.
    editsAndTotals(out, items, RawItems(rows), rows);
    lookupRepaint(out);
}

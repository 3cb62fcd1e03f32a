// The sales module on a large book against the raw Firebird client API.
//
// The book: 10,000 customers of branch 1 and 100,000 posted customer
// invoices, all still owing, dated over the last 180 days.
//
// (1) Opening the tables of a level-2 user (OpenCurUserTbls: every
//     application's datasets, with their lookups and calculated fields);
//     raw: the very statements the opened datasets ran, with the same
//     parameter values, prepared and fetched at the client API into plain
//     column vectors.
// (2) The aged set over the 100,000 open invoices (the receivable report
//     set on its aged-accounts page), every row's four buckets read; raw:
//     one SELECT computing the amount owed and its bucket, fetched the same
//     way. The bucket totals of both are printed and must agree.
// (3) 2,000 history lines, each with its customer's period balance moved,
//     in one transaction (InsertCustHistoryEntry and
//     UpdateArAccountBalance); raw: the same statements prepared once at
//     the client API, on a second book of the same customers.
//
// Each figure is the best of three runs.
//
//   bench_sales            embedded databases copied from the empty company
//                          image, written without forced writes (gfix -write
//                          async), for both paths alike.

#include "bench/support/BenchBook.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/RawFirebird.h"
#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "sales/OwedAmounts.h"
#include "sales/ListViews.h"
#include "sales/ReceivableLists.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <string>
#include <vector>

using namespace Firebird;

namespace {
constexpr int Customers = 10000;
constexpr int Invoices = 100000;
constexpr int HistoryLines = 2000;
constexpr int Runs = 3;

// A statement at the raw client API: named parameters turned into "?"
// (in their order), values put into the input message by its types, every
// row fetched into plain column vectors.
class RawStatement {
public:
    RawStatement(RawFirebird& fb, ITransaction* transaction, const QString& sql) : m_fb(fb)
    {
        static const QRegularExpression named(QStringLiteral(":([A-Za-z_][A-Za-z0-9_$]*)"));
        QString positional;
        qsizetype from = 0;
        bool quoted = false;
        for (qsizetype i = 0; i < sql.size(); ++i) {
            if (sql[i] == u'\'')
                quoted = !quoted;
            if (quoted || sql[i] != u':')
                continue;
            const QRegularExpressionMatch match = named.match(sql, i, QRegularExpression::NormalMatch,
                                                              QRegularExpression::AnchorAtOffsetMatchOption);
            if (!match.hasMatch())
                continue;
            positional += sql.mid(from, i - from) + u'?';
            m_names << match.captured(1).toUpper();
            from = i + match.capturedLength();
            i = from - 1;
        }
        positional += sql.mid(from);
        m_statement = fb.prepare(transaction, positional.toUtf8());
        CheckStatusWrapper* s = fb.status();
        m_input = m_statement->getInputMetadata(s);
        m_output = m_statement->getOutputMetadata(s);
        m_in.assign(m_input->getMessageLength(s), 0);
        m_out.assign(m_output->getMessageLength(s), 0);
        fb.check();
    }
    ~RawStatement()
    {
        CheckStatusWrapper* s = m_fb.status();
        m_input->release();
        m_output->release();
        m_statement->free(s);
    }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    // The parameters by name (upper case); a missing one is null.
    void bind(const QVariantMap& values)
    {
        for (unsigned i = 0; i < unsigned(m_names.size()); ++i)
            set(i, values.value(m_names[int(i)]));
    }
    void set(unsigned index, const QVariant& value)
    {
        CheckStatusWrapper* s = m_fb.status();
        unsigned char* p = m_in.data() + m_input->getOffset(s, index);
        const short null = value.isNull() ? -1 : 0;
        RawFirebird::put<short>(m_in.data() + m_input->getNullOffset(s, index), null);
        if (null)
            return;
        const int scale = -m_input->getScale(s, index);
        switch (m_input->getType(s, index) & ~1u) {
        case SQL_SHORT: RawFirebird::put<ISC_SHORT>(p, ISC_SHORT(scaled(value, scale))); break;
        case SQL_LONG: RawFirebird::put<ISC_LONG>(p, ISC_LONG(scaled(value, scale))); break;
        case SQL_INT64: RawFirebird::put<ISC_INT64>(p, scaled(value, scale)); break;
        case SQL_TYPE_DATE: RawFirebird::put<ISC_DATE>(p, ISC_DATE(value.toDate().toJulianDay() - 2400001)); break;
        case SQL_TIMESTAMP: {
            const QDateTime at = value.toDateTime();
            RawFirebird::put<ISC_DATE>(p, ISC_DATE(at.date().toJulianDay() - 2400001));
            RawFirebird::put<ISC_TIME>(p + sizeof(ISC_DATE), ISC_TIME(at.time().msecsSinceStartOfDay() * 10));
            break;
        }
        case SQL_VARYING: {
            const QByteArray text = value.toString().toUtf8().left(int(m_input->getLength(s, index)));
            RawFirebird::put<ISC_USHORT>(p, ISC_USHORT(text.size()));
            std::memcpy(p + 2, text.constData(), size_t(text.size()));
            break;
        }
        default: qFatal("Unexpected parameter type %u", m_input->getType(s, index));
        }
    }

    void execute(ITransaction* transaction)
    {
        m_statement->execute(m_fb.status(), transaction, m_input, m_in.data(), m_output, m_out.data());
        m_fb.check();
    }
    qint64 changed() { return qint64(m_statement->getAffectedRecords(m_fb.status())); }

    // The first output column of the last execution as a 64-bit value
    // (unscaled); nullopt when null.
    std::optional<qint64> out(unsigned index) const
    {
        CheckStatusWrapper* s = m_fb.status();
        if (RawFirebird::get<short>(m_out.data() + m_output->getNullOffset(s, index)))
            return std::nullopt;
        const unsigned char* p = m_out.data() + m_output->getOffset(s, index);
        switch (m_output->getType(s, index) & ~1u) {
        case SQL_SHORT: return RawFirebird::get<ISC_SHORT>(p);
        case SQL_LONG: return RawFirebird::get<ISC_LONG>(p);
        default: return RawFirebird::get<ISC_INT64>(p);
        }
    }

    // Every row into column vectors: numbers (integers, dates, timestamps,
    // scaled numbers) as 64-bit values, texts and blobs as byte strings,
    // floating point as doubles. Returns the rows read.
    struct Columns {
        std::vector<std::vector<qint64>> numbers;
        std::vector<std::vector<char>> numberNulls;
        std::vector<std::vector<std::string>> texts;
        std::vector<std::vector<double>> reals;
    };
    qint64 fetch(ITransaction* transaction, Columns& into)
    {
        CheckStatusWrapper* s = m_fb.status();
        const unsigned count = m_output->getCount(s);
        struct Column {
            unsigned offset, nullOffset, type, slot;
        };
        std::vector<Column> columns;
        unsigned numbers = 0, texts = 0, reals = 0;
        for (unsigned c = 0; c < count; ++c) {
            const unsigned type = m_output->getType(s, c) & ~1u;
            unsigned slot = 0;
            if (type == SQL_VARYING || type == SQL_TEXT || type == SQL_BLOB)
                slot = texts++;
            else if (type == SQL_FLOAT || type == SQL_DOUBLE || type == SQL_D_FLOAT)
                slot = reals++;
            else
                slot = numbers++;
            columns.push_back({m_output->getOffset(s, c), m_output->getNullOffset(s, c), type, slot});
        }
        into.numbers.assign(numbers, {});
        into.numberNulls.assign(numbers, {});
        into.texts.assign(texts, {});
        into.reals.assign(reals, {});
        IResultSet* cursor = m_statement->openCursor(s, transaction, m_input, m_in.data(), m_output, 0);
        m_fb.check();
        qint64 rows = 0;
        const unsigned char* b = m_out.data();
        while (cursor->fetchNext(s, m_out.data()) == IStatus::RESULT_OK) {
            ++rows;
            for (const Column& c : columns) {
                const bool null = RawFirebird::get<short>(b + c.nullOffset) != 0;
                const unsigned char* p = b + c.offset;
                if (c.type != SQL_VARYING && c.type != SQL_TEXT && c.type != SQL_BLOB && c.type != SQL_FLOAT
                    && c.type != SQL_DOUBLE && c.type != SQL_D_FLOAT)
                    into.numberNulls[c.slot].push_back(null);
                switch (c.type) {
                case SQL_VARYING:
                    into.texts[c.slot].emplace_back(null ? std::string()
                                                         : std::string(reinterpret_cast<const char*>(p + 2),
                                                                       RawFirebird::get<ISC_USHORT>(p)));
                    break;
                case SQL_TEXT: into.texts[c.slot].emplace_back(null ? std::string() : std::string(reinterpret_cast<const char*>(p))); break;
                case SQL_BLOB: into.texts[c.slot].push_back(null ? std::string() : readBlob(transaction, p)); break;
                case SQL_FLOAT: into.reals[c.slot].push_back(null ? 0 : RawFirebird::get<float>(p)); break;
                case SQL_DOUBLE:
                case SQL_D_FLOAT: into.reals[c.slot].push_back(null ? 0 : RawFirebird::get<double>(p)); break;
                case SQL_SHORT: into.numbers[c.slot].push_back(null ? 0 : RawFirebird::get<ISC_SHORT>(p)); break;
                case SQL_LONG:
                case SQL_TYPE_DATE:
                case SQL_TYPE_TIME: into.numbers[c.slot].push_back(null ? 0 : RawFirebird::get<ISC_LONG>(p)); break;
                case SQL_TIMESTAMP:
                    into.numbers[c.slot].push_back(null ? 0
                                                        : qint64(RawFirebird::get<ISC_DATE>(p)) * 864000000
                                                              + RawFirebird::get<ISC_TIME>(p + sizeof(ISC_DATE)));
                    break;
                default: into.numbers[c.slot].push_back(null ? 0 : RawFirebird::get<ISC_INT64>(p)); break;
                }
            }
        }
        m_fb.check();
        cursor->close(s);
        m_fb.check();
        return rows;
    }

private:
    static qint64 scaled(const QVariant& value, int scale)
    {
        qint64 factor = 1;
        for (int i = 0; i < scale; ++i)
            factor *= 10;
        if (value.metaType() == QMetaType::fromType<Money>()) {
            qint64 raw = value.value<Money>().raw();
            for (int i = scale; i < 4; ++i)
                raw /= 10;
            for (int i = 4; i < scale; ++i)
                raw *= 10;
            return raw;
        }
        return value.toLongLong() * factor;
    }
    std::string readBlob(ITransaction* transaction, const unsigned char* id)
    {
        CheckStatusWrapper* s = m_fb.status();
        ISC_QUAD blobId;
        std::memcpy(&blobId, id, sizeof blobId);
        IBlob* blob = m_fb.attachment()->openBlob(s, transaction, &blobId, 0, nullptr);
        m_fb.check();
        std::string content;
        char buffer[16384];
        unsigned got = 0;
        for (;;) {
            const int result = blob->getSegment(s, sizeof buffer, buffer, &got);
            if (result != IStatus::RESULT_OK && result != IStatus::RESULT_SEGMENT)
                break;
            content.append(buffer, got);
        }
        blob->close(s);
        m_fb.check();
        return content;
    }

    RawFirebird& m_fb;
    IStatement* m_statement = nullptr;
    IMessageMetadata* m_input = nullptr;
    IMessageMetadata* m_output = nullptr;
    std::vector<unsigned char> m_in;
    std::vector<unsigned char> m_out;
    QStringList m_names;
};

int yearStart()
{
    return toDayNumber(QDate(QDate::currentDate().year(), 1, 1));
}

QDate monthEnd(const QDate& day)
{
    return QDate(day.year(), day.month(), day.daysInMonth());
}

// A copy of the empty company image with branch 1, its level-2 employee,
// the company currency, this calendar year with its branch periods and the
// customers; with invoices, the 100,000 invoices too.
void makeBook(const QString& file, bool withInvoices)
{
    CopyEmptyBook(QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    DbConnection connection;
    connection.setLogin(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    connection.connect();
    AddBenchCompany(connection);
    connection.execute(QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (1, 'Main store', 1)"));
    const QDate start(QDate::currentDate().year(), 1, 1);
    QString columns = QStringLiteral("FISCAL_YEAR_START, ACTIVE_PERIOD, PERIOD_COUNT, YEAR_IS_CLOSED");
    QString values = QStringLiteral(":START, :FIRST, 12, 0");
    QVariantMap params{{QStringLiteral("START"), yearStart()}, {QStringLiteral("FIRST"), monthEnd(start)}};
    for (int n = 1; n <= 12; ++n) {
        columns += QStringLiteral(", PERIOD%1_END_DATE").arg(n);
        values += QStringLiteral(", :E%1").arg(n);
        params.insert(QStringLiteral("E%1").arg(n), monthEnd(start.addMonths(n - 1)));
    }
    connection.execute(QStringLiteral("INSERT INTO FISCAL_YEAR_PERIODS (%1) VALUES (%2)").arg(columns, values), params);
    for (int n = 1; n <= 12; ++n)
        connection.execute(QStringLiteral("INSERT INTO BRANCH_PERIODS (END_DATE, BRANCH_ID, FISCAL_YEAR_START, SHUT_DOWN)"
                                          " VALUES (:END, 1, :START, 0)"),
                           {{QStringLiteral("END"), monthEnd(start.addMonths(n - 1))}, {QStringLiteral("START"), yearStart()}});
    connection.startTransaction(1);
    DbQuery customer(connection, QStringLiteral("INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, CITY, PHONE, CURRENCY_ID, BRANCH_ID)"
                                                " VALUES (:ID, :NAME, 'Riyadh', '011 400 0000', 1, 1)"));
    customer.setTransaction(1);
    for (int c = 1; c <= Customers; ++c) {
        customer.setParam(QStringLiteral("ID"), c);
        customer.setParam(QStringLiteral("NAME"), QStringLiteral("Customer %1").arg(c, 5, 10, QLatin1Char('0')));
        customer.execute();
    }
    if (withInvoices) {
        DbQuery invoice(connection, QStringLiteral("INSERT INTO CUST_INVOICES (INVOICE_ID, CUSTOMER_ID, ENTRY_DATE, PERIOD,"
                                                   " FISCAL_YEAR, BRANCH_ID, CURRENCY_ID, POSTED, VOID, AMOUNT, TAX1, TAX2, PAYMENT,"
                                                   " DISCOUNT, ONTIME_PAY_DISCOUNT, WRITE_OFF, INTERNAL_REF) VALUES (:ID, :C, :D,"
                                                   " :P, :Y, 1, 1, 1, 0, :A, :T, 0, :PAID, 0, 0, 0, :REF)"));
        invoice.setTransaction(1);
        QRandomGenerator random(2121);
        const QDate today = QDate::currentDate();
        for (int i = 1; i <= Invoices; ++i) {
            const QDate day = today.addDays(-(i % 180));
            const Money amount = Money::fromRaw(qint64(random.bounded(1000000, 100000000)));
            invoice.setParam(QStringLiteral("ID"), i);
            invoice.setParam(QStringLiteral("C"), 1 + i % Customers);
            invoice.setParam(QStringLiteral("D"), day);
            invoice.setParam(QStringLiteral("P"), monthEnd(day));
            invoice.setParam(QStringLiteral("Y"), toDayNumber(QDate(day.year(), 1, 1)));
            invoice.setParam(QStringLiteral("A"), QVariant::fromValue(amount));
            invoice.setParam(QStringLiteral("T"), QVariant::fromValue(Money::fromRaw(amount.raw() / 20)));
            // Every third invoice is paid in full (taxes included): the
            // outstanding view leaves it out.
            const qint64 paid = i % 3 == 0 ? amount.raw() + amount.raw() / 20 : amount.raw() / 2;
            invoice.setParam(QStringLiteral("PAID"), QVariant::fromValue(Money::fromRaw(paid)));
            invoice.setParam(QStringLiteral("REF"), QStringLiteral("INV-%1").arg(i));
            invoice.execute();
        }
    }
    connection.commit(1);
}

// The login of employee 1 as the program makes it, and the four data
// modules over the book.
void openModules(const QString& file)
{
    OpenBenchLogin(file);
    ClientDataSet& applications = *dmMis->cdsApplic;
    if (!applications.active())
        applications.createDataSet();
    applications.emptyDataSet();
    for (int code = 0; code <= 11; ++code)
        applications.appendRecord({code, QStringLiteral("Application %1").arg(code)});
    dmMain = new TdmMain;
    dmMain->DataModuleCreate();
    dmReport = new TdmReport;
    dmReport->LoadEngSetUpData();
    dmReport->AdminLoadLookUpData(-1);
    dmSales = new TdmSales;
    dmSales->DataModuleCreate();
}

void closeModules()
{
    delete dmSales;
    dmSales = nullptr;
    delete dmReport;
    dmReport = nullptr;
    delete dmMain;
    dmMain = nullptr;
    delete dmMis;
    dmMis = nullptr;
}

QList<ClientDataSet*> moduleDataSets()
{
    QList<ClientDataSet*> all;
    for (QObject* module : std::initializer_list<QObject*>{dmMis, dmMain, dmReport, dmSales})
        all << module->findChildren<ClientDataSet*>();
    return all;
}

struct Statement {
    QString sql;
    QVariantMap params;
};

double seconds(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e9;
}

QString ratio(qint64 ours, qint64 raw)
{
    return QString::number(double(ours) / double(raw), 'f', 2);
}
}

int main(int argc, char** argv)
{
    QTemporaryDir folder;
    // The settings and data folders of this run only; the shipped lists
    // from the build's Bin folder (the developer layout).
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, folder.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    ApplicData::InitApplicData(QCoreApplication::applicationFilePath());
    const QString oursFile = folder.filePath(QStringLiteral("OURS.FDB"));
    const QString rawFile = folder.filePath(QStringLiteral("RAW.FDB"));
    makeBook(oursFile, true);
    makeBook(rawFile, false);
    openModules(oursFile);
    RawFirebird fb(DbLogin{oursFile, QStringLiteral("SYSDBA"), {}, {}});
    QElapsedTimer timer;

    // (1) The level-2 user's tables.
    qint64 ours = INT64_MAX;
    QList<Statement> statements;
    qint64 rows = 0;
    for (int run = 0; run < Runs; ++run) {
        dmSales->CloseAllTbls();
        QSet<ClientDataSet*> before;
        for (ClientDataSet* dataSet : moduleDataSets())
            if (dataSet->active())
                before.insert(dataSet);
        timer.start();
        dmSales->OpenCurUserTbls();
        ours = std::min(ours, timer.nsecsElapsed());
        statements.clear();
        rows = 0;
        for (ClientDataSet* dataSet : moduleDataSets()) {
            if (!dataSet->active() || before.contains(dataSet))
                continue;
            auto* provider = dynamic_cast<DataSetProvider*>(dataSet->provider());
            if (!provider || !provider->dataSet())
                continue;
            statements.append({provider->dataSet()->sql(), provider->dataSet()->paramValues(dataSet->params())});
            rows += dataSet->recordCount();
        }
    }
    qint64 raw = INT64_MAX;
    qint64 rawRows = 0;
    for (int run = 0; run < Runs; ++run) {
        timer.start();
        rawRows = 0;
        for (const Statement& statement : statements) {
            ITransaction* transaction = fb.startTransaction();
            RawStatement query(fb, transaction, statement.sql);
            QVariantMap params;
            for (auto it = statement.params.begin(); it != statement.params.end(); ++it)
                params.insert(it.key().toUpper(), it.value());
            query.bind(params);
            RawStatement::Columns columns;
            rawRows += query.fetch(transaction, columns);
            transaction->commit(fb.status());
            fb.check();
        }
        raw = std::min(raw, timer.nsecsElapsed());
    }
    if (rawRows != rows)
        qFatal("The raw statements read %lld rows, the datasets hold %lld", rawRows, rows);
    out << QStringLiteral("open the tables of a level-2 user, %1 customers and %2 invoices, %3 datasets, %4 rows, embedded:"
                          " ours %5 s, raw %6 s, ratio %7x (goal 2x)\n")
               .arg(Customers).arg(Invoices).arg(statements.size()).arg(rows)
               .arg(seconds(ours), 0, 'f', 3).arg(seconds(raw), 0, 'f', 3).arg(ratio(ours, raw));
    out.flush();

    // (2) The aged set.
    const QString open = OwedAmount::CustomerInvoiceSql() + QStringLiteral(" > 0");
    std::array<qint64, 4> oursBuckets{};
    ours = INT64_MAX;
    for (int run = 0; run < Runs; ++run) {
        timer.start();
        dmSales->ReportPage = 3;
        dmSales->OpenReportSet(*dmSales->cdsInvSelectedSet, *dmSales->qInvSelectedSet, TdmSales::CustInvoiceSetStatement(open));
        ClientDataSet& set = *dmSales->cdsInvSelectedSet;
        oursBuckets = {};
        const std::array<Field*, 4> fields{&set.fieldByName(QStringLiteral("Current")), &set.fieldByName(QStringLiteral("Over30")),
                                           &set.fieldByName(QStringLiteral("Over60")), &set.fieldByName(QStringLiteral("Over90"))};
        for (set.first(); !set.eof(); set.next())
            for (size_t b = 0; b < 4; ++b)
                oursBuckets[b] += fields[b]->asMoney().raw();
        ours = std::min(ours, timer.nsecsElapsed());
        rows = set.recordCount();
    }
    const QString owed = OwedAmount::CustomerInvoiceSql();
    const QString agedSql =
        QStringLiteral("SELECT INVOICE_ID, CURRENCY_ID, CUSTOMER_ID, AMOUNT, WRITE_OFF, DISCOUNT, TAX1, TAX2, ONTIME_PAY_DISCOUNT,"
                       " PAYMENT, STORE_ID, EMPLOYEE_ID, DUE_DATE, PERIOD, FISCAL_YEAR, ENTRY_DATE, OWED,"
                       " CASE WHEN AGE > 90 THEN 4 WHEN AGE > 60 THEN 3 WHEN AGE <= 30 THEN 1 ELSE 2 END"
                       " FROM (SELECT I.*, %1 AS OWED, DATEDIFF(DAY FROM ENTRY_DATE TO CURRENT_DATE) AS AGE FROM CUST_INVOICES I"
                       " WHERE %1 > 0)")
            .arg(owed);
    std::array<qint64, 4> rawBuckets{};
    raw = INT64_MAX;
    for (int run = 0; run < Runs; ++run) {
        timer.start();
        ITransaction* transaction = fb.startTransaction();
        RawStatement query(fb, transaction, agedSql);
        RawStatement::Columns columns;
        rawRows = query.fetch(transaction, columns);
        transaction->commit(fb.status());
        fb.check();
        // The numbers in their order: the owed amount and the bucket last.
        const std::vector<qint64>& amounts = columns.numbers[columns.numbers.size() - 2];
        const std::vector<qint64>& buckets = columns.numbers.back();
        rawBuckets = {};
        for (size_t r = 0; r < amounts.size(); ++r)
            rawBuckets[size_t(buckets[r] - 1)] += amounts[r];
        raw = std::min(raw, timer.nsecsElapsed());
    }
    out << QStringLiteral("aged set over %1 open invoices, four buckets read, embedded: ours %2 s, raw %3 s, ratio %4x (goal 2x);"
                          " bucket totals %5 / %6 / %7 / %8, %9\n")
               .arg(rows).arg(seconds(ours), 0, 'f', 3).arg(seconds(raw), 0, 'f', 3).arg(ratio(ours, raw))
               .arg(Money::fromRaw(oursBuckets[0]).toString(2), Money::fromRaw(oursBuckets[1]).toString(2),
                    Money::fromRaw(oursBuckets[2]).toString(2), Money::fromRaw(oursBuckets[3]).toString(2))
               .arg(oursBuckets == rawBuckets && rawRows == rows ? QStringLiteral("the raw totals agree")
                                                                 : QStringLiteral("THE RAW TOTALS DIFFER"));
    out.flush();

    // (3) The outstanding view of the invoice list over the loaded invoices:
    // the filter put on and every row shown read, against the raw SELECT with
    // the same condition.
    {
        ClientDataSet& invoices = *dmSales->cdsCustInvoices;
        const QString view = ReceivableLists::OutstandingCustInvFilter();
        const qint64 loaded = invoices.recordCount();
        qint64 shown = 0;
        qint64 oursSum = 0;
        ours = INT64_MAX;
        for (int run = 0; run < Runs; ++run) {
            timer.start();
            ListViews::SetView(invoices, view, true);
            const Field& key = invoices.fieldByName(QStringLiteral("INVOICE_ID"));
            shown = 0;
            oursSum = 0;
            for (invoices.first(); !invoices.eof(); invoices.next()) {
                oursSum += key.asLargeInt();
                ++shown;
            }
            ours = std::min(ours, timer.nsecsElapsed());
            ListViews::SetView(invoices, view, false);
        }
        const QString viewSql = QStringLiteral("SELECT INVOICE_ID FROM CUST_INVOICES WHERE BRANCH_ID = 1 AND %1")
                                    .arg(view);
        qint64 rawSum = 0;
        raw = INT64_MAX;
        for (int run = 0; run < Runs; ++run) {
            timer.start();
            ITransaction* transaction = fb.startTransaction();
            RawStatement query(fb, transaction, viewSql);
            RawStatement::Columns columns;
            rawRows = query.fetch(transaction, columns);
            transaction->commit(fb.status());
            fb.check();
            rawSum = 0;
            for (qint64 key : columns.numbers[0])
                rawSum += key;
            raw = std::min(raw, timer.nsecsElapsed());
        }
        out << QStringLiteral("outstanding view of the invoice list, %1 of %2 loaded invoices shown and read, embedded:"
                              " ours %3 ms, raw SELECT with the same condition %4 ms, ratio %5x (goal 1.5x); %6\n")
                   .arg(shown).arg(loaded).arg(double(ours) / 1e6, 0, 'f', 1).arg(double(raw) / 1e6, 0, 'f', 1)
                   .arg(ratio(ours, raw))
                   .arg(shown == rawRows && oursSum == rawSum ? QStringLiteral("the same invoices")
                                                              : QStringLiteral("THE INVOICES DIFFER"));
        out.flush();
    }

    // (4) History lines with their balances, one transaction each run.
    const int year = yearStart();
    const QDate period = monthEnd(QDate::currentDate());
    const int periodNo = dmMain->GetPeriodNumber(period, year);
    ours = INT64_MAX;
    for (int run = 0; run < Runs; ++run) {
        timer.start();
        DbTransactionScope scope(dmMis->sqlConn);
        for (int i = 0; i < HistoryLines; ++i) {
            const int customer = 1 + (run * HistoryLines + i) % Customers;
            const Money amount = Money::fromRaw(qint64(1000000 + i));
            dmSales->InsertCustHistoryEntry(amount, customer, 1, i + 1, 0, year, period);
            dmSales->UpdateArAccountBalance(customer, year, period, amount);
        }
        scope.commit();
        ours = std::min(ours, timer.nsecsElapsed());
    }
    raw = INT64_MAX;
    {
        RawFirebird rawFb(DbLogin{rawFile, QStringLiteral("SYSDBA"), {}, {}});
        ITransaction* prepareIn = rawFb.startTransaction();
        RawStatement history(rawFb, prepareIn, QStringLiteral("EXECUTE PROCEDURE INSERT_CUST_HISTORY(:C, :A, :S, :K, :Y, :P, :J)"));
        const QString cell = QStringLiteral("PERIOD%1_BALANCE").arg(periodNo);
        const QString where = QStringLiteral(" WHERE CUSTOMER_ID = :C AND FISCAL_YEAR_START = :Y");
        RawStatement read(rawFb, prepareIn, QStringLiteral("SELECT %1 FROM CUST_ACC_TOTALS").arg(cell) + where);
        RawStatement insert(rawFb, prepareIn, QStringLiteral("INSERT INTO CUST_ACC_TOTALS (CUSTOMER_ID, FISCAL_YEAR_START) VALUES (:C, :Y)"));
        RawStatement update(rawFb, prepareIn, QStringLiteral("UPDATE CUST_ACC_TOTALS SET %1 = :NEW_VALUE").arg(cell) + where
                                                  + QStringLiteral(" AND %1 IS NOT DISTINCT FROM :OLD_VALUE").arg(cell));
        prepareIn->commit(rawFb.status());
        for (int run = 0; run < Runs; ++run) {
            timer.start();
            ITransaction* transaction = rawFb.startTransaction();
            for (int i = 0; i < HistoryLines; ++i) {
                const int customer = 1 + (run * HistoryLines + i) % Customers;
                const qint64 amount = 1000000 + i;
                history.bind({{QStringLiteral("C"), customer}, {QStringLiteral("A"), QVariant::fromValue(Money::fromRaw(amount))},
                              {QStringLiteral("S"), 1}, {QStringLiteral("K"), i + 1}, {QStringLiteral("Y"), year},
                              {QStringLiteral("P"), period}, {QStringLiteral("J"), 0}});
                history.execute(transaction);
                const QVariantMap keys{{QStringLiteral("C"), customer}, {QStringLiteral("Y"), year}};
                read.bind(keys);
                RawStatement::Columns columns;
                if (read.fetch(transaction, columns) == 0) {
                    insert.bind(keys);
                    insert.execute(transaction);
                    read.fetch(transaction, columns);
                }
                const qint64 old = columns.numbers[0][0];
                const bool empty = columns.numberNulls[0][0] != 0;
                QVariantMap values = keys;
                values.insert(QStringLiteral("NEW_VALUE"), QVariant::fromValue(Money::fromRaw(old + amount)));
                values.insert(QStringLiteral("OLD_VALUE"), empty ? QVariant() : QVariant::fromValue(Money::fromRaw(old)));
                update.bind(values);
                update.execute(transaction);
                if (update.changed() == 0)
                    qFatal("A balance update lost its row");
            }
            transaction->commit(rawFb.status());
            rawFb.check();
            raw = std::min(raw, timer.nsecsElapsed());
        }
    }
    out << QStringLiteral("%1 history lines with their balances moved, one transaction, embedded: ours %2 ms, raw %3 ms,"
                          " ratio %4x (goal 2x)\n")
               .arg(HistoryLines).arg(double(ours) / 1e6, 0, 'f', 1).arg(double(raw) / 1e6, 0, 'f', 1).arg(ratio(ours, raw));
    out.flush();
    closeModules();
    ApplicData::FinalizeApplicData();
    return 0;
}

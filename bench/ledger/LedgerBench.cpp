// Posting speed of the ledger services against the same statements at the
// raw Firebird client API, and the trial balance read from the kept period
// balances against the sum of the voucher lines.
//
// Posting: N balanced 4-line vouchers over 1,000 accounts, 1,000 vouchers
// per transaction. Ours: staged (InsertIntDepJorRow), written
// (WriteStagedJournalVoucher: a key from KEYS in a transaction of its own,
// the header, the items in control-group order, whose four period balances
// the database moves, the header totals from the items). Raw: the same
// statements, each prepared once at the client API, into a second database.
//
// Class totals at period 12: the chart's accounts spread over the five
// classes; ours asks GetFinancialClassGrandTotal for each class (one read
// summing the class's chosen accounts' balance cells); raw runs one
// query, prepared once, summing the same balance cells joined to ACCOUNTS
// and FINANCIAL, grouped by class. The two take turns five times; the
// medians are printed with the classes whose totals differ.
//
// Trial balance at period 12: ours reads each account's balance through
// GetGlAccountBalanceSum (GL_ACC_BALANCES and its procedure); raw sums the
// N * 4 voucher lines (SELECT ACCOUNT_ID, SUM(AMOUNT) ... GROUP BY
// ACCOUNT_ID) by its fastest road, a natural scan and a sort: left to
// itself Firebird walks the account index and reads the lines in its
// order, several times slower. Printed with the accounts whose balances
// differ and the grand total of the balances (both 0 when the ledger is
// right).
//
//   bench_ledger [vouchers]     default 250000; embedded databases copied
//                               from the empty company image, written
//                               without forced writes (gfix -write async)
//                               so that the commit of every key does not
//                               wait for the disk, for both paths alike.

#include "bench/support/BenchBook.h"
#include "bench/support/BenchFigures.h"
#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbTransactionScope.h"
#include "startup/MisDm.h"
#include "startup/RecordUtils.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <firebird/Interface.h>
#include <ibase.h>

using namespace Firebird;

namespace {
constexpr int Accounts = 1000;
constexpr int PerTransaction = 1000;
constexpr int Year2019 = 43466;

// One voucher: three lines and the control account that closes them.
struct Voucher {
    QDate period;
    std::array<qint64, 4> accounts;
    std::array<Money, 4> amounts;
};

std::vector<Voucher> makeVouchers(int count)
{
    QRandomGenerator random(4242);
    std::vector<Voucher> vouchers;
    vouchers.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        Voucher& v = vouchers[size_t(i)];
        const int month = i % 12 + 1;
        v.period = QDate(2019, month, QDate(2019, month, 1).daysInMonth());
        std::array<qint64, 4> chosen{};
        for (int k = 0; k < 4; ++k) {
            qint64 account;
            do
                account = 1 + qint64(random.bounded(Accounts));
            while (std::find(chosen.begin(), chosen.begin() + k, account) != chosen.begin() + k);
            chosen[size_t(k)] = account;
        }
        v.accounts = chosen;
        const Money x = Money::fromRaw(qint64(random.bounded(1, 10000000)));
        const Money y = Money::fromRaw(qint64(random.bounded(1, 10000000)));
        const Money z = Money::fromRaw(qint64(random.bounded(1, 10000000)));
        v.amounts = {x, y, -z, z - x - y};
    }
    return vouchers;
}

// The raw client: one attachment, statements prepared once with "?"
// parameters, values put into and read from the message buffers directly.
class RawClient {
public:
    class Statement {
    public:
        Statement(RawClient& client, const QString& sql) : m_client(client)
        {
            const QByteArray text = sql.toUtf8();
            ITransaction* transaction = client.start();
            m_statement = client.m_attachment->prepare(&client.m_wrapper, transaction, 0, text.constData(), SQL_DIALECT_V6,
                                                       IStatement::PREPARE_PREFETCH_METADATA);
            client.check();
            client.commit(transaction);
            m_input = m_statement->getInputMetadata(&client.m_wrapper);
            m_output = m_statement->getOutputMetadata(&client.m_wrapper);
            m_in.assign(m_input->getMessageLength(&client.m_wrapper), 0);
            m_out.assign(m_output->getMessageLength(&client.m_wrapper), 0);
        }
        ~Statement()
        {
            m_input->release();
            m_output->release();
            m_statement->free(&m_client.m_wrapper);
        }

        // Integers of every width, NUMERIC as ten-thousandths, DATE as a QDate's Julian day.
        Statement& set(unsigned index, qint64 value)
        {
            CheckStatusWrapper* w = &m_client.m_wrapper;
            unsigned char* p = m_in.data() + m_input->getOffset(w, index);
            std::memset(m_in.data() + m_input->getNullOffset(w, index), 0, sizeof(short));
            switch (m_input->getType(w, index) & ~1u) {
            case SQL_INT64: put<ISC_INT64>(p, value); break;
            case SQL_LONG: put<ISC_LONG>(p, ISC_LONG(value)); break;
            case SQL_SHORT: put<ISC_SHORT>(p, ISC_SHORT(value)); break;
            case SQL_TYPE_DATE: put<ISC_DATE>(p, ISC_DATE(value - 2400001)); break;
            default: qFatal("Unexpected parameter type");
            }
            return *this;
        }
        void execute(ITransaction* transaction)
        {
            m_statement->execute(&m_client.m_wrapper, transaction, m_input, m_in.data(), m_output, m_out.data());
            m_client.check();
        }
        // The output column as a 64-bit value; nullopt when null.
        std::optional<qint64> out(unsigned index) const
        {
            CheckStatusWrapper* w = &m_client.m_wrapper;
            short nullFlag;
            std::memcpy(&nullFlag, m_out.data() + m_output->getNullOffset(w, index), sizeof nullFlag);
            if (nullFlag)
                return std::nullopt;
            const unsigned char* p = m_out.data() + m_output->getOffset(w, index);
            switch (m_output->getType(w, index) & ~1u) {
            case SQL_INT64: return get<ISC_INT64>(p);
            case SQL_LONG: return get<ISC_LONG>(p);
            default: return get<ISC_SHORT>(p);
            }
        }
        qint64 changed()
        {
            return qint64(m_statement->getAffectedRecords(&m_client.m_wrapper));
        }
        // Rows of a query: each as its output columns.
        std::vector<std::vector<std::optional<qint64>>> rows(ITransaction* transaction)
        {
            IResultSet* cursor = m_statement->openCursor(&m_client.m_wrapper, transaction, m_input, m_in.data(), m_output, 0);
            m_client.check();
            std::vector<std::vector<std::optional<qint64>>> result;
            const unsigned columns = m_output->getCount(&m_client.m_wrapper);
            while (cursor->fetchNext(&m_client.m_wrapper, m_out.data()) == IStatus::RESULT_OK) {
                std::vector<std::optional<qint64>> row;
                for (unsigned c = 0; c < columns; ++c)
                    row.push_back(out(c));
                result.push_back(std::move(row));
            }
            m_client.check();
            cursor->close(&m_client.m_wrapper);
            return result;
        }

    private:
        template <class T>
        static void put(unsigned char* p, T value) { std::memcpy(p, &value, sizeof value); }
        template <class T>
        static T get(const unsigned char* p) { T value; std::memcpy(&value, p, sizeof value); return value; }

        RawClient& m_client;
        IStatement* m_statement;
        IMessageMetadata* m_input;
        IMessageMetadata* m_output;
        std::vector<unsigned char> m_in;
        std::vector<unsigned char> m_out;
    };

    explicit RawClient(const QString& database)
        : m_master(fb_get_master_interface()), m_status(m_master->getStatus()), m_wrapper(m_status)
    {
        IXpbBuilder* dpb = m_master->getUtilInterface()->getXpbBuilder(&m_wrapper, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&m_wrapper, isc_dpb_lc_ctype, "UTF8");
        dpb->insertString(&m_wrapper, isc_dpb_user_name, "SYSDBA");
        IProvider* provider = m_master->getDispatcher();
        m_attachment = provider->attachDatabase(&m_wrapper, database.toUtf8().constData(), dpb->getBufferLength(&m_wrapper),
                                                dpb->getBuffer(&m_wrapper));
        check();
        dpb->dispose();
        provider->release();
    }
    ~RawClient()
    {
        m_statements.clear();
        m_attachment->detach(&m_wrapper);
        m_status->dispose();
    }

    ITransaction* start()
    {
        const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
        ITransaction* transaction = m_attachment->startTransaction(&m_wrapper, sizeof tpb, tpb);
        check();
        return transaction;
    }
    void commit(ITransaction* transaction)
    {
        transaction->commit(&m_wrapper);
        check();
    }
    Statement& statement(const QString& sql)
    {
        auto& slot = m_statements[sql];
        if (!slot)
            slot = std::make_unique<Statement>(*this, sql);
        return *slot;
    }

private:
    void check()
    {
        if (m_wrapper.getState() & IStatus::STATE_ERRORS) {
            char text[1024];
            m_master->getUtilInterface()->formatStatus(text, sizeof text, &m_wrapper);
            qFatal("Raw client failed: %s", text);
        }
    }

    IMaster* m_master;
    IStatus* m_status;
    mutable CheckStatusWrapper m_wrapper;
    IAttachment* m_attachment = nullptr;
    std::map<QString, std::unique_ptr<Statement>> m_statements;
};

// The raw path of one voucher, statement by statement as the services run them.
void postRaw(RawClient& raw, ITransaction* transaction, const Voucher& v)
{
    // The key as the next-key service takes it: the table's key column
    // from the catalogue, then the KEYS row and the table's highest key in
    // one statement, in a transaction of its own.
    ITransaction* keyTransaction = raw.start();
    raw.statement(QStringLiteral("SELECT FIRST 1 RDB$FIELD_NAME FROM RDB$RELATION_FIELDS"
                                 " WHERE RDB$RELATION_NAME = 'JOURNAL_VOUCHERS' ORDER BY RDB$FIELD_POSITION"))
        .rows(keyTransaction);
    RawClient::Statement& key = raw.statement(
        QStringLiteral("UPDATE KEYS SET NEW_KEY = MAXVALUE(COALESCE(CAST(NULL AS BIGINT), NEW_KEY, 0),"
                       " COALESCE((SELECT MAX(\"VOUCHER_ID\") FROM \"JOURNAL_VOUCHERS\"), 0) + 1) + 1"
                       " WHERE TABLE_NAME = 'JOURNAL_VOUCHERS' RETURNING NEW_KEY - 1"));
    key.execute(keyTransaction);
    const qint64 voucher = *key.out(0);
    raw.commit(keyTransaction);

    raw.statement(QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (BRANCH_ID, FISCAL_YEAR, PERIOD, VOUCHER_ID) VALUES (?, ?, ?, ?)"))
        .set(0, 1)
        .set(1, Year2019)
        .set(2, v.period.toJulianDay())
        .set(3, voucher)
        .execute(transaction);
    // The control account closes the group: a debit one first, a credit one last.
    std::array<int, 4> order{};
    int at = 0;
    const bool debitControl = v.amounts[3] > Money();
    if (debitControl)
        order[size_t(at++)] = 3;
    for (int k = 0; k < 3; ++k)
        if (v.amounts[size_t(k)] > Money())
            order[size_t(at++)] = k;
    for (int k = 0; k < 3; ++k)
        if (!(v.amounts[size_t(k)] > Money()))
            order[size_t(at++)] = k;
    if (!debitControl)
        order[size_t(at++)] = 3;
    RawClient::Statement& item = raw.statement(
        QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (?, ?, ?, ?)"));
    for (int n = 0; n < 4; ++n) {
        const int k = order[size_t(n)];
        item.set(0, voucher).set(1, n + 1).set(2, v.accounts[size_t(k)]).set(3, v.amounts[size_t(k)].raw()).execute(transaction);
    }
    RawClient::Statement& sums = raw.statement(QStringLiteral("SELECT SUM(IIF(AMOUNT > 0, AMOUNT, 0)), SUM(IIF(AMOUNT < 0, AMOUNT, 0))"
                                                              " FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = ?"));
    sums.set(0, voucher);
    const auto total = sums.rows(transaction).front();
    raw.statement(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET DEBIT_AMOUNT = ?, CREDIT_AMOUNT = ? WHERE VOUCHER_ID = ?"))
        .set(0, total[0].value_or(0))
        .set(1, total[1].value_or(0))
        .set(2, voucher)
        .execute(transaction);
}

void postOurs(TdmMain& dm, const Voucher& v)
{
    for (int k = 0; k < 4; ++k)
        dm.InsertIntDepJorRow(v.accounts[size_t(k)], v.amounts[size_t(k)], k == 3);
    dm.WriteStagedJournalVoucher({{QStringLiteral("BRANCH_ID"), 1},
                                  {QStringLiteral("FISCAL_YEAR"), Year2019},
                                  {QStringLiteral("PERIOD"), v.period}});
}

// A copy of the empty company image with the bench's chart and year.
void makeBook(const QString& file)
{
    CopyEmptyBook(QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    DbConnection connection;
    connection.setLogin(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    connection.connect();
    connection.execute(QStringLiteral("INSERT INTO BRANCHES (BRANCH_ID, NAME) VALUES (1, 'Bench')"));
    connection.execute(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (1100, 'Bench', 1, 2)"));
    connection.execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('JOURNAL_VOUCHERS', 1)"));
    connection.startTransaction(1);
    for (int a = 1; a <= Accounts; ++a)
        connection.execute(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE)"
                                          " VALUES (:A, :N, 1100, 1, '00000')"),
                           {{QStringLiteral("A"), a}, {QStringLiteral("N"), QStringLiteral("1100-01-%1").arg(a)}}, 1);
    QString columns = QStringLiteral("FISCAL_YEAR_START, ACTIVE_PERIOD, PERIOD_COUNT, YEAR_IS_CLOSED");
    QString values = QStringLiteral("43466, '2019-01-31', 12, 0");
    for (int n = 1; n <= 12; ++n) {
        columns += QStringLiteral(", PERIOD%1_END_DATE").arg(n);
        values += QStringLiteral(", '%1'").arg(QDate(2019, n, QDate(2019, n, 1).daysInMonth()).toString(Qt::ISODate));
    }
    connection.execute(QStringLiteral("INSERT INTO FISCAL_YEAR_PERIODS (%1) VALUES (%2)").arg(columns, values), {}, 1);
    connection.commit(1);
}

QString perSecond(int count, qint64 nanoseconds)
{
    return QString::number(count / (double(nanoseconds) / 1e9), 'f', 0);
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    int count = 250000;
    for (const QString& arg : app.arguments().mid(1))
        if (arg.toInt() > 0)
            count = arg.toInt();
    QTemporaryDir folder;
    const QString oursFile = folder.filePath(QStringLiteral("OURS.FDB"));
    const QString rawFile = folder.filePath(QStringLiteral("RAW.FDB"));
    makeBook(oursFile);
    makeBook(rawFile);
    const std::vector<Voucher> vouchers = makeVouchers(count);

    dmMis = new TdmMis;
    dmMis->sqlConn.setLoginHook({});
    dmMis->sqlConn.setLogin(DbLogin{oursFile, QStringLiteral("SYSDBA"), {}, {}});
    dmMis->sqlConn.connect();
    dmMain = new TdmMain;
    dmMain->cdsFiscalYears->open();
    TdmMain& dm = *dmMain;

    QElapsedTimer timer;
    timer.start();
    for (int first = 0; first < count; first += PerTransaction) {
        DbTransactionScope scope(dmMis->sqlConn);
        for (int i = first; i < std::min(count, first + PerTransaction); ++i)
            postOurs(dm, vouchers[size_t(i)]);
        scope.commit();
    }
    const qint64 ours = timer.nsecsElapsed();

    qint64 rawTime = 0;
    {
        RawClient raw(rawFile);
        timer.start();
        for (int first = 0; first < count; first += PerTransaction) {
            ITransaction* transaction = raw.start();
            for (int i = first; i < std::min(count, first + PerTransaction); ++i)
                postRaw(raw, transaction, vouchers[size_t(i)]);
            raw.commit(transaction);
        }
        rawTime = timer.nsecsElapsed();
    }
    out << QStringLiteral("voucher posting, 4 lines, %1 vouchers over %2 accounts, embedded: %3/s, raw %4/s, ratio %5x (goal 1.5x)\n")
               .arg(count)
               .arg(Accounts)
               .arg(perSecond(count, ours), perSecond(count, rawTime))
               .arg(double(ours) / double(rawTime), 0, 'f', 2);
    out.flush();

    // Trial balance at period 12 of 2019.
    timer.start();
    QHash<qint64, Money> balances;
    Money grandTotal;
    for (qint64 account = 1; account <= Accounts; ++account) {
        Money periodTotal;
        const Money balance = dm.GetGlAccountBalanceSum(periodTotal, account, QDate(2019, 12, 31), Year2019);
        balances.insert(account, balance);
        grandTotal += balance;
    }
    const qint64 fromBalances = timer.nsecsElapsed();
    int differing = 0;
    qint64 fromLines = 0;
    {
        RawClient raw(oursFile);
        ITransaction* transaction = raw.start();
        timer.start();
        const auto rows = raw.statement(QStringLiteral("SELECT ACCOUNT_ID, SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS GROUP BY ACCOUNT_ID"
                                                       " PLAN SORT (JOURNAL_VOUCHER_ITEMS NATURAL)"))
                              .rows(transaction);
        fromLines = timer.nsecsElapsed();
        raw.commit(transaction);
        QHash<qint64, Money> sums;
        for (const auto& row : rows)
            sums.insert(*row[0], Money::fromRaw(row[1].value_or(0)));
        for (qint64 account = 1; account <= Accounts; ++account)
            if (sums.value(account) != balances.value(account))
                ++differing;
    }
    out << QStringLiteral("trial balance at period 12, %1 accounts, %2 lines, embedded: balances %3 ms, raw sum of the lines (natural scan) %4 ms,"
                          " ratio %5x (goal 0.2x); accounts that differ %6, grand total %7\n")
               .arg(Accounts)
               .arg(count * 4)
               .arg(double(fromBalances) / 1e6, 0, 'f', 1)
               .arg(double(fromLines) / 1e6, 0, 'f', 1)
               .arg(double(fromBalances) / double(fromLines), 0, 'f', 3)
               .arg(differing)
               .arg(grandTotal.toString(4));
    out.flush();

    // Class totals at period 12: the accounts spread over five classes.
    for (int c = 2; c <= 5; ++c)
        dmMis->sqlConn.execute(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (:F, 'Bench', :C, 1)"),
                               {{QStringLiteral("F"), c * 1000 + 100}, {QStringLiteral("C"), c}});
    dmMis->sqlConn.execute(QStringLiteral("UPDATE ACCOUNTS SET FINANCIAL_ID = 1000 * (1 + MOD(ACCOUNT_ID, 5)) + 100"));
    // The bench's own update of every account leaves old row versions that
    // the first reader of ACCOUNTS clears; read once here, so that neither
    // path pays for it.
    SelectSingleValue(dmMis->sqlConn,
                      QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS A JOIN FINANCIAL F ON F.FINANCIAL_ID = A.FINANCIAL_ID"));
    QString cells = QStringLiteral("COALESCE(B.OPEN_BALANCE, 0)");
    for (int n = 1; n <= 12; ++n)
        cells += QStringLiteral(" + COALESCE(B.PERIOD%1_BALANCE, 0)").arg(n);
    RawClient raw(oursFile);
    // Prepared once, before the runs.
    const QString classSums = QStringLiteral("SELECT F.CLASS, SUM(%1) FROM GL_ACC_BALANCES B JOIN ACCOUNTS A ON"
                                             " A.ACCOUNT_ID = B.ACCOUNT_ID JOIN FINANCIAL F ON F.FINANCIAL_ID ="
                                             " A.FINANCIAL_ID WHERE B.FISCAL_YEAR_START = 43466 GROUP BY F.CLASS")
                                  .arg(cells);
    // The two paths take turns, five times each; the medians are compared.
    RawClient::Statement& rawSums = raw.statement(classSums);
    std::vector<qint64> classesOursRuns, classesRawRuns;
    std::array<Money, 6> classTotals{};
    int classesDiffering = 0;
    for (int run = 0; run < 5; ++run) {
        timer.start();
        for (int c = 1; c <= 5; ++c) {
            Money periodTotal;
            classTotals[size_t(c)] = dm.GetFinancialClassGrandTotal(periodTotal, c, Year2019, QDate(2019, 12, 31));
        }
        classesOursRuns.push_back(timer.nsecsElapsed());
        ITransaction* transaction = raw.start();
        timer.start();
        const auto rows = rawSums.rows(transaction);
        classesRawRuns.push_back(timer.nsecsElapsed());
        raw.commit(transaction);
        classesDiffering = 0;
        for (const auto& row : rows)
            if (*row[0] >= 1 && *row[0] <= 5 && Money::fromRaw(row[1].value_or(0)) != classTotals[size_t(*row[0])])
                ++classesDiffering;
    }
    const qint64 classesOurs = median(classesOursRuns), classesRaw = median(classesRawRuns);
    out << QStringLiteral("class totals at period 12, 5 classes over %1 accounts, embedded, median of five taking turns: ours %2 ms,"
                          " raw query %3 ms,"
                          " ratio %4x (goal 1.5x); classes that differ %5\n")
               .arg(Accounts)
               .arg(double(classesOurs) / 1e6, 0, 'f', 1)
               .arg(double(classesRaw) / 1e6, 0, 'f', 1)
               .arg(double(classesOurs) / double(classesRaw), 0, 'f', 2)
               .arg(classesDiffering);
    out.flush();
    delete dmMain;
    dmMain = nullptr;
    delete dmMis;
    dmMis = nullptr;
    return 0;
}

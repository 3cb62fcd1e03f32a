/*
 * Runs SQL with named parameters through the bare Firebird client and reads the results into
 * column vectors. The constructor rewrites the names to question marks and remembers their order,
 * which is how values find their places in the input message. After binding, a statement is either
 * executed, with its output row and affected count read afterwards, or fetched through a cursor
 * until its rows end. Both message buffers are reused from run to run, and errors go through the
 * status of the borrowed connection, which must outlive the statement.
 */
#pragma once

// A statement at the raw client API for the benchmarks' raw paths, shared
// by the programs that compare a module with the bare client.

#include "bench/support/RawFirebird.h"

#include "platform/core/Money.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace BenchRaw {
using namespace Firebird;

// A statement at the raw client API: named parameters turned into "?"
// (in their order), values put into the input message by its types, every
// row fetched into plain column vectors.
class RawStatement {
public:
    // A name used twice gives two question marks and two entries in m_names, so bind fills both.
    // The SQL "A = :Q AND B = ':X'" is prepared as "A = ? AND B = ':X'".
    RawStatement(RawFirebird& fb, ITransaction* transaction, const QString& sql) : m_fb(fb)
    {
        static const QRegularExpression named(QStringLiteral(":([A-Za-z_][A-Za-z0-9_$]*)"));
        QString positional;
        qsizetype from = 0;
        bool quoted = false;
        for (qsizetype i = 0; i < sql.size(); ++i) {
            // A doubled quote inside a literal flips the flag twice and so leaves it as it was.
            if (sql[i] == u'\'')
                quoted = !quoted;
            if (quoted || sql[i] != u':')
                continue;
            // The match must begin exactly at this colon; otherwise the search could run on to a
            // later name.
            const QRegularExpressionMatch match = named.match(sql, i, QRegularExpression::NormalMatch,
                                                              QRegularExpression::AnchorAtOffsetMatchOption);
            if (!match.hasMatch())
                continue;
            positional += sql.mid(from, i - from) + u'?';
            m_names << match.captured(1).toUpper();
            from = i + match.capturedLength();
            // The loop's increment then lands on the first character after the name.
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
        // A name without a value yields an invalid variant, which set() writes as null. The lookup
        // is case-sensitive and the names were stored in upper case.
        for (unsigned i = 0; i < unsigned(m_names.size()); ++i)
            set(i, values.value(m_names[int(i)]));
    }
    void set(unsigned index, const QVariant& value)
    {
        CheckStatusWrapper* s = m_fb.status();
        unsigned char* p = m_in.data() + m_input->getOffset(s, index);
        // Firebird marks null with -1 in the indicator; the value bytes are then ignored, so they
        // can keep their old content.
        const short null = value.isNull() ? -1 : 0;
        RawFirebird::put<short>(m_in.data() + m_input->getNullOffset(s, index), null);
        if (null)
            return;
        // Firebird gives the scale as a negative power of ten: a NUMERIC with four decimals has
        // -4, here turned into 4.
        const int scale = -m_input->getScale(s, index);
        switch (m_input->getType(s, index) & ~1u) {
        case SQL_SHORT: RawFirebird::put<ISC_SHORT>(p, ISC_SHORT(scaled(value, scale))); break;
        case SQL_LONG: RawFirebird::put<ISC_LONG>(p, ISC_LONG(scaled(value, scale))); break;
        case SQL_INT64: RawFirebird::put<ISC_INT64>(p, scaled(value, scale)); break;
        // Shifts Qt's Julian day to Firebird's day count: 2460311 becomes 60310.
        case SQL_TYPE_DATE: RawFirebird::put<ISC_DATE>(p, ISC_DATE(value.toDate().toJulianDay() - 2400001)); break;
        case SQL_TIMESTAMP: {
            const QDateTime at = value.toDateTime();
            RawFirebird::put<ISC_DATE>(p, ISC_DATE(at.date().toJulianDay() - 2400001));
            // Firebird counts time in ten-thousandths of a second, so each millisecond is ten
            // units.
            RawFirebird::put<ISC_TIME>(p + sizeof(ISC_DATE), ISC_TIME(at.time().msecsSinceStartOfDay() * 10));
            break;
        }
        case SQL_VARYING: {
            // Cut by bytes after the conversion to UTF-8, because the field's length counts bytes
            // and the copy must stay inside it.
            const QByteArray text = value.toString().toUtf8().left(int(m_input->getLength(s, index)));
            RawFirebird::put<ISC_USHORT>(p, ISC_USHORT(text.size()));
            std::memcpy(p + 2, text.constData(), size_t(text.size()));
            break;
        }
        default: qFatal("Unexpected parameter type %u", m_input->getType(s, index));
        }
    }

    // A blob parameter by name (upper case): bytes written to a new blob
    // of the transaction, its id bound.
    void bindBlob(const QString& name, ITransaction* transaction, const QByteArray& bytes)
    {
        const qsizetype index = m_names.indexOf(name);
        if (index < 0)
            qFatal("No parameter %s", qPrintable(name));
        CheckStatusWrapper* s = m_fb.status();
        ISC_QUAD id{};
        // The server fills in the id. The new blob belongs to this transaction, so the statement
        // that stores it has to run in the same one.
        IBlob* blob = m_fb.attachment()->createBlob(s, transaction, &id, 0, nullptr);
        m_fb.check();
        // Written in pieces because a segment's length is limited: 70000 bytes go as 32768, 32768
        // and 4464. Empty input writes no segment and binds an empty blob, not null.
        for (qsizetype at = 0; at < bytes.size(); at += 32768)
            blob->putSegment(s, unsigned(std::min<qsizetype>(32768, bytes.size() - at)), bytes.constData() + at);
        m_fb.check();
        blob->close(s);
        m_fb.check();
        RawFirebird::put<short>(m_in.data() + m_input->getNullOffset(s, unsigned(index)), 0);
        RawFirebird::put<ISC_QUAD>(m_in.data() + m_input->getOffset(s, unsigned(index)), id);
    }

    void execute(ITransaction* transaction)
    {
        // The output buffer receives the row of a statement that returns one, such as an INSERT
        // with RETURNING; out() reads it from there.
        m_statement->execute(m_fb.status(), transaction, m_input, m_in.data(), m_output, m_out.data());
        m_fb.check();
    }
    // Counts the rows of the last execution. A guarded update relies on it: 0 means that its WHERE
    // clause no longer matched.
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

    // The place of an output column among the vectors of its kind (see
    // Columns) by its name; stops the benchmark when there is none.
    int slotOf(const char* name) const
    {
        CheckStatusWrapper* s = m_fb.status();
        int numbers = 0, texts = 0, reals = 0;
        for (unsigned c = 0; c < m_output->getCount(s); ++c) {
            const unsigned type = m_output->getType(s, c) & ~1u;
            // A reference to the counter of this column's kind, so its value before the increment
            // is the slot. With a number, a text and a number, the third column has slot 1 of the
            // numbers. The sorting into kinds must match the one in fetch.
            int& kind = type == SQL_VARYING || type == SQL_TEXT || type == SQL_BLOB ? texts
                        : type == SQL_FLOAT || type == SQL_DOUBLE || type == SQL_D_FLOAT ? reals
                                                                                          : numbers;
            if (qstrcmp(m_output->getAlias(s, c), name) == 0)
                return kind;
            ++kind;
        }
        qFatal("No column %s", name);
    }

    // Every row into column vectors: numbers (integers, dates, timestamps,
    // scaled numbers) as 64-bit values, texts and blobs as byte strings,
    // floating point as doubles. Returns the rows read.
    struct Columns {
        // A null is stored as 0 to keep the rows aligned; numberNulls tells it from a real 0.
        std::vector<std::vector<qint64>> numbers;
        // Runs parallel to numbers, 1 where the value was null.
        std::vector<std::vector<char>> numberNulls;
        // A null becomes an empty string, with no flag to tell the two apart.
        std::vector<std::vector<std::string>> texts;
        std::vector<std::vector<double>> reals;
    };
    qint64 fetch(ITransaction* transaction, Columns& into)
    {
        CheckStatusWrapper* s = m_fb.status();
        const unsigned count = m_output->getCount(s);
        // Where a column lies in the message and which vector takes it, worked out once so that
        // the row loop asks the metadata nothing.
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
        // Drops what an earlier fetch left, so the same Columns can be passed again.
        into.numbers.assign(numbers, {});
        into.numberNulls.assign(numbers, {});
        into.texts.assign(texts, {});
        into.reals.assign(reals, {});
        IResultSet* cursor = m_statement->openCursor(s, transaction, m_input, m_in.data(), m_output, 0);
        m_fb.check();
        qint64 rows = 0;
        const unsigned char* b = m_out.data();
        // Each fetch overwrites the one output buffer, so a row's values are copied out before the
        // next. The loop ends on the last row and on an error alike; the check after it tells them
        // apart.
        while (cursor->fetchNext(s, m_out.data()) == IStatus::RESULT_OK) {
            ++rows;
            for (const Column& c : columns) {
                const bool null = RawFirebird::get<short>(b + c.nullOffset) != 0;
                const unsigned char* p = b + c.offset;
                // Only the number kinds carry null flags, and this list must name the same types
                // as the one that gave out the slots.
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
                // The row holds only the blob's id; the content takes further calls to the server
                // in the same transaction.
                case SQL_BLOB: into.texts[c.slot].push_back(null ? std::string() : readBlob(transaction, p)); break;
                case SQL_FLOAT: into.reals[c.slot].push_back(null ? 0 : RawFirebird::get<float>(p)); break;
                case SQL_DOUBLE:
                case SQL_D_FLOAT: into.reals[c.slot].push_back(null ? 0 : RawFirebird::get<double>(p)); break;
                case SQL_SHORT: into.numbers[c.slot].push_back(null ? 0 : RawFirebird::get<ISC_SHORT>(p)); break;
                case SQL_LONG:
                case SQL_TYPE_DATE:
                case SQL_TYPE_TIME: into.numbers[c.slot].push_back(null ? 0 : RawFirebird::get<ISC_LONG>(p)); break;
                case SQL_TIMESTAMP:
                    // Day and time become one count of ten-thousandths of a second, 864000000 to a
                    // day: day 2 at one second past midnight is 1728010000.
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
    // Brings a value to the whole number a column with that many decimals stores. Money starts
    // from four decimals: 12.5 is 125000 raw, which gives 1250 at scale 2 and 12 at scale 0,
    // further digits being cut off, not rounded. Other values are taken as whole numbers first, so
    // 3 at scale 2 gives 300.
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
        // Copied out because the id may lie unaligned in the message.
        std::memcpy(&blobId, id, sizeof blobId);
        IBlob* blob = m_fb.attachment()->openBlob(s, transaction, &blobId, 0, nullptr);
        m_fb.check();
        std::string content;
        char buffer[16384];
        unsigned got = 0;
        for (;;) {
            const int result = blob->getSegment(s, sizeof buffer, buffer, &got);
            // RESULT_SEGMENT means that the segment is longer than the buffer and the next call
            // goes on with it, so its bytes count too. A segment of 40000 bytes arrives as 16384,
            // 16384 and 7232.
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
    // Keeps its values between runs; a parameter not set again is sent as before.
    std::vector<unsigned char> m_in;
    std::vector<unsigned char> m_out;
    // Entry i names the question mark at position i, in upper case.
    QStringList m_names;
};

}

using BenchRaw::RawStatement;

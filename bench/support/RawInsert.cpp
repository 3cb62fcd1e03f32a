/*
 * Prepares one statement and runs it again and again from a reused input message. Values are
 * written straight into the message at the offsets and in the types the server described, and
 * execute sends it in the caller's transaction. The connection is borrowed and must outlive the
 * object.
 */
#include "bench/support/RawInsert.h"

#include <algorithm>
#include <cstring>

using namespace Firebird;

RawInsert::RawInsert(RawFirebird& fb, const QByteArray& sql) : m_fb(fb)
{
    ITransaction* transaction = fb.startTransaction();
    m_statement = fb.prepare(transaction, sql);
    // Only the prepare needed this transaction; the statement stays usable in later ones.
    transaction->commit(fb.status());
    fb.check();
    m_input = m_statement->getInputMetadata(fb.status());
    m_buffer.assign(m_input->getMessageLength(fb.status()), 0);
}

RawInsert::~RawInsert()
{
    m_input->release();
    m_statement->free(m_fb.status());
}

RawInsert& RawInsert::set(unsigned index, qint64 value)
{
    unsigned char* p = m_buffer.data() + m_input->getOffset(m_fb.status(), index);
    std::memset(m_buffer.data() + m_input->getNullOffset(m_fb.status(), index), 0, sizeof(short));
    // The masked bit is Firebird's nullable flag. An integer type decides only the width written,
    // so decimals must already be scaled by the caller.
    switch (m_input->getType(m_fb.status(), index) & ~1u) {
    case SQL_INT64: RawFirebird::put<ISC_INT64>(p, value); break;
    case SQL_LONG: RawFirebird::put<ISC_LONG>(p, ISC_LONG(value)); break;
    case SQL_SHORT: RawFirebird::put<ISC_SHORT>(p, ISC_SHORT(value)); break;
    case SQL_TYPE_DATE: RawFirebird::put<ISC_DATE>(p, ISC_DATE(value)); break;
    default: qFatal("Unexpected parameter type");
    }
    return *this;
}

RawInsert& RawInsert::setText(unsigned index, const QByteArray& text)
{
    unsigned char* p = m_buffer.data() + m_input->getOffset(m_fb.status(), index);
    std::memset(m_buffer.data() + m_input->getNullOffset(m_fb.status(), index), 0, sizeof(short));
    // CHAR has no length prefix: the field is filled with blanks and the text laid over its start,
    // cut at the field's length. "AB" in four bytes becomes "AB" and two blanks.
    if ((m_input->getType(m_fb.status(), index) & ~1u) == SQL_TEXT) {
        const unsigned length = m_input->getLength(m_fb.status(), index);
        std::memset(p, ' ', length);
        std::memcpy(p, text.constData(), std::min<size_t>(length, size_t(text.size())));
        return *this;
    }
    RawFirebird::put<ISC_USHORT>(p, ISC_USHORT(text.size()));
    std::memcpy(p + sizeof(ISC_USHORT), text.constData(), size_t(text.size()));
    return *this;
}

void RawInsert::execute(ITransaction* transaction)
{
    m_statement->execute(m_fb.status(), transaction, m_input, m_buffer.data(), nullptr, nullptr);
    m_fb.check();
}

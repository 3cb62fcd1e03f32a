/*
 * Attaches to a database through the bare Firebird client and sends prepared statements with a
 * hand-filled input message. Every call reports into the one status wrapper of the connection, and
 * check() ends the program when that wrapper holds an error. An insert borrows the connection, so
 * it must be destroyed first. Its values go into a buffer at offsets the statement's metadata
 * gives, and execute sends that buffer.
 */
#include "bench/support/RawFirebird.h"

#include <QtGlobal>

using namespace Firebird;

// The members are initialised in the order the class declares them, and each needs the one before
// it: master, status, wrapper.
RawFirebird::RawFirebird(const DbLogin& login)
    : m_master(fb_get_master_interface()), m_status(m_master->getStatus()), m_wrapper(m_status)
{
    IXpbBuilder* dpb = m_master->getUtilInterface()->getXpbBuilder(&m_wrapper, IXpbBuilder::DPB, nullptr, 0);
    // Text then travels as UTF-8, which is what the callers put into their messages.
    dpb->insertString(&m_wrapper, isc_dpb_lc_ctype, "UTF8");
    dpb->insertString(&m_wrapper, isc_dpb_user_name, login.user.toUtf8().constData());
    if (!login.password.isEmpty())
        dpb->insertString(&m_wrapper, isc_dpb_password, login.password.toUtf8().constData());
    IProvider* provider = m_master->getDispatcher();
    m_attachment = provider->attachDatabase(&m_wrapper, login.database.toUtf8().constData(),
                                            dpb->getBufferLength(&m_wrapper), dpb->getBuffer(&m_wrapper));
    // Neither cleanup call takes the status, so check() still sees how the attach went.
    dpb->dispose();
    provider->release();
    check();
}

RawFirebird::~RawFirebird()
{
    // The detach reports into the status, so the status is disposed of after it.
    m_attachment->detach(&m_wrapper);
    m_status->dispose();
}

ITransaction* RawFirebird::startTransaction()
{
    // Reads see the latest committed version of a row, and a write that meets another
    // transaction's lock waits for it.
    const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                 isc_tpb_wait};
    ITransaction* transaction = m_attachment->startTransaction(&m_wrapper, sizeof tpb, tpb);
    check();
    return transaction;
}

IStatement* RawFirebird::prepare(ITransaction* transaction, const QByteArray& sql)
{
    // The length 0 tells the client that the text ends at its null byte. The metadata comes along
    // with the prepare.
    IStatement* statement = m_attachment->prepare(&m_wrapper, transaction, 0, sql.constData(), SQL_DIALECT_V6,
                                                  IStatement::PREPARE_PREFETCH_METADATA);
    check();
    return statement;
}

void RawFirebird::check()
{
    // Warnings alone do not stop the run.
    if (m_wrapper.getState() & IStatus::STATE_ERRORS) {
        char text[1024];
        m_master->getUtilInterface()->formatStatus(text, sizeof text, &m_wrapper);
        qFatal("Raw client failed: %s", text);
    }
}

RawInsert::RawInsert(RawFirebird& fb, const QByteArray& sql) : m_fb(fb)
{
    ITransaction* transaction = fb.startTransaction();
    m_statement = fb.prepare(transaction, sql);
    // The prepared statement belongs to the attachment and outlives this transaction, so execute
    // can be given another one.
    transaction->commit(fb.status());
    fb.check();
    takeInput();
}

RawInsert::RawInsert(RawFirebird& fb, ITransaction* transaction, const QByteArray& sql)
    : m_fb(fb), m_statement(fb.prepare(transaction, sql))
{
    takeInput();
}

void RawInsert::takeInput()
{
    m_input = m_statement->getInputMetadata(m_fb.status());
    // Zero bytes also mean "not null", so a parameter that was never set goes out as zero or empty
    // text.
    m_buffer.assign(m_input->getMessageLength(m_fb.status()), 0);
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
    // The lowest bit of a Firebird type only says whether it may be null, so it is masked off.
    // Nothing is scaled here: for a NUMERIC with four decimals the caller passes 12.5 as 125000.
    switch (m_input->getType(m_fb.status(), index) & ~1u) {
    case SQL_INT64: RawFirebird::put<ISC_INT64>(p, value); break;
    case SQL_LONG: RawFirebird::put<ISC_LONG>(p, ISC_LONG(value)); break;
    case SQL_SHORT: RawFirebird::put<ISC_SHORT>(p, ISC_SHORT(value)); break;
    case SQL_TYPE_DATE: RawFirebird::put<ISC_DATE>(p, ISC_DATE(value)); break;
    case SQL_TIMESTAMP: RawFirebird::put<ISC_TIMESTAMP>(p, ISC_TIMESTAMP{ISC_DATE(value), 0}); break;
    default: qFatal("Unexpected parameter type");
    }
    return *this;
}

RawInsert& RawInsert::setText(unsigned index, const QByteArray& text)
{
    unsigned char* p = m_buffer.data() + m_input->getOffset(m_fb.status(), index);
    std::memset(m_buffer.data() + m_input->getNullOffset(m_fb.status(), index), 0, sizeof(short));
    // A VARCHAR in a message is a two-byte length followed by its bytes. The text is copied whole,
    // so it must fit the parameter.
    RawFirebird::put<ISC_USHORT>(p, ISC_USHORT(text.size()));
    std::memcpy(p + sizeof(ISC_USHORT), text.constData(), size_t(text.size()));
    return *this;
}

void RawInsert::execute(ITransaction* transaction)
{
    // The buffer is left as it is, so for the next row only the values that differ need setting.
    m_statement->execute(m_fb.status(), transaction, m_input, m_buffer.data(), nullptr, nullptr);
    m_fb.check();
}

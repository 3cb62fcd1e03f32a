#include "bench/support/RawFirebird.h"

#include <QtGlobal>

using namespace Firebird;

RawFirebird::RawFirebird(const DbLogin& login)
    : m_master(fb_get_master_interface()), m_status(m_master->getStatus()), m_wrapper(m_status)
{
    IXpbBuilder* dpb = m_master->getUtilInterface()->getXpbBuilder(&m_wrapper, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&m_wrapper, isc_dpb_lc_ctype, "UTF8");
    dpb->insertString(&m_wrapper, isc_dpb_user_name, login.user.toUtf8().constData());
    if (!login.password.isEmpty())
        dpb->insertString(&m_wrapper, isc_dpb_password, login.password.toUtf8().constData());
    IProvider* provider = m_master->getDispatcher();
    m_attachment = provider->attachDatabase(&m_wrapper, login.database.toUtf8().constData(),
                                            dpb->getBufferLength(&m_wrapper), dpb->getBuffer(&m_wrapper));
    dpb->dispose();
    provider->release();
    check();
}

RawFirebird::~RawFirebird()
{
    m_attachment->detach(&m_wrapper);
    m_status->dispose();
}

ITransaction* RawFirebird::startTransaction()
{
    const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                 isc_tpb_wait};
    ITransaction* transaction = m_attachment->startTransaction(&m_wrapper, sizeof tpb, tpb);
    check();
    return transaction;
}

IStatement* RawFirebird::prepare(ITransaction* transaction, const QByteArray& sql)
{
    IStatement* statement = m_attachment->prepare(&m_wrapper, transaction, 0, sql.constData(), SQL_DIALECT_V6,
                                                  IStatement::PREPARE_PREFETCH_METADATA);
    check();
    return statement;
}

void RawFirebird::check()
{
    if (m_wrapper.getState() & IStatus::STATE_ERRORS) {
        char text[1024];
        m_master->getUtilInterface()->formatStatus(text, sizeof text, &m_wrapper);
        qFatal("Raw client failed: %s", text);
    }
}

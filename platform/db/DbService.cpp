/*
 * Backs up and restores databases and switches their forced writes through the Firebird service
 * manager, so the server does the work and the backup file lies on this side. Each operation
 * attaches a ServiceManager, starts one action and then queries in a loop until an answer shows
 * nothing left to do. parseAnswer turns each raw answer into a ServiceAnswer, from which the loops
 * decide whether to write, send more or stop. Starting an action does not wait for its end, so the
 * loops have to run to completion.
 */
#include "platform/db/DbService.h"

#include "platform/core/AppError.h"
#include "platform/db/DbError.h"
#include "platform/db/FbClient.h"

#include <QFile>
#include <QSaveFile>
#include <firebird/Interface.h>
#include <ibase.h>
#include <optional>
#include <vector>

using namespace Firebird;

namespace {
// The largest block the service takes or gives in one query.
constexpr unsigned BlockSize = 16384;

using Bytes = std::vector<unsigned char>;

// Takes over the finished parameter block and frees its builder. The bytes are copied because the
// buffer belongs to the builder, and dispose() comes before check() because check() can throw and
// the builder would then never be freed.
Bytes builtBuffer(FbStatus& status, IXpbBuilder* builder)
{
    Bytes bytes;
    CheckStatusWrapper* s = status.get();
    const unsigned char* buffer = builder->getBuffer(s);
    if (!status.failed())
        bytes.assign(buffer, buffer + builder->getBufferLength(s));
    builder->dispose();
    status.check();
    return bytes;
}

// The service manager of the server (or of the embedded engine), attached
// with the login; detached when it goes.
class ServiceManager {
public:
    explicit ServiceManager(const DbServiceLogin& login)
    {
        // An exception in this constructor means the destructor does not run, so the destructor
        // may count on m_service being attached.
        IXpbBuilder* spb = FbClient::util()->getXpbBuilder(m_status.get(), IXpbBuilder::SPB_ATTACH, nullptr, 0);
        m_status.check();
        CheckStatusWrapper* s = m_status.get();
        // Declares the strings of this block to be UTF-8, matching the toUtf8() calls here and in
        // the start blocks.
        spb->insertTag(s, isc_spb_utf8_filename);
        // An empty user or password is left out of the block altogether, not sent as an empty
        // string.
        if (!login.user.isEmpty())
            spb->insertString(s, isc_spb_user_name, login.user.toUtf8().constData());
        if (!login.password.isEmpty())
            spb->insertString(s, isc_spb_password, login.password.toUtf8().constData());
        const Bytes bytes = builtBuffer(m_status, spb);
        // A server "db1" gives "db1:service_mgr"; without a server the plain "service_mgr" reaches
        // the local service manager.
        const QByteArray name =
            (login.server.isEmpty() ? QString() : login.server + u':').toUtf8() + QByteArrayLiteral("service_mgr");
        m_service = FbClient::provider()->attachServiceManager(m_status.get(), name.constData(), unsigned(bytes.size()),
                                                               bytes.data());
        m_status.check();
    }

    ~ServiceManager()
    {
        // A successful detach also gives up the interface, so release() is due only after a failed
        // one. The status is looked at without check(), as a destructor must not throw.
        m_service->detach(m_status.get());
        if (m_status.failed())
            m_service->release();
    }

    ServiceManager(const ServiceManager&) = delete;
    ServiceManager& operator=(const ServiceManager&) = delete;

    // Starts the action with the backup file given as "stdin" or "stdout".
    void start(unsigned char action, const QString& database, const char* stream, int options)
    {
        IXpbBuilder* spb = FbClient::util()->getXpbBuilder(m_status.get(), IXpbBuilder::SPB_START, nullptr, 0);
        m_status.check();
        CheckStatusWrapper* s = m_status.get();
        spb->insertTag(s, action);
        spb->insertString(s, isc_spb_dbname, database.toUtf8().constData());
        spb->insertString(s, isc_spb_bkp_file, stream);
        spb->insertInt(s, isc_spb_options, options);
        // The action's parameters travel in one block, and start() returns once the service has
        // accepted them; progress and later errors come through query().
        const Bytes bytes = builtBuffer(m_status, spb);
        m_service->start(m_status.get(), unsigned(bytes.size()), bytes.data());
        m_status.check();
    }

    // Starts the change of one property of the database that takes a byte.
    void setProperty(const QString& database, unsigned char property, unsigned char value)
    {
        IXpbBuilder* spb = FbClient::util()->getXpbBuilder(m_status.get(), IXpbBuilder::SPB_START, nullptr, 0);
        m_status.check();
        CheckStatusWrapper* s = m_status.get();
        spb->insertTag(s, isc_action_svc_properties);
        spb->insertString(s, isc_spb_dbname, database.toUtf8().constData());
        spb->insertBytes(s, property, &value, 1);
        const Bytes bytes = builtBuffer(m_status, spb);
        m_service->start(m_status.get(), unsigned(bytes.size()), bytes.data());
        m_status.check();
    }

    // One query: sends the bytes the service asked for (none: nothing; an
    // empty block tells it the input has ended) and reads its answer. The
    // service's own failure is raised here.
    Bytes query(const std::optional<QByteArray>& stdinBytes, const Bytes& receiveItems)
    {
        Bytes send;
        // The block is a tag, a length of two bytes with the low one first, then the data: 16384
        // bytes are announced as 00 40. Two bytes suffice because restore() reads at most
        // BlockSize at a time. A present but empty value still sends the three header bytes, which
        // is how the end of input differs from sending nothing.
        if (stdinBytes) {
            send = {isc_info_svc_line, (unsigned char)(stdinBytes->size() & 0xFF),
                    (unsigned char)((stdinBytes->size() >> 8) & 0xFF)};
            send.insert(send.end(), stdinBytes->begin(), stdinBytes->end());
        }
        // The 64 bytes beyond a full block leave room for the tags and lengths around the data.
        Bytes answer(BlockSize + 64);
        m_service->query(m_status.get(), unsigned(send.size()), send.data(), unsigned(receiveItems.size()),
                         receiveItems.data(), unsigned(answer.size()), answer.data());
        m_status.check();
        return answer;
    }

private:
    FbStatus m_status;
    IService* m_service = nullptr;
};

// What one answer of a running backup or restore holds.
struct ServiceAnswer {
    QByteArray data;        // backup bytes (to_eof) or a text line
    // How many bytes the service would take next; 0 means it asks for none.
    unsigned stdinRequest = 0;
    bool finished = false;  // the service said it has nothing more
    // Set when an answer was cut short or came too early, so that empty data is not mistaken for
    // the end.
    bool notReady = false;
};

// Reads a number stored low byte first, going from the highest byte down: 00 40 with width 2 gives
// 0x40, then 0x4000, which is 16384. at() throws when the number would reach past the answer.
unsigned readInt(const Bytes& bytes, size_t at, int width)
{
    unsigned value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | bytes.at(at + size_t(i));
    return value;
}

// Walks the answer item by item: a tag byte, then a payload whose size depends on the tag. Reading
// stops at isc_info_end, since the rest of the buffer is only unused space. An unknown tag must
// raise an error because its length is unknown and the next item could not be found.
ServiceAnswer parseAnswer(const Bytes& answer)
{
    ServiceAnswer parsed;
    for (size_t at = 0; at < answer.size();) {
        const unsigned char tag = answer[at++];
        switch (tag) {
        case isc_info_svc_to_eof:
        case isc_info_svc_line: {
            const unsigned length = readInt(answer, at, 2);
            parsed.data.append(reinterpret_cast<const char*>(answer.data() + at + 2), qsizetype(length));
            // Skips the two length bytes and the data, so that the position lands on the next tag.
            at += 2 + length;
            break;
        }
        case isc_info_svc_stdin:
            parsed.stdinRequest = readInt(answer, at, 4);
            at += 4;
            break;
        // These tags carry no payload, so the walk simply goes on with the next byte.
        case isc_info_truncated:
        case isc_info_data_not_ready:
        case isc_info_svc_timeout:
            parsed.notReady = true;
            break;
        case isc_info_end:
            parsed.finished = true;
            return parsed;
        default:
            throw DbError(QStringLiteral("The database service answered with the unknown item %1").arg(tag));
        }
    }
    return parsed;
}
}

void DbService::backup(const DbServiceLogin& login, const QString& database, const QString& backupFile)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(). Any exception
    // before that leaves an earlier backup of the same name as it was.
    QSaveFile file(backupFile);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("The backup file %1 cannot be written: %2").arg(backupFile, file.errorString()));
    {
        // The inner block detaches from the service before the file is committed.
        ServiceManager service(login);
        service.start(isc_action_svc_backup, database, "stdout", 0);
        for (;;) {
            const ServiceAnswer answer = parseAnswer(service.query(std::nullopt, {isc_info_svc_to_eof}));
            if (!answer.data.isEmpty() && file.write(answer.data) != answer.data.size())
                throw AppError(QStringLiteral("The backup file %1 cannot be written: %2").arg(backupFile, file.errorString()));
            // No data alone is not the end: the service may still be working, which notReady
            // tells. Only an empty answer without that mark finishes the backup.
            if (answer.data.isEmpty() && !answer.notReady)
                break;
        }
    }
    if (!file.commit())
        throw AppError(QStringLiteral("The backup file %1 cannot be written: %2").arg(backupFile, file.errorString()));
}

void DbService::restore(const DbServiceLogin& login, const QString& backupFile, const QString& database)
{
    QFile file(backupFile);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("The backup file %1 cannot be read: %2").arg(backupFile, file.errorString()));
    ServiceManager service(login);
    // With isc_spb_res_create the service creates the database and refuses to overwrite an
    // existing one.
    service.start(isc_action_svc_restore, database, "stdin", isc_spb_res_create);
    // The block read in one round is sent with the query of the next; the first query sends
    // nothing and only learns how much is wanted.
    std::optional<QByteArray> toSend;
    for (;;) {
        const ServiceAnswer answer = parseAnswer(service.query(toSend, {isc_info_svc_stdin, isc_info_svc_line}));
        // Cleared after each query so that no block is sent twice when the service asks for
        // nothing in this round.
        toSend.reset();
        if (answer.stdinRequest > 0) {
            // A request for 65536 bytes is answered with 16384, and the service asks again for
            // more. At the end of the file read() gives an empty array, which still fills toSend
            // and so tells the service that the input is over.
            toSend = file.read(qint64(std::min(answer.stdinRequest, BlockSize)));
            // A failed read also gives an empty array; without this test it would pass for the end
            // of the file and cut the restore short.
            if (toSend->isEmpty() && file.error() != QFile::NoError)
                throw AppError(QStringLiteral("The backup file %1 cannot be read: %2").arg(backupFile, file.errorString()));
        }
        // Goes on while the service wants input, reports a text line or is not ready. The lines
        // themselves are not kept.
        if (answer.stdinRequest == 0 && answer.data.isEmpty() && !answer.notReady)
            break;
    }
}

void DbService::setForcedWrites(const DbServiceLogin& login, const QString& database, bool on)
{
    ServiceManager service(login);
    // Synchronous mode has the server write changed pages through to disk; asynchronous mode
    // leaves the moment to the operating system.
    service.setProperty(database, isc_spb_prp_write_mode, on ? isc_spb_prp_wm_sync : isc_spb_prp_wm_async);
    // The change is made once the service has nothing more to say.
    for (;;) {
        // Waiting here also brings out a failure of the change itself, because query() raises it.
        const ServiceAnswer answer = parseAnswer(service.query(std::nullopt, {isc_info_svc_line}));
        if (answer.data.isEmpty() && !answer.notReady)
            break;
    }
}

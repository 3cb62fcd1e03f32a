/*
 * Hands out the Firebird client's shared interfaces and turns its status vectors into DbError. A
 * caller passes get() to a client call, then calls check(), which throws what error() builds: the
 * engine's text, a kind chosen from the codes in the vector, and the name and message of a
 * user-defined exception. The shared peer state can replace the text when the connection was lost.
 */
#include "platform/db/FbClient.h"

#include "platform/core/UiText.h"
#include "platform/db/DbError.h"
#include "platform/db/DbPeerWatch.h"

#include <QString>
#include <QStringList>
#include <firebird/Interface.h>
#include <ibase.h>

using namespace Firebird;

namespace {
IMaster* const theMaster = fb_get_master_interface();

// Engine codes by the kind of failure they report. A status may hold
// several codes (an update conflict comes with a deadlock code, a lost
// connection with the failed network call): the first code that belongs to
// a kind decides, a lost connection before the others.
DbError::Kind kindOf(const intptr_t* errors)
{
    DbError::Kind found = DbError::Kind::Other;
    // The vector is a run of tag and value pairs up to isc_arg_end. A cstring takes three slots,
    // and missing the third would put every later tag out of step.
    for (const intptr_t* p = errors; *p != isc_arg_end;) {
        const intptr_t arg = *p++;
        const intptr_t value = *p++;
        if (arg == isc_arg_cstring)
            ++p;   // length, then the pointer
        if (arg != isc_arg_gds)
            continue;
        switch (value) {
        case isc_network_error: case isc_net_read_err: case isc_net_write_err:
        case isc_net_connect_err: case isc_lost_db_connection: case isc_conn_lost:
        case isc_shutdown: case isc_att_shutdown: case isc_shutinprog:
            return DbError::Kind::ConnectionLost;
        case isc_lock_conflict: case isc_update_conflict: case isc_deadlock: case isc_lock_timeout:
            // Only the first kind found is kept, but the walk goes on: a permission error followed
            // by isc_net_read_err still ends as ConnectionLost.
            if (found == DbError::Kind::Other)
                found = DbError::Kind::LockConflict;
            break;
        case isc_unique_key_violation: case isc_no_dup: case isc_foreign_key:
        case isc_check_constraint: case isc_not_valid: case isc_not_valid_for: case isc_integ_fail:
            if (found == DbError::Kind::Other)
                found = DbError::Kind::ConstraintViolation;
            break;
        case isc_no_priv:
            if (found == DbError::Kind::Other)
                found = DbError::Kind::NoPermission;
            break;
        default:
            break;
        }
    }
    return found;
}

int firstEngineCode(const intptr_t* errors)
{
    return errors[0] == isc_arg_gds ? int(errors[1]) : 0;
}

// The texts that follow a user-defined exception's code: its name, then
// its message, each as an argument of its own ("exception 1", "-E_NAME",
// "-message", "-At trigger ..."). Empty for any other status.
QStringList exceptionTexts(const intptr_t* errors)
{
    QStringList texts;
    if (firstEngineCode(errors) != isc_except)
        return texts;
    // Starts past the first pair, the isc_except code itself, and stops at two texts, so the
    // trigger or procedure trace that follows is left out.
    for (const intptr_t* p = errors + 2; *p != isc_arg_end && texts.size() < 2;) {
        const intptr_t arg = *p++;
        const intptr_t value = *p++;
        if (arg == isc_arg_cstring) {
            texts.append(QString::fromUtf8(reinterpret_cast<const char*>(*p++), qsizetype(value)));
        } else if (arg == isc_arg_string || arg == isc_arg_interpreted) {
            texts.append(QString::fromUtf8(reinterpret_cast<const char*>(value)));
        }
    }
    return texts;
}
}

IMaster* FbClient::master()
{
    return theMaster;
}

IProvider* FbClient::provider()
{
    static IProvider* const dispatcher = theMaster->getDispatcher();
    return dispatcher;
}

IUtil* FbClient::util()
{
    static IUtil* const util = theMaster->getUtilInterface();
    return util;
}

struct FbStatus::Impl {
    IStatus* status = theMaster->getStatus();
    // Declared after status because it is initialised from it; members are built in this order.
    CheckStatusWrapper wrapper{status};
    std::shared_ptr<const DbPeerState> peer;
    ~Impl() { status->dispose(); }
};

FbStatus::FbStatus() : m(std::make_unique<Impl>()) {}

FbStatus::~FbStatus() = default;

CheckStatusWrapper* FbStatus::get()
{
    // Wipes the previous outcome, so an error must be read before get() is called again.
    m->wrapper.init();
    return &m->wrapper;
}

bool FbStatus::failed() const
{
    return (m->wrapper.getState() & IStatus::STATE_ERRORS) != 0;
}

DbError FbStatus::error() const
{
    char text[2048];
    const unsigned length = FbClient::util()->formatStatus(text, sizeof text, &m->wrapper);
    const intptr_t* errors = m->wrapper.getErrors();
    const QStringList exception = exceptionTexts(errors);
    const DbError::Kind kind = kindOf(errors);
    // An exception raised by the database's own code shows just its message; its name travels
    // separately as the last argument of DbError. With fewer than two texts the engine's formatted
    // status is used.
    QString message = exception.size() == 2 ? exception[1] : QString::fromUtf8(text, length).trimmed();
    if (kind == DbError::Kind::ConnectionLost && m->peer && m->peer->closed)
        message = uiText("The database server %1 stopped answering: the connection to it was closed.").arg(m->peer->server);
    return DbError(message, kind, int(isc_sqlcode(errors)), firstEngineCode(errors),
                   exception.size() == 2 ? exception[0] : QString());
}

void FbStatus::setPeer(std::shared_ptr<const DbPeerState> peer)
{
    m->peer = std::move(peer);
}

void FbStatus::check() const
{
    if (failed())
        throw error();
}

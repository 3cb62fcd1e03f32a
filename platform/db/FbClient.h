#pragma once

// Internal to platform/db: the process-wide objects of the Firebird client
// library and the status vector every call reports into. Only the .cpp
// files of this folder include the client's own headers; this one forward
// declares what it names.

#include <memory>

class DbError;
struct DbPeerState;

namespace Firebird {
class IMaster;
class IProvider;
class IUtil;
class CheckStatusWrapper;
}

namespace FbClient {
Firebird::IMaster* master();
// The dispatcher: opens a bare path with the embedded engine and
// "host:path" or "host/port:path" through a server.
Firebird::IProvider* provider();
Firebird::IUtil* util();
}

// One status vector, reused for every call an object makes:
//   attachment->prepare(m_status.get(), ...); m_status.check();
class FbStatus {
public:
    FbStatus();
    ~FbStatus();
    FbStatus(const FbStatus&) = delete;
    FbStatus& operator=(const FbStatus&) = delete;

    // Cleared, ready for the next call.
    Firebird::CheckStatusWrapper* get();
    bool failed() const;
    // The error of the last call as a DbError (only when failed()).
    DbError error() const;
    // Throws error() when the last call failed.
    void check() const;
    // The connection's peer state: once its watch closed the connection,
    // a lost connection is reported as the server's silence.
    void setPeer(std::shared_ptr<const DbPeerState> peer);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

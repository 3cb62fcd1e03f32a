#pragma once

#include <QString>
#include <QVariantMap>
#include <atomic>
#include <thread>

class TestDatabase;

// Another workstation changing rows a save or posting also writes: on a
// connection and a thread of its own it runs the statement in a
// transaction and holds the rows it changed until it commits, `holdMs`
// later. The constructor returns once the rows are held; the destructor
// waits for the commit. A road that meets the rows meanwhile loses its
// race (its wait ends in an update conflict once the other commits).
class HeldByAnother {
public:
    HeldByAnother(const TestDatabase& database, const QString& sql, const QVariantMap& params = {}, int holdMs = 300);
    ~HeldByAnother();
    HeldByAnother(const HeldByAnother&) = delete;
    HeldByAnother& operator=(const HeldByAnother&) = delete;

    // The rows the statement changed.
    qint64 changed() const { return m_changed; }

private:
    std::atomic<bool> m_holding{false};
    std::atomic<qint64> m_changed{-1};
    std::thread m_other;
};

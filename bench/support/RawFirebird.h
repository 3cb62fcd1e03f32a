#pragma once

// The raw Firebird client API for the raw paths of the benchmarks: one
// attachment and its status vector, nothing of the database layer. The raw
// paths need the client's own headers, which nothing outside platform/db
// includes otherwise.

#include "platform/db/DbConnection.h"

#include <QByteArray>
#include <cstring>
#include <firebird/Interface.h>
#include <vector>
#include <ibase.h>

class RawFirebird {
public:
    explicit RawFirebird(const DbLogin& login);
    ~RawFirebird();
    RawFirebird(const RawFirebird&) = delete;
    RawFirebird& operator=(const RawFirebird&) = delete;

    Firebird::IAttachment* attachment() const { return m_attachment; }
    Firebird::CheckStatusWrapper* status() { return &m_wrapper; }
    // A read-committed transaction that writes.
    Firebird::ITransaction* startTransaction();
    Firebird::IStatement* prepare(Firebird::ITransaction* transaction, const QByteArray& sql);
    // Stops the benchmark when the last call failed.
    void check();

    template <class T>
    static void put(unsigned char* p, T value) { std::memcpy(p, &value, sizeof value); }
    template <class T>
    static T get(const unsigned char* p)
    {
        T value;
        std::memcpy(&value, p, sizeof value);
        return value;
    }

private:
    Firebird::IMaster* m_master;
    Firebird::IStatus* m_status;
    Firebird::CheckStatusWrapper m_wrapper;
    Firebird::IAttachment* m_attachment = nullptr;
};

// One statement prepared once with its input message, values set by
// position: integers, NUMERIC as ten-thousandths, DATE as a day count
// (TIMESTAMP: that day's midnight), VARCHAR as UTF-8.
class RawInsert {
public:
    // Prepared in a transaction of its own.
    RawInsert(RawFirebird& fb, const QByteArray& sql);
    // Prepared in the caller's transaction, as a path that prepares its
    // statements on its clock does.
    RawInsert(RawFirebird& fb, Firebird::ITransaction* transaction, const QByteArray& sql);
    ~RawInsert();
    RawInsert(const RawInsert&) = delete;
    RawInsert& operator=(const RawInsert&) = delete;

    RawInsert& set(unsigned index, qint64 value);
    RawInsert& setText(unsigned index, const QByteArray& text);
    void execute(Firebird::ITransaction* transaction);

private:
    void takeInput();

    RawFirebird& m_fb;
    Firebird::IStatement* m_statement;
    Firebird::IMessageMetadata* m_input = nullptr;
    std::vector<unsigned char> m_buffer;
};

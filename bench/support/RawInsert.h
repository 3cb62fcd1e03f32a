#pragma once

#include "bench/support/RawFirebird.h"

#include <QByteArray>
#include <vector>

// One statement of a benchmark's raw path, prepared once, with its input
// message; values are set by position before each execute.
class RawInsert {
public:
    RawInsert(RawFirebird& fb, const QByteArray& sql);
    ~RawInsert();
    RawInsert(const RawInsert&) = delete;
    RawInsert& operator=(const RawInsert&) = delete;

    // Integers, NUMERIC as ten-thousandths, DATE as a day count.
    RawInsert& set(unsigned index, qint64 value);
    // VARCHAR and CHAR as UTF-8.
    RawInsert& setText(unsigned index, const QByteArray& text);
    void execute(Firebird::ITransaction* transaction);

private:
    RawFirebird& m_fb;
    Firebird::IStatement* m_statement;
    Firebird::IMessageMetadata* m_input;
    std::vector<unsigned char> m_buffer;
};

#pragma once

// Internal to platform/db: the fields of a Firebird message (a statement's
// parameters or its result row) and the conversion of their values to and
// from QVariant.

#include "platform/db/DbColumn.h"

#include <QString>
#include <vector>

class DbValueSink;
class FbStatus;
class QVariant;

namespace Firebird {
class IAttachment;
class IMessageMetadata;
class ITransaction;
}

struct FbField {
    QString name;          // the column alias, or the parameter name
    QString table;         // where a result column comes from
    QString field;
    unsigned type = 0;     // SQL_* code
    int subType = 0;
    unsigned length = 0;   // bytes
    int scale = 0;         // 0 or negative
    unsigned charSet = 0;
    bool nullable = true;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

// What a blob is read or written through: the statement's connection and
// transaction.
struct FbBlobContext {
    Firebird::IAttachment* attachment = nullptr;
    Firebird::ITransaction* transaction = nullptr;
    FbStatus* status = nullptr;
};

std::vector<FbField> fieldsOf(Firebird::IMessageMetadata* metadata, FbStatus& status);
// Input metadata in which CHAR parameters take VARCHAR values of the same
// length, so that a value needs no padding. Releases 'metadata' when it
// returns another one.
Firebird::IMessageMetadata* withVaryingText(Firebird::IMessageMetadata* metadata, FbStatus& status);
DbColumn columnOf(const FbField& field);

// Value conversions (documented on DbQuery). All throw DbError.
QVariant readField(const FbField& field, const unsigned char* message, const FbBlobContext& blobs);
// The value handed to the sink as the column of that number (DbValueSink.h).
void readField(const FbField& field, const unsigned char* message, const FbBlobContext& blobs, int column,
               DbValueSink& sink);
void writeField(const FbField& field, unsigned char* message, const QVariant& value, const FbBlobContext& blobs);

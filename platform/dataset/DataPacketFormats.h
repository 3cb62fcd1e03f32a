#pragma once

// The two file forms of a data packet. Readers throw PacketFormatError with
// what is wrong; DataPacketIO adds the name of the source.

#include "platform/dataset/DataPacket.h"

#include <QString>

class QIODevice;

struct PacketFormatError {
    QString reason;
};

// A reader's refusal: throws PacketFormatError with the reason.
[[noreturn]] inline void badPacket(const QString& reason)
{
    throw PacketFormatError{reason};
}

namespace DataPacketXml {
void write(const DataPacket& packet, QIODevice& device);
DataPacket read(QIODevice& device);
}

namespace DataPacketBinary {
extern const char Magic[8];
// The CRC-32 that follows the payload.
quint32 checksum(const QByteArray& payload);
void write(const DataPacket& packet, QIODevice& device);
DataPacket read(QIODevice& device);
}

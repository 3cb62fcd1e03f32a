/*
 * Chooses between the XML and the binary form of a packet and turns the PacketFormatError of
 * either into an AppError for the caller. Writing takes the form it is told; reading finds it from
 * the first bytes. The file functions open the file and pass it to the stream functions.
 */
#include "platform/dataset/DataPacket.h"

#include "platform/core/AppError.h"
#include "platform/dataset/DataPacketFormats.h"

#include <QFile>
#include <QSaveFile>

namespace DataPacketIO {

void write(const DataPacket& packet, QIODevice& device, DataFormat format)
{
    try {
        if (format == DataFormat::Xml)
            DataPacketXml::write(packet, device);
        else
            DataPacketBinary::write(packet, device);
    } catch (const PacketFormatError& e) {
        throw AppError(e.reason);
    }
}

DataPacket read(QIODevice& device, const QString& sourceName)
{
    try {
        // peek leaves the bytes in the device, so the chosen reader still starts at the beginning.
        // Anything without the magic, a shorter input included, goes to the XML reader.
        const QByteArray head = device.peek(sizeof DataPacketBinary::Magic);
        if (head == QByteArray(DataPacketBinary::Magic, sizeof DataPacketBinary::Magic))
            return DataPacketBinary::read(device);
        return DataPacketXml::read(device);
    } catch (const PacketFormatError& e) {
        throw AppError(QStringLiteral("The file '%1' is damaged or not a data packet: %2").arg(sourceName, e.reason));
    }
}

void saveToFile(const DataPacket& packet, const QString& fileName, DataFormat format)
{
    // QSaveFile writes to a temporary file and replaces the target at commit(), so a failure on
    // the way leaves the old file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("Cannot write '%1': %2").arg(fileName, file.errorString()));
    try {
        write(packet, file, format);
    } catch (const AppError& e) {
        file.cancelWriting();
        throw AppError(QStringLiteral("Cannot write '%1': %2").arg(fileName, e.message()));
    }
    if (!file.commit())
        throw AppError(QStringLiteral("Cannot write '%1': %2").arg(fileName, file.errorString()));
}

DataPacket loadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot open '%1': %2").arg(fileName, file.errorString()));
    return read(file, fileName);
}

}

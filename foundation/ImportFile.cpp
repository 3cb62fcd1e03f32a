/*
 * Loads a whole import file into memory and hands it on as text or as dataset rows. Both entry
 * points fetch the bytes through readBytes and then check the content in their own way. A file
 * that fails a check ends in an AppError whose translated message names it without its folder.
 */
#include "foundation/ImportFile.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace ImportFile {

namespace {
[[noreturn]] void refuse(const char* english, const QString& fileName)
{
    throw AppError(tr(english).arg(QFileInfo(fileName).fileName()));
}

[[noreturn]] void refuseAsTooLarge(const QString& fileName)
{
    throw AppError(tr("The file %1 is larger than %2 MB").arg(QFileInfo(fileName).fileName()).arg(MaxBytes / (1024 * 1024)));
}

// The file's bytes, all of them: refused when it cannot be read, is empty,
// too large or shorter when read than it was when opened.
QByteArray readBytes(const QString& fileName)
{
    QFile file(fileName);
    if (fileName.trimmed().isEmpty())
        throw AppError(tr("A file has to be selected"));
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        refuse("The file %1 cannot be read", fileName);
    const qint64 size = file.size();
    if (size > MaxBytes)
        refuseAsTooLarge(fileName);
    // Asks for one byte beyond the limit, so that a file that grew after the size check is refused
    // below instead of being cut off.
    const QByteArray bytes = file.read(MaxBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() < size)
        refuse("The file %1 could not be read to its end", fileName);
    if (bytes.isEmpty())
        refuse("The file %1 is empty", fileName);
    if (bytes.size() > MaxBytes)
        refuseAsTooLarge(fileName);
    return bytes;
}
}

QString ReadText(const QString& FileName)
{
    const QByteArray bytes = readBytes(FileName);
    // Checked before decoding, as a zero byte is valid UTF-8 and would pass the decoder.
    if (bytes.contains('\0'))
        refuse("The file %1 is not a text file", FileName);
    // Stateless makes a character cut off at the end of the file an error.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        refuse("The file %1 is not UTF-8 text: save it as UTF-8 and import it again", FileName);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

void LoadDataPacket(ClientDataSet& Rows, const QString& FileName)
{
    QByteArray bytes = readBytes(FileName);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // readBytes stays outside the try, so its more exact messages are not replaced by this one.
    try {
        Rows.setData(DataPacketIO::read(buffer, FileName));
    } catch (const AppError&) {
        refuse("The file %1 is damaged or is not a data packet", FileName);
    }
}

}

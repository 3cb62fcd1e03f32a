#pragma once

#include <QString>

class ClientDataSet;

// The files a user picks to import, read whole before anything is taken
// from them. Each refusal names its cause in the user's language (AppError)
// and leaves the book as it was.
namespace ImportFile {

// The largest file an import reads.
inline constexpr qint64 MaxBytes = 16 * 1024 * 1024;

// The text of the file: refused when it cannot be read (or is not all
// there when read to its end), is empty, is larger than MaxBytes, holds a
// NUL byte (binary data, or UTF-16 text) or is not UTF-8 text. A UTF-8 byte
// order mark is dropped.
QString ReadText(const QString& FileName);

// The data packet of the file (an XML data packet or the dataset layer's
// binary form) loaded into Rows: refused as ReadText refuses a file that
// cannot be read, is empty or is too large, and when it is damaged or no
// data packet.
void LoadDataPacket(ClientDataSet& Rows, const QString& FileName);

}

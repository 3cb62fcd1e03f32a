/*
 * Reads or replaces a file's whole contents in one call.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Small file helpers of the settings tests.
inline QByteArray fileBytes(const QString& path)
{
    // A file that cannot be opened reads as empty.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates, so no old bytes remain.
inline void putFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

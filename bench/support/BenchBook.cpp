/*
 * Prepares the files a benchmark works on: a fresh database copied from an image, a home folder of
 * its own, and books that are costly to make, kept between runs and copied for each use. A step
 * whose failure is checked ends the process through qFatal, so callers get no error to handle.
 */
#include "bench/support/BenchBook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstdio>

void CopyEmptyBook(const QString& image, const QString& file)
{
    // A relative image is found from the bench's own folder.
    const QString source = QDir::isRelativePath(image) ? QCoreApplication::applicationDirPath() + u'/' + image : image;
    // QFile::copy does not overwrite, so a file already at this path stops the benchmark.
    if (!QFile::copy(source, file))
        qFatal("The empty company image could not be copied");
    // The copy takes over the image's permissions, which may be read-only, while gfix has to write
    // to it.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    if (QProcess::execute(QStringLiteral("gfix"), {QStringLiteral("-write"), QStringLiteral("async"), QStringLiteral("-user"),
                                                   QStringLiteral("SYSDBA"), file}) != 0)
        qFatal("gfix -write async failed");
}

void UsePrivateHome(const QString& folder)
{
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, folder.toLocal8Bit());
}

void CopyCachedBook(const QString& name, const char* what, const std::function<void(const QString&)>& make,
                    const QString& copy)
{
    const QString cache = QCoreApplication::applicationDirPath() + QStringLiteral("/cache");
    QDir().mkpath(cache);
    const QString kept = cache + u'/' + name;
    if (!QFile::exists(kept)) {
        std::fprintf(stderr, "writing %s into %s\n", what, qPrintable(kept));
        // The book is made under another name and renamed once make returns, so an interrupted run
        // leaves a .part file, which is removed here, and never a half-written book under the kept
        // name.
        const QString partial = kept + QStringLiteral(".part");
        QFile::remove(partial);
        make(partial);
        QFile::rename(partial, kept);
    }
    QFile::remove(copy);
    if (!QFile::copy(kept, copy))
        qFatal("Cannot copy %s", qPrintable(kept));
    QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

/*
 * Gives a test program its own home and temporary folders and finds files of the build. The
 * isolation works through environment variables, so it has to run before code that reads them.
 */
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
QTemporaryDir& rootDir()
{
    // Made on first use and removed, with its contents, when the program ends.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/orblek-test-XXXXXX"));
    return dir;
}
}

void TestEnvironment::isolateUserFolders()
{
    const QString root = rootDir().path();
    const struct { const char* name; const char* sub; } vars[] = {
        {"HOME", "home"},
        {"XDG_CONFIG_HOME", "home/.config"},
        {"XDG_DATA_HOME", "home/.local/share"},
        {"XDG_CACHE_HOME", "home/.cache"},
        {"XDG_DATA_DIRS", "usr/share"},
        {"XDG_CONFIG_DIRS", "etc/xdg"},
        {"TMPDIR", "tmp"},
    };
    for (const auto& v : vars) {
        const QString path = root + u'/' + QString::fromLatin1(v.sub);
        QDir().mkpath(path);
        qputenv(v.name, path.toLocal8Bit());
    }
}

QString TestEnvironment::isolatedRoot()
{
    return rootDir().path();
}

QString TestEnvironment::buildPath(const char* relative)
{
    QDir dir(QCoreApplication::applicationDirPath());
    // Climbs from the program's folder to the first one holding CMakeCache.txt; without one it
    // stops at the file system's root.
    while (!QFileInfo::exists(dir.filePath(QStringLiteral("CMakeCache.txt"))) && dir.cdUp()) {
    }
    return QDir::cleanPath(dir.absoluteFilePath(QString::fromUtf8(relative)));
}

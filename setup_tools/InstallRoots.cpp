/*
 * Works out the user's install folders and decides whether a path lies within them. The folder
 * functions compute their answer anew at each call and end it with a slash, which the two tests
 * need for comparing by prefix. One test judges the path's text, the other the place it resolves
 * to on disk.
 */
#include "setup_tools/InstallRoots.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace InstallRoots {

namespace {
// The closing slash keeps a prefix test from matching a sibling: ".local/" does not match
// ".localx/file".
QString folder(const QString& path) { return QDir::cleanPath(path) + u'/'; }
QString standard(QStandardPaths::StandardLocation location)
{
    return folder(QStandardPaths::writableLocation(location));
}
}

QString Prefix() { return folder(QDir::homePath() + QStringLiteral("/.local")); }
QString ProgramRoot() { return Prefix() + QStringLiteral("share/"); }
QString CommonDataRoot() { return standard(QStandardPaths::GenericDataLocation); }
QString UserDataRoot() { return standard(QStandardPaths::GenericConfigLocation); }
QString ApplicationsFolder() { return CommonDataRoot() + QStringLiteral("applications/"); }

QString DesktopFolder()
{
    QProcess query;
    // Waits at most five seconds. A program that is absent, fails or gives no absolute path leads
    // to Qt's own desktop location.
    query.start(QStringLiteral("xdg-user-dir"), {QStringLiteral("DESKTOP")});
    if (query.waitForFinished(5000) && query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0) {
        const QString answer = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
        if (QDir::isAbsolutePath(answer))
            return folder(answer);
    }
    return standard(QStandardPaths::DesktopLocation);
}

QString LocationRoot(int functionId)
{
    switch (functionId) {
    case 1:
    case 2: return ProgramRoot();
    case 3: return CommonDataRoot();
    case 4: return UserDataRoot();
    default: return {};
    }
}

namespace {
// The folder as it resolves, when it exists.
QString resolvedFolder(const QString& path)
{
    // The canonical path is empty for a folder that does not exist; the path is then used
    // unresolved.
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? path : folder(real);
}
}

// Both sides are resolved before comparing, so a root that is itself reached through a link still
// matches.
bool ContainsResolved(const QString& path)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty())
        return false;
    for (const QString& root : {Prefix(), CommonDataRoot(), UserDataRoot()}) {
        const QString resolved = resolvedFolder(root);
        if (real.startsWith(resolved) && real.size() > resolved.size())
            return true;
    }
    // Here just direct children count: "Desktop/a.desktop" passes, "Desktop/x/a.desktop" does not.
    const QString parent = folder(QFileInfo(real).path());
    return parent == resolvedFolder(ApplicationsFolder()) || parent == resolvedFolder(DesktopFolder());
}

// Works for targets not yet made. A path with ".." differs from its cleaned form and is rejected
// before the prefix test.
bool Contains(const QString& path)
{
    if (!QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path)
        return false;
    for (const QString& root : {Prefix(), CommonDataRoot(), UserDataRoot()})
        if (path.startsWith(root) && path.size() > root.size())
            return true;
    const QString parent = folder(QFileInfo(path).path());
    return parent == ApplicationsFolder() || parent == DesktopFolder();
}

}

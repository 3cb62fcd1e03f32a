#include "tests/foundation/FoundationTestHome.h"

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const char* const IsolatedVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TMPDIR"};
}

FoundationTestHome::FoundationTestHome() : m_oldCurrent(QDir::currentPath())
{
    const QString subFolders[] = {"home", "home/.config", "home/.local/share", "home/.cache", "tmp"};
    for (int i = 0; i < int(std::size(IsolatedVariables)); ++i) {
        m_oldEnvironment.append({IsolatedVariables[i], qgetenv(IsolatedVariables[i])});
        const QString folder = path(subFolders[i]);
        QDir().mkpath(folder);
        qputenv(IsolatedVariables[i], folder.toLocal8Bit());
    }
}

FoundationTestHome::~FoundationTestHome()
{
    ApplicData::FinalizeApplicData();
    for (const auto& [name, value] : m_oldEnvironment)
        qputenv(name.constData(), value);
    QDir::setCurrent(m_oldCurrent);
}

QString FoundationTestHome::path(const QString& relative) const
{
    return m_dir.filePath(relative);
}

QString FoundationTestHome::installedExe() const
{
    const QString exe = path(QStringLiteral("opt/orblek/bin/ORBLEK"));
    putFile(exe, {});
    return exe;
}

void FoundationTestHome::startProgram(const QString& exePath, const QStringList& arguments) const
{
    ApplicData::InitApplicData(exePath);
    Globals::InitGlobals(QStringList{exePath} + arguments);
}

void FoundationTestHome::endProgram() const
{
    Globals::FinalizeGlobals();
    ApplicData::FinalizeApplicData();
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void putFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QStringList fileLines(const QString& path)
{
    QStringList lines = QString::fromUtf8(fileBytes(path)).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

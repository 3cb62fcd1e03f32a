/*
 * Gives a test its own folder tree and the shared helpers for files, errors and served documents.
 * The constructor points the environment at a temporary folder, so it has to run before the
 * foundation units start. From there the order is startProgram, then startTranslationInArabic
 * where needed, and the matching end calls in reverse.
 */
#include "tests/foundation/FoundationTestHome.h"

#include "foundation/ApplicData.h"
#include "foundation/DictionaryFormat.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QUuid>

namespace {
// Paired by index with subFolders in the constructor; a name added here needs its folder at the
// same place there.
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
    // Members are destroyed after this body, so the units close while the temporary folder still
    // exists.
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
    // ApplicData comes up before Globals and goes down after it. The program path leads the
    // argument list, as in argv.
    ApplicData::InitApplicData(exePath);
    Globals::InitGlobals(QStringList{exePath} + arguments);
}

void FoundationTestHome::endProgram() const
{
    Globals::FinalizeGlobals();
    ApplicData::FinalizeApplicData();
}

void FoundationTestHome::startTranslationInArabic(const QString& builtBinFolder) const
{
    QDir().mkpath(ApplicData::BinFolder());
    for (const DictionaryFormat* format : {&MessageDictionaryFormat, &CaptionDictionaryFormat}) {
        const QString name = QString::fromLatin1(format->fileName);
        QFile::copy(builtBinFolder + u'/' + name, ApplicData::BinFolder() + name);
    }
    // The locale passed to InitTranslate is English, so this setting has to bring the Arabic and
    // must be written first.
    ApplicData::SettingsStore().writeString(QStringLiteral("APPLICATION"), QStringLiteral("ApplicLang"),
                                            QStringLiteral("1025"));
    InitTranslate(QLocale(QLocale::English));
}

void FoundationTestHome::endTranslation() const
{
    FinalizeTranslate();
    ArabicMode = false;
    LanguageName = QStringLiteral("ENGLISH");
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

QString thrownMessage(const std::function<void()>& action)
{
    // Any other exception type passes through to the test framework.
    try {
        action();
    } catch (const AppError& error) {
        return error.message();
    }
    return {};
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A file that can not be opened reads as empty, so a test can not tell the two apart here.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void putFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QString servedByTestPeer(const QByteArray& body)
{
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".xml");
    putFile(qEnvironmentVariable("ORBLEK_TEST_PEER_DIR") + QStringLiteral("/www/daily/") + name, body);
    // The base address must end in a slash, since none is added.
    return qEnvironmentVariable("ORBLEK_TEST_HTTPS") + QStringLiteral("daily/") + name;
}

QStringList fileLines(const QString& path)
{
    QStringList lines = QString::fromUtf8(fileBytes(path)).split(u'\n');
    // "a\nb\n" splits into three parts, the last empty. Dropping just that one keeps real blank
    // lines, and an empty file gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

/*
 * Moves the package description between setup.ini and TSetupIni, and checks the texts that later
 * become parts of paths. Reader and writer use the same sections and keys, so a key renamed in one
 * must be renamed in the other. Reading does not check the values; callers apply IsBracedGuid and
 * IsSinglePathComponent themselves.
 */
#include "setup_tools/SetupIni.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/settings/IniFile.h"

#include <QFileInfo>
#include <algorithm>
#include <QRegularExpression>

namespace {
const QString Setup = QStringLiteral("Setup");
const QString Install = QStringLiteral("Install");
const QString UnInstall = QStringLiteral("UnInstall");
}

// Only the last extension is cut: "a.b.exe" gives "a.b", and "ORBLEK" stays as it is.
QString TSetupIni::ExeBaseName() const { return QFileInfo(ApplicExeName).completeBaseName(); }

TSetupIni ReadSetupIni(const QString& path)
{
    if (!QFileInfo(path).isFile())
        fail("shutting down: setup.ini file was not found");
    const IniFile file(path);
    TSetupIni ini;
    ini.ApplicExeName = file.readString(Setup, QStringLiteral("ApplicExeName"));
    ini.ApplicFullName = file.readString(Setup, QStringLiteral("ApplicFullName"));
    // The fallback values here and below repeat the member defaults of TSetupIni; keep the two in
    // step.
    ini.InstallDbServer = file.readBool(Setup, QStringLiteral("InstallDbServer"), false);
    ini.GuidId = file.readString(Install, QStringLiteral("GuidId"));
    ini.DskTopShortCutName = file.readString(Install, QStringLiteral("DskTopShortCutName"));
    ini.AddShortCut = file.readBool(Install, QStringLiteral("AddShortCut"), true);
    ini.Remove = file.readBool(UnInstall, QStringLiteral("Remove"), true);
    return ini;
}

void WriteSetupIni(const QString& path, const TSetupIni& ini)
{
    IniFile file(path);
    file.writeString(Setup, QStringLiteral("ApplicExeName"), ini.ApplicExeName);
    file.writeString(Setup, QStringLiteral("ApplicFullName"), ini.ApplicFullName);
    file.writeBool(Setup, QStringLiteral("InstallDbServer"), ini.InstallDbServer);
    file.writeString(Install, QStringLiteral("GuidId"), ini.GuidId);
    file.writeString(Install, QStringLiteral("DskTopShortCutName"), ini.DskTopShortCutName);
    file.writeBool(Install, QStringLiteral("AddShortCut"), ini.AddShortCut);
    file.writeBool(UnInstall, QStringLiteral("Remove"), ini.Remove);
}

bool IsBracedGuid(const QString& text)
{
    // "\z" is used because "$" would also accept a line break after the closing brace. Either case
    // of the hexadecimal digits passes.
    static const QRegularExpression guid(QStringLiteral(
        "\\A\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}\\z"));
    return guid.match(text).hasMatch();
}

bool IsSinglePathComponent(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    // The backslash is refused although it is an ordinary character in Linux file names. A line
    // break is refused as a control character, which matters because the list of installed files
    // holds one path a line.
    return std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c == u'/' || c == u'\\' || c.unicode() < 0x20; });
}

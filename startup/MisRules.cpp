/*
 * Turns start-up text and times into decisions without touching a database or the screen.
 * ParseStartupArgument yields a kind and value that StartupArgumentDatabase turns into a path; the
 * other functions stand alone. The functions keep no state between calls and report unusable input
 * through their result, such as an empty string or -1.
 */
#include "startup/MisRules.h"

#include <QDateTime>

#include <algorithm>

namespace {
const QString DatabaseFile = QStringLiteral("PRUX.FDB");

bool endsWithSeparator(const QString& path)
{
    return path.endsWith(u'/') || path.endsWith(u'\\');
}
}

StartupArgument ParseStartupArgument(const QString& argument)
{
    // Linux paths are case-sensitive: the word is compared upper-cased and
    // the value keeps the letter case it was given.
    const QString text = QString(argument).replace(u'&', u' ');
    // Only the first "=" separates, so a value may contain more: "file =A=B" gives the word FILE
    // and the value "A=B". The word is trimmed, the value is not.
    const qsizetype equals = text.indexOf(u'=');
    const QString word = (equals < 0 ? text : text.left(equals)).trimmed().toUpper();
    const QString value = equals < 0 ? QString() : text.mid(equals + 1);
    if (word == QLatin1String("FILE"))
        return {StartupArgument::Kind::File, value};
    if (word == QLatin1String("PATH"))
        return {StartupArgument::Kind::Path, value};
    if (word == QLatin1String("NEW_SET_UP"))
        return {StartupArgument::Kind::NewSetUp, {}};
    return {};
}

QString StartupArgumentDatabase(const StartupArgument& argument, const QString& currentDatabase)
{
    switch (argument.kind) {
    // Two cuts at the last separator of either style: "/data/FILES/SHOP/PRUX.FDB" becomes
    // "/data/FILES/SHOP", then "/data/FILES"; the value NEW then gives "/data/FILES/NEW/PRUX.FDB".
    case StartupArgument::Kind::File: {
        QString base = currentDatabase;
        // The folder of the current book's folder.
        for (int i = 0; i < 2; ++i)
            base = base.left(std::max(base.lastIndexOf(u'/'), base.lastIndexOf(u'\\')));
        return base + u'/' + argument.value + u'/' + DatabaseFile;
    }
    case StartupArgument::Kind::Path:
        if (argument.value.contains(DatabaseFile))
            return argument.value;
        return argument.value + (endsWithSeparator(argument.value) ? QString() : QStringLiteral("/")) + DatabaseFile;
    default:
        return {};
    }
}

DatabaseAddress ComposeDatabaseAddress(const QString& databaseServer, const QString& serverNetName,
                                       const QString& databaseName, const QString& thisComputer)
{
    if (!databaseServer.isEmpty())
        return {databaseServer + databaseName, false};
    if (!serverNetName.isEmpty() && serverNetName.compare(thisComputer, Qt::CaseInsensitive) != 0)
        return {serverNetName + u':' + databaseName, false};
    return {databaseName, true};
}

QString ExtractServerIpAndPort(const QString& databaseServer, QString& port)
{
    const qsizetype slash = databaseServer.indexOf(u'/');
    if (slash < 0) {
        port.clear();
        return databaseServer;
    }
    port = databaseServer.mid(slash + 1);
    // The slash stays with the first part, so result + port gives the input again: "host/3050:"
    // splits into "host/" and "3050:".
    return databaseServer.left(slash + 1);
}

bool IdleSyncDue(quint32 idleMs, const QDateTime& lastUpdate, const QDateTime& now)
{
    constexpr quint32 Hour = 60u * 60u * 1000u;
    constexpr quint32 FiveMinutes = 5u * 60u * 1000u;
    // The remainder restarts each hour: 61 idle minutes count as 1 and are refused, 65 count as 5
    // and pass.
    if (idleMs % Hour < FiveMinutes)
        return false;
    // The days since the last update in single precision: due after four
    // thousandths of a day (about six minutes).
    const float days = float(lastUpdate.msecsTo(now)) / float(24 * 60 * 60 * 1000);
    // An invalid date on either side makes msecsTo return 0, so nothing is due.
    return days * 1000.0f > 4.0f;
}

int ParseBranchNumber(const QString& text)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    // ok must be tested, since toInt also returns 0 on failure and 0 is a valid number here.
    return ok && number >= 0 ? number : -1;
}

QString MajorityAccountSignature(const QStringList& signatures)
{
    if (signatures.isEmpty())
        return QStringLiteral("00000");
    QString a = signatures.first();
    QString b = a;
    int i = 0;
    int j = 0;
    for (const QString& s : signatures) {
        if (s == a) {
            ++i;
        } else if (s == b) {
            // Reached only once b differs from a; until then the first test catches every match.
            ++j;
        } else if (i > j) {
            b = s;
            j = 1;
        } else {
            // A signature matching neither candidate replaces the one with the lower count, or a
            // on a tie, and starts at 1. X, Y, X, Z ends with X at 2 and Z at 1, so X is returned.
            a = s;
            i = 1;
        }
    }
    // A tie goes to b: X, Y returns Y.
    return i > j ? a : b;
}

QString DepDivOrgChartOf(const QString& signature)
{
    const QString padded = signature.leftJustified(5, u'0');
    const qsizetype department = padded.indexOf(u'1');
    const qsizetype division = padded.indexOf(u'2');
    if (department < 0 && division < 0)
        return {};
    // Positions decide the order: "00102" has 1 at index 2 and 2 at index 4, giving "12"; "02100"
    // gives "21".
    if (department >= 0 && (division < 0 || department < division))
        return division < 0 ? QStringLiteral("1") : QStringLiteral("12");
    return department < 0 ? QStringLiteral("2") : QStringLiteral("21");
}

QString FieldDisplayLabel(const QString& fieldName)
{
    QString label = fieldName.trimmed();
    for (qsizetype i = 1; i < label.size(); ++i) {
        const QChar c = label[i];
        // Read from the label being changed, so a "_" already turned into a blank keeps the next
        // letter upper case.
        const QChar before = label[i - 1];
        if (c == u'_')
            label[i] = u' ';
        else if (c >= u'A' && c <= u'Z' && before != u' ' && before != u'&')
            label[i] = c.toLower();
    }
    return label;
}

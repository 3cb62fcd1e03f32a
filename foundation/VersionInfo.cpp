/*
 * Turns a table fixed at build time into a sorted list of "name=value" lines and reads the short
 * record back out of that list. InitVersionInfo has to run before ShortVersionInfo is used; until
 * then its texts are empty and its major number is 0.
 */
#include "foundation/VersionInfo.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <array>

TShortVersionInfo ShortVersionInfo;

namespace {
struct VersionKey {
    const char* listedAs;
    const char* value;
};

// The program's version block (the build writes ORBLEK_VERSION).
constexpr std::array<VersionKey, 11> Block{{
    {"Company Name", "QUILLMERE"},
    {"Description", "ORBLEK accounting and business management"},
    {"File Version", ORBLEK_VERSION},
    {"Internal Name", "QUILLMERE ORBLEK"},
    {"Copyright", "QUILLMERE"},
    {"TradeMarks", ""},
    {"Original File Name", "ORBLEK"},
    {"Product Name", "ORBLEK"},
    {"Product Version", ORBLEK_VERSION},
    {"Comments", ""},
    {"Author", ""},
}};

bool isRunningProgram(const QString& FileName)
{
    if (FileName.isEmpty())
        return true;
    const QString program = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    // Canonical paths resolve links and relative parts, so different spellings of the program's
    // path compare equal.
    return !program.isEmpty() && QFileInfo(FileName).canonicalFilePath() == QFileInfo(program).canonicalFilePath();
}

QString listed(const QStringList& List, const char* name)
{
    // The "=" belongs to the prefix, so a name that merely begins another does not match. Keys
    // with blank values are not listed and come back empty.
    const QString prefix = QString::fromLatin1(name) + u'=';
    for (const QString& line : List) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return {};
}
}

bool GetVersionInfoList(QStringList& List, const QString& FileName)
{
    List.clear();
    if (!isRunningProgram(FileName)) {
        List << QStringLiteral("No FileVersionInfo found");
        return false;
    }
    int size = 0;
    // Adds the bytes of names and untrimmed values, without terminators. Keys left out of the list
    // count too: "Author" with no value adds 6.
    for (const VersionKey& key : Block)
        size += int(qstrlen(key.listedAs) + qstrlen(key.value));
    List << QStringLiteral("Size=") + QString::number(size);
    for (const VersionKey& key : Block) {
        const QString value = QString::fromUtf8(key.value).trimmed();
        if (!value.isEmpty())
            List << QString::fromLatin1(key.listedAs) + u'=' + value;
    }
    // Sorting moves "Size=" away from the front, so lines must be found by name and not by
    // position.
    List.sort();
    return true;
}

void InitVersionInfo()
{
    ShortVersionInfo = {};
    QStringList list;
    if (!GetVersionInfoList(list))
        return;
    ShortVersionInfo.ProductName = listed(list, "Product Name");
    ShortVersionInfo.VersionFullNo = listed(list, "Product Version");
    // "4.2.1" gives 4; text that is no number gives 0.
    ShortVersionInfo.VersionMajNo = ShortVersionInfo.VersionFullNo.section(u'.', 0, 0).toInt();
    const QString internal = listed(list, "Internal Name");
    const int blank = internal.indexOf(u' ');
    // "AB CD" has its blank at 2, so the text from 3 on, "CD", is the identifier.
    ShortVersionInfo.ProductId = blank < 0 ? internal : internal.mid(blank + 1);
}

/*
 * Small helpers for paths, folder listings, folder removal and the host name. Both listing
 * functions append to the caller's list without clearing it, so results of several calls can be
 * gathered.
 */
#include "foundation/FileUtil.h"

#include <QDir>
#include <unistd.h>

namespace FileUtil {

QString IncludeBackslash(const QString& Text)
{
    return Text.endsWith(u'/') ? Text : Text + u'/';
}

void ListFilesByMask(const QString& Folder, const QString& Mask, QStringList& List)
{
    QDir dir(Folder);
    dir.setFilter(QDir::Files | QDir::Hidden);
    dir.setNameFilters({Mask});
    dir.setSorting(QDir::Name | QDir::LocaleAware);
    for (const QString& name : dir.entryList())
        List << IncludeBackslash(Folder) + name;
}

void ListSubFolders(const QString& Folder, QStringList& List, bool FullPaths)
{
    const QDir dir(Folder);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        List << (FullPaths ? IncludeBackslash(IncludeBackslash(Folder) + name) : name);
}

void DeleteFolderTree(const QString& Folder)
{
    // QDir takes an empty path as the current directory, which would be deleted without this test.
    if (!Folder.isEmpty())
        QDir(Folder).removeRecursively();
}

QString GetComputerNameText()
{
    // The zeroed last byte is never offered to gethostname, so a truncated name still ends
    // properly.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return QString::fromLocal8Bit(name);
}

}

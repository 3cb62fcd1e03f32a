#pragma once

#include "platform/dataset/DataSetTypes.h"

#include <QString>
#include <functional>
#include <span>

class ClientDataSet;

// Small value lists that the program shows in the interface language, kept
// as client-dataset files (XML data packets, UTF-8) named with the prefix
// "ENG_" or "ARB_". A file is read when it can be; otherwise the list is
// built from the rows written into the program and saved under that name,
// so that the file can later be edited or translated without changing the
// program. A file that loads is used unchanged: nothing compares it with
// the built-in rows.

// A code with its English and Arabic texts; a null Arabic text: the code
// has no Arabic row.
struct BilingualRow {
    int code;
    const char* english;
    const char* arabic;
};

// "ARB_" or "ENG_".
QString LanguagePrefix(bool arabic);

// Loads DataSet, whose field definitions are set, from FileName. When that
// fails for any reason (no file, a damaged one, one whose fields do not fit
// the definitions), the dataset is created empty from its definitions with
// its change log off, AppendRows inserts the built-in rows, and the dataset
// is saved to FileName as an XML data packet, replacing what was there (a
// failing save raises, the dataset staying open with its rows). True when
// the list was built.
bool LoadOrBuildList(ClientDataSet& DataSet, const QString& FileName,
                     const std::function<void(ClientDataSet&)>& AppendRows);

// How a list is read and written when its file name is not the only
// spelling it may have on disk: the file to read (none: the list is built
// at once), and the format it is saved in under its file name.
struct ListFileOptions {
    QString readFrom;
    DataFormat format = DataFormat::Xml;
};
bool LoadOrBuildList(ClientDataSet& DataSet, const QString& FileName,
                     const std::function<void(ClientDataSet&)>& AppendRows, const ListFileOptions& Options);

// The file of the folder whose name is FileName in any letter case (the
// name itself first); empty when there is none.
QString FindFileAnyCase(const QString& Folder, const QString& FileName);

// Appends the rows of the language to a list whose first field is the code
// and whose second is the text, each row posted; rows without a text in the
// language are left out.
void AppendBilingualRows(ClientDataSet& DataSet, std::span<const BilingualRow> Rows, bool Arabic);

/*
 * Edits the company row held in the shared dataset dmMis->cdsCompany, which each function reaches
 * through company(), so the current row and its edit state are common to them all. A change
 * travels from an open edit through a post into the change log, and Save applies that log to the
 * database. Moving between the two language rows, or making the second, is refused while the log
 * holds anything. LoadPicture only fills the row, so its result still needs Save, whereas
 * CreateSecondLanguageCompanyRow applies its own row at once.
 */
#include "configuration/CompanyRecord.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QVariantList>

namespace CompanyRecord {
namespace {
ClientDataSet& company()
{
    return *dmMis->cdsCompany;
}

// The reference follows the dataset's current row: after a move or an append the same field shows
// the new row's value.
Field& column(const char* name)
{
    return company().fieldByName(QString::fromLatin1(name));
}

void refuseUnlessAllowed()
{
    if (!EditingIsAllowed())
        throw AppError(TranslateMessageText(QStringLiteral("A manager is needed to modify this info")));
}

bool editing()
{
    const DataSetState state = company().state();
    return state == DataSetState::Edit || state == DataSetState::Insert;
}

// The boxes' typing reaches the row; a changed row is posted, an unchanged
// one left.
void settle()
{
    if (editing())
        company().checkBrowseMode();
}

// Settling comes first so that typing still in an open edit is posted and counted; without it
// changeCount() could be 0 while the row holds unsaved input. The posted change stays in the log
// after the refusal, ready for Save or Cancel.
void refuseWhilePending()
{
    settle();
    if (company().changeCount() > 0)
        throw AppError(TranslateMessageText(QStringLiteral("Save or cancel the changes first")));
}

struct PictureColumns {
    const char* blob;
    const char* extension;
};

PictureColumns columnsOf(Picture picture)
{
    switch (picture) {
    case Picture::Header:
        return {"HEADER_IMAGE", "HEADER_FILE_EXT"};
    case Picture::Footer:
        return {"FOOTER_IMAGE", "FOOTER_FILE_EXT"};
    case Picture::Logo:
        break;
    }
    // Reached for Logo, which breaks out of the switch so that the function returns on every path.
    return {"LOGO", "LOGO_FILE_EXT"};
}

// The extension a picture file keeps, with its dot; a file named without
// one takes the format its content was read as.
QString extensionOf(const QString& path, const QByteArray& format, int size)
{
    const QString suffix = QFileInfo(path).suffix();
    // The cut counts the dot: with a size of 4, "photo.jpeg" keeps ".jpe".
    return (u'.' + (suffix.isEmpty() ? QString::fromLatin1(format) : suffix)).left(size);
}
}

// Level 3 may edit from any branch; level 2 may in branch 0 but not in branch 5; level 1 may in
// neither.
bool CompanyEditRule(int securityLevel, int branchId)
{
    return securityLevel > 2 || (securityLevel == 2 && branchId == 0);
}

bool EditingIsAllowed()
{
    // Tested before the employee row, so the administrator may edit even when cdsCurEmp is closed
    // or empty.
    if (CurUserIsDbAdmin)
        return true;
    const ClientDataSet& user = *dmMis->cdsCurEmp;
    if (!user.active() || user.isEmpty())
        return false;
    return CompanyEditRule(user.fieldByName(QStringLiteral("SECURITY_LEVEL")).asInteger(),
                           user.fieldByName(QStringLiteral("BRANCH_ID")).asInteger());
}

bool Pending()
{
    const ClientDataSet& rows = company();
    if (!rows.active())
        return false;
    // An edit merely opened by OpenForEditing does not count until a field is modified, but an
    // insert counts even when untouched.
    return rows.state() == DataSetState::Insert || (rows.state() == DataSetState::Edit && rows.modified())
           || rows.changeCount() > 0;
}

bool Save()
{
    refuseUnlessAllowed();
    ClientDataSet& rows = company();
    settle();
    // With an empty log nothing is sent and the result is true; otherwise success means
    // applyUpdates reported no errors.
    return rows.changeCount() == 0 || rows.applyUpdates(0) == 0;
}

void Cancel()
{
    ClientDataSet& rows = company();
    // The open edit is left first, then the log is emptied, so neither typed nor posted changes
    // remain.
    if (editing())
        rows.cancel();
    rows.cancelUpdates();
}

void OpenForEditing()
{
    ClientDataSet& rows = company();
    if (!rows.active())
        rows.open();
    if (!EditingIsAllowed()) {
        // An edit opened for a user who may not change the row is left.
        if (rows.state() == DataSetState::Edit && !rows.modified())
            rows.cancel();
        return;
    }
    if (editing())
        return;
    if (rows.isEmpty())
        rows.append();
    else
        rows.edit();
}

bool HasSecondLanguageRow()
{
    return company().active() && company().recordCount() > 1;
}

void CreateSecondLanguageCompanyRow()
{
    refuseUnlessAllowed();
    ClientDataSet& rows = company();
    refuseWhilePending();
    // An empty table is refused too, since there is no row to copy.
    if (rows.isEmpty() || HasSecondLanguageRow())
        throw AppError(TranslateMessageText(QStringLiteral("Only 2 company data records can be added")));
    const Field& book = column("BOOK_LOCATION");
    // The "2" needs one free character: with a size of 20, a name of 20 characters is refused and
    // one of 19 passes. A size of 0 is taken as no limit.
    if (book.size() > 0 && book.asString().size() >= book.size())
        throw AppError(TranslateMessageText(QStringLiteral("The company book name leaves no room for the second language row")));
    // The values are copied out before append(), because afterwards the fields belong to the new,
    // empty row.
    QVariantList values;
    for (int i = 0; i < rows.fieldCount(); ++i)
        values.append(rows.field(i).value());
    rows.append();
    try {
        for (int i = 0; i < rows.fieldCount(); ++i) {
            Field& field = rows.field(i);
            // Fields of other kinds are not stored in the row and are skipped; values keeps an
            // entry for them so that the index i matches in both loops.
            if (field.fieldKind() == FieldKind::Data)
                field.setValue(values[i]);
        }
        Field& location = column("BOOK_LOCATION");
        location.setAsString(location.asString() + u'2');
        rows.post();
        if (rows.applyUpdates(0) > 0)
            throw AppError(TranslateMessageText(QStringLiteral("The second language row was not saved")));
    } catch (...) {
        // The log was empty on entry, so this drops nothing but the new row, whether it failed at
        // the post or at the apply.
        Cancel();
        throw;
    }
}

void MoveToOtherLanguageRow()
{
    ClientDataSet& rows = company();
    refuseWhilePending();
    if (!HasSecondLanguageRow())
        return;
    // Row numbers start at 1: from row 2 of 2 it goes to the first, from row 1 to the next.
    if (rows.recNo() >= rows.recordCount())
        rows.first();
    else
        rows.next();
}

void LocateMainCompanyRow()
{
    ClientDataSet& rows = company();
    if (!HasSecondLanguageRow() || editing())
        return;
    // The names are gathered by row number with valueAt, so the current row moves only once a main
    // row is found.
    QStringList locations;
    for (int row = 1; row <= rows.recordCount(); ++row)
        locations.append(rows.valueAt(row, column("BOOK_LOCATION")).toString());
    for (int row = 1; row <= locations.size(); ++row) {
        const QString& location = locations[row - 1];
        if (location == QLatin1String("NOT APPLICABLE"))
            continue;
        // A row is the main one when another carries its name plus "2", or when its own name does
        // not end in "2". With "BOOK2" and "BOOK" the first fails both tests and the second is
        // chosen; with "BOOK2" and "BOOK22" the first test picks "BOOK2", though it ends in "2"
        // itself. When no row qualifies the current one stays.
        if (locations.contains(location + u'2') || !location.endsWith(u'2')) {
            rows.setRecNo(row);
            return;
        }
    }
}

void LoadPicture(Picture picture, const QString& path)
{
    refuseUnlessAllowed();
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    // The picture is decoded only as a test; what gets stored is the file's own bytes, read below.
    // Both reads come before the row is put into edit, so a failure leaves it untouched.
    if (reader.read().isNull())
        throw AppError(TranslateMessageText(QStringLiteral("The file is not a picture")) + QStringLiteral(": ")
                       + reader.errorString());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(TranslateMessageText(QStringLiteral("The file could not be read")) + QStringLiteral(": ")
                       + file.errorString());
    const QByteArray bytes = file.readAll();
    ClientDataSet& rows = company();
    if (!editing())
        rows.edit();
    const PictureColumns columns = columnsOf(picture);
    Field& extension = column(columns.extension);
    column(columns.blob).setAsBytes(bytes);
    extension.setAsString(extensionOf(path, format, extension.size() > 0 ? extension.size() : 10));
}

QImage PictureOf(Picture picture)
{
    if (!company().active() || company().isEmpty())
        return {};
    return QImage::fromData(column(columnsOf(picture).blob).asBytes());
}

bool CurrencyChangeNeedsConfirmation()
{
    if (!company().active() || company().isEmpty() || column("CURRENCY_ID").isNull())
        return false;
    // One row is enough to prove that vouchers exist, so the query stops at the first instead of
    // counting them.
    DbQuery vouchers(dmMis->sqlConn, QStringLiteral("SELECT FIRST 1 1 FROM JOURNAL_VOUCHERS"));
    vouchers.open();
    return !vouchers.eof();
}

void ChangeMailPassword(const QString& password)
{
    refuseUnlessAllowed();
    dmMis->SetMailSenderPasWrd(u'C', 0, password);
}

}

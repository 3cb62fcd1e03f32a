/*
 * Does the work behind the configuration pages: permission checks, key sequences, the choice of
 * database path and server, date patterns, and the final save. Save writes the option rows and the
 * company row in one transaction and turns to the settings sections after the commit. It stores
 * the connection as given, so AcceptConnection has to come first. The code shares the global
 * ConfigRec and SavedConfigRec and the datasets of dmMis, whose current row moves with a lookup.
 */
#include "configuration/ConfigHost.h"

#include "configuration/CompanyWideConfig.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DialogSeam.h"
#include "startup/CompanyBooks.h"
#include "startup/MisDm.h"

#include <QDate>

using namespace Globals;

namespace ConfigHost {

namespace {
// The two option rows use the same columns differently: in the discount row STATUS holds the
// handling and ST_GROUP is 0, in the VAT row STATUS holds a day number and ST_GROUP the interval.
const QString Description = QStringLiteral("DESCRIPTION");
const QString Status = QStringLiteral("STATUS");
const QString Group = QStringLiteral("ST_GROUP");
const QString DiscountRow = QStringLiteral("CustOnTimePayDiscount");
const QString VatRow = QStringLiteral("LastVATsubmission");

TdmMis& mis()
{
    if (!dmMis)
        throw AppError(QStringLiteral("The company data is not open"));
    return *dmMis;
}

const KeyTable& keyTable(int index, const char* unchosen)
{
    if (index < 0 || index >= KeyTableCount)
        throw AppError(TranslateMessageText(QString::fromLatin1(unchosen)));
    return KeyTables()[size_t(index)];
}

// The option row's column, or 0 without the row.
int optionValue(const QString& row, const QString& column)
{
    ClientDataSet& options = *mis().cdsGlobalConfigData;
    if (!options.active())
        options.open();
    return options.locate(Description, row, LocateOption::CaseInsensitive) ? options.fieldByName(column).asInteger() : 0;
}

// The row found by its name in edit state, or a new one with that name.
void editOption(ClientDataSet& options, const QString& row)
{
    if (options.locate(Description, row, LocateOption::CaseInsensitive)) {
        options.edit();
        return;
    }
    options.append();
    options.fieldByName(Description).setAsString(row);
}

void writeOperatingRows(const OperatingChange& change)
{
    ClientDataSet& options = *mis().cdsGlobalConfigData;
    if (!options.active())
        options.open();
    editOption(options, DiscountRow);
    options.fieldByName(Status).setAsInteger(change.discountHandling);
    options.fieldByName(Group).setAsInteger(0);
    options.post();
    // The date of the last submission belongs to the period close.
    const bool newVatRow = !options.locate(Description, VatRow, LocateOption::CaseInsensitive);
    // newVatRow has to be known by now: editOption appends a missing row, after which a new row
    // and an old one look the same. A new row starts with today's day number, an existing one
    // keeps its STATUS.
    editOption(options, VatRow);
    if (newVatRow)
        options.fieldByName(Status).setAsInteger(toDayNumber(QDate::currentDate()));
    options.fieldByName(Group).setAsInteger(change.vatInterval);
    options.post();
    // SetGlobalOperatingConfig writes the operating values of ConfigRec and
    // applies the rows; the caller puts ConfigRec back on a failure.
    ConfigRec.Operating = change.values;
    mis().SetGlobalOperatingConfig();
}

void applyCompanyRow()
{
    ClientDataSet& company = *mis().cdsCompany;
    // Ends an open edit first, so that changeCount counts it. No refused row is tolerated, and
    // raising here makes Save roll back the option rows written just before.
    company.checkBrowseMode();
    if (company.changeCount() > 0 && company.applyUpdates(0) > 0)
        throw AppError(TranslateMessageText(QStringLiteral("The company data could not be saved")));
}

// Drops what the datasets hold unwritten after a failed save: the book
// stayed as it was, so do they.
void forgetOptionEdits()
{
    ClientDataSet& options = *mis().cdsGlobalConfigData;
    // cancel drops a row still being edited, cancelUpdates the rows posted but not applied; a
    // failure can come at either point. The company dataset is not touched here.
    options.cancel();
    options.cancelUpdates();
    ClientDataSet& strings = *mis().cdsGlobalConfigDetails;
    strings.cancel();
    strings.cancelUpdates();
}
}

bool MayConfigure()
{
    return CompanyWideConfig::CurrentUserMayEdit();
}

void CheckMayConfigure()
{
    if (!MayConfigure())
        throw AppError(TranslateMessageText(QStringLiteral("A manager is needed to modify this info")));
}

const std::array<KeyTable, KeyTableCount>& KeyTables()
{
    // A table's position is its index in PeekKey and SetKey. KeyTableCount must match the list:
    // with fewer entries than the count, the rest would hold null pointers that the range check in
    // keyTable lets through.
    static const std::array<KeyTable, KeyTableCount> tables = {{
        {"Journal vouchers", "JOURNAL_VOUCHERS"},
        {"Accounts", "ACCOUNTS"},
        {"Vendors", "VENDORS"},
        {"Vendor Invoices", "VENDOR_INVOICES"},
        {"Purchase orders", "PURCHASE_ORDERS"},
        {"Customer returns", "CREDIT_NOTES"},
        {"Checks", "CHECKS"},
        {"Electronic Payment", "BANK_TRANSFERS"},
        {"Customers", "CUSTOMERS"},
        {"Customer invoices", "CUST_INVOICES"},
        {"Sale Orders", "SALE_ORDERS"},
        {"Purchase returns", "DEBIT_MEMOS"},
        {"Payments", "PAYMENTS"},
        {"Parts", "PARTS"},
        {"Part receipts", "RECEIPTS"},
        {"Part shipments", "SHIPMENTS"},
        {"Banks", "BANKS"},
        {"Currency", "CURRENCY"},
        {"Pay Checks", "PA_PAYMENT_CHECKS"},
        {"Evaluations", "PA_EMP_INCREASES"},
        {"Beneficiaries", "BENEFICIAIES"},
        {"Projects", "PROJECTS"},
        {"Products", "PRODUCTIONS"},
        {"Costs", "COSTS"},
        {"Jobs", "JOBS"},
        {"Material request", "MATERIAL_REQUSITIONS"},
        {"Material order", "OS_MATERIAL_REQUSITIONS"},
        {"Teller", "TELLER_SHIFTS"},
        {"Cash Invoice", "CASH_CUST_INVOICES"},
    }};
    return tables;
}

qint64 PeekKey(int index)
{
    const KeyTable& table = keyTable(index, "Select a table");
    return mis().PeekNextTableKey(QString::fromLatin1(table.table));
}

bool SetKey(int index, qint64 value)
{
    CheckMayConfigure();
    if (value <= 0)
        throw AppError(TranslateMessageText(QStringLiteral("Key has to be positive")));
    const QString table = QString::fromLatin1(keyTable(index, "Select a table first").table);
    DialogSeam& dialogs = Dialogs::instance();
    // With a next key of 620 and a value of 500 both questions are asked; with a next key of 400
    // just the second. An answer other than Yes leaves before the sequence is touched.
    if (mis().PeekNextTableKey(table) > value
        && dialogs.askYesNoCancel({}, TranslateMessageText(QStringLiteral(
                                              "Old key is > the new key, Sure you want to change the key sequence of table: "))
                                          + table)
               != DialogAnswer::Yes)
        return false;
    if (dialogs.askYesNoCancel({}, TranslateMessageText(QStringLiteral("Sure you want to change the key sequence of table: "))
                                       + table)
        != DialogAnswer::Yes)
        return false;
    // The minus sign asks for a new sequence instead of the next key, 500 going in as -500; this
    // is why 0 and negative values are refused above.
    mis().GetNextTableKey(table, -value);
    return true;
}

std::optional<ListedBook> BookOfPath(ClientDataSet& list, const QString& path)
{
    const QString book = GetCompBookNameFromDbFilePath(path);
    const QString base = GetBasePathFromDbFilePath(ConfigRec.App.DatabaseName);
    if (book.isEmpty() || base.isEmpty() || book == u"." || book == u".." || !list.active())
        return std::nullopt;
    if (!list.locate(QStringLiteral("BOOK_LOCATION"), book, LocateOption::CaseInsensitive))
        return std::nullopt;
    ListedBook listed{list.fieldByName(QStringLiteral("NAME")).asString(),
                      list.fieldByName(QStringLiteral("BOOK_LOCATION")).asString()};
    // The book name alone does not prove the path, which could lie in another folder. It is
    // rebuilt from the base folder and the list's spelling and has to match exactly, although the
    // lookup above ignores case.
    if (path != BookDatabasePath(base, listed.book))
        return std::nullopt;
    return listed;
}

bool AcceptBookPath(ClientDataSet& list, const QString& shownPath, const QString& path)
{
    // An unchanged path passes even when the list does not hold its book, so other settings can
    // still be stored.
    if (path == shownPath || BookOfPath(list, path))
        return true;
    Dialogs::instance().showMessage(
        DialogKind::Message, {},
        TranslateMessageText(QStringLiteral(
            "What you entered is not correct, Enter a correct book location path or revert to the old settings")));
    return false;
}

bool AcceptConnection(ClientDataSet& list, const TAppConfigRec& shown, const TAppConfigRec& app, TCompConfigRec& company)
{
    if (!AcceptBookPath(list, shown.DatabaseName, app.DatabaseName))
        return false;
    if (app.DatabaseName != shown.DatabaseName) {
        // The optional holds a book here: the path differs from the shown one, so AcceptBookPath
        // can have passed it just by finding the book.
        const ListedBook listed = *BookOfPath(list, app.DatabaseName);
        company.CompanyName = listed.name;
        company.CompBookLocation = listed.book;
    }
    if (app.DatabaseServer.trimmed().compare(shown.DatabaseServer.trimmed(), Qt::CaseInsensitive) != 0
        && !Dialogs::instance().askYesNo(
            {}, TranslateMessageText(QStringLiteral("The stored login will be sent to the server: ")) + app.DatabaseServer
                    + u'\n' + TranslateMessageText(QStringLiteral("Go on?"))))
        return false;
    return true;
}

QString BuildDatePattern(QChar first, QChar second, QChar separator)
{
    // 'D' and 'M' with '/' give DMY and so D/M/Y. A second letter that fits no case falls to the
    // other order: 'D' twice gives D/Y/M.
    QString letters;
    if (first == u'D')
        letters = second == u'M' ? QStringLiteral("DMY") : QStringLiteral("DYM");
    else if (first == u'M')
        letters = second == u'D' ? QStringLiteral("MDY") : QStringLiteral("MYD");
    else
        letters = second == u'D' ? QStringLiteral("YDM") : QStringLiteral("YMD");
    return QString(letters[0]) + separator + letters[1] + separator + letters[2];
}

std::array<QChar, 3> DateComponents(const QString& pattern)
{
    // The second component sits at position 2, behind a one-character separator: D/M/Y has M there
    // and gives D, M, Y. A missing character stays null and matches nothing, so an empty pattern
    // ends as Y, D, M.
    const QChar first = pattern.isEmpty() ? QChar() : pattern[0].toUpper();
    const QChar third = pattern.size() < 3 ? QChar() : pattern[2].toUpper();
    if (first == u'D')
        return third == u'M' ? std::array<QChar, 3>{u'D', u'M', u'Y'} : std::array<QChar, 3>{u'D', u'Y', u'M'};
    if (first == u'M')
        return third == u'D' ? std::array<QChar, 3>{u'M', u'D', u'Y'} : std::array<QChar, 3>{u'M', u'Y', u'D'};
    return third == u'M' ? std::array<QChar, 3>{u'Y', u'M', u'D'} : std::array<QChar, 3>{u'Y', u'D', u'M'};
}

int DiscountHandling()
{
    return optionValue(DiscountRow, Status);
}

int VatInterval()
{
    return optionValue(VatRow, Group);
}

void Save(const Changes& changes)
{
    CheckMayConfigure();
    // Copied before anything is written, because writeOperatingRows already puts the new values
    // into ConfigRec inside the transaction.
    const TConfigRec before = ConfigRec;
    try {
        DbTransactionScope transaction(mis().sqlConn);
        if (changes.operating)
            writeOperatingRows(*changes.operating);
        if (changes.companyRow)
            applyCompanyRow();
        transaction.commit();
    } catch (...) {
        // The transaction scope has ended by now, so the rows are rolled back before the records
        // in memory are restored.
        ConfigRec = before;
        forgetOptionEdits();
        throw;
    }
    // The settings sections lie outside the transaction and could not be rolled back with it,
    // hence they are written here, after the commit.
    if (changes.operating) {
        ConfigRec.Operating = changes.operating->values;
        if (!ConfigRec.Operating.UseOriginalDateFormat)
            SetDateDisplayFormat(ConfigRec.Operating.DateDispFormat);
        WriteOperatingConfig();
    }
    if (changes.app) {
        ConfigRec.App = *changes.app;
        SavedConfigRec.App = ConfigRec.App;
        WriteAppConfig();
        SetDateSeparatorFromFormat();
    }
    if (changes.comp) {
        ConfigRec.Comp = *changes.comp;
        SavedConfigRec.Comp = ConfigRec.Comp;
        WriteCompanyConfig();
    }
}

}

/*
 * Looks for required accounts and settings that are still empty, fills what a setup text gives,
 * and sends the user to the screen where the rest is entered. CheckWorkBookConfiguration runs the
 * checks in order: company, branch, currency, banks, lookup tables. Missing accounts bring a
 * warning and the opening goes on; a declined bank question stops it. The checks work on the
 * shared datasets of dmMis, dmMain and dmReport and move their current rows. LastMissing holds the
 * lines of the latest account or bank check, as each of these clears it on entry.
 */
#include "shell/WorkBookChecks.h"

#include "foundation/AcceptDefault.h"
#include "foundation/ApplicData.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/DialogSeam.h"
#include "shell/ShellModules.h"
#include "shell/ShellRights.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QFile>
#include <QLocale>
#include <QStringDecoder>

namespace {
const QString UserConfig = QStringLiteral("USER_CONFIG");

bool missing(const Field& field)
{
    // A number 0 counts as set; a text of blanks does not.
    return field.isNull() || (field.dataType() == FieldType::String && field.asString().trimmed().isEmpty());
}

void editRow(ClientDataSet& dataSet)
{
    // A row already being edited or inserted is left as it is, so pending values are kept.
    if (dataSet.state() == DataSetState::Browse)
        dataSet.edit();
}

// Posts a pending edit and applies the change log; refused rows go to the
// dataset's own reconcile handling and the checks go on.
void saveRow(ClientDataSet& dataSet)
{
    // Posting comes first: it moves the edit into the change log, which the next test counts.
    if (dataSet.editing())
        dataSet.post();
    if (dataSet.changeCount() > 0)
        dataSet.applyUpdates(0);
}

void warnMissingAccounts(const QString& key)
{
    fmWarning->ShowConfirmationAgain(
        TranslateMessageText(QStringLiteral("Some of the required accounts are missing.")) + u' '
            + TranslateMessageText(
                QStringLiteral("If you enter a journal voucher that requires a pre-set accounts which are not set, errors will occur!!!")),
        key, UserConfig);
}

// The callers read true as Yes. The key tells the questions apart, so a new question needs a key
// of its own.
bool askSilenceable(const QString& topic, const char* key)
{
    TfmAcceptDefault question;
    return question.SelectOrSetDefaultAction(topic, QString::fromLatin1(key), UserConfig);
}

// ---- The company's default accounts ----

enum class Fill { None, Account, Currency, Number, Decimal };
// What an answer does to a missing item. None lists it without asking, YesAdds lists it on Yes,
// NoAdds on No. NoAdds also marks the part accounts: it adds the sentence about manual entry to
// the question and puts a blank before the lines after the first.
enum class Ask { None, YesAdds, NoAdds };

// One company or branch field to test. An item is passed over when its application is not listed,
// when it needs departments or divisions and there are none, or when its dataset is closed or
// empty. The key counts just where ask is not None.
struct CompanyItem {
    int application;
    bool withOrganisation; // only with departments or divisions
    bool onBranch;         // a field of the current branch row
    const char* field;
    const char* line;      // in the interface language
    Ask ask;
    const char* key;
    Fill fill;
};

// The order here is the order of the questions and of the lines shown. The field names must exist
// in the company dataset, or in the branches where onBranch is set, since the loop reads them by
// name. COMPONENT_LOCATION has Fill::None: it is listed but never filled.
constexpr CompanyItem CompanyItems[] = {
    {1, false, false, "CURRENCY_ID", "Edit company info because CURRENCY ID is missing", Ask::None, nullptr, Fill::Currency},
    {1, false, false, "ACCRUED_INCOME_TAX_ACC",
     "If tax is implemented: Edit company info because the company accrued income tax account is not set", Ask::YesAdds,
     "ReConfirmCompanyIncomeTaxesAcc", Fill::Account},
    {1, false, false, "INCOME_TAX_ACC", "Edit company info because the company accrued income tax account is not set",
     Ask::None, nullptr, Fill::Account},
    {1, false, false, "COMPONENT_LOCATION", "Edit company account component location and separator location", Ask::None,
     nullptr, Fill::None},
    {1, false, false, "INCOME_SUMMARY", "Edit company info because the company income summary account is not set",
     Ask::None, nullptr, Fill::Account},
    {1, false, false, "DIVIDEND", "Edit company info because the company dividend account is not set", Ask::None, nullptr,
     Fill::Account},
    {1, false, false, "RETAINED_EARNINGS", "Edit company info because the company retained earnings account is not set",
     Ask::None, nullptr, Fill::Account},
    {1, true, false, "TRANSFER_FINAN_ID", "Edit company info because the company Inter Department Transfer account is not set",
     Ask::None, nullptr, Fill::Account},
    {1, true, false, "TRANSFER_GAIN_LOSE_FINAN_ID",
     "Edit company info because the company Inter department transfer gain/loss account is not set", Ask::None,
     nullptr, Fill::Account},
    {1, true, true, "INT_DEP_TRANS_COMM_RATE",
     "Edit company info because the company Inter department transfer commission rate account is not set", Ask::None,
     nullptr, Fill::Decimal},
    {4, false, false, "PRICE_FACTOR", "Edit company info because PRICE_FACTOR is missing", Ask::YesAdds,
     "ReConfirmCompanyPricingFactor", Fill::Decimal},
    {4, false, false, "COST_CALC_METHOD", "Edit company info because INVENTORY COST METHOD is missing", Ask::None, nullptr,
     Fill::Number},
    {4, false, false, "VEND_PART_INVENTORY_ACC", "The company Vendor Part Inventory Account is missing", Ask::NoAdds,
     "ReConfirmCompanyVendPartInvAcc", Fill::Account},
    {4, false, false, "PROD_PART_INVENTORY_ACC", "The company Product Part Inventory Account is missing", Ask::NoAdds,
     "ReConfirmCompanyProdPartInvAcc", Fill::Account},
    {4, false, false, "VEND_PART_SALE_COST_ACC", "The company Vendor Part Cost of Sale Account is missing", Ask::NoAdds,
     "ReConfirmCompanyVendPartCostAcc", Fill::Account},
    {4, false, false, "PROD_PART_SALE_COST_ACC", "The company Product Part Cost of Sale Account is missing", Ask::NoAdds,
     "ReConfirmCompanyProdPartCostAcc", Fill::Account},
    {4, false, false, "VEND_PART_SALE_ACC", "The company Vendor Part Sale Account is missing", Ask::NoAdds,
     "ReConfirmCompanyVendPartSaleAcc", Fill::Account},
    {4, false, false, "PROD_PART_SALE_ACC", "The company Product Part Sale Account is missing", Ask::NoAdds,
     "ReConfirmCompanyProdPartSaleAcc", Fill::Account},
    {10, false, false, "POS_CASH_TRANSFER_ACC", "The company POS cash float transfer account", Ask::None, nullptr,
     Fill::Account},
    {10, false, false, "POS_CHEQUE_TILL_ACC", "The company POS tiller cheque account", Ask::None, nullptr, Fill::Account},
    {10, false, false, "POS_CASH_TILL_ACC", "The company POS tiller cash account", Ask::None, nullptr, Fill::Account},
    {10, false, false, "POS_CRED_CARD_TILL_ACC", "The company POS Teller Credit Card account", Ask::None, nullptr,
     Fill::Account},
    {10, false, false, "POS_VOUCHER_TILL_ACC", "The company POS tiller voucher account", Ask::None, nullptr, Fill::Account},
    {9, false, false, "WORK_IN_PROCESS_ACC", "JOB COSTING Work in progress account ", Ask::None, nullptr, Fill::Account},
    {9, false, false, "SERVICE_SALE_ACC", "JOB COSTING service sale account", Ask::None, nullptr, Fill::Account},
    {9, false, false, "SERVICE_SALE_COST_ACC", "JOB COSTING service cost of sale  account", Ask::None, nullptr,
     Fill::Account},
    {9, false, false, "FACTORY_OVERHEAD_ACC", "Job Costing: FACTORY OVERHEAD ACC", Ask::None, nullptr, Fill::Account},
    {8, false, false, "SALARIES_PAYABLE_ACC", "Payroll: SALARIES_PAYABLE_ACC  account ", Ask::None, nullptr, Fill::Account},
    {8, false, false, "SALARIES_AND_WAGES_ACC", "Payroll: SALARIES_AND_WAGES_ACC  account", Ask::None, nullptr,
     Fill::Account},
};

// The value the fill list gives the field: the text after "=" on the line
// of that name (letter case ignored); empty when there is none.
QString listedValue(const QStringList& fillList, const char* field)
{
    const QString name = QString::fromLatin1(field);
    for (const QString& line : fillList) {
        const qsizetype equals = line.indexOf(u'=');
        // The first line with the name wins, even with nothing after the "=". " income_tax_acc =
        // 2150 " gives "2150" for INCOME_TAX_ACC; a line that begins with "=" has no name and is
        // passed over.
        if (equals > 0 && line.left(equals).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

bool rowExists(ClientDataSet* dataSet, const char* key, qint64 value)
{
    // The lookup returns the key column, so null means no such row. A closed or absent dataset
    // counts as having no row, and then the account is not filled.
    return dataSet && dataSet->active()
           && !dataSet->lookup(QString::fromLatin1(key), value, QString::fromLatin1(key)).isNull();
}

// Sets the field from the fill list when the list gives a usable value: a
// whole number (a decimal number for the rates) and, for an account, an
// existing financial category (for the currency, an existing currency).
void fillFromList(Field& field, const QStringList& fillList, Fill fill)
{
    const QString text = listedValue(fillList, qPrintable(field.fieldName()));
    if (text.isEmpty() || fill == Fill::None)
        return;
    bool ok = false;
    if (fill == Fill::Decimal) {
        // The C locale reads "1.5" with a decimal point whatever the user's language is.
        const double value = QLocale::c().toDouble(text, &ok);
        if (ok)
            field.setAsFloat(value);
        return;
    }
    const qint64 value = text.toLongLong(&ok);
    // Text such as "2150.5" or "abc" is no whole number and leaves the field as it was.
    if (!ok)
        return;
    if (fill == Fill::Account && !rowExists(dmMain->cdsFinancial, "FINANCIAL_ID", value))
        return;
    if (fill == Fill::Currency && !rowExists(dmMain->cdsCurrency, "CURRENCY_ID", value))
        return;
    field.setAsLargeInt(value);
}

bool companyHasOrganisation()
{
    return (dmMis->cdsDepartments && dmMis->cdsDepartments->hasRows()) || (dmMis->cdsDivisions && dmMis->cdsDivisions->hasRows());
}

// ---- Currency accounts ----

struct CurrencyItem {
    int application;
    const char* field;
    const char* text;
    const char* key; // asked: No adds the line
};

// An item without a key is listed with no question. For the others Yes means going on without the
// account and leaves the line out.
constexpr CurrencyItem CurrencyItems[] = {
    {3, "ACC_REC_ACCOUNT_ID", "Currency Account Receivable account financial component is missing", nullptr},
    {3, "ACC_REC_DIS_ACC_ID", "Currency Account Receivable discount account financial component is missing",
     "ReConfirmCurrencyAcRecDis"},
    {3, "DEF_ACC_REC_WRITE_OFFS", "Currency Write Off Account is missing", "ReConfirmCurrencyWriteOff"},
    {2, "ACC_PAY_ACCOUNT_ID", "Currency Account Payable account is missing", nullptr},
    {2, "ACC_PAY_DIS_ACC_ID", "Currency Account Payable discount account is missing", "ReConfirmCurrencyAcPayDis"},
    {10, "CASH_ACCOUNT_ID", "Currency Cash Customer account is missing", nullptr},
};

// The currency's name before the text of its missing account, the word
// they share said once: "Company Main Currency" and "Currency Write Off
// Account is missing" read "Company Main Currency Write Off Account is
// missing".
QString currencyLine(QString name, const QString& text)
{
    const QString first = text.section(u' ', 0, 0);
    // The blank before the word makes sure a whole word is cut. "Company Main Currency" ends in "
    // Currency", so 8 + 1 characters go and "Company Main" is left; a name that is just "Currency"
    // stays whole.
    if (!first.isEmpty() && name.endsWith(u' ' + first, Qt::CaseInsensitive))
        name.chop(first.size() + 1);
    return name + u' ' + text;
}

// ---- Lookup tables ----

// Appends a row to the lookup list with the description the user gives
// (the list numbers it and applies it); its CODE.
QVariant addLookupValue(ClientDataSet& list, const char* caption, const char* prompt, const char* preset)
{
    // Asked before the append, so no half-made row is open while the dialog waits.
    const QString value = Dialogs::instance().inputText(TranslateMessageText(QString::fromLatin1(caption)),
                                                        TranslateMessageText(QString::fromLatin1(prompt)),
                                                        QString::fromLatin1(preset));
    list.append();
    list.fieldByName(QStringLiteral("DESCRIPTION")).setAsString(value);
    list.post();
    saveRow(list);
    // Read after the save, while the new row is still current, because the list numbers its rows
    // itself.
    return list.fieldByName(QStringLiteral("CODE")).value();
}

struct LookupFill {
    ClientDataSet* list;
    const char* caption;
    const char* prompt;
    const char* preset;
    const char* column; // the records' column that takes the new CODE
};

// Gives every record the new value of each empty list, and posts it.
void fillRecords(ClientDataSet* records, std::initializer_list<LookupFill> fills)
{
    // Without records no question is asked, and an empty list stays empty.
    if (!(records && records->hasRows()))
        return;
    QList<std::pair<QString, QVariant>> values;
    for (const LookupFill& fill : fills) {
        // Lists that already have rows are left alone, and so are their columns in the records.
        if (fill.list && fill.list->active() && fill.list->isEmpty())
            values.append({QString::fromLatin1(fill.column), addLookupValue(*fill.list, fill.caption, fill.prompt, fill.preset)});
    }
    if (values.isEmpty())
        return;
    // The new codes are collected before this pass, so each record is edited and posted once even
    // when two lists were empty. The column is overwritten without a look at its old value: the
    // list had no row that value could name.
    for (records->first(); !records->eof(); records->next()) {
        records->edit();
        for (const auto& [column, code] : values)
            records->fieldByName(column).setValue(code);
        records->post();
    }
    if (records->changeCount() > 0)
        records->applyUpdates(0);
}

bool isEmptyList(ClientDataSet* list)
{
    // An absent or closed list counts as empty here, while fillRecords passes such a list over.
    return !list || !list->active() || list->isEmpty();
}
}

// The screens are callbacks the caller may leave unset; each is tested before it is called.
// Without HostFrame the account checks still collect LastMissing and warn.
TWorkBookChecks::TWorkBookChecks(TWorkBookCheckScreens screens) : m_screens(std::move(screens))
{
}

// Reads the "FIELD=value" lines that can fill company fields. When the file cannot be opened the
// list has one line whose name matches no field in the table, so nothing is filled and the checks
// still run.
QStringList TWorkBookChecks::FillList()
{
    QFile file(ApplicData::TxtFolder() + QStringLiteral("CO_ACC_SETUP.TXT"));
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("dummy=dummy")};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (QString& line : lines)
        line = line.trimmed();
    lines.removeAll(QString());
    return lines;
}

void TWorkBookChecks::listAndShow(const QString& frameClass, const QStringList& lines, const QString& warningKey)
{
    LastMissing = lines.join(u'\n');
    if (m_screens.HostFrame)
        m_screens.HostFrame(frameClass, LastMissing);
    warnMissingAccounts(warningKey);
}

// Walks the table, asks where the item says so, fills what the fill list gives and lists the item.
// A field filled here is listed all the same, so the user sees what was missing. With application
// 4 listed and VEND_PART_SALE_ACC empty, the answer No fills the field if the list has a usable
// value and lists it; Yes does neither. The result is true on each path, so a missing account does
// not stop the opening.
bool TWorkBookChecks::CheckCompanyDefaultAccounts(const QStringList& FillList)
{
    LastMissing.clear();
    ClientDataSet& company = *dmMis->cdsCompany;
    ClientDataSet& branches = *dmMis->cdsBranches;
    if (!company.active() || company.isEmpty())
        return true;
    // The item with onBranch set reads the current branch row, so this must come before the loop.
    dmMis->LocateCurUserBranch();
    editRow(company);
    QStringList lines;
    bool firstInventoryLine = true;
    for (const CompanyItem& item : CompanyItems) {
        if (!ApplicationInList(item.application) || (item.withOrganisation && !companyHasOrganisation()))
            continue;
        ClientDataSet& row = item.onBranch ? branches : company;
        if (!row.active() || row.isEmpty() || !missing(F(row, item.field)))
            continue;
        const QString english = QString::fromLatin1(item.line);
        const QString line = TranslateMessageText(english);
        bool add = true;
        if (item.ask == Ask::YesAdds) {
            add = askSilenceable(TranslateMessageText(english), item.key);
        } else if (item.ask == Ask::NoAdds) {
            const QString question =
                line + u' '
                + TranslateMessageText(QStringLiteral("If not set, you have to enter this account for each vendor part manually, Continue?"));
            add = !askSilenceable(question, item.key);
        }
        // The accrued income tax account is filled even when it is not listed.
        const bool fillsUnlisted = qstrcmp(item.field, "ACCRUED_INCOME_TAX_ACC") == 0;
        // Filling comes before the skip below, or the accrued income tax account would not be
        // filled on No.
        if (add || fillsUnlisted) {
            editRow(row);
            fillFromList(F(row, item.field), FillList, item.fill);
        }
        if (!add)
            continue;
        const bool inventory = item.ask == Ask::NoAdds;
        lines.append(inventory && !firstInventoryLine ? u' ' + line : line);
        firstInventoryLine = firstInventoryLine && !inventory;
    }
    if (lines.isEmpty()) {
        // Company was put into edit above, so it must be taken out again although nothing was
        // listed. The branch row may not have been edited at all, hence the test.
        company.cancel();
        if (branches.state() == DataSetState::Edit)
            branches.cancel();
        return true;
    }
    // Both rows are posted before the screen opens, so it starts from the filled values and not
    // from an open edit.
    saveRow(company);
    saveRow(branches);
    listAndShow(QStringLiteral("TfrCompanyWideConfig"), lines, QStringLiteral("ReConfirmWorkBookRequiredConf"));
    return true;
}

// Checks one currency: the company's own, and that just when the user's branch keeps the same one.
// With another branch currency, no company currency or no such row there is nothing to check and
// the result is true.
bool TWorkBookChecks::CheckCurrencyAccounts()
{
    LastMissing.clear();
    ClientDataSet* currencies = dmMain->cdsCurrency;
    ClientDataSet& company = *dmMis->cdsCompany;
    ClientDataSet& branches = *dmMis->cdsBranches;
    dmMis->LocateCurUserBranch();
    if (!(currencies && currencies->hasRows()) || !company.hasRows() || !branches.hasRows())
        return true;
    const QVariant companyCurrency = F(company, "CURRENCY_ID").value();
    // The order matters: locate comes last and moves cdsCurrency to the row that the fields below
    // are read from. That row is still current when the detail screen is called up.
    if (companyCurrency.isNull() || F(branches, "CURRENCY_ID").value().toLongLong() != companyCurrency.toLongLong()
        || !currencies->locate(QStringLiteral("CURRENCY_ID"), companyCurrency))
        return true;
    const QString name = F(*currencies, "DESCRIPTION").asString();
    QStringList lines;
    for (const CurrencyItem& item : CurrencyItems) {
        if (!ApplicationInList(item.application) || !missing(F(*currencies, item.field)))
            continue;
        const QString line = currencyLine(name, TranslateMessageText(QString::fromLatin1(item.text)));
        if (item.key) {
            const QString question =
                line + QStringLiteral(". ")
                + TranslateMessageText(
                    QStringLiteral("As long as your work will not involve any activities on the account, no errors will be generated. Continue?"));
            if (askSilenceable(question, item.key))
                continue;
        }
        lines.append(line);
    }
    if (!lines.isEmpty())
        listAndShow(QStringLiteral("TfrCurrencyDetail"), lines, QStringLiteral("ReConfirmWorkBookCurrencyConf"));
    return true;
}

bool TWorkBookChecks::CheckBranchAccounts()
{
    LastMissing.clear();
    ClientDataSet& branches = *dmMis->cdsBranches;
    if (!branches.active() || branches.recordCount() <= 1)
        return true;
    dmMis->LocateCurUserBranch();
    // Goes on just for branch 0: both the located row and the employee's own branch must be 0, and
    // application 4 must not be listed.
    if (ApplicationInList(4) || F(branches, "BRANCH_ID").asInteger() != 0 || dmMis->LoggedEmployeeBranch() != 0)
        return true;
    const QString name = F(branches, "NAME").asString();
    QStringList lines;
    if (missing(F(branches, "BRANCH_TRANSACTIION_ACC")))
        lines.append(name + u' ' + TranslateMessageText(QStringLiteral("Branch transaction account is missing")));
    if (missing(F(branches, "STOCK_MOVEMENT_ACC")))
        lines.append(name + u' ' + TranslateMessageText(QStringLiteral("Branch stock movement account is missing")));
    if (lines.isEmpty())
        return true;
    LastMissing = lines.join(u'\n');
    if (m_screens.HostFrame)
        m_screens.HostFrame(QStringLiteral("TfrCompanyWideConfig"), LastMissing);
    if (m_screens.BranchAccounts)
        m_screens.BranchAccounts(LastMissing);
    warnMissingAccounts(QStringLiteral("ReConfirmWorkBookBranchConf"));
    return true;
}

bool TWorkBookChecks::CheckBanks()
{
    LastMissing.clear();
    ClientDataSet* banks = dmMain->cdsBanks;
    if (banks && banks->hasRows())
        return true;
    const TUserRights user = CurrentUserRights();
    // Users of level 1 or lower are warned and let through, without being asked to add a bank.
    if (!user.IsDbAdmin && user.SecurityLevel <= 1) {
        warnMissingAccounts(QStringLiteral("ReConfirmWorkBookBankConf"));
        return true;
    }
    // Tested anew on each turn: leaving the screen without adding a bank brings the question back,
    // until there is a bank or the answer is No.
    while (!(banks && banks->hasRows())) {
        if (!Dialogs::instance().askYesNo(
                {}, TranslateMessageText(QStringLiteral("A bank detail needs to be added. Do you want to add it now?"))))
            return false;
        if (m_screens.HostFrame)
            m_screens.HostFrame(QStringLiteral("TfrBankDetail"), {});
    }
    return true;
}

void TWorkBookChecks::CheckLookupTables()
{
    TdmReport& report = *dmReport;
    const TUserRights user = CurrentUserRights();
    const bool allEmpty = isEmptyList(report.cdsCustFields) && isEmptyList(report.cdsCustTypes)
                          && isEmptyList(report.cdsVendFields) && isEmptyList(report.cdsVendTypes)
                          && isEmptyList(report.cdsPartTypes) && isEmptyList(report.cdsPartUnits);
    // A user below level 2 who is not the administrator is sent away with a message when all six
    // lists are empty; with one of them filled he goes on and is asked for the rest.
    if (allEmpty && !user.IsDbAdmin && user.SecurityLevel <= 1) {
        ShowTranslatedMessage(QStringLiteral("Lookup tables (such as customer types, part units...) needs to be populated. "
                                             "Info is not critical but it is better to be entered"));
        return;
    }
    // dmSales is reached by name; when it is not registered the dataset is null, and fillRecords
    // returns without asking.
    fillRecords(ShellModules::DataSet(QStringLiteral("dmSales"), QStringLiteral("cdsCustomers")),
                {{report.cdsCustFields, "Customer Fields", "Enter a customer field to be assigned to all customers", "General",
                  "CUSTOMER_FIELD"},
                 {report.cdsCustTypes, "Customer Types", "Enter a customer type to be assigned to all customers", "Individual",
                  "CUSTOMER_KIND"}});
    fillRecords(ShellModules::DataSet(QStringLiteral("dmSales"), QStringLiteral("cdsVendors")),
                {{report.cdsVendFields, "Vendor Fields", "Enter a Vendor field to be assigned to all Vendors", "General",
                  "VENDOR_FIELD"},
                 {report.cdsVendTypes, "Vendor Types", "Enter a Vendor type to be assigned to all Vendors", "Local",
                  "VENDOR_KIND"}});
    // Without parts the pricing step below is skipped too.
    if (!(dmMain->cdsInvParts && dmMain->cdsInvParts->hasRows()))
        return;
    fillRecords(dmMain->cdsInvParts,
                {{report.cdsPartTypes, "Part Type", "Enter a Part type to be assigned to all Parts", "General", "PART_TYPE"},
                 {report.cdsPartUnits, "Part Units", "Enter a Part unit to be assigned to all Parts", "Each", "PART_UNIT"}});
    if (report.cdsPricingPct && report.cdsPricingPct->active() && report.cdsPricingPct->isEmpty()) {
        report.cdsPricingPct->append();
        report.cdsPricingPct->fieldByName(QStringLiteral("PERCENTAGE")).setAsFloat(0);
        report.cdsPricingPct->post();
        saveRow(*report.cdsPricingPct);
    }
}

bool TWorkBookChecks::CheckWorkBookConfiguration()
{
    // One opening asks each question once: the company-wide accounts the
    // check opens take the answers about the part accounts it was given.
    const AcceptDefaultAnswersKept askedOnce;
    const QStringList fillList = FillList();
    ClientDataSet& company = *dmMis->cdsCompany;
    const bool withBranches = company.hasRows() && F(company, "BRANCH_TYPE").asInteger() != 0;
    // Evaluated from left to right, and the first false ends it: the bank question comes after the
    // accounts, and the lookup tables are not touched after a No. The branch check runs when
    // BRANCH_TYPE is not 0.
    if (!CheckCompanyDefaultAccounts(fillList) || (withBranches && !CheckBranchAccounts()) || !CheckCurrencyAccounts()
        || !CheckBanks())
        return false;
    CheckLookupTables();
    // Catches an edit of the company row that is still open or not yet applied.
    if (company.active())
        saveRow(company);
    return true;
}

// Makes sure the employee's branch has a unit that administers it, and lets the user choose one if
// not. The first character of DepDivOrgChart decides: '1' takes a department, '2' a division. An
// empty chart needs no unit, and another start gives false when none is set.
bool TWorkBookChecks::CheckBranchAdministration()
{
    const QString chart = dmMis->DepDivOrgChart;
    if (chart.isEmpty())
        return true;
    ClientDataSet& branches = *dmMis->cdsBranches;
    // Also makes that branch current, which SelectBranchAdminUnit relies on when it writes.
    if (!branches.locate(QStringLiteral("BRANCH_ID"), dmMis->LoggedEmployeeBranch())) {
        ShowTranslatedMessage(QStringLiteral("Branch was not found"));
        return false;
    }
    if (F(branches, "ADMINISTERED_BY").asInteger() != 0)
        return true;
    if (chart.startsWith(u'1'))
        return SelectBranchAdminUnit(*dmMis->cdsBrDepartments, true);
    if (chart.startsWith(u'2'))
        return SelectBranchAdminUnit(*dmMis->cdsDivisions, false);
    return false;
}

// False when there is no selection screen, when Units is closed or empty, or when the screen
// returns false; the branch is then unchanged. The caller must have placed cdsBranches on the
// branch to set.
bool TWorkBookChecks::SelectBranchAdminUnit(ClientDataSet& Units, bool departments)
{
    if (!m_screens.SelectUnit || !Units.active() || Units.isEmpty())
        return false;
    const QString title = departments ? QStringLiteral("Department Name") : QStringLiteral("Division Name");
    if (!m_screens.SelectUnit(Units, TranslateMessageText(title)))
        return false;
    ClientDataSet& branches = *dmMis->cdsBranches;
    branches.edit();
    // The selection must leave the chosen unit current, as its first column is stored here; the
    // column order of Units matters.
    F(branches, "ADMINISTERED_BY").setValue(Units.field(0).value());
    saveRow(branches);
    return true;
}

namespace WorkBookOpening {

// The reminder for a branch without an administering unit, empty when none is due. A chart that
// starts with anything but '1' gets the division text. The text comes back in English.
QString AdministrationMessage()
{
    const QString chart = dmMis->DepDivOrgChart;
    if (chart.isEmpty())
        return {};
    ClientDataSet& branches = *dmMis->cdsBranches;
    dmMis->LocateCurUserBranch();
    if (!branches.active() || branches.isEmpty() || F(branches, "ADMINISTERED_BY").asInteger() != 0)
        return {};
    return chart.startsWith(u'1')
               ? QStringLiteral("You must set the administration department. Use \"Main menu/Setup/configuration/Branch wide accounts\"")
               : QStringLiteral("You must set the administration division. Use \"Main menu/Setup/configuration/Branch wide accounts\"");
}

// CurrentTime belongs to the caller and holds the time counted from. The first call just starts
// the clock. From 09:00:00, 09:55:00 is 3300 seconds and not due; 09:55:01 is 3301, so a reload is
// due and the count starts again from there. When the clock was set back the span is negative and
// nothing is due.
bool LookupReloadDue(QDateTime& CurrentTime, const QDateTime& now)
{
    if (!CurrentTime.isValid()) {
        CurrentTime = now;
        return false;
    }
    if (CurrentTime.secsTo(now) <= 55 * 60)
        return false;
    CurrentTime = now;
    return true;
}

void RefreshLookups()
{
    dmReport->AdminLoadLookUpData(0);
    dmReport->AdminLoadFilterLookUpData();
}

}

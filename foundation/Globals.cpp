/*
 * Loads the settings into the global records ConfigRec and PrefRec and writes them back, section
 * by section. A table for each section ties keys to record fields; readFields and writeFields walk
 * it, and the readValue or writeValue overload that fits the field's type reaches the store.
 * InitGlobals takes the system's date format, reads the start-up sections, lets settings be
 * imported and then reads the rest; FinalizeGlobals exports the settings and frees ArabicAmount.
 * The date format and the separators are shared state that reading itself changes, so the order of
 * the calls counts.
 */
#include "foundation/Globals.h"

#include "foundation/ApplicData.h"
#include "foundation/ArabicLingualAmount.h"
#include "foundation/Translate.h"
#include "platform/core/DayNumber.h"
#include "platform/settings/IniFile.h"
#include "platform/settings/SettingsStore.h"

#include <QDate>
#include <QLocale>
#include <QStringList>
#include <concepts>
#include <functional>
#include <initializer_list>
#include <limits>

namespace Globals {

TConfigRec ConfigRec;
TPrefRec PrefRec;
// This and SavedPrefRec are copies taken after a full read. The Write functions and changes to the
// live records do not touch them, so a comparison shows what differs from the last read;
// SaveReportingLanguage alone updates one field of the copy.
TConfigRec SavedConfigRec;
TPrefRec SavedPrefRec;
// InitGlobals sets this from the locale, and SetDateDisplayFormat may replace it while the
// settings are read. Both set DateSeparator along with it, so change the two together.
QString ShortDateFormat;
QChar DateSeparator = u'/';
QChar ImportDateSeparator = u'/';
QChar ImportFieldSeparator = u'\t';
bool ImportFormatConfirmed = false;
// Owned here: InitGlobals creates it and FinalizeGlobals deletes it. It is null before the one and
// after the other.
TArabicLingualAmount* ArabicAmount = nullptr;

namespace {

constexpr bool ReadOnly = true;

// These names and the tables below are built during static initialization, in the order they
// stand. A static object of another source file must not call the Read or Write functions from its
// constructor, as they may not exist yet.
const QString AppSection = QStringLiteral("APPLICATION");
const QString AccountsSection = QStringLiteral("ACCOUNTS");
const QString PayableSection = QStringLiteral("PAYABLE");
const QString PurchasingSection = QStringLiteral("PURCHASING");
const QString ReceivableSection = QStringLiteral("RECEIVABLE");
const QString SalesSection = QStringLiteral("SALES");
const QString InventorySection = QStringLiteral("INVENTORY");
const QString CashInvoiceSection = QStringLiteral("CASH_INVOICE");
const QString MisSection = QStringLiteral("MIS_PREF");
const QString PrintJobSection = QStringLiteral("PRINT_JOB");
const QString OperatingSection = QStringLiteral("OPERATING");
const QString CompanySection = QStringLiteral("COMPANY");
const QString DefaultSection = QStringLiteral("Default");
const QString InitializeSection = QStringLiteral("INITIALIZE");

::SettingsStore& store()
{
    return ApplicData::SettingsStore();
}

template <class T>
T readInRange(const QString& section, const QString& key, T defaultValue)
{
    // The number is read in 64 bits and tested before it is narrowed. A stored 40000 for a qint16
    // field thus gives the default, where a bare cast would wrap it to -25536; a negative number
    // for a quint32 field gives the default too.
    const qint64 value = store().readInteger(section, key, defaultValue);
    const bool fits = value >= qint64(std::numeric_limits<T>::min()) && value <= qint64(std::numeric_limits<T>::max());
    return fits ? T(value) : defaultValue;
}

int readValue(const QString& section, const QString& key, int defaultValue)
{
    return readInRange(section, key, defaultValue);
}

qint16 readValue(const QString& section, const QString& key, qint16 defaultValue)
{
    return readInRange(section, key, defaultValue);
}

quint32 readValue(const QString& section, const QString& key, quint32 defaultValue)
{
    return readInRange(section, key, defaultValue);
}

bool readValue(const QString& section, const QString& key, bool defaultValue)
{
    return store().readBool(section, key, defaultValue);
}

QString readValue(const QString& section, const QString& key, const QString& defaultValue)
{
    return store().readString(section, key, defaultValue);
}

// Invariant text first; then the locale's decimal separator, which older
// files hold.
bool parseAmount(const QString& text, Money& amount)
{
    if (Money::tryParse(text, amount))
        return true;
    // Where the locale's decimal sign is ",", a refused "12,50" is tried again as "12.50". Where
    // it is ".", the second try would repeat the first, so it is left out. The replacement works
    // on a copy, so the caller's text stays whole for the log.
    const QString point = QLocale().decimalPoint();
    return point != QStringLiteral(".") && Money::tryParse(QString(text).replace(point, QStringLiteral(".")), amount);
}

Money readValue(const QString& section, const QString& key, Money defaultValue)
{
    // Looking for the key first lets a missing one give the default without a log entry. Only a
    // text that is there but cannot be read is logged, and the stored text itself is left as it
    // is.
    if (!store().keyExists(section, key))
        return defaultValue;
    const QString text = store().readString(section, key);
    Money amount;
    if (parseAmount(text, amount))
        return amount;
    ApplicData::LogClientError(QStringLiteral("Setting %1/%2 holds \"%3\", which is not an amount: %4 is used")
                                   .arg(section, key, text, defaultValue.toString()));
    return defaultValue;
}

// bool is an integral type too, but for a bool argument the compiler prefers the plain function
// below to this template. Booleans therefore go through writeBool, the counterpart of the readBool
// that reads them.
template <std::integral T>
void writeValue(const QString& section, const QString& key, T value)
{
    store().writeInteger(section, key, value);
}

void writeValue(const QString& section, const QString& key, bool value)
{
    store().writeBool(section, key, value);
}

void writeValue(const QString& section, const QString& key, const QString& value)
{
    store().writeString(section, key, value);
}

void writeValue(const QString& section, const QString& key, Money value)
{
    store().writeString(section, key, value.toString());
}

// One key of a section and how it reads into and writes from its record field.
template <class Rec>
struct Field {
    QString key;
    std::function<void(const QString& section, const QString& key, Rec& rec, const Rec& defaults)> read;
    std::function<void(const QString& section, const QString& key, const Rec& rec)> write;
    bool readOnly = false;
};

// The type T of the member picks the readValue and writeValue overloads at compile time, so
// changing a field's type in its record also changes how its key is stored and read. The lambdas
// keep only the member pointer; the record is handed in at each call, which lets one table serve
// any record of its type.
template <class Rec, class T>
Field<Rec> field(const char* key, T Rec::*member, bool readOnly = false)
{
    return {QString::fromLatin1(key),
            [member](const QString& section, const QString& key, Rec& rec, const Rec& defaults) {
                rec.*member = readValue(section, key, defaults.*member);
            },
            [member](const QString& section, const QString& key, const Rec& rec) { writeValue(section, key, rec.*member); },
            readOnly};
}

// The tables list the keys in the order they are read.
const Field<TAppPref> AppPrefFields[] = {
    field("PrinterName", &TAppPref::PrinterName),
    field("AcroPrinterName", &TAppPref::AcroPrinterName),
    field("ReportPrinterName", &TAppPref::ReportPrinterName),
    field("SalesPrinterName", &TAppPref::SalesPrinterName),
    field("StorePrinterName", &TAppPref::StorePrinterName),
    field("CashPrinterName", &TAppPref::CashPrinterName),
    field("ApplicLang", &TAppPref::ApplicLang),
    field("ReportingLangIsArabic", &TAppPref::ReportingLangIsArabic),
    field("PrintingDestination", &TAppPref::PrintingDestination),
    field("ApplicArabicFont", &TAppPref::ApplicArabicFont),
    field("ApplicEnglishFont", &TAppPref::ApplicEnglishFont),
    field("Animate", &TAppPref::Animate),
    field("AnimateTime", &TAppPref::AnimateTime),
    field("AnimateStyle", &TAppPref::AnimateStyle),
    field("AnimateDireection", &TAppPref::AnimateDireection),
    field("SecondLanguage", &TAppPref::SecondLanguage),
    field("CompanyEmail", &TAppPref::CompanyEmail),
    field("BranchEmail", &TAppPref::BranchEmail),
};

// The key text is what the store knows, and it may differ from the member's spelling, as
// ActivePostingYear and ActivePostingyear do. A member can be renamed freely, but under a new key
// the value stored so far would no longer be found.
const Field<TAccPref> AccountsFields[] = {
    field("ActivePostingPeriod", &TAccPref::ActivePostingPeriod),
    field("JorVochLedger", &TAccPref::JorVochLedger),
    field("ActivePostingYear", &TAccPref::ActivePostingyear),
};

const Field<TAccPayPref> PayableFields[] = {
    field("DefaultVendCurrency", &TAccPayPref::DefaultVendCurrency),
    field("InvDescription", &TAccPayPref::InvDescription),
    field("InvoiceCurrency", &TAccPayPref::InvoiceCurrency),
    field("DefaultVendType", &TAccPayPref::DefaultVendType),
    field("DefaultVendField", &TAccPayPref::DefaultVendfield),
    field("ContactMethod", &TAccPayPref::ContactMethod),
    field("DefJobTitle", &TAccPayPref::DefJobTitle),
    field("DefCity", &TAccPayPref::DefCity),
    field("DefState", &TAccPayPref::DefState),
    field("DefCountry", &TAccPayPref::DefCountry),
    field("RfqMailBody", &TAccPayPref::RfqMailBody),
    field("POMailBody", &TAccPayPref::POMailBody),
    field("AllowRowEntryWithTheSamePartNo", &TAccPayPref::AllowRowEntryWithTheSamePartNo),
    field("CheckPostfix", &TAccPayPref::CheckPostfix),
    field("CheckNmbr", &TAccPayPref::CheckNmbr),
    field("CheckPrefix", &TAccPayPref::CheckPrefix),
};

const Field<TPurchasePref> PurchasingFields[] = {
    field("PurOrdShpMethod", &TPurchasePref::PurOrdShpMethod),
    field("PurOrdPayTerms", &TPurchasePref::PurOrdPayTerms),
    field("PurOrdPayMethod", &TPurchasePref::PurOrdPayMethod),
    field("PurOrdCurrency", &TPurchasePref::PurOrdCurrency),
    field("RecetRemark", &TPurchasePref::RecetRemark),
    field("ProjectTitle", &TPurchasePref::ProjectTitle),
    field("DeliveryRemarks", &TPurchasePref::DeliveryRemarks),
    field("ShipToAddr11", &TPurchasePref::ShipToAddr11),
    field("ShipToAddr2", &TPurchasePref::ShipToAddr2),
    field("ShipToCity", &TPurchasePref::ShipToCity),
    field("ShipToState", &TPurchasePref::ShipToState),
    field("ShipToZip", &TPurchasePref::ShipToZip),
    field("ShipToCountry", &TPurchasePref::ShipToCountry),
    field("ShipToPhone", &TPurchasePref::ShipToPhone),
    field("ShipToMobile", &TPurchasePref::ShipToMobile),
    field("ShipToFax", &TPurchasePref::ShipToFax),
    field("PurOrdEmailBody", &TPurchasePref::PurOrdEmailBody),
    field("RfqEmailBody", &TPurchasePref::RfqEmailBody),
    field("AllowRowEntryWithTheSamePartNo", &TPurchasePref::AllowRowEntryWithTheSamePartNo),
};

const Field<TAccRecPref> ReceivableFields[] = {
    field("InvDescription", &TAccRecPref::InvDescription),
    field("InvoiceCurrency", &TAccRecPref::InvoiceCurrency),
    field("DefaultCustCurrency", &TAccRecPref::DefaultCustCurrency),
    field("DefaultCustType", &TAccRecPref::DefaultCustType),
    field("DefaultCustField", &TAccRecPref::DefaultCustfield),
    field("ContactMethod", &TAccRecPref::ContactMethod),
    field("DefJobTitle", &TAccRecPref::DefJobTitle),
    field("DefCity", &TAccRecPref::DefCity),
    field("DefState", &TAccRecPref::DefState),
    field("DefCountry", &TAccRecPref::DefCountry),
    field("CashInvoice", &TAccRecPref::CashInvoice),
    field("PaymentMethod", &TAccRecPref::PaymentMethod),
    field("InvoiceStore", &TAccRecPref::InvoiceStore),
    field("PayPayMethod", &TAccRecPref::PayPayMethod),
    field("DefaultBank", &TAccRecPref::DefaultBank),
    field("InvoiceHardCopy", &TAccRecPref::InvoiceHardCopy),
    field("AllowRowEntryWithTheSamePartNo", &TAccRecPref::AllowRowEntryWithTheSamePartNo),
    field("InvMailBody", &TAccRecPref::InvMailBody),
    field("OffMailBody", &TAccRecPref::OffMailBody),
};

const Field<TSalesPref> SalesFields[] = {
    field("SaleOrdShpMethod", &TSalesPref::SaleOrdShpMethod),
    field("Shiper", &TSalesPref::Shiper),
    field("SaleOrdPayMethod", &TSalesPref::SaleOrdPayMethod),
    field("SaleOrdCurrency", &TSalesPref::SaleOrdCurrency),
    field("ShipmentRemark", &TSalesPref::ShipmentRemark),
    field("ProjectTitle", &TSalesPref::ProjectTitle),
    field("DeliveryRemarks", &TSalesPref::DeliveryRemarks),
    field("SaleOrdEmailBody", &TSalesPref::SaleOrdEmailBody),
    field("InvEmailBody", &TSalesPref::InvEmailBody),
    field("AllowRowEntryWithTheSamePartNo", &TSalesPref::AllowRowEntryWithTheSamePartNo),
};

const Field<TInventoryPref> InventoryFields[] = {
    field("PartType", &TInventoryPref::PartType),
    field("PartUnit", &TInventoryPref::PartUnit),
    field("PartField", &TInventoryPref::PartField),
    field("PartGroup", &TInventoryPref::PartGroup),
    field("WareHouse", &TInventoryPref::WareHouse),
};

// FirstCashVendInvKey is read but passed over by writeFields, so WriteCashInvoicePrefs leaves its
// stored value alone whatever the record holds.
const Field<TCashPref> CashInvoiceFields[] = {
    field("FirstCashCustInvKey", &TCashPref::FirstCashCustInvKey),
    field("FirstCashVendInvKey", &TCashPref::FirstCashVendInvKey, ReadOnly),
    field("ChequeAccount", &TCashPref::ChequeAccount),
    field("TillAccount", &TCashPref::TillAccount),
    field("MaxCash", &TCashPref::MaxCash),
    field("Discount", &TCashPref::Discount),
    field("Tax1", &TCashPref::Tax1),
    field("Tax2", &TCashPref::Tax2),
    field("CashDefaultCust", &TCashPref::CashDefaultCust),
    field("CloseInvWindAfterUpdate", &TCashPref::CloseInvWindAfterUpdate),
    field("OneJournaleEntry", &TCashPref::OneJournaleEntry),
    field("Remarks", &TCashPref::Remarks),
};

// The only key here is read-only, so writing this table would store nothing; a writable key added
// here would also need a write function.
const Field<TMisPref> MisFields[] = {
    field("FirstContactKey", &TMisPref::FirstContactKey, ReadOnly),
};

const Field<TPrintJobPref> PrintJobFields[] = {
    field("DatabaseText", &TPrintJobPref::DatabaseText),
    field("PrintingLanguage", &TPrintJobPref::PrintingLanguage),
    field("CompName", &TPrintJobPref::CompName),
    field("Permission", &TPrintJobPref::Permission),
    field("EnglishTerms", &TPrintJobPref::EnglishTerms),
    field("EnglishValidity", &TPrintJobPref::EnglishValidity),
    field("City", &TPrintJobPref::City),
    field("UseGenInfoForAllCust", &TPrintJobPref::UseGenInfoForAllCust),
    field("LandScapeOrintation", &TPrintJobPref::LandScapeOrintation),
    field("Zip", &TPrintJobPref::Zip),
    field("ArabicTerms", &TPrintJobPref::ArabicTerms),
    field("ArabicValidity", &TPrintJobPref::ArabicValidity),
    field("CashInvCurrency", &TPrintJobPref::CashInvCurrency),
    field("HeaderKind", &TPrintJobPref::HeaderKind),
    field("EmailFileForPdfDoc", &TPrintJobPref::EmailFileForPdfDoc),
    field("EmailPathForPdfDoc", &TPrintJobPref::EmailPathForPdfDoc),
    field("EmailPrinterName", &TPrintJobPref::EmailPrinterName),
};

// DateDispFormat and the read-only UseOriginalDateFormat are handled apart.
const Field<TOperateCofnigRec> OperatingFields[] = {
    field("WarnForTransEntryB4", &TOperateCofnigRec::WarnForTransEntryB4),
    field("WarnForTransEntryAfter", &TOperateCofnigRec::WarnForTransEntryAfter),
    field("ErrorForTransEntryB4", &TOperateCofnigRec::ErrorForTransEntryB4),
    field("ErrorForTransEntryAfter", &TOperateCofnigRec::ErrorForTransEntryAfter),
    field("UserBranchAccountsOnly", &TOperateCofnigRec::UserBranchAccountsOnly),
    field("AllowPostingToLastYear", &TOperateCofnigRec::AllowPostingToLastYear),
    field("UseCreaterRecordPeriod", &TOperateCofnigRec::UseCreaterRecordPeriod),
};

// This table shares the APPLICATION section with AppPrefFields. The two have no key in common, and
// that must stay so, or WriteAppPrefs and WriteAppConfig would overwrite each other's values.
const Field<TAppConfigRec> AppConfigFields[] = {
    field("BackupSets", &TAppConfigRec::BackupSets),
    field("BackupPeriod", &TAppConfigRec::BackupPeriod),
    field("AutoBackup", &TAppConfigRec::AutoBackup),
    field("LogErrors", &TAppConfigRec::LogErrors),
    field("DatabaseServer", &TAppConfigRec::DatabaseServer),
    field("DatabaseName", &TAppConfigRec::DatabaseName),
    field("EncrebtedAdminPasWrd", &TAppConfigRec::EncrebtedAdminPasWrd),
    field("ServerNetName", &TAppConfigRec::ServerNetName),
    field("NetWorkGroup", &TAppConfigRec::NetWorkGroup),
    field("DbAdminLoginId", &TAppConfigRec::DbAdminLoginId),
    field("RootMapping", &TAppConfigRec::RootMapping),
    field("ImpDataDateFormat", &TAppConfigRec::ImpDataDateFormat),
};

const Field<TCompConfigRec> CompanyFields[] = {
    field("CompanyName", &TCompConfigRec::CompanyName),
    field("CompBookLocation", &TCompConfigRec::CompBookLocation),
    field("BRANCH_ID", &TCompConfigRec::BRANCH_ID),
};

// This table and the next are read-only throughout: ReadStartupState fills their records, and
// changes made to those records are not written back from here.
const Field<TDefaultRec> DefaultFields[] = {
    field("WelcomeEntryWasShown", &TDefaultRec::WelcomeEntryWasShown, ReadOnly),
    field("LastUsedLanguage", &TDefaultRec::LastUsedLanguage, ReadOnly),
    field("ConfirmPurStatusChnge", &TDefaultRec::ConfirmPurStatusChnge, ReadOnly),
};

const Field<TInitializeRec> InitializeFields[] = {
    field("ApplicIniLevel", &TInitializeRec::ApplicIniLevel, ReadOnly),
    field("FirstTimeToRun", &TInitializeRec::FirstTimeToRun, ReadOnly),
    field("NewCompanyDbName", &TInitializeRec::NewCompanyDbName, ReadOnly),
    field("SetupCompDemo", &TInitializeRec::SetupCompDemo, ReadOnly),
    field("SetupLanguage", &TInitializeRec::SetupLanguage, ReadOnly),
    field("InitialInvSetUpData", &TInitializeRec::InitialInvSetUpData, ReadOnly),
    field("InitialPayroll", &TInitializeRec::InitialPayroll, ReadOnly),
};

// N is taken from the array, so a line added to a table is read without further change. Only the
// members named in the table are set; the others keep their value, which ReadOperatingConfig
// relies on for the two date format fields it fills beforehand.
template <class Rec, std::size_t N>
void readFields(const QString& section, const Field<Rec> (&fields)[N], Rec& rec, const Rec& defaults)
{
    for (const Field<Rec>& f : fields)
        f.read(section, f.key, rec, defaults);
}

template <class Rec, std::size_t N>
void writeFields(const QString& section, const Field<Rec> (&fields)[N], const Rec& rec)
{
    // Every field that is not read-only is stored, changed or not. A default that the reading
    // merely filled in thus becomes a stored value, and a later change of that default no longer
    // reaches it.
    for (const Field<Rec>& f : fields) {
        if (f.readOnly)
            continue;
        f.write(section, f.key, rec);
    }
}

// The texts the program gives a preference the user has set no value of
// his own for (a new party's city, state, country and contact's job title,
// the mails' bodies): written in English, given in the interface language.
template <class Rec>
void inInterfaceLanguage(Rec& defaults, std::initializer_list<QString Rec::*> texts)
{
    // Only the defaults are translated, and before readFields uses them, so a text found in the
    // store comes through as it was written.
    for (QString Rec::*text : texts)
        defaults.*text = TranslateMessageText(defaults.*text);
}

int today()
{
    return toDayNumber(QDate::currentDate());
}

// The first character of a date format that is not a letter, or "/".
QChar separatorOf(const QString& format)
{
    // "d.M.yyyy" passes over the "d" and gives "."; a format of letters only, or an empty one,
    // falls through to "/".
    for (const QChar c : format) {
        if (!c.isLetter())
            return c;
    }
    return u'/';
}

}

void ReadAppPrefs()
{
    readFields(AppSection, AppPrefFields, PrefRec.App, TAppPref());
}

void ReadAccountsPrefs()
{
    readFields(AccountsSection, AccountsFields, PrefRec.Acc, TAccPref());
}

void ReadInventoryPrefs()
{
    readFields(InventorySection, InventoryFields, PrefRec.Inventory, TInventoryPref());
}

void ReadCashInvoicePrefs()
{
    readFields(CashInvoiceSection, CashInvoiceFields, PrefRec.CashInv, TCashPref());
}

void ReadPrintJobPrefs()
{
    TPrintJobPref defaults;
    // The folder is asked for at each read and counts only while the store holds no path under
    // this key. It is a path, so it is kept out of the translated texts below.
    defaults.EmailPathForPdfDoc = ApplicData::TempFolder();
    inInterfaceLanguage(defaults, {&TPrintJobPref::City, &TPrintJobPref::Zip});
    readFields(PrintJobSection, PrintJobFields, PrefRec.PrintJob, defaults);
}

void ReadPayablePrefs()
{
    TAccPayPref defaults;
    inInterfaceLanguage(defaults, {&TAccPayPref::RfqMailBody, &TAccPayPref::POMailBody});
    readFields(PayableSection, PayableFields, PrefRec.AccPay, defaults);
}

void ReadPurchasingPrefs()
{
    TPurchasePref defaults;
    inInterfaceLanguage(defaults, {&TPurchasePref::PurOrdEmailBody, &TPurchasePref::RfqEmailBody});
    readFields(PurchasingSection, PurchasingFields, PrefRec.Purchase, defaults);
}

void ReadReceivablePrefs()
{
    TAccRecPref defaults;
    inInterfaceLanguage(defaults, {&TAccRecPref::InvMailBody, &TAccRecPref::OffMailBody});
    readFields(ReceivableSection, ReceivableFields, PrefRec.AccRec, defaults);
}

void ReadSalesPrefs()
{
    TSalesPref defaults;
    inInterfaceLanguage(defaults, {&TSalesPref::SaleOrdEmailBody, &TSalesPref::InvEmailBody});
    readFields(SalesSection, SalesFields, PrefRec.Sales, defaults);
}

void ReadMisPrefs()
{
    readFields(MisSection, MisFields, PrefRec.Mis, TMisPref());
}

void ReadOperatingConfig()
{
    TOperateCofnigRec defaults;
    // The four TransEntry fields default to the day number of the moment of reading. While their
    // keys are missing they move on with the calendar; once WriteOperatingConfig has run, the
    // stored days stand.
    defaults.WarnForTransEntryB4 = defaults.WarnForTransEntryAfter = today();
    defaults.ErrorForTransEntryB4 = defaults.ErrorForTransEntryAfter = today();
    TOperateCofnigRec& rec = ConfigRec.Operating;
    rec.UseOriginalDateFormat = readValue(OperatingSection, QStringLiteral("UseOriginalDateFormat"),
                                          defaults.UseOriginalDateFormat);
    // The flag has to be read first because it decides where the format comes from. When true,
    // ShortDateFormat is taken as it stands and the stored DateDispFormat is ignored; when false,
    // the stored pattern is handed to SetDateDisplayFormat, which may rewrite ShortDateFormat and
    // DateSeparator.
    if (rec.UseOriginalDateFormat) {
        rec.DateDispFormat = ShortDateFormat;
    } else {
        rec.DateDispFormat = readValue(OperatingSection, QStringLiteral("DateDispFormat"), defaults.DateDispFormat);
        SetDateDisplayFormat(rec.DateDispFormat);
    }
    readFields(OperatingSection, OperatingFields, rec, defaults);
}

void ReadAppConfig()
{
    TAppConfigRec defaults;
    // ShortDateFormat must have been set before this call, since its value at this moment stands
    // in for a missing import date format.
    defaults.ImpDataDateFormat = ShortDateFormat;
    readFields(AppSection, AppConfigFields, ConfigRec.App, defaults);
    // The field separator has no key in the store, so each read, a reload included, puts it back
    // to the tab.
    ImportFieldSeparator = u'\t';
    // Must follow readFields, because it takes the separator from the ImpDataDateFormat just read.
    SetDateSeparatorFromFormat();
}

void ReadCompanyConfig()
{
    readFields(CompanySection, CompanyFields, ConfigRec.Comp, TCompConfigRec());
}

void ReadStartupState()
{
    readFields(DefaultSection, DefaultFields, ConfigRec.Defaults, TDefaultRec());
    readFields(InitializeSection, InitializeFields, ConfigRec.Initialize, TInitializeRec());
}

void WriteAppPrefs()
{
    writeFields(AppSection, AppPrefFields, PrefRec.App);
}

void WriteAccountsPrefs()
{
    writeFields(AccountsSection, AccountsFields, PrefRec.Acc);
}

void WriteInventoryPrefs()
{
    writeFields(InventorySection, InventoryFields, PrefRec.Inventory);
}

void WriteCashInvoicePrefs()
{
    writeFields(CashInvoiceSection, CashInvoiceFields, PrefRec.CashInv);
}

void WritePrintJobPrefs()
{
    writeFields(PrintJobSection, PrintJobFields, PrefRec.PrintJob);
}

void WritePayablePrefs()
{
    writeFields(PayableSection, PayableFields, PrefRec.AccPay);
}

void WritePurchasingPrefs()
{
    writeFields(PurchasingSection, PurchasingFields, PrefRec.Purchase);
}

void WriteReceivablePrefs()
{
    writeFields(ReceivableSection, ReceivableFields, PrefRec.AccRec);
}

void WriteSalesPrefs()
{
    writeFields(SalesSection, SalesFields, PrefRec.Sales);
}

void WriteOperatingConfig()
{
    writeFields(OperatingSection, OperatingFields, ConfigRec.Operating);
    // DateDispFormat stands outside the table, so writeFields does not reach it and it is written
    // by hand. UseOriginalDateFormat is only read, so it is not stored here.
    writeValue(OperatingSection, QStringLiteral("DateDispFormat"), ConfigRec.Operating.DateDispFormat);
}

void WriteAppConfig()
{
    writeFields(AppSection, AppConfigFields, ConfigRec.App);
}

void WriteCompanyConfig()
{
    writeFields(CompanySection, CompanyFields, ConfigRec.Comp);
}

void ReadAllPrefs()
{
    ReadPayablePrefs();
    ReadReceivablePrefs();
    ReadPurchasingPrefs();
    ReadInventoryPrefs();
    ReadAccountsPrefs();
    ReadAppPrefs();
    ReadSalesPrefs();
    ReadMisPrefs();
    ReadCashInvoicePrefs();
    ReadPrintJobPrefs();
    // Copied after the last section so that it holds them all. Calling one of the single Read
    // functions later changes PrefRec only and leaves this copy behind.
    SavedPrefRec = PrefRec;
}

void ReadConfig()
{
    // The order matters: ReadAppConfig uses ShortDateFormat as the default import format, and
    // ReadOperatingConfig may then replace it with the user's display format. Swapped, a missing
    // import format would follow the display format already at the first start.
    ReadAppConfig();
    ReadOperatingConfig();
    ReadCompanyConfig();
}

void ReadSettings()
{
    ReadAllPrefs();
    ReadConfig();
    // ReadConfig, unlike ReadAllPrefs, takes no copy of its own, so the one of ConfigRec is made
    // here once all its sections are read.
    SavedConfigRec = ConfigRec;
    SavedPrefRec = PrefRec;
}

void ReloadSettings()
{
    ReadSettings();
}

void SaveReportingLanguage()
{
    const int language = PrefRec.PrintJob.PrintingLanguage;
    // 0 follows the ArabicMode of the moment, 1 means Arabic, and any other number means not
    // Arabic.
    const bool arabic = language == 0 ? ArabicMode : language == 1;
    PrefRec.App.ReportingLangIsArabic = arabic;
    // Written at once, so the saved copy holds it too.
    SavedPrefRec.App.ReportingLangIsArabic = arabic;
    const QString key = QStringLiteral("ReportingLangIsArabic");
    store().writeBool(AppSection, key, arabic);
    // The value goes into the settings store and the ini file in one step, so the two agree on
    // this key before the export in FinalizeGlobals.
    ApplicData::SettingsIniFile().writeBool(AppSection, key, arabic);
}

void SetDateDisplayFormat(const QString& pattern)
{
    // Only the first three characters are used: a letter, the separator and a letter, so the
    // pattern needs one letter for each part. "D/M/Y" gives "dd/MM/yyyy" and "y-m-d" gives
    // "yyyy-MM-dd"; the third part follows from the first two. A shorter pattern, the empty one
    // included, leaves the current format and separator in force.
    if (pattern.size() < 3)
        return;
    const QChar first = pattern[0].toUpper();
    const QChar separator = pattern[1];
    const QChar third = pattern[2].toUpper();
    QStringList parts;
    if (first == u'D')
        parts = third == u'M' ? QStringList{"dd", "MM", "yyyy"} : QStringList{"dd", "yyyy", "MM"};
    else if (first == u'Y')
        parts = third == u'M' ? QStringList{"yyyy", "MM", "dd"} : QStringList{"yyyy", "dd", "MM"};
    else
        parts = third == u'D' ? QStringList{"MM", "dd", "yyyy"} : QStringList{"MM", "yyyy", "dd"};
    DateSeparator = separator;
    ShortDateFormat = parts.join(separator);
}

void SetDateSeparatorFromFormat()
{
    ImportDateSeparator = u'/';
    for (const QChar c : ConfigRec.App.ImpDataDateFormat) {
        // The blank, "-", "." and "/" all come before "A" in character order, while the format's
        // letters do not. "yyyy-MM-dd" passes over four letters and stops at "-"; a format without
        // such a character keeps the "/" set above.
        if (c < u'A') {
            ImportDateSeparator = c;
            return;
        }
    }
}

void InitGlobals(const QStringList& arguments)
{
    ImportFormatConfirmed = false;
    // The locale's format has to be in place before ReloadSettings, as ReadAppConfig takes it for
    // a default and ReadOperatingConfig may show dates by it. Starting from the locale also drops
    // a format left from an earlier call.
    ShortDateFormat = QLocale().dateFormat(QLocale::ShortFormat);
    DateSeparator = separatorOf(ShortDateFormat);
    ReadStartupState();
    // When the import reports true, the start-up sections are read again, so that ConfigRec does
    // not keep values from before it. The other sections need no second read, as they are first
    // read below.
    if (ApplicData::ImportSettingsAtStart(arguments))
        ReadStartupState();
    ReloadSettings();
    // On the first call the pointer is null and delete does nothing. On a later call the former
    // object is freed, so a pointer to it that was kept elsewhere must not be used any more.
    delete ArabicAmount;
    ArabicAmount = new TArabicLingualAmount;
    ArabicAmount->Currency().SetCountry(TCountry::SaudiaArabia);
}

void FinalizeGlobals()
{
    ApplicData::ExportSettingsToIni();
    delete ArabicAmount;
    // Set to null so that a second call, or a new InitGlobals, does not delete the same object
    // twice.
    ArabicAmount = nullptr;
}

}

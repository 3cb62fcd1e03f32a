#pragma once

#include "platform/core/Money.h"

#include <QChar>
#include <QString>
#include <QtContainerFwd>

class TArabicLingualAmount;

// The program's settings in two process-wide records, ConfigRec (connection,
// company, operating rules, start-up state) and PrefRec (user preferences per
// business area), each with a saved copy that the preference and
// configuration pages restore on Cancel.
//
// Each record section lives in one section of the settings store
// (ApplicData::SettingsStore()); the key is the field's name unless noted.
// Reading never fails: a missing or malformed value gives the default shown
// here (an integer out of its field's range counts as malformed). Amounts
// are written as invariant text ("5000.0000"); reading also accepts the
// locale's decimal separator that older files hold, and a text that is no
// amount gives the default and is logged to the client error log.
// "Read only" keys are read here but written by other parts of the program;
// "not stored" fields live only in the record.
namespace Globals {

// Section "APPLICATION".
struct TAppConfigRec {
    int BackupPeriod = 1;
    int BackupSets = 3;
    bool AutoBackup = false;
    int LogErrors = 0;
    // Server address, optionally followed by "/", the port and ":".
    QString DatabaseServer;
    // The database administrator's password, enciphered; never deciphered here.
    QString EncrebtedAdminPasWrd;
    QString DbAdminLoginId;
    QString DatabaseName;
    QString ServerNetName;
    // Shared folder of the database server.
    QString RootMapping;
    // Date format of imported data; default: ShortDateFormat when read.
    QString ImpDataDateFormat;
    QString NetWorkGroup;
    bool operator==(const TAppConfigRec&) const = default;
};

// Section "COMPANY".
struct TCompConfigRec {
    QString CompanyName;
    // The folder of the default company book.
    QString CompBookLocation;
    // -1: no branch chosen yet.
    qint16 BRANCH_ID = -1;
    bool operator==(const TCompConfigRec&) const = default;
};

// Section "OPERATING". The four dates are day numbers, default today (taken
// at each read).
struct TOperateCofnigRec {
    int WarnForTransEntryB4 = 0;
    int WarnForTransEntryAfter = 0;
    int ErrorForTransEntryB4 = 0;
    int ErrorForTransEntryAfter = 0;
    bool UserBranchAccountsOnly = true;
    bool AllowPostingToLastYear = true;
    bool UseCreaterRecordPeriod = true;
    // Three letters of D, M, Y with one separator (see SetDateDisplayFormat);
    // ShortDateFormat instead while UseOriginalDateFormat is true.
    QString DateDispFormat = QStringLiteral("D/M/Y");
    // Read only.
    bool UseOriginalDateFormat = true;
    bool operator==(const TOperateCofnigRec&) const = default;
};

// Section "Default", read only.
struct TDefaultRec {
    bool WelcomeEntryWasShown = false;
    int LastUsedLanguage = 0;
    bool ConfirmPurStatusChnge = true;
    bool operator==(const TDefaultRec&) const = default;
};

// Section "INITIALIZE", read only (the start-up code writes it).
struct TInitializeRec {
    bool FirstTimeToRun = true;
    int ApplicIniLevel = -1;
    QString NewCompanyDbName;
    int SetupCompDemo = 1;
    int SetupLanguage = 0;
    bool InitialInvSetUpData = true;
    int InitialPayroll = 0;
    bool operator==(const TInitializeRec&) const = default;
};

struct TConfigRec {
    TAppConfigRec App;
    TCompConfigRec Comp;
    TOperateCofnigRec Operating;
    TDefaultRec Defaults;
    TInitializeRec Initialize;
    bool operator==(const TConfigRec&) const = default;
};

// Section "APPLICATION".
struct TAppPref {
    QString PrinterName;
    QString AcroPrinterName;
    QString ReportPrinterName;
    QString SalesPrinterName;
    QString StorePrinterName;
    QString CashPrinterName;
    // Interface language: 1025 Arabic, 1033 English, 0 or -1 the user's locale.
    int ApplicLang = 1033;
    bool ReportingLangIsArabic = false;
    int PrintingDestination = 0;
    int ApplicArabicFont = 1;
    QString ApplicEnglishFont = QStringLiteral("MS Sans Serif");
    bool Animate = true;
    // Milliseconds.
    int AnimateTime = 350;
    // 16 centre, 262144 slide.
    quint32 AnimateStyle = 16;
    // Direction flags of a slide.
    quint32 AnimateDireection = 5;
    bool SecondLanguage = false;
    QString CompanyEmail;
    QString BranchEmail;
    bool operator==(const TAppPref&) const = default;
};

// Section "ACCOUNTS".
struct TAccPref {
    // The default posting period's end and year's start as whole day
    // numbers; 0: none set.
    int ActivePostingPeriod = 0;
    int JorVochLedger = 1;
    // Key "ActivePostingYear".
    int ActivePostingyear = 0;
    bool operator==(const TAccPref&) const = default;
};

// Section "PAYABLE".
struct TAccPayPref {
    int DefaultVendCurrency = 0;
    QString InvDescription;
    int InvoiceCurrency = 0;
    int DefaultVendType = 0;
    // Key "DefaultVendField".
    int DefaultVendfield = 0;
    int ContactMethod = 1;
    // A new party's texts; empty: its branch's town, state and country, and
    // no contact job title.
    QString DefJobTitle;
    QString DefCity;
    QString DefState;
    QString DefCountry;
    QString RfqMailBody = QStringLiteral("Dear Ser <br> Find attached our RFQ");
    QString POMailBody = QStringLiteral("Dear Ser <br> Find attached our purchase order");
    bool AllowRowEntryWithTheSamePartNo = false;
    QString CheckPostfix;
    QString CheckNmbr = QStringLiteral("111");
    QString CheckPrefix;
    bool operator==(const TAccPayPref&) const = default;
};

// Section "PURCHASING".
struct TPurchasePref {
    // Not stored.
    bool AddOrderNoToInv = false;
    // Not stored.
    bool AddDescriptionToInv = false;
    int PurOrdShpMethod = 0;
    int PurOrdPayTerms = 0;
    int PurOrdPayMethod = 0;
    int PurOrdCurrency = 1;
    QString RecetRemark;
    QString ProjectTitle;
    QString DeliveryRemarks;
    QString ShipToAddr11;
    QString ShipToAddr2;
    QString ShipToCity;
    QString ShipToState;
    QString ShipToZip;
    QString ShipToCountry;
    QString ShipToPhone;
    QString ShipToMobile;
    QString ShipToFax;
    QString PurOrdEmailBody = QStringLiteral("Please, find attached our purchase order");
    QString RfqEmailBody = QStringLiteral("Please, find attached our request for quotation");
    bool AllowRowEntryWithTheSamePartNo = false;
    bool operator==(const TPurchasePref&) const = default;
};

// Section "RECEIVABLE".
struct TAccRecPref {
    QString InvDescription;
    int InvoiceCurrency = 0;
    int DefaultCustCurrency = 0;
    int DefaultCustType = 0;
    // Key "DefaultCustField".
    int DefaultCustfield = 0;
    int ContactMethod = 1;
    // A new party's texts; empty: its branch's town, state and country, and
    // no contact job title.
    QString DefJobTitle;
    QString DefCity;
    QString DefState;
    QString DefCountry;
    bool CashInvoice = false;
    int PaymentMethod = 1;
    int InvoiceStore = 0;
    int PayPayMethod = 0;
    int DefaultBank = 0;
    QString InvoiceHardCopy = QStringLiteral("INVOICE");
    bool AllowRowEntryWithTheSamePartNo = false;
    QString InvMailBody = QStringLiteral("Dear Ser <br> Find attached an invoice for your action");
    QString OffMailBody = QStringLiteral("Dear Ser <br> Find attached our offer for your RFQ");
    bool operator==(const TAccRecPref&) const = default;
};

// Section "SALES".
struct TSalesPref {
    int SaleOrdShpMethod = 0;
    int Shiper = 0;
    int SaleOrdPayMethod = 0;
    int SaleOrdCurrency = 1;
    QString ShipmentRemark;
    QString ProjectTitle;
    QString DeliveryRemarks;
    QString SaleOrdEmailBody = QStringLiteral("Please, find attached our quotation");
    QString InvEmailBody = QStringLiteral("Please, find attached your invoice");
    bool AllowRowEntryWithTheSamePartNo = false;
    bool operator==(const TSalesPref&) const = default;
};

// Reserved; nothing is stored for it.
struct TGeneralPref {
    bool operator==(const TGeneralPref&) const = default;
};

// Section "INVENTORY".
struct TInventoryPref {
    int PartType = 0;
    int PartUnit = 0;
    int PartField = 0;
    int PartGroup = 1;
    int WareHouse = 0;
    bool operator==(const TInventoryPref&) const = default;
};

// Section "CASH_INVOICE".
struct TCashPref {
    int FirstCashCustInvKey = 0;
    // Read only.
    int FirstCashVendInvKey = 0;
    // -1: none chosen.
    int ChequeAccount = -1;
    // -1: none chosen.
    int TillAccount = -1;
    Money MaxCash = Money::fromInt(5000);
    Money Discount;
    int Tax1 = 0;
    int Tax2 = 0;
    int CashDefaultCust = 0;
    bool CloseInvWindAfterUpdate = false;
    bool OneJournaleEntry = false;
    // Not stored.
    QString CashCustTax;
    QString Remarks;
    bool operator==(const TCashPref&) const = default;
};

// Section "MIS_PREF".
struct TMisPref {
    // Read only.
    int FirstContactKey = 1;
    bool operator==(const TMisPref&) const = default;
};

// Section "PRINT_JOB".
struct TPrintJobPref {
    int DatabaseText = 0;
    // Report language: 0 the interface language, 1 Arabic, 2 English.
    int PrintingLanguage = 0;
    QString CompName = QStringLiteral("DEMO");
    QString Permission;
    QString EnglishTerms;
    QString EnglishValidity = QStringLiteral("Valid for 30 days");
    QString City = QStringLiteral("Any City");
    bool UseGenInfoForAllCust = false;
    bool LandScapeOrintation = false;
    QString Zip = QStringLiteral("Any Zip");
    QString ArabicTerms;
    QString ArabicValidity = QStringLiteral("صالح لثلاثين يوما من تاريخه");
    QString CashInvCurrency;
    // 0 preprinted paper (no header printed), 1 the company's texts, 2 its
    // header and footer images. The texts until a preference page offers
    // the choice: the prints carry the company's name.
    int HeaderKind = 1;
    QString EmailFileForPdfDoc = QStringLiteral("xxxxx.pdf");
    // Default: ApplicData::TempFolder().
    QString EmailPathForPdfDoc;
    QString EmailPrinterName;
    bool operator==(const TPrintJobPref&) const = default;
};

struct TPrefRec {
    TAppPref App;
    TAccPref Acc;
    TAccPayPref AccPay;
    TPurchasePref Purchase;
    TAccRecPref AccRec;
    TSalesPref Sales;
    TGeneralPref General;
    TInventoryPref Inventory;
    TCashPref CashInv;
    TMisPref Mis;
    TPrintJobPref PrintJob;
    bool operator==(const TPrefRec&) const = default;
};

extern TConfigRec ConfigRec;
extern TPrefRec PrefRec;
extern TConfigRec SavedConfigRec;
extern TPrefRec SavedPrefRec;

// The process's date display: a QDate format text with the separator
// written in (the short format "dd/MM/yyyy" with separator "-" is
// "dd-MM-yyyy"), and that separator. They start as the locale's short date
// format; SetDateDisplayFormat and the program's start-up change them.
extern QString ShortDateFormat;
extern QChar DateSeparator;

// The date separator of imported data; set by every ReadAppConfig.
extern QChar ImportDateSeparator;
// The column separator of imported text: a tab after every ReadAppConfig;
// an import may change it for its run.
extern QChar ImportFieldSeparator;
// Set once the user has confirmed the date format of a clipboard import.
extern bool ImportFormatConfirmed;

// Readers: each reads one section of the store into the current record.
// A text the program gives a preference without a value stored (a new
// party's city, state, country and contact's job title, the mails' bodies,
// the printed city and zip) is in the interface language of the reading:
// the records are read again when the language is chosen or switched.
void ReadAppPrefs();
void ReadAccountsPrefs();
void ReadInventoryPrefs();
void ReadCashInvoicePrefs();
void ReadPrintJobPrefs();
void ReadPayablePrefs();
void ReadPurchasingPrefs();
void ReadReceivablePrefs();
void ReadSalesPrefs();
void ReadMisPrefs();
// UseOriginalDateFormat true: DateDispFormat takes ShortDateFormat, which
// stays; false: the stored DateDispFormat goes through SetDateDisplayFormat.
void ReadOperatingConfig();
// Also sets ImportFieldSeparator to a tab and runs SetDateSeparatorFromFormat.
void ReadAppConfig();
void ReadCompanyConfig();
// "Default", then "INITIALIZE".
void ReadStartupState();

// Writers: each writes one section of the current record to the store (not
// to the ini mirror), every key its reader reads except the read-only ones.
void WriteAppPrefs();
void WriteAccountsPrefs();
void WriteInventoryPrefs();
void WriteCashInvoicePrefs();
void WritePrintJobPrefs();
void WritePayablePrefs();
void WritePurchasingPrefs();
void WriteReceivablePrefs();
void WriteSalesPrefs();
void WriteOperatingConfig();
void WriteAppConfig();
void WriteCompanyConfig();

// PAYABLE, RECEIVABLE, PURCHASING, INVENTORY, ACCOUNTS, APPLICATION, SALES,
// MIS_PREF, CASH_INVOICE, PRINT_JOB; the saved copy then holds what was
// read, so that a page opened later finds nothing edited.
void ReadAllPrefs();
// APPLICATION, OPERATING, COMPANY.
void ReadConfig();
// ReadAllPrefs, ReadConfig, then the saved copies := the records.
void ReadSettings();
void ReloadSettings();

// PrefRec.App.ReportingLangIsArabic from PrefRec.PrintJob.PrintingLanguage
// (1 true, 0 the interface language, other values false), written to the
// store and to the ini mirror, and so also into SavedPrefRec.
void SaveReportingLanguage();
// Pattern: a letter, the separator, a letter (only these three characters
// count; letter case ignored). D then M gives dd S MM S yyyy, D otherwise
// dd S yyyy S MM; Y then M yyyy S MM S dd, Y otherwise yyyy S dd S MM; any
// other first letter: with D third MM S dd S yyyy, otherwise MM S yyyy S dd.
// A pattern shorter than three characters changes nothing.
void SetDateDisplayFormat(const QString& pattern);
// ImportDateSeparator := the first character of ConfigRec.App.ImpDataDateFormat
// below "A", or "/" when there is none.
void SetDateSeparatorFromFormat();

// The shared Arabic amount in words of reports and documents: they set its
// currency's country and the amount and read the words. Made by InitGlobals
// with the currency of SaudiaArabia, freed by FinalizeGlobals; null outside.
extern TArabicLingualAmount* ArabicAmount;

// The unit's start, after ApplicData's: ImportFormatConfirmed := false,
// ShortDateFormat from the locale, ReadStartupState, the settings import at
// start (ApplicData::ImportSettingsAtStart with the command-line arguments;
// after an import from the command line ReadStartupState again),
// ReloadSettings, then the shared ArabicAmount.
void InitGlobals(const QStringList& arguments);
// The unit's end, before ApplicData's: the ini mirror becomes a copy of the store.
void FinalizeGlobals();


// The one-letter forms of the day types of a time sheet's halves, indexed
// by the type's code 0 to 13; the time entry screens show and accept them.
inline constexpr const char* DayTypeLetters[14] = {"-", "P", "O", "W", "U", "A", "S", "E", "X", "D", "H", "V", "M", "Z"};

}

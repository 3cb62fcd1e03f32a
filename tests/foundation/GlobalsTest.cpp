#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "platform/core/DayNumber.h"
#include "platform/settings/IniFile.h"
#include "platform/settings/SettingsStore.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"

#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <functional>
#include <gtest/gtest.h>

using namespace Globals;

namespace {
// Texts of the values, so that one table holds fields of every type.
QString text(int v) { return QString::number(v); }
QString text(qint16 v) { return QString::number(v); }
QString text(quint32 v) { return QString::number(v); }
QString text(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
QString text(const QString& v) { return v; }
QString text(Money v) { return v.toString(); }

struct Row {
    const char* field;
    QString actual;
    QString expected;
};

::SettingsStore& store()
{
    return ApplicData::SettingsStore();
}

Money amount(const char* invariantText)
{
    Money m;
    EXPECT_TRUE(Money::tryParse(QString::fromLatin1(invariantText), m)) << invariantText;
    return m;
}

class GlobalsTest : public ::testing::Test {
protected:
    void SetUp() override { home.startProgram(home.installedExe()); }
    FoundationTestHome home;
};
}

TEST_F(GlobalsTest, CleanStoreGivesTheDefaults)
{
    const QString today = text(toDayNumber(QDate::currentDate()));
    const Row rows[] = {
        {"App.BackupPeriod", text(ConfigRec.App.BackupPeriod), "1"},
        {"App.BackupSets", text(ConfigRec.App.BackupSets), "3"},
        {"App.AutoBackup", text(ConfigRec.App.AutoBackup), "false"},
        {"App.DatabaseServer", text(ConfigRec.App.DatabaseServer), ""},
        {"App.ImpDataDateFormat", text(ConfigRec.App.ImpDataDateFormat), QLocale().dateFormat(QLocale::ShortFormat)},
        {"Comp.CompanyName", text(ConfigRec.Comp.CompanyName), ""},
        {"Comp.BRANCH_ID", text(ConfigRec.Comp.BRANCH_ID), "-1"},
        {"Operating.WarnForTransEntryB4", text(ConfigRec.Operating.WarnForTransEntryB4), today},
        {"Operating.WarnForTransEntryAfter", text(ConfigRec.Operating.WarnForTransEntryAfter), today},
        {"Operating.ErrorForTransEntryB4", text(ConfigRec.Operating.ErrorForTransEntryB4), today},
        {"Operating.ErrorForTransEntryAfter", text(ConfigRec.Operating.ErrorForTransEntryAfter), today},
        {"Operating.UserBranchAccountsOnly", text(ConfigRec.Operating.UserBranchAccountsOnly), "true"},
        {"Operating.AllowPostingToLastYear", text(ConfigRec.Operating.AllowPostingToLastYear), "true"},
        {"Operating.UseCreaterRecordPeriod", text(ConfigRec.Operating.UseCreaterRecordPeriod), "true"},
        {"Operating.UseOriginalDateFormat", text(ConfigRec.Operating.UseOriginalDateFormat), "true"},
        {"Operating.DateDispFormat", text(ConfigRec.Operating.DateDispFormat), QLocale().dateFormat(QLocale::ShortFormat)},
        {"Defaults.WelcomeEntryWasShown", text(ConfigRec.Defaults.WelcomeEntryWasShown), "false"},
        {"Defaults.ConfirmPurStatusChnge", text(ConfigRec.Defaults.ConfirmPurStatusChnge), "true"},
        {"Initialize.FirstTimeToRun", text(ConfigRec.Initialize.FirstTimeToRun), "true"},
        {"Initialize.ApplicIniLevel", text(ConfigRec.Initialize.ApplicIniLevel), "-1"},
        {"Initialize.SetupCompDemo", text(ConfigRec.Initialize.SetupCompDemo), "1"},
        {"Initialize.SetupLanguage", text(ConfigRec.Initialize.SetupLanguage), "0"},
        {"Initialize.InitialInvSetUpData", text(ConfigRec.Initialize.InitialInvSetUpData), "true"},
        {"App.ApplicLang", text(PrefRec.App.ApplicLang), "1033"},
        {"App.ApplicArabicFont", text(PrefRec.App.ApplicArabicFont), "1"},
        {"App.ApplicEnglishFont", text(PrefRec.App.ApplicEnglishFont), "MS Sans Serif"},
        {"App.Animate", text(PrefRec.App.Animate), "true"},
        {"App.AnimateTime", text(PrefRec.App.AnimateTime), "350"},
        {"App.AnimateStyle", text(PrefRec.App.AnimateStyle), "16"},
        {"App.AnimateDireection", text(PrefRec.App.AnimateDireection), "5"},
        {"App.ReportingLangIsArabic", text(PrefRec.App.ReportingLangIsArabic), "false"},
        {"Acc.ActivePostingPeriod", text(PrefRec.Acc.ActivePostingPeriod), "0"},
        {"Acc.JorVochLedger", text(PrefRec.Acc.JorVochLedger), "1"},
        {"Acc.ActivePostingyear", text(PrefRec.Acc.ActivePostingyear), "0"},
        {"AccPay.ContactMethod", text(PrefRec.AccPay.ContactMethod), "1"},
        {"AccPay.DefJobTitle", text(PrefRec.AccPay.DefJobTitle), ""},
        {"AccPay.DefCity", text(PrefRec.AccPay.DefCity), ""},
        {"AccPay.DefState", text(PrefRec.AccPay.DefState), ""},
        {"AccPay.DefCountry", text(PrefRec.AccPay.DefCountry), ""},
        {"AccPay.RfqMailBody", text(PrefRec.AccPay.RfqMailBody), "Dear Ser <br> Find attached our RFQ"},
        {"AccPay.POMailBody", text(PrefRec.AccPay.POMailBody), "Dear Ser <br> Find attached our purchase order"},
        {"AccPay.CheckNmbr", text(PrefRec.AccPay.CheckNmbr), "111"},
        {"AccPay.CheckPrefix", text(PrefRec.AccPay.CheckPrefix), ""},
        {"Purchase.PurOrdCurrency", text(PrefRec.Purchase.PurOrdCurrency), "1"},
        {"Purchase.PurOrdEmailBody", text(PrefRec.Purchase.PurOrdEmailBody), "Please, find attached our purchase order"},
        {"Purchase.RfqEmailBody", text(PrefRec.Purchase.RfqEmailBody), "Please, find attached our request for quotation"},
        {"AccRec.ContactMethod", text(PrefRec.AccRec.ContactMethod), "1"},
        {"AccRec.DefJobTitle", text(PrefRec.AccRec.DefJobTitle), ""},
        {"AccRec.DefCity", text(PrefRec.AccRec.DefCity), ""},
        {"AccRec.DefState", text(PrefRec.AccRec.DefState), ""},
        {"AccRec.DefCountry", text(PrefRec.AccRec.DefCountry), ""},
        {"AccRec.PaymentMethod", text(PrefRec.AccRec.PaymentMethod), "1"},
        {"AccRec.InvoiceHardCopy", text(PrefRec.AccRec.InvoiceHardCopy), "INVOICE"},
        {"AccRec.InvMailBody", text(PrefRec.AccRec.InvMailBody), "Dear Ser <br> Find attached an invoice for your action"},
        {"AccRec.OffMailBody", text(PrefRec.AccRec.OffMailBody), "Dear Ser <br> Find attached our offer for your RFQ"},
        {"Sales.SaleOrdCurrency", text(PrefRec.Sales.SaleOrdCurrency), "1"},
        {"Sales.SaleOrdEmailBody", text(PrefRec.Sales.SaleOrdEmailBody), "Please, find attached our quotation"},
        {"Sales.InvEmailBody", text(PrefRec.Sales.InvEmailBody), "Please, find attached your invoice"},
        {"Inventory.PartGroup", text(PrefRec.Inventory.PartGroup), "1"},
        {"Inventory.WareHouse", text(PrefRec.Inventory.WareHouse), "0"},
        {"CashInv.ChequeAccount", text(PrefRec.CashInv.ChequeAccount), "-1"},
        {"CashInv.TillAccount", text(PrefRec.CashInv.TillAccount), "-1"},
        {"CashInv.MaxCash", text(PrefRec.CashInv.MaxCash), "5000.0000"},
        {"CashInv.Discount", text(PrefRec.CashInv.Discount), "0.0000"},
        {"CashInv.OneJournaleEntry", text(PrefRec.CashInv.OneJournaleEntry), "false"},
        {"Mis.FirstContactKey", text(PrefRec.Mis.FirstContactKey), "1"},
        {"PrintJob.PrintingLanguage", text(PrefRec.PrintJob.PrintingLanguage), "0"},
        {"PrintJob.CompName", text(PrefRec.PrintJob.CompName), "DEMO"},
        {"PrintJob.EnglishValidity", text(PrefRec.PrintJob.EnglishValidity), "Valid for 30 days"},
        {"PrintJob.City", text(PrefRec.PrintJob.City), "Any City"},
        {"PrintJob.Zip", text(PrefRec.PrintJob.Zip), "Any Zip"},
        {"PrintJob.ArabicValidity", text(PrefRec.PrintJob.ArabicValidity), "صالح لثلاثين يوما من تاريخه"},
        {"PrintJob.EmailFileForPdfDoc", text(PrefRec.PrintJob.EmailFileForPdfDoc), "xxxxx.pdf"},
        {"PrintJob.EmailPathForPdfDoc", text(PrefRec.PrintJob.EmailPathForPdfDoc), ApplicData::TempFolder()},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.actual, r.expected) << r.field;
    EXPECT_EQ(ImportFieldSeparator, u'\t');
    EXPECT_TRUE(SavedConfigRec == ConfigRec);
    EXPECT_TRUE(SavedPrefRec == PrefRec);
    // Reading wrote nothing.
    EXPECT_FALSE(QFileInfo::exists(store().path()));
}

TEST_F(GlobalsTest, WrittenRecordsReadBackUnchanged)
{
    TPrefRec p;
    p.App = {"Main printer", "PdfPrinter", "Reports", "Sales", "Store", "Cash", 1025, true, 2, 3, "DejaVu Sans",
             false, 120, 262144, 4000000000u, true, "company@example.com", "branch@example.com"};
    p.Acc = {12, 2, 2031};
    p.AccPay = {2, "Vendor invoice", 3, 4, 5, 2, "Buyer", "Dammam", "ES", "Bahrain", "RFQ body\nsecond line",
                "PO body", true, "-Z", "5001", "CHK-"};
    p.Purchase = {false, false, 1, 2, 3, 4, "Receipt remark", "Project X", "Deliver before noon", "Line 1 of address",
                  "Line 2", "Riyadh", "RS", "11564", "المملكة العربية السعودية", "+966 1", "+966 5", "+966 2",
                  "PO mail", "RFQ mail", true};
    p.AccRec = {"Customer invoice", 2, 3, 4, 5, 0, "Accountant", "Jeddah", "WS", "Oman", true, 2, 7, 3, 9, "COPY",
                true, "Invoice mail", "Offer mail"};
    p.Sales = {1, 2, 3, 4, "Shipment remark", "Sales project", "Sales delivery", "Quote mail", "Invoice mail 2", true};
    p.Inventory = {1, 2, 3, 4, 5};
    p.CashInv = {100, 0, 2001, 2002, amount("12345.6789"), amount("-2.5"), 1, 2, 77, true, true, QString(),
                 "Cash remark"};
    p.PrintJob = {1, 2, "ACME", "Licence 7", "Net 30", "Valid 10 days", "Khobar", true, true, "31952", "الدفع نقدا",
                  "صالح لعشرة أيام", "SAR", 3, "invoice.pdf", "/srv/pdf/", "PDF printer"};

    TConfigRec c = ConfigRec;
    c.App = {7, 9, true, 1, "10.0.0.5/3051:", "ENCIPHERED==", "SYSDBA", "/data/PRUX.FDB", "server1", "/srv/books",
             "yyyy.MM.dd", "WORKGROUP"};
    c.Comp = {"شركة الاختبار", "/books/Test", 12};
    c.Operating = {45000, 45001, 45002, 45003, false, false, false, "Y-M-D", false};

    // The operating options are kept in the company database, which sets this key.
    store().writeBool("OPERATING", "UseOriginalDateFormat", false);
    PrefRec = p;
    ConfigRec = c;
    WriteAppPrefs();
    WriteAccountsPrefs();
    WritePayablePrefs();
    WritePurchasingPrefs();
    WriteReceivablePrefs();
    WriteSalesPrefs();
    WriteInventoryPrefs();
    WriteCashInvoicePrefs();
    WritePrintJobPrefs();
    WriteAppConfig();
    WriteCompanyConfig();
    WriteOperatingConfig();
    PrefRec = TPrefRec();
    ConfigRec = TConfigRec();
    ReadSettings();

    EXPECT_TRUE(PrefRec.App == p.App);
    EXPECT_TRUE(PrefRec.Acc == p.Acc);
    EXPECT_TRUE(PrefRec.AccPay == p.AccPay);
    EXPECT_TRUE(PrefRec.Purchase == p.Purchase);
    EXPECT_TRUE(PrefRec.AccRec == p.AccRec);
    EXPECT_TRUE(PrefRec.Sales == p.Sales);
    EXPECT_TRUE(PrefRec.Inventory == p.Inventory);
    EXPECT_TRUE(PrefRec.CashInv == p.CashInv);
    EXPECT_TRUE(PrefRec.Mis == p.Mis);
    EXPECT_TRUE(PrefRec.PrintJob == p.PrintJob);
    EXPECT_TRUE(ConfigRec.App == c.App);
    EXPECT_TRUE(ConfigRec.Comp == c.Comp);
    EXPECT_TRUE(ConfigRec.Operating == c.Operating);
    EXPECT_TRUE(SavedPrefRec == PrefRec);
    EXPECT_TRUE(SavedConfigRec == ConfigRec);
    EXPECT_EQ(ShortDateFormat, QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(DateSeparator, u'-');
    EXPECT_EQ(ImportDateSeparator, u'.');

    // Keys whose names differ from their fields, and keys never written.
    const Row keys[] = {
        {"PAYABLE/DefaultVendField", store().readString("PAYABLE", "DefaultVendField"), "5"},
        {"RECEIVABLE/DefaultCustField", store().readString("RECEIVABLE", "DefaultCustField"), "5"},
        {"ACCOUNTS/ActivePostingYear", store().readString("ACCOUNTS", "ActivePostingYear"), "2031"},
        {"COMPANY/BRANCH_ID", store().readString("COMPANY", "BRANCH_ID"), "12"},
        {"APPLICATION/ReportPrinterName", store().readString("APPLICATION", "ReportPrinterName"), "Reports"},
        {"CASH_INVOICE/MaxCash", store().readString("CASH_INVOICE", "MaxCash"), "12345.6789"},
        {"CASH_INVOICE/FirstCashVendInvKey", store().readString("CASH_INVOICE", "FirstCashVendInvKey", "none"), "none"},
        {"CASH_INVOICE/CashCustTax", store().readString("CASH_INVOICE", "CashCustTax", "none"), "none"},
        {"PURCHASING/AddOrderNoToInv", store().readString("PURCHASING", "AddOrderNoToInv", "none"), "none"},
        {"MIS_PREF/FirstContactKey", store().readString("MIS_PREF", "FirstContactKey", "none"), "none"},
        {"INITIALIZE/FirstTimeToRun", store().readString("INITIALIZE", "FirstTimeToRun", "none"), "none"},
        {"OPERATING/UseOriginalDateFormat", store().readString("OPERATING", "UseOriginalDateFormat"), "0"},
    };
    for (const Row& r : keys)
        EXPECT_EQ(r.actual, r.expected) << r.field;
}

TEST_F(GlobalsTest, CurrencyTextThatIsNoAmountGivesTheDefaultAndIsLogged)
{
    const struct {
        const char* key;
        const char* stored;
        QLocale locale;
        const char* expected;
        bool logged;
    } cases[] = {
        {"MaxCash", "1234.5", QLocale::c(), "1234.5", false},
        {"MaxCash", " 7 ", QLocale::c(), "7", false},
        {"MaxCash", "1.23456", QLocale::c(), "1.2346", false},
        {"MaxCash", "1234,5", QLocale(QLocale::German, QLocale::Germany), "1234.5", false},
        {"MaxCash", "1234,5", QLocale::c(), "5000", true},
        {"MaxCash", "12x", QLocale::c(), "5000", true},
        {"MaxCash", "", QLocale::c(), "5000", true},
        {"Discount", "1.234,5", QLocale(QLocale::German, QLocale::Germany), "0", true},
    };
    const QLocale before;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " \"" + c.stored + "\" " + c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        store().writeString("CASH_INVOICE", c.key, c.stored);
        const int linesBefore = fileLines(ApplicData::ErrorLogFile()).size();
        ReadCashInvoicePrefs();
        const Money actual = QLatin1String(c.key) == "MaxCash" ? PrefRec.CashInv.MaxCash : PrefRec.CashInv.Discount;
        EXPECT_EQ(actual, amount(c.expected));
        const QStringList lines = fileLines(ApplicData::ErrorLogFile());
        EXPECT_EQ(lines.size(), linesBefore + (c.logged ? 2 : 0));
        if (c.logged) {
            EXPECT_TRUE(lines.last().contains(QStringLiteral("CASH_INVOICE/%1").arg(c.key))) << lines.last().toStdString();
            EXPECT_TRUE(lines.last().contains(QStringLiteral("\"%1\"").arg(c.stored))) << lines.last().toStdString();
        }
        store().deleteKey("CASH_INVOICE", c.key);
    }
    QLocale::setDefault(before);
}

TEST_F(GlobalsTest, MalformedOrOutOfRangeValuesReadAsDefaults)
{
    const struct {
        const char* section;
        const char* key;
        const char* stored;
        std::function<QString()> read;
        const char* expected;
    } cases[] = {
        {"APPLICATION", "BackupSets", "three", [] { ReadAppConfig(); return text(ConfigRec.App.BackupSets); }, "3"},
        {"APPLICATION", "BackupSets", "99999999999", [] { ReadAppConfig(); return text(ConfigRec.App.BackupSets); }, "3"},
        {"APPLICATION", "BackupSets", " 5 ", [] { ReadAppConfig(); return text(ConfigRec.App.BackupSets); }, "5"},
        {"COMPANY", "BRANCH_ID", "40000", [] { ReadCompanyConfig(); return text(ConfigRec.Comp.BRANCH_ID); }, "-1"},
        {"COMPANY", "BRANCH_ID", "-7", [] { ReadCompanyConfig(); return text(ConfigRec.Comp.BRANCH_ID); }, "-7"},
        {"APPLICATION", "AnimateStyle", "-1", [] { ReadAppPrefs(); return text(PrefRec.App.AnimateStyle); }, "16"},
        {"APPLICATION", "AnimateStyle", "4294967295", [] { ReadAppPrefs(); return text(PrefRec.App.AnimateStyle); },
         "4294967295"},
        {"CASH_INVOICE", "ChequeAccount", "", [] { ReadCashInvoicePrefs(); return text(PrefRec.CashInv.ChequeAccount); },
         "-1"},
        {"APPLICATION", "Animate", "2", [] { ReadAppPrefs(); return text(PrefRec.App.Animate); }, "true"},
        {"APPLICATION", "Animate", "0", [] { ReadAppPrefs(); return text(PrefRec.App.Animate); }, "false"},
        {"APPLICATION", "Animate", "no", [] { ReadAppPrefs(); return text(PrefRec.App.Animate); }, "true"},
        {"APPLICATION", "DatabaseServer", "", [] { ReadAppConfig(); return text(ConfigRec.App.DatabaseServer); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key + " \"" + c.stored + "\"");
        store().writeString(c.section, c.key, c.stored);
        EXPECT_EQ(c.read(), QString::fromUtf8(c.expected));
        store().deleteKey(c.section, c.key);
    }
}

TEST_F(GlobalsTest, DateDisplayPatternsAndImportSeparator)
{
    const struct {
        const char* pattern;
        const char* format;
        char separator;
    } patterns[] = {
        {"D/M/Y", "dd/MM/yyyy", '/'},
        {"D-Y-M", "dd-yyyy-MM", '-'},
        {"Y-M-D", "yyyy-MM-dd", '-'},
        {"y.d.m", "yyyy.dd.MM", '.'},
        {"M/D/Y", "MM/dd/yyyy", '/'},
        {"M Y D", "MM yyyy dd", ' '},
        {"X", "MM yyyy dd", ' '},  // too short: unchanged
    };
    for (const auto& p : patterns) {
        SetDateDisplayFormat(QString::fromLatin1(p.pattern));
        EXPECT_EQ(ShortDateFormat, QString::fromLatin1(p.format)) << p.pattern;
        EXPECT_EQ(DateSeparator, QChar(p.separator)) << p.pattern;
    }

    const struct {
        const char* stored;
        char separator;
    } imports[] = {
        {"dd.MM.yyyy", '.'},
        {"yyyy-MM-dd", '-'},
        {"ddMMyyyy", '/'},
    };
    for (const auto& i : imports) {
        store().writeString("APPLICATION", "ImpDataDateFormat", i.stored);
        ReadAppConfig();
        EXPECT_EQ(ImportDateSeparator, QChar(i.separator)) << i.stored;
    }
}

TEST_F(GlobalsTest, ReportingLanguageIsSavedToStoreAndIniMirror)
{
    const struct {
        int printingLanguage;
        bool arabicInterface;
        bool expected;
    } cases[] = {
        {1, false, true},
        {2, true, false},
        {0, true, true},
        {0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.printingLanguage << " " << c.arabicInterface);
        ArabicMode = c.arabicInterface;
        PrefRec.PrintJob.PrintingLanguage = c.printingLanguage;
        SaveReportingLanguage();
        EXPECT_EQ(PrefRec.App.ReportingLangIsArabic, c.expected);
        EXPECT_EQ(store().readBool("APPLICATION", "ReportingLangIsArabic", !c.expected), c.expected);
        const IniFile ini(ApplicData::SettingsIniFile().path());
        EXPECT_EQ(ini.readBool("APPLICATION", "ReportingLangIsArabic", !c.expected), c.expected);
    }
    ArabicMode = false;
}

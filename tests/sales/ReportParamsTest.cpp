// The shared report parameters, printed through a layout that shows every
// one of them beside its name and read back from the PDF.

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/report/ReportProject.h"
#include "platform/report/ReportSystem.h"
#include "platform/ui/ScriptedDialogs.h"
#include "reports/ReportParams.h"
#include "reports/RptShared.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/sales/SalesBook.h"

#include <QFile>
#include <QImage>
#include <QMap>
#include <gtest/gtest.h>

namespace {
// Each name serves twice in the layout, as the printed label and as the parameter to print.
// printed() cuts a line at its first blank, so a name must not contain one. A parameter that a
// test looks up in the printed values has to be listed here, or it reads as empty.
const char* const everyParameter[] = {
    "Headerkind",   "CompanyName_L",   "CompanyTitle_L", "Address1_2_L",   "CityState_L",    "CountryZip_L",
    "PhoneFax_L",   "CompanyName_R",   "PhoneFax_R",     "pHeaderBitMap",  "pFooterBitMap",  "Signee",
    "SigneePosition", "DepHeadName",   "DepHeadTitle",   "DepHeadJobTitle", "DepHeadEmail",  "DepHeadPhone",
    "CreatorName",  "Contact",         "ContactTitle",   "Address12",      "CityStateZip",   "ZipCountry",
    "CityZipCountry", "Country",       "PhoneFax",       "Phone",          "Fax",            "Email"};

// A family "PARAMS" whose one report prints each parameter on its own line:
// its name, then its value.
void writeParameterLayout()
{
    // Label and value share one y, so that the PDF text gives them back as a single line. The rows
    // are 0.2 apart: the 30 names run from 0 to 5.8 and leave y at 6.
    QString lines;
    double y = 0;
    for (const char* name : everyParameter) {
        // Both %1 take y and both %2 take the name, as arg() replaces each occurrence of the
        // lowest marker. Its default of six significant digits also hides the rounding error that
        // adding 0.2 builds up.
        lines += QStringLiteral("      <text x=\"0\" y=\"%1\" width=\"1.6\">%2</text>\n"
                                "      <text x=\"1.7\" y=\"%1\" width=\"5.3\" param=\"%2\"/>\n")
                     .arg(y)
                     .arg(QLatin1StringView(name));
        y += 0.2;
    }
    QFile file(ApplicData::ReportsFolder() + QStringLiteral("ENG_PARAMS.orpt"));
    // A failed open leaves only this function, but as a fatal failure raised during SetUp it also
    // keeps the test body from running.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The title is made one row higher than the last y, 6.2 for 30 names, so that the final line
    // fits inside it. The file is flushed and closed when the local QFile goes out of scope.
    file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<project family=\"PARAMS\" language=\"English\" direction=\"ltr\">\n"
                              "  <report name=\"Every Parameter\" description=\"Each shared parameter\">\n"
                              "    <page size=\"A4\" orientation=\"portrait\" margins=\"0.5 0.5 0.5 0.5\"/>\n"
                              "    <font family=\"DejaVu Sans\" size=\"8\"/>\n"
                              "    <title height=\"%1\">\n%2    </title>\n"
                              "  </report>\n</project>\n")
                   .arg(y + 0.2)
                   .arg(lines)
                   .toUtf8());
}

// Gives each test a fresh print job, the parameter layout and a sales book with one vendor and one
// customer. A test changes the tables by SQL, refreshes the datasets concerned, calls the function
// that sets the parameters and then reads the result through printed().
class ReportParams : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The interaction and the print job are global, so TearDown puts both back; otherwise the
        // settings of one test would reach the next.
        ReportSystem::setInteraction(std::make_unique<QuietPrints>());
        Globals::PrefRec.PrintJob = {};
        // This goes with the ENG_ prefix of the layout file and the English texts that the tests
        // expect.
        Globals::PrefRec.PrintJob.PrintingLanguage = 2;
        writeParameterLayout();
        book.createSales();
        book.addVendor(1, QStringLiteral("Delta Supplies"));
        book.addCustomer(1, QStringLiteral("Acme Stores"));
    }
    void TearDown() override
    {
        Globals::PrefRec.PrintJob = {};
        ReportSystem::setInteraction(nullptr);
    }

    // The parameters as the report printed them: name to value.
    QMap<QString, QString> printed()
    {
        // Names the family and prints the report anew on each call, so the map shows the
        // parameters as they stand at that moment. The same PDF path is used each time.
        NameReportFamilyFile(QStringLiteral("PARAMS"));
        const QString pdf = book.fixture.home().home.path(QStringLiteral("params.pdf"));
        RunReportWithEnglishResources(QStringLiteral("Every Parameter"), pdf);
        QMap<QString, QString> values;
        for (const QString& line : pdfText(pdf).split(u'\n')) {
            const QString text = line.trimmed();
            // The first blank ends the name: "PhoneFax_L PHONE: 123; FAX: 456" gives the key
            // PhoneFax_L and the rest as its value. A line without a blank is a parameter that
            // printed nothing and is kept with an empty value. Trimming drops blanks around a
            // value, so a test that cares about them must look at the string itself.
            const qsizetype blank = text.indexOf(u' ');
            const QString name = blank < 0 ? text : text.left(blank);
            if (!name.isEmpty())
                values.insert(name, blank < 0 ? QString() : text.mid(blank).trimmed());
        }
        return values;
    }
    void sql(const QString& statement) { book.conn().execute(statement); }
    // Statements run through sql() go straight to the connection, so a dataset shows them only
    // after it is read again; one that is still closed is opened instead.
    void refresh(ClientDataSet& dataSet) { dataSet.active() ? dataSet.refresh() : dataSet.open(); }

    SalesBook book;
};
}

TEST_F(ReportParams, TheHeaderFollowsTheHeaderKind)
{
    sql(QStringLiteral("UPDATE COMPANY SET NAME = 'Orbit Trading', PHONE = '123', FAX = '456'"));
    // One extension is stored without its dot and the other with it; both have to lead to the logo
    // files saved further down.
    sql(QStringLiteral("UPDATE BRANCHES SET HEADER_FILE_EXT = 'bmp', FOOTER_FILE_EXT = '.png'"));
    refresh(*dmMis->cdsCompany);
    refresh(*dmMis->cdsBranches);
    // The header settings are those of a branch record, so branch 1 is made current after the
    // refresh.
    dmMis->cdsBranches->locate(QStringLiteral("BRANCH_ID"), 1);
    Globals::PrefRec.PrintJob.DatabaseText = 0;

    Globals::PrefRec.PrintJob.HeaderKind = 1;
    FillReportHeaderFooter();
    QMap<QString, QString> values = printed();
    EXPECT_EQ(values.value(QStringLiteral("Headerkind")), QStringLiteral("1"));
    EXPECT_EQ(values.value(QStringLiteral("CompanyName_L")), QStringLiteral("Orbit Trading"));
    EXPECT_EQ(values.value(QStringLiteral("PhoneFax_L")), QStringLiteral("PHONE: 123; FAX: 456"));
    EXPECT_EQ(values.value(QStringLiteral("pHeaderBitMap")), QString());

    // Without a phone the separator must go too, leaving "FAX: 456" and not "; FAX: 456".
    sql(QStringLiteral("UPDATE COMPANY SET PHONE = NULL"));
    refresh(*dmMis->cdsCompany);
    FillReportHeaderFooter();
    EXPECT_EQ(printed().value(QStringLiteral("PhoneFax_L")), QStringLiteral("FAX: 456"));
    // Called directly because printed() trims: the label "; FAX: " loses its semicolon but keeps
    // the blank after it, which the print cannot show.
    EXPECT_EQ(HeaderPhoneFax({}, QStringLiteral("456"), QStringLiteral("PHONE: "), QStringLiteral("; FAX: ")),
              QStringLiteral(" FAX: 456"));

    // Image headers without the company's pictures: the text header, so
    // that the print names the company.
    Globals::PrefRec.PrintJob.HeaderKind = 2;
    const QString headerLogo = ApplicData::ReportsFolder() + QStringLiteral("HeaderLogo.bmp");
    const QString footerLogo = ApplicData::ReportsFolder() + QStringLiteral("FooterLogo.png");
    // Files left in the reports folder would turn this into the picture case, so they are removed
    // before the parameters are filled.
    QFile::remove(headerLogo);
    QFile::remove(footerLogo);
    FillReportHeaderFooter();
    values = printed();
    // The kind itself stays 2 although the text header is filled in its place.
    EXPECT_EQ(values.value(QStringLiteral("Headerkind")), QStringLiteral("2"));
    EXPECT_EQ(values.value(QStringLiteral("CompanyName_L")), QStringLiteral("Orbit Trading"));
    // The bitmap parameters are read from the project as well, which gives the exact path without
    // going through the PDF text.
    const ReportProject& project = *dmReport->RvProject;
    EXPECT_EQ(project.param(QStringLiteral("pHeaderBitMap")), QString());

    // With them: the pictures, the extension with or without its dot, and
    // no text header.
    QImage logo(40, 8, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(headerLogo, "BMP"));
    ASSERT_TRUE(logo.save(footerLogo, "PNG"));
    FillReportHeaderFooter();
    values = printed();
    EXPECT_EQ(project.param(QStringLiteral("pHeaderBitMap")), headerLogo);
    EXPECT_EQ(project.param(QStringLiteral("pFooterBitMap")), footerLogo);
    EXPECT_EQ(values.value(QStringLiteral("CompanyName_L")), QString()); // the text set of the print before is gone
    QFile::remove(headerLogo);
    QFile::remove(footerLogo);

    // Kind 0 leaves nothing of an earlier header.
    Globals::PrefRec.PrintJob.HeaderKind = 0;
    // The picture header was set just before, so empty values here show that the parameters were
    // cleared. Headerkind too comes out empty, not "0".
    FillReportHeaderFooter();
    values = printed();
    for (const char* name : {"Headerkind", "pHeaderBitMap", "pFooterBitMap", "CompanyName_L", "PhoneFax_L", "CompanyName_R"})
        EXPECT_EQ(values.value(QString::fromLatin1(name)), QString()) << name;
}

TEST_F(ReportParams, TermsAndTheVendorsAddress)
{
    ClientDataSet& vendors = *book.sales().cdsVendors;
    ClientDataSet& customers = *book.sales().cdsCustomers;
    Globals::PrefRec.PrintJob.EnglishTerms = QStringLiteral("Cash on delivery.");
    Globals::PrefRec.PrintJob.UseGenInfoForAllCust = true;
    // A discount of 0 drops its days as well: 0, 10, 30 gives "net 30". A customer without a
    // discount gets the general terms with the net days added, but nothing at all when the net
    // days are null. With a discount the customer's own terms win, as in "3% 15 net 45".
    const struct {
        bool vendor;
        const char* discount;
        const char* discountDays;
        const char* netDays;
        QString terms;
    } cases[] = {
        {true, "2", "10", "30", QStringLiteral("2% 10 net 30")},
        {true, "0", "10", "30", QStringLiteral("net 30")},
        {true, "0", "NULL", "NULL", QString()},
        {false, "0", "NULL", "30", QStringLiteral("Cash on delivery. Valid for 30 days")},
        {false, "0", "NULL", "NULL", QString()},
        {false, "3", "15", "45", QStringLiteral("3% 15 net 45")},
    };
    for (const auto& c : cases) {
        // The values go into the statement unquoted, so "NULL" becomes a real SQL null. There is
        // no WHERE clause: all rows of the table get the same terms, and it does not matter which
        // one is current.
        sql(QStringLiteral("UPDATE %1 SET DISCOUNT = %2, DISCOUNT_DAYS = %3, NET_DAYS = %4")
                .arg(c.vendor ? QStringLiteral("VENDORS") : QStringLiteral("CUSTOMERS"))
                .arg(QLatin1StringView(c.discount), QLatin1StringView(c.discountDays), QLatin1StringView(c.netDays)));
        ClientDataSet& party = c.vendor ? vendors : customers;
        refresh(party);
        ASSERT_FALSE(party.isEmpty());
        const QString terms = c.vendor ? SetVendorReportParams(0) : SetCustomerReportParams(0);
        EXPECT_EQ(terms, c.terms) << c.vendor << c.discount << c.netDays;
    }

    // A vendor without a zip: the country alone, and the city with it.
    ClientDataSet& countries = *dmMis->cdsCountryNames;
    ASSERT_TRUE(countries.active() && !countries.isEmpty());
    countries.first();
    // The expected name comes from whichever country is first in the dataset, and its CONT_ID is
    // what the vendor gets as country code, so the test does not depend on a particular country.
    const QString country = countries.fieldByName(QStringLiteral("NAME")).asString().trimmed();
    sql(QStringLiteral("UPDATE VENDORS SET ZIP = NULL, CITY = 'Dammam', COUNTRY_CODE = %1")
            .arg(countries.fieldByName(QStringLiteral("CONT_ID")).asInteger()));
    refresh(vendors);
    SetVendorReportParams(0);
    const QMap<QString, QString> values = printed();
    EXPECT_EQ(values.value(QStringLiteral("ZipCountry")), country);
    // Exactly one blank stands between city and country, with no gap left where the zip would be.
    EXPECT_EQ(values.value(QStringLiteral("CityZipCountry")), QStringLiteral("Dammam ") + country);
    EXPECT_EQ(values.value(QStringLiteral("Country")), country);
}

TEST_F(ReportParams, TheSigneeAndTheDepartmentHead)
{
    sql(QStringLiteral("UPDATE EMPLOYEES SET OCCOUPATION = 'Accountant', JOB_TITLE = 'Chief accountant' WHERE EMPLOYEE_ID = 1"));
    sql(QStringLiteral("UPDATE EMPLOYEES SET OCCOUPATION = 'Sales manager' WHERE EMPLOYEE_ID = 2"));
    sql(QStringLiteral("UPDATE COMPANY SET SALE_ORD_FORM_NO = ' S-7 '"));
    // Employee 1 is both sales signee and branch manager, employee 2 the over-limit signee. With
    // ACC_PAY_SIGNEE at 0, kind 3 has no signee of its own, and getting employee 2 shows that the
    // over-limit signee is taken before the manager.
    sql(QStringLiteral("UPDATE BRANCHES SET SALES_SIGNEE = 1, SALES_LIMIT = 1000, OVER_LIMIT_SIGNEE = 2, BRANCH_MANAGER = 1,"
                       " ACC_PAY_SIGNEE = 0 WHERE BRANCH_ID = 1"));
    for (ClientDataSet* dataSet : {dmMis->cdsCompany, dmMis->cdsBranches, dmMis->cdsEmployees})
        refresh(*dataSet);
    ASSERT_TRUE(dmMis->cdsBranches->locate(QStringLiteral("BRANCH_ID"), 1));

    const struct {
        int kind;
        const char* amount;
        const char* signee;
    } cases[] = {
        {2, "1000", "Haddad; Sara"},  // equal to the limit: the regular signee
        {2, "1000.01", "Saleh; Omar"}, // above it: the over-limit signee
        {3, "5", "Saleh; Omar"},       // no regular signee
    };
    for (const auto& c : cases) {
        const QString formNo = SetReportSigneeParams(c.kind, 0, money(c.amount));
        // The form number comes back trimmed, " S-7 " as "S-7", and only for kind 2, whose number
        // was set above; kind 3 returns an empty one.
        EXPECT_EQ(formNo, c.kind == 2 ? QStringLiteral("S-7") : QString());
        const QMap<QString, QString> values = printed();
        EXPECT_EQ(values.value(QStringLiteral("Signee")), QString::fromLatin1(c.signee)) << c.kind << c.amount;
        // No department: the head is the signee.
        EXPECT_EQ(values.value(QStringLiteral("DepHeadName")), QString::fromLatin1(c.signee)) << c.kind << c.amount;
    }

    // A signee who is not among the employees: told, and the branch manager.
    sql(QStringLiteral("UPDATE BRANCHES SET SALES_SIGNEE = 99 WHERE BRANCH_ID = 1"));
    refresh(*dmMis->cdsBranches);
    ASSERT_TRUE(dmMis->cdsBranches->locate(QStringLiteral("BRANCH_ID"), 1));
    {
        // One call has to raise the same warning twice, and verifyFinished() below checks that
        // both were shown.
        ScopedDialogScript dialogs(
            {DialogStep(DialogKind::Warning, QStringLiteral("The department head was not found")),
             DialogStep(DialogKind::Warning, QStringLiteral("The department head was not found"))});
        // An amount of 5 is under the limit of 1000, so the missing employee 99 is the one looked
        // up. The fallback is employee 1, the manager, not the over-limit signee.
        SetReportSigneeParams(2, 0, Money::fromInt(5));
        const QMap<QString, QString> values = printed();
        EXPECT_EQ(values.value(QStringLiteral("Signee")), QStringLiteral("Haddad; Sara"));
        // The position is taken from OCCOUPATION and the job title from JOB_TITLE, which hold
        // different texts for employee 1 so that a mix-up would show.
        EXPECT_EQ(values.value(QStringLiteral("SigneePosition")), QStringLiteral("Accountant"));
        EXPECT_EQ(values.value(QStringLiteral("DepHeadJobTitle")), QStringLiteral("Chief accountant"));
        dialogs->verifyFinished();
    }
}

// A quotation over the sales limit is signed by the over-limit signee
// whatever purchase order is current: the amount is the quotation's own.
TEST_F(ReportParams, AQuotationOverTheSalesLimitWhateverPurchaseOrderIsCurrent)
{
    sql(QStringLiteral("UPDATE BRANCHES SET SALES_SIGNEE = 1, SALES_LIMIT = 1000, OVER_LIMIT_SIGNEE = 2 WHERE BRANCH_ID = 1"));
    refresh(*dmMis->cdsBranches);
    ASSERT_TRUE(dmMis->cdsBranches->locate(QStringLiteral("BRANCH_ID"), 1));
    refresh(*book.sales().cdsPurOrders); // no order, or a small one: the quotation's amount decides
    // 50000 is above the limit of 1000 and goes to employee 2, while 10 stays with employee 1. The
    // large amount comes first, so the second pass also shows that the earlier signee is replaced.
    for (const auto& [amount, signee] : {std::pair("50000", "Saleh; Omar"), std::pair("10", "Haddad; Sara")}) {
        SetReportSigneeParams(2, 0, money(amount));
        EXPECT_EQ(printed().value(QStringLiteral("Signee")), QString::fromLatin1(signee)) << amount;
    }
}

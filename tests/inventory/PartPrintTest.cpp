// The part prints to PDF and read back, in English and in Arabic: a part
// with its quantities in the stores, and the part list.

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "platform/report/ReportSystem.h"
#include "reports/PartPrint.h"
#include "reports/RptShared.h"
#include "startup/MisDm.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/sales/SalesBook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
// Runs without windows: no setup window, no status lines.
class PartPrint : public ::testing::Test {
protected:
    // The rows go in by plain SQL and the book's helpers first. The company dataset is refreshed
    // and the sales side created only after that, so both start from the finished data.
    void SetUp() override
    {
        ReportSystem::setInteraction(std::make_unique<QuietPrints>());
        // A global outlives a single test, so it is set back before the families are installed.
        OpenReportFamily = -1;
        installReportFamilies({InventoryPartsFamily}, ApplicData::ReportsFolder());
        book.conn().execute(QStringLiteral("UPDATE COMPANY SET NAME = 'Orbit Trading'"));
        book.addVendor(7, QStringLiteral("Gulf Steel"));
        book.addPart(7, QStringLiteral("Steel bolt"));
        book.addPart(8, QStringLiteral("Brass washer"));
        // The price is stored as 12.5, and the part list is expected to show it with two decimals,
        // as 12.50.
        book.conn().execute(QStringLiteral("UPDATE PARTS SET BEST_VENDOR = 7, PART_BAR_CODE = '6281234567890', LIST_PRICE = 12.5"
                                           " WHERE PART_ID = 7"));
        // Store 1 has 40 on hand with 15 allocated, which leaves the 25 looked for in the English
        // details.
        book.conn().execute(QStringLiteral("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND, ALLOCATED, BACK_ORDERED)"
                                           " VALUES (7, 1, 40, 15, 0)"));
        // Store 2 adds 6 to the 40 of store 1. The 46 expected in every print is stored in no row,
        // so finding it shows that the stores were summed.
        book.conn().execute(QStringLiteral("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND, ALLOCATED, BACK_ORDERED)"
                                           " VALUES (7, 2, 6, 0, 2)"));
        // The UPDATE above went past this dataset, which has to read the row again to hold the new
        // company name.
        book.mis().cdsCompany->refresh();
        book.createSales();
    }
    void TearDown() override { ReportSystem::setInteraction(nullptr); }

    QString file(const QString& name) { return book.fixture.home().home.path(name); }

    SalesBook book;
};
}

// The part's details with its two stores and their totals, and the list
// of the parts with the part's quantity on hand, in both languages.
TEST_F(PartPrint, ThePartAndThePartListPrintInBothLanguages)
{
    const struct {
        int language;
        const char* details;
        const char* list;
        // An initializer_list does not own its strings. The arrays behind these members live as
        // long as cases because the braces initialize them in place; assigning a braced list later
        // would leave them dangling.
        std::initializer_list<const char*> detailTexts;
        std::initializer_list<const char*> listTexts;
    } cases[] = {
        {2, "part-en.pdf", "parts-en.pdf",
         {"Inventory Part Details", "Orbit Trading", "Steel bolt", "6281234567890", "Riyadh main store", "Riyadh south store",
          "40", "25", "46"},
         {"Inventory Part List", "Steel bolt", "Brass washer", "12.50", "46", "Parts 2"}},
        {1, "part-ar.pdf", "parts-ar.pdf",
         {"تفاصيل صنف مخزون", "Steel bolt", "Riyadh main store", "46"},
         {"قائمة أصناف المخزون", "Steel bolt", "Brass washer", "46"}},
    };
    for (const auto& c : cases) {
        // Neither print call takes a language, so the preference has to be set before both.
        Globals::PrefRec.PrintJob.PrintingLanguage = c.language;
        const QString details = file(QString::fromLatin1(c.details));
        PrintInventoryPartDetails(7, details);
        // Runs of white space, line breaks included, become single spaces, so a phrase the page
        // layout splits can still match.
        const QString detailText = plainText(pdfText(details)).simplified();
        for (const char* expected : c.detailTexts)
            EXPECT_TRUE(detailText.contains(QString::fromUtf8(expected))) << c.details << ": " << expected << "\n"
                                                                           << detailText.toStdString();
        const QString list = file(QString::fromLatin1(c.list));
        PrintInventoryPartList(0, list);
        const QString listText = plainText(pdfText(list)).simplified();
        for (const char* expected : c.listTexts)
            EXPECT_TRUE(listText.contains(QString::fromUtf8(expected))) << c.list << ": " << expected << "\n"
                                                                         << listText.toStdString();
    }
}

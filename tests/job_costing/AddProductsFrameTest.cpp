// The production frames in the workbook, offscreen, in Arabic: a work order
// entered from "Production" with the mouse and keys, saved and posted.

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "inventory/ui/InvParttDetailFrame.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/JobAccounts.h"
#include "job_costing/ui/AddProductsFrames.h"
#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/GridColumns.h"
#include "platform/report/ReportSystem.h"
#include "reports/JobCostPrint.h"
#include "platform/ui/ScriptedDialogs.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/HostForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/inventory/ShownWorkbook.h"
#include "tests/job_costing/GridTyping.h"
#include "tests/job_costing/JobCostingBook.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/NumberBoxes.h"
#include "tests/support/FormTexts.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace add_products_test {
// Each test starts from a book seeded by SQL: store 1, product 30, a product inventory account,
// and job account 9001 carrying 1000 of cost. SetUp reloads the datasets after seeding, because
// the forms work on those and not on the tables. enterWorkOrder then drives the real form through
// the first save, and the tests go on from there to posting, printing or the memo. The figures
// belong together: 1000 over 50 units is 20.00 a unit, and 10 products of 5 units take up all 50.
class AddProductsFrame : public ::testing::Test {
protected:
    // Order matters here: rows first, then the ledger and company reloads, then the report module,
    // then the job costing modules. A row inserted after the reloads could be missing from the
    // datasets the frames look things up in.
    void SetUp() override
    {
        jc.execute(QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (1, 'Main store', 1)"));
        jc.execute(QStringLiteral("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP, SOLD) VALUES (30, 'Cabinet', 2, 1)"));
        jc.book.addCategory(1320, QStringLiteral("Product inventory"), 1);
        // The number given to the new account is kept, since the voucher check has to name it.
        inventory = jc.book.addAccount(1320, 1);
        jc.execute(QStringLiteral("UPDATE COMPANY SET PROD_PART_INVENTORY_ACC = 1320, COST_CALC_METHOD = 2"));
        jc.execute(QStringLiteral("UPDATE PROJECTS SET DESCRIPTION = 'Plant' WHERE PROJECT_ID = 1"));
        // The account's name is built from the same four numbers as its columns (1400, branch 1,
        // job 10, cost 1001), so the two must be changed together.
        jc.book.conn().execute(
            QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, JOB_ID, COST_ID,"
                           " ACCOUNT_SIGNATURE, SUSPENDED) VALUES (9001, :NAME, 1400, 1, 10, 1001, '45000', 0)"),
            {{QStringLiteral("NAME"), JobAccountNumber(1400, 1, 10, 1001)}});
        // This 1000 in period 3 is the amount the form later shows as the project's total cost.
        // The fiscal year is keyed by a day number, not by a date text.
        jc.execute(QStringLiteral("INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START, OPEN_BALANCE, PERIOD3_BALANCE)"
                                  " VALUES (9001, %1, 0, 1000)").arg(toDayNumber(QDate(2019, 1, 1))));
        jc.book.shutPeriods(1, QDate(2019, 2, 28));
        jc.book.reloadLedger();
        // COMPANY was changed by SQL above, so the dataset already in memory has to reread its row
        // to see the inventory account and costing method.
        jc.book.mis().cdsCompany->refresh();
        m_report = std::make_unique<TdmReport>();
        // The global is a plain pointer to the module that m_report owns; TearDown clears it
        // before the fixture's members are destroyed.
        dmReport = m_report.get();
        m_report->LoadEngSetUpData();
        m_report->AdminLoadLookUpData(-1);
        jc.openModules();
        // Either dataset may already be open at this point: an open one is refreshed and a closed
        // one opened, so both end up holding store 1 and part 30.
        for (ClientDataSet* set : {jc.book.dm().cdsStores, jc.book.dm().cdsInvParts})
            set->active() ? set->refresh() : set->open();
    }
    void TearDown() override
    {
        // Objects released with deleteLater wait for an event loop that a test does not run. They
        // are deleted here, while the book and the report module still exist.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dmReport = nullptr;
    }

    // The project chosen, 50 units, the store, one item of 10 x 5 of the
    // product 30, Update: all with the mouse and keys.
    void enterWorkOrder(TfrAddProductsDetail& frame)
    {
        frame.dbluProject->setFocus();
        // The Down key picks a project from the lookup as a user would, so the form's own reaction
        // to the choice fills in the total cost checked next.
        QTest::keyClick(frame.dbluProject, Qt::Key_Down);
        EXPECT_EQ(F(*dmExtraSale->cdsProducts, "TOTAL_COST").asMoney(), money("1000"));
        auto* units = frame.findChild<DBEdit*>(QStringLiteral("edUnits"));
        // A failed ASSERT leaves just this helper, not the calling test, so callers check the
        // outcome of the save for themselves.
        ASSERT_NE(units, nullptr);
        units->setFocus();
        QTest::keyClicks(units, QStringLiteral("50"));
        QTest::keyClick(units, Qt::Key_Tab);
        frame.dbluStore->setFocus();
        QTest::keyClick(frame.dbluStore, Qt::Key_Down);
        EXPECT_EQ(F(*dmExtraSale->cdsProducts, "STORE_ID").asInteger(), 1);
        // 1000 of total cost over 50 units gives 20.00.
        EXPECT_EQ(frame.lblCostPerUnit->text(), QStringLiteral("20.00"));

        DBGrid& grid = *frame.itemsGrid;
        grid.setFocus();
        // Insert starts the new row that the three typed cells fill: 10 pieces of 5 units each,
        // which accounts for the 50 units entered above.
        QTest::keyClick(&grid, Qt::Key_Insert);
        typeIntoCell(grid, "PART_ID", QStringLiteral("30"));
        typeIntoCell(grid, "QUANTITY", QStringLiteral("10"));
        typeIntoCell(grid, "ITEM_UNITS", QStringLiteral("5"));
        // A click on a disabled button does nothing, so without this check a refused entry would
        // show up later as a puzzling missing row.
        ASSERT_TRUE(frame.btnUpdate->isEnabled());
        QTest::mouseClick(frame.btnUpdate, Qt::LeftButton);
        QApplication::processEvents();
    }

    // Declared first and therefore destroyed last: the report module below goes before the book.
    JobCostingBook jc;
    std::unique_ptr<TdmReport> m_report;
    qint64 inventory = 0;
};

// In Arabic: Production, New, the project (its work in process the total
// cost), 50 units, the store, one item of 10 x 5, Update, Post: the frame
// reads right to left, the store holds the products, the layer and the
// voucher are written and the list shows the work order posted.
TEST_F(AddProductsFrame, AWorkOrderInArabicIsSavedAndPosted)
{
    FoundationTestHome& home = jc.book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    // The guard also runs when an ASSERT returns early, so later tests are not left in Arabic.
    // Being declared before the workbook, it runs after the workbook is gone.
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    // The script is empty because neither saving nor posting is expected to ask anything.
    ScopedDialogScript script;
    const ShownWorkbook<TfrAddProducts, TfrAddProductsDetail> workbook("actAddProducts");
    auto* list = workbook.list();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->layoutDirection(), Qt::RightToLeft);
    QTest::mouseClick(list->btnNew, Qt::LeftButton);
    TfrAddProductsDetail* frame = workbook.detail();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(writesArabic(frame->btnUpdate->text()));

    enterWorkOrder(*frame);
    // MAX over an empty table is NULL, which reads as 0, so the check below fails when nothing was
    // saved and prints the last error.
    const qint64 production = jc.value(QStringLiteral("SELECT MAX(PRODUCTION_ID) FROM PRODUCTIONS")).toLongLong();
    ASSERT_GT(production, 0) << LastErrorText.toStdString();
    // The store counts the 10 products, not the 50 units they are made of, and does so from the
    // save on, before posting.
    EXPECT_EQ(jc.value(QStringLiteral("SELECT CAST(ON_HAND AS INTEGER) FROM STORE_PARTS WHERE PART_ID = 30 AND STORE_ID = 1")).toInt(),
              10);
    // The item carries the cost of one unit, 1000 / 50 = 20, not that of one product.
    EXPECT_EQ(jc.value(QStringLiteral("SELECT CAST(UNIT_COST AS INTEGER) FROM PRODUCTION_ITEMS")).toInt(), 20);

    // List and detail are both asked for again after the save instead of relying on the pointers
    // taken before it.
    list = workbook.list();
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->btnEdit, Qt::LeftButton);
    frame = workbook.detail();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->btnPost->isEnabled());
    QTest::mouseClick(frame->btnPost, Qt::LeftButton);
    QApplication::processEvents();
    script->verifyFinished();
    EXPECT_EQ(jc.value(QStringLiteral("SELECT POSTED FROM PRODUCTIONS WHERE PRODUCTION_ID = %1").arg(production)).toInt(), 1)
        << LastErrorText.toStdString();
    // The layer is kept per product: 5 units at 20 make 100 each, and 10 of them at 100 bring back
    // the full 1000.
    EXPECT_EQ(jc.value(QStringLiteral("SELECT CAST(QUANTITY AS INTEGER) || '@' || CAST(COST AS INTEGER) FROM INVENTORY_PART_COSTS"
                                      " WHERE PART_ID = 30"))
                  .toString(),
              QStringLiteral("10@100"));
    // The voucher moves the 1000 from job account 9001 to the product inventory account, so its
    // two amounts add up to zero.
    EXPECT_EQ(jc.value(QStringLiteral("SELECT LIST(ACCOUNT_ID || ':' || CAST(AMOUNT AS INTEGER), ' ') FROM JOURNAL_VOUCHER_ITEMS"))
                  .toString(),
              QStringLiteral("%1:1000 9001:-1000").arg(inventory));
    EXPECT_EQ(jc.value(QStringLiteral("SELECT CAST(ACTUALL_COST AS INTEGER) FROM PROJECTS WHERE PROJECT_ID = 1")).toInt(), 1000);
    ASSERT_NE(workbook.list(), nullptr);
}

// In Arabic, letters typed into the work order's number boxes are refused
// naming each box in Arabic.
TEST_F(AddProductsFrame, LettersInTheNumberBoxesAreRefusedNamingTheBoxInArabic)
{
    FoundationTestHome& home = jc.book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    const ShownWorkbook<TfrAddProducts, TfrAddProductsDetail> workbook("actAddProducts");
    ASSERT_NE(workbook.list(), nullptr);
    QTest::mouseClick(workbook.list()->btnNew, Qt::LeftButton);
    TfrAddProductsDetail* frame = workbook.detail();
    ASSERT_NE(frame, nullptr);
    const QStringList refusals = NumberBoxRefusals(*frame);
    // An empty list would also pass the next check, so it is first made sure that at least one box
    // refused something.
    EXPECT_FALSE(refusals.isEmpty());
    EXPECT_EQ(LatinNamedRefusals(refusals), QStringList()) << refusals.join(u'\n').toStdString();
}

// The "..." button shows the information memo: the project (it has no
// customer), the receiving store and the creator; Print prints the "Work
// Order" in each printing language with the project, store, cost per unit,
// the product and the total.
TEST_F(AddProductsFrame, AWorkOrderShowsItsInformationAndPrints)
{
    ScopedDialogScript script;
    const ShownWorkbook<TfrAddProducts, TfrAddProductsDetail> workbook("actAddProducts");
    QTest::mouseClick(workbook.list()->btnNew, Qt::LeftButton);
    TfrAddProductsDetail* frame = workbook.detail();
    ASSERT_NE(frame, nullptr);
    enterWorkOrder(*frame);
    ASSERT_FALSE(frame->btnUpdate->isEnabled()) << LastErrorText.toStdString();

    auto* memo = frame->memAddress;
    // isVisibleTo asks whether the memo would show if the frame did, so the answer does not depend
    // on the windows above it.
    EXPECT_FALSE(memo->isVisibleTo(frame));
    QTest::mouseClick(frame->btnLongInfo, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(memo->isVisibleTo(frame));
    // Each text block needs at least one line's height: three blocks at a spacing of 16 pixels
    // need 48. A wrapped block still counts once.
    EXPECT_GE(memo->contentsRect().height(), memo->fontMetrics().lineSpacing() * memo->document()->blockCount())
        << "the memo shows its lines cut";
    const QString information = memo->toPlainText();
    for (const QString& expected : {QStringLiteral("Plant"), QStringLiteral("Store name: Main store"),
                                    QStringLiteral("Entered By: ") + F(*dmExtraSale->cdsProducts, "Creator").asString()})
        EXPECT_TRUE(information.contains(expected)) << information.toStdString();

    // The report layouts must be in the reports folder before Print is clicked.
    ASSERT_TRUE(installReportFamilies({JobCostingFamily}, ApplicData::ReportsFolder()));
    auto pdfs = std::make_unique<ToPdfFiles>();
    pdfs->folder = jc.book.fixture.home().home.path(QString());
    // The reference is taken before ownership passes to the report system, so the test can still
    // read the list of printed files. It must not be used once the interaction is replaced.
    ToPdfFiles& printed = *pdfs;
    ReportSystem::setInteraction(std::move(pdfs));
    // Interaction and printing language are global; left as they are, they would carry over into
    // the tests that follow.
    const auto back = qScopeGuard([] {
        ReportSystem::setInteraction(nullptr);
        Globals::PrefRec.PrintJob.PrintingLanguage = 0;
    });
    // The same work order is printed twice. Just the title is expected to change with the
    // language; names and amounts stay as entered.
    for (const auto& [language, title] : {std::pair(2, "Work Order"), std::pair(1, "أمر العمل")}) {
        Globals::PrefRec.PrintJob.PrintingLanguage = language;
        ASSERT_TRUE(frame->BtnPrint->isEnabled());
        QTest::mouseClick(frame->BtnPrint, Qt::LeftButton);
        ASSERT_FALSE(printed.files.isEmpty()) << LastErrorText.toStdString();
        // Runs of white space and line breaks become single spaces, so a text broken over two
        // lines in the PDF is still found.
        const QString text = plainText(pdfText(printed.files.last())).simplified();
        for (const QString& expected : {QString::fromUtf8(title), QStringLiteral("Plant"), QStringLiteral("Main store"), QStringLiteral("Cabinet"),
                                        QStringLiteral("20.00"), QStringLiteral("1,000.00")})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    }
    script->verifyFinished();
}

// "Add product": the part details of a new part in the modal host under
// "Part Inventory Details"; left with Cancel, no part is left half made.
TEST_F(AddProductsFrame, AddProductOpensANewPartInThePartDetails)
{
    FrameRegistry::Register<TfrInvPartDetail>();
    TfmHost host;
    // The modal host is reached through this global, which points at a local object. The guard
    // clears it before the host is destroyed.
    fmHost = &host;
    const auto done = qScopeGuard([] {
        fmHost = nullptr;
        FrameRegistry::Unregister(QStringLiteral("TfrInvPartDetail"));
    });
    const ShownWorkbook<TfrAddProducts, TfrAddProductsDetail> workbook("actAddProducts");
    QTest::mouseClick(workbook.list()->btnNew, Qt::LeftButton);
    TfrAddProductsDetail* frame = workbook.detail();
    ASSERT_NE(frame, nullptr);
    ClientDataSet& parts = *dmMain->cdsInvParts;
    const int before = parts.recordCount();
    bool shown = false;
    // The click on "Add product" does not return until the modal host closes, so the checks are
    // queued beforehand and run inside the host's own event loop.
    QTimer::singleShot(0, [&host, &parts, &shown] {
        auto* details = qobject_cast<TfrInvPartDetail*>(host.Frame());
        // Without the expected frame the host is closed at once; otherwise the modal loop would
        // wait for ever.
        if (!details)
            return host.reject();
        shown = true;
        EXPECT_EQ(host.windowTitle(), QStringLiteral("Part Inventory Details"));
        EXPECT_EQ(parts.state(), DataSetState::Insert);
        QTest::mouseClick(details->btnCancel, Qt::LeftButton);
    });
    QTest::mouseClick(frame->btnAddProduct, Qt::LeftButton);
    // Shows that the queued checks really ran; they would otherwise be skipped without a failure.
    EXPECT_TRUE(shown);
    EXPECT_EQ(host.Frame(), nullptr);
    EXPECT_EQ(parts.state(), DataSetState::Browse);
    EXPECT_EQ(parts.recordCount(), before);
    // The table is counted as well as the dataset, so neither a pending row nor a stored one can
    // be left behind.
    EXPECT_EQ(jc.value(QStringLiteral("SELECT COUNT(*) FROM PARTS")).toInt(), before);
}
} // namespace add_products_test

// The small record services of the business screens: the department of a
// part's sale account for an order's lines, a branch's administering unit,
// a vendor part copied to another vendor, a category picked into a field.

#include "ledger/MainDm.h"
#include "ledger/RecordServices.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataModule.h"
#include "startup/MisDm.h"
#include "tests/ledger/LedgerBook.h"

#include <gtest/gtest.h>

namespace {
// Keeps one dataset over PART_VENDORS for the copy test. The constructor only builds it, so the
// test has to open it before CopyVendorPartToVendor can read a current row.
class VendPartsModule : public DataModule {
public:
    explicit VendPartsModule(DbConnection& connection) : DataModule(QStringLiteral("dmVendPartsTest"))
    {
        vendParts = makeTable(connection, QStringLiteral("VendParts"),
                              QStringLiteral("SELECT PART_ID, VENDOR_ID, VENDOR_PART_ID FROM PART_VENDORS ORDER BY PART_ID, VENDOR_ID"));
    }
    ClientDataSet* vendParts;
};

class RecordServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addCategory(3200, QStringLiteral("Service sales"), 3);
        // The last argument, 2, is the department of the account; the order-line test expects
        // exactly this number back.
        serviceSales = book.addAccount(3200, 1, 2);
        book.conn().execute(QStringLiteral("UPDATE COMPANY SET SERVICE_SALE_ACC = 3200"));
        // The company row is held in a dataset, so the UPDATE made directly in the database shows
        // only after a refresh.
        book.mis().cdsCompany->refresh();
        book.conn().execute(QStringLiteral("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP, SOLD, PURCHASED) VALUES (7, 'Repair', 3, 1, 0)"));
        book.addCalendarYear(2019);
        book.createLedger();
    }
    LedgerBook book;
    qint64 serviceSales = 0;
};
}

TEST_F(RecordServices, AnOrderLineGoesToTheDepartmentOfItsPartsSaleAccount)
{
    ClientDataSet order;
    for (const char* name : {"BRANCH_ID", "BR_DEP_ID", "BR_DIV_ID", "ORIGINATOR"})
        order.fieldDefs().add(QString::fromLatin1(name), FieldType::Integer);
    order.createDataSet();
    // The order names branch 1 but leaves its own department at 0, so a result of 2 can come only
    // from the sale account.
    order.appendRecord({1, 0, 0, 1});
    EXPECT_EQ(GetRecordPartSaleAccountDep(order, 7), 2);
    // A part id that is not found raises AppError instead of returning 0, which a caller could
    // take for a department.
    EXPECT_THROW(GetRecordPartSaleAccountDep(order, 99), AppError);
}

TEST_F(RecordServices, ABranchsAdministeringUnitOnlyWithAccountingDepartments)
{
    book.conn().execute(QStringLiteral("UPDATE BRANCHES SET ADMINISTERED_BY = 4 WHERE BRANCH_ID = 1"));
    book.mis().cdsBranches->refresh();
    // Branch 1 already has unit 4 at this point. With the accounting departments closed the answer
    // is still 0, so the open dataset is what switches the lookup on.
    book.mis().cdsAccountingDep->close();
    EXPECT_EQ(GetBranchAdministeredBy(1), 0);
    if (!book.mis().cdsDepartments->active())
        book.mis().cdsDepartments->open();
    // The clone shares the rows of cdsDepartments, which is why that dataset is opened first if it
    // is not active.
    book.mis().cdsAccountingDep->cloneCursor(*book.mis().cdsDepartments, true);
    EXPECT_EQ(GetBranchAdministeredBy(1), 4);
    // Neither a branch for which the test sets no unit nor the id 77 raises an error; both give 0.
    EXPECT_EQ(GetBranchAdministeredBy(2), 0);
    EXPECT_EQ(GetBranchAdministeredBy(77), 0);
}

TEST_F(RecordServices, AVendorPartIsCopiedToAnotherPartAndVendor)
{
    book.conn().execute(QStringLiteral("INSERT INTO PART_VENDORS (PART_ID, VENDOR_ID, VENDOR_PART_ID) VALUES (7, 3, 'R-7')"));
    VendPartsModule module(book.conn());
    module.vendParts->open();
    // The source is the current row, vendor 3 with part number R-7. Only the vendor changes in the
    // copy, to 4.
    CopyVendorPartToVendor(*module.vendParts, QStringLiteral("7"), QStringLiteral("4"));
    // Reading through the database and not through the dataset proves that the copy was saved, not
    // merely left pending.
    EXPECT_EQ(book.value(QStringLiteral("SELECT VENDOR_PART_ID FROM PART_VENDORS WHERE PART_ID = 7 AND VENDOR_ID = 4")).toString(),
              QStringLiteral("R-7"));
    // The same pair again: refused, nothing left pending.
    module.vendParts->first();
    EXPECT_THROW(CopyVendorPartToVendor(*module.vendParts, QStringLiteral("7"), QStringLiteral("4")), AppError);
    EXPECT_EQ(module.vendParts->changeCount(), 0);
}

TEST_F(RecordServices, ACategoryPickedGoesIntoTheField)
{
    ClientDataSet row;
    row.fieldDefs().add(QStringLiteral("FINANCIAL_ID"), FieldType::Integer);
    row.createDataSet();
    row.appendRecord({1100});
    int answer = 0;
    // The picker is replaced by a function that captures answer by reference, so assigning a new
    // value below changes what the next call picks.
    book.dm().PickFinancialCategory = [&answer](const QString&) { return answer; };
    SelectFinancialCategoryIntoField(row.fieldByName(QStringLiteral("FINANCIAL_ID")));
    // An answer of 0 means nothing was picked: the row does not even enter edit state and keeps
    // 1100.
    EXPECT_EQ(row.state(), DataSetState::Browse);
    EXPECT_EQ(row.fieldByName(QStringLiteral("FINANCIAL_ID")).asInteger(), 1100);
    answer = 3200;
    SelectFinancialCategoryIntoField(row.fieldByName(QStringLiteral("FINANCIAL_ID")));
    // After a pick the row stays in edit state with the new value. Posting or cancelling it is
    // left to the caller.
    EXPECT_EQ(row.state(), DataSetState::Edit);
    EXPECT_EQ(row.fieldByName(QStringLiteral("FINANCIAL_ID")).asInteger(), 3200);
}

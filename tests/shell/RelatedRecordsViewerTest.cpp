// The related-records viewer: a double click opens the linked record
// read-only in the modal host; a kind it does not open only reads the list
// again.

#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sales/ui/ShowRefrencedInfoForm.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/HostForm.h"
#include "startup/MisDm.h"
#include "tests/shell/ShellBook.h"
#include "tests/shell/TestFrames.h"

#include <gtest/gtest.h>

namespace {
class RelatedRecordsViewer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Voucher 5 is put in the book and voucher 6 is not, so of the links added below, (25, 5)
        // has a record behind it and (25, 6) has none.
        book.conn().execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, BRANCH_ID, POSTED) VALUES (5, 1, 0)"));
        book.createLedger();
        ClientDataSet& journals = *book.dm().cdsJournals;
        // The journals start closed, so a voucher that is current later was loaded by the double
        // click and is not left over from the setup.
        journals.close();
        ASSERT_TRUE(book.mis().cdsBranches->locate(QStringLiteral("BRANCH_ID"), 1));
        for (const char* link : {"(1, 23, 10, 25, 5)", "(1, 23, 10, 17, 8)", "(1, 23, 10, 25, 6)"})
            book.conn().execute(QStringLiteral("INSERT INTO RECORDS_RELEATED_TO_ME (ENTRY_ID, I_AM_TBL, MY_REC_ID, RELEATED_TBL,"
                                               " RELEATED_REC) VALUES ")
                                + QString::fromLatin1(link));
        registerTestFrame("TfrJornaleDetail");
        fmHost = new TfmHost;
        viewer = std::make_unique<TfmShowRefrencedInfo>();
        viewer->ShowRecords(1, 23, 10);
    }
    void TearDown() override
    {
        // whenShown is static and holds a lambda over locals of the test body that has just ended.
        // It is emptied first, so that no frame shown during the teardown writes to them.
        TestFrame::whenShown = nullptr;
        viewer.reset();
        delete fmHost;
        fmHost = nullptr;
        FrameRegistry::Unregister(QStringLiteral("TfrJornaleDetail"));
    }
    // Leaves the links dataset on the matching row, which is the row the double click then acts
    // on. When there is no match, FAIL marks the test as failed but returns from this helper only,
    // so the caller runs on.
    void goToLink(int kind, qint64 record)
    {
        ClientDataSet& links = *book.dm().cdsRelEntryRecords;
        for (links.first(); !links.eof(); links.next()) {
            if (links.fieldByName(QStringLiteral("RELEATED_TBL")).asInteger() == kind
                && links.fieldByName(QStringLiteral("RELEATED_REC")).asLargeInt() == record)
                return;
        }
        FAIL() << "no link " << kind << " " << record;
    }

    ShellBook book;
    std::unique_ptr<TfmShowRefrencedInfo> viewer;
};
}

TEST_F(RelatedRecordsViewer, AVoucherLinkOpensTheVoucherReadOnly)
{
    goToLink(25, 5);
    int shown = 0;
    bool editable = true;
    qint64 current = 0;
    // The host is modal, so its state and the current voucher are read in here, while the frame is
    // up, and not after the click has returned.
    TestFrame::whenShown = [&](TestFrame&) {
        ++shown;
        editable = fmHost->pnlMain->isEnabled();
        current = book.dm().cdsJournals->fieldByName(QStringLiteral("VOUCHER_ID")).asLargeInt();
        sendFrameMessage(fmHost, HANDLE_FRAME_COMMAND, 1);
    };
    // A script without entries: the voucher has to open without a dialog.
    ScopedDialogScript script;
    viewer->DBGridDblClick();
    script->verifyFinished();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(editable);
    EXPECT_EQ(current, 5);
    EXPECT_EQ(book.dm().cdsRelEntryRecords->recordCount(), 3);
}

TEST_F(RelatedRecordsViewer, AMissingVoucherIsToldAndAnotherKindOnlyReadsTheListAgain)
{
    int shown = 0;
    TestFrame::whenShown = [&](TestFrame&) { ++shown; };
    goToLink(25, 6);
    {
        ScopedDialogScript script({{DialogKind::Information, QStringLiteral("journal voucher was not found")}});
        viewer->DBGridDblClick();
        script->verifyFinished();
    }
    goToLink(17, 8);
    // The row goes in by SQL behind the open dataset, which still holds three links. The count of
    // 4 at the end can therefore come only from reading the list again.
    book.conn().execute(QStringLiteral("INSERT INTO RECORDS_RELEATED_TO_ME (ENTRY_ID, I_AM_TBL, MY_REC_ID, RELEATED_TBL, RELEATED_REC)"
                                       " VALUES (1, 23, 10, 29, 3)"));
    ScopedDialogScript script;
    viewer->DBGridDblClick();
    script->verifyFinished();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(book.dm().cdsRelEntryRecords->recordCount(), 4);
}

// Inventory adjustments without a window: the save moves the store's
// quantities; the posting of a normal adjustment values gains at the
// layers' cost and losses at their draw, writes the line values and one
// voucher between the inventory and counter accounts (none when they sum
// to 0); an initial set-up entry only builds layers; refusals and failures
// leave everything as it was; the set-up dialog decides the kind while
// the company's set-up is going on.

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "foundation/ui/ListArrangeForm.h"
#include "inventory/AdjustmentImport.h"
#include "inventory/InitialPartCosts.h"
#include "inventory/StockDocumentSave.h"
#include "inventory/ui/InitialInvSetupForm.h"
#include "inventory/ui/InvAdjustmentDetailFrame.h"
#include "inventory/ui/InventPartsWizardForm.h"
#include "inventory/ui/SiteStoreFrame.h"
#include "inventory/ui/StockDocumentLists.h"
#include "inventory/ui/StockMovementDetailFrame.h"
#include "inventory/StockPosting.h"
#include "ledger/InventorySetupCheck.h"
#include "ledger/MainDm.h"
#include "ledger/ui/AccSearchForm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/HostForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/ui/RecordScreensUi.h"
#include "tests/inventory/ShownWorkbook.h"
#include "tests/sales/SalesBook.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QTimer>
#include <QCheckBox>
#include <QLineEdit>
#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Keys of the two stock parts, Valve and Gasket. Many SQL texts and expected strings here spell
// out 20 and 21, so a new value has to be changed there as well.
enum AdjustedPart { P = 20, Q = 21 };

// Starts a test with 5 of P at cost 5 and 5 of Q at cost 3, both on hand in store 1. Derived
// fixtures run this SetUp before their own steps and this TearDown after them, because their steps
// build on its accounts, modules and open data sets.
class InvAdjustment : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A global that outlives the fixture, so TearDown turns it off again.
        Globals::ConfigRec.Operating.UseCreaterRecordPeriod = true;
        book.addPart(P, QStringLiteral("Valve"));
        book.addPart(Q, QStringLiteral("Gasket"));
        exec("UPDATE PARTS SET PURCHASED = 1, SOLD = 1");
        // The quantity on hand equals the quantity of the cost layer added below for the part, so
        // stock and layers agree before a test moves either.
        exec("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND) VALUES (20, 1, 5)");
        exec("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND) VALUES (21, 1, 5)");
        book.addCategory(1300, QStringLiteral("Inventory"), 1);
        book.addCategory(5000, QStringLiteral("Cost of sale"), 4);
        // The account keys are generated, which is why they are kept in members and put into the
        // expected texts instead of being written as numbers.
        inventoryAcc = book.addAccount(1300, 1);
        counterAcc = book.addAccount(5000, 1);
        // Method 2 keeps stock cost as layers in INVENTORY_PART_COSTS. The tests that switch to
        // method 1 look in INVENTORY_PART_AVRG_COSTS instead.
        exec("UPDATE COMPANY SET VEND_PART_INVENTORY_ACC = 1300, COST_CALC_METHOD = 2");
        // The cost comes before the quantity: P has 5 pieces at 5 and Q has 5 pieces at 3. The
        // inventory account must exist by now, since layer() writes its key.
        layer(1, P, "5", "5");
        layer(2, Q, "3", "5");
        exec("INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('InitialInvSetUpData', 0, 1)");
        book.createModules();
        book.mis().cdsCompany->refresh();
        // The header data set may be open already, and then it is refreshed to read the present
        // rows; opening is left for the closed case.
        header().active() ? header().refresh() : header().open();
        if (!items().active())
            items().open();
    }
    void TearDown() override
    {
        Globals::ConfigRec.Operating.UseCreaterRecordPeriod = false;
        // A test may have put in a function that refers to its own local variables, so it must not
        // stay behind after the test.
        InitialInvSetupDialog() = {};
    }

    void exec(const char* sql) { book.conn().execute(QString::fromLatin1(sql)); }
    // Adds one layer under the inventory account. The entry number is also the order in which
    // layers() lists them, so later layers need higher numbers.
    void layer(qint64 entry, qint64 part, const char* cost, const char* quantity)
    {
        book.conn().execute(QStringLiteral("INSERT INTO INVENTORY_PART_COSTS (ENTRY_ID, INVENTORY_ID, PART_ID, COST, QUANTITY)"
                                           " VALUES (:E, :ACC, :P, :C, :Q)"),
                            {{QStringLiteral("E"), entry}, {QStringLiteral("ACC"), inventoryAcc}, {QStringLiteral("P"), part},
                             {QStringLiteral("C"), QVariant::fromValue(money(cost))},
                             {QStringLiteral("Q"), QVariant::fromValue(money(quantity))}});
    }
    QVariant value(const QString& sql) { return book.value(sql); }
    QString text(const QString& sql) { return value(sql).toString(); }
    qint64 count(const QString& sql) { return value(sql).toLongLong(); }
    QString layers(qint64 part)
    {
        return text(QStringLiteral("SELECT LIST(QUANTITY || '@' || COST, ' ') FROM (SELECT QUANTITY, COST FROM INVENTORY_PART_COSTS"
                                   " WHERE PART_ID = %1 ORDER BY ENTRY_ID)")
                        .arg(part));
    }
    // LIST skips nulls, so a line without a cost is written as the word null to keep its place.
    // The query does not filter by adjustment, so it suits tests that hold a single one.
    QString itemCosts() { return text(QStringLiteral("SELECT LIST(COALESCE(COST, 'null'), ' ') FROM (SELECT COST FROM PART_ADJUSMENT_ITEMS ORDER BY ITEM_NO)")); }

    ClientDataSet& header() { return *book.dm().cdsInvAdjustments; }
    ClientDataSet& items() { return *book.dm().cdsInvAdjusItems; }

    // A saved adjustment of store 1 with its lines (part, quantity, cost).
    qint64 newAdjustment(const QList<std::tuple<qint64, const char*, const char*>>& lines, int initialSetup = 0)
    {
        header().append();
        header().fieldByName(QStringLiteral("STORE_ID")).setAsInteger(1);
        header().fieldByName(QStringLiteral("DESCRIPTION")).setAsString(QStringLiteral("Counted"));
        header().fieldByName(QStringLiteral("INVENTORY_ACC")).setAsLargeInt(inventoryAcc);
        header().fieldByName(QStringLiteral("INVENT_COUNTER_ACC")).setAsLargeInt(counterAcc);
        header().fieldByName(QStringLiteral("INITIAL_SETUP")).setAsInteger(initialSetup);
        // The header record is posted to its data set before a line is appended, so the lines have
        // a document to belong to. The database is written later, by the save.
        header().post();
        // A null cost leaves the field unset, which differs from a cost of 0: an ordinary line
        // gets its value at posting, while a set-up line must bring its own.
        for (const auto& [part, quantity, cost] : lines) {
            items().append();
            items().fieldByName(QStringLiteral("PART_ID")).setAsLargeInt(part);
            items().fieldByName(QStringLiteral("QUANTITY")).setAsMoney(money(quantity));
            if (cost)
                items().fieldByName(QStringLiteral("COST")).setAsMoney(money(cost));
            items().post();
        }
        // The save also moves the store's quantities, so ON_HAND has changed before the adjustment
        // is posted.
        TStockDocumentSave documentSave(header(), items(), TStockDocumentSave::AdjustmentStores());
        EXPECT_TRUE(documentSave.Save());
        // The data set stays on the new record, and post() therefore works on the adjustment
        // created last.
        return header().fieldByName(QStringLiteral("ADJUSMENT_ID")).asLargeInt();
    }
    // Posts the header's current record with its lines. Refused means it stopped after a message;
    // Failed means an error was shown and the offer to try again was declined.
    TStockPostOutcome post() { return PostInvAdjustment(header(), items()); }
    // This month is the branch's working period.
    void workInThisMonth()
    {
        // Periods are shut up to the day before the first of this month: in May that is 30 April.
        // In January no earlier month of the year is left to shut, so nothing is done.
        const QDate today = QDate::currentDate();
        if (today.month() > 1)
            book.shutPeriods(1, QDate(today.year(), today.month(), 1).addDays(-1));
    }
    // A new-store button clicked: the store named in the site-store frame
    // of the modal host (in the branch chosen, when one is), saved there.
    void saveNewStoreFrom(QAbstractButton* button, const QString& name, const QString& branch = {})
    {
        // The host builds its frame from the registered class, so the registration has to come
        // before the click.
        FrameRegistry::Register<TfrSiteStore>();
        TfmHost host;
        fmHost = &host;
        // Runs however the function is left, a failed ASSERT included. It is declared after the
        // host and so runs before the host is destroyed, leaving no pointer to a dead form.
        const auto done = qScopeGuard([] {
            fmHost = nullptr;
            FrameRegistry::Unregister(QStringLiteral("TfrSiteStore"));
        });
        // The click below does not come back until the modal host closes, so the work inside the
        // frame is queued first and runs in the host's own event loop.
        QTimer::singleShot(0, [&host, &name, &branch] {
            auto* frame = qobject_cast<TfrSiteStore*>(host.Frame());
            ASSERT_NE(frame, nullptr);
            if (!branch.isEmpty()) {
                const int at = frame->dbluBranch->findText(branch);
                ASSERT_GE(at, 0);
                // Setting the index from code does not emit activated, the signal of a choice made
                // by the user, so it is emitted by hand.
                frame->dbluBranch->setCurrentIndex(at);
                emit frame->dbluBranch->activated(at);
            }
            frame->edName->setFocus();
            QTest::keyClicks(frame->edName, name);
            frame->btnUpdate->click();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        // An empty host shows that the save closed it, and the count of 1 that the store was
        // written exactly once.
        EXPECT_EQ(host.Frame(), nullptr);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STORES WHERE NAME = '%1'").arg(name)), 1);
    }

    // Declared before the book, so it is built first and destroyed last: the script is in place
    // while the book is set up and torn down.
    ScopedDialogScript dialogs;
    SalesBook book;
    qint64 inventoryAcc = 0, counterAcc = 0;
};
}

// The adjustment: +2 of P at its layer cost 5, -1 of Q drawn at 3.
// The adjustment and stock movement lists show a document's period by its
// name, never as the date the book keeps.
TEST_F(InvAdjustment, TheStockDocumentListsShowThePeriodByName)
{
    book.dm().cdsStockMovements->active() ? book.dm().cdsStockMovements->refresh() : book.dm().cdsStockMovements->open();
    // The frames are made by functions so that each is built inside the loop and destroyed before
    // the next one.
    const struct {
        const char* list;
        std::function<TDocListFrame*()> make;
        ClientDataSet* documents;
    } lists[] = {{"adjustments", [] { return new TfrInvAdjustments(nullptr); }, &header()},
                 {"stock movements", [] { return new TfrStockMovements(nullptr); }, book.dm().cdsStockMovements}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.list);
        std::unique_ptr<TDocListFrame> frame(l.make());
        const GridColumns& columns = frame->DBGrid1->columns();
        // The raw PERIOD column must be absent altogether, and its place taken by a lookup field
        // that brings the DESCRIPTION from the period list.
        EXPECT_EQ(columns.find(QStringLiteral("PERIOD")), nullptr);
        const GridColumn* period = columns.find(QStringLiteral("PeriodName"));
        ASSERT_NE(period, nullptr);
        EXPECT_EQ(period->title(), QStringLiteral("Period"));
        const Field& name = l.documents->fieldByName(QStringLiteral("PeriodName"));
        EXPECT_EQ(name.lookupDataSet(), book.dm().cdsPeriodLu);
        EXPECT_EQ(name.lookupResultField(), QStringLiteral("DESCRIPTION"));
    }
}

TEST_F(InvAdjustment, ANormalAdjustmentValuesItsLinesAndWritesOneVoucher)
{
    const qint64 adjustment = newAdjustment({{P, "2", nullptr}, {Q, "-1", nullptr}});
    // Checked before posting: the save alone turned 5 + 2 into 7 and 5 - 1 into 4.
    EXPECT_EQ(text(QStringLiteral("SELECT LIST(ON_HAND, ' ') FROM (SELECT ON_HAND FROM STORE_PARTS ORDER BY PART_ID)")),
              QStringLiteral("7.0000 4.0000"));
    ASSERT_EQ(post(), TStockPostOutcome::Posted);
    // The voucher leads back to its document: class 34 marks the adjustment and SOURCE_KEY holds
    // its key.
    EXPECT_EQ(text(QStringLiteral("SELECT LEDGER_ID || '/' || SUB_LEDGER || '/' || CLASS_ID || '/' || SOURCE_KEY FROM JOURNAL_VOUCHERS")),
              QStringLiteral("4/402/34/%1").arg(adjustment));
    // The gain is worth 2 x 5 = 10 and the loss 1 x 3 = 3. The voucher carries the net 7 on the
    // inventory account and -7 on the counter account, so it balances.
    EXPECT_EQ(text(QStringLiteral("SELECT LIST(ACCOUNT_ID || ':' || AMOUNT, ' ') FROM (SELECT ACCOUNT_ID, AMOUNT FROM"
                                  " JOURNAL_VOUCHER_ITEMS ORDER BY ITEM_NO)")),
              QStringLiteral("%1:7.0000 %2:-7.0000").arg(inventoryAcc).arg(counterAcc));
    // After posting, the lines hold their whole value with the sign of the movement, not a unit
    // cost: 10 and -3.
    EXPECT_EQ(itemCosts(), QStringLiteral("10.0000 -3.0000"));
    // The gain joined the existing layer, 5 + 2 = 7 at cost 5, and the loss left 4 of the 5 at
    // cost 3.
    EXPECT_EQ(layers(P), QStringLiteral("7.0000@5.0000"));
    EXPECT_EQ(layers(Q), QStringLiteral("4.0000@3.0000"));
    const qint64 voucher = count(QStringLiteral("SELECT VOUCHER_ID FROM JOURNAL_VOUCHERS"));
    // The link row joins the adjustment, under the same number 34, to the voucher just written.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME WHERE I_AM_TBL = 34 AND MY_REC_ID = %1"
                                   " AND RELEATED_TBL = 25 AND RELEATED_REC = %2")
                        .arg(adjustment)
                        .arg(voucher)),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM PART_ADJUSMENTS")), 1);
    // The header keeps the COST_ID of its last costed line.
    EXPECT_EQ(count(QStringLiteral("SELECT COST_ID FROM PART_ADJUSMENTS")),
              count(QStringLiteral("SELECT MAX(COST_ID) FROM PART_ADJUSMENT_ITEMS")));
}

TEST_F(InvAdjustment, LinesSummingToZeroPostWithoutAVoucher)
{
    // 3 x 5 = 15 gained and 5 x 3 = 15 lost cancel out. The adjustment still counts as posted, and
    // its link row is written with 0 in place of a voucher key.
    const qint64 adjustment = newAdjustment({{P, "3", nullptr}, {Q, "-5", nullptr}});
    ASSERT_EQ(post(), TStockPostOutcome::Posted);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);
    EXPECT_EQ(itemCosts(), QStringLiteral("15.0000 -15.0000"));
    EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM PART_ADJUSMENTS")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME WHERE I_AM_TBL = 34 AND MY_REC_ID = %1"
                                   " AND RELEATED_REC = 0")
                        .arg(adjustment)),
              1);
}

TEST_F(InvAdjustment, AFailureAtTheLinkLeavesLayersAndCostsAsBefore)
{
    book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_LINK 'the link is refused'"));
    // The trigger lets the database refuse the adjustment's link row and nothing else, so the
    // checks below show whether the rest of the posting is undone along with it.
    book.conn().executeDirect(QStringLiteral("CREATE TRIGGER TEST_LINK FOR RECORDS_RELEATED_TO_ME BEFORE INSERT AS BEGIN"
                                             " IF (NEW.I_AM_TBL = 34) THEN EXCEPTION TEST_LINK; END"));
    newAdjustment({{P, "2", nullptr}, {Q, "-1", nullptr}});
    // The error is shown first and the retry is asked about next. Answering No ends the posting as
    // Failed.
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("the link is refused")},
                               {DialogKind::YesNo, QStringLiteral("Try again to apply the updates"), DialogAnswer::No}});
    EXPECT_EQ(post(), TStockPostOutcome::Failed);
    script->verifyFinished();
    // Layers, line costs, voucher, drawings and the posted mark are checked one by one, because a
    // posting writes to all of these tables.
    EXPECT_EQ(layers(P), QStringLiteral("5.0000@5.0000"));
    EXPECT_EQ(layers(Q), QStringLiteral("5.0000@3.0000"));
    EXPECT_EQ(itemCosts(), QStringLiteral("null null"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM INVENTORY_PART_COST_DRAWINGS")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM PART_ADJUSMENTS")), 0);
}

// A new part's first stock: no layer of it yet, so its gain comes in at
// the cost entered on the part (its average, else its last), under either
// cost method; with no cost entered anywhere the adjustment is refused once,
// naming the part and where its cost goes, and nothing is written.
TEST_F(InvAdjustment, ANewPartsGainComesInAtTheCostEnteredOnThePart)
{
    // A third part without any layer or stock. The SQL below writes its key out as 22.
    enum { R = 22 };
    struct Case {
        int method;
        const char* average;
        const char* last;
        const char* layers;
        const char* voucher;
    };
    // The average wins when it is set: 4 x 6 = 24. A null or zero average gives way to the last
    // cost: 4 x 9 = 36 and 4 x 7.5 = 30. Method 1 takes the same cost. The row with null layers is
    // the refused case.
    const Case cases[] = {
        {2, "6", "9", "4.0000@6.0000", "24.0000"},
        {2, nullptr, "9", "4.0000@9.0000", "36.0000"},
        {2, "0", "7.5", "4.0000@7.5000", "30.0000"},
        {1, nullptr, "9", "4.0000@9.0000", "36.0000"},
        {2, nullptr, nullptr, nullptr, nullptr},
    };
    book.addPart(R, QStringLiteral("Pressure gauge"));
    // Repeated because the same update in SetUp ran before this part existed.
    exec("UPDATE PARTS SET PURCHASED = 1, SOLD = 1");
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("method %1, average %2, last %3").arg(c.method).arg(c.average).arg(c.last).toStdString());
        book.conn().execute(QStringLiteral("UPDATE COMPANY SET COST_CALC_METHOD = %1").arg(c.method));
        book.mis().cdsCompany->refresh();
        // A null pointer in the case becomes SQL NULL through an empty QVariant, so a cost that
        // was not entered is told apart from a cost of 0.
        book.conn().execute(QStringLiteral("UPDATE PARTS SET AVRG_COST = :A, LAST_COST = :L WHERE PART_ID = 22"),
                            {{QStringLiteral("A"), c.average ? QVariant::fromValue(money(c.average)) : QVariant()},
                             {QStringLiteral("L"), c.last ? QVariant::fromValue(money(c.last)) : QVariant()}});
        // Vouchers of earlier cases stay in the book, so the refused case is compared with the
        // number before it and not with zero.
        const qint64 vouchers = count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS"));
        if (!c.layers) {
            // The Q line comes first and could be posted by itself. Its layer must still hold 5
            // afterwards, since one part without a cost holds back the whole adjustment.
            const qint64 adjustment = newAdjustment({{Q, "-1", nullptr}, {R, "4", nullptr}});
            // One message and no question about trying again: a refusal differs in this from a
            // failed posting.
            ScopedDialogScript script({{DialogKind::Message, QStringLiteral("No cost is known for the part Pressure gauge (22)")}});
            EXPECT_EQ(post(), TStockPostOutcome::Refused);
            script->verifyFinished();
            EXPECT_EQ(layers(R), QString());
            EXPECT_EQ(layers(Q), QStringLiteral("5.0000@3.0000"));
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), vouchers);
            EXPECT_EQ(count(QStringLiteral("SELECT POSTED FROM PART_ADJUSMENTS WHERE ADJUSMENT_ID = %1").arg(adjustment)), 0);
            continue;
        }
        const qint64 adjustment = newAdjustment({{R, "4", nullptr}});
        ASSERT_EQ(post(), TStockPostOutcome::Posted);
        // Under method 1 the stock is kept in the average-cost table, under method 2 in the
        // layers; both read as quantity@cost.
        const QString rows = c.method == 1 ? text(QStringLiteral("SELECT QUANTITY || '@' || COST FROM INVENTORY_PART_AVRG_COSTS"
                                                                 " WHERE PART_ID = 22"))
                                           : layers(R);
        EXPECT_EQ(rows, QString::fromLatin1(c.layers));
        // Filtering by source key and class picks out this adjustment's voucher among those of
        // earlier cases. A gain of 24 reads "24.0000 -24.0000".
        EXPECT_EQ(text(QStringLiteral("SELECT LIST(AMOUNT, ' ') FROM (SELECT I.AMOUNT FROM JOURNAL_VOUCHER_ITEMS I"
                                      " JOIN JOURNAL_VOUCHERS V ON V.VOUCHER_ID = I.VOUCHER_ID"
                                      " WHERE V.SOURCE_KEY = %1 AND V.CLASS_ID = 34 ORDER BY I.ITEM_NO)")
                           .arg(adjustment)),
                  QStringLiteral("%1 -%1").arg(QString::fromLatin1(c.voucher)));
        // The part must be without any stock cost again, or the next case would take its cost from
        // this one's layer instead of from the part.
        exec("DELETE FROM INVENTORY_PART_COSTS WHERE PART_ID = 22");
        exec("DELETE FROM INVENTORY_PART_AVRG_COSTS");
    }
}

TEST_F(InvAdjustment, ALossBeyondTheLayersIsRefusedNamingPartAccountNeededAndAvailable)
{
    // The gain of P stands before the loss that cannot be covered, so it has to be undone as well:
    // 8 of Q are asked for and its layers hold 5.
    newAdjustment({{P, "1", nullptr}, {Q, "-8", nullptr}});
    ScopedDialogScript script({{DialogKind::Message, {}},
                               {DialogKind::YesNo, QStringLiteral("Try again to apply the updates"), DialogAnswer::No}});
    EXPECT_EQ(post(), TStockPostOutcome::Failed);
    // The wording is checked piece by piece from the recorded message, because it must name the
    // part, the account, the quantity needed and the quantity available.
    const QString message = script->asked().at(0).text;
    EXPECT_TRUE(message.contains(QStringLiteral("Part: 21"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("1300-01"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("needed: 8,"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("available: 5"))) << message.toStdString();
    EXPECT_EQ(layers(P), QStringLiteral("5.0000@5.0000"));
    EXPECT_EQ(itemCosts(), QStringLiteral("null null"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);
}

// Rows pasted into adjustments from the real clipboard, through the real
// arrangement window (accepted with the table's own column order): whatever
// the rows map, a new adjustment takes only its remarks and an item its
// part and quantity (its unit cost only in an initial set-up entry); a
// value that does not fit its column stops the import, naming it, before
// any row is added.
class AdjustmentImport : public InvAdjustment {
protected:
    void SetUp() override
    {
        InvAdjustment::SetUp();
        // install() returns the screens that were in place. They are kept here and put back by
        // TearDown.
        m_screens = RecordScreens::install(std::make_unique<RecordScreensUi>());
        Globals::ImportFormatConfirmed = true;
        // Must match the separator line() joins with, or the pasted values would not fall into
        // their columns.
        Globals::ImportFieldSeparator = u'\t';
    }
    void TearDown() override
    {
        // Put back before the base fixture is torn down, the reverse of the order in SetUp.
        RecordScreens::install(std::move(m_screens));
        InvAdjustment::TearDown();
    }
    // A clipboard line for the table: the values by column, in the
    // catalogue's column order.
    QString line(const char* table, const QHash<QString, QString>& values)
    {
        QStringList fields;
        // The column order comes from Firebird's catalogue, as the arrangement window is accepted
        // with the table's own order. Names are trimmed because the catalogue pads them with
        // blanks, and a padded name would not be found in the values.
        DbQuery columns(book.conn(), QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS"
                                                    " WHERE RDB$RELATION_NAME = :T ORDER BY RDB$FIELD_POSITION"));
        columns.setParam(QStringLiteral("T"), QString::fromLatin1(table));
        // A column without a value adds an empty field and is not skipped, so every later value
        // stays under its own column.
        for (columns.open(); !columns.eof(); columns.next())
            fields.append(values.value(columns.value(0).toString()));
        return fields.join(u'\t');
    }
    // Pastes the lines (by default straight into the adjustments): the two
    // questions answered Yes, the arrangement window accepted as shown.
    void paste(const QStringList& lines, const std::function<void()>& import = {})
    {
        QGuiApplication::clipboard()->setText(lines.join(u'\n'));
        // The arrangement window opens inside the import call, which waits for it. A timer
        // therefore looks every 5 ms for the active modal window and presses its accept button
        // once it is the right one.
        auto* accepter = new QTimer;
        QObject::connect(accepter, &QTimer::timeout, accepter, [accepter] {
            auto* form = qobject_cast<TfmListArrange*>(QApplication::activeModalWidget());
            if (!form)
                return;
            // Stopped before the click so that no second tick can press again, and deleted later
            // because this code runs inside the timer's own signal.
            accepter->stop();
            accepter->deleteLater();
            form->findChild<QPushButton*>(QStringLiteral("btnAccept"))->click();
        });
        accepter->start(5);
        // The two questions are expected in this order, and both answers must be Yes for the
        // import to go on.
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("adding imported data"), DialogAnswer::Yes},
                                   {DialogKind::YesNo, QStringLiteral("If data contains date field"), DialogAnswer::Yes}});
        import ? import() : ImportInvAdjustmentFromClip(header(), items());
        script->verifyFinished();
    }
    // The refusal of the pasted lines.
    QString refusal(const QStringList& lines)
    {
        // An error leaves paste() at the import call, before its check that the dialogs are
        // finished, so the message is what these tests judge. An empty result means the import was
        // accepted.
        try {
            paste(lines);
        } catch (const AppError& error) {
            return error.message();
        }
        return {};
    }
    QString field(ClientDataSet& dataSet, const char* name) { return dataSet.fieldByName(QString::fromLatin1(name)).asString(); }

    // Holds the screens found at SetUp for the length of the test.
    std::unique_ptr<RecordScreens> m_screens;
};

TEST_F(AdjustmentImport, ANewAdjustmentTakesOnlyItsRemarks)
{
    // Nearly every column gets a value that would do harm if taken: a foreign key of 5, a posted
    // mark, a set-up mark and several 9s. Only DESCRIPTION may arrive.
    const QHash<QString, QString> mapped{{QStringLiteral("ADJUSMENT_ID"), QStringLiteral("5")},
                                         {QStringLiteral("POSTED"), QStringLiteral("1")},
                                         {QStringLiteral("STORE_ID"), QStringLiteral("9")},
                                         {QStringLiteral("DESCRIPTION"), QStringLiteral("Counted on the shelf")},
                                         {QStringLiteral("GENERATED_BY"), QStringLiteral("9")},
                                         {QStringLiteral("EMPLOYEE_ID"), QStringLiteral("9")},
                                         {QStringLiteral("ORIGINATOR"), QStringLiteral("9")},
                                         {QStringLiteral("INVENTORY_ACC"), QStringLiteral("9")},
                                         {QStringLiteral("BRANCH_ID"), QStringLiteral("9")},
                                         {QStringLiteral("RELEATED_REC_REF"), QStringLiteral("9")},
                                         {QStringLiteral("COST_ID"), QStringLiteral("9")},
                                         {QStringLiteral("INITIAL_SETUP"), QStringLiteral("1")}};
    // A blank record is appended and cancelled just to learn which employee and branch a new
    // adjustment receives. The pasted one must carry the same, not the 9s.
    header().append();
    const QString employee = field(header(), "EMPLOYEE_ID");
    const QString branch = field(header(), "BRANCH_ID");
    header().cancel();
    paste({line("PART_ADJUSMENTS", mapped)});
    ASSERT_EQ(header().recordCount(), 1);
    EXPECT_NE(header().fieldByName(QStringLiteral("ADJUSMENT_ID")).asLargeInt(), 5);
    EXPECT_EQ(field(header(), "DESCRIPTION"), QStringLiteral("Counted on the shelf"));
    EXPECT_EQ(field(header(), "POSTED"), QStringLiteral("0"));
    EXPECT_EQ(field(header(), "INITIAL_SETUP"), QStringLiteral("0"));
    EXPECT_EQ(field(header(), "EMPLOYEE_ID"), employee);
    EXPECT_EQ(field(header(), "ORIGINATOR"), employee);
    EXPECT_EQ(field(header(), "BRANCH_ID"), branch);
    // These columns have no default in a new adjustment, so a value here could only have come from
    // the clipboard.
    for (const char* untouched : {"STORE_ID", "GENERATED_BY", "INVENTORY_ACC", "RELEATED_REC_REF", "COST_ID"})
        EXPECT_TRUE(header().fieldByName(QString::fromLatin1(untouched)).isNull()) << untouched;

    // Saved, it is an unposted adjustment under its new key.
    header().edit();
    // The import left the store empty on purpose, so it is filled in before the save, which needs
    // to know whose quantities to move.
    header().fieldByName(QStringLiteral("STORE_ID")).setAsInteger(1);
    header().post();
    TStockDocumentSave save(header(), items(), TStockDocumentSave::AdjustmentStores());
    ASSERT_TRUE(save.Save());
    EXPECT_EQ(text(QStringLiteral("SELECT ADJUSMENT_ID || ':' || POSTED FROM PART_ADJUSMENTS")),
              QStringLiteral("%1:0").arg(header().fieldByName(QStringLiteral("ADJUSMENT_ID")).asLargeInt()));
    // The pasted key must not reach the table either; the row is saved under the key the new
    // record was given.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PART_ADJUSMENTS WHERE ADJUSMENT_ID = 5")), 0);
}

TEST_F(AdjustmentImport, ItemsTakePartAndQuantityAndTheCostOnlyInAnInitialSetupEntry)
{
    const QHash<QString, QString> mapped{{QStringLiteral("ADJUSMENT_ID"), QStringLiteral("5")},
                                         {QStringLiteral("ITEM_NO"), QStringLiteral("7")},
                                         {QStringLiteral("PART_ID"), QStringLiteral("20")},
                                         {QStringLiteral("QUANTITY"), QStringLiteral("3")},
                                         {QStringLiteral("COST"), QStringLiteral("-4.5")},
                                         {QStringLiteral("ACCOUNT_ID"), QStringLiteral("9")},
                                         {QStringLiteral("COST_ID"), QStringLiteral("9")}};
    // The same line is pasted into a normal adjustment and into a set-up entry. The cost, negative
    // as set-up lines keep it, may arrive only in the second.
    for (int initialSetup : {0, 1}) {
        SCOPED_TRACE(initialSetup);
        // An adjustment without lines is saved first, because pasted items are added to the
        // current header.
        const qint64 adjustment = newAdjustment({}, initialSetup);
        paste({line("PART_ADJUSMENT_ITEMS", mapped)});
        ASSERT_EQ(items().recordCount(), 1);
        // Key and line number are the record's own: the pasted 5 and 7 are ignored, and the line
        // is number 1 of this adjustment.
        EXPECT_EQ(items().fieldByName(QStringLiteral("ADJUSMENT_ID")).asLargeInt(), adjustment);
        EXPECT_EQ(field(items(), "ITEM_NO"), QStringLiteral("1"));
        EXPECT_EQ(field(items(), "PART_ID"), QStringLiteral("20"));
        EXPECT_EQ(items().fieldByName(QStringLiteral("QUANTITY")).asMoney(), money("3"));
        if (initialSetup)
            EXPECT_EQ(items().fieldByName(QStringLiteral("COST")).asMoney(), money("-4.5"));
        else
            EXPECT_TRUE(items().fieldByName(QStringLiteral("COST")).isNull());
        EXPECT_TRUE(items().fieldByName(QStringLiteral("ACCOUNT_ID")).isNull());
        EXPECT_TRUE(items().fieldByName(QStringLiteral("COST_ID")).isNull());
        items().cancelUpdates();   // the pasted line is cancelled, as Cancel does
    }
}

TEST_F(AdjustmentImport, AValueThatDoesNotFitItsColumnStopsTheImportBeforeAnyRow)
{
    // The good line stands first on purpose. If rows were added while they are being checked, it
    // would remain after the second one is refused.
    const QString remarks = line("PART_ADJUSMENTS", {{QStringLiteral("DESCRIPTION"), QStringLiteral("Counted")}});
    const QString tooLong = line("PART_ADJUSMENTS", {{QStringLiteral("DESCRIPTION"), QString(401, u'x')}});
    EXPECT_TRUE(refusal({remarks, tooLong}).contains(QStringLiteral("does not fit its column: DESCRIPTION")));
    EXPECT_EQ(header().recordCount(), 0);

    // The item import needs a current adjustment, so an empty one is saved before the lines are
    // tried.
    newAdjustment({});
    const QString part = line("PART_ADJUSMENT_ITEMS", {{QStringLiteral("PART_ID"), QStringLiteral("20")},
                                                       {QStringLiteral("QUANTITY"), QStringLiteral("2")}});
    const QString noNumber = line("PART_ADJUSMENT_ITEMS", {{QStringLiteral("PART_ID"), QStringLiteral("21")},
                                                           {QStringLiteral("QUANTITY"), QStringLiteral("lots")}});
    EXPECT_TRUE(refusal({part, noNumber}).contains(QStringLiteral("does not fit its column: QUANTITY")));
    EXPECT_EQ(items().recordCount(), 0);
    // The refused import must not leave a pending change in the header either.
    EXPECT_EQ(header().changeCount(), 0);

    // An adjustment without lines can be posted. Once it is, even a line that was fine before is
    // refused, because the document is closed to changes.
    ASSERT_EQ(post(), TStockPostOutcome::Posted);
    EXPECT_EQ(refusal({part}), QStringLiteral("The record is already posted"));
    EXPECT_EQ(items().recordCount(), 0);
}

// From the workbook: "Stock Adjustments", New, the store, the lines pasted
// with "Import data from clipboard", Update: the store holds them.
TEST_F(AdjustmentImport, LinesPastedIntoANewAdjustmentInTheWorkbookAreSaved)
{
    workInThisMonth();
    book.report().cdsStoreLu->refresh();
    const ShownWorkbook<TfrInvAdjustments, TfrInvAdjustmentDetail> workbook("actadjusment");
    auto* list = workbook.list();
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->btnNew, Qt::LeftButton);
    auto* frame = workbook.detail();
    ASSERT_NE(frame, nullptr);
    // The store is chosen as a user would do it: found by its shown name, then announced with
    // activated, which a change of index from code does not emit.
    const int store = frame->dblStoreNo->findText(QStringLiteral("Riyadh main store"));
    ASSERT_GE(store, 0);
    frame->dblStoreNo->setCurrentIndex(store);
    emit frame->dblStoreNo->activated(store);
    // Passing an import function replaces the direct call, so here the lines go in through the
    // workbook's own menu action.
    paste({line("PART_ADJUSMENT_ITEMS", {{QStringLiteral("PART_ID"), QStringLiteral("20")}, {QStringLiteral("QUANTITY"), QStringLiteral("2")}}),
           line("PART_ADJUSMENT_ITEMS", {{QStringLiteral("PART_ID"), QStringLiteral("21")}, {QStringLiteral("QUANTITY"), QStringLiteral("-1")}})},
          [&workbook] { workbook->actImportClipData->trigger(); });
    EXPECT_EQ(items().recordCount(), 2);
    // Pending events are handled first so that the Update button has taken its state from the new
    // lines before it is looked at.
    QApplication::processEvents();
    ASSERT_TRUE(frame->btnUpdate->isEnabled());
    QTest::mouseClick(frame->btnUpdate, Qt::LeftButton);
    dialogs->verifyFinished();
    // From 5 each in store 1, the pasted +2 and -1 give 7 and 4 once Update has saved the
    // document.
    EXPECT_EQ(text(QStringLiteral("SELECT LIST(PART_ID || ':' || ON_HAND, ' ') FROM (SELECT * FROM STORE_PARTS ORDER BY PART_ID)")),
              QStringLiteral("20:7.0000 21:4.0000"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PART_ADJUSMENT_ITEMS")), 2);
}

// An initial set-up entry builds layers from the lines' negated unit costs
// and writes no voucher; a line without a cost or with a negative quantity
// is refused.
TEST_F(InvAdjustment, AnInitialSetupEntryOnlyBuildsLayers)
{
    // Set-up lines carry their unit cost negated: -12.5 becomes a layer at 12.5. A case without a
    // refusal text is expected to post.
    const struct {
        const char* name;
        const char* quantity;
        const char* cost;
        const char* refusal;
    } cases[] = {
        {"costed", "4", "-12.5", nullptr},
        {"no cost", "4", nullptr, "The cost for part: 20 was not found"},
        {"negative", "-4", "-12.5", "Only positive quantities are allowed for setup entry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the fixture's layer and that of the previous case, so whatever is found
        // afterwards was built by this entry.
        exec("DELETE FROM INVENTORY_PART_COSTS WHERE PART_ID = 20");
        newAdjustment({{P, c.quantity, c.cost}}, 1);
        if (c.refusal) {
            ScopedDialogScript script({{DialogKind::Message, QString::fromLatin1(c.refusal)},
                                       {DialogKind::YesNo, QStringLiteral("Try again"), DialogAnswer::No}});
            // These refusals come up during the posting, so they end as Failed after the retry
            // question and leave no layer behind.
            EXPECT_EQ(post(), TStockPostOutcome::Failed);
            script->verifyFinished();
            EXPECT_EQ(layers(P), QString());
            continue;
        }
        ASSERT_EQ(post(), TStockPostOutcome::Posted);
        EXPECT_EQ(layers(P), QStringLiteral("4.0000@12.5000"));
        // A set-up entry only records what the stock cost, so no voucher may result from it.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);
    }
}

// While the set-up is going on, the dialog's answer decides the kind and
// is kept in the header; Cancel (nothing chosen) stops the posting.
TEST_F(InvAdjustment, TheSetupDialogDecidesTheKindWhileTheSetupIsGoingOn)
{
    SetInitialInvSetUpPending(true);
    TInitialInvSetupAnswer answer;
    // The dialog is replaced by a function that returns the local answer by reference, so the test
    // changes the answer between two postings without putting in a new function.
    InitialInvSetupDialog() = [&answer] { return answer; };
    // Saved as a normal adjustment. The line's cost of -6 comes into use only because the dialog
    // later turns it into a set-up entry.
    const qint64 adjustment = newAdjustment({{P, "2", "-6"}});
    {
        // The untouched answer stands for Cancel: the posting stops with a message, and the set-up
        // is still going on afterwards.
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Nothing was selected, Try again if you want")}});
        EXPECT_EQ(post(), TStockPostOutcome::Refused);
        script->verifyFinished();
    }
    EXPECT_TRUE(InitialInvSetUpPending());
    // 1 marks this as the last set-up record, so posting it also ends the set-up, after a question
    // of its own.
    answer.LastInitialSetup = 1;
    {
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("It is better to keep all the entries"), DialogAnswer::Yes}});
        ASSERT_EQ(post(), TStockPostOutcome::Posted);
        script->verifyFinished();
    }
    EXPECT_FALSE(InitialInvSetUpPending());
    // The header was saved with 0; the dialog's choice has been written into it.
    EXPECT_EQ(count(QStringLiteral("SELECT INITIAL_SETUP FROM PART_ADJUSMENTS WHERE ADJUSMENT_ID = %1").arg(adjustment)), 1);
    // The entry adds its own layer, 2 at 6, beside the existing 5 at 5, with the sign of the cost
    // turned.
    EXPECT_EQ(layers(P), QStringLiteral("5.0000@5.0000 2.0000@6.0000"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);
}

// The initial part-cost wizard's save: one initial set-up adjustment of the
// rows with a quantity, the parts' costs and the store's quantities in one
// transaction; a failure is asked about and leaves nothing behind.
class InitialPartCostSave : public InvAdjustment {
protected:
    void SetUp() override
    {
        InvAdjustment::SetUp();
        // The sale-cost category supplies the counter account of the saved adjustment, so it must
        // be set and the company read again before the wizard's save runs.
        exec("UPDATE COMPANY SET VEND_PART_SALE_COST_ACC = 5000");
        // A cost of 1 on both parts makes it visible which parts a save has changed.
        exec("UPDATE PARTS SET AVRG_COST = 1, LAST_COST = 1");
        book.mis().cdsCompany->refresh();
    }
    // Items of the saved adjustments: part, quantity, account and cost.
    QString savedItems()
    {
        return text(QStringLiteral("SELECT LIST(PART_ID || ':' || QUANTITY || ':' || ACCOUNT_ID || ':' || COST, ' ') FROM"
                                   " (SELECT * FROM PART_ADJUSMENT_ITEMS ORDER BY PART_ID)"));
    }
    // Average and last cost of every part in key order, as "1.0000/1.0000".
    QString partCosts()
    {
        return text(QStringLiteral("SELECT LIST(AVRG_COST || '/' || LAST_COST, ' ') FROM (SELECT * FROM PARTS ORDER BY PART_ID)"));
    }
    QString onHand()
    {
        return text(QStringLiteral("SELECT LIST(ON_HAND, ' ') FROM (SELECT ON_HAND FROM STORE_PARTS ORDER BY PART_ID)"));
    }
    // Lets the database refuse item rows when the condition holds. The condition goes into the
    // trigger's text and is evaluated again at each insert, which lets it depend on the attempt.
    void failItemInserts(const char* condition)
    {
        book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_ITEM 'the item is refused'"));
        book.conn().executeDirect(QStringLiteral("CREATE TRIGGER TEST_ITEM FOR PART_ADJUSMENT_ITEMS BEFORE INSERT AS BEGIN"
                                                 " IF (%1) THEN EXCEPTION TEST_ITEM; END")
                                      .arg(QString::fromLatin1(condition)));
    }
    // P has a quantity to save; Q has a cost of 3 but a quantity of 0, so nothing of Q may be
    // stored.
    const QList<TInitialPartCostRow> rows{{P, money("4"), money("12.5")}, {Q, money("0"), money("3")}};
};

TEST_F(InitialPartCostSave, ARowOfQuantityZeroMakesNoItemAndTheEntryPostsAsSetup)
{
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Inventory part adjustment record was created")}});
    // Returns the key of the new adjustment, or 0 when nothing was saved.
    const qint64 adjustment = SaveInitialPartCosts(inventoryAcc, 1, rows);
    script->verifyFinished();
    ASSERT_NE(adjustment, 0);
    // The entry is marked as set-up but not yet posted, and its counter account is the one under
    // the company's sale-cost category.
    EXPECT_EQ(text(QStringLiteral("SELECT ADJUSMENT_ID || ':' || STORE_ID || ':' || INVENTORY_ACC || ':' || INVENT_COUNTER_ACC"
                                  " || ':' || INITIAL_SETUP || ':' || POSTED || ':' || DESCRIPTION FROM PART_ADJUSMENTS")),
              QStringLiteral("%1:1:%2:%3:1:0:New company part cost setup entry").arg(adjustment).arg(inventoryAcc).arg(counterAcc));
    // The single item is P's, with the unit cost negated as set-up entries expect; posting turns
    // it back into a layer at 12.5.
    EXPECT_EQ(savedItems(), QStringLiteral("20:4.0000:%1:-12.5000").arg(inventoryAcc));
    // Both costs of P become 12.5. Q keeps its 1, although its row says 3, because the row has no
    // quantity.
    EXPECT_EQ(partCosts(), QStringLiteral("12.5000/12.5000 1.0000/1.0000"));
    // The save adds 4 to the 5 of P on hand before any posting.
    EXPECT_EQ(onHand(), QStringLiteral("9.0000 5.0000"));
    // The saved adjustment is still the header's current record, so it can be posted at once.
    ASSERT_EQ(post(), TStockPostOutcome::Posted);
    EXPECT_EQ(layers(P), QStringLiteral("5.0000@5.0000 4.0000@12.5000"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);
}

TEST_F(InitialPartCostSave, ASaveFailingOnceAndRetriedMakesExactlyOneHeader)
{
    // A sequence does not go back when a transaction is undone. The first attempt draws 1 and is
    // refused, the second draws 2 and passes; with a single item row the trigger fires once per
    // attempt.
    book.conn().executeDirect(QStringLiteral("CREATE SEQUENCE TEST_ATTEMPTS"));
    failItemInserts("GEN_ID(TEST_ATTEMPTS, 1) = 1");
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("the item is refused")},
                               {DialogKind::YesNo, QStringLiteral("Try again to apply the updates"), DialogAnswer::Yes},
                               {DialogKind::Message, QStringLiteral("Inventory part adjustment record was created")}});
    const qint64 adjustment = SaveInitialPartCosts(inventoryAcc, 1, rows);
    script->verifyFinished();
    ASSERT_NE(adjustment, 0);
    // The header of the failed attempt must be gone, so that the one left is the one whose key was
    // returned.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PART_ADJUSMENTS")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT ADJUSMENT_ID FROM PART_ADJUSMENTS")), adjustment);
    EXPECT_EQ(savedItems(), QStringLiteral("20:4.0000:%1:-12.5000").arg(inventoryAcc));
    EXPECT_EQ(onHand(), QStringLiteral("9.0000 5.0000"));
    // Nothing may stay pending in the data sets, or a later save would write it a second time.
    EXPECT_EQ(header().changeCount(), 0);
    EXPECT_EQ(items().changeCount(), 0);
}

TEST_F(InitialPartCostSave, AFailedSaveAnsweredNoLeavesNothing)
{
    // A condition that holds for any row, so a retry could not succeed either.
    failItemInserts("1 = 1");
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("the item is refused")},
                               {DialogKind::YesNo, QStringLiteral("Try again to apply the updates"), DialogAnswer::No}});
    EXPECT_EQ(SaveInitialPartCosts(inventoryAcc, 1, rows), 0);
    script->verifyFinished();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PART_ADJUSMENTS")), 0);
    // The parts' costs and the store's quantities share the transaction with the document, so they
    // are back at their starting values too.
    EXPECT_EQ(partCosts(), QStringLiteral("1.0000/1.0000 1.0000/1.0000"));
    EXPECT_EQ(onHand(), QStringLiteral("5.0000 5.0000"));
    EXPECT_EQ(header().changeCount(), 0);
    EXPECT_EQ(items().changeCount(), 0);
}

TEST_F(InitialPartCostSave, WithoutAStoreNothingIsSaved)
{
    // Store 0 means none was chosen. The save stops at its message and returns 0 before it writes
    // a document.
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Select the store")}});
    EXPECT_EQ(SaveInitialPartCosts(inventoryAcc, 0, rows), 0);
    script->verifyFinished();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PART_ADJUSMENTS")), 0);
}

// The wizard's list and totals: vendor parts and products only; an
// account's layers (the average-cost table under the average method) take
// their parts off the list and count as entered cost.
TEST_F(InitialPartCostSave, TheListHoldsStockPartsAndTheAccountsCostedPartsLeaveIt)
{
    // The group takes part 21 out of the kinds the wizard offers, which leaves P alone in the list
    // once the data set has read the change.
    exec("UPDATE PARTS SET PART_GROUP = 3 WHERE PART_ID = 21");
    book.dm().cdsInvParts->active() ? book.dm().cdsInvParts->refresh() : book.dm().cdsInvParts->open();
    EXPECT_EQ(InitialCostParts(), QList<qint64>{P});

    // Gives Q an average-cost row of 2 at 7, on the same account as layer 1, so the two cost
    // tables disagree and each method shows which one it reads.
    exec("INSERT INTO INVENTORY_PART_AVRG_COSTS (PART_ID, INVENTORY_ID, COST, QUANTITY)"
         " SELECT 21, INVENTORY_ID, 7, 2 FROM INVENTORY_PART_COSTS WHERE ENTRY_ID = 1");
    // Method 1 reads the average table: 2 x 7 = 14, with Q costed. Methods 2 and 3 read the
    // layers: 5 x 5 + 5 x 3 = 40, with both parts costed.
    const struct {
        int method;
        const char* entered;
        QList<qint64> costed;
    } cases[] = {{1, "14", {Q}}, {2, "40", {P, Q}}, {3, "40", {P, Q}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        // exec() takes a plain character pointer. The temporary bytes live until the end of this
        // statement, which is long enough for the call.
        exec(QStringLiteral("UPDATE COMPANY SET COST_CALC_METHOD = %1").arg(c.method).toLatin1().constData());
        book.mis().cdsCompany->refresh();
        const TInventoryAccountCosts costs = InventoryAccountCosts(inventoryAcc);
        // No voucher has touched the account, so its own amount is 0 and the balance below
        // consists of deductions alone.
        EXPECT_EQ(costs.InventoryAmount, Money());
        EXPECT_EQ(costs.EnteredCost, money(c.entered));
        EXPECT_EQ(costs.CostedParts, c.costed);
        // The balance is the account's amount less the entered cost and less quantity x cost of
        // the rows. Under method 1 that is 0 - 14 - 10 x 50 - 0 x 9 = -514.
        EXPECT_EQ(costs.Balance({{P, money("10"), money("50")}, {Q, money("0"), money("9")}}), -money(c.entered) - money("500"));
    }
}

namespace {
// Selects the row with the given key by stepping through the box, since the key can be read only
// for the current row. If no row matches, the test fails and the box is left on its last row.
void choose(DBLookupComboBox& box, qint64 key)
{
    for (int i = 0; i < box.count(); ++i) {
        box.setCurrentIndex(i);
        if (box.keyValue().toLongLong() == key)
            return;
    }
    ADD_FAILURE() << "no row " << key << " in " << box.objectName().toStdString();
}
}

// The wizard's window: choosing the account takes its costed parts off the
// list and shows what is left to account for; Post saves the list.
TEST_F(InitialPartCostSave, TheWizardSavesItsListForTheChosenAccountAndStore)
{
    // Without its layer Q has no entered cost, so it is the part that stays in the list when the
    // account is chosen.
    exec("DELETE FROM INVENTORY_PART_COSTS WHERE PART_ID = 21");
    TfmInventPartsWizard wizard;
    wizard.show();
    ClientDataSet& list = *book.dm().cdsIntialPartCostSetup;
    // Before an account is chosen nothing counts as costed, so both parts are listed.
    EXPECT_EQ(list.recordCount(), 2);
    EXPECT_FALSE(wizard.btnPost->isEnabled());
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Enter required data first")}});
        // The focus event is sent straight to the grid, so the test does not depend on the window
        // being active. Entering the rows before the account and store are chosen brings the
        // message.
        QFocusEvent enter(QEvent::FocusIn);
        QApplication::sendEvent(wizard.grdParts, &enter);
        script->verifyFinished();
    }
    // Choosing the account removes P, whose layer is worth 5 x 5 = 25, and that amount shows as
    // entered cost. Post needs the store as well.
    choose(*wizard.dbluInvAccount, inventoryAcc);
    choose(*wizard.dbluStore, 1);
    EXPECT_TRUE(wizard.btnPost->isEnabled());
    // A fatal check, because the lines below edit the current record and rely on it being Q's.
    ASSERT_EQ(list.recordCount(), 1);
    EXPECT_EQ(list.fieldByName(QStringLiteral("PartId")).asLargeInt(), Q);
    EXPECT_EQ(wizard.edEnteredCost->text(), QStringLiteral("25.00"));
    list.edit();
    list.fieldByName(QStringLiteral("Quantity")).setAsMoney(money("3"));
    list.fieldByName(QStringLiteral("Cost")).setAsMoney(money("2"));
    list.post();
    // Nothing is on the account, so the balance is -25 already entered less 3 x 2 in the list =
    // -31.
    EXPECT_EQ(wizard.edBalance->text(), QStringLiteral("-31.00"));
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Inventory part adjustment record was created")}});
    wizard.btnPost->click();
    script->verifyFinished();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    // The window closes as accepted and hands the caller the key of the adjustment it saved.
    EXPECT_EQ(wizard.Adjustment(), count(QStringLiteral("SELECT ADJUSMENT_ID FROM PART_ADJUSMENTS")));
    EXPECT_EQ(savedItems(), QStringLiteral("21:3.0000:%1:-2.0000").arg(inventoryAcc));
}

// The part boxes: "Remove from list" takes the parts of the chosen type off
// the list, and they stay out of the saved adjustment even with a quantity
// entered; Delete in a box clears it.
TEST_F(InitialPartCostSave, PartsRemovedFromTheListStayOutOfTheAdjustment)
{
    // With no layers left, choosing the account removes neither part, and the entered cost is 0.
    exec("DELETE FROM INVENTORY_PART_COSTS");
    exec("INSERT INTO PART_TYPES (CODE, DESCRIPTION) VALUES (7, 'Seals')");
    exec("UPDATE PARTS SET PART_TYPE = 7 WHERE PART_ID = 21");
    // The lists behind the wizard are read again before it is built, since the part types were
    // changed by SQL.
    book.dm().cdsInvParts->active() ? book.dm().cdsInvParts->refresh() : book.dm().cdsInvParts->open();
    dmReport->cdsPartTypes->active() ? dmReport->cdsPartTypes->refresh() : dmReport->cdsPartTypes->open();
    TfmInventPartsWizard wizard;
    wizard.show();
    choose(*wizard.dbluInvAccount, inventoryAcc);
    choose(*wizard.dbluStore, 1);
    ClientDataSet& list = *book.dm().cdsIntialPartCostSetup;
    for (const auto& [part, quantity, cost] : {std::tuple{P, "4", "12.5"}, std::tuple{Q, "2", "3"}}) {
        // The list's current row is not assumed. If locate fails the test ends here, before the
        // amounts reach another part's row.
        ASSERT_TRUE(list.locate(QStringLiteral("PartId"), part));
        list.edit();
        list.fieldByName(QStringLiteral("Quantity")).setAsMoney(money(quantity));
        list.fieldByName(QStringLiteral("Cost")).setAsMoney(money(cost));
        list.post();
    }
    // 4 x 12.5 + 2 x 3 = 56 to be deducted. After Q is removed 4 x 12.5 = 50 remains.
    EXPECT_EQ(wizard.edBalance->text(), QStringLiteral("-56.00"));
    choose(*wizard.dbluPartType, 7);
    wizard.btnRemove->click();
    ASSERT_EQ(list.recordCount(), 1);
    EXPECT_EQ(list.fieldByName(QStringLiteral("PartId")).asLargeInt(), P);
    EXPECT_EQ(wizard.edBalance->text(), QStringLiteral("-50.00"));
    // The key press is sent to the box itself, which answers Delete by clearing its choice; index
    // -1 means no row.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(wizard.dbluPartType, &del);
    EXPECT_EQ(wizard.dbluPartType->currentIndex(), -1);

    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Inventory part adjustment record was created")}});
    wizard.btnPost->click();
    script->verifyFinished();
    // Q's quantity of 2 had been entered but is not saved, and its cost and quantity on hand stay
    // as they were.
    EXPECT_EQ(savedItems(), QStringLiteral("20:4.0000:%1:-12.5000").arg(inventoryAcc));
    EXPECT_EQ(partCosts(), QStringLiteral("12.5000/12.5000 1.0000/1.0000"));
    EXPECT_EQ(onHand(), QStringLiteral("9.0000 5.0000"));
}

// The account search offers the company's inventory categories only, and
// the account chosen there becomes the wizard's.
TEST_F(InitialPartCostSave, TheAccountSearchListsOnlyTheInventoryCategories)
{
    TfmInventPartsWizard wizard;
    wizard.show();
    QList<qint64> offered;
    // The search button does not return while its modal window is open, so a timer waits for that
    // window and works in it.
    QTimer picker;
    QObject::connect(&picker, &QTimer::timeout, &picker, [&] {
        auto* search = qobject_cast<TfmAccSearch*>(QApplication::activeModalWidget());
        if (!search)
            return;
        picker.stop();
        ClientDataSet& categories = *search->DBGrid1->dataSource()->dataSet();
        // Every category on offer is collected for the check after the window closes. The data set
        // then goes back to its first row, since OK takes the current one.
        for (categories.first(); !categories.eof(); categories.next())
            offered << categories.field(0).asLargeInt();
        categories.first();
        search->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    });
    picker.start(5);
    wizard.btnSearch->click();
    // The book also holds category 5000, which must not be offered because it is not the company's
    // inventory category.
    EXPECT_EQ(offered, QList<qint64>{1300});
    EXPECT_EQ(wizard.dbluInvAccount->keyValue().toLongLong(), inventoryAcc);
    // The search narrows a list shared with other screens, so the filter must be off once it
    // closes.
    EXPECT_FALSE(dmReport->cdsFinanLu->filtered());
}

// The new-store button: the site store in the modal host, and the store
// saved there is offered in the wizard's store box.
TEST_F(InitialPartCostSave, ANewStoreSavedFromTheWizardIsOffered)
{
    TfmInventPartsWizard wizard;
    wizard.show();
    // No branch is passed, so the store is saved with whatever branch the frame starts with.
    saveNewStoreFrom(wizard.btnAddStore, QStringLiteral("Dammam store"));
    EXPECT_GE(wizard.dbluStore->findText(QStringLiteral("Dammam store")), 0);
}

// A company without a cost method chooses it first: the box shows, Post
// stays off until a method is chosen, and leaving the box saves it.
TEST_F(InitialPartCostSave, ACompanyWithoutACostMethodChoosesItFirst)
{
    exec("UPDATE COMPANY SET COST_CALC_METHOD = NULL");
    book.mis().cdsCompany->refresh();
    TfmInventPartsWizard wizard;
    {
        // The message comes up while the window is being shown, so the script has to be ready
        // before show().
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Inventory cost method should be set first")}});
        wizard.show();
        script->verifyFinished();
    }
    EXPECT_TRUE(wizard.dbluCostMethod->isVisible());
    choose(*wizard.dbluInvAccount, inventoryAcc);
    choose(*wizard.dbluStore, 1);
    // Account and store are enough in the other tests; here the missing cost method alone keeps
    // Post off.
    EXPECT_FALSE(wizard.btnPost->isEnabled());
    // The same event is sent twice: first with no method chosen, which brings the message, then
    // after the choice, which writes the method to the company.
    QFocusEvent leave(QEvent::FocusOut);
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("You must select an inventory method")}});
        QApplication::sendEvent(wizard.dbluCostMethod, &leave);
        script->verifyFinished();
    }
    choose(*wizard.dbluCostMethod, 1);
    QApplication::sendEvent(wizard.dbluCostMethod, &leave);
    EXPECT_TRUE(wizard.btnPost->isEnabled());
    EXPECT_EQ(count(QStringLiteral("SELECT COST_CALC_METHOD FROM COMPANY")), 1);
}

// The wizard in Arabic: laid out right to left with its captions in
// Arabic, it saves its one row as an adjustment described in Arabic.
TEST_F(InitialPartCostSave, TheWizardRunsInArabic)
{
    exec("DELETE FROM INVENTORY_PART_COSTS WHERE PART_ID = 21");
    // Declared before the wizard, so the window is built with the Arabic interface in force and is
    // gone before the interface changes back.
    const ArabicInterface arabic(book, true);
    TfmInventPartsWizard wizard;
    wizard.show();
    EXPECT_EQ(wizard.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("تكاليف أصناف المخزون"));
    EXPECT_EQ(wizard.btnPost->text(), QStringLiteral("ترحيل التغييرات"));
    EXPECT_EQ(wizard.btnRemove->text(), QStringLiteral("احذف من القائمة"));
    EXPECT_EQ(wizard.btnAddStore->text(), QStringLiteral("مخزن جديد"));
    choose(*wizard.dbluInvAccount, inventoryAcc);
    choose(*wizard.dbluStore, 1);
    ClientDataSet& list = *book.dm().cdsIntialPartCostSetup;
    // P is costed by its layer, which leaves the one row for Q to be filled in.
    ASSERT_EQ(list.recordCount(), 1);
    list.edit();
    list.fieldByName(QStringLiteral("Quantity")).setAsMoney(money("3"));
    list.fieldByName(QStringLiteral("Cost")).setAsMoney(money("2"));
    list.post();
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("تم إنشاء سجل تسوية أصناف المخزون")}});
    wizard.btnPost->click();
    script->verifyFinished();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(savedItems(), QStringLiteral("21:3.0000:%1:-2.0000").arg(inventoryAcc));
    // The description is stored in the interface's language, so the saved text is Arabic where the
    // English wizard writes "New company part cost setup entry".
    EXPECT_EQ(text(QStringLiteral("SELECT DESCRIPTION FROM PART_ADJUSMENTS")), QStringLiteral("قيد إعداد تكاليف الأصناف للشركة الجديدة"));
}

// The set-up dialog's answer after the user's clicks: as shown, a normal
// adjustment (no set-up choice left), the last set-up record with costs
// asked for each line, and Cancel (nothing chosen).
TEST(InitialInvSetupDialog, AnswersWhatTheUserClicked)
{
    // A case lists the clicks, the messages they bring in order, and the resulting answer, in
    // which -1 stands for no set-up choice.
    const struct {
        const char* name;
        std::function<void(TfmInitialInvSetup&)> clicks;
        QList<DialogStep> told;
        TInitialInvSetupAnswer expected;
    } cases[] = {
        {"as shown", [](TfmInitialInvSetup& d) { d.btnUpdate->click(); }, {}, {false, 0, 0}},
        {"normal",
         [](TfmInitialInvSetup& d) {
             d.cbNormalInvAdjustment->click();
             d.btnUpdate->click();
         },
         {{DialogKind::Message, QStringLiteral("This form will not be shown again")}},
         {true, -1, 0}},
        {"last, costs asked",
         [](TfmInitialInvSetup& d) {
             // The normal adjustment is ticked first and a set-up choice made after it. The answer
             // is expected not to be normal, so the later choice undoes the tick, though its
             // message has already been shown.
             d.cbNormalInvAdjustment->click();
             d.lastInitialInvSetup->button(1)->click();
             d.manualPartCostEntry->button(1)->click();
             d.btnUpdate->click();
         },
         {{DialogKind::Message, QStringLiteral("This form will not be shown again")},
          {DialogKind::Message, QStringLiteral("You will be asked for the average cost")}},
         {false, 1, 1}},
        {"cancel", [](TfmInitialInvSetup& d) { d.btnCancel->click(); }, {}, {false, -1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDialogScript script(c.told);
        TfmInitialInvSetup dialog;
        dialog.show();
        c.clicks(dialog);
        // Messages belong to the clicks, so they must be used up before the answer is read. A case
        // with an empty list expects none.
        script->verifyFinished();
        EXPECT_FALSE(dialog.isVisible());
        const TInitialInvSetupAnswer answer = dialog.Answer();
        EXPECT_EQ(answer.NormalAdjustment, c.expected.NormalAdjustment);
        EXPECT_EQ(answer.LastInitialSetup, c.expected.LastInitialSetup);
        EXPECT_EQ(answer.ManualCostEntry, c.expected.ManualCostEntry);
    }
}

// The adjustment frame's own boxes and buttons, and the frame in the modal
// host where the initial set-up check shows it.
class AdjustmentFrame : public InvAdjustment {
protected:
    void SetUp() override
    {
        InvAdjustment::SetUp();
        workInThisMonth();
        // A store in another branch, so tests can tell the stores offered for the user's branch
        // from the rest. The lookup is refreshed because the row was added by SQL.
        exec("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (3, 'Jeddah store', 2)");
        book.report().cdsStoreLu->refresh();
    }
    void TearDown() override
    {
        // The option and the lookup's filter are shared with other tests, so they are put back
        // before the base fixture is torn down.
        Globals::ConfigRec.Operating.UserBranchAccountsOnly = true;
        book.report().cdsAccNameLu->setFilter({});
        InvAdjustment::TearDown();
    }
    // Chooses by the shown text and emits activated as a user's choice would. A missing text ends
    // this helper but not the calling test, because ASSERT only returns from the function it
    // stands in.
    static void choose(DBLookupComboBox* box, const QString& text)
    {
        const int at = box->findText(text);
        ASSERT_GE(at, 0) << text.toStdString();
        box->setCurrentIndex(at);
        emit box->activated(at);
    }
    QString accountTitle(qint64 account)
    {
        // The title is the text shown for the account in the boxes, so it can be handed to
        // findText.
        return book.report().cdsAccNameLu->lookup(QStringLiteral("ID"), account, QStringLiteral("Title")).toString();
    }
    using Workbook = ShownWorkbook<TfrInvAdjustments, TfrInvAdjustmentDetail>;
    // New in the workbook's list: the new adjustment's frame (null when
    // none shows).
    static TfrInvAdjustmentDetail* clickNew(const Workbook& workbook)
    {
        // A missing list gives null instead of a crash, and the calling test asserts on the
        // result.
        if (!workbook.list())
            return nullptr;
        QTest::mouseClick(workbook.list()->btnNew, Qt::LeftButton);
        return workbook.detail();
    }
};

// A new adjustment offers the stores of the user's branch only; a saved
// one of another branch's store still shows its store.
TEST_F(AdjustmentFrame, ANewAdjustmentOffersTheStoresOfTheUsersBranch)
{
    newAdjustment({{P, "1", nullptr}});
    // The store is changed by SQL because the frame would not offer this one for a new adjustment.
    // The header is then read again.
    exec("UPDATE PART_ADJUSMENTS SET STORE_ID = 3");
    header().refresh();
    const Workbook workbook("actadjusment");
    auto* list = workbook.list();
    auto* frame = clickNew(workbook);
    ASSERT_NE(frame, nullptr);
    EXPECT_GE(frame->dblStoreNo->findText(QStringLiteral("Riyadh main store")), 0);
    EXPECT_GE(frame->dblStoreNo->findText(QStringLiteral("Riyadh south store")), 0);
    // findText gives -1 for a text that is not in the box, so a result below 0 means the store is
    // not offered.
    EXPECT_LT(frame->dblStoreNo->findText(QStringLiteral("Jeddah store")), 0);
    QTest::mouseClick(frame->btnCancel, Qt::LeftButton);
    QApplication::processEvents();
    // Cancel must lead back to the same list frame, whose pointer is used for the next click.
    ASSERT_EQ(workbook.list(), list);
    QTest::mouseClick(list->btnEdit, Qt::LeftButton);
    frame = workbook.detail();
    ASSERT_NE(frame, nullptr);
    // The saved store is shown although it lies outside the user's branch, but the box is
    // disabled, so it cannot be changed here.
    EXPECT_EQ(frame->dblStoreNo->currentText(), QStringLiteral("Jeddah store"));
    EXPECT_FALSE(frame->dblStoreNo->isEnabled());
}

// While the company keeps users to their branch's accounts, the account
// boxes offer what the account list's filter lets through; once the frame
// is gone, every account again. Without the option nothing is narrowed.
TEST_F(AdjustmentFrame, TheAccountBoxesKeepToTheBranchWhenTheCompanySaysSo)
{
    ClientDataSet& names = *book.report().cdsAccNameLu;
    // An empty title would make the later searches in the boxes meaningless, so it is ruled out
    // first.
    ASSERT_FALSE(accountTitle(counterAcc).isEmpty());
    // The filter lets through the inventory account alone, so the counter account shows whether a
    // box is narrowed.
    names.setFilter(QStringLiteral("ID = %1").arg(inventoryAcc));
    for (const bool branchOnly : {true, false}) {
        SCOPED_TRACE(branchOnly);
        // Set before the frame is built, as the frame is created anew for each value of the
        // option.
        Globals::ConfigRec.Operating.UserBranchAccountsOnly = branchOnly;
        {
            TfrInvAdjustmentDetail frame(nullptr);
            frame.show();
            EXPECT_GE(frame.DBLookupComboBox4->findText(accountTitle(inventoryAcc)), 0);
            // The counter account may be found exactly when the option is off; the inventory
            // account is offered either way.
            EXPECT_EQ(frame.DBLookupComboBox1->findText(accountTitle(counterAcc)) >= 0, !branchOnly);
        }
        // Checked after the inner block has destroyed the frame: the shared lookup must not stay
        // narrowed for other screens.
        EXPECT_FALSE(names.filtered());
    }
}

// The search button beside the inventory account: the account picked in
// the search becomes the adjustment's inventory account.
TEST_F(AdjustmentFrame, TheSearchButtonPicksTheInventoryAccount)
{
    const Workbook workbook("actadjusment");
    ASSERT_NE(clickNew(workbook), nullptr);
    TfrInvAdjustmentDetail& frame = *workbook.detail();
    QTimer picker;
    // As the search is modal, its window is handled from a timer that was started before the
    // click.
    QObject::connect(&picker, &QTimer::timeout, &picker, [&picker] {
        auto* search = qobject_cast<TfmAccSearch*>(QApplication::activeModalWidget());
        if (!search)
            return;
        picker.stop();
        ClientDataSet& categories = *search->DBGrid1->dataSource()->dataSet();
        // The category is located by key instead of taking the first row, so the test does not
        // depend on what else is listed or in which order.
        EXPECT_TRUE(categories.locate(categories.field(0).fieldName(), 1300));
        search->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    });
    picker.start(5);
    QTest::mouseClick(frame.BitBtn3, Qt::LeftButton);
    // The choice has to reach the record itself, the box that shows it and the Update button.
    EXPECT_EQ(header().fieldByName(QStringLiteral("INVENTORY_ACC")).asLargeInt(), inventoryAcc);
    EXPECT_EQ(frame.DBLookupComboBox4->currentText(), accountTitle(inventoryAcc));
    EXPECT_TRUE(frame.btnUpdate->isEnabled());
}

// The frame's own new-store button: the store saved in the modal host is
// offered in the store box at once.
TEST_F(AdjustmentFrame, ANewStoreSavedFromTheFrameIsOffered)
{
    TfrInvAdjustmentDetail frame(nullptr);
    frame.show();
    // The branch is named here because the frame's store box keeps to the stores of the user's
    // branch.
    saveNewStoreFrom(frame.btnAdd, QStringLiteral("Riyadh east store"), QStringLiteral("Riyadh"));
    EXPECT_GE(frame.dblStoreNo->findText(QStringLiteral("Riyadh east store")), 0);
}

// In the modal host ("Correct and post record"): Update saves and asks
// before leaving; No keeps the frame over the saved adjustment (to post
// it), Yes closes the host.
TEST_F(AdjustmentFrame, TheModalHostAsksBeforeItCloses)
{
    newAdjustment({{P, "1", nullptr}});
    // The host finds the frame by its class name, so it is registered for this test and taken out
    // again when the test ends.
    FrameRegistry::Register<TfrInvAdjustmentDetail>();
    const auto unregister = qScopeGuard([] { FrameRegistry::Unregister(QStringLiteral("TfrInvAdjustmentDetail")); });
    header().edit();
    TfmHost host;
    // Recorded from inside the frame's handler, because by the time Enter() returns the host has
    // closed and could no longer show that it stayed open after No.
    bool stayed = false;
    // Queued before Enter(), which comes back only when the host closes; the steps run while it is
    // open.
    QTimer::singleShot(0, [&] {
        auto* frame = qobject_cast<TfrInvAdjustmentDetail*>(host.Frame());
        ASSERT_NE(frame, nullptr);
        auto* remarks = frame->findChild<QLineEdit*>(QStringLiteral("DBEdit2"));
        ASSERT_NE(remarks, nullptr);
        remarks->setFocus();
        // Selecting the old remarks first makes the typed text replace "Counted" instead of being
        // added to it.
        remarks->selectAll();
        QTest::keyClicks(remarks, QStringLiteral("Recounted"));
        {
            // The first script ends with its block, before the second is made, so the No and the
            // Yes cannot be mixed up.
            ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Sure you want to leave?"), DialogAnswer::No}});
            QTest::mouseClick(frame->btnUpdate, Qt::LeftButton);
            QApplication::processEvents();
            script->verifyFinished();
        }
        // No must keep both the host and the very same frame, now standing over the saved
        // adjustment.
        stayed = host.isVisible() && host.Frame() == frame;
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Sure you want to leave?"), DialogAnswer::Yes}});
        QTest::mouseClick(frame->btnBack, Qt::LeftButton);
        QApplication::processEvents();
        script->verifyFinished();
    });
    host.Enter(QStringLiteral("TfrInvAdjustmentDetail"), -1, QString());
    EXPECT_TRUE(stayed);
    EXPECT_EQ(host.Frame(), nullptr);
    // The text was saved by Update, although leaving was declined at that moment.
    EXPECT_EQ(text(QStringLiteral("SELECT DESCRIPTION FROM PART_ADJUSMENTS")), QStringLiteral("Recounted"));
}

// Entering the items grid of an adjustment without lines readies its first
// line; leaving the grid without a part drops it again.
TEST_F(AdjustmentFrame, TheGridOfANewAdjustmentOffersItsFirstLine)
{
    const Workbook workbook("actadjusment");
    auto* frame = clickNew(workbook);
    ASSERT_NE(frame, nullptr);
    // The store is chosen before the grid is entered, so only the item line itself is still
    // missing.
    choose(frame->dblStoreNo, QStringLiteral("Riyadh main store"));
    frame->itemsGrid->setFocus();
    QApplication::processEvents();
    // The line exists as an open insert that the grid already shows as one row, but it has not
    // been posted.
    EXPECT_EQ(items().state(), DataSetState::Insert);
    EXPECT_EQ(frame->itemsGrid->model()->rowCount(), 1);
    frame->dblStoreNo->setFocus();
    QApplication::processEvents();
    // Leaving without a part cancels the insert, so an empty line can never be saved with the
    // document.
    EXPECT_EQ(items().state(), DataSetState::Browse);
    EXPECT_EQ(items().recordCount(), 0);
}

// In Arabic the stock documents' lists and records are titled in Arabic
// (they were shown in English).
TEST_F(AdjustmentFrame, TheStockDocumentScreensAreTitledInArabic)
{
    const ArabicInterface arabic(book, true);
    {
        // The block ends the first workbook before the second one is shown.
        const Workbook workbook("actadjusment");
        EXPECT_EQ(workbook->pnlTitle->text(), QStringLiteral("تسويات المخزون / القائمة"));
        ASSERT_NE(clickNew(workbook), nullptr);
        EXPECT_EQ(workbook->pnlTitle->text(), QStringLiteral("المخزون / تفاصيل تسوية الأصناف"));
        // Drops the unfinished new adjustment, so the data set is not left in an insert when the
        // workbook goes.
        QTest::mouseClick(workbook.detail()->btnCancel, Qt::LeftButton);
    }
    const ShownWorkbook<TfrStockMovements, TfrStockMovementDetail> workbook("actGoodsMovements");
    ASSERT_NE(workbook.list(), nullptr);
    EXPECT_EQ(workbook->pnlTitle->text(), QStringLiteral("المخزون / حركات الأصناف"));
}

// A warehouse of a long name shows whole in the store boxes of both stock
// documents (its name was cut beside the new-store button).
TEST_F(AdjustmentFrame, AStoreOfALongNameShowsWhole)
{
    const QString name = QStringLiteral("Riyadh central distribution warehouse");
    // The name must be spelled exactly as in the variable above, because the box is searched for
    // it.
    exec("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (4, 'Riyadh central distribution warehouse', 1)");
    book.report().cdsStoreLu->refresh();
    // Measures the name in the box's own font and waits up to two seconds for the box to become
    // that wide. The wait's result is dropped because the expectation after it reports both
    // widths.
    const auto shownWhole = [&name](DBLookupComboBox* box) {
        choose(box, name);
        // The window lays itself out again level by level as the box grows.
        const int needed = box->fontMetrics().horizontalAdvance(name);
        (void)QTest::qWaitFor([&] { return box->width() >= needed; }, 2000);
        EXPECT_GE(box->width(), needed) << box->objectName().toStdString();
    };
    {
        const Workbook workbook("actadjusment");
        ASSERT_NE(clickNew(workbook), nullptr);
        shownWhole(workbook.detail()->dblStoreNo);
        QTest::mouseClick(workbook.detail()->btnCancel, Qt::LeftButton);
    }
    const ShownWorkbook<TfrStockMovements, TfrStockMovementDetail> workbook("actGoodsMovements");
    QTest::mouseClick(workbook.list()->btnNew, Qt::LeftButton);
    ASSERT_NE(workbook.detail(), nullptr);
    // The movement has its own store box, so the same check is run on the receiving store.
    shownWhole(workbook.detail()->dbluToStore);
    QTest::mouseClick(workbook.detail()->btnCancel, Qt::LeftButton);
}

// The store and the inventory account stand on their labels' lines, in
// both languages (the boxes with a button beside them stood below their
// labels, and a click on "Store" reached the remarks).
TEST_F(AdjustmentFrame, TheBoxesWithButtonsStandBesideTheirLabels)
{
    for (const bool inArabic : {false, true}) {
        SCOPED_TRACE(inArabic);
        // Made anew in each round with the language under test, before the workbook, so the frame
        // is laid out for that language.
        const ArabicInterface arabic(book, inArabic);
        const Workbook workbook("actadjusment");
        TfrInvAdjustmentDetail* frame = clickNew(workbook);
        ASSERT_NE(frame, nullptr);
        QApplication::processEvents();
        // Pairs each label's English caption with its box. In Arabic the caption is translated
        // first, since the label is found by the text it shows.
        for (const auto& [caption, box] : {std::pair("Store", static_cast<QWidget*>(frame->dblStoreNo)),
                                            std::pair("Inventory financial", static_cast<QWidget*>(frame->DBLookupComboBox4))}) {
            const QString shown = inArabic ? TranslateCaption(QString::fromLatin1(caption)) : QString::fromLatin1(caption);
            QLabel* label = nullptr;
            for (QLabel* candidate : frame->pnlMain->findChildren<QLabel*>())
                if (candidate->text() == shown)
                    label = candidate;
            ASSERT_NE(label, nullptr) << caption;
            // Label and box may sit in different parent widgets, so both positions are brought
            // into the frame's coordinates before they are compared.
            const int middle = label->mapTo(frame, label->rect().center()).y();
            const QRect at(box->mapTo(frame, QPoint(0, 0)), box->size());
            // The label's middle must lie within the box's height: for a box from 40 to 61 a
            // middle of 50 passes and one of 70 does not.
            EXPECT_TRUE(middle >= at.top() && middle <= at.bottom()) << caption << ": label at " << middle << ", box from "
                                                                      << at.top() << " to " << at.bottom();
        }
        // Cancels the new adjustment so that the next language starts from the list again.
        QTest::mouseClick(frame->btnCancel, Qt::LeftButton);
    }
}

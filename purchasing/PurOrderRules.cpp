/*
 * Decides who may change a purchase document, carries out its status changes, line completion and
 * deletions, and keeps the store counters in step. ChangeStatus passes a chosen status to a helper
 * that checks the lines and asks the questions; CompleteLine and the two deletions check for
 * themselves. Where placed quantities change, the lines are first copied out of the dataset,
 * linesMove wraps them in a callback, and SaveWithMoves runs that callback inside the save. A
 * helper that refuses calls resetStatus to put the shown status back. The remaining functions
 * serve the vendor choice, cost warnings and generated references.
 */
#include "purchasing/PurOrderRules.h"

#include "foundation/AcceptDefault.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/MasterDetailSave.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DialogSeam.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QDateTime>
#include <QList>

namespace PurOrderRules {

namespace {
const QString UserConfig = QStringLiteral("USER_CONFIG");

// A closed dataset counts as having no row, so callers can test this before they read a field.
bool hasRow(const ClientDataSet& dataSet)
{
    return dataSet.active() && !dataSet.isEmpty();
}

// Several steps may change the same row before it is posted; edit is called only when the row is
// not being edited yet.
void editRow(ClientDataSet& dataSet)
{
    if (!dataSet.editing())
        dataSet.edit();
}

// A null amount reads as zero: a line without RECIEVED is wholly open, and one without COST fails
// the zero-cost check of placeOrder.
Money money(const ClientDataSet& dataSet, const char* name)
{
    const Field& field = F(dataSet, name);
    return field.isNull() ? Money() : field.asMoney();
}

// One line of the document as the counters see it.
struct Line {
    qint64 part = 0;
    Money quantity;
    Money received;
    bool completed = false;
    Money open() const { return quantity - received; }
};

// Copies the values out of the row, so they remain usable after the cursor moves or the row is
// deleted.
Line currentLine(const ClientDataSet& items)
{
    return {F(items, "PART_ID").asLargeInt(), money(items, "QUANTITY"), money(items, "RECIEVED"),
            F(items, "COMPLETED").asInteger() == 1};
}

// Every line, the items' cursor kept where it was.
QList<Line> lines(ClientDataSet& items)
{
    QList<Line> result;
    if (!hasRow(items))
        return result;
    // A line still being edited is posted before the cursor moves, so its latest values are in the
    // list too.
    if (items.editing())
        items.post();
    const int at = items.recNo();
    for (items.first(); !items.eof(); items.next())
        result << currentLine(items);
    // Callers go on working with the current line after this, as CompleteLine does when it reads
    // the rest of the line just completed.
    if (at > 0)
        items.setRecNo(at);
    return result;
}

// The counters' moves of the lines, for the save's transaction.
std::function<void()> linesMove(const ClientDataSet& header, const QList<Line>& moved, bool place)
{
    // Store and sale-order flag are read now, and the lambda copies them and the lines by value.
    // It runs later, inside the save, when DeleteDocument has already removed the header row and a
    // list such as {line} no longer exists.
    const int store = F(header, "STORE_ID").asInteger();
    const bool forSaleOrder = F(header, "REQUEST_ID").asLargeInt() != 0;
    return [=] {
        for (const Line& line : moved)
            MoveLineQuantity(store, line.part, line.open(), forSaleOrder, place);
    };
}

// Puts the status back after a refusal. The header is left in edit, not posted; when the status
// already matches, the row is not touched at all.
void resetStatus(ClientDataSet& header, int status)
{
    if (!hasRow(header) || F(header, "STATUS").asInteger() == status)
        return;
    editRow(header);
    F(header, "STATUS").setAsInteger(status);
}

// The header's STATUS set to status (and posted), then saved with Moves.
bool saveStatus(ClientDataSet& header, ClientDataSet& items, int status, const std::function<void()>& Moves)
{
    editRow(header);
    F(header, "STATUS").setAsInteger(status);
    header.post();
    // A save that reports success is not enough: the header must still have a row and carry the
    // requested status, otherwise callers treat the change as failed.
    return SaveWithMoves(header, items, Moves) && hasRow(header) && F(header, "STATUS").asInteger() == status;
}

// Asks a question whose answer is filed under key in USER_CONFIG, so each question needs a key of
// its own.
bool confirm(const QString& text, const char* key)
{
    TfmAcceptDefault form;
    return form.SelectOrSetDefaultAction(TranslateMessageText(text), QString::fromLatin1(key), UserConfig);
}

// Moves no counters, since only a placed order holds quantities on them; the save therefore gets
// an empty callback.
int toQuotation(ClientDataSet& header, ClientDataSet& items, int PreStatus, const std::function<void()>& printFirst)
{
    // Answering yes here stops the change: the old status returns, the print runs, and the user
    // has to choose the new status again. An RFQ with PRINTED 1 skips the question.
    if (F(header, "PRINTED").asInteger() != 1
        && confirm(QStringLiteral("Do you want to have a hard copy before proceeding from \"request for quotation\" to quotation?"),
                   "ReConfirmPurRfqPrint")) {
        ShowTranslatedMessage(QStringLiteral("This RFQ needs to be printed first Print the RFQ then you can change the status"));
        resetStatus(header, PreStatus);
        if (printFirst)
            printFirst();
        return PreStatus;
    }
    // An order raised for a customer request gets the longer wording, which warns that the
    // customer's prices change as well.
    const QString question =
        F(header, "REQUEST_ID").asLargeInt() != 0
            ? QStringLiteral("The Form will be changed from \"Request for Quotation\" to \"ORDER\", The prices of the customer RFQ"
                             " will be changed accordingly to this order costs, Are you sure?")
            : QStringLiteral("The Form will be changed from \"Request for Quotation\" to \"ORDER\",  Are you sure?");
    if (!confirm(question, "ReConfirmPurStatusChnge")) {
        resetStatus(header, PreStatus);
        return PreStatus;
    }
    return saveStatus(header, items, Quotation, {}) ? Quotation : PreStatus;
}

// Checks each line for quantity and cost, then saves status 2 together with the move of all open
// quantities onto the counters. The lines are copied first, which also posts a pending edit, so
// the check sees the values that will be saved.
int placeOrder(ClientDataSet& header, ClientDataSet& items, int PreStatus)
{
    const QList<Line> all = lines(items);
    if (hasRow(items)) {
        const int at = items.recNo();
        const char* refusal = nullptr;
        // The loop ends at the first faulty line; quantity is tested before cost, so a line with
        // neither is reported for its quantity.
        for (items.first(); !items.eof() && !refusal; items.next()) {
            if (money(items, "QUANTITY").isZero())
                refusal = "At least one order item shows zero quantity. Old status will be kept";
            else if (money(items, "COST").isZero())
                refusal = "At least one order item shows zero cost. Old status will be kept";
        }
        // The cursor goes back before any message appears, so the user is still on the line he
        // left.
        if (at > 0)
            items.setRecNo(at);
        if (refusal) {
            ShowTranslatedMessage(QString::fromLatin1(refusal));
            resetStatus(header, PreStatus);
            return PreStatus;
        }
    }
    // Place is true: a line of 10 with nothing received adds 10 to ON_ORDER, and for a sale order
    // takes 10 off BACK_ORDERED.
    if (saveStatus(header, items, OnOrder, linesMove(header, all, true)))
        return OnOrder;
    resetStatus(header, PreStatus);
    return PreStatus;
}

// Gives back what placing the order put on the counters. It accepts only an order shown as on
// order, so a completed or closed one is turned away at the first test although its status number
// is lower than 5.
int cancelOrder(ClientDataSet& header, ClientDataSet& items, int PreStatus)
{
    if (PreStatus != OnOrder) {
        ShowTranslatedMessage(QStringLiteral("Delete order if not complete. If complete, it can not be canceled"));
        resetStatus(header, PreStatus);
        return PreStatus;
    }
    const QList<Line> all = lines(items);
    // One received line is enough to refuse. Past this loop nothing has been received, so the open
    // quantity given back is the full quantity of each line.
    for (const Line& line : all)
        if (!line.received.isZero()) {
            ShowTranslatedMessage(
                QStringLiteral("At least one order item shows received materials, Go to Receipts and edit before deleting"));
            ShowTranslatedMessage(QStringLiteral("Orders can not be canceled set it to completed"));
            resetStatus(header, PreStatus);
            return PreStatus;
        }
    // Cancel in the dialog counts as no: anything but Yes restores the old status.
    if (Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Sure you want to cancel this order?")))
        != DialogAnswer::Yes) {
        resetStatus(header, PreStatus);
        return PreStatus;
    }
    if (saveStatus(header, items, Canceled, linesMove(header, all, false)))
        return Canceled;
    resetStatus(header, PreStatus);
    return PreStatus;
}
}

// The order of the tests matters. The database administrator passes first; then level 1 or less is
// stopped for a status above 2, even for a department head or branch manager; only after that do
// their roles, a higher level or the department decide.
bool EditingIsAllowed(const ClientDataSet& header)
{
    const int level = CurEmpInt("SECURITY_LEVEL");
    if (CurUserIsDbAdmin)
        return true;
    if (level <= 1 && hasRow(header) && F(header, "STATUS").asInteger() > OnOrder)
        return false;
    if (CurUserIsDepHead || CurUserIsBranchManager)
        return true;
    if (level > 1 || !BranchRestrictsViewsToDepartment())
        return true;
    // Without a current row there is no document to protect, so the answer is yes.
    return !hasRow(header) || F(header, "BR_DEP_ID").asInteger() == CurEmpInt("DEPARTMENT_ID");
}

// Answers false while the branch list is closed, which makes EditingIsAllowed more permissive: the
// department is then not compared.
bool BranchRestrictsViewsToDepartment()
{
    ClientDataSet& branches = *dmMis->cdsBranches;
    return branches.active()
           && branches.lookup(QStringLiteral("BRANCH_ID"), CurEmpValue("BRANCH_ID"), QStringLiteral("RESTRECT_VIEW_TO_DEPARTMENT"))
                      .toInt()
                  != 0;
}

// Only a positive RELEATED_REC_REF locks by itself; zero or a negative link leaves the decision to
// the status.
bool IsLocked(const ClientDataSet& header)
{
    return hasRow(header) && (F(header, "RELEATED_REC_REF").asLargeInt() > 0 || F(header, "STATUS").asInteger() > OnOrder);
}

// The two counters move in opposite directions. Placing 10 for a sale order gives ON_ORDER +10 and
// BACK_ORDERED -10; giving 4 back gives -4 and +4. Lines without a part or with nothing open are
// skipped.
void MoveLineQuantity(int Store, qint64 Part, Money Open, bool RaisedForSaleOrder, bool Place)
{
    if (Part == 0 || Open.isZero())
        return;
    dmMain->AddStorePartOnOrder(Store, Place ? Open : -Open, Part);
    if (RaisedForSaleOrder)
        dmMain->AddStorePartBackOrdered(Store, Place ? -Open : Open, Part);
}

bool SaveWithMoves(ClientDataSet& header, ClientDataSet& items, const std::function<void()>& Moves)
{
    // The moves run in whichever of the save's callbacks comes first (the
    // header's runs only when the header changed).
    auto pending = std::make_shared<bool>(static_cast<bool>(Moves));
    // The callback is handed over twice, so the flag lives behind a shared pointer: whichever copy
    // runs first clears it for both, and the quantities are not counted twice. With empty Moves
    // the flag starts false and the empty function is never called.
    const TDeltaCallback once = [pending, Moves] {
        if (*pending) {
            *pending = false;
            Moves();
        }
    };
    // A save run again after losing to another workstation moves them again.
    return SaveMasterDetail(header, items, once, once, [pending, Moves] { *pending = static_cast<bool>(Moves); });
}

// Only forward moves are considered, but a step may be skipped: from 0 straight to 2 goes to
// placeOrder without the questions of toQuotation. The caller must show the returned status, not
// the one the user chose.
int ChangeStatus(ClientDataSet& header, ClientDataSet& items, int PreStatus, int NewStatus,
                 const std::function<void()>& printFirst)
{
    if (NewStatus == PreStatus)
        return PreStatus;
    if (NewStatus < PreStatus) {
        ShowTranslatedMessage(QStringLiteral("The status can not be changed"));
        resetStatus(header, PreStatus);
        return PreStatus;
    }
    switch (NewStatus) {
    case Quotation:
        return toQuotation(header, items, PreStatus, printFirst);
    case OnOrder:
        return placeOrder(header, items, PreStatus);
    // Statuses 3 and 4 cannot be chosen by hand; in this file CompleteLine sets them from the
    // received quantities.
    case Completed:
        ShowTranslatedMessage(QStringLiteral("Orders can not be set complete by the user"));
        break;
    case Closed:
        ShowTranslatedMessage(QStringLiteral("Orders can not be set closed except from the complete button"));
        break;
    case Canceled:
        return cancelOrder(header, items, PreStatus);
    default:
        return PreStatus;
    }
    resetStatus(header, PreStatus);
    return PreStatus;
}

// Completes the current line, derives the order's status from all lines and saves both with the
// counter move. The row edits are posted to the datasets before the save, so the status test
// already sees this line as completed.
bool CompleteLine(ClientDataSet& header, ClientDataSet& items,
                  const std::function<std::optional<Money>(Money Quantity)>& askServiceAmount)
{
    if (!hasRow(items))
        return false;
    const qint64 part = F(items, "PART_ID").asLargeInt();
    // The call also makes the part current in cdsInvParts, which the PART_GROUP read below depends
    // on.
    if (!dmMain->LocateInvPart(part))
        throw AppError(TranslateMessageText(QStringLiteral("Part was not found, item can not be set as completed")));
    const bool service = dmMain->cdsInvParts->fieldByName(QStringLiteral("PART_GROUP")).asInteger() == 3;
    if (service) {
        const std::optional<Money> amount = askServiceAmount ? askServiceAmount(money(items, "QUANTITY")) : std::nullopt;
        // No callback or no amount means the user backed out; nothing has been edited up to here.
        if (!amount)
            return false;
        editRow(items);
        F(items, "RECIEVED").setAsMoney(*amount);
        items.post();
    }
    if (F(items, "COMPLETED").asInteger() == 1)
        return false;
    const Line line = currentLine(items);
    // Only a line that is still short needs the mark. One received in full is reported and left
    // alone, except a service line, whose amount has just been entered and still has to be saved.
    if (!line.open().isZero()) {
        editRow(items);
        F(items, "COMPLETED").setAsInteger(1);
        items.post();
    } else if (!service) {
        ShowTranslatedMessage(QStringLiteral("This line items was received completely."));
        return false;
    }
    // Every line received in full: completed; every short one completed:
    // closed; otherwise the order stays open.
    bool allReceived = true;
    bool shortOnesCompleted = true;
    for (const Line& each : lines(items)) {
        if (each.received != each.quantity) {
            allReceived = false;
            if (!each.completed)
                shortOnesCompleted = false;
        }
    }
    // Lines of 10 with 10 received and 5 with 3 received and marked complete give Closed (4); had
    // the second received all 5, the result is Completed (3). With an unmarked short line the
    // result is -1 and the header stays unchanged.
    const int status = allReceived ? Completed : shortOnesCompleted ? Closed : -1;
    if (status > 0) {
        editRow(header);
        F(header, "CLOSED_ON").setValue(QDateTime::currentDateTime());
        F(header, "STATUS").setAsInteger(status);
        header.post();
    }
    // The walk above restored the cursor, so this is still the completed line. With 5 ordered and
    // 3 received, the open 2 go back from the counters.
    const Line rest = currentLine(items);
    return SaveWithMoves(header, items, linesMove(header, {rest}, false));
}

bool DeleteLine(ClientDataSet& header, ClientDataSet& items)
{
    if (!EditingIsAllowed(header)) {
        ShowTranslatedMessage(QStringLiteral("This order can not be deleted or you are not authorized to delete"));
        return false;
    }
    if (!hasRow(items))
        return false;
    if (!money(items, "RECIEVED").isZero()) {
        ShowTranslatedMessage(QStringLiteral("the item shows received materials, Go to Receipts and edit before deleting"));
        return false;
    }
    if (!Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Record will be deleted, Ok to delete?"))))
        return false;
    // The line is copied before the deletion, because afterwards the cursor no longer stands on
    // it.
    const Line line = currentLine(items);
    items.deleteRecord();
    // A placed line is given back with its deletion, in one transaction;
    // another waits for the document's next save.
    if (F(header, "STATUS").asInteger() != OnOrder)
        return true;
    return SaveWithMoves(header, items, linesMove(header, {line}, false));
}

// Runs all checks and questions before the first row is deleted, then removes lines and header and
// saves them with the counter move in one go.
bool DeleteDocument(ClientDataSet& header, ClientDataSet& items)
{
    if (!EditingIsAllowed(header)) {
        ShowTranslatedMessage(QStringLiteral("This order can not be deleted or you are not authorized to delete"));
        return false;
    }
    if (!hasRow(header))
        return false;
    const int status = F(header, "STATUS").asInteger();
    // Taken while the rows still exist; the received check, the wording of the question and the
    // counter move all use this copy.
    const QList<Line> all = lines(items);
    if (status > Quotation)
        for (const Line& line : all)
            if (!line.received.isZero()) {
                ShowTranslatedMessage(
                    QStringLiteral("at least one order item shows received materials, Go to Receipts and edit before deleting"));
                return false;
            }
    // Only status 2 still holds open quantities on the counters; for other statuses the document
    // is deleted without a move.
    const bool placed = status == OnOrder;
    // Yes means the user would rather cancel, so deletion stops here; the order is not cancelled
    // by this call, he has to choose that status himself.
    if (placed
        && Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral(
                                                "You can cancel instead of deleting, Do you want to cancel instead of deleting?"))))
        return false;
    const QString question = all.isEmpty() ? QStringLiteral("Record will be deleted, Ok to delete them?")
                                           : QStringLiteral("All items records will be deleted, Ok to delete them?");
    if (Dialogs::instance().askYesNoCancel({}, TranslateMessageText(question)) != DialogAnswer::Yes)
        return false;
    const std::function<void()> moves = placed ? linesMove(header, all, false) : std::function<void()>();
    // The earlier value is kept and restored on both ways out, also when the save throws, so the
    // flag cannot stay set and a surrounding deletion keeps its own.
    const bool wasDeleting = dmMis->Deleting;
    dmMis->Deleting = true;
    bool saved = false;
    try {
        items.first();
        // Each deletion shortens the dataset, so the loop runs until it is empty instead of
        // stepping with next.
        while (!items.isEmpty())
            items.deleteRecord();
        header.deleteRecord();
        saved = SaveWithMoves(header, items, moves);
    } catch (...) {
        dmMis->Deleting = wasDeleting;
        throw;
    }
    dmMis->Deleting = wasDeleting;
    return saved;
}

// The vendor is located before the part lists are read, so they are read with him as the current
// vendor. With no vendor, or one not found, the lists stay as they were.
void ShowVendorParts(const ClientDataSet& header)
{
    ClientDataSet& vendors = *dmSales->cdsVendors;
    const QVariant vendor = F(header, "VENDOR_ID").value();
    if (vendor.isNull())
        return;
    if (!vendors.active())
        vendors.open();
    if (!vendors.locate(QStringLiteral("VENDOR_ID"), vendor))
        return;
    for (ClientDataSet* parts : {dmSales->cdsVendPartsByVend, dmSales->cdsVendPartLu})
        parts->active() ? parts->refresh() : parts->open();
}

void VendorChosen(ClientDataSet& header)
{
    if (F(header, "VENDOR_ID").isNull())
        return;
    ShowVendorParts(header);
    ClientDataSet& vendors = *dmSales->cdsVendors;
    // Located again because ShowVendorParts does not report whether it found the vendor; an
    // unknown one leaves currency and title unchanged.
    if (!vendors.locate(QStringLiteral("VENDOR_ID"), F(header, "VENDOR_ID").value()))
        return;
    // Only a browsing header is switched to edit; a row already being entered or edited keeps its
    // state.
    if (header.state() == DataSetState::Browse)
        header.edit();
    // A null currency reads as 0, so both a missing and a zero currency fall back to the branch's.
    const int currency = F(vendors, "CURRENCY_ID").asInteger();
    F(header, "CURRENCY_ID").setValue(currency >= 1 ? QVariant(currency)
                                                    : dmMis->cdsBranches->lookup(QStringLiteral("BRANCH_ID"), CurEmpValue("BRANCH_ID"),
                                                                                 QStringLiteral("CURRENCY_ID")));
    // A title the user has typed is kept; blanks alone count as empty. Order 120 of vendor 7 gives
    // "Order no: 120 for vendor: 7" before translation.
    if (F(header, "TITLE").asString().trimmed().isEmpty())
        F(header, "TITLE").setAsString(TranslateMessageText(QStringLiteral("Order no: ")) + F(header, "ORDER_ID").asString()
                                       + TranslateMessageText(QStringLiteral(" for vendor: ")) + F(header, "VENDOR_ID").asString());
}

void WarnOfNegativeCosts(int Status, ClientDataSet& Items)
{
    if (Status == Quotation)
        WarnOfLinesBelowZero(Items, "COST", "Check Cost for Part: ");
}

QString KeyLast3Digits(qint64 Key)
{
    // The sign is dropped first, so keys 1005 and -1005 both give "005".
    const qint64 tail = (Key < 0 ? -Key : Key) % 1000;
    return QStringLiteral("%1").arg(tail, 3, 10, QLatin1Char('0'));
}

QString GeneratedReference(const QString& SourceRef, const QString& Prefix, qint64 Key)
{
    // Source "PO/2041/7" with prefix " R " and key 70456 gives "PO/R456": only the first slash
    // counts. Source "2041" has none and gives "R456".
    const qsizetype slash = SourceRef.indexOf(u'/');
    const QString lead = slash < 0 ? QString() : SourceRef.left(slash + 1);
    return lead + Prefix.trimmed() + KeyLast3Digits(Key);
}

}

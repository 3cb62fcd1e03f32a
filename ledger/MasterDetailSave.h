#pragma once

#include <functional>

class ClientDataSet;
class DataSetProvider;
struct UpdateError;
enum class UpdateKind;
enum class UpdateErrorResponse;

// The save of a document's header (master) and items (detail): both change
// logs and the screen's side effects in one transaction on dmMis->sqlConn,
// a transaction of the save's own that it alone commits or rolls back.

// Side effects of a save, run inside its transaction before the applies:
// the parent callback reads the header's change log in
// dmMis->cdsParentDelta, the child callback the items' in
// dmMis->cdsChildDelta, and each writes through statements on
// dmMis->sqlConn (the ledger services find the save's transaction).
using TDeltaCallback = std::function<void()>;

// Posts pending edits, copies both change logs into the delta datasets and,
// when there is any change, runs the callbacks (parent first, each only
// when its change log holds rows) and applies header and items: a new
// header before its items, otherwise the items first. True: committed, or
// failed and the user chose to drop the changes (cancelled in both
// datasets). False: nothing written, the changes kept. A row the database
// refuses is shown and the user asked "Do you want to apply changes
// again?" (the callbacks do not run again); an error of a callback or of
// the database rolls everything back, is shown, and gives false. A
// transaction that lost to another workstation's (an update or lock
// conflict, as two orders of one part moving its counters) is run again
// with its callbacks, after BeforeRetry has put back what they keep in
// memory (RunRetryingUpdateConflicts); when it loses every time, that is
// what is shown.
bool SaveMasterDetail(ClientDataSet& Master, ClientDataSet& Detail, const TDeltaCallback& ParentDeltaCallback,
                      const TDeltaCallback& ChildDeltaCallback, const std::function<void()>& BeforeRetry = {});

// The same save without questions or messages: a refused row or a failing
// callback rolls everything back and raises AppError with the reason (kept
// in LastErrorText); the changes stay in the datasets. A transaction lost
// to another workstation's runs again as SaveMasterDetail's does.
void SaveMasterDetailOrRaise(ClientDataSet& Master, ClientDataSet& Detail, const TDeltaCallback& ParentDeltaCallback,
                             const TDeltaCallback& ChildDeltaCallback, const std::function<void()>& BeforeRetry = {});

// The same applies without callbacks, questions or messages: true when both
// change logs were written and committed, false when a refused row or an
// error rolled it back (the changes stay; LastErrorText says why). A lost
// race runs again, as above.
bool ApplyMasterAndDetail(ClientDataSet& Master, ClientDataSet& Detail);

// The update-error handler that a save attaches to the providers: keeps the
// database's message in LastErrorText and skips the row (it stays in the
// change log and counts as refused).
class TProviderErr {
public:
    static void dspUpdateError(DataSetProvider& Sender, ClientDataSet& DataSet, const UpdateError& E, UpdateKind Kind,
                               UpdateErrorResponse& Response);
};

#pragma once

#include <QString>
#include <functional>
#include <initializer_list>

class ClientDataSet;
class DataAwareControl;
class DataSource;
class DBCheckBox;
class DBEdit;
class DBLookupComboBox;
class GridColumns;
class QDialog;
class QFormLayout;
class QPlainTextEdit;
class QVariant;
class QWidget;
enum class TOutstandingParty;

// What the sales screens share: the change state of a dataset, saving and
// dropping its changes, the questions of leaving a record, the frame
// commands they send, the record-information texts, and the address memos.
namespace SalesUi {

// A column of a document's item grid: its field, its title (none: the
// field's label), whether it is read-only and its width (0: the grid's own).
struct TItemColumn {
    const char* field;
    const char* title;
    bool readOnly;
    int width = 0;
};
// The item grid's columns added in their order.
void AddItemColumns(GridColumns& columns, std::initializer_list<TItemColumn> items);

// The frame command that closes the workbook's frames.
constexpr int CloseFramesCommand = 1;

// A whole number of the current row: 0 without a row or such a field.
qint64 RowInteger(const ClientDataSet& dataSet, const char* name);
// A key of a document's header row, also while the row is inserted: 0
// without a row.
qint64 HeaderKey(const ClientDataSet& header, const char* name);

// "Outstanding" of a payment: the branch's invoices of customers or vendors
// that still owe, each with its party and what it owes, in a list window no
// larger than a screen however many they are ("fmOutstandingInvoices");
// "There are no more outstanding purchase orders" when none owes.
void ShowOutstandingInvoices(QWidget* Parent, TOutstandingParty Party);

// A data-aware box named name, on the field of source.
void BindControl(QWidget& box, DataAwareControl& control, DataSource* source, const char* name, const char* field);
template <class Box>
Box* Bound(QWidget* parent, DataSource* source, const char* name, const char* field)
{
    auto* box = new Box(parent);
    BindControl(*box, *box, source, name, field);
    return box;
}
// A lookup box on the field of source whose list is list's key and shown
// columns (no list: none set).
DBLookupComboBox* Lookup(QWidget* parent, DataSource* source, const char* name, const char* field, ClientDataSet* list,
                         const char* key, const char* shown);
// The store box "dbluStore" of a sale document: as wide as its longest
// store's name ("Riyadh main warehouse") in either language.
DBLookupComboBox* StoreLookup(QWidget* parent, DataSource* source);
// A data-aware box on the field of source, named after it ("ed", "cb" or
// "dblu" and the field).
DBEdit* FieldEdit(QWidget* parent, DataSource* source, const char* field);
DBCheckBox* FieldCheck(QWidget* parent, DataSource* source, const char* field, const char* caption);
DBLookupComboBox* FieldLookup(QWidget* parent, DataSource* source, const char* field, ClientDataSet* list, const char* key,
                              const char* shown);
// The rows of a record form: the caption, then the field's box. A lookup's
// list is opened when it is closed.
QWidget* AddEditRow(QFormLayout& form, DataSource* source, const char* caption, const char* field, bool readOnly = false);
QWidget* AddCheckRow(QFormLayout& form, DataSource* source, const char* caption, const char* field);
QWidget* AddLookupRow(QFormLayout& form, DataSource* source, const char* caption, const char* field, ClientDataSet* list,
                      const char* key, const char* shown);

// A document's header holds its customer and its store, as items need
// ("The Customer has to be selected before adding items", "The store  has to
// be selected before adding items", the focus put on the box missing).
bool CustomerAndStoreChosen(const ClientDataSet& Header, QWidget* CustomerBox, QWidget* StoreBox);

// Posts a pending edit and applies the change log, no refused row
// tolerated (a refused row goes to the dataset's reconcile handling); true
// when nothing stayed pending.
bool PostAndApply(ClientDataSet& dataSet);
// Cancels the edit and drops the changes.
void DropChanges(ClientDataSet& dataSet);
// "The changes you made was not saved... make sure you entered all
// required data. ...": a save that left changes pending.
void ShowNotSaved();
// Brings the dataset to browse mode (a pending edit posted). When the post
// is refused the reason is shown and Question asked: only Yes cancels the
// edit and answers true.
bool BrowseOrCancel(ClientDataSet& dataSet, const QString& Question);

// The import file the user picks in the file dialog of that caption
// (translated): data packets (*.xml, *.cds) or any file; empty when none.
QString PickDataPacketFile(const char* Caption);

// Before a record frame imports a file: with changes on its screen (Update
// enabled) the user is asked "Changes were made, Do you want to save?"; Yes
// saves them, any other answer drops them. False when Rows still holds
// changes afterwards (the save was refused): the import does not run.
bool SettleChangesBeforeImport(bool UpdateEnabled, const ClientDataSet& Rows, const std::function<void()>& Save,
                               const std::function<void()>& Drop);

// Shows a dialog modally and returns its result. Tests put in a runner of
// their own that works the dialog as a user would and closes it.
int ExecModal(QDialog& dialog);
extern std::function<int(QDialog&)> ModalRunner;

// HANDLE_FRAME_COMMAND with code to the window that hosts frame (the
// active window while there is one), at once.
void SendFrameCommand(QWidget* frame, int code);
// A record frame going back to its list: the list's command in the
// workbook; in a modal host, which holds no lists, the host closes.
void SendBackCommand(QWidget* frame, int listCode);

// The three record-information texts of the workbook's information bar;
// SetRecordInfo sets them and tells the active window (UPDATE_REC_INFO_BAR).
extern QString RecordInfo[3];
void SetRecordInfo(const QString& first, const QString& second = {}, const QString& third = {});

// The address blocks of the current customer or vendor and of a customer's
// delivery site, written into a memo (dmSales's address services).
void AddCustomerInfoToMemoBox(QPlainTextEdit* CustInfoMemo);
// A document's customer's address (none without a customer).
void AddCustomerInfoToMemoBox(QPlainTextEdit* CustInfoMemo, const QVariant& CustomerId);
void AddVendorInfoToMemoBox(QPlainTextEdit* VendInfoMemo);
void AddSiteInfoToMemoBox(QPlainTextEdit* SiteInfoMemo, int SiteId);

// The part's quantities in every store ("Part Quantities"), read for the
// part, shown modally.
void ShowPartQuantities(QWidget* parent, qint64 PartId);

// The financial-category search of a lookup box on a category: the search
// window over dmReport->cdsFinanLu by the account classes; the choice is
// written into the box's field (its dataset put in edit first).
void SearchForAccount(DBLookupComboBox* Combo);

}

/*
 * Holds the helpers that the sales frames and dialogs share: building boxes bound to a field,
 * saving or dropping a dataset's changes, opening modal dialogs and sending commands to the window
 * around a frame. The box builders are layered: the form row functions call the Field functions,
 * which derive the object name, and these end in Bound or Lookup. The saving helpers report
 * through their return value and leave it to the caller to tell the user or keep a window open.
 * RecordInfo and ModalRunner are state shared by the whole program.
 */
#include "sales/ui/SalesUi.h"

#include "startup/ui/AdminFormUtil.h"

#include "foundation/Translate.h"
#include "foundation/ui/GenGridForm.h"
#include "foundation/ui/LanguageDialog.h"
#include "foundation/ui/SearchForm.h"
#include "inventory/ui/PartQuantDetailForm.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/GridColumns.h"
#include "sales/OutstandingInvoices.h"
#include "sales/SalesDm.h"
#include "shell/ui/MainAccForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>

namespace SalesUi {

void ShowOutstandingInvoices(QWidget* Parent, TOutstandingParty Party)
{
    // Local to this call: exec returns only after the list is closed, and the list, declared
    // later, is destroyed before the rows it shows.
    ClientDataSet invoices;
    FillOutstandingInvoices(invoices, Party);
    if (invoices.isEmpty()) {
        tell("There are no more outstanding purchase orders");
        return;
    }
    TfmGenGrid list(Parent);
    list.setObjectName(QStringLiteral("fmOutstandingInvoices"));
    list.setWindowTitle(captionText(QStringLiteral("Outstanding")));
    list.DBGrid1->setReadOnly(true);
    list.DataSource1->setDataSet(&invoices);
    list.resize(720, 420);
    list.exec();
}

void AddItemColumns(GridColumns& columns, std::initializer_list<TItemColumn> items)
{
    for (const TItemColumn& c : items) {
        GridColumn& column = columns.add(QString::fromLatin1(c.field));
        // A null title or a width of 0 leaves the column with its own.
        if (c.title)
            column.setTitle(QString::fromLatin1(c.title));
        column.setReadOnly(c.readOnly);
        if (c.width > 0)
            column.setWidth(c.width);
    }
}

// The three texts of SetRecordInfo, kept here for whoever handles UPDATE_REC_INFO_BAR.
QString RecordInfo[3];

void BindControl(QWidget& box, DataAwareControl& control, DataSource* source, const char* name, const char* field)
{
    box.setObjectName(QString::fromLatin1(name));
    control.setDataSource(source);
    control.setDataField(QString::fromLatin1(field));
}

DBLookupComboBox* Lookup(QWidget* parent, DataSource* source, const char* name, const char* field, ClientDataSet* list,
                         const char* key, const char* shown)
{
    auto* box = Bound<DBLookupComboBox>(parent, source, name, field);
    // The list's data source is a child of the box and goes with it; the dataset itself stays its
    // owner's. Without a list the box gets no list source.
    if (list)
        box->setListSource(new DataSource(list, box));
    box->setKeyField(QString::fromLatin1(key));
    box->setListField(QString::fromLatin1(shown));
    return box;
}

DBLookupComboBox* StoreLookup(QWidget* parent, DataSource* source)
{
    DBLookupComboBox* box = Lookup(parent, source, "dbluStore", "STORE_ID", dmReport->cdsStoreLu, "STORE_ID", "NAME");
    // A grid layout would otherwise give the box its first size and cut
    // the name at the arrow.
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

qint64 HeaderKey(const ClientDataSet& header, const char* name)
{
    // A new header counts as well: while it is in Insert state its key is read although the
    // dataset has no row yet.
    return header.hasRows() || header.state() == DataSetState::Insert ? header.fieldByName(QString::fromLatin1(name)).asLargeInt()
                                                                      : 0;
}

// Gives 0 without a row and also for a field the dataset does not have, so a caller cannot tell
// these from a stored 0.
qint64 RowInteger(const ClientDataSet& dataSet, const char* name)
{
    const Field* f = dataSet.hasRows() ? dataSet.findField(QString::fromLatin1(name)) : nullptr;
    return f ? f->asLargeInt() : 0;
}

namespace {
QByteArray boxName(const char* prefix, const char* field)
{
    // Joins prefix and field as they are: "ed" and "TITLE" give "edTITLE". Callers use constData
    // within the same expression, while the temporary still lives.
    return QByteArray(prefix) + field;
}
}

DBEdit* FieldEdit(QWidget* parent, DataSource* source, const char* field)
{
    return Bound<DBEdit>(parent, source, boxName("ed", field).constData(), field);
}

DBCheckBox* FieldCheck(QWidget* parent, DataSource* source, const char* field, const char* caption)
{
    auto* box = Bound<DBCheckBox>(parent, source, boxName("cb", field).constData(), field);
    box->setText(QString::fromLatin1(caption));
    return box;
}

DBLookupComboBox* FieldLookup(QWidget* parent, DataSource* source, const char* field, ClientDataSet* list, const char* key,
                              const char* shown)
{
    return Lookup(parent, source, boxName("dblu", field).constData(), field, list, key, shown);
}

QWidget* AddEditRow(QFormLayout& form, DataSource* source, const char* caption, const char* field, bool readOnly)
{
    // Null until the form is installed in a widget, so the form has to be placed before rows are
    // added.
    QWidget* parent = form.parentWidget();
    DBEdit* box = FieldEdit(parent, source, field);
    box->setReadOnly(readOnly);
    form.addRow(new QLabel(QString::fromLatin1(caption), parent), box);
    return box;
}

QWidget* AddCheckRow(QFormLayout& form, DataSource* source, const char* caption, const char* field)
{
    DBCheckBox* box = FieldCheck(form.parentWidget(), source, field, caption);
    // The empty label keeps the check box in line with the other boxes; its caption stands beside
    // the box itself.
    form.addRow(QString(), box);
    return box;
}

QWidget* AddLookupRow(QFormLayout& form, DataSource* source, const char* caption, const char* field, ClientDataSet* list,
                      const char* key, const char* shown)
{
    // Opened on first use and left open, since other boxes may show the same list.
    if (list && !list->active())
        list->open();
    QWidget* parent = form.parentWidget();
    DBLookupComboBox* box = FieldLookup(parent, source, field, list, key, shown);
    form.addRow(new QLabel(QString::fromLatin1(caption), parent), box);
    return box;
}

bool CustomerAndStoreChosen(const ClientDataSet& Header, QWidget* CustomerBox, QWidget* StoreBox)
{
    const struct {
        const char* field;
        const char* message;
        QWidget* box;
    } needs[] = {{"CUSTOMER_ID", "The Customer has to be selected before adding items", CustomerBox},
                 {"STORE_ID", "The store  has to be selected before adding items", StoreBox}};
    // Checked in order and stopped at the first gap: with both missing, only the customer is asked
    // for and its box gets the focus.
    for (const auto& need : needs) {
        if (Header.fieldByName(QString::fromLatin1(need.field)).isNull()) {
            ShowTranslatedMessage(QString::fromLatin1(need.message));
            need.box->setFocus();
            return false;
        }
    }
    return true;
}

// Success is judged by what is left: a row the database refused stays among the changes, so the
// count is not 0 and the result is false. With nothing to post or apply it returns true.
bool PostAndApply(ClientDataSet& dataSet)
{
    if (dataSet.editing())
        dataSet.post();
    if (dataSet.changeCount() > 0)
        dataSet.applyUpdates(0);
    return dataSet.changeCount() == 0;
}

void DropChanges(ClientDataSet& dataSet)
{
    DropPendingChanges(dataSet);
}

void ShowNotSaved()
{
    ShowChangesNotSaved();
}

// Returns true when the dataset is out of its edit, either posted or cancelled after a Yes. No and
// Cancel both return false and leave the edit as it was. Only the open edit is cancelled here;
// changes posted before remain for the caller to settle.
bool BrowseOrCancel(ClientDataSet& dataSet, const QString& Question)
{
    try {
        dataSet.checkBrowseMode();
        return true;
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
    }
    if (Dialogs::instance().askYesNoCancel({}, TranslateMessageText(Question)) != DialogAnswer::Yes)
        return false;
    dataSet.cancel();
    return true;
}

std::function<int(QDialog&)> ModalRunner;

int ExecModal(QDialog& dialog)
{
    // A runner that is set takes the place of exec and supplies the result, so dialogs opened
    // through here need no other change.
    return ModalRunner ? ModalRunner(dialog) : dialog.exec();
}

// Prefers the active window when it is not the frame's own, so a frame in a separate window
// reaches the one in front. Otherwise its own window gets the command, unless the frame is itself
// that window, when nothing is sent.
void SendFrameCommand(QWidget* frame, int code)
{
    QWidget* host = QApplication::activeWindow();
    if (!host || host == frame->window())
        host = frame->window();
    if (host != frame)
        sendFrameMessage(host, HANDLE_FRAME_COMMAND, code, 0);
}

void SendBackCommand(QWidget* frame, int listCode)
{
    QWidget* host = frame->window();
    // Only a dialog around the frame is closed. The main form is excepted, and a frame that is its
    // own window falls through to the list command.
    if (host != frame && host != fmMainAcc && qobject_cast<QDialog*>(host)) {
        // Posted and not sent, so the click that asked for it can finish before its host closes.
        postFrameMessage(host, CLOSE_FORM_BY_FRAME, 1, 0);
        return;
    }
    SendFrameCommand(frame, listCode);
}

void ShowPartQuantities(QWidget* parent, qint64 PartId)
{
    dmMain->LocatePartOrFail(PartId);
    ClientDataSet& stores = *dmMain->cdsStorePartQuant;
    // Refreshed when already open, so the quantities are current and not those of the part looked
    // at before.
    stores.active() ? stores.refresh() : stores.open();
    // Closes the dataset on every way out, an error included, and after the dialog declared below
    // is gone.
    const auto close = qScopeGuard([&stores] { stores.close(); });
    TfmPartQuantDetail quantities(parent);
    ExecModal(quantities);
}

void SetRecordInfo(const QString& first, const QString& second, const QString& third)
{
    // Stored before the message goes out, so its receiver finds the new texts. Without an active
    // window they are stored and nothing is sent.
    RecordInfo[0] = first;
    RecordInfo[1] = second;
    RecordInfo[2] = third;
    if (QWidget* active = QApplication::activeWindow())
        sendFrameMessage(active, UPDATE_REC_INFO_BAR, 1, 1);
}

namespace {
// The memo laid out again only when its text changes: a save or a posting
// of the same document shows the same address.
void writeMemo(QPlainTextEdit* memo, const QStringList& lines)
{
    const QString text = lines.join(u'\n');
    if (memo->toPlainText() == text)
        return;
    memo->setPlainText(text);
}
}

void AddCustomerInfoToMemoBox(QPlainTextEdit* CustInfoMemo)
{
    writeMemo(CustInfoMemo, dmSales->CustomerAddressLines());
}

void AddCustomerInfoToMemoBox(QPlainTextEdit* CustInfoMemo, const QVariant& CustomerId)
{
    writeMemo(CustInfoMemo, dmSales->CustomerAddressLines(CustomerId));
}

void AddVendorInfoToMemoBox(QPlainTextEdit* VendInfoMemo)
{
    writeMemo(VendInfoMemo, dmSales->VendorAddressLines());
}

void AddSiteInfoToMemoBox(QPlainTextEdit* SiteInfoMemo, int SiteId)
{
    writeMemo(SiteInfoMemo, dmSales->SiteAddressLines(SiteId));
}

void SearchForAccount(DBLookupComboBox* Combo)
{
    TfmSearch search(dmMis->sqlConn, Combo->window());
    DataSource classes(dmReport->cdsAccClasses);
    // Any result but 1 leaves the field untouched.
    if (search.Select(*dmReport->cdsFinanLu, QStringLiteral("FINANCIAL;DESCRIPTION;CLASS"), &classes) != 1)
        return;
    Field* field = Combo->field();
    if (!field)
        return;
    ClientDataSet& dataSet = field->dataSet();
    // A dataset already in Edit or Insert is written to as it is; only one that is browsing has to
    // be put into edit first.
    if (dataSet.state() == DataSetState::Browse)
        dataSet.edit();
    field->setValue(search.KeyNo);
}

QString PickDataPacketFile(const char* Caption)
{
    // Qt separates the filters by two semicolons. Only the descriptions are translated, never the
    // patterns in brackets.
    return Dialogs::instance().openFileName(TranslateMessageText(QString::fromLatin1(Caption)), QString(),
                                            TranslateMessageText(QStringLiteral("Data packets")) + QStringLiteral(" (*.xml *.cds);;")
                                                + TranslateMessageText(QStringLiteral("All files")) + QStringLiteral(" (*)"));
}

bool SettleChangesBeforeImport(bool UpdateEnabled, const ClientDataSet& Rows, const std::function<void()>& Save,
                               const std::function<void()>& Drop)
{
    if (!UpdateEnabled)
        return true;
    // Every answer but Yes drops the changes, Cancel too, so this question offers no way back to
    // editing.
    if (Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Changes were made, Do you want to save?")))
        == DialogAnswer::Yes)
        Save();
    else
        Drop();
    // Asks the rows themselves instead of trusting the callback: a Save that leaves changes
    // pending gives false, and the import must not go on.
    return !Rows.hasPendingChanges();
}
}

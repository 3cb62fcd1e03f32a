#include "sales/ui/SalesUi.h"

#include "foundation/Translate.h"
#include "foundation/ui/SearchForm.h"
#include "inventory/ui/PartQuantDetailForm.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/FrameMessages.h"
#include "sales/SalesDm.h"
#include "shell/ui/MainAccForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QScopeGuard>

namespace SalesUi {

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
    if (list)
        box->setListSource(new DataSource(list, box));
    box->setKeyField(QString::fromLatin1(key));
    box->setListField(QString::fromLatin1(shown));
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
    for (const auto& need : needs) {
        if (Header.fieldByName(QString::fromLatin1(need.field)).isNull()) {
            ShowTranslatedMessage(QString::fromLatin1(need.message));
            need.box->setFocus();
            return false;
        }
    }
    return true;
}

bool Pending(const ClientDataSet& dataSet)
{
    return dataSet.active()
           && (dataSet.state() == DataSetState::Edit || dataSet.state() == DataSetState::Insert || dataSet.changeCount() > 0);
}

bool PostAndApply(ClientDataSet& dataSet)
{
    if (dataSet.state() == DataSetState::Edit || dataSet.state() == DataSetState::Insert)
        dataSet.post();
    if (dataSet.changeCount() > 0)
        dataSet.applyUpdates(0);
    return dataSet.changeCount() == 0;
}

void DropChanges(ClientDataSet& dataSet)
{
    if (!dataSet.active())
        return;
    if (dataSet.state() == DataSetState::Edit || dataSet.state() == DataSetState::Insert)
        dataSet.cancel();
    if (dataSet.changeCount() > 0)
        dataSet.cancelUpdates();
}

void ShowNotSaved()
{
    ShowTranslatedMessage(QStringLiteral(
        "The changes you made was not saved... make sure you entered all required data. Text field longer than the "
        "databae field length will not be truncated... they will generate an error so make sure all text length is ok"));
}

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
    return ModalRunner ? ModalRunner(dialog) : dialog.exec();
}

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
    if (host != frame && host != fmMainAcc && qobject_cast<QDialog*>(host)) {
        postFrameMessage(host, CLOSE_FORM_BY_FRAME, 1, 0);
        return;
    }
    SendFrameCommand(frame, listCode);
}

void ShowPartQuantities(QWidget* parent, qint64 PartId)
{
    dmMain->LocatePartOrFail(PartId);
    ClientDataSet& stores = *dmMain->cdsStorePartQuant;
    stores.active() ? stores.refresh() : stores.open();
    const auto close = qScopeGuard([&stores] { stores.close(); });
    TfmPartQuantDetail quantities(parent);
    ExecModal(quantities);
}

void SetRecordInfo(const QString& first, const QString& second, const QString& third)
{
    RecordInfo[0] = first;
    RecordInfo[1] = second;
    RecordInfo[2] = third;
    if (QWidget* active = QApplication::activeWindow())
        sendFrameMessage(active, UPDATE_REC_INFO_BAR, 1, 1);
}

namespace {
void writeMemo(QPlainTextEdit* memo, const QStringList& lines)
{
    memo->clear();
    memo->setPlainText(lines.join(u'\n'));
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
    if (search.Select(*dmReport->cdsFinanLu, QStringLiteral("FINANCIAL;DESCRIPTION;CLASS"), &classes) != 1)
        return;
    Field* field = Combo->field();
    if (!field)
        return;
    ClientDataSet& dataSet = field->dataSet();
    if (dataSet.state() == DataSetState::Browse)
        dataSet.edit();
    field->setValue(search.KeyNo);
}

}

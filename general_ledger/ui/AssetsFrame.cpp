/*
 * Shows the asset register in a read-only grid and starts the work on it: new and edited records,
 * asset types and movements. The rows come from dmMain->cdsAssets, which the record view shares,
 * so the row left current or appended here is the one it shows. Where the frame sits decides the
 * route: in the main accounting window it sends frame commands, elsewhere it goes through the
 * modal host. The handlers run inside runFormAction, and New and Edit also catch AppError
 * themselves to offer dropping the pending changes. The destructor gives the shared dataset back
 * without a filter.
 */
#include "general_ledger/ui/AssetsFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "general_ledger/AssetRegister.h"
#include "general_ledger/ui/AssetMvmntForm.h"
#include "general_ledger/ui/AssetTypesForm.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/GridColumns.h"
#include "shell/ui/HostForm.h"
#include "shell/ui/MainAccForm.h"
#include "startup/MisDm.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int AssetRecordCommand = 156;
constexpr int AssetListCommand = 155;
constexpr int CloseFramesCommand = 1;

// Compares the top-level window, so it also holds for widgets nested deep inside the main window.
// Without a main window it is false and callers take the host route.
bool inWorkbook(const QWidget* frame)
{
    return fmMainAcc && frame->window() == fmMainAcc;
}
}

TfrAssets::TfrAssets(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frAssets"));
    DataSource1 = new DataSource(dmMain->cdsAssets, this);
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->setReadOnly(true);
    DBGrid1->setOptions(DBGrid::Option::RowSelect | DBGrid::Option::Titles);
    // The class and the owning department by their names.
    for (const char* field : {"ASSET_ID", "NAME", "OwnerDep", "BOOK_VALUE", "ClassName", "DESCRIPTION", "PURCHASE_COST",
                              "ACCUM_DEPRECIATION", "ACQUIRED_DATE", "RETIRED_DATE", "SALE_AMOUNT", "SERIAL_NO"})
        DBGrid1->columns().add(QString::fromLatin1(field));
    DBGrid1->onDblClick = [this](DBGrid&) { runFormAction([this] { btnEditClick(); }); };
    DBGrid1->onTitleClick = [this](DBGrid&, GridColumn& column) {
        runFormAction([this, &column] { DBGrid1TitleClick(column.fieldName()); });
    };
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(0, 0, 0, 0);
    const auto add = [panel, buttons](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), panel);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    btnNew = add("btnNew", "&New");
    btnEdit = add("btnEdit", "&Edit");
    Button1 = add("Button1", "Add new type");
    Button2 = add("Button2", "Movement details");
    buttons->addStretch();
    btnClose = add("btnClose", "Close");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(panel);
    connect(btnNew, &QPushButton::clicked, this, [this] { runFormAction([this] { btnNewClick(); }); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { runFormAction([this] { btnEditClick(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { runFormAction([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { runFormAction([this] { Button2Click(); }); });
    connect(btnClose, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCloseClick(); }); });
    // Set as dynamic properties, so the wanted size can be read through a plain QWidget pointer
    // without knowing this class.
    setProperty("FrameWi", FrameWi);
    setProperty("FrameHi", FrameHi);
    AssetRegister::FillAssetClasses(*dmMain->cdsAssetClasses);
    if (!dmMain->cdsAssets->active())
        dmMain->cdsAssets->open();
    // Both windows live as long as the frame, so the click handlers use the pointers without a
    // null check.
    fmAssetTypes = new TfmAssetTypes(this);
    fmAssetMvmnt = new TfmAssetMvmnt(this);
    // Makes the asset list the main window's current master dataset; the destructor takes that
    // back.
    if (inWorkbook(this))
        fmMainAcc->CurMasterDataSet = dmMain->cdsAssets;
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

TfrAssets::~TfrAssets()
{
    // Another frame may have put its own dataset here by now, so the pointer is cleared only while
    // it still names the asset list.
    if (fmMainAcc && fmMainAcc->CurMasterDataSet == dmMain->cdsAssets)
        fmMainAcc->CurMasterDataSet = nullptr;
    if (dmMain && dmMain->cdsAssets->active()) {
        dmMain->cdsAssets->setFilter(QString());
        dmMain->cdsAssets->setFiltered(false);
        // Closing the dataset would lose changes not yet applied, so with any pending it stays
        // open. The filter is removed in both cases.
        if (dmMain->cdsAssets->changeCount() == 0)
            dmMain->cdsAssets->close();
    }
}

// Works on whatever row of cdsAssets is current, so the caller must position or append first. With
// neither the workbook nor a host there is nothing to show it in and the call does nothing.
void TfrAssets::ShowAssetRecord(QWidget* from)
{
    if (inWorkbook(from)) {
        sendFrameMessage(from->window(), HANDLE_FRAME_COMMAND, AssetRecordCommand, 0);
        return;
    }
    if (fmHost)
        fmHost->Enter(QStringLiteral("TfrAssetDetail"), -1, QString());
}

void TfrAssets::ShowAssetList(QWidget* from)
{
    if (inWorkbook(from)) {
        // A widget that is its own window has no host around it, hence the test host != from
        // below: it keeps the message from going to the widget itself.
        sendFrameMessage(from->window(), HANDLE_FRAME_COMMAND, AssetListCommand, 0);
    } else if (QWidget* host = from->window(); host != from) {
        postFrameMessage(host, CLOSE_FORM_BY_FRAME, 1, 0);
    }
    // Lets queued events be delivered before the caller goes on.
    QCoreApplication::processEvents();
}

// Dropping is all or nothing: Yes discards the pending changes of the whole list, not just those
// of the current row. With any other answer the row and the changes stay as they are.
void TfrAssets::askToCancel(const QString& message)
{
    Dialogs::instance().showMessage(DialogKind::Error, {}, message);
    if (Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Do you want to cancel the updates?")))
        == DialogAnswer::Yes) {
        // A row still being edited or inserted is abandoned first; cancelUpdates() then drops the
        // changes already posted to the dataset.
        if (dmMain->cdsAssets->state() != DataSetState::Browse)
            dmMain->cdsAssets->cancel();
        dmMain->cdsAssets->cancelUpdates();
    }
}

void TfrAssets::btnNewClick()
{
    try {
        ClientDataSet& types = *dmMain->cdsAssetTypes;
        if (!types.active())
            types.open();
        if (types.isEmpty())
            fmAssetTypes->exec();
        // Must come before append(), which a read-only dataset refuses. The append leaves a new,
        // unposted row current, and that is the row the record view opens on.
        dmMain->cdsAssets->setReadOnly(false);
        dmMain->cdsAssets->append();
        ShowAssetRecord(this);
    } catch (const AbortError&) {
    } catch (const AppError& error) {
        askToCancel(TranslateMessageText(error.message()));
    }
}

void TfrAssets::btnEditClick()
{
    if (dmMain->cdsAssets->isEmpty())
        return;
    try {
        // The row is read again only if it is unmodified and nobody is editing it. Otherwise the
        // stored values would overwrite what the user has typed, so a changed row is shown as it
        // stands.
        if (dmMain->cdsAssets->updateStatus() == UpdateStatus::Unmodified && dmMain->cdsAssets->state() == DataSetState::Browse)
            refreshRecord(*dmMain->cdsAssets);
        ShowAssetRecord(this);
    } catch (const AbortError&) {
    } catch (const AppError& error) {
        askToCancel(TranslateMessageText(error.message()));
    }
}

// In the workbook the main window gets the close command, in a host the host is told to close. A
// frame that is its own window gets neither.
void TfrAssets::btnCloseClick()
{
    if (inWorkbook(this))
        postFrameMessage(window(), HANDLE_FRAME_COMMAND, CloseFramesCommand, 0);
    else if (window() != this)
        postFrameMessage(window(), CLOSE_FORM_BY_FRAME, 1, 0);
    QCoreApplication::processEvents();
}

void TfrAssets::Button1Click()
{
    fmAssetTypes->exec();
}

void TfrAssets::Button2Click()
{
    // The movement window works on the current asset, and an empty list has none.
    if (dmMain->cdsAssets->isEmpty()) {
        ShowTranslatedMessage(QStringLiteral("Select an asset first"));
        return;
    }
    fmAssetMvmnt->ShowForCurrentAsset();
}

// Sorts by the clicked column if it is one of the sortable ones. A click on OwnerDep sorts by
// OWNER_DEP; a click on BOOK_VALUE returns before the titles or the order are touched.
void TfrAssets::DBGrid1TitleClick(const QString& fieldName)
{
    // The department's column orders the rows by the department's number.
    const QString sortField = fieldName == QLatin1String("OwnerDep") ? QStringLiteral("OWNER_DEP") : fieldName;
    static const QStringList sortable{QStringLiteral("ASSET_ID"), QStringLiteral("NAME"), QStringLiteral("OWNER_DEP"),
                                      QStringLiteral("SERIAL_NO")};
    if (!sortable.contains(sortField))
        return;
    for (int i = 0; i < DBGrid1->columns().count(); ++i) {
        GridColumn& column = DBGrid1->columns().at(i);
        // Compared with the clicked name, not with sortField: the grid's column is called
        // OwnerDep, so a test against OWNER_DEP would leave no title bold.
        column.setTitleBold(column.fieldName() == fieldName);
    }
    dmMain->cdsAssets->setIndexFieldNames(sortField);
    m_sortedBy = sortField;
}

void TfrAssets::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onShow(this, event);
}

void TfrAssets::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QWidget::customEvent(event);
}

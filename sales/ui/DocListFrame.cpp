/*
 * Gives the document lists their common frame: a read-only grid, the New, Edit and Close buttons,
 * and the entries a list borrows from the workbook's menus. New and Edit first turn away users who
 * may not act, prepare the data set, then send the detail's frame command. Borrowed entries are
 * marked with the frame's address, because the next list exists before the last one is destroyed.
 * The destructor uses that mark to hand back only what is still its own.
 */
#include "sales/ui/DocListFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/LayoutDirection.h"
#include "reports/SalesPrint.h"
#include "sales/ListViews.h"
#include "sales/PartyRules.h"
#include "sales/SalesDmShared.h"
#include "sales/ui/SalesUi.h"
#include "shell/ui/HostForm.h"
#include "shell/ui/MainAccForm.h"
#include "startup/MisDm.h"
#include "startup/RecordUtils.h"
#include "startup/ReportDm.h"
#include "startup/TableRights.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TDocListFrame::TDocListFrame(ClientDataSet& dataSet, int detailCommand, QWidget* owner)
    : QWidget(owner), m_dataSet(&dataSet), m_detailCommand(detailCommand)
{
    DataSource1 = new DataSource(&dataSet, this);
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->setReadOnly(true);
    DBGrid1->setOptions(DBGrid::Option::RowSelect | DBGrid::Option::Titles);
    DBGrid1->onDblClick = [this](DBGrid&) { runFormAction([this] { btnEditClick(); }); };
    DBGrid1->onTitleClick = [this](DBGrid&, GridColumn& column) {
        runFormAction([this, &column] { DBGrid1TitleClick(column.fieldName()); });
    };
    // The panel and its layout must exist before the first addButton call, which puts the button
    // straight into that layout.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(0, 0, 0, 0);
    btnNew = addButton("btnNew", "&New");
    btnEdit = addButton("btnEdit", "&Edit");
    btnClose = addButton("btnClose", "Close");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(Panel1);
    connect(btnNew, &QPushButton::clicked, this, [this] { runFormAction([this] { btnNewClick(); }); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { runFormAction([this] { btnEditClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCloseClick(); }); });
    FrameWi = 760;
    FrameHi = 420;
    // The size is also kept as dynamic properties, which can be read through a plain QObject
    // without knowing the class.
    setProperty("FrameWi", FrameWi);
    setProperty("FrameHi", FrameHi);
    if (fmMainAcc)
        fmMainAcc->CurMasterDataSet = &dataSet;
}

TDocListFrame::~TDocListFrame()
{
    // This must come before releaseEntries, which removes the mark that boundHere looks for;
    // afterwards the entry would stay checkable.
    if (QAction* entry = ViewEntry(1); entry && m_notPostedBound && boundHere(entry)) {
        entry->setChecked(false);
        entry->setCheckable(false);
    }
    releaseEntries();
    if (ClearFilterWhenFreed && m_dataSet->active()) {
        m_dataSet->setFilter(QString());
        m_dataSet->setFiltered(false);
    }
    if (fmMainAcc && m_postedBoxShown) {
        fmMainAcc->dbcb1->setDataSource(nullptr);
        fmMainAcc->dbcb1->hide();
        fmMainAcc->dbcb1IsShown = false;
    }
    if (fmMainAcc) {
        // The next list has already entered its own data set here by the time this one goes, so
        // the pointer is cleared only if it is still ours.
        if (fmMainAcc->CurMasterDataSet == m_dataSet)
            fmMainAcc->CurMasterDataSet = nullptr;
        fmMainAcc->CurChildeDataSet = nullptr;
    }
}

// Without a title the column keeps the one it has by default. The column is returned so that a
// list can adjust it further.
GridColumn& TDocListFrame::addColumn(const char* field, const char* title, bool rightAligned)
{
    GridColumn& column = DBGrid1->columns().add(QString::fromLatin1(field));
    if (title)
        column.setTitle(QString::fromLatin1(title));
    if (rightAligned)
        column.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return column;
}

QPushButton* TDocListFrame::addButton(const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), Panel1);
    b->setObjectName(QString::fromLatin1(name));
    // The cast is unchecked: Panel1 must keep a QHBoxLayout.
    static_cast<QHBoxLayout*>(Panel1->layout())->addWidget(b);
    return b;
}

// True means refused, with the user already told, so callers simply return.
bool TDocListFrame::RefuseDbAdmin()
{
    if (!CurUserIsDbAdmin)
        return false;
    ShowTranslatedMessage(QStringLiteral("an actual employee is required to do this operation"));
    return true;
}

QString TDocListFrame::RefusalToAdd()
{
    return TableRights::RefusalToAdd(*m_dataSet);
}

bool TDocListFrame::RefuseToAdd()
{
    // An empty text means that adding is allowed; otherwise the text is the reason to show.
    const QString refusal = RefusalToAdd();
    if (refusal.isEmpty())
        return false;
    Dialogs::instance().showMessage(DialogKind::Error, {}, refusal);
    return true;
}

// Clears the way for a new document. Read-only is lifted first, then a row still being edited is
// cancelled, then changes already posted to the client data set are dropped, items before header.
// Say a header is in edit and two item rows were changed earlier: cancel ends the edit,
// changeCount of 2 on the items brings the message, and cancelUpdates drops both. Only then is the
// new header appended.
void TDocListFrame::InsertDocument()
{
    for (ClientDataSet* ds : {ItemsDataSet, m_dataSet}) {
        if (!ds)
            continue;
        ds->setReadOnly(false);
        if (ds->active() && ds->state() != DataSetState::Browse)
            ds->cancel();
    }
    const bool itemChanges = ItemsDataSet && ItemsDataSet->active() && ItemsDataSet->changeCount() > 0;
    if (m_dataSet->changeCount() > 0 || itemChanges) {
        ShowTranslatedMessage(QStringLiteral("Changes were made but not saved, Changes will be canceled You may need to go "
                                             "back to the last edited record and correct any error"));
        if (itemChanges)
            ItemsDataSet->cancelUpdates();
        m_dataSet->cancelUpdates();
    }
    m_dataSet->append();
}

void TDocListFrame::SendCommand(int code)
{
    SalesUi::SendFrameCommand(this, code);
}

// 4 and 5 give the first two print entries, and any other number gives the third. The result is
// null when there is no workbook, so callers must test it or pass it to bindEntry or showEntries,
// which skip null.
QAction* TDocListFrame::FileEntry(int n)
{
    if (!fmMainAcc)
        return nullptr;
    return n == 4 ? fmMainAcc->Print1 : n == 5 ? fmMainAcc->Prin2 : fmMainAcc->Print3;
}

QAction* TDocListFrame::ViewEntry(int n)
{
    if (!fmMainAcc)
        return nullptr;
    switch (n) {
    case 1:
        return fmMainAcc->actView1;
    case 2:
        return fmMainAcc->actShowPostedRecords;
    case 3:
        return fmMainAcc->actView3;
    default:
        return fmMainAcc->actView4;
    }
}

std::function<void()> TDocListFrame::PrintList(const char* family, const char* report)
{
    // The two pointers are kept, not the texts, so family and report must outlive the menu entry;
    // string literals do.
    return [family, report] { PrintSalesList(family, QString::fromLatin1(report)); };
}

void TDocListFrame::OpenPartyRecord(bool newRecord, const QString& ContactCaption)
{
    if (RefuseDbAdmin())
        return;
    // The caption step is handed over as first, so it runs only once OpenRecord has found that
    // adding is allowed.
    OpenRecord(newRecord, [ContactCaption] {
        if (QAction* entry = FileEntry(4)) {
            entry->setText(captionText(ContactCaption));
            entry->setVisible(false);
        }
    });
}

// Opens a record whose data set is prepared here, unlike btnNewClick, which goes through
// InsertDocument. The step in first runs before the data set is touched. If an AppError comes up
// on the way, it is shown and the user chooses whether to drop the changes; answering no keeps
// them.
void TDocListFrame::OpenRecord(bool newRecord, const std::function<void()>& first)
{
    if (newRecord && RefuseToAdd())
        return;
    try {
        if (first)
            first();
        if (newRecord) {
            DataSet().setReadOnly(false);
            DataSet().append();
        } else if (DataSet().changeCount() == 0 && !DataSet().isEmpty()) {
            refreshRecord(DataSet());
        }
        ShowDetail();
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
        if (Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Do you want to cancel the updates?"))))
            SalesUi::DropChanges(DataSet());
    }
}

void TDocListFrame::btnNewClick()
{
    // Both refusals come before InsertDocument, because that call throws away unsaved changes.
    if (RefuseDbAdmin() || RefuseToAdd())
        return;
    InsertDocument();
    showEntries(ListOnlyEntries, false);
    ShowDetail();
}

void TDocListFrame::btnEditClick()
{
    if (RefuseDbAdmin())
        return;
    RunScrollSkippedAtDelete(DataSet());
    showEntries(ListOnlyEntries, false);
    ShowDetail();
}

void TDocListFrame::ShowDetail()
{
    SendCommand(m_detailCommand);
}

void TDocListFrame::btnCloseClick()
{
    SendCommand(SalesUi::CloseFramesCommand);
}

void TDocListFrame::DBGrid1TitleClick(const QString& fieldName)
{
    GridColumns& columns = DBGrid1->columns();
    // -1 means that no title is bold. The upper limit is tested as well, in case the grid now has
    // fewer columns than when the number was stored.
    if (m_boldColumn >= 0 && m_boldColumn < columns.count())
        columns[m_boldColumn].setTitleBold(false);
    m_boldColumn = -1;
    for (int n = 0; n < columns.count(); ++n)
        if (columns[n].fieldName() == fieldName) {
            columns[n].setTitleBold(true);
            m_boldColumn = n;
        }
    // A title without an entry in SortBy leaves the present order as it is.
    const auto order = SortBy.constFind(fieldName);
    if (order == SortBy.constEnd())
        return;
    // A leading "@" marks field names to sort by; anything else is the name of an index. In the
    // credit note list "@INVOICE_ID" sorts by the field INVOICE_ID, while "ndxId" selects the
    // index of that name.
    if (order->startsWith(u'@'))
        DataSet().setIndexFieldNames(order->mid(1));
    else
        DataSet().setIndexName(*order);
}

namespace {
// A workbook entry's caption in the interface language; an Arabic one
// carries no keyboard mnemonic, whose underline would break the joined
// letters.
QString entryCaption(const QString& english)
{
    return ArabicMode ? withoutMnemonics(captionText(english)) : english;
}
}

// Lends a workbook entry to this list. The frame is the connection's context, so the handler
// cannot be called once the frame is destroyed. Writing the frame's address over an earlier one is
// what moves the entry from the last list to this one. With translate false the caption is used
// exactly as given.
void TDocListFrame::bindEntry(QAction* entry, const QString& caption, std::function<void()> handler, bool translate)
{
    if (!entry)
        return;
    entry->setText(translate ? entryCaption(caption) : caption);
    connect(entry, &QAction::triggered, this, [this, handler = std::move(handler)] { runFormAction(handler); });
    entry->setVisible(true);
    entry->setEnabled(true);
    entry->setProperty(BoundFrameProperty, QVariant::fromValue(quintptr(this)));
    m_bound.append(entry);
}

// The workbook makes the next list before it frees the last one: an entry
// that the next list has bound since is left to it.
bool TDocListFrame::boundHere(const QAction* entry) const
{
    // An entry without the mark yields 0, which no frame has as its address.
    return entry->property(BoundFrameProperty).value<quintptr>() == quintptr(this);
}

// True while some list holds the entry, not necessarily this one.
bool TDocListFrame::HeldByList(const QAction* entry)
{
    return entry->property(BoundFrameProperty).isValid();
}

void TDocListFrame::bindPreferencePage(const QString& frameClass)
{
    if (!fmMainAcc)
        return;
    bindEntry(fmMainAcc->actFormPref, QStringLiteral("&Preferences"), [frameClass] {
        // The host is looked up at the click, not at binding, as it may be gone by then. The class
        // name is captured by value because the handler outlives this call.
        if (fmHost)
            fmHost->Enter(frameClass, -1, QString());
    });
}

void TDocListFrame::releaseEntries()
{
    for (QAction* entry : std::as_const(m_bound)) {
        // The handler is taken off even when the next list holds the entry by now; otherwise one
        // click would run both lists' handlers. Caption and visibility are then left to the new
        // holder.
        entry->disconnect(this);
        if (!boundHere(entry))
            continue;
        // An invalid value removes the property, so HeldByList answers false again.
        entry->setProperty(BoundFrameProperty, QVariant());
        // The first view entry is not hidden like the others; it goes back to its general caption,
        // unchecked.
        if (fmMainAcc && entry == fmMainAcc->actView1) {
            entry->setText(entryCaption(QStringLiteral("&All records")));
            entry->setChecked(false);
        } else {
            entry->setVisible(false);
        }
    }
    m_bound.clear();
}

void TDocListFrame::BindNotPostedView()
{
    QAction* entry = ViewEntry(1);
    if (!entry)
        return;
    entry->setCheckable(true);
    entry->setChecked(false);
    bindEntry(entry, QStringLiteral("Not Posted"), [this] { ToggleNotPostedView(); });
    // Tells the destructor that the entry was made checkable here and has to be set back.
    m_notPostedBound = true;
}

// The flag m_notPosted leads, and the filter and the check mark follow it. Setting the check from
// code does not emit triggered, so this does not call itself again.
void TDocListFrame::ToggleNotPostedView()
{
    m_notPosted = !m_notPosted;
    ListViews::SetView(DataSet(), ListViews::NotPostedView(), m_notPosted);
    if (QAction* entry = ViewEntry(1))
        entry->setChecked(m_notPosted);
}

void TDocListFrame::ShowPostedBox()
{
    if (!fmMainAcc)
        return;
    TfmMainAcc& book = *fmMainAcc;
    // The data source is a child of this frame and is deleted with it, so the box must be taken
    // off it before the frame is gone.
    book.dbcb1->setDataSource(new DataSource(m_dataSet, this));
    book.dbcb1->setDataField(QStringLiteral("POSTED"));
    book.dbcb1->setText(captionText(QStringLiteral("Posted")));
    // The box shows the current row's state and must not let the user change it.
    book.dbcb1->setEnabled(false);
    book.dbcb1->show();
    book.dbcb1IsShown = true;
    m_postedBoxShown = true;
}

void TDocListFrame::showEntries(const QList<QAction*>& entries, bool visible)
{
    for (QAction* entry : entries)
        if (entry)
            entry->setVisible(visible);
}

void TDocListFrame::showEvent(QShowEvent* event)
{
    // New is offered only to a user who may add to the list.
    const QString refusal = RefusalToAdd();
    // The disabled button is a hint for the user; btnNewClick asks for the refusal again before it
    // inserts anything.
    if (!refusal.isEmpty()) {
        btnNew->setEnabled(false);
        btnNew->setToolTip(refusal);
    }
    QWidget::showEvent(event);
    onShow(this, event);
}

void TDocListFrame::customEvent(QEvent* event)
{
    // Events that handleEvent does not take go on to QWidget.
    if (!handleEvent(this, event))
        QWidget::customEvent(event);
}

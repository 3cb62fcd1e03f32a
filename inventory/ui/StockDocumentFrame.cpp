/*
 * Ties a document's header and items to the quantity bookkeeping of TStockDocumentSave.
 * CompleteDocumentFields makes the save object and checks the quantities, and the two delta
 * callbacks then pass their calls on to that same object, while a deletion uses one of its own.
 * Posting runs the function given at construction, and focus events on the period box lead to the
 * calls that prepare and release its list.
 */
#include "inventory/ui/StockDocumentFrame.h"

#include "foundation/ui/LanguageDialog.h"
#include "inventory/StoreRules.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DbControls.h"
#include "purchasing/ReceiptStock.h"
#include "purchasing/ui/HeaderControls.h"
#include "sales/SalesDmShared.h"
#include "startup/ReportDm.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

void ShowStoresOfAllBranches()
{
    // The list is shared through dmReport, so the change reaches every control bound to it.
    dmReport->cdsStoreLu->setFiltered(false);
}

TStockDocumentFrame::TStockDocumentFrame(ClientDataSet& header, ClientDataSet& items, int listCommand, int recordKind,
                                         QList<TStockDocumentSave::TStoreColumn> stores, TPosting posting, QWidget* owner)
    : TDocumentFrame(header, items, listCommand, recordKind, owner), m_stores(std::move(stores)), m_posting(std::move(posting))
{
    dbluFiscalYear =
        HeaderControls::Lookup(pnlMain, MasterDs, "dbluFiscalYear", "FISCAL_YEAR", dmReport->cdsFiscalYearLu, "FISCAL_YEAR_START", "YearNo");
    dbluPeriod = HeaderControls::Lookup(pnlMain, MasterDs, "dbluPeriod", "PERIOD", dmMain->cdsPeriodLu, "END_DATE", "DESCRIPTION");
    memAddress = new QPlainTextEdit(pnlMain);
    memAddress->setObjectName(QStringLiteral("memAddress"));
    memAddress->setReadOnly(true);
    memAddress->setMaximumHeight(70);
    // The activated signal comes from the user's choice only, so a year set in the box by code
    // does not run this action.
    connect(dbluFiscalYear, QOverload<int>::of(&QComboBox::activated), this,
            [this] { runFormAction([this] { ReceiptFiscalYearChosen(Header()); }); });
    dbluPeriod->installEventFilter(this);
}

TStockDocumentFrame::~TStockDocumentFrame()
{
    // Run here as well, because the frame can be destroyed while the period box still has the
    // focus, and the period list lives on in dmMain.
    PeriodBoxExit();
}

bool TStockDocumentFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dbluPeriod && FocusEntersOrLeaves(watched, event)) {
        const bool in = event->type() == QEvent::FocusIn;
        runFormAction([this, in] { in ? PeriodBoxEnter() : PeriodBoxExit(); });
    }
    // The focus event is passed on and not swallowed, since the box needs it for its own drawing
    // and editing.
    return TDocumentFrame::eventFilter(watched, event);
}

bool TStockDocumentFrame::HasItems() const
{
    return Items().active() && !Items().isEmpty();
}

void TStockDocumentFrame::ShowAddress(const char* storeField)
{
    // A header just being inserted may not count as a row yet, so the insert state is accepted
    // too. With neither, the memo is emptied.
    const bool any = (Header().active() && !Header().isEmpty()) || Header().state() == DataSetState::Insert;
    memAddress->setPlainText(any ? StoreRules::StoreAddress(F(Header(), storeField).asInteger()) : QString());
}

bool TStockDocumentFrame::ItemDoubleClicked(const Field& field)
{
    if (field.fieldName() != QLatin1String("Description"))
        return false;
    SearchPartForItem();
    return true;
}

void TStockDocumentFrame::CompleteDocumentFields()
{
    // Kept in a member because the delta callbacks need it after this method has returned. Each
    // call replaces the object of the call before.
    m_save = std::make_unique<TStockDocumentSave>(Header(), Items(), m_stores);
    if (!m_save->QuantitiesAreValid())
        throw AbortError();
}

void TStockDocumentFrame::HeaderDeltaCallback()
{
    // Without a save object, as before the first CompleteDocumentFields, the callback does
    // nothing.
    if (m_save)
        m_save->ParentDeltaCallback();
}

void TStockDocumentFrame::ItemDeltaCallback()
{
    if (m_save)
        m_save->ChildDeltaCallback();
}

// The deletion goes through the document's save, whose callbacks give the
// quantities back to the stores.
bool TStockDocumentFrame::ApplyWholeDocumentDeletion()
{
    TStockDocumentSave save(Header(), Items(), m_stores);
    return save.Save();
}

void TStockDocumentFrame::ExtraSetBtns()
{
    const bool posted = Header().active() && !Header().isEmpty() && F(Header(), "POSTED").asInteger() == 1;
    imgStatus->setVisible(false);
    // With POSTED 1 the label shows only while Post and Update are both off; the same header with
    // Update on leaves it hidden.
    lblStatus->setVisible(!btnPost->isEnabled() && !btnUpdate->isEnabled() && posted);
    BtnPrint->setEnabled(false);
}

void TStockDocumentFrame::btnPostClick()
{
    // No input while the posting's transaction is open.
    setEnabled(false);
    const TStockPostOutcome outcome = m_posting(Header(), Items());
    setEnabled(true);
    // Any outcome but Posted keeps the document on screen and works the buttons out again.
    if (outcome == TStockPostOutcome::Posted)
        btnBackClick(false);
    else
        SetBtns();
}

/*
 * Gives the chart of accounts its workbook frames: a grid list and a record detail, each a general
 * base with one subclass for accounts and one for financial categories. List and detail work on
 * the same dataset, so the row to show is passed on by leaving it current or freshly appended, and
 * the message to the host carries just a command code. The account list sends 2 and its detail
 * posts 3 to return; for categories the pair is 152 and 153. A detail subclass must put its boxes
 * on the panel before it refreshes it.
 */
#include "ledger/ui/ChartFrames.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "foundation/ui/LanguageDialog.h"
#include "ledger/AccountChart.h"
#include "ledger/MainDm.h"
#include "ledger/ui/AccountDetailForm.h"
#include "ledger/ui/ChartRecordPanel.h"
#include "ledger/ui/ChartUi.h"
#include "ledger/ui/FinanceDetailForm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/GridColumns.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Keeps a reference to the dataset, which must therefore outlive the frame. Columns are left to
// the subclass through SetColumns.
TChartListFrame::TChartListFrame(ClientDataSet& rows, int detailCommand, QWidget* AOwner, WId AParentWnd)
    : TBaseFrame(AOwner, AParentWnd), m_rows(rows), m_detailCommand(detailCommand)
{
    Grid = ChartUi::grid(this, new DataSource(&rows, this), {});
    Grid->setObjectName(QStringLiteral("DBGrid1"));
    btnNew = namedButton(this, "btnNew", "&New");
    btnEdit = namedButton(this, "btnEdit", "&Edit");
    btnClose = namedButton(this, "btnClose", "Close");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btnNew, btnEdit, btnClose})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid);
    layout->addLayout(buttons);
    connect(btnNew, &QPushButton::clicked, this, &TChartListFrame::btnNewClick);
    connect(btnEdit, &QPushButton::clicked, this, &TChartListFrame::btnEditClick);
    connect(btnClose, &QPushButton::clicked, this, [this] { PostToHost(HANDLE_FRAME_COMMAND, 1); });
    Grid->onDblClick = [this](DBGrid&) { btnEditClick(); };
    setProperty("FrameWi", 640);
    setProperty("FrameHi", 420);
    // An open dataset is left as it is, so its current row and unsaved changes survive the
    // building of the frame.
    runFormAction([&rows] {
        if (!rows.active())
            rows.open();
    });
}

// The handler outlives this call and so holds its own copy of sortFields. A click on a title not
// in that list does nothing: in the account list "Description" reorders the rows, "Class" does
// not.
void TChartListFrame::SetColumns(std::initializer_list<std::pair<const char*, const char*>> columns, const QStringList& sortFields)
{
    for (const auto& [field, title] : columns)
        Grid->columns().add(QString::fromLatin1(field)).setTitle(QString::fromLatin1(title));
    Grid->onTitleClick = [this, sortFields](DBGrid&, GridColumn& column) {
        if (sortFields.contains(column.fieldName()))
            m_rows.setIndexFieldNames(column.fieldName());
    };
}

// Appending and sending form one action, so a failure in either leads to the question below. It is
// asked only if a change is pending; answering no keeps the appended row.
void TChartListFrame::btnNewClick()
{
    const bool ok = runFormAction([this] {
        m_rows.append();
        SendToHost(HANDLE_FRAME_COMMAND, m_detailCommand);
    });
    if (!ok && m_rows.hasPendingChanges()
        && Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Do you want to cancel the updates?"))))
        ChartUi::Drop(m_rows);
}

void TChartListFrame::btnEditClick()
{
    const bool ok = runFormAction([this] {
        // An empty list counts as success: no detail opens and no question follows.
        if (m_rows.isEmpty())
            return;
        // Fetches the row anew before it is edited, but not over unsaved changes, which go to the
        // detail as they stand.
        if (!m_rows.hasPendingChanges())
            m_rows.refresh();
        SendToHost(HANDLE_FRAME_COMMAND, m_detailCommand);
    });
    if (!ok && m_rows.hasPendingChanges()
        && Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Do you want to cancel the updates?"))))
        ChartUi::Drop(m_rows);
}

TfrGlAccount::TfrGlAccount(QWidget* AOwner, WId AParentWnd) : TChartListFrame(*dmMain->cdsAccounts, 2, AOwner, AParentWnd)
{
    setObjectName(QStringLiteral("frGlAccount"));
    SetColumns({{"ACCOUNT_NAME", "Account number"}, {"DESCRIPTION", "Description"}, {"strClass", "Class"}, {"strNormal", "Type"},
                {"strSuspended", "Suspended"}},
               {QStringLiteral("ACCOUNT_NAME"), QStringLiteral("DESCRIPTION")});
}

// The titles that sort here are the id and the description; class, type and group only show
// values.
TfrFinanCategoy::TfrFinanCategoy(QWidget* AOwner, WId AParentWnd) : TChartListFrame(*dmMain->cdsFinancial, 152, AOwner, AParentWnd)
{
    setObjectName(QStringLiteral("frFinanCategoy"));
    SetColumns({{"FINANCIAL_ID", "Financial Id"}, {"DESCRIPTION", "Description"}, {"strClass", "Class"}, {"strType", "Type"},
                {"sGroup", "Group"}},
               {QStringLiteral("FINANCIAL_ID"), QStringLiteral("DESCRIPTION")});
}

// table is the number of an AccountChart::ChartTable value and is cast back unchecked, so callers
// must pass a real one. The first Refresh is left to the subclass constructors: the boxes do not
// exist yet, and during this constructor a virtual call would not reach the subclass's editing
// rule.
TChartDetailFrame::TChartDetailFrame(ClientDataSet& rows, int table, int listCommand, QWidget* AOwner, WId AParentWnd)
    : TBaseFrame(AOwner, AParentWnd), m_listCommand(listCommand)
{
    // Comes before the panel is made, so that the panel starts on an open dataset.
    runFormAction([&rows] {
        if (!rows.active())
            rows.open();
    });
    Panel = new TChartRecordPanel(rows, AccountChart::ChartTable(table), true, this);
    Panel->Done = [this] { PostToHost(HANDLE_FRAME_COMMAND, m_listCommand); };
    (new QVBoxLayout(this))->addWidget(Panel);
    setProperty("FrameWi", 560);
    setProperty("FrameHi", 420);
}

// Refreshes at each showing too, since the current row or the user's right may have changed since
// the frame was built.
void TChartDetailFrame::FrameShown()
{
    TBaseFrame::FrameShown();
    Panel->Refresh(EditingIsAllowed());
}

// The frame holds no edits itself, so the panel's answer decides.
bool TChartDetailFrame::OkToClose()
{
    return Panel->OkToClose();
}

TfrGlAccountDetail::TfrGlAccountDetail(QWidget* AOwner, WId AParentWnd)
    : TChartDetailFrame(*dmMain->cdsAccounts, int(AccountChart::ChartTable::Account), 3, AOwner, AParentWnd)
{
    setObjectName(QStringLiteral("frGlAccountDetail"));
    BuildAccountPanel(*Panel, AccountPanelKind::Frame);
    // Needed after the boxes are added, so that they take up the current row and the editing
    // right.
    Panel->Refresh(EditingIsAllowed());
}

bool TfrGlAccountDetail::EditingIsAllowed() const
{
    return AccountChart::EditingIsAllowed();
}

TfrFinanCatDetail::TfrFinanCatDetail(QWidget* AOwner, WId AParentWnd)
    : TChartDetailFrame(*dmMain->cdsFinancial, int(AccountChart::ChartTable::Category), 153, AOwner, AParentWnd)
{
    setObjectName(QStringLiteral("frFinanCatDetail"));
    BuildCategoryPanel(*Panel);
    Panel->Refresh(EditingIsAllowed());
}

// Categories follow a rule of their own here, separate from the one for accounts, so a change to
// one does not carry over to the other frame.
bool TfrFinanCatDetail::EditingIsAllowed() const
{
    return AccountChart::CategoryFrameEditingIsAllowed();
}

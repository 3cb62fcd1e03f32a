/*
 * Runs the edit cycle of one dataset row: a DataSource reports state and data changes, SetButtons
 * turns them into enabled buttons, and the update, cancel and delete handlers finish the work and
 * then call Done. Refresh must run when the row is shown, because the editing rule is decided
 * there. The dataset is shared with other screens, so its read-only flag is state the panel has to
 * hand back. The dialog closes itself through Done and sends other ways of closing through
 * OkToClose.
 */
#include "ledger/ui/ChartRecordPanel.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "foundation/ui/LanguageDialog.h"
#include "ledger/ui/ChartUi.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TChartRecordPanel::TChartRecordPanel(ClientDataSet& rows, AccountChart::ChartTable table, bool withBack, QWidget* parent)
    : QWidget(parent), m_rows(rows), m_table(table)
{
    m_source = new DataSource(&rows, this);
    auto* layout = new QVBoxLayout(this);
    form = new QFormLayout;
    layout->addLayout(form);
    btnCancel = namedButton(this, "btnCancel", "&Cancel");
    btnUpdate = namedButton(this, "btnUpdate", "&Update");
    btnDelete = namedButton(this, "btnDelete", "&Delete");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btnUpdate, btnCancel, btnDelete})
        buttons->addWidget(b);
    if (withBack) {
        btnBack = namedButton(this, "btnBack", "&Back");
        buttons->addWidget(btnBack);
        connect(btnBack, &QPushButton::clicked, this, [this] {
            if (Done)
                Done();
        });
    }
    layout->addLayout(buttons);
    connect(btnUpdate, &QPushButton::clicked, this, [this] { btnUpdateClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &TChartRecordPanel::btnCancelClick);
    connect(btnDelete, &QPushButton::clicked, this, [this] { runFormAction([this] { btnDeleteClick(); }); });
    m_source->onStateChange = [this](DataSource&) { SetButtons(); };
    m_source->onDataChange = [this](DataSource&, const Field* field) {
        SetButtons();
        if (DataChanged)
            DataChanged(field);
    };
}

TChartRecordPanel::~TChartRecordPanel()
{
    // The dataset is writable again for the other screens.
    if (m_rows.readOnly())
        m_rows.setReadOnly(false);
}

bool TChartRecordPanel::Pending() const
{
    return m_rows.hasPendingChanges();
}

void TChartRecordPanel::SetButtons()
{
    const bool pending = Pending();
    btnUpdate->setEnabled(pending);
    btnCancel->setEnabled(pending);
    // Delete needs a row with nothing pending, so while a change waits, Update and Cancel are the
    // only buttons left enabled.
    btnDelete->setEnabled(!pending && EditingIsAllowed && m_rows.active() && !m_rows.isEmpty());
    if (btnBack)
        btnBack->setEnabled(!pending);
}

void TChartRecordPanel::Refresh(bool editingAllowed)
{
    // A row being inserted counts as editable even when editingAllowed is false. The read-only
    // flag is set only in Browse, so an open edit is left alone.
    EditingIsAllowed = editingAllowed || m_rows.state() == DataSetState::Insert;
    if (m_rows.state() == DataSetState::Browse)
        m_rows.setReadOnly(!EditingIsAllowed);
    SetButtons();
    if (DataChanged)
        DataChanged(nullptr);
}

bool TChartRecordPanel::btnUpdateClick()
{
    // Read before the post, which ends the Insert state and would hide from AfterSave that the row
    // was new.
    const bool inserted = m_rows.state() == DataSetState::Insert;
    const bool saved = runFormAction([&] {
        if (m_rows.editing()) {
            if (BeforeSave)
                BeforeSave(m_rows);
            m_rows.post();
        }
        // With applyUpdates(0) a result above 0 means rows were refused; the throw then skips
        // AfterSave and Done, so the screen stays open.
        if (m_rows.changeCount() > 0 && m_rows.applyUpdates(0) > 0)
            throw AppError(TranslateMessageText(
                QStringLiteral("The changes you made was not saved... make sure you entered all required data. Text field longer than"
                               " the database field length will not be truncated... they will generate an error so make sure all"
                               " text length is ok")));
        if (AfterSave)
            AfterSave(m_rows, inserted);
    });
    SetButtons();
    if (saved && Done)
        Done();
    return saved;
}

void TChartRecordPanel::btnCancelClick()
{
    ChartUi::Drop(m_rows);
    SetButtons();
    if (Done)
        Done();
}

void TChartRecordPanel::btnDeleteClick()
{
    if (!EditingIsAllowed)
        return;
    // Any outcome other than Deleted leaves the screen open on the row.
    if (AccountChart::DeleteChartRecord(m_table, m_rows) == AccountChart::DeleteOutcome::Deleted && Done)
        Done();
    SetButtons();
}

bool TChartRecordPanel::OkToClose()
{
    if (m_rows.editing()) {
        try {
            m_rows.post();
        } catch (const AppError&) {
            m_rows.cancel();
        }
    }
    if (!Pending())
        return true;
    const DialogAnswer answer =
        Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Data was modified, Do you want to save")));
    if (answer == DialogAnswer::Cancel)
        return false;
    if (answer == DialogAnswer::No) {
        ChartUi::Drop(m_rows);
        return true;
    }
    // Done is taken out during the save because the caller is already closing and must not be
    // closed a second time from inside. It is put back whether the save worked or not.
    const auto done = std::exchange(Done, {});
    const bool saved = btnUpdateClick();
    Done = done;
    return saved;
}

TChartRecordDialog::TChartRecordDialog(ClientDataSet& rows, AccountChart::ChartTable table, const char* name, const char* caption,
                                       QWidget* parent)
    : LanguageDialog(parent)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(QString::fromLatin1(caption));
    Panel = new TChartRecordPanel(rows, table, false, this);
    // The qualified call goes past the done override below, so OkToClose does not ask again about
    // work the panel has just saved, dropped or deleted.
    Panel->Done = [this] { QDialog::done(Accepted); };
    (new QVBoxLayout(this))->addWidget(Panel);
}

void TChartRecordDialog::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    if (!event->spontaneous())
        Panel->Refresh(AccountChart::EditingIsAllowed());
}

void TChartRecordDialog::done(int result)
{
    // Escape and the window's close box arrive here through reject; a false from OkToClose keeps
    // the dialog open.
    if (Panel->OkToClose())
        LanguageDialog::done(result);
}

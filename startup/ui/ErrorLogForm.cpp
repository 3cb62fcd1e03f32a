/*
 * Shows the logged errors one row at a time and lets them be corrected or deleted. Edits and
 * deletions stay in the shared cdsErrorLog until they are applied. The data source reports each
 * change to dataChanged, which keeps m_modified and the buttons in step with the data set. Leaving
 * and refreshing both go through FormCloseQuery, which settles the edit in progress and then
 * applies what is pending.
 */
#include "startup/ui/ErrorLogForm.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// One entry makes one row of the form, in this order. The field name also gives the edit its
// object name: "USER" becomes "edUSER".
const struct {
    const char* field;
    const char* label;
} LogFields[] = {
    {"LOG_ENTRY_ID", "Log Entry No"}, {"ENTRY_TIME", "Entry Time"}, {"USER", "User"},
    {"TABLES", "Tables"},             {"SQL", "SQL"},               {"ERROR", "Error"},
};


}

TfmErrorLog::TfmErrorLog(TdmMis& dm, QWidget* parent)
    : QDialog(parent), DataSource1(new DataSource(dm.cdsErrorLog, this)),
      btnUpdate(NamedButton("btnUpdate", "&Update", false)), btnCancel(NamedButton("btnCancel", "&Cancel", false)),
      btnRefresh(NamedButton("btnRefresh", "Refresh", true)), btnDelete(NamedButton("btnDelete", "&Delete", false)), m_dm(dm)
{
    setObjectName(QStringLiteral("fmErrorLog"));
    setWindowTitle(QStringLiteral("Error Log Form"));
    auto* navigator = new DBNavigator;
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    navigator->setDataSource(DataSource1);
    auto* fields = new QFormLayout;
    for (const auto& logField : LogFields) {
        auto* edit = new DBEdit;
        edit->setObjectName(QStringLiteral("ed") + QString::fromLatin1(logField.field));
        edit->setDataSource(DataSource1);
        edit->setDataField(QString::fromLatin1(logField.field));
        fields->addRow(QString::fromLatin1(logField.label), edit);
    }
    // Push buttons in a QDialog are auto-default, so Enter would press whichever has the focus.
    // With that off, Enter goes to the Update button set as default below.
    for (QPushButton* each : {btnUpdate, btnCancel, btnRefresh, btnDelete})
        each->setAutoDefault(false);
    btnUpdate->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* each : {btnUpdate, btnCancel, btnRefresh, btnDelete})
        buttons->addWidget(each);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(navigator);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);
    resize(583, 347);

    connect(btnUpdate, &QPushButton::clicked, this, &TfmErrorLog::btnUpdateClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmErrorLog::btnCancelClick);
    connect(btnRefresh, &QPushButton::clicked, this, &TfmErrorLog::btnRefreshClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfmErrorLog::btnDeleteClick);
    DataSource1->onDataChange = [this](DataSource&, const Field*) { dataChanged(); };
    // Starting to edit a row changes the state before a value changes, so both events are needed
    // to enable the buttons in time.
    DataSource1->onStateChange = [this](DataSource&) { dataChanged(); };
}

void TfmErrorLog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    onShow(this, event);
    RunShowingFailure([this] {
        ClientDataSet& log = *m_dm.cdsErrorLog;
        // An open log is read again only when no changes wait in it, so that pending ones are not
        // put at risk by the refresh.
        if (!log.active())
            log.open();
        else if (log.changeCount() == 0)
            log.refresh();
    });
    dataChanged();
}

void TfmErrorLog::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QDialog::customEvent(event);
}

// Modified while a row is being edited or changes wait for "&Update".
void TfmErrorLog::dataChanged()
{
    const ClientDataSet& log = *m_dm.cdsErrorLog;
    m_modified = log.active() && (log.state() != DataSetState::Browse || log.changeCount() > 0);
    btnUpdate->setEnabled(m_modified);
    btnCancel->setEnabled(m_modified);
    // After the last row is deleted, the pending deletion keeps Update and Cancel enabled while
    // Delete goes off, as no row is left.
    btnDelete->setEnabled(log.active() && !log.isEmpty());
}

void TfmErrorLog::btnUpdateClick()
{
    // A refusal by the database is raised and shown as a message. The changes left pending keep
    // the buttons enabled through dataChanged.
    RunShowingFailure([this] { ApplyUpdatesOrRaise(*m_dm.cdsErrorLog, ReconcileAction::Abort); });
    dataChanged();
}

void TfmErrorLog::btnCancelClick()
{
    ClientDataSet& log = *m_dm.cdsErrorLog;
    // The row being edited is dropped first, then the changes already posted but not applied.
    log.cancel();
    log.cancelUpdates();
    // Clears m_modified before close(), which comes back through reject and FormCloseQuery;
    // otherwise the user would be asked to save what he has just cancelled.
    dataChanged();
    close();
}

void TfmErrorLog::btnRefreshClick()
{
    // Pending changes are settled before the rows are read again; if the user cancels or the
    // database refuses them, the refresh is skipped.
    if (FormCloseQuery())
        RunShowingFailure([this] { m_dm.cdsErrorLog->refresh(); });
    dataChanged();
}

void TfmErrorLog::btnDeleteClick()
{
    ClientDataSet& log = *m_dm.cdsErrorLog;
    if (log.isEmpty() || !Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Delete record?"))))
        return;
    // Removes the row from the data set only; the database follows when the changes are applied.
    RunShowingFailure([&log] { log.deleteRecord(); });
    dataChanged();
}

// Settles the edit in progress, then applies what remains. With one row deleted and another being
// edited, No drops the edit, but the deletion is still applied.
bool TfmErrorLog::FormCloseQuery()
{
    ClientDataSet& log = *m_dm.cdsErrorLog;
    if (m_modified) {
        // Yes keeps the row being edited, No drops that edit only.
        switch (Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Data was modified, Do you want to save")))) {
        case DialogAnswer::Yes:
            // Posts the row being edited. If the post fails, the message is shown and the window
            // stays open with the row.
            if (!RunShowingFailure([&log] { log.checkBrowseMode(); }))
                return false;
            break;
        case DialogAnswer::No:
            log.cancel();
            break;
        default:
            return false;
        }
    }
    // The changes kept (deleted rows, rows posted) are applied; a refusal
    // is shown and the window stays, its changes pending.
    const bool applied = !log.active() || log.changeCount() == 0
                         || RunShowingFailure([&log] { ApplyUpdatesOrRaise(log, ReconcileAction::Abort); });
    dataChanged();
    return applied;
}

// Escape, the window's close button and close() all arrive here, so this one check covers them.
void TfmErrorLog::reject()
{
    if (FormCloseQuery())
        QDialog::reject();
}

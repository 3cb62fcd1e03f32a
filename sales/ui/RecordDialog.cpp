/*
 * Takes one record's dialog from its opening to its close. Button clicks go through runFormAction
 * into btnUpdateClick or btnCancelClick, while the data source's events lead to setButtons. Update
 * saves and then accepts, so done lets it through unasked; a closing with Rejected, Cancel's
 * included, passes OkToClose first. Update and OkToClose share the private save, which is the one
 * place that calls saved.
 */
#include "sales/ui/RecordDialog.h"

#include "foundation/Translate.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"
#include "sales/ui/SalesUi.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TRecordDialog::TRecordDialog(ClientDataSet* dataSet, const QString& cancelQuestion, QWidget* parent)
    : LanguageDialog(parent), m_cancelQuestion(cancelQuestion)
{
    DataSource1 = new DataSource(dataSet, this);
    Form = new QFormLayout;
    btnUpdate = new QPushButton(QStringLiteral("&Update"), this);
    btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
    btnUpdate->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(btnUpdate);
    Buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    // The add functions take the parent of their boxes from Form, so Form has to sit in the
    // dialog's layout before a derived dialog adds its rows.
    layout->addLayout(Form);
    layout->addLayout(Buttons);
    connect(btnUpdate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUpdateClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCancelClick(); }); });
    DataSource1->onDataChange = [this](DataSource&, const Field*) { setButtons(); };
    DataSource1->onStateChange = [this](DataSource&) { setButtons(); };
}

ClientDataSet* TRecordDialog::DataSet() const
{
    return DataSource1->dataSet();
}

QWidget* TRecordDialog::addEdit(const char* caption, const char* field, bool readOnly)
{
    return SalesUi::AddEditRow(*Form, DataSource1, caption, field, readOnly);
}

QWidget* TRecordDialog::addCheck(const char* caption, const char* field)
{
    return SalesUi::AddCheckRow(*Form, DataSource1, caption, field);
}

QWidget* TRecordDialog::addLookup(const char* caption, const char* field, ClientDataSet* list, const char* key,
                                  const char* shown)
{
    return SalesUi::AddLookupRow(*Form, DataSource1, caption, field, list, key, shown);
}

void TRecordDialog::setButtons()
{
    // A dialog without a dataset counts as unmodified, which leaves both buttons disabled.
    const bool modified = DataSet() && DataSet()->hasPendingChanges();
    btnUpdate->setEnabled(modified);
    btnCancel->setEnabled(modified);
}

void TRecordDialog::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    setButtons();
}

void TRecordDialog::btnUpdateClick()
{
    ClientDataSet* ds = DataSet();
    if (!ds || !ds->hasPendingChanges())
        return;
    if (!save(*ds)) {
        SalesUi::ShowNotSaved();
        setButtons();
        return;
    }
    accept();
}

bool TRecordDialog::save(ClientDataSet& dataSet)
{
    // Read before the save, which changes both values: Insert is a new row still being typed,
    // Inserted one already posted but not yet applied.
    const bool newRecord = dataSet.state() == DataSetState::Insert || dataSet.updateStatus() == UpdateStatus::Inserted;
    if (!SalesUi::PostAndApply(dataSet))
        return false;
    saved(newRecord);
    return true;
}

void TRecordDialog::btnCancelClick()
{
    // Dropped before reject, because reject leads through done into OkToClose, which would ask
    // about changes still pending.
    if (ClientDataSet* ds = DataSet())
        SalesUi::DropChanges(*ds);
    reject();
}

bool TRecordDialog::OkToClose()
{
    ClientDataSet* ds = DataSet();
    if (!ds || !ds->active())
        return true;
    if (!SalesUi::BrowseOrCancel(*ds, m_cancelQuestion))
        return false;
    // BrowseOrCancel settles only the edit in progress; changes posted earlier and not yet applied
    // still count here.
    if (ds->changeCount() == 0)
        return true;
    const DialogAnswer answer =
        Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Data was modified, Do you want to save")));
    if (answer == DialogAnswer::Cancel) {
        setButtons();
        return false;
    }
    if (answer == DialogAnswer::No) {
        SalesUi::DropChanges(*ds);
        return true;
    }
    // Saving here does not accept: done goes on with Rejected, so the caller sees that result
    // although the record was stored.
    if (save(*ds))
        return true;
    SalesUi::ShowNotSaved();
    return false;
}

// Every way of closing but Update (Escape, the window's close button)
// asks OkToClose first.
void TRecordDialog::done(int result)
{
    if (result == QDialog::Rejected) {
        // Starts false, so an OkToClose that ends in an error instead of an answer keeps the
        // dialog open.
        bool mayClose = false;
        runFormAction([&] { mayClose = OkToClose(); });
        if (!mayClose)
            return;
    }
    LanguageDialog::done(result);
}

/*
 * Lets the user correct exchange rates and then writes the currency conversion voucher, in a
 * general form and in one for card accounts. Each show starts afresh: it reads branch and period
 * from ClosingPeriodState(), which must be set by then, and has the virtual prepareRates() filter
 * the shared dmMain->cdsXchngRates. dataChanged() sets the buttons from the state of that dataset,
 * so typed rates must be applied or cancelled before Create is offered. create() calls the virtual
 * createVoucher() and leaves the outcome in status for the caller. The card form replaces just
 * these two virtual steps.
 */
#include "general_ledger/ui/CurConvertJvWizardForm.h"

#include "banking/ExchangeRateUpdate.h"
#include "foundation/AcceptDefault.h"
#include "foundation/Translate.h"
#include "general_ledger/CurrencyConversion.h"
#include "general_ledger/PeriodClosing.h"
#include "ledger/MainDm.h"
#include "platform/core/DateText.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/GridColumns.h"
#include "shell/ui/HostForm.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfmCurConvertJvWizard::TfmCurConvertJvWizard(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmCurConvertJvWizard"));
    setWindowTitle(QStringLiteral("Currency Convert JV Wizard"));
    lblBranchName = new QLabel(this);
    lblPeriod = new QLabel(this);
    DataSource1 = new DataSource(dmMain->cdsXchngRates, this);
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataSource1);
    // The currency's country and its rate, under titles of their own.
    GridColumn& country = DBGrid1->columns().add(QStringLiteral("Name"));
    country.setTitle(QStringLiteral("Country"));
    country.setWidth(236);
    GridColumn& rate = DBGrid1->columns().add(QStringLiteral("XCHNG_RATE"));
    rate.setTitle(QStringLiteral("Exchange rate"));
    rate.setWidth(129);
    btnCreate = new QPushButton(QStringLiteral("Create"), this);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnUpdate = new QPushButton(QStringLiteral("&Update"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    auto* header = new QHBoxLayout;
    header->addWidget(lblBranchName);
    header->addWidget(new QLabel(QStringLiteral("Period:"), this));
    header->addWidget(lblPeriod);
    header->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnUpdate);
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    buttons->addWidget(btnCreate);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(new QLabel(QStringLiteral("Make sure the conversion rate is the latest before creating the voucher"), this));
    layout->addWidget(DBGrid1);
    layout->addLayout(buttons);
    // Both events are needed: the buttons depend on the dataset's state, which changes as soon as
    // typing starts, and on its count of changes.
    DataSource1->onDataChange = [this](DataSource&, const Field*) { dataChanged(); };
    DataSource1->onStateChange = [this](DataSource&) { dataChanged(); };
    connect(btnUpdate, &QPushButton::clicked, this, [this] {
        // Each rate typed goes to the book with its audit line.
        runFormAction([] { ExchangeRateUpdate::ApplyTypedRates(); });
        dataChanged();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        dmMain->cdsXchngRates->cancelUpdates();
        dataChanged();
    });
    connect(btnCreate, &QPushButton::clicked, this, [this] { runFormAction([this] { create(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

TfmCurConvertJvWizard::~TfmCurConvertJvWizard()
{
    // The rate list is shared, so the filter set by prepareRates() must not outlive the wizard.
    ClientDataSet& rates = *dmMain->cdsXchngRates;
    rates.setFiltered(false);
    rates.setFilter(QString());
}

void TfmCurConvertJvWizard::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    // The same dialog can be shown again, so the result of an earlier run is cleared first.
    status = 0;
    m_written = false;
    const TClosingPeriod& state = ClosingPeriodState();
    lblBranchName->setText(dmMis->cdsBranches->lookup(QStringLiteral("BRANCH_ID"), state.ClosingPeriodBranch, QStringLiteral("NAME")).toString());
    lblPeriod->setText(DateText::formatDate(state.ClosingPeriod));
    // Stays false if prepareRates() fails with an exception, since the assignment is then never
    // reached. Thus status says "nothing to convert" only when prepareRates() really returned
    // false.
    m_nothing = false;
    runFormAction([this] { m_nothing = !prepareRates(); });
    if (m_nothing)
        status = int(TConversionStatus::NothingToConvert);
    dataChanged();
}

bool TfmCurConvertJvWizard::prepareRates()
{
    ClientDataSet& rates = *dmMain->cdsXchngRates;
    if (!rates.active())
        rates.open();
    // Leaves out rates without a currency and the company's own currency, which needs no
    // conversion. With company currency 5 the filter ends in "CURRENCY_ID <> 5". An empty result
    // still returns true; dataChanged() then keeps Create off because the list is empty.
    rates.setFilter(QStringLiteral("CURRENCY_ID IS NOT NULL AND CURRENCY_ID <> %1")
                        .arg(dmMis->cdsCompany->fieldByName(QStringLiteral("CURRENCY_ID")).asInteger()));
    rates.setFiltered(true);
    return true;
}

int TfmCurConvertJvWizard::createVoucher(qint64* Key)
{
    return int(CreateCurrencyConversion(Key));
}

void TfmCurConvertJvWizard::dataChanged()
{
    ClientDataSet& rates = *dmMain->cdsXchngRates;
    // The state catches a rate still being typed, the change count one that is posted in the
    // dataset but not yet applied.
    const bool pending = rates.state() != DataSetState::Browse || rates.changeCount() > 0;
    btnUpdate->setEnabled(pending);
    btnCancel->setEnabled(pending);
    // No voucher can be started on rates that are half typed or not applied, a second time in the
    // same show, or with no rate listed.
    btnCreate->setEnabled(!pending && !m_written && !m_nothing && !rates.isEmpty());
}

// Until the user ticks it away: the voucher holds the accounts of the
// currency data only.
void TfmCurConvertJvWizard::warnOfOtherAccounts()
{
    fmWarning->ShowConfirmationAgain(OtherAccountsWarning(), QStringLiteral("wAccountsConveredByCurrencyWiz"), QStringLiteral("USER_CONFIG"));
}

// Nothing returns with status untouched and Create still available, so the user can try again.
// Written reports success and offers the review. Any other outcome also counts as done for this
// show, and the user is told to post the conversion record before going on with the closing.
void TfmCurConvertJvWizard::create()
{
    qint64 key = 0;
    const int outcome = createVoucher(&key);
    if (outcome == int(TConversionStatus::Nothing))
        return;
    status = outcome;
    m_written = true; // one voucher per period: Create stays off
    // dataChanged() is not called here, so the button is switched off directly; m_written keeps it
    // off at later calls.
    btnCreate->setEnabled(false);
    if (outcome != int(TConversionStatus::Written)) {
        warnOfOtherAccounts();
        ShowTranslatedMessage(QStringLiteral("Continue closing the period after posting the currency conversion record"));
        return;
    }
    ShowTranslatedMessage(QStringLiteral("The currency conversion was created successfully."));
    warnOfOtherAccounts();
    // An empty frame name means there is nothing to open, so the wizard just stays as it is.
    const QString frame = OfferConversionVoucherReview(key);
    if (frame.isEmpty())
        return;
    TfmHost host(this);
    host.Enter(frame, -1, QString());
}

TfmCardCurConvertJvWizard::TfmCardCurConvertJvWizard(QWidget* parent) : TfmCurConvertJvWizard(parent)
{
    setObjectName(QStringLiteral("fmCardCurConvertJvWizard"));
}

bool TfmCardCurConvertJvWizard::prepareRates()
{
    ClientDataSet& rates = *dmMain->cdsXchngRates;
    if (!rates.active())
        rates.open();
    // Emptied before anything can fail, so the accounts of an earlier show can't get into a new
    // voucher.
    Accounts.clear();
    // Nothing shown until the accounts are known; a failure leaves it so.
    rates.setFilter(QStringLiteral("ISO_CURR_ID = 0"));
    rates.setFiltered(true);
    const TCardConversionAccounts found = CollectCardConversionAccounts();
    Accounts = found.Accounts;
    QStringList currencies;
    for (qint64 code : found.Currencies)
        currencies << QStringLiteral("ISO_CURR_ID = %1").arg(code);
    // Joining no currencies would give an empty filter and show every rate. Returning here keeps
    // the filter that shows none, and false keeps Create off.
    if (currencies.isEmpty()) {
        ShowTranslatedMessage(QStringLiteral("There are no entries"));
        return false;
    }
    // Currencies 10 and 20 give "ISO_CURR_ID = 10 OR ISO_CURR_ID = 20".
    rates.setFilter(currencies.join(QStringLiteral(" OR ")));
    return true;
}

int TfmCardCurConvertJvWizard::createVoucher(qint64* Key)
{
    // Takes the accounts collected at the show, so the voucher covers the same accounts whose
    // currencies the rate list was built from.
    return int(CreateCardCurrencyConversion(Accounts, Key));
}

/*
 * Leads the user through closing a period in four stacked pages: general checks, currency
 * conversion, job costing and income tax. The form holds the widgets, while m_list keeps the
 * closing step and decides what is allowed; button handlers call it and then refresh from its
 * answers. Prepare supplies the branch name and the unposted flag, and showing the form resets it
 * to the first page. Moving between pages triggers setPageButtons, which asks m_list again for the
 * page reached.
 */
#include "general_ledger/ui/PerCloseCheckListForm.h"

#include "banking/ExchangeRateUpdate.h"
#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "general_ledger/IncomeTaxEntry.h"
#include "general_ledger/PeriodClosing.h"
#include "general_ledger/ui/CurConvertJvWizardForm.h"
#include "general_ledger/ui/TaxAccAmountEntrryForm.h"
#include "ledger/MainDm.h"
#include "platform/core/DateText.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/GridColumns.h"
#include "startup/MisDm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Opens the dataset on first use, so a caller need not care whether another form has loaded it.
// The pointer must not be null.
bool hasRows(ClientDataSet* dataSet)
{
    if (!dataSet->active())
        dataSet->open();
    return !dataSet->isEmpty();
}

// Only the value 1 counts as the income-based method; any other value gives false. The answer is
// passed on to PageButtons.
bool taxIsIncomeFunction()
{
    return dmMis->cdsCompany->fieldByName(QStringLiteral("TAX_DUE_METHOD")).asInteger() == 1;
}

} // namespace

// Creates the buttons as children of the dialog first, since makePage and makeCurrencyPage take
// them over into their pages. The order in which pages are added fixes their indexes, 0 general, 1
// currency, 2 job costing and 3 income tax, and setPageButtons relies on those numbers.
TfmPerCloseCheckList::TfmPerCloseCheckList(QWidget* parent) : LanguageDialog(parent), m_list(std::make_unique<TPerCloseCheckList>())
{
    setObjectName(QStringLiteral("fmPerCloseCheckList"));
    setWindowTitle(QStringLiteral("Period Closing Check List"));
    pages = new QStackedWidget(this);

    lblBranchName = new QLabel(this);
    lblLastPayment = new QLabel(this);
    lblNextPayment = new QLabel(this);
    btnStart = namedButton(this, "btnStart", "Start");
    btnNext0 = namedButton(this, "btnNext0", "&Next");
    btnCheckUnposted = namedButton(this, "btnCheckUnposted", "Check for unposted vouchers");
    btnVat = namedButton(this, "btnVat", "Create VAT journal voucher");
    btnCurrencyWizard = namedButton(this, "btnCurrencyWizard", "Currency Conversion Wizard");
    btnCardWizard = namedButton(this, "btnCardWizard", "Credit card Conversion Wizard");
    btnNext1 = namedButton(this, "btnNext1", "&Next");
    btnAutoUpdate = namedButton(this, "btnAutoUpdate", "Press to auto update all currency");
    btnUpdateRate = namedButton(this, "btnUpdateRate", "&Update Currency Rate");
    btnCancelRate = namedButton(this, "btnCancelRate", "&Cancel Currency Rate");
    chkPrintCheck = named(new QCheckBox(QStringLiteral("Print Check for"), this), "chkPrintCheck");
    edBeneficiary = namedEdit("edBeneficiary");
    // Hidden until the print box is ticked; the toggled handler below switches it.
    edBeneficiary->setVisible(false);
    btnContinue = namedButton(this, "btnContinue", "continue");
    btnNext2 = namedButton(this, "btnNext2", "&Next");
    btnIncomeTax = namedButton(this, "btnIncomeTax", "Create income tax journal voucher");
    btnFinish = namedButton(this, "btnFinish", "&Finish");

    // General.
    QWidget* general = makePage({QStringLiteral("Check items to be performed before closing the period for :"),
                                 QStringLiteral("Before closing, enter JV records for depreciation, bank charges, •accrue wages earned by employees but not yet paid"),
                                 QStringLiteral("accrue employer social-security contributions due, adjust for bad debts, adjust inventory on hand and others ...."),
                                 QStringLiteral("Make sure all journal vouchers have been posted. ")},
                                {btnStart, btnCheckUnposted, btnNext0}, false);
    // Index 1 is directly below the first text, which ends in "for :", so the branch name
    // completes that sentence.
    static_cast<QVBoxLayout*>(general->layout())->insertWidget(1, lblBranchName);
    auto* vat = new QHBoxLayout;
    vat->addWidget(new QLabel(QStringLiteral("If needed, payment for VAT collector can be made "), general));
    vat->addWidget(btnVat);
    vat->addWidget(new QLabel(QStringLiteral("Last payment on"), general));
    vat->addWidget(lblLastPayment);
    vat->addWidget(new QLabel(QStringLiteral("Next payment date"), general));
    vat->addWidget(lblNextPayment);
    vat->addWidget(chkPrintCheck);
    vat->addWidget(edBeneficiary);
    // makePage has already closed the layout with its button row, so the VAT line ends up below
    // the buttons.
    static_cast<QVBoxLayout*>(general->layout())->addLayout(vat);
    pages->addWidget(general);
    // Currency.
    pages->addWidget(makeCurrencyPage());
    // Job costing.
    pages->addWidget(makePage({QStringLiteral("If you have job costing installed, The Factory Overhead account balance has to be zero. If it is not a general ledger"),
                               QStringLiteral("journal voucher has to be entered. The counter balance account can be the service cost account")},
                              {btnContinue, btnNext2}, true));
    // Income tax.
    pages->addWidget(makePage({QStringLiteral("Prepare income tax amount (if branches, department and divisions ..."),
                               QStringLiteral("are configured, you will be prompted to enter the amount for each one"),
                               QStringLiteral("(in this such situation, the branch can not be close without all entries)"),
                               QStringLiteral("Generate financial balance statement to calculate income "),
                               QStringLiteral("The calculated income has to be entered through a JV")},
                              {btnIncomeTax, btnFinish}, true));
    (new QVBoxLayout(this))->addWidget(pages);

    // Has no upper limit of its own; the last page offers Finish instead of Next, so it is not
    // called from there.
    auto next = [this] { pages->setCurrentIndex(pages->currentIndex() + 1); };
    // Connected after the pages are in place: adding the first page to an empty stack already
    // emits currentChanged, which would otherwise query the datasets during construction.
    connect(pages, &QStackedWidget::currentChanged, this, [this] { setPageButtons(); });
    connect(btnStart, &QPushButton::clicked, this, [this] {
        // The result of the check switches Next directly, so a check that fails later also turns
        // it off again.
        runFormAction([this] { btnNext0->setEnabled(m_list->Start()); });
    });
    connect(btnCheckUnposted, &QPushButton::clicked, this, [this] {
        runFormAction([this] { btnNext0->setEnabled(m_list->CheckForUnpostedVouchers()); });
    });
    connect(btnNext0, &QPushButton::clicked, this, [this, next] {
        // Asked once more on leaving, so an enabled button alone does not open the next page.
        if (m_list->MayLeaveGeneralPage())
            next();
    });
    connect(btnNext1, &QPushButton::clicked, this, next);
    connect(btnAutoUpdate, &QPushButton::clicked, this, [] { ExchangeRateUpdate::RunOnRequest(QDate::currentDate()); });
    connect(chkPrintCheck, &QCheckBox::toggled, this, [this](bool ticked) {
        edBeneficiary->setVisible(ticked);
        if (ticked)
            ShowTranslatedMessage(QStringLiteral("not yet implemented"));
    });
    connect(btnNext2, &QPushButton::clicked, this, next);
    connect(btnVat, &QPushButton::clicked, this, [this] {
        // The dates are refreshed outside the guarded action, so the labels are read anew even
        // when no voucher came about.
        runFormAction([this] { m_list->CreateVatVoucher(QDate::currentDate()); });
        showVatDates();
    });
    connect(btnContinue, &QPushButton::clicked, this, [this] {
        runFormAction([this] { m_list->ContinueJobCosting(); });
        setPageButtons();
    });
    connect(btnCurrencyWizard, &QPushButton::clicked, this, [this] { runWizard(QStringLiteral("TfmCurConvertJvWizard")); });
    connect(btnCardWizard, &QPushButton::clicked, this, [this] { runWizard(QStringLiteral("TfmCardCurConvertJvWizard")); });
    connect(btnIncomeTax, &QPushButton::clicked, this, [this] {
        runFormAction([this] {
            // The voucher routine calls back with the entries to be filled in; the dialog exists
            // only for that call, and its answer goes back as the routine's go-ahead.
            CreateIncomeTaxVoucher([this](TTaxEntries& entries) {
                TfmTaxAccAmountEntrry dialog(this);
                return dialog.Confirm(entries);
            });
            // CreateIncomeTaxVoucher is not given m_list, so the step is loaded again here;
            // without this, setPageButtons would judge the page by the old step. An exception
            // before this point leaves the step as it was.
            m_list->step = LoadClosingStep();
        });
        setPageButtons();
    });
    connect(btnFinish, &QPushButton::clicked, this, [this] {
        // The dialog closes as accepted only when the action reports success; otherwise it stays
        // on the last page.
        if (runFormAction([this] { m_list->Finish(); }))
            accept();
    });
}

TfmPerCloseCheckList::~TfmPerCloseCheckList() = default;

// The currency page: the conversion wizards, the rate update and the rates
// as they stand.
QWidget* TfmPerCloseCheckList::makeCurrencyPage()
{
    QWidget* page = makePage({QStringLiteral("If you deal in more than one currency, a Reversal JV needs to be entered  to account for currency exchange before"),
                              QStringLiteral("closing the period. This JV can be created manually or automatically  through the wizard")},
                             {btnCurrencyWizard, btnCardWizard, btnNext1}, true);
    dbgXchngRates = new DBGrid(page);
    dbgXchngRates->setObjectName(QStringLiteral("dbgXchngRates"));
    // The data source belongs to the page, and the grid is read-only: it shows the shared rates
    // dataset without editing it.
    dbgXchngRates->setDataSource(new DataSource(dmMain->cdsXchngRates, page));
    dbgXchngRates->setReadOnly(true);
    GridColumn& country = dbgXchngRates->columns().add(QStringLiteral("Name"));
    country.setTitle(QStringLiteral("Country"));
    country.setWidth(260);
    dbgXchngRates->columns().add(QStringLiteral("ISO_CURR_ID")).setTitle(QStringLiteral("ISO currency"));
    dbgXchngRates->columns().add(QStringLiteral("XCHNG_RATE")).setTitle(QStringLiteral("Exchange rate"));
    dbgXchngRates->columns().add(QStringLiteral("CURRENCY_ID")).setTitle(QStringLiteral("Local id"));
    auto* rates = new QHBoxLayout;
    for (QPushButton* b : {btnAutoUpdate, btnUpdateRate, btnCancelRate}) {
        // These three are not passed to makePage, so they are moved from the dialog to the page
        // here.
        b->setParent(page);
        rates->addWidget(b);
    }
    rates->addStretch();
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    // The positions count on exactly two texts above: labels at 0 and 1, so the grid goes in at 2
    // and the rate buttons at 3, pushing the stretch and the button row to 4 and 5. Another text
    // on this page shifts both numbers. The stretch factor 1 gives the grid the spare height.
    layout->insertWidget(2, dbgXchngRates, 1);
    layout->insertLayout(3, rates);
    return page;
}

// Builds a page from top to bottom: the texts, a stretch, then a row with Previous on the left and
// the given buttons on the right. Callers cast the page's layout to QVBoxLayout without a check,
// so the layout type must stay the same.
QWidget* TfmPerCloseCheckList::makePage(const QStringList& texts, QList<QPushButton*> buttons, bool withPrevious)
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    for (const QString& text : texts) {
        auto* label = new QLabel(text, page);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    layout->addStretch();
    auto* row = new QHBoxLayout;
    if (withPrevious) {
        QPushButton* previous = namedButton(page, "btnPrevious", "&Previous");
        // Needs no lower limit as long as the first page is built without this button; from page 1
        // it leads to 0.
        connect(previous, &QPushButton::clicked, this, [this] { pages->setCurrentIndex(pages->currentIndex() - 1); });
        row->addWidget(previous);
    }
    row->addStretch();
    for (QPushButton* b : buttons) {
        b->setParent(page);
        row->addWidget(b);
    }
    layout->addLayout(row);
    return page;
}

// To be called before the form is shown, because showEvent sets neither value itself.
void TfmPerCloseCheckList::Prepare(const QString& BranchName, bool UnpostedRecordsExists)
{
    lblBranchName->setText(BranchName);
    m_list->UnpostedRecordsExists = UnpostedRecordsExists;
}

void TfmPerCloseCheckList::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    pages->setCurrentIndex(0);
    // Next starts out disabled on every show and is released by a successful Start or check for
    // unposted vouchers, not by setPageButtons.
    btnNext0->setEnabled(false);
    runFormAction([this] {
        m_list->Show();
        showVatDates();
    });
}

// Without VAT tax rows the button is off and VatSubmissionDates is not called; two null dates take
// its place. A null date, from either source, leaves its label blank, so old text does not linger.
void TfmPerCloseCheckList::showVatDates()
{
    const bool taxes = hasRows(dmMain->cdsVatTaxes);
    btnVat->setEnabled(taxes);
    const auto [last, next] = taxes ? VatSubmissionDates() : std::pair<QDate, QDate>{};
    lblLastPayment->setText(last.isValid() ? DateText::formatDate(last) : QString());
    lblNextPayment->setText(next.isValid() ? DateText::formatDate(next) : QString());
}

// Collects the facts m_list cannot see for itself, the page, whether credit cards exist and the
// tax method, and applies its answer to the current page's buttons. Buttons of other pages wait
// until their page is reached.
void TfmPerCloseCheckList::setPageButtons()
{
    const TPerCloseCheckList::TPageButtons buttons =
        m_list->PageButtons(pages->currentIndex(), hasRows(dmMain->cdsCreditCards), taxIsIncomeFunction());
    switch (pages->currentIndex()) {
    case 1:
        btnNext1->setEnabled(buttons.next);
        btnCurrencyWizard->setEnabled(buttons.currencyWizard);
        btnCardWizard->setEnabled(buttons.cardWizard);
        btnUpdateRate->setEnabled(buttons.rateButtons);
        btnCancelRate->setEnabled(buttons.rateButtons);
        break;
    case 2:
        btnNext2->setEnabled(buttons.next);
        break;
    case 3:
        btnIncomeTax->setEnabled(buttons.incomeTax);
        break;
    // Page 0 comes here: its Next button follows the results of the checks.
    default:
        break;
    }
}

// Runs one of the two conversion wizards unless the closing step shows its work as done. Any name
// other than the currency wizard's is taken as the card wizard.
void TfmPerCloseCheckList::runWizard(const QString& name)
{
    const bool cards = hasRows(dmMain->cdsCreditCards);
    if (name == QStringLiteral("TfmCurConvertJvWizard")) {
        // The currency part counts as done from step 2, the card part from step 3. At step 2 the
        // currency wizard is refused while the card wizard still runs; at step 3 both are refused.
        if (m_list->step >= 2) {
            ShowTranslatedMessage(QStringLiteral("Currency journal voucher have already been created"));
        } else {
            TfmCurConvertJvWizard wizard(this);
            wizard.exec();
            // The wizard's status is handed over whatever exec() returned, so m_list judges the
            // outcome, cancelled runs included. The wizard must still be alive here, as the action
            // reads it by reference.
            runFormAction([this, &wizard, cards] { m_list->CurrencyWizardDone(wizard.status, cards); });
        }
    } else if (m_list->step >= 3) {
        ShowTranslatedMessage(QStringLiteral("Currency journal voucher have already been created"));
    } else {
        TfmCardCurConvertJvWizard wizard(this);
        wizard.exec();
        runFormAction([this, &wizard] { m_list->CardWizardDone(wizard.status); });
    }
    // The step may have moved on, so the page's buttons are worked out again, after a refusal as
    // well.
    setPageButtons();
}

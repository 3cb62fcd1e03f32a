/*
 * Edits one currency: its accounts, its exchange rate and, on request, a transfer of money between
 * banks in two currencies. Controls bound to the record save with it, while the currency box, the
 * rate box and the transfer boxes are plain widgets filled and read by hand. recordChanged refills
 * the first two from the current row, and runs after a row change, save, delete or new rate. The
 * work on the data is left to CurrencyRecord, CurrencyPurchase and ExchangeRateUpdate, and typed
 * numbers pass through typedNumber before they reach the last two.
 */
#include "banking/ui/CurrencyDetailFrame.h"

#include "banking/CurrencyPurchase.h"
#include "banking/CurrencyRecord.h"
#include "banking/ExchangeRateUpdate.h"
#include "banking/ui/FrameHelp.h"
#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "foundation/ui/CaptionSense.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>

namespace {
constexpr int CurrencyListCommand = 19;

// The fixed currency list: CURRENCY_ID is the chosen position.
const char* const CurrencyEntries[] = {
    "Select",    "Saudi Arabia ", "United Arab Emirates ", "Kuwait ", "Qatar ",  "Bahrain ",   "Egypt ",
    "Syria ",    "Lebanon ",      "Jordan ",               "Iraq ",   "Libya ",  "Algeria ",   "Morocco ",
    "Sudan ",    "Mauritania",     "United State ",         "United Kingdom ", "Europe ", "Iran ", "Turkey ",
    "Pakistan ", "India ",        "Indonesia ",            "Malaysia ", "China",  "Japan",      "More.....",
};

Field& field(ClientDataSet& dataSet, const char* name)
{
    return dataSet.fieldByName(QString::fromLatin1(name));
}

// An amount typed in the interface's number format; refused when it does
// not read as one.
Money typedNumber(const QString& text)
{
    // The locale only judges whether the text is a number. The value is built from the characters
    // instead, so that Money parses plain decimal text and no rounding through a double takes
    // place. In an English locale "1,234.50" becomes "1234.50"; in a German one "1.234,50" gives
    // the same.
    const QLocale locale;
    const QString typed = text.trimmed();
    bool ok = false;
    locale.toDouble(typed, &ok);
    QString plain;
    for (const QChar c : typed) {
        if (c.isDigit())
            plain += QChar(u'0' + c.digitValue());
        else if (QString(c) == locale.decimalPoint())
            plain += u'.';
        else if (QString(c) == locale.negativeSign())
            plain += u'-';
        else if (QString(c) != locale.groupSeparator())
            ok = false;
    }
    Money value;
    if (!ok || !Money::tryParse(plain, value))
        throw AppError(TranslateMessageText(QStringLiteral("The number is not correct")) + QStringLiteral(": ") + typed);
    return value;
}

Money typedAmount(const QLineEdit* edit)
{
    return typedNumber(edit->text());
}

void fillBanks(QComboBox* box)
{
    box->clear();
    // The blank first entry carries 0, so a box in which no bank was chosen reads as bank 0.
    box->addItem(QString(), 0);
    ClientDataSet& banks = dmMain->cdsBanks->opened();
    for (banks.first(); !banks.eof(); banks.next())
        box->addItem(field(banks, "NAME").asString(), field(banks, "BANK_ID").asInteger());
}
}

TfrCurrencyDetail::TfrCurrencyDetail(QWidget* owner) : TRecordFrame(*dmMain->cdsCurrency, owner)
{
    setObjectName(QStringLiteral("frCurrencyDetail"));
    SetCaptionSense(this, QStringLiteral("exchange"));
    QFormLayout* trading = addPage(QStringLiteral("Trading"));
    addEdit(trading, "Description", "DESCRIPTION");
    ComboBox1 = new QComboBox(trading->parentWidget());
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (const char* entry : CurrencyEntries)
        ComboBox1->addItem(QString::fromLatin1(entry));
    trading->addRow(new QLabel(QStringLiteral("Select supported customer/vendor currency"), trading->parentWidget()), ComboBox1);
    addLookup(trading, "Currency name", "CONT_CODE", dmMain->cdsContCurrData, "CURR_ID", "CURR_NAME");
    ClientDataSet* categories = dmMain->cdsFinancial;
    // Each pair is a caption and the currency column that keeps the chosen category. All of them
    // look up the same category set by FINANCIAL_ID.
    for (const auto& [caption, column] :
         {std::pair("Accounts Receivable", "ACC_REC_ACCOUNT_ID"), std::pair("Accounts Receivable Discount", "ACC_REC_DIS_ACC_ID"),
          std::pair("Default Accounts Receivable write-offs", "DEF_ACC_REC_WRITE_OFFS"),
          std::pair("Accounts Payable", "ACC_PAY_ACCOUNT_ID"), std::pair("Accounts Payable Discount", "ACC_PAY_DIS_ACC_ID"),
          std::pair("Cash account ", "CASH_ACCOUNT_ID")})
        addLookup(trading, caption, column, categories, "FINANCIAL_ID", "DESCRIPTION");
    auto* discountNote = new QLabel(QStringLiteral("(The same discount account can be used for all currencies. In case detailed "
                                                   "discounts of each currency is needed, create unique accounts)"),
                                    trading->parentWidget());
    discountNote->setObjectName(QStringLiteral("lblDiscountNote"));
    discountNote->setWordWrap(true);
    trading->addRow(discountNote);
    CheckBox1 = new QCheckBox(QStringLiteral("Convert and move currency between account"), trading->parentWidget());
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    trading->addRow(CheckBox1);
    pnlMoneyTrans = new QWidget(trading->parentWidget());
    pnlMoneyTrans->setObjectName(QStringLiteral("pnlMoneyTrans"));
    auto* purchase = new QFormLayout(pnlMoneyTrans);
    // These boxes are not bound to the record: what is typed in them goes into the purchase alone
    // and is not saved with the currency.
    const auto line = [this, purchase](const char* name, const char* caption) {
        auto* edit = new QLineEdit(QStringLiteral("0.0"), pnlMoneyTrans);
        edit->setObjectName(QString::fromLatin1(name));
        purchase->addRow(new QLabel(QString::fromLatin1(caption), pnlMoneyTrans), edit);
        return edit;
    };
    const auto bankBox = [this, purchase](const char* name, const char* caption) {
        auto* box = new QComboBox(pnlMoneyTrans);
        box->setObjectName(QString::fromLatin1(name));
        purchase->addRow(new QLabel(QString::fromLatin1(caption), pnlMoneyTrans), box);
        return box;
    };
    edLocAmount = line("edLocAmount", "Amount");
    dbluSrcBank = bankBox("dbluSrcBank", "local currency bank");
    dbluDstBank = bankBox("dbluDstBank", "Current currency bank");
    edRate = line("edRate", "Rate");
    edNewAmuont = line("edNewAmuont", "New amount");
    btnConvert = new QPushButton(QStringLiteral("Convert"), pnlMoneyTrans);
    btnConvert->setObjectName(QStringLiteral("btnConvert"));
    // Stays off until the amount box is entered or clicked, which eventFilter watches for.
    btnConvert->setEnabled(false);
    edLocAmount->installEventFilter(this);
    purchase->addRow(btnConvert);
    pnlMoneyTrans->hide();
    trading->addRow(pnlMoneyTrans);

    QFormLayout* exchange = addPage(QStringLiteral("Exchange"));
    for (const auto& [caption, column] :
         {std::pair("Account receivable exchange adjustment financial category", "RECEIVABLE_EXCHANGE_ADJUSTMENT"),
          std::pair("Accounts payable exchange adjustment financial category", "PAYABLE_EXCHANGE_ADJUSTMENT"),
          std::pair("Exchange Gain/Loss (Required even for local currency if company uses credit cards for payments)",
                    "EXCHANGE_GAIN_LOSE_ACC_ID"),
          std::pair("Bank exchange adjustment financial category", "BANK_EXCHANGE_ADJUSTMENT")})
        addLookup(exchange, caption, column, categories, "FINANCIAL_ID", "DESCRIPTION");
    auto* bankNote = new QLabel(QStringLiteral("If not set the bank account will be used for currency adjustment"), exchange->parentWidget());
    bankNote->setObjectName(QStringLiteral("lblBankAdjustmentNote"));
    bankNote->setWordWrap(true);
    exchange->addRow(bankNote);
    edCurren = new QLineEdit(exchange->parentWidget());
    edCurren->setObjectName(QStringLiteral("edCurren"));
    edCurren->setReadOnly(true);
    exchange->addRow(new QLabel(QStringLiteral("Local amount / Equivalent foreign currency amount"), exchange->parentWidget()), edCurren);
    Button1 = new QPushButton(QStringLiteral("Set exchange rate"), exchange->parentWidget());
    Button1->setObjectName(QStringLiteral("Button1"));
    exchange->addRow(Button1);

    // The notes page only for a company with departments.
    addPage(QStringLiteral("Notes"))->parentWidget()->setObjectName(QStringLiteral("tsNotes"));
    const ClientDataSet* departments = dmMis ? dmMis->cdsDepartments : nullptr;
    // The notes page was added last, so count() - 1 is its index; a page added between these lines
    // would be hidden in its place. The tab is only made invisible, so the page itself still
    // exists. A missing dmMis counts as no departments.
    PageControl1->setTabVisible(PageControl1->count() - 1, departments && departments->active() && !departments->isEmpty());

    btnDelete = new QPushButton(QStringLiteral("&Delete"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnBack = new QPushButton(this);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    // The arrow is turned round in Arabic, where "back" points to the right.
    btnBack->setIcon(style()->standardIcon(ArabicMode ? QStyle::SP_ArrowForward : QStyle::SP_ArrowBack));
    btnBack->setToolTip(QStringLiteral("Back"));
    // Item 1 of the frame's layout is expected to be the button row. Back goes to its front and
    // Delete to its end; if the item is no box layout, neither is placed in it.
    if (auto* buttons = qobject_cast<QBoxLayout*>(layout()->itemAt(1)->layout())) {
        buttons->addWidget(btnDelete);
        buttons->insertWidget(0, btnBack);
    }

    // activated is sent for the user's own choice and not for setCurrentIndex. recordChanged can
    // therefore move the box without putting the record into Edit.
    connect(ComboBox1, &QComboBox::activated, this, [this](int position) { runFormAction([=, this] { ComboBox1Click(position); }); });
    connect(CheckBox1, &QCheckBox::toggled, this, &TfrCurrencyDetail::CheckBox1Click);
    connect(btnConvert, &QPushButton::clicked, this, [this] { runFormAction([this] { btnConvertClick(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { runFormAction([this] { Button1Click(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { runFormAction([this] { btnDeleteClick(); }); });
    connect(btnBack, &QPushButton::clicked, this, [this] { runFormAction([this] { btnBackClick(); }); });
    // The earlier handler is kept and runs first. Only a change of the whole row, which comes
    // without a field, refills the boxes; edits of single fields do not.
    const auto previous = source()->onDataChange;
    source()->onDataChange = [this, previous](DataSource& s, const Field* f) {
        if (previous)
            previous(s, f);
        if (!f)
            recordChanged();
    };
    // First fill by hand, as no data change need follow. setButtons comes after btnBack and
    // btnDelete are made, since it uses both.
    recordChanged();
    setButtons();
    // Sets the help for the page already in front; the connection below covers later page changes
    // only.
    GiveFrameHelpContext(this, PageControl1->currentIndex());
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) { GiveFrameHelpContext(this, page); });
}

// The currency box and the rate box follow the current row.
void TfrCurrencyDetail::recordChanged()
{
    ClientDataSet& currencies = records();
    if (!currencies.active() || currencies.isEmpty()) {
        ComboBox1->setCurrentIndex(0);
        edCurren->clear();
        return;
    }
    const int id = field(currencies, "CURRENCY_ID").asInteger();
    // The box can show only positions in its list, 0 to 27. An id of 6 selects "Egypt ", while an
    // id of 40 falls back to "Select"; the stored value is not changed by this.
    ComboBox1->setCurrentIndex(id >= 0 && id < ComboBox1->count() ? id : 0);
    // The rate belongs to the row's CONT_CODE, not to its CURRENCY_ID. If the table has no rate
    // for it, the box is left empty rather than showing zero.
    const QVariant rate = dmMain->cdsXchngRates->opened().lookup(QStringLiteral("ISO_CURR_ID"), field(currencies, "CONT_CODE").asInteger(),
                                                                 QStringLiteral("XCHNG_RATE"));
    edCurren->setText(rate.isNull() ? QString() : QLocale().toString(moneyOf(rate).toDouble(), 'f', Money::Decimals));
}

void TfrCurrencyDetail::ComboBox1Click(int position)
{
    ClientDataSet& currencies = records();
    if (currencies.state() == DataSetState::Browse)
        currencies.edit();
    // The position itself is stored, so moving or removing an entry of CurrencyEntries would
    // change the meaning of ids already saved.
    field(currencies, "CURRENCY_ID").setAsInteger(position);
}

void TfrCurrencyDetail::CheckBox1Click(bool checked)
{
    pnlMoneyTrans->setVisible(checked);
    if (!checked)
        return;
    // The rate and both bank lists are loaded afresh each time the panel opens, which also resets
    // the chosen banks. The two amounts keep what was typed before.
    edRate->setText(edCurren->text());
    fillBanks(dbluSrcBank);
    fillBanks(dbluDstBank);
    scrollIntoView(pnlMoneyTrans);
}

bool TfrCurrencyDetail::saveRecord()
{
    // A warning does not undo the save: the boxes are refreshed first, the text is shown, and the
    // result is still true.
    const QString warning = CurrencyRecord::SaveCurrency();
    recordChanged();
    if (!warning.isEmpty())
        Dialogs::instance().showMessage(DialogKind::Warning, {}, warning);
    return true;
}

void TfrCurrencyDetail::setButtons()
{
    // The base sets its own buttons first. Back and Delete are then offered only while no change
    // is pending, so neither can be used with unsaved edits.
    TRecordFrame::setButtons();
    btnBack->setEnabled(!pending());
    btnDelete->setEnabled(!pending());
}

void TfrCurrencyDetail::btnBackClick()
{
    SalesUi::SendBackCommand(this, CurrencyListCommand);
    // Handles the events still waiting in the queue before the click returns.
    QCoreApplication::processEvents();
}

void TfrCurrencyDetail::btnDeleteClick()
{
    CurrencyRecord::DeleteCurrency();
    recordChanged();
}

bool TfrCurrencyDetail::eventFilter(QObject* watched, QEvent* event)
{
    // The mouse press is watched as well as the focus, because clicking a box that already has the
    // focus sends no FocusIn. The event is passed on afterwards, so the box behaves as usual.
    if (watched == edLocAmount && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress))
        btnConvert->setEnabled(true);
    return TRecordFrame::eventFilter(watched, event);
}

void TfrCurrencyDetail::btnConvertClick()
{
    // Turned off before anything else, so a second click cannot write a second voucher. It also
    // stays off after an error, until the user goes back to the amount box.
    btnConvert->setEnabled(false);
    CurrencyPurchase::TPurchase purchase;
    purchase.CurrencyId = field(records(), "CURRENCY_ID").asInteger();
    purchase.SourceBank = dbluSrcBank->currentData().toInt();
    purchase.DestinationBank = dbluDstBank->currentData().toInt();
    // An amount that does not read as a number throws here, before the window is disabled and
    // before anything is written.
    purchase.Amount = typedAmount(edLocAmount);
    purchase.NewAmount = typedAmount(edNewAmuont);
    // The rate is passed on as typed, without the check the two amounts go through.
    purchase.RateText = edRate->text().trimmed();
    // The window is busy while the voucher is written.
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        // Runs at the end of the block even if writing the voucher throws, so the window cannot
        // stay disabled under a wait cursor. The block closes before the message below, which thus
        // appears over a window that is usable again.
        const auto idle = qScopeGuard([this] {
            QApplication::restoreOverrideCursor();
            setEnabled(true);
        });
        CurrencyPurchase::WriteCurrencyPurchaseVoucher(purchase);
    }
    Dialogs::instance().showMessage(DialogKind::Information, TranslateMessageText(QStringLiteral("PROGRESS...")),
                                    TranslateMessageText(QStringLiteral("Review and post the created journal voucher")));
}

void TfrCurrencyDetail::Button1Click()
{
    const int id = field(records(), "CURRENCY_ID").asInteger();
    // An id of 0 is the "Select" entry, so there is no currency to set a rate for and the click
    // ends silently.
    if (id <= 0)
        return;
    DialogSeam& dialogs = Dialogs::instance();
    if (!dialogs.askYesNo({}, TranslateMessageText(QStringLiteral("Sure to change the exchange rate?"))))
        return;
    const QString answer = dialogs.inputText(TranslateMessageText(QStringLiteral("Enter Rate")),
                                             TranslateMessageText(QStringLiteral("Enter a new exchange rate: ")), edCurren->text());
    // Here the rates are searched by CURRENCY_ID to get the ISO id that SetRate needs. If there is
    // no such row, the click ends and the answer is not even read.
    const QVariant iso = dmMain->cdsXchngRates->opened().lookup(QStringLiteral("CURRENCY_ID"), id, QStringLiteral("ISO_CURR_ID"));
    if (iso.isNull())
        return;
    // The answer is parsed before SetRate is entered, so text that is not a number raises the
    // error and leaves the old rate in place.
    ExchangeRateUpdate::SetRate(iso.toInt(), typedNumber(answer));
    recordChanged();
}

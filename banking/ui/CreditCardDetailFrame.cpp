/*
 * Edits one credit card on a tabbed page set, with its transactions and a small form for new
 * account categories. The constructor builds the controls and wires them to two data sources, one
 * for the card and one for the categories. A row change, or a change of CARD_TYPE or CARD_NO, runs
 * showCard, which sets the kind panels, the masked number and the category boxes. The card and
 * category sets belong to dmMain and are shared, so edits go through their Browse, Edit and Insert
 * states, and the destructor gives up a category left half entered.
 */
#include "banking/ui/CreditCardDetailFrame.h"

#include "banking/CreditCardImport.h"
#include "banking/CreditCards.h"
#include "banking/TransferSave.h"
#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "ledger/MainDm.h"
#include "ledger/ui/AccSearchForm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/LayoutDirection.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
constexpr int CardListCommand = 61;

ClientDataSet& cards()
{
    return *dmMain->cdsCreditCards;
}
}

TfrCreditCardDetail::TfrCreditCardDetail(QWidget* owner) : TMasterRecordFrame(cards(), owner)
{
    setObjectName(QStringLiteral("frCreditCardDetail"));
    // The lookup sets and the card set are opened before controls are bound to them. A missing set
    // is skipped, and one already open keeps its current row.
    for (ClientDataSet* list : {dmReport->cdsBankLu, dmReport->cdsAccNameLu, &cards()})
        if (list && !list->active())
            list->open();
    auto* body = new QVBoxLayout(Body());
    body->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(Body());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    body->addWidget(PageControl1);

    auto* info = new QWidget(PageControl1);
    info->setObjectName(QStringLiteral("tsCardInfo"));
    PageControl1->addTab(info, QStringLiteral("Credit card info"));
    auto* form = new QFormLayout(info);
    edDescription = SalesUi::Bound<DBEdit>(info, DataSource1, "edDescription", "DESCRIPTION");
    form->addRow(QStringLiteral("Card name"), edDescription);
    rgCardPayType = SalesUi::Bound<DBRadioGroup>(info, DataSource1, "rgCardPayType", "CARD_TYPE");
    rgCardPayType->setTitle(QStringLiteral("Card payment type"));
    rgCardPayType->setItems({QStringLiteral("Customer payment processing"), QStringLiteral("Company purchase payment")});
    // These strings are what CARD_TYPE holds, in the order of the captions above: "0" for customer
    // payments, "1" for company purchases. rgCardPayTypeClick relies on it when it reads any value
    // other than 0 as a purchase card.
    rgCardPayType->setValues({QStringLiteral("0"), QStringLiteral("1")});
    form->addRow(rgCardPayType);
    dbluAccount = SalesUi::Lookup(info, DataSource1, "dbluAccount", "ACCOUNT_ID", dmReport->cdsAccNameLu, "ID", "Title");
    // Lets eventFilter see the Delete key before the box does.
    dbluAccount->installEventFilter(this);
    BitBtn2 = new QPushButton(QStringLiteral("..."), info);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("Search accounts"));
    // Measures four dots for a caption of three and adds 16 pixels, so the button stays narrow but
    // fits its text in whatever font is in use.
    BitBtn2->setFixedWidth(BitBtn2->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    auto* account = new QHBoxLayout;
    account->addWidget(dbluAccount, 1);
    account->addWidget(BitBtn2);
    lblAccount = new QLabel(info);
    lblAccount->setObjectName(QStringLiteral("lblAccount"));
    form->addRow(lblAccount, account);

    pnlCardService = new QWidget(info);
    pnlCardService->setObjectName(QStringLiteral("pnlCardService"));
    auto* service = new QFormLayout(pnlCardService);
    service->setContentsMargins(0, 0, 0, 0);
    dbluBank = SalesUi::Lookup(pnlCardService, DataSource1, "dbluBank", "BANK_ID", dmReport->cdsBankLu, "BANK_ID", "NAME");
    service->addRow(QStringLiteral("Card Service Provider Bank"), dbluBank);
    service->addRow(new QLabel(QStringLiteral("Payment will be recorded against the assigned bank account. "), pnlCardService));
    edFeeRate = SalesUi::Bound<DBEdit>(pnlCardService, DataSource1, "edFeeRate", "FEE_RATE");
    service->addRow(QStringLiteral("Fee %"), edFeeRate);
    cbDebitCard = SalesUi::Bound<DBCheckBox>(pnlCardService, DataSource1, "cbDebitCard", "DEBIT_CARD");
    cbDebitCard->setText(QStringLiteral("Debit card"));
    service->addRow(cbDebitCard);
    form->addRow(pnlCardService);

    pnlOwnCard = new QWidget(info);
    pnlOwnCard->setObjectName(QStringLiteral("pnlOwnCard"));
    auto* own = new QFormLayout(pnlOwnCard);
    own->setContentsMargins(0, 0, 0, 0);
    // The whole number is typed here and never stored: the card keeps its
    // last four digits.
    edCardNo = new QLineEdit(pnlOwnCard);
    edCardNo->setObjectName(QStringLiteral("edCardNo"));
    keepLeftToRight(edCardNo); // "**** 1234" as it reads in English
    own->addRow(QStringLiteral("Card no"), edCardNo);
    edLimit = SalesUi::Bound<DBEdit>(pnlOwnCard, DataSource1, "edLimit", "LIMIT");
    own->addRow(QStringLiteral("Limit"), edLimit);
    edExpireDate = SalesUi::Bound<DBEdit>(pnlOwnCard, DataSource1, "edExpireDate", "EXPIRE_DATE");
    own->addRow(QStringLiteral("Expire date"), edExpireDate);
    form->addRow(pnlOwnCard);

    auto* transactions = new QWidget(PageControl1);
    transactions->setObjectName(QStringLiteral("tsTransactions"));
    PageControl1->addTab(transactions, QStringLiteral("transactions"));
    grdTransactions = new QTableWidget(0, 4, transactions);
    grdTransactions->setObjectName(QStringLiteral("grdTransactions"));
    grdTransactions->setHorizontalHeaderLabels(
        {QStringLiteral("Date"), QStringLiteral("Description"), QStringLiteral("Amount"), QStringLiteral("Statement")});
    grdTransactions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTransactions->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    (new QVBoxLayout(transactions))->addWidget(grdTransactions);

    auto* accountsPage = new QWidget(PageControl1);
    accountsPage->setObjectName(QStringLiteral("tsAccounts"));
    PageControl1->addTab(accountsPage, QStringLiteral("Accounts"));
    auto* categoryForm = new QFormLayout(accountsPage);
    auto* categorySource = new DataSource(&dmMain->cdsFinancial->opened(), this);
    // The buttons and boxes depend on whether the category set is in Insert, so they are set again
    // whenever that state changes, whoever changed it.
    categorySource->onStateChange = [this](DataSource&) { setCategoryBoxes(); };
    // The boxes show the category being added, or the one just saved.
    pnlCategory = new QWidget(accountsPage);
    pnlCategory->setObjectName(QStringLiteral("pnlCategory"));
    auto* category = new QFormLayout(pnlCategory);
    category->setContentsMargins(0, 0, 0, 0);
    edCategoryId = SalesUi::Bound<DBEdit>(pnlCategory, categorySource, "edCategoryId", "FINANCIAL_ID");
    category->addRow(QStringLiteral("Category number"), edCategoryId);
    edCategoryName = SalesUi::Bound<DBEdit>(pnlCategory, categorySource, "edCategoryName", "DESCRIPTION");
    category->addRow(QStringLiteral("Description"), edCategoryName);
    categoryForm->addRow(pnlCategory);
    Button4 = new QPushButton(QStringLiteral("New Account"), accountsPage);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button7 = new QPushButton(QStringLiteral("Save"), accountsPage);
    Button7->setObjectName(QStringLiteral("Button7"));
    auto* categoryButtons = new QHBoxLayout;
    categoryButtons->addWidget(Button4);
    categoryButtons->addWidget(Button7);
    categoryButtons->addStretch();
    categoryForm->addRow(categoryButtons);
    setCategoryBoxes();
    connect(Button4, &QPushButton::clicked, this, [this] { runFormAction([this] { Button4Click(); }); });
    connect(Button7, &QPushButton::clicked, this, [this] { runFormAction([this] { Button7Click(); }); });

    // idClicked comes from a click and not from the group being set by the data, which is why this
    // path can pass true for ByUser.
    if (auto* kinds = rgCardPayType->findChild<QButtonGroup*>())
        connect(kinds, &QButtonGroup::idClicked, this, [this] { runFormAction([this] { rgCardPayTypeClick(true); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { runFormAction([this] { BitBtn2Click(); }); });
    // Qt sends editingFinished on Enter and again when the box loses focus. The modified flag
    // tested in the handler keeps the second signal from taking the same number twice.
    connect(edCardNo, &QLineEdit::editingFinished, this, [this] { runFormAction([this] { edCardNoEditingFinished(); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { showTransactions(); });
    // A row shown (or its kind changed) sets the kind panels.
    const auto buttons = DataSource1->onDataChange;
    DataSource1->onDataChange = [this, buttons](DataSource& source, const Field* field) {
        buttons(source, field);
        // No field means the whole row may have changed. Of the single fields only these two
        // affect what showCard draws; an edit of the limit, for example, does not run the
        // transactions query again.
        if (!field || field->fieldName() == QLatin1String("CARD_TYPE") || field->fieldName() == QLatin1String("CARD_NO"))
            showCard();
    };
    btnImport = new QPushButton(QStringLiteral("&Import"), this);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    if (auto* buttons = findChild<QHBoxLayout*>(QStringLiteral("buttons")))
        buttons->insertWidget(1, btnImport);
    connect(btnImport, &QPushButton::clicked, this, [this] { runFormAction([this] { btnImportClick(); }); });
    FrameWi = 640;
    FrameHi = 460;
    FinishConstruction();
    EnableSaveWithoutRows();
    // Comes last because it touches controls from all the pages, which must exist by now.
    showCard();
}

TfrCreditCardDetail::~TfrCreditCardDetail()
{
    ClientDataSet& categories = *dmMain->cdsFinancial;
    // The category set outlives this frame. Without the cancel, an unfinished new category would
    // stay open in it for the next user of the set.
    if (categories.state() == DataSetState::Insert)
        categories.cancel();
}

// The category boxes take a new category only.
void TfrCreditCardDetail::setCategoryBoxes()
{
    // New Account and Save are never enabled together: while a category is being added only Save
    // is, otherwise only New Account, and that only if editing is allowed. After a save the panel
    // stays visible through m_categorySaved, but its boxes are disabled.
    const bool adding = dmMain->cdsFinancial->state() == DataSetState::Insert;
    pnlCategory->setVisible(adding || m_categorySaved);
    edCategoryId->setEnabled(adding);
    edCategoryName->setEnabled(adding);
    Button4->setEnabled(!adding && EditingIsAllowed);
    Button7->setEnabled(adding);
}

void TfrCreditCardDetail::Button4Click()
{
    NewCardCategory();
    // The box can take the focus only once it is enabled, which setCategoryBoxes does when the set
    // enters Insert; the new category must therefore be started first.
    edCategoryId->setFocus();
}

void TfrCreditCardDetail::Button7Click()
{
    const qint64 account = SaveCardCategoryAccount();
    // Set only after the save has returned, so an exception from it leaves the flag as it was. It
    // must be set before setCategoryBoxes runs below, or the panel would be hidden as soon as the
    // set leaves Insert.
    m_categorySaved = true;
    // The new account is passed to the name lookup so that the card's account box can offer it. A
    // lookup that is missing or closed is left alone.
    if (dmReport->cdsAccNameLu && dmReport->cdsAccNameLu->active())
        dmReport->UpdateGlAccountLookup(account);
    setCategoryBoxes();
}

void TfrCreditCardDetail::showCard()
{
    // False, because showing a row is not a choice by the user: the panels follow the data and no
    // field is changed.
    rgCardPayTypeClick(false);
    const ClientDataSet& c = cards();
    // A card being inserted counts as a row even when the set holds no others. Without an active
    // set or a row, the field is not read and the number is taken as empty.
    const QString tail = c.active() && (c.hasRows() || c.state() == DataSetState::Insert)
                             ? c.fieldByName(QStringLiteral("CARD_NO")).asString()
                             : QString();
    // setText also clears the box's modified flag, so the mask shown here is not later mistaken
    // for a typed number.
    edCardNo->setText(MaskedCardNumber(tail));
    edCardNo->setReadOnly(!EditingIsAllowed);
    setCategoryBoxes();
    // Index 1 is the transactions page. The query runs here only while that page is in front;
    // otherwise the rows are loaded when the user changes to it.
    if (PageControl1->currentIndex() == 1)
        showTransactions();
}

void TfrCreditCardDetail::rgCardPayTypeClick(bool ByUser)
{
    if (ByUser)
        CardKindChosen();
    const ClientDataSet& c = cards();
    const bool rows = c.active() && (c.hasRows() || c.state() == DataSetState::Insert);
    // With no row to read, the frame falls back to the purchase layout. With a row, CARD_TYPE 0
    // gives the fee account caption and the service panel, and 1 gives the payable account caption
    // and the own-card panel. Just one of the two panels is shown at a time.
    const bool purchase = !rows || c.fieldByName(QStringLiteral("CARD_TYPE")).asInteger() != 0;
    lblAccount->setText(captionText(purchase ? QStringLiteral("Card payable account")
                                             : QStringLiteral("Fee expense account (Select any account)")));
    pnlOwnCard->setVisible(purchase);
    pnlCardService->setVisible(!purchase);
}

void TfrCreditCardDetail::edCardNoEditingFinished()
{
    // Only text the user has changed goes on. An untouched "**** 1234" stops here, so the mask
    // itself is never handed over as a card number.
    if (!edCardNo->isModified() || !EditingIsAllowed)
        return;
    // Cleared before the number is processed, so a repeated call, from the lost focus or from
    // MayUpdate, finds nothing left to do. The box is then filled from the field, which replaces
    // the typed digits with the masked form.
    edCardNo->setModified(false);
    CardNumberTyped(edCardNo->text());
    edCardNo->setText(MaskedCardNumber(cards().fieldByName(QStringLiteral("CARD_NO")).asString()));
}

// The card-book rows of the card, newest first.
void TfrCreditCardDetail::showTransactions()
{
    // Emptied before the checks below, so that the rows of the card shown before do not stay when
    // there is no card to query.
    grdTransactions->setRowCount(0);
    const ClientDataSet& c = cards();
    if (!c.active() || !c.hasRows())
        return;
    // ENTRY_ID settles the order of rows with the same date, so the later entry of a day comes
    // first.
    DbQuery rows(dmMis->sqlConn, QStringLiteral("SELECT TRANS_DATE, DESCRIPTION, AMOUNT, STATEMENT_ID FROM CARD_BOOK"
                                                " WHERE CARD_ID = :CARD ORDER BY TRANS_DATE DESC, ENTRY_ID DESC"));
    rows.setParam(QStringLiteral("CARD"), c.fieldByName(QStringLiteral("CARD_ID")).value());
    for (rows.open(); !rows.eof(); rows.next()) {
        const int row = grdTransactions->rowCount();
        grdTransactions->insertRow(row);
        // The C locale keeps the digits and the layout the same whatever the interface language: 5
        // March 2024 reads 05/03/2024.
        const QStringList texts{QLocale::c().toString(rows.value(0).toDate(), QStringLiteral("dd/MM/yyyy")),
                                rows.value(1).toString(), FieldValue::figureText(moneyOf(rows.value(2))), rows.value(3).toString()};
        for (int column = 0; column < texts.size(); ++column)
            grdTransactions->setItem(row, column, new QTableWidgetItem(texts[column]));
    }
    grdTransactions->resizeColumnsToContents();
}

void TfrCreditCardDetail::BitBtn2Click()
{
    int category = 0;
    qint64 account = 0;
    // Nothing is touched when editing is not allowed or the search ends without a pick. Only the
    // account is stored; the category is filled because the call needs a place for it.
    if (!EditingIsAllowed || !PickCategoryAccount(category, account))
        return;
    ClientDataSet& records = DataSet();
    // A field can be set only while the record is in Edit or Insert. Edit is started from Browse
    // alone, so a new card stays in Insert.
    if (records.state() == DataSetState::Browse)
        records.edit();
    records.fieldByName(QStringLiteral("ACCOUNT_ID")).setValue(account);
}

// The Delete key clears the card's account.
bool TfrCreditCardDetail::eventFilter(QObject* watched, QEvent* event)
{
    // The key is handled only when editing is allowed; in all other cases the event goes on to the
    // base class. Returning true ends its handling here, so the combo box does not act on the same
    // key press.
    if (watched == dbluAccount && event->type() == QEvent::KeyPress && EditingIsAllowed
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        ClientDataSet& records = DataSet();
        if (records.state() == DataSetState::Browse)
            records.edit();
        records.fieldByName(QStringLiteral("ACCOUNT_ID")).clear();
        return true;
    }
    return TMasterRecordFrame::eventFilter(watched, event);
}

bool TfrCreditCardDetail::DecideEditingIsAllowed()
{
    return CardEditingAllowed();
}

bool TfrCreditCardDetail::MayUpdate()
{
    // The right is checked before anything else. Without it the user is told, the pending changes
    // are cancelled, and false stops the update.
    if (!EditingIsAllowed) {
        ShowTranslatedMessage(QStringLiteral("This record can not be modified"));
        btnCancelClick(false);
        return false;
    }
    // The number box may still have the focus when Update is triggered, its text not yet taken
    // over. This brings it into the record before CreditCardComplete checks the card; if it was
    // already taken, the call does nothing.
    edCardNoEditingFinished();
    return CreditCardComplete();
}

int TfrCreditCardDetail::BackCommand() const
{
    return CardListCommand;
}

void TfrCreditCardDetail::btnImportClick(const QString& fileName)
{
    // An enabled Update button is the sign of unsaved changes. The two callbacks save or drop them
    // through the normal button handlers, and a false result ends the import before a file is
    // asked for.
    if (!SalesUi::SettleChangesBeforeImport(btnUpdate->isEnabled(), cards(), [this] { btnUpdateClick(false); },
                                            [this] { btnCancelClick(false); }))
        return;
    // A name given by the caller skips the file dialog. If the name is still empty after the
    // dialog, the import ends without a message.
    QString file = fileName;
    if (file.isEmpty())
        file = SalesUi::PickDataPacketFile("Import cards");
    if (file.isEmpty())
        return;
    const CreditCardImport::Result result = CreditCardImport::ImportCards(file);
    // One refused row is enough for the warning, which names the file listing the refused rows.
    // The count of cards taken is shown only when none was refused.
    if (result.rejected > 0)
        Dialogs::instance().showMessage(DialogKind::Warning, {},
                                        TranslateMessageText(QStringLiteral("No card was imported. The refused rows and their reasons are in:"))
                                            + QLatin1Char('\n') + result.rejectedFile);
    else
        Dialogs::instance().showMessage(DialogKind::Information, {},
                                        TranslateMessageText(QStringLiteral("Cards imported: ")) + QString::number(result.taken));
    SetBtns();
}

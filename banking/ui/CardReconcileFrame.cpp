/*
 * Matches a credit card's entries to its statements, then posts or deletes a statement. Data runs
 * from card to statement to items through shared dmMain datasets: choosing a card reloads the
 * statements, and readItems then reloads the items and settles what may be edited. The "none
 * statement items" button switches the grid to a second view, where entries on no statement are
 * picked from dmMis->cdsGen and added to one. Statement changes are saved before item changes.
 * SetBtns works out the buttons from the state of the datasets and runs whenever that state
 * changes.
 */
#include "banking/ui/CardReconcileFrame.h"

#include "banking/CardStatementPosting.h"
#include "banking/ui/BankBookFrame.h"
#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/DateText.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "sales/ui/SalesUi.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/MainAccForm.h"
#include "startup/MisDm.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int CreditCardListCommand = 61;

ClientDataSet& creditCards()
{
    return *dmMain->cdsCreditCards;
}
ClientDataSet& statements()
{
    return *dmMain->cdsCardStatements;
}
ClientDataSet& items()
{
    return *dmMain->cdsStatementItems;
}
// A general-purpose dataset whose query is set on each use, so its rows mean unassigned entries
// only between the open and the close in btnNotAddedClick.
ClientDataSet& unassigned()
{
    return *dmMis->cdsGen;
}

// A closed set has nothing pending.
bool pending(ClientDataSet& set)
{
    return set.active() && set.hasPendingChanges();
}

// Either way the rows are read afresh; callers drop pending changes first.
void reopen(ClientDataSet& set)
{
    set.active() ? set.refresh() : set.open();
}

void dropChanges(ClientDataSet& set)
{
    if (!set.active())
        return;
    // The row in edit is given up first, then the changes already stored in the set but not
    // applied.
    set.cancel();
    set.cancelUpdates();
}

// Posts and applies; a refused apply asks whether to drop what is pending.
void saveOrAsk(ClientDataSet& set)
{
    if (!set.active())
        return;
    // Closes a row still in edit, so that the count below includes it.
    set.checkBrowseMode();
    // Not a single error is tolerated, and a result of 0 means everything was written.
    if (set.changeCount() == 0 || set.applyUpdates(0) == 0)
        return;
    // After "No" the changes stay in the set, so the user can correct them; saveStatement notices
    // this by the change count.
    if (Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Updates failed. do you want to cancel?"))))
        set.cancelUpdates();
}
}

TfrCardReconcile::TfrCardReconcile(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frCardReconcile"));
    creditCards().opened();
    dbluCard = new QComboBox(this);
    dbluCard->setObjectName(QStringLiteral("dbluCard"));
    dbluCard->setMinimumContentsLength(20);
    const Field& cardName = creditCards().fieldByName(QStringLiteral("DESCRIPTION"));
    const Field& cardKey = creditCards().fieldByName(QStringLiteral("CARD_ID"));
    // Rows are read by number, counted from 1, without moving the set, because its current card is
    // used below to preselect the box.
    for (int recNo = 1; recNo <= creditCards().recordCount(); ++recNo)
        dbluCard->addItem(creditCards().valueAt(recNo, cardName).toString(), creditCards().valueAt(recNo, cardKey));
    dbluStatement = new QComboBox(this);
    dbluStatement->setObjectName(QStringLiteral("dbluStatement"));
    dbluStatement->setMinimumContentsLength(12);
    btnNotAdded = BankFrames::Button(this, "btnNotAdded", "Show none statement items");
    btnNotAdded->setCheckable(true);
    // Checked means the statement's items are shown, unchecked means entries are being added. The
    // first view needs this set before anything asks addingView.
    btnNotAdded->setChecked(true);
    btnAdd = BankFrames::Button(this, "btnAdd", "Add selected items to statement");
    btnAdd->setEnabled(false);
    lblStatus = new QLabel(QStringLiteral("POSTED"), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; }"));

    m_statement = new DataSource(&statements(), this);
    auto* panel = new QGridLayout;
    const struct {
        const char* name;
        const char* field;
        const char* caption;
    } boxes[] = {{"edStatementId", "STATEMENT_ID", "Statement id"}, {"edStDate", "ST_DATE", "Statement date"},
                 {"edDueDate", "DUE_DATE", "Due date"},              {"edTotal", "TOTAL", "Total"},
                 {"edTotalTax", "TOTAL_TAX", "Total tax"},           {"edFees", "FEES", "Fees"},
                 {"edCharges", "CHARGES", "Charges"},                {"edAmountPaid", "AMOUNT_PAID", "Amount paid"}};
    // Eight boxes in rows of four, each with a caption column and a box column: "Fees" is place 5,
    // so it goes to row 1, columns 2 and 3.
    int place = 0;
    for (const auto& box : boxes) {
        auto* edit = SalesUi::Bound<DBEdit>(this, m_statement, box.name, box.field);
        // Only the first box, the statement's key, is read-only, so the key must stay first in the
        // table.
        edit->setReadOnly(place == 0);
        panel->addWidget(new QLabel(QString::fromLatin1(box.caption), this), place / 4, (place % 4) * 2);
        panel->addWidget(edit, place / 4, (place % 4) * 2 + 1);
        ++place;
    }
    btnNew = BankFrames::Button(this, "btnNew", "&New statement");
    btnNew->setEnabled(false);
    btnUpdateState = BankFrames::Button(this, "btnUpdateState", "&Update");
    btnAbort = BankFrames::Button(this, "btnAbort", "&Cancel");
    auto* note = new QLabel(QStringLiteral("POSTING: The amount will be removed from the account and the local currency amount will be"
                                           " added to the local currency account of the credit card"),
                            this);
    note->setWordWrap(true);

    m_items = new DataSource(&items(), this);
    m_unassigned = new DataSource(&unassigned(), this);
    ItemsGrid = new DBGrid(this);
    ItemsGrid->setObjectName(QStringLiteral("ItemsGrid"));
    ItemsGrid->setDataSource(m_items);
    ItemsGrid->setOptions(DBGrid::Option::Editing | DBGrid::Option::Titles);
    for (const auto& [field, title] :
         {std::pair("ENTRY_ID", "Entry"), std::pair("TRANS_DATE", "Date"), std::pair("VOUCHER_ID", "Voucher"),
          std::pair("DESCRIPTION", "Description"), std::pair("AMOUNT", "Amount"), std::pair("Currency", "Currency"),
          std::pair("XCHNG_RATE", "Exchange rate"), std::pair("CARD_FEE", "FEE"), std::pair("CARD_FEE_TAX", "FEE TAX"),
          std::pair("TOTAL_AMOUNT", "Local total")}) {
        GridColumn& column = ItemsGrid->columns().add(QString::fromLatin1(field));
        column.setTitle(QString::fromLatin1(title));
        const QString name = QString::fromLatin1(field);
        // The keys and the currency name are shown but can't be typed over; the other columns are
        // open to editing while the set itself allows it.
        column.setReadOnly(name == QLatin1String("ENTRY_ID") || name == QLatin1String("VOUCHER_ID")
                           || name == QLatin1String("Currency"));
    }

    btnBack = BankFrames::Button(this, "btnBack", "&Back");
    btnUpdate = BankFrames::Button(this, "btnUpdate", "&Update statement items");
    btnCancel = BankFrames::Button(this, "btnCancel", "&Cancel  statement items");
    btnPost = BankFrames::Button(this, "btnPost", "&Post");
    btnNewItem = BankFrames::Button(this, "btnNewItem", "&New");
    btnDelete = BankFrames::Button(this, "btnDelete", "&Delete");

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("card"), this));
    top->addWidget(dbluCard);
    top->addWidget(new QLabel(QStringLiteral("statement"), this));
    top->addWidget(dbluStatement);
    top->addWidget(btnNotAdded);
    top->addWidget(btnAdd);
    top->addStretch();
    top->addWidget(lblStatus);
    auto* panelButtons = new QHBoxLayout;
    panelButtons->addWidget(btnNew);
    panelButtons->addWidget(btnUpdateState);
    panelButtons->addWidget(btnAbort);
    panelButtons->addWidget(note, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnBack);
    bottom->addStretch();
    for (QPushButton* b : {btnUpdate, btnCancel, btnPost, btnNewItem, btnDelete})
        bottom->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(panel);
    layout->addLayout(panelButtons);
    layout->addWidget(ItemsGrid, 1);
    layout->addLayout(bottom);

    // Takes handlers without arguments; btnNotAddedClick has one and is connected on its own
    // above.
    const auto on = [this](QPushButton* b, void (TfrCardReconcile::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { runFormAction([this, handler] { (this->*handler)(); }); });
    };
    connect(dbluCard, &QComboBox::activated, this, [this] { runFormAction([this] { dbluCardClick(); }); });
    // Sent on the user's choice only, so fillStatements can refill the box without starting a
    // reload.
    connect(dbluStatement, &QComboBox::activated, this, [this] { runFormAction([this] { dbluStatementClick(); }); });
    connect(btnNotAdded, &QPushButton::clicked, this, [this] { runFormAction([this] { btnNotAddedClick(true); }); });
    on(btnAdd, &TfrCardReconcile::btnAddClick);
    on(btnNew, &TfrCardReconcile::btnNewClick);
    on(btnUpdateState, &TfrCardReconcile::btnUpdateStateClick);
    on(btnAbort, &TfrCardReconcile::btnAbortClick);
    on(btnNewItem, &TfrCardReconcile::btnNewItemClick);
    on(btnUpdate, &TfrCardReconcile::btnUpdateClick);
    on(btnCancel, &TfrCardReconcile::btnCancelClick);
    on(btnPost, &TfrCardReconcile::btnPostClick);
    on(btnDelete, &TfrCardReconcile::btnDeleteClick);
    on(btnBack, &TfrCardReconcile::btnBackClick);
    ItemsGrid->onEnter = [this](DBGrid&) { runFormAction([this] { ItemsGridEnter(); }); };
    // The unassigned rows are not watched; btnNotAddedClick calls SetBtns itself after loading
    // them.
    for (DataSource* source : {m_statement, m_items}) {
        source->onStateChange = [this](DataSource&) { SetBtns(); };
        source->onDataChange = [this](DataSource&, const Field*) { SetBtns(); };
    }

    // Until here the dataset callbacks reach a SetBtns that returns at once.
    m_built = true;
    if (dbluCard->count() > 0) {
        // Starts on the card the shared set already stands on, or on the first one if it isn't in
        // the box. Setting the index sends no activated signal, so the handler is called directly.
        const int current = dbluCard->findData(creditCards().fieldByName(QStringLiteral("CARD_ID")).value());
        dbluCard->setCurrentIndex(current >= 0 ? current : 0);
        dbluCardClick();
    }
    SetBtns();
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

TfrCardReconcile::~TfrCardReconcile()
{
    // Leaves the general-purpose dataset closed for its next user.
    if (unassigned().active())
        unassigned().close();
}

bool TfrCardReconcile::addingView() const
{
    return !btnNotAdded->isChecked();
}

// Returns 0 when there is no statement, and callers treat 0 as "none".
qint64 TfrCardReconcile::currentStatement() const
{
    ClientDataSet& set = statements();
    if (!set.active() || set.isEmpty())
        return 0;
    return set.fieldByName(QStringLiteral("STATEMENT_ID")).asLargeInt();
}

// Rebuilds the box and selects the given statement. Only the box moves; the dataset stays where it
// is.
void TfrCardReconcile::fillStatements(qint64 show)
{
    ClientDataSet& set = statements();
    dbluStatement->clear();
    const Field& date = set.fieldByName(QStringLiteral("ST_DATE"));
    const Field& key = set.fieldByName(QStringLiteral("STATEMENT_ID"));
    const Field& posted = set.fieldByName(QStringLiteral("POSTED"));
    for (int recNo = 1; recNo <= set.recordCount(); ++recNo) {
        // Posted statements can't take more items, so they are left out of the adding view. The
        // box's positions then differ from the record numbers, which is why each entry carries its
        // key.
        if (addingView() && set.valueAt(recNo, posted).toInt() == 1)
            continue;
        dbluStatement->addItem(DateText::formatDate(set.valueAt(recNo, date).toDate()), set.valueAt(recNo, key));
    }
    const int index = dbluStatement->findData(show);
    // A statement that isn't in the box falls back to the first entry, and an empty box to no
    // selection.
    dbluStatement->setCurrentIndex(index >= 0 ? index : (dbluStatement->count() > 0 ? 0 : -1));
}

void TfrCardReconcile::readItems()
{
    const qint64 statement = currentStatement();
    const bool posted = statement != 0 && statements().fieldByName(QStringLiteral("POSTED")).asInteger() == 1;
    // With no statement, posted is false, and the permission is decided on that alone.
    EditingIsAllowed = CardStatementPosting::StatementMayBeEdited(posted);
    dropChanges(items());
    // The lock of the previous statement is lifted for the reload, then both sets are locked or
    // opened by the new permission.
    items().setReadOnly(false);
    reopen(items());
    statements().setReadOnly(!EditingIsAllowed);
    items().setReadOnly(!EditingIsAllowed);
    SetBtns();
}

void TfrCardReconcile::dbluCardClick()
{
    const QVariant card = dbluCard->currentData();
    // An empty box gives an invalid value. Otherwise locate also moves the card set, whose current
    // row later supplies the account for new items.
    if (!card.isValid() || !creditCards().locate(QStringLiteral("CARD_ID"), card))
        throw AppError(TranslateMessageText(QStringLiteral("Credit card was not found")));
    dropChanges(items());
    showCardStatements();
}

void TfrCardReconcile::showCardStatements()
{
    // The order matters: pending changes go before the reload, the first row is chosen before the
    // box is filled from it, and the items come last because they depend on the current statement.
    dropChanges(statements());
    statements().setReadOnly(false);
    reopen(statements());
    statements().first();
    fillStatements(currentStatement());
    readItems();
}

void TfrCardReconcile::dbluStatementClick()
{
    const QVariant statement = dbluStatement->currentData();
    if (!statement.isValid())
        return;
    // Must run before locate leaves the statement. The user is told that the changes go, not
    // asked.
    if (pending(items()) || statements().changeCount() > 0) {
        ShowTranslatedMessage(QStringLiteral("Changes were made but not saved, Changes will be canceled You may need to go back to the"
                                             " last edited record and correct any error"));
        dropChanges(items());
        dropChanges(statements());
    }
    statements().locate(QStringLiteral("STATEMENT_ID"), statement);
    readItems();
}

void TfrCardReconcile::ItemsGridEnter()
{
    // Without a card there is nothing to enter, so the focus goes back to the card box.
    if (dbluCard->currentIndex() < 0) {
        dbluCard->setFocus();
        return;
    }
    // Only a statement still in edit raises the question. "No" keeps the edit and sends the focus
    // back to the statement's own Update button.
    if (!statements().editing())
        return;
    if (Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Statement was modified. Do you want to save"))))
        saveStatement();
    else
        btnUpdateState->setFocus();
}

void TfrCardReconcile::btnNotAddedClick(bool userClicked)
{
    // The button has already flipped when this runs, so addingView gives the view to switch to.
    // Here that is back to the items: the unassigned rows are closed, the card box is freed and
    // the posted statements return to the list.
    if (!addingView()) {
        unassigned().close();
        ItemsGrid->setDataSource(m_items);
        ItemsGrid->setOptions(DBGrid::Option::Editing | DBGrid::Option::Titles);
        btnNotAdded->setText(captionText(QStringLiteral("Show none statement items")));
        btnAdd->setEnabled(false);
        dbluCard->setEnabled(true);
        btnNew->setEnabled(false);
        fillStatements(currentStatement());
        readItems();
        return;
    }
    dropChanges(items());
    ClientDataSet& rows = unassigned();
    // Closed before its query is replaced, then opened with the new text and card.
    rows.close();
    // An entry without a statement number is one not yet on any statement; the card limits it to
    // the one shown.
    dmMis->qGen->setSql(QStringLiteral("SELECT * FROM CARD_BOOK WHERE STATEMENT_ID IS NULL AND CARD_ID = :CARD_ID ORDER BY ENTRY_ID"));
    rows.setParam(QStringLiteral("CARD_ID"), dbluCard->currentData());
    rows.open();
    // The rows are only ticked here, never edited.
    rows.setReadOnly(true);
    ItemsGrid->setDataSource(m_unassigned);
    // Selecting whole rows, several at a time, is what btnAddClick reads the choice from.
    ItemsGrid->setOptions(DBGrid::Option::RowSelect | DBGrid::Option::MultiSelect | DBGrid::Option::Titles);
    btnNotAdded->setText(captionText(QStringLiteral("Cancel adding items")));
    btnAdd->setEnabled(!rows.isEmpty());
    // The rows belong to this card, so it can't be changed until the view is left.
    dbluCard->setEnabled(false);
    btnNew->setEnabled(true);
    fillStatements(currentStatement());
    SetBtns();
    if (userClicked)
        ShowTranslatedMessage(QStringLiteral("Select rows that belong to this card statement then press on (Add selected items to statement)"
                                             " button"));
}

void TfrCardReconcile::btnAddClick()
{
    ClientDataSet& rows = unassigned();
    QList<qint64> chosen;
    // A single row is taken without being selected; with two or more, only the selected ones
    // count.
    if (rows.recordCount() == 1) {
        chosen << rows.fieldByName(QStringLiteral("ENTRY_ID")).asLargeInt();
    } else {
        // Each selected row is a bookmark, turned into a record number and then into its entry
        // key.
        for (const Bookmark& mark : ItemsGrid->selectedRows())
            chosen << rows.valueAt(rows.recNoOf(mark), rows.fieldByName(QStringLiteral("ENTRY_ID"))).toLongLong();
    }
    if (!chosen.isEmpty()) {
        // Taken from the box, not from the dataset: if the set stands on a posted statement, the
        // box has left that out and shows another.
        qint64 statement = dbluStatement->currentData().toLongLong();
        // No open statement to add to, so one is made and saved first, since the entries need its
        // key. If the save is refused, the adding view stays as it is.
        if (statement == 0) {
            btnNewClick();
            if (!saveStatement())
                return;
            statement = currentStatement();
        }
        if (CardStatementPosting::AddItemsToStatement(statement, chosen) > 0)
            ShowTranslatedMessage(QStringLiteral("The exact amount has to be entered in \"local total\""));
        statements().locate(QStringLiteral("STATEMENT_ID"), statement);
    }
    // Checking the button from code sends no clicked signal, so the switch back to the items is
    // called by hand, without the hint.
    btnNotAdded->setChecked(true);
    btnNotAddedClick(false);
}

void TfrCardReconcile::btnNewClick()
{
    // readItems may have locked the set for a posted statement, and a new row could not be
    // inserted then.
    statements().setReadOnly(false);
    statements().insert();
    statements().fieldByName(QStringLiteral("CARD_ID")).setValue(dbluCard->currentData());
    SetBtns();
}

// Returns true when nothing is left pending, which includes the case that nothing had changed. The
// key is read first so the box and the set can return to the same statement afterwards.
bool TfrCardReconcile::saveStatement()
{
    ClientDataSet& set = statements();
    const qint64 statement = currentStatement();
    saveOrAsk(set);
    // What is still counted here was refused and kept by the user, so the caller must not go on.
    if (set.changeCount() > 0)
        return false;
    // The box shows statement dates, and the date may be what was edited.
    fillStatements(statement);
    set.locate(QStringLiteral("STATEMENT_ID"), statement);
    return true;
}

void TfrCardReconcile::btnUpdateStateClick()
{
    saveStatement();
    readItems();
}

void TfrCardReconcile::btnAbortClick()
{
    // Items go before the statement they belong to; the rest then shows whichever statement is
    // current once an unsaved new one has gone.
    dropChanges(items());
    dropChanges(statements());
    fillStatements(currentStatement());
    readItems();
}

void TfrCardReconcile::btnNewItemClick()
{
    ClientDataSet& set = items();
    set.append();
    set.fieldByName(QStringLiteral("CARD_ID")).setValue(dbluCard->currentData());
    // Booked on the card's own account, which the statement's posting
    // moves it out of.
    set.fieldByName(QStringLiteral("ACCOUNT_ID")).setValue(creditCards().fieldByName(QStringLiteral("ACCOUNT_ID")).value());
    set.fieldByName(QStringLiteral("DESCRIPTION")).setAsString(QString());
    // Starts at zero; the user types the real amount into the grid.
    set.fieldByName(QStringLiteral("AMOUNT")).setAsMoney(Money());
    // Stored in the set at once, not yet applied, so the item counts as pending: New goes off and
    // the items' Update and Cancel come on.
    set.post();
}

void TfrCardReconcile::btnUpdateClick()
{
    // The statement goes first and a failure stops the items. btnUpdateStateClick would not do
    // here, because its readItems drops the very item changes about to be saved.
    if (!saveStatement())
        return;
    saveOrAsk(items());
    SetBtns();
}

void TfrCardReconcile::btnCancelClick()
{
    ClientDataSet& set = items();
    // With stored changes all of them are dropped; with none, only the row in edit is given up.
    if (set.changeCount() > 0)
        set.cancelUpdates();
    else
        set.cancel();
    SetBtns();
}

void TfrCardReconcile::btnPostClick()
{
    ClientDataSet& set = statements();
    // Only the statement is checked, since SetBtns keeps Post off while items are pending.
    if (pending(set)) {
        if (Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Changes were made. Do you want to save them?"))))
            saveStatement();
        else
            dropChanges(set);
    }
    if (!Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("You will not be able to make modification after posting."
                                                                              " Continue?"))))
        return;
    // Read after any save or cancel above, and kept to find the row again after the refresh.
    const qint64 statement = currentStatement();
    CardStatementPosting::PostCardStatement(statement);
    // The refresh brings in the new POSTED value, and readItems then works out the lock from it.
    set.setReadOnly(false);
    set.refresh();
    set.locate(QStringLiteral("STATEMENT_ID"), statement);
    readItems();
}

void TfrCardReconcile::btnDeleteClick()
{
    const qint64 statement = currentStatement();
    if (statement == 0
        || !Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Do you want to delete this statement?"))))
        return;
    CardStatementPosting::DeleteStatement(statement);
    // The deleted row was the current one, so the card's whole list is loaded again from its first
    // statement.
    showCardStatements();
}

void TfrCardReconcile::btnBackClick()
{
    // Returns to the card list only if that is what the main window shows; without a main window
    // the frames are simply closed.
    const bool fromCardList = fmMainAcc && FrameRegistry::ClassOf(fmMainAcc->MainFrame) == QLatin1String("TfrCreditCards");
    SalesUi::SendBackCommand(this, fromCardList ? CreditCardListCommand : SalesUi::CloseFramesCommand);
}

// Returns true if the frame may close. "Yes" saves the statement and the items, and closing is
// still refused if either has something left; "No" drops both; "Cancel" stays.
bool TfrCardReconcile::OkToClose()
{
    if (!pending(items()) && !pending(statements()))
        return true;
    const DialogAnswer answer =
        Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Data was modified, Do you want to save")));
    if (answer == DialogAnswer::Cancel)
        return false;
    if (answer == DialogAnswer::Yes) {
        btnUpdateClick();
        return !pending(items()) && !pending(statements());
    }
    dropChanges(items());
    dropChanges(statements());
    return true;
}

void TfrCardReconcile::SetBtns()
{
    // The dataset callbacks can fire while the constructor is still making buttons.
    if (!m_built)
        return;
    const bool itemsPending = pending(items());
    const bool adding = addingView();
    // Items can be saved or cancelled only in their own view, and only when something is pending.
    btnUpdate->setEnabled(!adding && itemsPending);
    btnCancel->setEnabled(!adding && itemsPending);
    // One change at a time: with an item pending, New stays off until it is saved or cancelled.
    btnNewItem->setEnabled(!adding && !itemsPending && EditingIsAllowed);
    const bool posted = currentStatement() != 0 && statements().fieldByName(QStringLiteral("POSTED")).asInteger() == 1;
    btnDelete->setEnabled(!adding && !itemsPending && currentStatement() != 0 && !posted && EditingIsAllowed);
    btnPost->setEnabled(!adding && currentStatement() != 0 && !posted && !itemsPending);
    lblStatus->setVisible(!btnPost->isEnabled() && currentStatement() != 0);
    const bool statementPending = pending(statements());
    btnUpdateState->setEnabled(statementPending);
    btnAbort->setEnabled(statementPending);
    // The adding view is left through its own button, which restores the grid and the card box, so
    // Back is off meanwhile.
    btnBack->setEnabled(!adding);
}

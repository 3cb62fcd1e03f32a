/*
 * Builds the entry form for one bank on top of TMasterRecordFrame and supplies the bank-specific
 * answers through its overrides: who may edit, whether a save may go ahead, what follows an added
 * record and where Back leads. The controls are bound by field name to the shared bank list
 * through DataSource1. The account picker writes to the same field as the account lookup, so the
 * two ways of choosing an account end in one place.
 */
#include "banking/ui/BankDetailFrame.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/ui/AccSearchForm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "sales/SalesDmShared.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace {
// BankBookFrame.cpp holds the same number for its own way back; the two must stay equal.
constexpr int BankListCommand = 29;

ClientDataSet& banks()
{
    return *dmMain->cdsBanks;
}

void openList(ClientDataSet* list)
{
    // The lookup lists are shared with other screens, so one that is already open is left as it
    // is, and a missing one is passed over.
    if (list && !list->active())
        list->open();
}
}

TfrBankDetail::TfrBankDetail(QWidget* owner) : TMasterRecordFrame(banks(), owner)
{
    setObjectName(QStringLiteral("frBankDetail"));
    QWidget* panel = Body();
    auto* columns = new QHBoxLayout(panel);
    auto* bank = new QFormLayout;
    auto* address = new QFormLayout;
    columns->addLayout(bank);
    columns->addLayout(address);
    const auto edit = [&](QFormLayout* form, const char* name, const char* field, const char* caption) {
        DBEdit* box = SalesUi::Bound<DBEdit>(panel, DataSource1, name, field);
        form->addRow(QString::fromLatin1(caption), box);
        return box;
    };
    edName = edit(bank, "edName", "NAME", "Bank name");
    edBankId = edit(bank, "edBankId", "BANK_ID", "Bank id");
    // The bank's key is shown but cannot be typed over.
    edBankId->setEnabled(false);
    edAccountNo = edit(bank, "edAccountNo", "ACCOUNT_NO", "Account number");
    edit(bank, "edIban", "IBAN", "IBAN number");
    openList(dmReport->cdsCurrenLu);
    dbluCurrency = SalesUi::Lookup(panel, DataSource1, "dbluCurrency", "CURRENCY_ID", dmReport->cdsCurrenLu, "CURRENCY_ID",
                                   "DESCRIPTION");
    bank->addRow(QStringLiteral("Currency"), dbluCurrency);
    edit(bank, "edExchangeRate", "EXCHANGE_RATE", "Exchange rate");
    openList(dmReport->cdsAccNameLu);
    openList(dmReport->cdsAccNmbrLu);
    DBLookupComboBox2 =
        SalesUi::Lookup(panel, DataSource1, "DBLookupComboBox2", "GLACCOUNT_ID", dmReport->cdsAccNameLu, "ID", "Title");
    // The frame sees the lookup's keys before the lookup does, which eventFilter needs to catch
    // Shift+Space.
    DBLookupComboBox2->installEventFilter(this);
    auto* account = new QHBoxLayout;
    account->addWidget(DBLookupComboBox2, 1);
    BitBtn2 = new QPushButton(QStringLiteral("..."), panel);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("Search accounts"));
    BitBtn2->setFixedWidth(BitBtn2->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    account->addWidget(BitBtn2);
    bank->addRow(QStringLiteral("Bank Gl Account (required for bank book updating)"), account);
    // Bound to GLACCOUNT_ID like the lookup by name, so the number follows the account chosen
    // there. It is disabled and serves for display.
    auto* number = SalesUi::Lookup(panel, DataSource1, "dbluAccountNumber", "GLACCOUNT_ID", dmReport->cdsAccNmbrLu, "ID",
                                   "Title");
    number->setEnabled(false);
    bank->addRow(QStringLiteral("Gl account no."), number);
    edit(bank, "edCheckPrefix", "CHECK_NMBR_PREFIX", "CHECK: number prefix");
    edit(bank, "edLastCheckDigit", "LAST_CHECK_DIGIT", "Last used number");
    edit(bank, "edCheckPostfix", "CHECK_NMBR_POSTFIX", "Number postfix");
    edit(address, "edAddress1", "ADRESS1", "Address 1");
    edit(address, "edAddress2", "ADDRESS2", "Address 2");
    edit(address, "edCity", "CITY", "City");
    edit(address, "edZip", "ZIP", "ZIP");
    edit(address, "edPhone", "PHONE", "Phone");
    edit(address, "edFax", "FAX", "FAX");
    edit(address, "edEmail", "EMAIL", "E-mail");
    connect(BitBtn2, &QPushButton::clicked, this, [this] { runFormAction([this] { BitBtn2Click(); }); });
    FrameWi = 720;
    FrameHi = 400;
    if (!banks().active())
        banks().open();
    FinishConstruction();
    EnableSaveWithoutRows();
}

void TfrBankDetail::BitBtn2Click()
{
    int category = 0;
    qint64 account = 0;
    if (!PickCategoryAccount(category, account))
        return;
    ClientDataSet& records = DataSet();
    // A record already in edit or insert keeps its state; a browsed one must enter edit before the
    // field can be set. The account is not posted here, so the user can still cancel it.
    if (records.state() == DataSetState::Browse)
        records.edit();
    records.fieldByName(QStringLiteral("GLACCOUNT_ID")).setValue(account);
}

bool TfrBankDetail::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBLookupComboBox2 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers().testFlag(Qt::ShiftModifier)) {
            runFormAction([this] { BitBtn2Click(); });
            // Answering true swallows the key, so the lookup does not act on the space as well.
            return true;
        }
    }
    return TMasterRecordFrame::eventFilter(watched, event);
}

bool TfrBankDetail::BankEditingIsAllowed()
{
    // Level 2 or a database administrator passes whatever the branch. At level 1, branch 0 passes
    // for a department head or branch manager, while branch 3 is refused even for its manager.
    if (CurUserIsDbAdmin || CurEmpInt("SECURITY_LEVEL") > 1)
        return true;
    if (CurEmpInt("BRANCH_ID") != 0)
        return false;
    return CurUserIsDepHead || CurUserIsBranchManager;
}

bool TfrBankDetail::DecideEditingIsAllowed()
{
    return BankEditingIsAllowed();
}

bool TfrBankDetail::MayUpdate()
{
    ClientDataSet& records = DataSet();
    // An empty list in browse has no record to check, but a new record being entered is checked
    // even when the list is otherwise empty.
    if (records.active() && (records.state() != DataSetState::Browse || !records.isEmpty())
        && (records.fieldByName(QStringLiteral("GLACCOUNT_ID")).isNull()
            || records.fieldByName(QStringLiteral("CURRENCY_ID")).isNull())) {
        // The entries stay on the screen so that the user can complete them, unlike the refusal
        // below, which cancels. This check comes first, so a user without the right also gets this
        // message for an incomplete bank.
        ShowTranslatedMessage(QStringLiteral("You must enter the currency and the General Ledger Bank Account"));
        return false;
    }
    if (EditingIsAllowed)
        return true;
    ShowTranslatedMessage(QStringLiteral("This record can not be modified"));
    btnCancelClick(false);
    return false;
}

void TfrBankDetail::RecordAdded()
{
    // A lookup that is missing or not open is left alone. banks() must still stand on the saved
    // record.
    if (dmReport->cdsBankLu && dmReport->cdsBankLu->active())
        dmMis->AddRecordtoLookUp(banks(), *dmReport->cdsBankLu);
}

int TfrBankDetail::BackCommand() const
{
    return BankListCommand;
}

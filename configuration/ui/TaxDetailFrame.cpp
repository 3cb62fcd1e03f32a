/*
 * Edits one tax record in the shared dataset cdsVatTaxes. The text and category controls are bound
 * to the row and write to it directly, but the three code buttons are not: ShowCode sets them from
 * the CODE field, a click only sets TaxWasChanged, and MayUpdate turns the chosen button into a
 * letter in the row. m_skip is true while code sets the buttons, so that this does not count as a
 * click. The rights come from TaxRecords and depend on the branch of the row.
 */
#include "configuration/ui/TaxDetailFrame.h"

#include "configuration/TaxRecords.h"
#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "ledger/MainDm.h"
#include "ledger/ui/AccSearchForm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "sales/ui/SalesUi.h"
#include "shell/ui/MainAccForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QAction>
#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

namespace {
constexpr int TaxListCommand = 39;
const QString PayableField = QStringLiteral("TAX_PAYABLE_CATAG_ID");
const QString ReceivableField = QStringLiteral("TAX_RECEIVABLE_CATAG_ID");

ClientDataSet& taxes()
{
    return *dmMain->cdsVatTaxes;
}

// A missing list is passed over, and one already open is left alone, so its position and rows stay
// as they are.
void openList(ClientDataSet* list)
{
    if (list && !list->active())
        list->open();
}

// Starts an edit only from Browse. A row already being edited or inserted keeps its state, so
// callers may use this before each change without asking.
void editRow()
{
    if (taxes().state() == DataSetState::Browse)
        taxes().edit();
}
}

TfrTaxDetail::TfrTaxDetail(QWidget* owner) : TMasterRecordFrame(taxes(), owner)
{
    setObjectName(QStringLiteral("frTaxDetail"));
    QWidget* panel = Body();
    auto* form = new QFormLayout(panel);
    DBLookupComboBox1 = SalesUi::Bound<DBEdit>(panel, DataSource1, "DBLookupComboBox1", "ID");
    DBLookupComboBox1->setEnabled(false);
    form->addRow(QStringLiteral("Tax ID"), DBLookupComboBox1);
    DBEdit6 = SalesUi::Bound<DBEdit>(panel, DataSource1, "DBEdit6", "DESCRIPTION");
    form->addRow(QStringLiteral("DESCRIPTION"), DBEdit6);
    // The category list is opened before the two lookup boxes are built on it.
    openList(dmReport->cdsFinanLu);
    // Builds one category row: a lookup box, the number and a picker button. Box and number are
    // bound to the same field, so a change made in one shows in the other. The last three
    // parameters are references through which the members get their controls.
    const auto category = [&](const char* box, const char* number, const char* button, const char* field, const char* caption,
                              DBLookupComboBox*& lookup, DBEdit*& edit, QPushButton*& picker) {
        lookup = SalesUi::Lookup(panel, DataSource1, box, field, dmReport->cdsFinanLu, "FINANCIAL_ID", "DESCRIPTION");
        // Sends the box's keys through eventFilter, which handles Delete and Shift+Space.
        lookup->installEventFilter(this);
        edit = SalesUi::Bound<DBEdit>(panel, DataSource1, number, field);
        edit->setMaximumWidth(100);
        picker = new QPushButton(QStringLiteral("..."), panel);
        picker->setObjectName(QString::fromLatin1(button));
        picker->setToolTip(QStringLiteral("Financial categ."));
        // Room for one dot more than the caption, plus 16 pixels: with dots 4 pixels wide the
        // button is 4 * 4 + 16 = 32 wide.
        picker->setFixedWidth(picker->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
        auto* row = new QHBoxLayout;
        row->addWidget(lookup, 1);
        row->addWidget(edit);
        row->addWidget(picker);
        form->addRow(QString::fromLatin1(caption), row);
    };
    category("DBLookupComboBox2", "DBEdit4", "BitBtn11", "TAX_PAYABLE_CATAG_ID", "Sale  tax ", DBLookupComboBox2, DBEdit4, BitBtn11);
    category("DBLookupComboBox3", "DBEdit1", "BitBtn1", "TAX_RECEIVABLE_CATAG_ID", "Purchase tax", DBLookupComboBox3, DBEdit1,
             BitBtn1);
    auto* codes = new QGroupBox(QStringLiteral("Tax Code"), panel);
    codes->setObjectName(QStringLiteral("RadioGroup1"));
    auto* codeRow = new QHBoxLayout(codes);
    RadioGroup1 = new QButtonGroup(this);
    // An exclusive group does not let its checked button be cleared, but ShowCode must be able to
    // show none for a letter that has no button.
    RadioGroup1->setExclusive(false);
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QStringLiteral("Code %1").arg(i + 1), codes);
        radio->setObjectName(QStringLiteral("rbCode%1").arg(i + 1));
        // The id, 0 to 2, is the item number that TaxRecords::CodeItem and CodeLetter work with.
        RadioGroup1->addButton(radio, i);
        codeRow->addWidget(radio);
    }
    codeRow->addStretch();
    form->addRow(codes);
    // As the group is not exclusive, the other buttons are cleared here. The loop also checks the
    // clicked button again, since a second click on it would have switched it off. m_skip must be
    // false again before RadioGroup1Click, which otherwise returns at once.
    connect(RadioGroup1, &QButtonGroup::idClicked, this, [this](int id) {
        m_skip = true;
        for (QAbstractButton* b : RadioGroup1->buttons())
            b->setChecked(RadioGroup1->id(b) == id);
        m_skip = false;
        runFormAction([this] { RadioGroup1Click(); });
    });
    connect(BitBtn11, &QPushButton::clicked, this, [this] { runFormAction([this] { BitBtn11Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runFormAction([this] { BitBtn1Click(); }); });
    // A source of its own, besides DataSource1, follows the row for the code buttons. A null field
    // is taken as a change of the whole row; changes of fields other than CODE are ignored.
    auto* codeSource = new DataSource(&taxes(), this);
    codeSource->onDataChange = [this](DataSource&, const Field* field) {
        if (!field || field->fieldName() == QLatin1String("CODE"))
            ShowCode();
    };
    // The menu actions belong to the main window. With this frame as context, Qt drops the
    // connections when the frame is destroyed, so a later import does not call into it.
    if (fmMainAcc) {
        connect(fmMainAcc->actImportClipData, &QAction::triggered, this, [this] { runFormAction([this] { ImportClipData(); }); });
        connect(fmMainAcc->actImportXmlData, &QAction::triggered, this,
                [] { ShowTranslatedMessage(QStringLiteral("Has not been implemented yet")); });
    }
    FrameWi = 640;
    FrameHi = 300;
    if (!taxes().active())
        taxes().open();
    FinishConstruction();
    ShowCode();
    EnableSaveWithoutRows();
}

void TfrTaxDetail::ShowCode()
{
    // A clicked code is not in the row yet. While the dataset has pending changes the click is
    // kept, as showing the row's letter would undo it.
    if (TaxWasChanged && taxes().hasPendingChanges())
        return;
    m_skip = true;
    // The value -1 matches no button, so a closed or empty dataset clears all three. The letter
    // "H", for example, is item 1 and checks "Code 2".
    const int item = taxes().active() && !taxes().isEmpty() ? TaxRecords::CodeItem(taxes().fieldByName(QStringLiteral("CODE")).asString())
                                                            : -1;
    for (QAbstractButton* b : RadioGroup1->buttons())
        b->setChecked(RadioGroup1->id(b) == item);
    m_skip = false;
}

void TfrTaxDetail::RadioGroup1Click()
{
    if (m_skip)
        return;
    TaxWasChanged = true;
    // The click leaves the dataset untouched, so the buttons are switched by hand: the change can
    // be saved or cancelled, while deleting and going back are disabled.
    btnUpdate->setEnabled(true);
    btnCancel->setEnabled(true);
    btnDelete->setEnabled(false);
    btnBack->setEnabled(false);
}

bool TfrTaxDetail::DecideEditingIsAllowed()
{
    ClientDataSet& records = taxes();
    // Without a row there is no branch to judge by, so the general right to manage taxes decides;
    // otherwise the branch of the current row does.
    if (!records.active() || records.isEmpty())
        return TaxRecords::CurrentUserMayManageTaxes();
    return TaxRecords::CurrentUserMayEditTax(records.fieldByName(QStringLiteral("BRANCH_ID")).asInteger());
}

// Runs before a save. A refusal tells the user, cancels the edit and returns false; otherwise a
// clicked code is written to the row first.
bool TfrTaxDetail::MayUpdate()
{
    if (!EditingIsAllowed) {
        ShowTranslatedMessage(QStringLiteral("This record can not be modified"));
        btnCancelClick(false);
        return false;
    }
    if (TaxWasChanged && taxes().active()) {
        const QString letter = TaxRecords::CodeLetter(RadioGroup1->checkedId());
        // With no letter for the checked item the row keeps its own code.
        if (!letter.isEmpty()) {
            editRow();
            taxes().fieldByName(QStringLiteral("CODE")).setValue(letter);
        }
    }
    // The choice is in the row now, so ShowCode may follow the dataset again.
    TaxWasChanged = false;
    return true;
}

void TfrTaxDetail::PickCategory(const char* field)
{
    TfmAccSearch& picker = AccSearch();
    if (picker.Select(*dmReport->cdsFinanLu, QStringLiteral("FINANCIAL;DESCRIPTION")) != 1)
        return;
    // The edit starts only after a choice was made, so leaving the picker does not put the row
    // into Edit state.
    editRow();
    taxes().fieldByName(QString::fromLatin1(field)).setValue(picker.key32);
}

void TfrTaxDetail::BitBtn11Click()
{
    PickCategory("TAX_PAYABLE_CATAG_ID");
}

void TfrTaxDetail::BitBtn1Click()
{
    PickCategory("TAX_RECEIVABLE_CATAG_ID");
}

void TfrTaxDetail::ImportClipData()
{
    // Pasted rows take the branch of the user's own new rows; only a user
    // who may change every branch's rows is offered the import, so every
    // pasted row passes the rights of the record.
    if (!TaxRecords::CurrentUserMayImportTaxes()) {
        ShowTranslatedMessage(QStringLiteral("Only a user who may change the tax codes of every branch may import them"));
        return;
    }
    dmMis->ImportFromClip(taxes(), QStringLiteral("TAXES"), true);
    // The rows came in without the frame's own controls, so its buttons are brought up to date
    // here.
    SetBtns();
}

bool TfrTaxDetail::eventFilter(QObject* watched, QEvent* event)
{
    const bool payable = watched == DBLookupComboBox2;
    if ((payable || watched == DBLookupComboBox3) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString field = payable ? PayableField : ReceivableField;
        // When editing is not allowed, Delete falls through to the base class. Returning true
        // keeps the handled key from the box itself.
        if (key->key() == Qt::Key_Delete && EditingIsAllowed) {
            runFormAction([&] {
                editRow();
                taxes().fieldByName(field).clear();
            });
            return true;
        }
        if (key->key() == Qt::Key_Space && key->modifiers().testFlag(Qt::ShiftModifier)) {
            runFormAction([&] { PickCategory(payable ? "TAX_PAYABLE_CATAG_ID" : "TAX_RECEIVABLE_CATAG_ID"); });
            return true;
        }
    }
    return TMasterRecordFrame::eventFilter(watched, event);
}

int TfrTaxDetail::BackCommand() const
{
    return TaxListCommand;
}

/*
 * Edits the salary heads together with the equations that compute them and the operands of those
 * equations. The three datasets belong to the shared data module: the constructor hangs handlers
 * on them and the destructor takes down those that reach back into the frame. A new source, method
 * or category arrives through DataSource1's change handler, which passes it to codeChosen or
 * categoryChosen; ShowHeadCodes then fits the lists and panels to the head. SkipDataChngEvent and
 * m_choosing keep the frame's own writes and moves from setting off the same handlers again. A
 * head can be left only when nothing is pending.
 */
#include "payroll/ui/SalaryHeadsFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "foundation/ui/ListArrangeForm.h"
#include "hr/ExtraDm.h"
#include "hr/ui/PayrollFrameUtil.h"
#include "ledger/RecordServices.h"
#include "payroll/SalaryFormula.h"
#include "payroll/SalaryHeadServices.h"
#include "payroll/ui/SalaryHeadDialogs.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "foundation/AcceptDefault.h"
#include "shell/ui/ModuleWindows.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace PayrollFrameUtil;

namespace {
// The datasets are reached through dmExtra at each call and are not the frame's own, so dmExtra
// must exist as long as the frame uses them.
ClientDataSet& heads()
{
    return *dmExtra->cdsSalaryHeads;
}
ClientDataSet& equations()
{
    return *dmExtra->cdsEarnCalcByHead;
}
ClientDataSet& operands()
{
    return *dmExtra->cdsEarnCalcSrc;
}
int headCode(const char* field)
{
    const Field& f = heads().fieldByName(QString::fromLatin1(field));
    // An empty list and a null field both give 0, which the callers read as nothing chosen. The
    // condition covers both tests: it reads as (empty or null) ? 0 : value.
    return heads().isEmpty() || f.isNull() ? 0 : f.asInteger();
}

// Joins two sources: the value is stored in the given field of one, and the choices come from the
// other by CODE and DESCRIPTION. A list with other field names has to set them afterwards.
DBLookupComboBox* boundList(QWidget* owner, DataSource* source, const char* name, const char* field, DataSource* list)
{
    auto* box = named(new DBLookupComboBox(owner), name);
    box->setDataSource(source);
    box->setDataField(QString::fromLatin1(field));
    box->setListSource(list);
    box->setKeyField(QStringLiteral("CODE"));
    box->setListField(QStringLiteral("DESCRIPTION"));
    return box;
}

// Returns the new column so that a caller can go on setting it up, as the check box columns do.
GridColumn& addColumn(DBGrid* grid, const char* field, const char* title, bool readOnly = false)
{
    GridColumn& column = grid->columns().add(QString::fromLatin1(field));
    column.setTitle(QString::fromLatin1(title));
    column.setReadOnly(readOnly);
    return column;
}
}

TfrSalaryHeads::TfrSalaryHeads(QWidget* owner)
    : TfrPayrollListFrame(heads(), owner, CloseQuestion::B), m_computeOn(std::make_unique<ClientDataSet>())
{
    setObjectName(QStringLiteral("frSalaryHeads"));
    setWindowTitle(QStringLiteral("Salary heads"));
    setProperty("FrameWi", 1000);
    setProperty("FrameHi", 640);
    // The steps build on each other: the compute-on list is needed by the head editors, the
    // category boxes by the account panel, and the finished editors, panel and grids by the page
    // layout. Events are connected once the widgets they name exist.
    prepareComputeOnList();
    buildHeadsGrid();
    buildHeadEditors();
    buildCategoryBoxes();
    buildAccountPanel();
    buildComputationGrids();
    buildBrowseButtons();
    layOutEditPage();
    buildExplanations();
    fmSelectDayType = new TfmSelectDayType(this);
    fmHourLimitSelection = new TfmHourLimitSelection(this);
    connectEvents();
    FinishConstruction();
    // The handler already in place is kept and called first, so that its work is not lost when
    // this one takes over the hook.
    const auto baseScroll = heads().afterScroll;
    heads().afterScroll = [this, baseScroll](ClientDataSet& ds) {
        if (baseScroll)
            baseScroll(ds);
        runFormAction([this] { ShowHeadCodes(); });
    };
    // No scroll has reached the new handler yet, so the head already current is shown by hand.
    ShowHeadCodes();
    fmWarning->ShowConfirmationAgain(
        TranslateMessageText(QStringLiteral("The earning of employees can be part of the following: "))
            + TranslateMessageText(QStringLiteral("1- Basic: where the total will be used to calculate employee end of service "
                                                  "reward, 2- Gross: which will be used for taxation if applicable.")),
        QStringLiteral("ReConfirmSalaryHeadParts"), QStringLiteral("USER_CONFIG"));
}

void TfrSalaryHeads::prepareComputeOnList()
{
    if (!equations().active())
        equations().open();
    // The list in the heads' order, also after they were arranged.
    heads().setIndexFieldNames(QStringLiteral("HEAD_ID"));
    // A list held in memory, with the two field names boundList looks for. The fields must be
    // defined before the dataset is created; ShowHeadCodes fills it for each head.
    m_computeOn->fieldDefs().add(QStringLiteral("CODE"), FieldType::SmallInt);
    m_computeOn->fieldDefs().add(QStringLiteral("DESCRIPTION"), FieldType::String, 200);
    m_computeOn->createDataSet();
}

void TfrSalaryHeads::buildHeadsGrid()
{
    addColumn(DBGrid1, "HEAD_ID", "Ordering");
    addColumn(DBGrid1, "DESCRIPTION", "PAY CHECK DESCRIPTION");
    // Index 1 is the description, the second column added; a column put before it would shift the
    // width to another one.
    DBGrid1->columns().at(1).setWidth(260);
    addColumn(DBGrid1, "Roll", "Roll of the head");
    addColumn(DBGrid1, "Source", "Head source element");
    addColumn(DBGrid1, "REDUCE_TAXABLE_PAY", "Reduce tax").setCheckBox(true);
    addColumn(DBGrid1, "BASIC_COMPONENT", "In Basic").setCheckBox(true);
    addColumn(DBGrid1, "GROSSPAY_COMPONENT", "GROSSPAY").setCheckBox(true);
    addColumn(DBGrid1, "ExpensAccCat", "Expense account");
    addColumn(DBGrid1, "PayableAccCat", "Payable Account");
}

void TfrSalaryHeads::buildHeadEditors()
{
    edName = BoundEdit(DataSource1, "edName", "DESCRIPTION");
    edFlatAmount = BoundEdit(DataSource1, "edFlatAmount", "AMOUNT");
    DBEdit3 = BoundEdit(DataSource1, "DBEdit3", "AMOUNT_LIMIT_TO");
    DBEdit5 = BoundEdit(DataSource1, "DBEdit5", "HEAD_ID");
    // The id is also the field the heads are sorted by, so it is shown but not typed here;
    // ArrangeHeadOrder changes the order.
    DBEdit5->setReadOnly(true);
    // Two lists for the one method box: ShowHeadCodes switches between them by the head's source.
    dsObtainMethods = new DataSource(dmExtra->cdsHeadObtainingMethods, this);
    dsDirectAmounts = new DataSource(dmExtra->cdsDirectAmountType, this);
    dbluDeduct = boundList(this, DataSource1, "dbluDeduct", "PAY_HD_TYPE", new DataSource(dmExtra->cdsSalaryHeadTypes, this));
    dbluElementSource = boundList(this, DataSource1, "dbluElementSource", "HEAD_ELEMENT_SOURCE",
                                  new DataSource(dmExtra->cdsHeadElementSources, this));
    dbluCalcMethod = boundList(this, DataSource1, "dbluCalcMethod", "CALCULATION_METHOD", dsObtainMethods);
    dbluComputeOn = boundList(this, DataSource1, "dbluComputeOn", "COMPUTE_ON", new DataSource(m_computeOn.get(), this));
    cbBasic = named(new DBCheckBox, "cbBasic");
    cbBasic->setText(QStringLiteral("Basic salary"));
    cbBasic->setDataSource(DataSource1);
    cbBasic->setDataField(QStringLiteral("BASIC_COMPONENT"));
    cbGrossPay = named(new DBCheckBox, "cbGrossPay");
    cbGrossPay->setText(QStringLiteral("GROSSPAY"));
    cbGrossPay->setDataSource(DataSource1);
    cbGrossPay->setDataField(QStringLiteral("GROSSPAY_COMPONENT"));
    DBRadioGroup1 = named(new DBRadioGroup, "DBRadioGroup1");
    DBRadioGroup1->setTitle(QStringLiteral("Repeating frequency"));
    DBRadioGroup1->setItems({QStringLiteral("Every period"), QStringLiteral("Every quarter"), QStringLiteral("Mid year"),
                             QStringLiteral("End of year"), QStringLiteral("End of service")});
    // Captions and values pair up by position, so "Mid year", the third, goes with 3. The 0 and -1
    // that categoryChosen writes match none of the five.
    DBRadioGroup1->setValues({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                              QStringLiteral("5")});
    DBRadioGroup1->setDataSource(DataSource1);
    DBRadioGroup1->setDataField(QStringLiteral("RECURRING"));

    // Set up by hand because this list has BENEFICIARY_ID and NAME in place of the fields
    // boundList sets.
    dbluBenefit = named(new DBLookupComboBox(this), "dbluBenefit");
    dbluBenefit->setDataSource(DataSource1);
    dbluBenefit->setDataField(QStringLiteral("BENEFICIARY_ID"));
    dbluBenefit->setListSource(new DataSource(dmReport->cdsBeneficiaryLu, this));
    dbluBenefit->setKeyField(QStringLiteral("BENEFICIARY_ID"));
    dbluBenefit->setListField(QStringLiteral("NAME"));
}

void TfrSalaryHeads::buildCategoryBoxes()
{
    auto* categories = new DataSource(dmReport->cdsFinanLu, this);
    const auto categoryBox = [&](const char* name, const char* field) {
        DBLookupComboBox* box = boundList(this, DataSource1, name, field, categories);
        // Replaces the CODE that boundList has set; the DESCRIPTION it shows stays. Both boxes
        // draw on the one list source.
        box->setKeyField(QStringLiteral("FINANCIAL_ID"));
        box->installEventFilter(this);
        return box;
    };
    DBLookupComboBox3 = categoryBox("DBLookupComboBox3", "LIABILITY_FINAN_CATID");
    DBLookupComboBox2 = categoryBox("DBLookupComboBox2", "EXPENSE_FINAN_CATID");
    BitBtn1 = NamedButton("BitBtn1", "...");
    BitBtn27 = NamedButton("BitBtn27", "...");
}

void TfrSalaryHeads::buildAccountPanel()
{
    // One widget holds the accounts, so that showAccountPanel can switch them with a single call.
    // The design button is inside it and is switched with them.
    pnlAcc = named(new QWidget, "pnlAcc");
    // The categories with their pickers, beside them the accounts' note and
    // the chart of accounts design.
    auto* accountsAndNote = new QHBoxLayout(pnlAcc);
    accountsAndNote->setContentsMargins(0, 0, 0, 0);
    auto* accounts = new QFormLayout;
    accountsAndNote->addLayout(accounts, 1);
    // The list box and the edit beside it are bound to the same field, so a category can be picked
    // by its description or seen by its number, and the two stay together through the data source.
    // The box and picker must have been made by buildCategoryBoxes before.
    const auto categoryRow = [&](const char* label, const char* caption, const char* edit, const char* field,
                                 DBLookupComboBox* box, QPushButton* picker) {
        auto* holder = new QWidget;
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(box, 1);
        row->addWidget(BoundEdit(DataSource1, edit, field));
        row->addWidget(picker);
        AddFormRow(accounts, label, caption, holder);
    };
    categoryRow("lblPayableCat", "Payable financial category", "edPayableCat", "LIABILITY_FINAN_CATID", DBLookupComboBox3,
                BitBtn1);
    categoryRow("lblExpenseCat", "Expense financial category", "edExpenseCat", "EXPENSE_FINAN_CATID", DBLookupComboBox2,
                BitBtn27);
    accountsAndNote->addLayout(buildAccountsNote());
}

QVBoxLayout* TfrSalaryHeads::buildAccountsNote()
{
    BitBtn5 = NamedButton("BitBtn5", "Design accounts");
    auto* notes = new QVBoxLayout;
    notes->setSpacing(0);
    // One sentence over four lines, each line a text of its own; the
    // design button after the last.
    for (const char* text : {"Employee gross salary components are processed using payroll setup default",
                             "accounts. Provide an account for deduction from employee and two accounts",
                             "for deduction from employer. Any employee earning with an expense account"})
        notes->addWidget(new QLabel(QString::fromLatin1(text)));
    auto* lastNote = new QHBoxLayout;
    lastNote->addWidget(new QLabel(QStringLiteral("different than the default account will be added as an independent element")));
    lastNote->addWidget(BitBtn5);
    notes->addLayout(lastNote);
    return notes;
}

void TfrSalaryHeads::buildComputationGrids()
{
    dsEarnCalc = new DataSource(&equations(), this);
    dsCalcSrc = new DataSource(&operands(), this);
    dbgEarnCalc = NamedGrid("dbgEarnCalc", dsEarnCalc);
    dbgEarnCalc->setOptions(DBGrid::Option::Editing | DBGrid::Option::Titles);
    addColumn(dbgEarnCalc, "EARNING_CALC_ID", "Calc id", true);
    addColumn(dbgEarnCalc, "FROM_AMOUNT", "From value");
    addColumn(dbgEarnCalc, "UPTO_AMOUNT", "Upto value");
    addColumn(dbgEarnCalc, "AMOUNT_VALUE", "Value");
    addColumn(dbgEarnCalc, "FLAT_AMOUNT", "Flat amount").setCheckBox(true);
    // Read-only because the field holds an encoded text; a double click leads to
    // EditOperationText, which writes it.
    addColumn(dbgEarnCalc, "SOURCES_OPERATIONS", "Sources and operations", true);
    dbgEarnCalc->columns().at(5).setWidth(360);
    // Only the painted text is turned into its readable form. The field keeps the encoded text,
    // which is what gets saved.
    dbgEarnCalc->onDrawColumnCell = [](DBGrid& grid, DBGrid::DrawCell& cell) {
        if (cell.column.fieldName() == QLatin1String("SOURCES_OPERATIONS"))
            cell.option.text = ShownSourcesOperations(cell.option.text);
        grid.defaultDrawColumnCell(cell);
    };
    dbgCalcSrc = NamedGrid("dbgCalcSrc", dsCalcSrc);
    dbgCalcSrc->setOptions(DBGrid::Option::Editing | DBGrid::Option::Titles);
    addColumn(dbgCalcSrc, "ITEM_NO", "Item", true);
    addColumn(dbgCalcSrc, "CalculationHead", "Calculation acting on");
    addColumn(dbgCalcSrc, "Operation", "Operation (leave blank for last item)");
    addColumn(dbgCalcSrc, "ComputeOnce", "One time calculation");
    // Columns 1 to 3 are the calculation head, the operation and the one-time mark; column 0, the
    // item number, has no picks. The loop depends on the order of the lines above.
    for (int i = 1; i <= 3; ++i)
        dbgCalcSrc->columns().at(i).setPicksLookup(true);
    // A few value bands and operands shown at once.
    dbgEarnCalc->setMinimumHeight(150);
    dbgCalcSrc->setMinimumHeight(120);
    tsComputation = named(new QGroupBox(QStringLiteral("Computation")), "tsComputation");
    auto* computation = new QVBoxLayout(tsComputation);
    computation->addWidget(dbgEarnCalc);
    computation->addWidget(dbgCalcSrc);
}

void TfrSalaryHeads::buildBrowseButtons()
{
    btnDelete->show();
    Button3 = NamedButton("Button3", "Arrange head order");
    // The panel must already have a layout when this runs, as the button is added to it.
    pnlBrowse->layout()->addWidget(Button3);
}

// Places what the earlier steps made; the widgets created without a parent get theirs from these
// layouts.
void TfrSalaryHeads::layOutEditPage()
{
    auto* form = new QFormLayout;
    // Close rows: the head and its computation on one screen.
    form->setVerticalSpacing(2);
    AddFormRow(form, "lblName", "Pay check name", edName);
    AddFormRow(form, "lblDeduct", "Roll of the head", dbluDeduct);
    AddFormRow(form, "lblElementSource", "Head source element", dbluElementSource);
    AddFormRow(form, "lblCalcMethod", "Method to obtain the element value", dbluCalcMethod);
    AddFormRow(form, "lblComputeOn", "compute using", dbluComputeOn);
    AddFormRow(form, "lblFlatAmount", "Specific Amount", edFlatAmount);
    AddFormRow(form, "lblHeadLimit", "Head limit", DBEdit3);
    AddFormRow(form, "lblHeadId", "Head Id", DBEdit5);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(cbBasic);
    boxes->addWidget(cbGrossPay);
    boxes->addStretch();
    form->addRow(boxes);
    AddFormRow(form, "lblBenefit", "Beneficiary of head", dbluBenefit);
    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addWidget(DBRadioGroup1);
    auto* edit = new QVBoxLayout(EditPage());
    edit->setContentsMargins(0, 0, 0, 0);
    edit->addLayout(top);
    edit->addWidget(pnlAcc);
    edit->addWidget(tsComputation, 1);
    // Hidden to begin with, since ShowHeadCodes leaves the group as it is while the head has no
    // source, and also on an empty list.
    tsComputation->hide();
}

void TfrSalaryHeads::buildExplanations()
{
    auto* explanations = new QVBoxLayout;
    explanations->setSpacing(0);
    const auto explanation = [explanations](const char* name, const char* text) {
        auto* label = named(new QLabel(QString::fromLatin1(text)), name);
        label->setWordWrap(true);
        label->hide();
        explanations->addWidget(label);
        return label;
    };
    lblDailyFlat = explanation("lblDailyFlat",
                               "For daily worked hours earning head: Set flat amount to true to give the full amount to employee "
                               "otherwise the amount will be reduced by the ratio of actual worked hours to daily work hour count");
    lblHourlyFlat = explanation("lblHourlyFlat",
                                "For hourly worked hours earning head: Set flat amount to true to give the full amount to employee "
                                "one time only otherwise the amount will be given multiple times  based on worked hours/ flat amount");
    // The cast is not checked: the top panel's layout has to be a horizontal one. Index 0 puts the
    // texts ahead of what the panel already holds, and the stretch of 1 gives them the spare
    // width.
    static_cast<QHBoxLayout*>(pnlTop->layout())->insertLayout(0, explanations, 1);
    // The height without the texts; it must agree with the lower value in ShowExplanations.
    pnlTop->setFixedHeight(40);
}

void TfrSalaryHeads::connectEvents()
{
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runFormAction([this] { pickCategory("LIABILITY_FINAN_CATID"); }); });
    connect(BitBtn27, &QPushButton::clicked, this, [this] { runFormAction([this] { pickCategory("EXPENSE_FINAN_CATID"); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { runFormAction([this] { ArrangeHeadOrder(); }); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { runFormAction([this] { BitBtn5Click(); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { ShowExplanations(); });
    DBGrid1->installEventFilter(this);
    dbgEarnCalc->onDblClick = [this](DBGrid&) { runFormAction([this] { EditOperationText(); }); };
    // The earlier handler still runs first for every change, even those the frame itself ignores
    // below.
    const auto baseChange = DataSource1->onDataChange;
    DataSource1->onDataChange = [this, baseChange](DataSource& source, const Field* field) {
        if (baseChange)
            baseChange(source, field);
        // A change without a field is not an edit of one value, so it asks nothing. m_choosing
        // matters because codeChosen clears CALCULATION_METHOD: unguarded, that write would come
        // back here and put the question a second time.
        if (!field || SkipDataChngEvent || m_choosing)
            return;
        if (field->fieldName() == QLatin1String("HEAD_ELEMENT_SOURCE"))
            runFormAction([this] { codeChosen(true); });
        else if (field->fieldName() == QLatin1String("CALCULATION_METHOD"))
            runFormAction([this] { codeChosen(false); });
        else if (field->fieldName() == QLatin1String("EXPENSE_FINAN_CATID"))
            runFormAction([this] { categoryChosen(true); });
        else if (field->fieldName() == QLatin1String("LIABILITY_FINAN_CATID"))
            runFormAction([this] { categoryChosen(false); });
        else if (field->fieldName() == QLatin1String("GROSSPAY_COMPONENT"))
            showAccountPanel();
    };
    // The equations and operands have no controls of their own for saving, so their changes too
    // must refresh the frame's buttons.
    for (DataSource* detail : {dsEarnCalc, dsCalcSrc}) {
        detail->onStateChange = [this](DataSource&) { SetBtns(); };
        detail->onDataChange = [this](DataSource&, const Field*) {
            if (!SkipDataChngEvent)
                SetBtns();
        };
    }
    // The earlier hook is kept for the destructor to put back; unlike the after-scroll handler,
    // this one does not call it.
    m_beforeScroll = heads().beforeScroll;
    heads().beforeScroll = [this](ClientDataSet&) { leavingHead(); };
}

TfrSalaryHeads::~TfrSalaryHeads()
{
    // The dataset outlives the frame, so the hook that captures the frame must go before anything
    // below can move a row.
    heads().beforeScroll = m_beforeScroll;
    // The two detail sources are children of the frame and are deleted after this body has run.
    // Cleared now, their handlers cannot call into a frame that is already partly gone.
    for (DataSource* source : {dsEarnCalc, dsCalcSrc, DataSource1}) {
        source->onStateChange = nullptr;
        source->onDataChange = nullptr;
    }
    if (dmExtra && (heads().hasPendingChanges() || equations().hasPendingChanges() || operands().hasPendingChanges())) {
        ShowTranslatedMessage(QStringLiteral("Not saved changes! All will be aborted"));
        // Called from a destructor, this is the version of this class, which drops the equations
        // and operands as well as the heads.
        DropPending();
    }
}

// A head is left only with its changes and those of its equations saved
// or dropped: the equations shown belong to the head shown.
void TfrSalaryHeads::leavingHead()
{
    // Moves made while the frame itself saves, drops or reorders must not be refused.
    if (SkipDataChngEvent)
        return;
    // An equation or operand still being edited is settled first, so that the test below sees its
    // change.
    if (equations().active())
        equations().checkBrowseMode();
    if (operands().active())
        operands().checkBrowseMode();
    // Thrown from the hook that runs before the scroll, so the refusal comes ahead of the move.
    if (heads().changeCount() > 0 || equations().hasPendingChanges() || operands().hasPendingChanges())
        throw AppError(TranslateMessageText(QStringLiteral("Apply or cancel update first")));
}

// Fits the edit page to the current head's codes. Source 2 takes its methods from the direct
// amounts and hides the computation; source 3 with method 5 takes them from the obtaining methods
// and shows it. It runs after a scroll and after codeChosen, and writes nothing to the head.
void TfrSalaryHeads::ShowHeadCodes()
{
    const int source = headCode("HEAD_ELEMENT_SOURCE");
    const int method = headCode("CALCULATION_METHOD");
    // A source of 0 falls through both branches, so the box keeps the list it had.
    if (source == 2)
        dbluCalcMethod->setListSource(dsDirectAmounts);
    else if (source != 0)
        dbluCalcMethod->setListSource(dsObtainMethods);
    // The choices depend on source and method together, so the list is built afresh rather than
    // filtered.
    m_computeOn->emptyDataSet();
    for (const SalaryHeadServices::ComputeOnChoice& choice : SalaryHeadServices::ComputeOnChoices(source, method))
        m_computeOn->appendRecord({choice.Code, TranslateMessageText(QString::fromLatin1(choice.Text))});
    // Must follow the loop: the box is bound again once the list has its new rows.
    dbluComputeOn->setDataField(QStringLiteral("COMPUTE_ON"));
    // Sources 3 and 4 are the ones computed by equations. Without a source the group stays as it
    // was.
    if (source == 3 || source == 4)
        tsComputation->show();
    else if (source != 0)
        tsComputation->hide();
    showAccountPanel();
    // Comes last because it asks whether the computation group was hidden above.
    ShowExplanations();
}

void TfrSalaryHeads::ShowExplanations()
{
    // isHidden tells whether the group itself was hidden. isVisible would also be false while the
    // page or the whole frame is not on screen, and so give the wrong answer during construction.
    const bool computing = PageControl1->currentWidget() == tsEdit && !tsComputation->isHidden();
    lblDailyFlat->setVisible(computing);
    lblHourlyFlat->setVisible(computing);
    // The panel has a fixed height, so it has to grow by hand to make room for the two texts.
    pnlTop->setFixedHeight(computing ? 80 : 40);
}

// The chart of accounts design, modal, as the main window's accounts
// action opens it.
void TfrSalaryHeads::BitBtn5Click()
{
    ModuleWindows::Show(QStringLiteral("TfmAccDesign"), TranslateMessageText(QStringLiteral("&Accounts")), this);
}

// A gross pay component is paid and charged through the payroll's own
// accounts: it takes no accounts or beneficiary of its own.
void TfrSalaryHeads::showAccountPanel()
{
    // A null mark and an empty list both read as 0 here, so the accounts are enabled for them.
    const bool own = headCode("GROSSPAY_COMPONENT") != 1;
    pnlAcc->setEnabled(own);
    dbluBenefit->setEnabled(own);
}

// Shift+Space on a category combo opens the picker for its field.
bool TfrSalaryHeads::eventFilter(QObject* watched, QEvent* event)
{
    // Down on the last head stays there: the list gets no row at its end.
    if (event->type() == QEvent::KeyPress && watched == DBGrid1) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // True swallows the key. With five heads the last row is 4, and 4 >= 4 holds the cursor
        // there; on an empty list the current row is -1, and -1 >= -1 swallows the key as well.
        // Other keys in this grid go on to the grid without passing through the base filter.
        return key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier
               && DBGrid1->currentIndex().row() >= DBGrid1->model()->rowCount() - 1;
    }
    if (event->type() == QEvent::KeyPress && (watched == DBLookupComboBox2 || watched == DBLookupComboBox3)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::ShiftModifier) {
            const bool expense = watched == DBLookupComboBox2;
            runFormAction([this, expense] { pickCategory(expense ? "EXPENSE_FINAN_CATID" : "LIABILITY_FINAN_CATID"); });
            return true;
        }
    }
    return TfrPayrollListFrame::eventFilter(watched, event);
}

void TfrSalaryHeads::pickCategory(const char* field)
{
    // Without a head there is no row to take the category.
    if (heads().isEmpty())
        return;
    SelectFinancialCategoryIntoField(heads().fieldByName(QString::fromLatin1(field)));
}

// A category against the company's employee advances: the head is an
// assignment's lodging or a job's incidental advance (RECURRING 0) or an
// advance of its own kind (-1).
void TfrSalaryHeads::categoryChosen(bool expense)
{
    // Both categories are passed along with the side that was just changed. A null answer means
    // there is nothing to ask, and RECURRING stays as it is.
    const char* question = SalaryHeadServices::AdvanceQuestion(expense, headCode("EXPENSE_FINAN_CATID"),
                                                                headCode("LIABILITY_FINAN_CATID"),
                                                                CompanyInteger("EMPLOYEE_ADVANCES_ACC"));
    if (!question)
        return;
    // Raised for the rest of the method, so that neither the open question nor the writes after it
    // start another choice.
    RaisedFlag choosing(m_choosing);
    // No and Cancel count alike: both lead to -1 below.
    const bool yes =
        Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QString::fromLatin1(question))) == DialogAnswer::Yes;
    // A field can be written only in an edit or insert state. A head already in one is left in it,
    // so its other changes stay.
    if (heads().state() == DataSetState::Browse)
        heads().edit();
    heads().fieldByName(QStringLiteral("RECURRING")).setAsInteger(yes ? 0 : -1);
}

// A new source or method: the head's equations may go with the old one,
// and what it was computed using does.
void TfrSalaryHeads::codeChosen(bool source)
{
    RaisedFlag choosing(m_choosing);
    // Asked only when there are equations to lose. Refusing keeps them, but the head's fields
    // below are cleared either way.
    if (!equations().isEmpty()
        && Dialogs::instance().askYesNo(
            {}, TranslateMessageText(source ? QStringLiteral("All calculation equations will be deleted unless you want to "
                                                             "delete any one yourself. Delete all?")
                                            : QStringLiteral("Do you want to delete all old calculation equations ?")))) {
        // An equation still being edited is settled before the rows are deleted.
        equations().checkBrowseMode();
        // Each delete leaves another row current, so the loop needs no moves and ends when the set
        // is empty. The deletions stay pending until the head is applied.
        while (!equations().isEmpty())
            equations().deleteRecord();
    }
    if (heads().state() == DataSetState::Browse)
        heads().edit();
    // Each source has its own methods, so the old code may mean something else in the new list.
    // Going from source 1 to 2 clears the method; a new method under the same source is kept.
    if (source)
        heads().fieldByName(QStringLiteral("CALCULATION_METHOD")).clear();
    heads().fieldByName(QStringLiteral("COMPUTE_ON")).clear();
    // After the clearing, so that the lists are built from the new codes; following a new source,
    // the method counts as 0 here.
    ShowHeadCodes();
    SetBtns();
}

void TfrSalaryHeads::EditOperationText()
{
    // The text is written here only for an equation that has no operand rows and whose head has
    // source 3. A double click on another column, or on an empty list, does nothing.
    const Field* field = dbgEarnCalc->selectedField();
    if (!field || field->fieldName() != QLatin1String("SOURCES_OPERATIONS") || equations().isEmpty() || !operands().isEmpty()
        || headCode("HEAD_ELEMENT_SOURCE") != 3)
        return;
    SourcesFormula formula;
    // The method decides what the text holds and so which dialog asks: 1 the day types, 5 an hour
    // limit, 3 a duration. Other methods have no dialog, and a cancelled one leaves the equation
    // untouched.
    switch (headCode("CALCULATION_METHOD")) {
    case 1:
        if (fmSelectDayType->exec() != QDialog::Accepted)
            return;
        formula = fmSelectDayType->Chosen();
        break;
    case 5: {
        fmHourLimitSelection->SetPrompt("Hours to be worked to be eligible for the earning");
        if (fmHourLimitSelection->exec() != QDialog::Accepted)
            return;
        const Field& flat = equations().fieldByName(QStringLiteral("FLAT_AMOUNT"));
        // A null mark counts as 0. Forty hours with the mark at 1 make HourLimitFormula{40, true};
        // at 0 or null, {40, false}.
        const int flatAmount = flat.isNull() ? 0 : flat.asInteger();
        if (flatAmount == 0 || flatAmount == 1)
            formula = HourLimitFormula{fmHourLimitSelection->seHours->value(), flatAmount == 1};
        break;
    }
    case 3:
        fmHourLimitSelection->SetPrompt("Duration ID (etc. 1 = for assignment from 1 to 5 nights");
        if (fmHourLimitSelection->exec() != QDialog::Accepted)
            return;
        // The number box of the hour limit is used again, so its value is a duration id here. The
        // box may still show the hours entered last.
        formula = DurationFormula{fmHourLimitSelection->seHours->value()};
        break;
    default:
        return;
    }
    // The grid column is read-only, so the row is put into edit state here before its text is
    // written.
    if (equations().state() == DataSetState::Browse)
        equations().edit();
    equations().fieldByName(QStringLiteral("SOURCES_OPERATIONS")).setAsString(WriteSourcesOperations(formula));
    SetBtns();
}

void TfrSalaryHeads::ArrangeHeadOrder()
{
    // The new order goes to the database directly and the heads are then read again, which does
    // not go with changes still held in the dataset.
    if (PendingWork()) {
        ShowTranslatedMessage(QStringLiteral("Apply or cancel update first"));
        return;
    }
    TfmListArrange arrange(this);
    QList<TfmListArrange::Item> items;
    const Field& id = heads().fieldByName(QStringLiteral("HEAD_ID"));
    const Field& name = heads().fieldByName(QStringLiteral("DESCRIPTION"));
    // Record numbers start at 1. The rows are read by number instead of by scrolling, which would
    // run the scroll hooks for every head.
    for (int recNo = 1; recNo <= heads().recordCount(); ++recNo)
        items.append({heads().valueAt(recNo, name).toString(), heads().valueAt(recNo, id).toLongLong()});
    // The tag is the head's id, so the dialog opens with the heads in their present order.
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.tag < b.tag; });
    arrange.setItems(items);
    if (arrange.exec() != QDialog::Accepted)
        return;
    // The old ids in their new sequence: with heads 1, 2 and 3, moving the last to the front gives
    // 3, 1, 2.
    QList<int> order;
    for (const TfmListArrange::Item& item : arrange.items())
        order << int(item.tag);
    // Raised before the refresh, whose row changes would otherwise reach leavingHead and the
    // change handlers.
    RaisedFlag skipping(SkipDataChngEvent);
    SalaryHeadServices::ArrangeHeads(dmMis->sqlConn, order);
    heads().refresh();
    // The report module keeps its own lookup of the heads, which would still show the old order.
    // The module or the lookup may not exist, hence the test.
    if (dmReport && dmReport->cdsSalaryHeadLu)
        dmReport->UpdateSalaryHeadLu();
}

bool TfrSalaryHeads::PendingWork() const
{
    // The base answers for its own dataset; changes in the equations or operands alone must count
    // as well.
    return TfrPayrollListFrame::PendingWork() || equations().hasPendingChanges() || operands().hasPendingChanges();
}

void TfrSalaryHeads::ApplyChanges()
{
    // Saving can move or refresh rows while changes are still pending, which leavingHead would
    // refuse.
    RaisedFlag saving(SkipDataChngEvent);
    // One call takes both datasets, so the equations are saved along with the heads they belong
    // to.
    SalaryHeadServices::SaveHeadsAndEquations(dmMis->sqlConn, heads(), equations());
    if (dmReport && dmReport->cdsSalaryHeadLu)
        dmReport->UpdateSalaryHeadLu();
}

void TfrSalaryHeads::DropPending()
{
    RaisedFlag dropping(SkipDataChngEvent);
    // The details go before the heads they hang on. A dataset that is not open has nothing to drop
    // and is passed over.
    for (ClientDataSet* ds : {&operands(), &equations(), &heads()})
        if (ds->active())
            DropPendingChanges(*ds);
}

bool TfrSalaryHeads::ConfirmDelete()
{
    // A notice first, then the question, and the check of dependent records only after a yes.
    // False from either of the last two stops the deletion.
    ShowTranslatedMessage(QStringLiteral("If head is assigned to any employee, remove it. Otherwise deletion will fail"));
    if (Dialogs::instance().askYesNoCancel(
            {}, TranslateMessageText(QStringLiteral("All Depending records which might exists will be deleted. Sure you want to delete?")))
        != DialogAnswer::Yes)
        return false;
    return dmMis->DependentRecordsAllowDelete(QStringLiteral("PA_SALARY_HEADS"), QStringLiteral("HEAD_ID"),
                                              heads().fieldByName(QStringLiteral("HEAD_ID")).value());
}

void TfrSalaryHeads::DeleteNotApplied()
{
    // The deletion is still a pending change at this point: ApplyChanges writes it and DropPending
    // takes it back, which is why the user is told to choose.
    ShowTranslatedMessage(QStringLiteral("Record was deleted. To confirm deleting press the \"Update\" button or the \"Cancel\" "
                                         "button to abort..."));
}

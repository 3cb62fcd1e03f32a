/*
 * Edits the salary heads of the current employee and copies them to other employees. The base
 * frame handles the list, saving and cancelling; this class adds the grade filter, the fields of
 * the edit page and the copy buttons. What the edit page offers depends on the definition of the
 * chosen head, read by headKind() whenever a record is shown or its head changes. Changes to
 * AMOUNT_SOURCE and HEAD_ID are caught at the dataset through dsHead, so they are handled
 * whichever control made them. Copying works on the database through the connection, and so it is
 * refused or skipped while there are unsaved changes.
 */
#include "hr/ui/EmpSalHeadsFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "foundation/ui/SelectRecordForm.h"
#include "platform/core/AppError.h"
#include "foundation/ui/FormControls.h"
#include "hr/EmpPayrollCopies.h"
#include "hr/ExtraDm.h"
#include "hr/ui/PayrollFrameUtil.h"
#include "hr/ui/EmpFrameParts.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetSettingsGuard.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "startup/MisDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {
// The head's definition: HEAD_ELEMENT_SOURCE, CALCULATION_METHOD,
// PAY_HD_TYPE, COMPUTE_ON; empty for an unknown head.
QVariantList headKind(const QVariant& head)
{
    // Callers read the answer by position, 0 to 3, so the order of the field names must stay as it
    // is. An unknown head gives no list, which toList() turns into an empty one; callers test the
    // size before they index.
    ClientDataSet& heads = dmExtra->cdsSalaryHeads->opened();
    return heads.lookup(QStringLiteral("HEAD_ID"), head,
                        QStringLiteral("HEAD_ELEMENT_SOURCE;CALCULATION_METHOD;PAY_HD_TYPE;COMPUTE_ON"))
        .toList();
}
}

// The guard keeps the settings of the shared employee list, which dbluGradesClick() filters, and
// gives them back when the frame goes.
TfrEmpSalHeads::TfrEmpSalHeads(QWidget* owner)
    : TfrPayrollListFrame(*dmExtra->cdsEmpSalaryHeads, owner, CloseQuestion::A),
      m_employees(std::make_unique<DataSetSettingsGuard>(QList{dmMis->cdsEmployees}))
{
    setObjectName(QStringLiteral("frEmpSalHeads"));
    setWindowTitle(QStringLiteral("EMPLOYEE SALARY HEAD"));
    setProperty("FrameWi", 820);
    setProperty("FrameHi", 560);
    dsEmp = new DataSource(dmMis->cdsEmployees, this);
    // A second source on the same dataset as DataSource1. It gives this class a data change
    // handler of its own without touching that of the base's source.
    dsHead = new DataSource(&DataSet(), this);
    GridColumn& head = DBGrid1->columns().add(QStringLiteral("Description"));
    head.setTitle(QStringLiteral("Salary head"));
    head.setWidth(240);
    DBGrid1->columns().add(QStringLiteral("STARTED_ON")).setTitle(QStringLiteral("STARTED ON"));
    DBGrid1->columns().add(QStringLiteral("END_BY")).setTitle(QStringLiteral("END BY"));
    DBGrid1->columns().add(QStringLiteral("AMOUNT")).setTitle(QStringLiteral("AMOUNT"));

    dbluGrades = EmpFrameParts::GradeCombo("dbluGrades");
    DBGrid2 = EmpFrameParts::EmployeeGrid("DBGrid2", dsEmp);
    auto* gradeRow = new QHBoxLayout;
    auto* gradeLabel = named(new QLabel(QStringLiteral("Grade")), "lblGrade");
    gradeLabel->setBuddy(dbluGrades);
    gradeRow->addWidget(gradeLabel);
    gradeRow->addWidget(dbluGrades, 1);
    // The cast relies on the base class giving tsBrowse a QVBoxLayout. The grade goes above the
    // list of heads and the employees below it.
    auto* browse = static_cast<QVBoxLayout*>(tsBrowse->layout());
    browse->insertLayout(0, gradeRow);
    browse->addWidget(DBGrid2);

    dbluHead = named(new DBLookupComboBox, "dbluHead");
    dbluHead->setListSource(new DataSource(dmExtra->cdsSalaryHeads, this));
    dbluHead->setKeyField(QStringLiteral("HEAD_ID"));
    dbluHead->setListField(QStringLiteral("DESCRIPTION"));
    dbluHead->setDataSource(DataSource1);
    dbluHead->setDataField(QStringLiteral("HEAD_ID"));
    dbtEmployee = named(new DBText, "dbtEmployee");
    dbtEmployee->setDataSource(dsEmp);
    dbtEmployee->setDataField(QStringLiteral("FullName"));
    DBDateTimePicker1 = PayrollFrameUtil::BlankDatePicker(DataSource1, "DBDateTimePicker1", "STARTED_ON");
    DBDateTimePicker2 = PayrollFrameUtil::BlankDatePicker(DataSource1, "DBDateTimePicker2", "END_BY");
    BitBtn2 = NamedButton("BitBtn2", "Clear");
    BitBtn1 = NamedButton("BitBtn1", "Clear");
    // A click lands on the picker's text box.
    for (TDBDateTimePicker* picker : {DBDateTimePicker1, DBDateTimePicker2}) {
        // The filter is put on the picker and on its text boxes, because a mouse press is
        // delivered to the inner widget it hits. eventFilter() recognises both.
        picker->installEventFilter(this);
        for (QLineEdit* box : picker->findChildren<QLineEdit*>())
            box->installEventFilter(this);
    }

    pnlFixedAmount = named(new QWidget, "pnlFixedAmount");
    edAmount = PayrollFrameUtil::BoundEdit(DataSource1, "edAmount", "AMOUNT");
    rdAmounSrc = named(new DBRadioGroup, "rdAmounSrc");
    rdAmounSrc->setTitle(QStringLiteral("Overriding calculated amount"));
    rdAmounSrc->setItems({QStringLiteral("No overriding"), QStringLiteral("Override no matter"),
                          QStringLiteral("Override if more than"), QStringLiteral("Override if less than")});
    // The values pair up with the captions by position and are what AMOUNT_SOURCE stores: choosing
    // "Override if more than" writes 2. The value 0 matters elsewhere, since it closes the amount
    // field and blanks the amount.
    rdAmounSrc->setValues({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    rdAmounSrc->setColumns(2);
    rdAmounSrc->setDataSource(DataSource1);
    rdAmounSrc->setDataField(QStringLiteral("AMOUNT_SOURCE"));
    auto* amount = new QFormLayout(pnlFixedAmount);
    amount->setContentsMargins(0, 0, 0, 0);
    auto* amountLabel = named(new QLabel(QStringLiteral("AMOUNT")), "lblAmount");
    amountLabel->setBuddy(edAmount);
    amount->addRow(amountLabel, edAmount);
    amount->addRow(rdAmounSrc);
    pnlBeneficiary = named(new QWidget, "pnlBeneficiary");
    edBenef = PayrollFrameUtil::BoundEdit(DataSource1, "edBenef", "BENEFICIARY_REGISTRATION_NO");
    auto* beneficiary = new QFormLayout(pnlBeneficiary);
    beneficiary->setContentsMargins(0, 0, 0, 0);
    auto* benefLabel = named(new QLabel(QStringLiteral("Beneficiary registration no")), "lblBenef");
    benefLabel->setBuddy(edBenef);
    beneficiary->addRow(benefLabel, edBenef);
    lblUsage = named(new QLabel(QStringLiteral("A head that does not apply keeps an overriding amount of 0")), "lblUsage");
    lblUsage->setWordWrap(true);

    auto* form = new QFormLayout(EditPage());
    const auto withClear = [](QWidget* picker, QPushButton* clear) {
        auto* box = new QWidget;
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(picker, 1);
        line->addWidget(clear);
        return box;
    };
    PayrollFrameUtil::AddFormRow(form, "lblEmployee", "EMPLOYEE", dbtEmployee);
    PayrollFrameUtil::AddFormRow(form, "lblHead", "Salary head", dbluHead);
    // The buttons run against the numbers of the pickers: BitBtn2 clears the start date and
    // BitBtn1 the end date.
    PayrollFrameUtil::AddFormRow(form, "lblStartedOn", "STARTED ON", withClear(DBDateTimePicker1, BitBtn2));
    PayrollFrameUtil::AddFormRow(form, "lblEndBy", "END BY", withClear(DBDateTimePicker2, BitBtn1));
    form->addRow(pnlFixedAmount);
    form->addRow(pnlBeneficiary);
    form->addRow(lblUsage);

    btnDuplic = NamedButton("btnDuplic", "Duplicate head for all employees");
    BitBtn3 = NamedButton("BitBtn3", "Duplicate head for all grade employees");
    // The copy buttons stay hidden until RecordAdded() finds a reason to offer them. Inserting at
    // 0 each time puts BitBtn3 to the left of btnDuplic.
    for (QPushButton* button : {btnDuplic, BitBtn3}) {
        button->hide();
        static_cast<QHBoxLayout*>(pnlEdit->layout())->insertWidget(0, button);
    }

    Button1 = NamedButton("Button1", "Copy all heads to selected employees");
    static_cast<QHBoxLayout*>(pnlBrowse->layout())->insertWidget(0, Button1);

    DBGrid2->onDblClick = [this](DBGrid&) { runFormAction([this] { EmpFrameParts::OpenEmployeeEditor(this, DataSet()); }); };
    connect(Button1, &QPushButton::clicked, this, [this] { runFormAction([this] { Button1Click(); }); });
    connect(dbluGrades, &QComboBox::currentIndexChanged, this, [this] { runFormAction([this] { dbluGradesClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runFormAction([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { runFormAction([this] { BitBtn2Click(); }); });
    connect(btnDuplic, &QPushButton::clicked, this, [this] { runFormAction([this] { btnDuplicClick(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { runFormAction([this] { BitBtn3Click(); }); });
    // Calls without a field, which name no single change, are left out, so moving through the list
    // does not bring up the message of dbluHeadClick(). SkipDataChngEvent silences the handler
    // while the frame itself writes.
    dsHead->onDataChange = [this](DataSource&, const Field* field) {
        if (!field || SkipDataChngEvent)
            return;
        if (field->fieldName() == QLatin1String("AMOUNT_SOURCE"))
            runFormAction([this] { rdAmounSrcClick(); });
        else if (field->fieldName() == QLatin1String("HEAD_ID"))
            runFormAction([this] { dbluHeadClick(); });
    };
    // The combo was filled before its signal was connected, so the first filtering is called by
    // hand. It comes before the base finishes the construction, which therefore starts with the
    // employees already narrowed.
    dbluGradesClick();
    FinishConstruction();
}

TfrEmpSalHeads::~TfrEmpSalHeads()
{
    // The source is a child and outlives this destructor, so its handler, which uses the frame, is
    // removed here.
    dsHead->onDataChange = nullptr;
}

void TfrEmpSalHeads::dbluGradesClick()
{
    // Changing the filter can move to another employee, so unsaved heads of the present one are
    // saved or dropped first.
    EmpFrameParts::SaveOrDropOnMove(DataSet(), [this] { return btnUpdateClick(); }, [this] { btnCancelClick(); });
    const QVariant grade = dbluGrades->currentData();
    // A grade that is no longer in cdsPayGrades stops the method here, with the previous filter
    // still in force. No grade at all is accepted and passed on as an invalid value.
    if (grade.isValid() && !dmExtra->cdsPayGrades->locate(QStringLiteral("GRADE_ID"), grade))
        throw AppError(TranslateMessageText(QStringLiteral("Record was not found")));
    EmpFrameParts::FilterEmployees(EmpFrameParts::UserBranch(), grade);
}

void TfrEmpSalHeads::NewRecordDefaults()
{
    // A new head starts on the hire date of the current employee until the user enters another
    // date.
    F(DataSet(), "STARTED_ON").setValue(F(*dmMis->cdsEmployees, "HIRE_DATE").value());
}

void TfrEmpSalHeads::RecordAdded()
{
    // The answer sets both buttons each time, so an offer made for an earlier head disappears when
    // the next added record does not qualify.
    const bool first = dmMis->FirstAddedRecord(QStringLiteral("PA_EMP_SALARY_HEADS"), QStringLiteral("HEAD_ID"),
                                                F(DataSet(), "HEAD_ID").value());
    btnDuplic->setVisible(first);
    BitBtn3->setVisible(first);
}

void TfrEmpSalHeads::RecordShown()
{
    showHeadKind();
}

void TfrEmpSalHeads::showHeadKind()
{
    ClientDataSet& records = DataSet();
    // A first record being inserted into an empty list counts as a record too; otherwise the
    // panels would not follow the head chosen for it.
    const bool any = records.active() && (!records.isEmpty() || records.state() == DataSetState::Insert);
    const QVariantList kind = any ? headKind(F(records, "HEAD_ID").value()) : QVariantList();
    // Without a complete definition, as for a head not chosen yet, the panels stay as the last
    // head left them.
    if (kind.size() < 4)
        return;
    // The amount is hidden when HEAD_ELEMENT_SOURCE is 1 or CALCULATION_METHOD is 4: the pair 2
    // and 3 shows it, 2 and 4 hides it. The beneficiary panel stays visible and is merely disabled
    // unless PAY_HD_TYPE is 3 or 4.
    pnlFixedAmount->setVisible(kind[0].toInt() != 1 && kind[1].toInt() != 4);
    edAmount->setEnabled(F(records, "AMOUNT_SOURCE").asInteger() != 0);
    pnlBeneficiary->setEnabled(kind[2].toInt() == 3 || kind[2].toInt() == 4);
}

void TfrEmpSalHeads::dbluHeadClick()
{
    showHeadKind();
    const QVariantList kind = headKind(F(DataSet(), "HEAD_ID").value());
    // The reminder needs CALCULATION_METHOD 3 together with COMPUTE_ON 1 or 2, so 3 with 1 shows
    // it and 3 with 0 does not. The size test keeps an unknown head from being indexed.
    if (kind.size() == 4 && kind[1].toInt() == 3 && (kind[3].toInt() == 1 || kind[3].toInt() == 2))
        ShowTranslatedMessage(QStringLiteral("For this type of head, Your must enter an amount which should not be greater or "
                                             "less than the head specified limit"));
}

void TfrEmpSalHeads::rdAmounSrcClick()
{
    ClientDataSet& records = DataSet();
    const bool overriding = F(records, "AMOUNT_SOURCE").asInteger() != 0;
    edAmount->setEnabled(overriding);
    // There is nothing to remove when the amount is in use or already blank, and the record is
    // then left in the state it was in.
    if (overriding || F(records, "AMOUNT").isNull())
        return;
    // While the flag is up the dsHead handler ignores changes, so clearing and posting do not lead
    // back into this frame's handlers. The buttons are therefore set directly at the end.
    PayrollFrameUtil::RaisedFlag skipping(SkipDataChngEvent);
    F(records, "AMOUNT").clear();
    records.post();
    SetBtns();
}

// Both the picker clicks and the Clear buttons end here, the latter with an empty QDate. A
// read-only list, or an empty one with no insert under way, is left alone, since there is no
// record to write to.
void TfrEmpSalHeads::setDate(const char* field, const QDate& date)
{
    ClientDataSet& records = DataSet();
    if (records.readOnly() || (records.isEmpty() && records.state() != DataSetState::Insert))
        return;
    // An edit or insert already open is carried on, so the date joins the user's other unsaved
    // entries.
    if (!records.editing())
        records.edit();
    F(records, field).setValue(date);
}

void TfrEmpSalHeads::DBDateTimePicker1Click()
{
    // Today is filled in only where the date is blank, so clicking into the picker to change a
    // date does not overwrite it.
    if (F(DataSet(), "STARTED_ON").isNull())
        setDate("STARTED_ON", QDate::currentDate());
}

void TfrEmpSalHeads::DBDateTimePicker2Click()
{
    const Field& start = F(DataSet(), "STARTED_ON");
    // The end is proposed 600 months, or 50 years, after the start: 1 March 2024 gives 1 March
    // 2074. Where the day does not exist QDate takes the last of the month, so 29 February 2024
    // gives 28 February 2074. A blank start counts as today.
    if (F(DataSet(), "END_BY").isNull())
        setDate("END_BY", (start.isNull() ? QDate::currentDate() : start.asDate()).addMonths(600));
}

void TfrEmpSalHeads::BitBtn1Click()
{
    setDate("END_BY", {});
}

void TfrEmpSalHeads::BitBtn2Click()
{
    setDate("STARTED_ON", {});
}

bool TfrEmpSalHeads::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // The press may arrive at the picker itself or at a widget directly inside it, hence the
        // look at the parent.
        const auto on = [watched](QWidget* picker) { return watched == picker || watched->parent() == picker; };
        if (on(DBDateTimePicker1))
            runFormAction([this] { DBDateTimePicker1Click(); });
        else if (on(DBDateTimePicker2))
            runFormAction([this] { DBDateTimePicker2Click(); });
    }
    // The press is not swallowed here: after the date is filled in, the base filter decides, as
    // for any other event.
    return TfrPayrollListFrame::eventFilter(watched, event);
}

void TfrEmpSalHeads::duplicate(bool sameGrade)
{
    ClientDataSet& records = DataSet();
    // The copy is told just the keys of the employee and the head and works through the
    // connection, so a record with unsaved changes would not be copied as it appears on screen. In
    // that case nothing is done.
    if (records.isEmpty() || records.changeCount() > 0)
        return;
    EmpPayrollCopies::DuplicateEmpHead(dmMis->sqlConn, F(records, "EMPLOYEE_ID").asLargeInt(), F(records, "HEAD_ID").asInteger(),
                                       sameGrade, EmpPayrollCopies::CopyBranchOfCurrentUser());
}

void TfrEmpSalHeads::btnDuplicClick()
{
    duplicate(false);
}

void TfrEmpSalHeads::BitBtn3Click()
{
    duplicate(true);
}

// The employees chosen in the list of all employees get the heads of the
// current employee they do not have yet.
void TfrEmpSalHeads::Button1Click()
{
    ClientDataSet& employees = *dmMis->cdsEmployees;
    if (employees.isEmpty())
        return;
    // Heads still waiting to be saved would be missing from the copy, so the user has to settle
    // them first.
    if (PendingWork())
        throw AppError(TranslateMessageText(QStringLiteral("Apply or cancel update first")));
    // Every employee by last name, several picked with Ctrl or Shift.
    ClientDataSet& list = dmMis->cdsEmpLu->opened();
    TfmSelectRecord select(this);
    const QString order = list.indexFieldNames();
    // cdsEmpLu is shared, so its order is put back on every way out, a cancelled dialog or an
    // error included. The guard is declared after the dialog and so runs while the dialog still
    // exists; it detaches the dialog's source first, so that its grid does not follow the
    // reordering.
    const auto restore = qScopeGuard([&] {
        select.DataSource1->setDataSet(nullptr);
        list.setIndexFieldNames(order);
    });
    list.setIndexFieldNames(QStringLiteral("LastFirst"));
    select.DataSource1->setDataSet(&list);
    select.showColumn(QStringLiteral("LastFirst"), QStringLiteral("Employee"));
    select.DBGrid1->setOptions(select.DBGrid1->options() | DBGrid::Option::MultiSelect);
    if (select.exec() != QDialog::Accepted)
        return;
    QList<qint64> chosen;
    const Field& id = F(list, "EMPLOYEE_ID");
    // The picked rows are read by record number, which leaves the current row of the list where it
    // is.
    for (const Bookmark& row : select.DBGrid1->selectedRows())
        chosen << list.valueAt(list.recNoOf(row), id).toLongLong();
    // With no rows marked, the row the user stands on counts as the choice.
    if (chosen.isEmpty())
        chosen << id.asLargeInt();
    // The heads come from the current employee of cdsEmployees, not from the list in the dialog,
    // which supplies the receivers.
    EmpPayrollCopies::CopyEmpHeads(dmMis->sqlConn, F(employees, "EMPLOYEE_ID").asLargeInt(), chosen,
                                   EmpPayrollCopies::CopyBranchOfCurrentUser());
}

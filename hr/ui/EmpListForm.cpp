/*
 * A dialog that lists the shared employees and moves to one as the user types, without filtering
 * the others away. A click on a title sets the sort order and the search key together, kept in
 * m_byNumber. The editor works on the same dataset, so New and Edit put it into the right state
 * before opening it. While the dialog is shown the order is by first name or number; closing sets
 * it to last name for the rest of the program.
 */
#include "hr/ui/EmpListForm.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "platform/core/AppError.h"
#include "hr/ui/EmpEdForm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/DataSource.h"
#include "reports/EmpSalaryListPrint.h"
#include "startup/MisDm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The list's columns and their English titles; the salary is the monthly
// pay (for the hourly paid, made from his rate).
constexpr std::pair<const char*, const char*> ListColumns[] = {
    {"EMPLOYEE_ID", "Employee No"}, {"NAME", "First name"}, {"LAST_NAME", "Last name"}, {"JOB_TITLE", "Job Title"},
    {"NATIONALITY", "Nationality"}, {"PayrollType", "Wage type"}, {"SalaryAmount", "Salary"},
};
}

TfmEmpList::TfmEmpList(QWidget* parent)
    : LanguageDialog(parent),
      DBGrid1(new DBGrid),
      edTitle(new QLineEdit),
      lblDigitsOnly(new QLabel(QStringLiteral("(digits only)"))),
      btnNew(new QPushButton(QStringLiteral("&New"))),
      btnEdit(new QPushButton(QStringLiteral("&Edit"))),
      BtnPrint(new QPushButton(QStringLiteral("Print salary list"))),
      btnClose(new QPushButton(QStringLiteral("Exit")))
{
    setObjectName(QStringLiteral("fmEmpList"));
    setWindowTitle(QStringLiteral("Employee List Form"));
    resetGrids = true;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(new DataSource(dmMis->cdsEmployees, this));
    DBGrid1->setReadOnly(true);
    // The columns are added in the order of ListColumns, and titleColumns later finds them by
    // position. A column added or moved elsewhere would get the wrong title.
    for (const auto& [fieldName, title] : ListColumns)
        DBGrid1->columns().add(QString::fromLatin1(fieldName)).setTitle(QString::fromLatin1(title));
    edTitle->setObjectName(QStringLiteral("edTitle"));
    lblDigitsOnly->setObjectName(QStringLiteral("lblDigitsOnly"));
    lblDigitsOnly->hide();
    connect(edTitle, &QLineEdit::textChanged, this, &TfmEmpList::edTitleChange);
    DBGrid1->onTitleClick = [this](DBGrid&, GridColumn& column) { DBGrid1TitleClick(column.fieldName()); };
    // The signal comes only for a real cell, so an empty list opens no editor this way. The
    // dataset is not put into edit state here, as btnEditClick does.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { runFormAction([this] { showEditor(); }); });
    btnNew->setObjectName(QStringLiteral("btnNew"));
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnNew, &QPushButton::clicked, this, [this] { runFormAction([this] { btnNewClick(); }); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { runFormAction([this] { btnEditClick(); }); });
    connect(BtnPrint, &QPushButton::clicked, this, [] { runFormAction([] { PrintEmployeeSalaryList(); }); });
    // Accept ends in done, where the order of the employees is set back.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Search on first name")));
    search->addWidget(edTitle, 1);
    search->addWidget(lblDigitsOnly);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {btnNew, btnEdit, BtnPrint})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    resize(900, 560);
}

// The titles in the interface language, after the form's own switch (which
// translates them too, and back to English restores them).
void TfmEmpList::titleColumns()
{
    GridColumns& columns = DBGrid1->columns();
    // Translates from the English text in ListColumns and not from the present title, so switching
    // the language repeatedly never translates a translation.
    for (int i = 0; i < int(std::size(ListColumns)); ++i)
        columns[i].setTitle(captionText(QString::fromLatin1(ListColumns[i].second)));
}

void TfmEmpList::customEvent(QEvent* event)
{
    LanguageDialog::customEvent(event);
    if (const FrameMessageEvent* message = asFrameMessage(event); message && message->message() == RESET_FORM_LANGUAGE)
        titleColumns();
}

void TfmEmpList::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    titleColumns();
    // The dialog can be shown again after a search by number, so the search key, the hint and the
    // sort order are all put back to the first name together. If one were left out, the box would
    // search a column other than the one sorted.
    m_byNumber = false;
    lblDigitsOnly->hide();
    dmMis->cdsEmployees->setIndexFieldNames(QStringLiteral("NAME"));
    dmMis->cdsEmployees->first();
}

// Accepting, rejecting and closing the dialog all pass through here, so the order by last name is
// restored whichever way it ends.
void TfmEmpList::done(int result)
{
    dmMis->cdsEmployees->setIndexFieldNames(QStringLiteral("LAST_NAME"));
    LanguageDialog::done(result);
}

// Runs at each change of the text and moves the current row. Emptying the box leaves the row where
// it is.
void TfmEmpList::edTitleChange(const QString& text)
{
    ClientDataSet& employees = *dmMis->cdsEmployees;
    if (text.isEmpty())
        return;
    // Numbers must match in full: typing 125 looks for employee 1, then 12, then 125. Text that is
    // no number, such as "12a", is ignored, as the hint beside the box says.
    if (m_byNumber) {
        bool number = false;
        const qint64 id = text.toLongLong(&number);
        if (number)
            employees.locate(QStringLiteral("EMPLOYEE_ID"), id);
        return;
    }
    // By name the beginning is enough and case does not matter: "an" finds "Anna".
    employees.locate(QStringLiteral("NAME"), text, LocateOption::CaseInsensitive | LocateOption::PartialKey);
}

// Only a column the box can search by changes anything. A click on another title, such as the job
// title, returns early and leaves order and search key as they are.
void TfmEmpList::DBGrid1TitleClick(const QString& fieldName)
{
    if (fieldName == QLatin1String("EMPLOYEE_ID"))
        m_byNumber = true;
    else if (fieldName == QLatin1String("FullName") || fieldName == QLatin1String("NAME"))
        m_byNumber = false;
    else
        return;
    lblDigitsOnly->setVisible(m_byNumber);
    dmMis->cdsEmployees->setIndexFieldNames(m_byNumber ? QStringLiteral("EMPLOYEE_ID") : QStringLiteral("NAME"));
}

void TfmEmpList::showEditor()
{
    // Made at the first need and then used again; exec returns when the user has closed the
    // editor.
    if (!fmEmpEd)
        fmEmpEd = new TfmEmpEd(this);
    fmEmpEd->exec();
}

void TfmEmpList::btnNewClick()
{
    // The new row has to exist before the editor opens, as the editor is given no record and works
    // on the dataset's current one.
    dmMis->cdsEmployees->insert();
    showEditor();
}

void TfmEmpList::btnEditClick()
{
    ClientDataSet& employees = *dmMis->cdsEmployees;
    // An empty list has no row to put into edit state, so the button does nothing.
    if (employees.isEmpty())
        return;
    employees.edit();
    showEditor();
}

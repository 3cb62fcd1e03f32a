/*
 * Dialog that sets an employee's database access level and opens the access control window.
 * Showing it fills the employee box; choosing a name puts m_dm.cdsEmployees on that employee and
 * shows his SECURITY_LEVEL in rbSecurity. Button2 locates the employee again and applies the level
 * checked in rbAuthority, while Button1 runs TfmAccessControl over the same data module. Failures
 * in filling, choosing and applying are shown through the shared helpers.
 */
#include "startup/ui/AuthorityForm.h"

#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "startup/AccessControl.h"
#include "startup/MisDm.h"
#include "startup/ui/AccessControlForm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// A radio group of the items, ids from 0, none checked.
QGroupBox* radioGroup(const char* name, const char* title, std::initializer_list<const char*> items,
                      QButtonGroup*& group, QObject* owner)
{
    // The box is returned without a parent and gets one when section's widgets are laid out in the
    // dialog; the button group, handed back through the reference, belongs to owner. Ids follow
    // the order of items, and the handlers compute with them, so reordering the texts changes what
    // a choice means.
    auto* box = new QGroupBox(QString::fromLatin1(title));
    box->setObjectName(QString::fromLatin1(name));
    group = new QButtonGroup(owner);
    auto* layout = new QVBoxLayout(box);
    int id = 0;
    for (const char* item : items) {
        auto* radio = new QRadioButton(QString::fromLatin1(item));
        group->addButton(radio, id++);
        layout->addWidget(radio);
    }
    return box;
}

QWidget* section(const char* text, QGroupBox* group, QPushButton* button)
{
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    auto* label = new QLabel(QString::fromLatin1(text));
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* row = new QHBoxLayout;
    row->addWidget(group, 1);
    row->addWidget(button, 0, Qt::AlignBottom);
    layout->addLayout(row);
    return widget;
}
}

TfmAuthority::TfmAuthority(TdmMis& dm, QWidget* parent)
    : QDialog(parent), dbluEmp(new QComboBox), Button1(new QPushButton(QStringLiteral("Set authority"))),
      Button2(new QPushButton(QStringLiteral("Set Security"))), m_dm(dm)
{
    setObjectName(QStringLiteral("fmAuthority"));
    setWindowTitle(QStringLiteral("Authority Form"));
    if (parent)
        setFont(parent->font());
    dbluEmp->setObjectName(QStringLiteral("dbluEmp"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    QGroupBox* authority = radioGroup("rbAuthority", "User database access level",
                                      {"Browse and view", "Edit and insert", "Edit and Delete"}, rbAuthority, this);
    QGroupBox* security =
        radioGroup("rbSecurity", "User management info level",
                   {"can't see accounting info", "View accounting info", "Modify accounting info"}, rbSecurity, this);
    auto* employee = new QHBoxLayout;
    employee->addWidget(new QLabel(QStringLiteral("Select an employee")));
    employee->addWidget(dbluEmp, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(employee);
    layout->addWidget(section("Select database access level then press the button to activate", authority, Button2));
    layout->addWidget(section("Select responsibility lever then press the button to activate", security, Button1));
    resize(338, 290);

    // activated fires only when the user picks an item, so the clearing and refilling in showEvent
    // does not run dbluEmpClick.
    connect(dbluEmp, &QComboBox::activated, this, &TfmAuthority::dbluEmpClick);
    connect(Button1, &QPushButton::clicked, this, &TfmAuthority::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfmAuthority::Button2Click);
}

void TfmAuthority::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimized window;
    // refilling then would lose the employee already chosen.
    if (event->spontaneous())
        return;
    RunShowingFailure([this] { FillEmployeeBox(*dbluEmp, m_dm); });
    onShow(this, event);
}

void TfmAuthority::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QDialog::customEvent(event);
}

void TfmAuthority::dbluEmpClick()
{
    RunShowingFailure([this] {
        if (!LocateChosenEmployee(*dbluEmp, m_dm))
            return;
        const Field& level = m_dm.cdsEmployees->fieldByName(QStringLiteral("SECURITY_LEVEL"));
        // Ids are one above the stored level, with id 0 for null: level 0 checks id 1 and level 1
        // checks id 2. Level 4 would give id 5, which has no button, so the branch below clears
        // the group instead of leaving the previous employee's choice.
        if (QAbstractButton* item = rbSecurity->button(level.isNull() ? 0 : level.asInteger() + 1))
            item->setChecked(true);
        else if (QAbstractButton* checked = rbSecurity->checkedButton()) {
            // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted
            // for that one step.
            rbSecurity->setExclusive(false);
            checked->setChecked(false);
            rbSecurity->setExclusive(true);
        }
    });
}

void TfmAuthority::Button1Click()
{
    TfmAccessControl accessControl(m_dm, this);
    accessControl.exec();
}

void TfmAuthority::Button2Click()
{
    RunBusy([this] {
        // The call is given no employee, only the level's id; m_dm.cdsEmployees must therefore
        // stand on the chosen one first. With none chosen nothing happens.
        if (LocateChosenEmployee(*dbluEmp, m_dm))
            AccessControl(m_dm).SetSecurityOnAllTables(rbAuthority->checkedId());
    });
}

/*
 * Two filter panels for the customer invoice list, one by date and one by person. Each turns its
 * controls into a filter expression through ReceivableLists, and the shared base either applies
 * that expression or restores the filter saved when the list opened. The saved filter lives in two
 * globals that both panels read, so the list has to set them before a panel is built or applied.
 */
#include "sales/ui/CustInvFilterFrames.h"

#include "foundation/ui/FormControls.h"
#include "platform/dataset/ClientDataSet.h"
#include "sales/ReceivableLists.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>

QString SavedListFilter;
bool SavedListFiltered = false;

namespace {
ClientDataSet& invoices()
{
    return *dmSales->cdsCustInvoices;
}

// Built anew from the globals on each call, so a filter saved later is picked up without telling
// the panels.
ReceivableLists::TSavedFilter saved()
{
    return {SavedListFilter, SavedListFiltered};
}
}

TCustInvFilterPanel::TCustInvFilterPanel(QWidget* owner, const char* name)
    : TListFilterPanel(owner, name, dmSales ? dmSales->cdsCustInvoices : nullptr, SavedListFilter, SavedListFiltered)
{
}

void TCustInvFilterPanel::ApplyFilter(bool RestoreExisting)
{
    // Restoring returns early and leaves Expression() out of it: what the controls hold has no
    // effect on this path.
    if (RestoreExisting) {
        ReceivableLists::RestorePanelFilter(invoices(), cbKeepExisting->isChecked(), saved());
        return;
    }
    ReceivableLists::ApplyPanelFilter(invoices(), Expression(), cbKeepExisting->isChecked(), saved(), LocalFilter);
}

// ---- Dates ----

TfrCustInvDateFilter::TfrCustInvDateFilter(QWidget* owner) : TCustInvFilterPanel(owner, "frCustInvDateFilter")
{
    auto* controls = new QWidget(this);
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    auto* use = named(new QGroupBox(QStringLiteral("Use"), controls), "RadioGroup1");
    auto* choice = new QHBoxLayout(use);
    RadioGroup1 = new QButtonGroup(this);
    // The ids run from 0 to 3 in the order of the captions, and Expression() casts them straight
    // to DateUse. Reordering the captions without the enum would filter by the wrong date.
    int id = 0;
    for (const char* item : {"Period date", "Entry date", "Due date", "Discount date"}) {
        auto* button = new QRadioButton(QString::fromLatin1(item), use);
        button->setObjectName(QStringLiteral("rbUse%1").arg(id));
        RadioGroup1->addButton(button, id++);
        choice->addWidget(button);
    }
    RadioGroup1->button(0)->setChecked(true);
    // The range starts as the current year so far: opened on 14 May, it runs from 1 January to 14
    // May.
    const QDate today = QDate::currentDate();
    tdpFromDate = named(new QDateEdit(QDate(today.year(), 1, 1), controls), "tdpFromDate");
    tdpToDate = named(new QDateEdit(today, controls), "tdpToDate");
    for (QDateEdit* picker : {tdpFromDate, tdpToDate})
        picker->setCalendarPopup(true);
    // Only the two ranges use the to-date.
    connect(RadioGroup1, &QButtonGroup::idToggled, this, [this](int, bool) { tdpToDate->setEnabled(RadioGroup1->checkedId() < 2); });
    row->addWidget(use);
    row->addWidget(new QLabel(QStringLiteral("From"), controls));
    row->addWidget(tdpFromDate);
    row->addWidget(new QLabel(QStringLiteral("To"), controls));
    row->addWidget(tdpToDate);
    row->addStretch();
    finish(controls);
}

QString TfrCustInvDateFilter::Expression() const
{
    // checkedId() is -1 when no button is checked; the lower bound turns that into 0, the period
    // date, instead of casting a negative number to the enum.
    return ReceivableLists::DateFilterExpression(static_cast<ReceivableLists::DateUse>(std::max(0, RadioGroup1->checkedId())),
                                                 tdpFromDate->date(), tdpToDate->date());
}

// ---- Persons ----

TfrCustInvPersonFilter::TfrCustInvPersonFilter(QWidget* owner) : TCustInvFilterPanel(owner, "frCustInvPersonFilter")
{
    auto* controls = new QWidget(this);
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    dbluCustomer = keyBox(controls, "dbluCustomer", dmReport ? dmReport->cdsCustLu : nullptr, "CUSTOMER_ID", "NAME");
    dbluOrigin = keyBox(controls, "dbluOrigin", dmMis ? dmMis->cdsEmpLu : nullptr, "EMPLOYEE_ID", "LastFirst");
    dbluEditor = keyBox(controls, "dbluEditor", dmMis ? dmMis->cdsEmpLu : nullptr, "EMPLOYEE_ID", "LastFirst");
    row->addWidget(new QLabel(QStringLiteral("Customer"), controls));
    row->addWidget(dbluCustomer, 1);
    row->addWidget(new QLabel(QStringLiteral("Originator"), controls));
    row->addWidget(dbluOrigin, 1);
    auto* editorLabel = named(new QLabel(QStringLiteral("Last editor"), controls), "lblEditor");
    editorLabel->hide();
    row->addWidget(editorLabel);
    row->addWidget(dbluEditor, 1);
    for (QComboBox* box : {dbluCustomer, dbluOrigin, dbluEditor}) {
        // The activated signal comes from the user's choice and not from code setting the index,
        // so filling the box does not reapply the filter.
        connect(box, &QComboBox::activated, this, [this] { reapply(); });
        box->installEventFilter(this);
    }
    finish(controls);
}

QString TfrCustInvPersonFilter::Expression() const
{
    return ReceivableLists::PersonFilterExpression(chosenKey(dbluCustomer), chosenKey(dbluOrigin), chosenKey(dbluEditor));
}

bool TfrCustInvPersonFilter::eventFilter(QObject* watched, QEvent* event)
{
    // The key event cast is valid because the event type is tested first.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (auto* box = qobject_cast<QComboBox*>(watched)) {
            // Setting the index from code does not emit activated, so reapply() has to be called
            // here. Returning true then keeps the key from the box itself.
            box->setCurrentIndex(0);
            reapply();
            return true;
        }
    }
    return TCustInvFilterPanel::eventFilter(watched, event);
}

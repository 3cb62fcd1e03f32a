/*
 * Asks how RFQs are to be made for the current sale order. For preferred vendors the dialog
 * creates nothing and only reports the choice to the caller of Choose; for picked vendors
 * btnGenerateClick creates them itself before closing. The two check boxes exclude each other, but
 * both can be off, and then Generate just closes the dialog.
 */
#include "purchasing/ui/RfqVendSelectForm.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogSeam.h"
#include "purchasing/RfqDuplicate.h"
#include "sales/SalesDm.h"
#include "sales/SalesDmShared.h"
#include "sales/ui/SaleOrderDetailFrame.h"
#include "sales/ui/SalesUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {
// Radio buttons exclude each other within one parent, so a group box for each pair keeps the two
// questions independent. The first button starts checked.
QGroupBox* radioGroup(QWidget* parent, const char* name, const char* caption, QRadioButton*& first, const char* firstCaption,
                      QRadioButton*& second, const char* secondCaption)
{
    auto* group = new QGroupBox(QString::fromLatin1(caption), parent);
    group->setObjectName(QString::fromLatin1(name));
    first = new QRadioButton(QString::fromLatin1(firstCaption), group);
    second = new QRadioButton(QString::fromLatin1(secondCaption), group);
    first->setChecked(true);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(first);
    layout->addWidget(second);
    return group;
}
}

TfmRfqVendSelect::TfmRfqVendSelect(QWidget* parent) : VendorSelectionDialog(parent)
{
    setObjectName(QStringLiteral("fmRfqVendSelect"));
    cbSpecificRFQ = new QCheckBox(QStringLiteral("Generate RFQ based on Part Preferred Vendor"), this);
    cbSpecificRFQ->setObjectName(QStringLiteral("cbSpecificRFQ"));
    cbGeneralRfq = new QCheckBox(QStringLiteral("Generate RFQ for for each selected vendor"), this);
    cbGeneralRfq->setObjectName(QStringLiteral("cbGeneralRfq"));
    QGroupBox* parts = radioGroup(this, "rgPartsToInclude", "Parts to include", rbVendorPartsOnly, "Include vendor parts  only",
                                  rbAllParts, "All parts (create not found)");
    QGroupBox* branches = radioGroup(this, "rgBranches", "Back Order Quantity based on", rbAllBranches,
                                     "All stores of all branches", rbUserBranch, "User branch stores");
    auto* choices = new QVBoxLayout;
    choices->addWidget(cbSpecificRFQ);
    choices->addWidget(cbGeneralRfq);
    auto* row = new QHBoxLayout;
    row->addLayout(choices, 1);
    row->addWidget(parts);
    row->addWidget(branches);
    Options->addLayout(row);
    connect(cbSpecificRFQ, &QCheckBox::clicked, this, [this] { cbSpecificRFQClick(); });
    connect(cbGeneralRfq, &QCheckBox::clicked, this, [this] { cbGeneralRfqClick(); });
    // Runs during construction, so the list and the choices are ready before the dialog is shown.
    FormShow();
}

void TfmRfqVendSelect::enableVendorChoice(bool enabled)
{
    // The parent of rbVendorPartsOnly is its group box, so both part choices are switched
    // together. The branch group is left out and stays usable in either mode.
    for (QWidget* control : {static_cast<QWidget*>(rbVendorPartsOnly->parentWidget()), static_cast<QWidget*>(DBGrid1),
                             static_cast<QWidget*>(comKind), static_cast<QWidget*>(comField)})
        control->setEnabled(enabled);
}

void TfmRfqVendSelect::FormShow()
{
    FillList();
    // setChecked does not send clicked, so the click handlers do not run and the vendor controls
    // have to be disabled explicitly.
    cbSpecificRFQ->setChecked(true);
    cbGeneralRfq->setChecked(false);
    enableVendorChoice(false);
}

void TfmRfqVendSelect::cbSpecificRFQClick()
{
    if (cbSpecificRFQ->isChecked())
        cbGeneralRfq->setChecked(false);
    // Follows the other box on purpose: clearing this one leaves both off, and the vendor controls
    // stay disabled.
    enableVendorChoice(cbGeneralRfq->isChecked());
}

void TfmRfqVendSelect::cbGeneralRfqClick()
{
    if (cbGeneralRfq->isChecked())
        cbSpecificRFQ->setChecked(false);
    enableVendorChoice(cbGeneralRfq->isChecked());
}

void TfmRfqVendSelect::comKindClick()
{
    ApplyFilter();
}

void TfmRfqVendSelect::btnGenerateClick()
{
    if (cbGeneralRfq->isChecked()) {
        ClientDataSet& list = *dmSales->cdsSelectVendForRfq;
        // Read once before the walk, so every RFQ is made for the same sale order.
        const qint64 order = F(*dmSales->cdsSaleOrders, "ORDER_ID").asLargeInt();
        int made = 0;
        {
            // The walk over the picked vendors leaves the list unfiltered,
            // however it ends.
            const auto unfiltered = qScopeGuard([&list] {
                list.setFiltered(false);
                list.setFilter(QString());
            });
            // Every selected vendor counts, whatever the type and field
            // boxes show.
            list.setFiltered(false);
            // Only non-zero results are counted: three vendors picked with one result of 0 give
            // made = 2.
            for (int vendor : SelectedVendors())
                if (RfqDuplicate::RfqForSaleOrder(*dmSales->cdsPurOrders, *dmSales->cdsPurOrdItems, order, vendor,
                                                  rbAllParts->isChecked())
                    != 0)
                    ++made;
        }
        // The inner block has ended, so the filter is already gone here. An exception in the walk
        // skips the message and accept, which leaves the dialog open.
        Dialogs::instance().showMessage(DialogKind::Message, {}, RfqDuplicate::CreatedMessage(made));
        list.close();
    }
    accept();
}

TRfqVendChoice TfmRfqVendSelect::Choice() const
{
    TRfqVendChoice choice;
    // A cancelled dialog and one that made its RFQs itself both give false, as neither leaves the
    // caller any to make from preferred vendors.
    choice.FromPreferredVendors = result() == QDialog::Accepted && cbSpecificRFQ->isChecked();
    choice.UserBranchOnly = rbUserBranch->isChecked();
    return choice;
}

TRfqVendChoice TfmRfqVendSelect::Choose(QWidget* parent)
{
    TfmRfqVendSelect dialog(parent);
    SalesUi::ExecModal(dialog);
    // The choice is read from the widgets after the modal run, while the local dialog still
    // exists.
    return dialog.Choice();
}

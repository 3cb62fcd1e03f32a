#include "reports/ui/AccPayInvAnalysisFrame.h"

#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DbControls.h"
#include "reports/PartyAnalysis.h"
#include "reports/RptShared.h"
#include "sales/SalesDm.h"
#include "startup/ReportDm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {
QLabel* title(const char* text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 3);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}
}

TfrRepAccPayInvAnalysis::TfrRepAccPayInvAnalysis(QWidget* AOwner)
    : TfrReportFrame(AOwner)
{
    setObjectName(QStringLiteral("TfrRepAccPayInvAnalysis"));
    DefaultYearToDate();
    dtpFiscalYear = new QDateEdit(CurrentFiscalYearStart(), this);
    dtpFiscalYear->setObjectName(QStringLiteral("dtpFiscalYear"));
    dtpFiscalYear->setCalendarPopup(true);
    cbFromPeriod = MakePeriodBox("Key10");
    cbFromPeriod->setObjectName(QStringLiteral("cbFromPeriod"));
    cbToPeriod = MakePeriodBox("Key11");
    cbToPeriod->setObjectName(QStringLiteral("cbToPeriod"));
    cbOneAccount = new QCheckBox(QStringLiteral("One Vendor"), this);
    cbOneAccount->setObjectName(QStringLiteral("cbOneAccount"));
    cbVendor = MakeLookupBox("Key1", dmReport->cdsVendLu, "VENDOR_ID", "NAME");
    cbVendor->setObjectName(QStringLiteral("cbVendor"));
    ConnectEnabling(cbOneAccount, cbVendor);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    BtnPrint = new QPushButton(QStringLiteral("Print"), this);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    connect(BtnPrint, &QPushButton::clicked, this, &TfrRepAccPayInvAnalysis::BtnPrintClick);

    auto* grid = new QGridLayout(this);
    grid->addWidget(title("ACCOUNT PAYABLE", this), 0, 0, 1, 4);
    grid->addWidget(title("INVOICE ANALYSIS", this), 1, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Fiscal Year start at"), this), 2, 0);
    grid->addWidget(dtpFiscalYear, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("From Period"), this), 3, 0);
    grid->addWidget(cbFromPeriod, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("To"), this), 3, 2);
    grid->addWidget(cbToPeriod, 3, 3);
    grid->addWidget(cbOneAccount, 4, 0);
    grid->addWidget(cbVendor, 4, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Progress"), this), 5, 0);
    grid->addWidget(ProgressBar1, 5, 1, 1, 3);
    grid->addWidget(BtnPrint, 6, 3);
    grid->setRowStretch(7, 1);
    FinishCreate();
}

void TfrRepAccPayInvAnalysis::BtnPrintClick()
{
    ClientDataSet& vendors = *dmSales->cdsVendorList;
    ClientDataSet& invoices = *dmSales->cdsVendInvSelectedSet;
    ClientDataSet& items = *dmSales->cdsInvAmountItems;
    const auto unlink = [&] {
        invoices.setMasterSource(nullptr);
        invoices.setMasterFields(QString());
        items.setMasterSource(nullptr);
        items.setMasterFields(QString());
        items.setDetailFields(QString());
    };
    Print(
        [&] {
            const int fiscalYear = toDayNumber(dtpFiscalYear->date());
            const QDate from = ChosenDate("Key10");
            const QDate to = ChosenDate("Key11");
            SetPartyReportKind(1);
            SetWindow(fiscalYear, from, to);
            OpenWithProgress(ProgressBar1, [&] { FillList(vendors, *dmSales->qVendorList, QString()); });
            dmSales->CreateReportAuxlaryTbls();
            NameReportFamilyFile(QStringLiteral("ACC_PAYABLE"));
            SetReportParam("Period", ReportPeriodText(from, to, fiscalYear));
            QString where = QStringLiteral("PERIOD BETWEEN :FromDate AND :ToDate AND FISCAL_YEAR = :FiscalYear");
            QVariantMap params{{QStringLiteral("FromDate"), from},
                               {QStringLiteral("ToDate"), to},
                               {QStringLiteral("FiscalYear"), fiscalYear}};
            if (cbOneAccount->isChecked()) {
                where += QStringLiteral(" AND VENDOR_ID = :VendorId");
                params.insert(QStringLiteral("VendorId"), ChosenInteger("Key1"));
            }
            FillList(invoices, *dmSales->qVendInvSelectedSet,
                     TdmSales::VendInvoiceSetStatement(where) + QStringLiteral(" ORDER BY ENTRY_DATE"), params);
            ProgressBar1->setMaximum(invoices.recordCount());
            ProgressBar1->setValue(0);
            PartyAnalysis::AddVendInvAmountItems(invoices, [this] {
                ProgressBar1->setValue(ProgressBar1->value() + 1);
                QCoreApplication::processEvents();
            });
            invoices.setMasterFields(QStringLiteral("VENDOR_ID"));
            invoices.setMasterSource(&vendors);
            items.setDetailFields(QStringLiteral("InvoiceId"));
            items.setMasterFields(QStringLiteral("INVOICE_ID"));
            items.setMasterSource(&invoices);
        },
        QStringLiteral("Charges and Payment Analysis"), {&invoices, &vendors}, unlink);
}

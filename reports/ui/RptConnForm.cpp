/*
 * A dialog that lists the reports of the shared report project, shows the description of the one
 * clicked and prints the current one. Showing the dialog opens the project and fills the list, and
 * the later steps rely on that open project. Work on the project goes through runFormAction, and
 * the rows carry the report names that serve as keys for selecting, describing and running.
 */
#include "reports/ui/RptConnForm.h"

#include "platform/report/ReportProject.h"
#include "reports/RptShared.h"
#include "startup/ReportDm.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TRptConn::TRptConn(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("RptConn"));
    setWindowTitle(QStringLiteral("Sample Report Project"));
    Label1 = new QLabel(QStringLiteral("Available Reports"));
    lbReport = new QListWidget;
    lbReport->setObjectName(QStringLiteral("lbReport"));
    Label2 = new QLabel(QStringLiteral("Report Description"));
    DescMemo = new QPlainTextEdit;
    DescMemo->setObjectName(QStringLiteral("DescMemo"));
    DescMemo->setReadOnly(true);
    Button1 = new QPushButton(QStringLiteral("&Print"));
    Button1->setToolTip(QStringLiteral("Print currently selected report"));
    RadioGroup2 = new QGroupBox(QStringLiteral("Reporting Language"));
    // The group supplies the ids, 0 for Arabic and 1 for English, and is owned by the dialog
    // because it is no widget of the layout.
    RadioGroup2Items = new QButtonGroup(this);
    auto* arabic = new QRadioButton(QStringLiteral("عربي"));
    auto* english = new QRadioButton(QStringLiteral("English"));
    RadioGroup2Items->addButton(arabic, 0);
    RadioGroup2Items->addButton(english, 1);
    english->setChecked(true);
    auto* languages = new QHBoxLayout(RadioGroup2);
    languages->addWidget(arabic);
    languages->addWidget(english);
    btnSaveDbMsgs = new QPushButton(QStringLiteral("Save Db Info"));

    auto* right = new QVBoxLayout;
    right->addWidget(Label2);
    right->addWidget(DescMemo, 1);
    right->addWidget(Button1);
    right->addWidget(RadioGroup2);
    right->addWidget(btnSaveDbMsgs);
    auto* left = new QVBoxLayout;
    left->addWidget(Label1);
    left->addWidget(lbReport, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 2);
    layout->addLayout(right, 3);
    resize(424, 330);

    // itemClicked answers mouse clicks, so moving through the list by keyboard leaves the
    // description as it was.
    connect(lbReport, &QListWidget::itemClicked, this, &TRptConn::lbReportClick);
    connect(Button1, &QPushButton::clicked, this, &TRptConn::Button1Click);
}

void TRptConn::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    FormShow();
}

void TRptConn::FormShow()
{
    // Cleared outside the action, so a project that fails to open leaves an empty list instead of
    // old names. It also prevents duplicates when the dialog is shown again.
    lbReport->clear();
    runFormAction([this] {
        ReportProject& project = *dmReport->RvProject;
        project.open();
        lbReport->addItems(project.reportList());
    });
}

void TRptConn::lbReportClick()
{
    const QListWidgetItem* item = lbReport->currentItem();
    if (!item)
        return;
    runFormAction([&] {
        ReportProject& project = *dmReport->RvProject;
        project.selectReport(item->text());
        DescMemo->setPlainText(project.reportDescription(item->text()));
    });
}

void TRptConn::Button1Click()
{
    const QListWidgetItem* item = lbReport->currentItem();
    if (!item)
        return;
    // The name comes from the current row, not from the project's selection, so a row reached by
    // keyboard prints too.
    runFormAction([&] { RunReportWithEnglishResources(item->text(), {}); });
}

#include "sales/ui/CustInvFilterFrames.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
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
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>

QString SavedListFilter;
bool SavedListFiltered = false;

namespace {
ClientDataSet& invoices()
{
    return *dmSales->cdsCustInvoices;
}

template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A list of keys by a shown field: an empty first entry, then every row.
QComboBox* keyBox(QWidget* parent, const char* name, ClientDataSet* rows, const char* key, const char* shown)
{
    auto* box = named(new QComboBox(parent), name);
    box->addItem(QString(), QVariant());
    if (rows && rows->active()) {
        const Field& id = rows->fieldByName(QString::fromLatin1(key));
        const Field& text = rows->fieldByName(QString::fromLatin1(shown));
        for (int recNo = 1; recNo <= rows->recordCount(); ++recNo)
            box->addItem(rows->valueAt(recNo, text).toString(), rows->valueAt(recNo, id));
    }
    return box;
}

std::optional<int> chosen(const QComboBox* box)
{
    const QVariant id = box->currentData();
    return id.isNull() ? std::nullopt : std::optional<int>(id.toInt());
}

ReceivableLists::TSavedFilter saved()
{
    return {SavedListFilter, SavedListFiltered};
}
}

TCustInvFilterPanel::TCustInvFilterPanel(QWidget* owner, const char* name) : QWidget(owner)
{
    setObjectName(QString::fromLatin1(name));
    btnGo = named(new QPushButton(QStringLiteral("Apply"), this), "btnGo");
    cbKeepExisting = named(new QCheckBox(QStringLiteral("Keep existing filter"), this), "cbKeepExisting");
    connect(btnGo, &QPushButton::clicked, this, [this] { runFormAction([this] { btnGoClick(); }); });
}

void TCustInvFilterPanel::finish(QWidget* controls)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(controls, 1);
    auto* apply = new QVBoxLayout;
    apply->addWidget(btnGo);
    apply->addWidget(cbKeepExisting);
    row->addLayout(apply);
    cbKeepExisting->setEnabled(dmSales && !invoices().filter().isEmpty());
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

void TCustInvFilterPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onShow(this, event);
}

void TCustInvFilterPanel::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QWidget::customEvent(event);
}

void TCustInvFilterPanel::btnGoClick()
{
    if (!btnGoDown) {
        btnGoDown = true;
        btnGo->setText(captionText(QStringLiteral("Clear")));
        ApplyPanelFilter(false);
        return;
    }
    btnGoDown = false;
    invoices().setFilter(SavedListFilter);
    invoices().setFiltered(SavedListFiltered);
    btnGo->setText(captionText(QStringLiteral("Apply")));
    ApplyPanelFilter(true);
}

void TCustInvFilterPanel::ApplyPanelFilter(bool RestoreExisting)
{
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
    int id = 0;
    for (const char* item : {"Period date", "Entry date", "Due date", "Discount date"}) {
        auto* button = new QRadioButton(QString::fromLatin1(item), use);
        button->setObjectName(QStringLiteral("rbUse%1").arg(id));
        RadioGroup1->addButton(button, id++);
        choice->addWidget(button);
    }
    RadioGroup1->button(0)->setChecked(true);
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
    row->addWidget(new QLabel(QStringLiteral("Orginator"), controls));
    row->addWidget(dbluOrigin, 1);
    auto* editorLabel = named(new QLabel(QStringLiteral("Last editor"), controls), "lblEditor");
    editorLabel->hide();
    row->addWidget(editorLabel);
    row->addWidget(dbluEditor, 1);
    for (QComboBox* box : {dbluCustomer, dbluOrigin, dbluEditor}) {
        connect(box, &QComboBox::activated, this, [this] { reapply(); });
        box->installEventFilter(this);
    }
    finish(controls);
}

QString TfrCustInvPersonFilter::Expression() const
{
    return ReceivableLists::PersonFilterExpression(chosen(dbluCustomer), chosen(dbluOrigin), chosen(dbluEditor));
}

bool TfrCustInvPersonFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (auto* box = qobject_cast<QComboBox*>(watched)) {
            box->setCurrentIndex(0);
            reapply();
            return true;
        }
    }
    return TCustInvFilterPanel::eventFilter(watched, event);
}

void TfrCustInvPersonFilter::reapply()
{
    if (btnGoDown)
        runFormAction([this] { ApplyPanelFilter(false); });
}

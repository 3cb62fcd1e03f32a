#include "inventory/ui/AddBarCodeInfoForm.h"

#include "foundation/ApplicData.h"
#include "foundation/Translate.h"
#include "inventory/PartList.h"
#include "inventory/ui/PartFormUtil.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FilterBuilder.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "sales/ui/SalesUi.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmAddBarCodeInfo::TfmAddBarCodeInfo(QWidget* parent)
    : LanguageDialog(parent), Folder(ApplicData::SetUpFolder()), m_makers(std::make_unique<ClientDataSet>()),
      m_info(std::make_unique<ClientDataSet>())
{
    setObjectName(QStringLiteral("fmAddBarCodeInfo"));
    setWindowTitle(QStringLiteral("Bar code information"));
    m_source = new DataSource(m_info.get(), this);
    cbMakers = new QComboBox(this);
    cbMakers->setObjectName(QStringLiteral("cbMakers"));
    DBGrid1 = PartForms::Grid(this, "DBGrid1", m_source, {});
    DBGrid1->setOptions(DBGrid::Option::Titles | DBGrid::Option::RowSelect | DBGrid::Option::MultiSelect);
    cbFilterField = new QComboBox(this);
    cbFilterField->setObjectName(QStringLiteral("cbFilterField"));
    edFilterValue = new QLineEdit(this);
    edFilterValue->setObjectName(QStringLiteral("edFilterValue"));
    lblCopied = new QLabel(QStringLiteral("Record copied: "), this);
    lblCopied->setObjectName(QStringLiteral("lblCopied"));
    btnLoad = PartForms::Button(this, "btnLoad", "Load company parts");
    btnAddCurrent = PartForms::Button(this, "btnAddCurrent", "Add current");
    btnAddSelected = PartForms::Button(this, "btnAddSelected", "Add selected");
    btnAddAll = PartForms::Button(this, "btnAddAll", "Add all records");
    auto* top = new QHBoxLayout;
    top->addWidget(PartForms::Label(this, "Maker"));
    top->addWidget(cbMakers, 1);
    top->addWidget(btnLoad);
    auto* filter = new QHBoxLayout;
    filter->addWidget(PartForms::Label(this, "Filter field"));
    filter->addWidget(cbFilterField, 1);
    filter->addWidget(PartForms::Label(this, "Value"));
    filter->addWidget(edFilterValue, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnAddCurrent, btnAddSelected, btnAddAll})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(lblCopied);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(filter);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    const std::pair<QPushButton*, void (TfmAddBarCodeInfo::*)()> clicks[] = {
        {btnLoad, &TfmAddBarCodeInfo::btnLoadClick},
        {btnAddCurrent, &TfmAddBarCodeInfo::btnAddCurrentClick},
        {btnAddSelected, &TfmAddBarCodeInfo::btnAddSelectedClick},
        {btnAddAll, &TfmAddBarCodeInfo::btnAddAllClick}};
    for (const auto& [b, handler] : clicks)
        connect(b, &QPushButton::clicked, this, [this, handler] { runFormAction([this, handler] { (this->*handler)(); }); });
    connect(edFilterValue, &QLineEdit::editingFinished, this, [this] { runFormAction([this] { ApplyFilter(); }); });
    connect(cbFilterField, &QComboBox::activated, this, [this] { runFormAction([this] { ApplyFilter(); }); });
    resize(820, 480);
}

TfmAddBarCodeInfo::~TfmAddBarCodeInfo()
{
    m_source->setDataSet(nullptr);
}

void TfmAddBarCodeInfo::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        runFormAction([this] { LoadMakers(); });
    }
}

void TfmAddBarCodeInfo::LoadMakers()
{
    m_makers->loadFromFile(QDir(Folder).filePath(QStringLiteral("PartFiles.xml")));
    cbMakers->clear();
    for (m_makers->first(); !m_makers->eof(); m_makers->next())
        cbMakers->addItem(m_makers->fieldByName(QStringLiteral("FileName")).asString());
}

void TfmAddBarCodeInfo::btnLoadClick()
{
    const QString maker = cbMakers->currentText().trimmed();
    if (maker.isEmpty())
        return;
    m_source->setDataSet(nullptr);
    m_info->close();
    m_info->loadFromFile(QDir(Folder).filePath(maker + QStringLiteral(".xml")));
    m_source->setDataSet(m_info.get());
    cbFilterField->clear();
    for (int i = 0; i < m_info->fieldCount(); ++i)
        cbFilterField->addItem(m_info->field(i).fieldName());
    cbFilterField->setCurrentIndex(-1);
}

void TfmAddBarCodeInfo::ApplyFilter()
{
    if (!m_info->active())
        return;
    const QString field = cbFilterField->currentText();
    const QString value = edFilterValue->text();
    if (field.isEmpty() || value.isEmpty()) {
        m_info->setFiltered(false);
        return;
    }
    m_info->setFilter(FilterBuilder::equals(field, value).text());
    m_info->setFiltered(true);
}

void TfmAddBarCodeInfo::applyParts()
{
    if (!SalesUi::PostAndApply(*dmMain->cdsInvParts))
        SalesUi::ShowNotSaved();
}

void TfmAddBarCodeInfo::btnAddCurrentClick()
{
    if (m_info->active() && !m_info->isEmpty())
        PartList::AddPartFromMakerRow(*m_info, true);
}

void TfmAddBarCodeInfo::btnAddSelectedClick()
{
    if (!m_info->active())
        return;
    for (const Bookmark& row : DBGrid1->selectedRows()) {
        m_info->gotoBookmark(row);
        PartList::AddPartFromMakerRow(*m_info, false);
    }
    applyParts();
}

void TfmAddBarCodeInfo::btnAddAllClick()
{
    if (!m_info->active())
        return;
    int copied = 0;
    for (m_info->first(); !m_info->eof(); m_info->next()) {
        PartList::AddPartFromMakerRow(*m_info, false);
        if (++copied % 5 == 0)
            lblCopied->setText(TranslateMessageText(QStringLiteral("Record copied: ")) + QString::number(copied));
    }
    lblCopied->setText(TranslateMessageText(QStringLiteral("Record copied: ")) + QString::number(copied));
    applyParts();
}

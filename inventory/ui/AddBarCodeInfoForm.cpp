/*
 * Builds a window that loads one maker's part file into memory, filters it and hands the chosen
 * rows to PartFiles to become parts. The maker list is read when the window is first shown, and a
 * load then replaces the dataset behind the grid and refills the filter fields. Filtering and the
 * three add buttons all work on that one dataset, m_info, which is closed until a load has
 * succeeded. The add buttons differ only in the bookmarks they pass to addParts, which does the
 * adding and reports the counts.
 */
#include "inventory/ui/AddBarCodeInfoForm.h"

#include "foundation/ApplicData.h"
#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "inventory/PartFiles.h"
#include "inventory/ui/PartFormUtil.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FilterBuilder.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Folder is set here but read only by LoadMakers and btnLoadClick, so a caller may change it
// between construction and showing. m_info starts as an empty dataset instead of null, which lets
// the handlers ask it for rows before any file is loaded.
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
    btnLoad = namedButton(this, "btnLoad", "Load company parts");
    btnAddCurrent = namedButton(this, "btnAddCurrent", "Add current");
    btnAddSelected = namedButton(this, "btnAddSelected", "Add selected");
    btnAddAll = namedButton(this, "btnAddAll", "Add all records");
    btnClose = namedButton(this, "btnClose", "&Close");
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
    buttons->addWidget(btnClose);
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
    // Each click goes through runFormAction, as do the filter and the first load, so a handler may
    // simply throw.
    for (const auto& [b, handler] : clicks)
        connect(b, &QPushButton::clicked, this, [this, handler] { runFormAction([this, handler] { (this->*handler)(); }); });
    // Enter in the filter's value applies the filter: no button of the
    // window takes it (loading the file again would drop the filter).
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // editingFinished comes on Enter and also when the field loses the focus, so leaving the field
    // applies the value too.
    connect(edFilterValue, &QLineEdit::editingFinished, this, [this] { runFormAction([this] { ApplyFilter(); }); });
    // activated fires only for a choice by the user; clearing and refilling the list in
    // btnLoadClick therefore does not run the filter.
    connect(cbFilterField, &QComboBox::activated, this, [this] { runFormAction([this] { ApplyFilter(); }); });
    resize(820, 480);
}

TfmAddBarCodeInfo::~TfmAddBarCodeInfo()
{
    // m_info is destroyed with the members, before the base class deletes the child m_source, so
    // the source has to let go of the dataset first.
    m_source->setDataSet(nullptr);
}

void TfmAddBarCodeInfo::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    // A window can be shown more than once. The flag is set before loading, so the makers are read
    // on the first showing only, even if that reading fails.
    if (!m_loaded) {
        m_loaded = true;
        runFormAction([this] { LoadMakers(); });
    }
}

void TfmAddBarCodeInfo::LoadMakers()
{
    cbMakers->clear();
    cbMakers->addItems(PartFiles::Makers(Folder));
}

namespace {
// The titles of the fields of a maker's file; another field shows its name.
const std::pair<const char*, const char*> FieldTitles[] = {
    {"PART_ID", "Bar code"},
    {"product_name", "Product name"},
    {"brand", "Brand"},
    {"packaged_quantity", "Packaged quantity"},
    {"weight", "Weight"},
    {"color", "Color"},
    {"web", "Web Page"},
    {"category", "Category"},
    {"manufacturer", "Manufacturer"},
    {"ingredients", "Ingredients"},
    {"products_application", "Product use"},
    {"product_description", "Product description"},
    {"Note", "Note"},
    {"title", "Product title"},
    {"net_weight", "Net weight"},
    {"pic1", "Picture"},
};
}

void TfmAddBarCodeInfo::btnLoadClick()
{
    const QString maker = cbMakers->currentText();
    if (maker.isEmpty())
        return;
    // The file is read into a local dataset first: if reading throws, the rows, the grid and the
    // filter fields stay as they were.
    std::unique_ptr<ClientDataSet> rows = PartFiles::LoadMakerFile(Folder, maker);
    // A maker's file need not have all of these fields, so a missing one is skipped. The titles
    // must be set before the filter list is filled below, since it shows them.
    for (const auto& [name, title] : FieldTitles)
        if (Field* field = rows->findField(QString::fromLatin1(name)))
            field->setDisplayLabel(captionText(QString::fromLatin1(title)));
    // Assigning m_info destroys the old dataset, so the source is detached before and attached to
    // the new one after.
    m_source->setDataSet(nullptr);
    m_info = std::move(rows);
    m_source->setDataSet(m_info.get());
    cbFilterField->clear();
    // Each entry shows the title but carries the field name as its data, which is what ApplyFilter
    // needs.
    for (int i = 0; i < m_info->fieldCount(); ++i)
        cbFilterField->addItem(m_info->field(i).displayLabel(), m_info->field(i).fieldName());
    // Adding to an empty combo box selects its first entry; -1 undoes that, so no field is chosen
    // after a load.
    cbFilterField->setCurrentIndex(-1);
    edFilterValue->clear();
}

void TfmAddBarCodeInfo::ApplyFilter()
{
    if (!m_info->active())
        return;
    const QString field = cbFilterField->currentData().toString();
    const QString value = edFilterValue->text();
    // With either half missing there is no condition, and all rows are shown again.
    if (field.isEmpty() || value.isEmpty()) {
        m_info->setFiltered(false);
        return;
    }
    m_info->setFilter(FilterBuilder::equals(field, value).text());
    m_info->setFiltered(true);
}

// Adds the given rows of m_info and tells the result; an empty list stands for all records, as
// btnAddAllClick uses it. Label and message follow the adding, so neither changes if it throws.
void TfmAddBarCodeInfo::addParts(const QList<Bookmark>& rows)
{
    const PartFiles::TAdded added = PartFiles::AddParts(*m_info, rows);
    // The label holds the count of the latest run, not a running total.
    lblCopied->setText(TranslateMessageText(QStringLiteral("Record copied: ")) + QString::number(added.added));
    QString told = TranslateMessageText(QStringLiteral("Parts added: %1")).arg(added.added);
    // The second line appears only when something was passed over: 5 rows of which 2 have a known
    // bar code give 3 added and 2 passed over.
    if (added.passedOver > 0)
        told += u'\n' + TranslateMessageText(QStringLiteral("Passed over, a part has their bar code already: %1")).arg(added.passedOver);
    Dialogs::instance().showMessage(DialogKind::Information, {}, told);
}

void TfmAddBarCodeInfo::btnAddCurrentClick()
{
    if (m_info->hasRows())
        addParts({m_info->bookmark()});
}

void TfmAddBarCodeInfo::btnAddSelectedClick()
{
    // The grid is asked for its selection only once a file is loaded.
    const QList<Bookmark> rows = m_info->active() ? DBGrid1->selectedRows() : QList<Bookmark>();
    // Without this test an empty selection would reach addParts as an empty list, which means all
    // records.
    if (!rows.isEmpty())
        addParts(rows);
}

void TfmAddBarCodeInfo::btnAddAllClick()
{
    if (m_info->hasRows())
        addParts({});
}

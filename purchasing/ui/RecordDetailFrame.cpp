#include "purchasing/ui/RecordDetailFrame.h"

#include "startup/ui/AdminFormUtil.h"
#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "purchasing/VendPartRules.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
bool editing(const ClientDataSet& dataSet)
{
    return dataSet.active() && (dataSet.state() == DataSetState::Edit || dataSet.state() == DataSetState::Insert);
}
}

struct TRecordDetailFrame::Hooks {
    Hooks(ClientDataSet& dataSet, ClientDataSet::Notify scroll) : afterScroll(dataSet.afterScroll, std::move(scroll)) {}
    ScopedHandler<ClientDataSet::Notify> afterScroll;
};

TRecordDetailFrame::TRecordDetailFrame(ClientDataSet& dataSet, int listCommand, QWidget* owner)
    : QWidget(owner), m_listCommand(listCommand)
{
    DataSource1 = new DataSource(&dataSet, this);
    Form = new QFormLayout;
    const auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    btnUpdate = button("btnUpdate", "&Update");
    btnCancel = button("btnCancel", "&Cancel");
    btnDelete = button("btnDelete", "&Delete");
    btnBack = button("btnBack", "&Back");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnBack);
    buttons->addStretch();
    for (QPushButton* b : {btnUpdate, btnCancel, btnDelete})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(Form);
    layout->addStretch();
    layout->addLayout(buttons);
    connect(btnUpdate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUpdateClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCancelClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { runFormAction([this] { btnDeleteClick(); }); });
    connect(btnBack, &QPushButton::clicked, this, [this] { runFormAction([this] { btnBackClick(); }); });
    DataSource1->onStateChange = [this](DataSource&) { SetBtns(); };
    FrameWi = 600;
    FrameHi = 420;
    setProperty("FrameWi", FrameWi);
    setProperty("FrameHi", FrameHi);
    m_hooks = std::make_unique<Hooks>(dataSet, [this](ClientDataSet&) { runFormAction([this] { AfterScroll(); }); });
}

TRecordDetailFrame::~TRecordDetailFrame()
{
    m_hooks.reset();
    DataSet().setReadOnly(false);
}

ClientDataSet& TRecordDetailFrame::DataSet() const
{
    return *DataSource1->dataSet();
}

void TRecordDetailFrame::FinishConstruction()
{
    DetailFrameWasCreated = true;
    runFormAction([this] { AfterScroll(); });
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
    AfterLanguageSwitch(this);
}

QWidget* TRecordDetailFrame::addEdit(const char* caption, const char* field, bool readOnly)
{
    auto* box = new DBEdit(this);
    box->setObjectName(QStringLiteral("ed") + QString::fromLatin1(field));
    box->setDataSource(DataSource1);
    box->setDataField(QString::fromLatin1(field));
    box->setReadOnly(readOnly);
    Form->addRow(new QLabel(QString::fromLatin1(caption), this), box);
    return box;
}

QWidget* TRecordDetailFrame::addCheck(const char* caption, const char* field)
{
    auto* box = new DBCheckBox(this);
    box->setObjectName(QStringLiteral("cb") + QString::fromLatin1(field));
    box->setText(QString::fromLatin1(caption));
    box->setDataSource(DataSource1);
    box->setDataField(QString::fromLatin1(field));
    Form->addRow(QString(), box);
    return box;
}

QWidget* TRecordDetailFrame::addLookup(const char* caption, const char* field, ClientDataSet* list, const char* key,
                                       const char* shown)
{
    auto* box = new DBLookupComboBox(this);
    box->setObjectName(QStringLiteral("lu") + QString::fromLatin1(field));
    if (list) {
        if (!list->active())
            list->open();
        box->setListSource(new DataSource(list, box));
    }
    box->setKeyField(QString::fromLatin1(key));
    box->setListField(QString::fromLatin1(shown));
    box->setDataSource(DataSource1);
    box->setDataField(QString::fromLatin1(field));
    Form->addRow(new QLabel(QString::fromLatin1(caption), this), box);
    return box;
}

void TRecordDetailFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onShow(this, event);
}

void TRecordDetailFrame::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QWidget::customEvent(event);
}

void TRecordDetailFrame::AfterScroll()
{
    if (dmReport->Reporting)
        return;
    ClientDataSet& dataSet = DataSet();
    EditingIsAllowed = DecideEditingIsAllowed();
    if (dmMis->Deleting) {
        dmMis->PrevRecordHasBeenDeleted = true;
        SetBtns();
        return;
    }
    if (!dataSet.active() || (dataSet.isEmpty() && dataSet.state() != DataSetState::Insert))
        return;
    SkipDataChngEvent = true;
    if (dataSet.state() == DataSetState::Insert) {
        EditingIsAllowed = true;
        dataSet.setReadOnly(false);
        dmMis->Inserting = true;
    } else {
        if (!dmMain->RefreshButCancelAllChangesIfNeccessay(dataSet)) {
            SkipDataChngEvent = false;
            return;
        }
        dataSet.setReadOnly(!EditingIsAllowed);
    }
    SkipDataChngEvent = false;
    SetBtns();
}

void TRecordDetailFrame::SetBtns()
{
    if (!DetailFrameWasCreated)
        return;
    const bool dirty = SalesUi::Pending(DataSet());
    btnUpdate->setEnabled(dirty);
    btnCancel->setEnabled(dirty);
    btnBack->setEnabled(!dirty);
    btnDelete->setEnabled(!dirty && EditingIsAllowed);
}

bool TRecordDetailFrame::OkToClose()
{
    ClientDataSet& dataSet = DataSet();
    if (editing(dataSet)) {
        try {
            dataSet.post();
        } catch (const AppError&) {
            dataSet.cancel();
        }
    }
    if (dataSet.changeCount() == 0)
        return true;
    if (SaveOrDropChanges([this] { return btnUpdateClick(false); }, [this] { btnCancelClick(false); }))
        return true;
    SetBtns();
    return false;
}

bool TRecordDetailFrame::btnUpdateClick(bool FromButton)
{
    // A refused row is told and kept: the frame stays on it.
    if (!VendPartRules::ApplyRecord(DataSet())) {
        SetBtns();
        return false;
    }
    if (FromButton)
        btnBackClick(false);
    else
        dmMis->Inserting = dmMis->updating = dmMis->Deleting = false;
    SetBtns();
    return true;
}

void TRecordDetailFrame::btnCancelClick(bool FromButton)
{
    SalesUi::DropChanges(DataSet());
    SetBtns();
    if (FromButton)
        btnBackClick(false);
}

void TRecordDetailFrame::btnDeleteClick(bool FromButton)
{
    ClientDataSet& dataSet = DataSet();
    if (!EditingIsAllowed || !dataSet.active() || dataSet.isEmpty())
        return;
    dmMis->Deleting = true;
    SkipDataChngEvent = true;
    bool applied = false;
    try {
        dataSet.deleteRecord();
        applied = VendPartRules::ApplyRecord(dataSet);
    } catch (const AppError&) {
        dmMis->Deleting = false;
        SkipDataChngEvent = false;
        throw;
    }
    dmMis->Deleting = false;
    SkipDataChngEvent = false;
    if (!applied) {
        SetBtns();
        return;
    }
    if (FromButton)
        btnBackClick(false);
}

void TRecordDetailFrame::btnBackClick(bool FromButton)
{
    if (!FromButton)
        dmMis->Inserting = dmMis->updating = dmMis->Deleting = false;
    SetBtns();
    SalesUi::SendFrameCommand(this, m_listCommand);
}

/*
 * Binds a tabbed form to one dataset and carries its record through editing, saving and
 * discarding. The controls made by addEdit and addLookup share one data source, whose state
 * changes call setButtons, so the buttons follow the dataset. Saving runs from btnUpdateClick into
 * the virtual saveRecord, and OkToClose takes the same path or the cancel path, depending on the
 * user's answer.
 */
#include "banking/ui/RecordFrame.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

TRecordFrame::TRecordFrame(ClientDataSet& records, QWidget* owner) : QWidget(owner), m_records(records)
{
    m_source = new DataSource(&records, this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    btnNew = new QPushButton(QStringLiteral("&New"), this);
    btnNew->setObjectName(QStringLiteral("btnNew"));
    btnUpdate = new QPushButton(QStringLiteral("&Update"), this);
    btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {btnNew, btnUpdate, btnCancel})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    connect(btnNew, &QPushButton::clicked, this, &TRecordFrame::btnNewClick);
    connect(btnUpdate, &QPushButton::clicked, this, [this] { btnUpdateClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &TRecordFrame::btnCancelClick);
    // Assigned once the buttons exist, because setButtons dereferences them. The call is virtual,
    // so a derived frame's own buttons are refreshed on the same state changes.
    m_source->onStateChange = [this](DataSource&) { setButtons(); };
    setProperty("FrameWi", 560);
    setProperty("FrameHi", 360);
}

// The returned form's parentWidget is the inner page, not the scroll area; addEdit and addLookup
// use it as the parent of their controls.
QFormLayout* TRecordFrame::addPage(const QString& title)
{
    // A page taller than the frame (the currency purchase panel opened)
    // scrolls: it never makes the window taller than the screen.
    auto* scroll = new QScrollArea(PageControl1);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* page = new QWidget(scroll);
    auto* form = new QFormLayout(page);
    scroll->setWidget(page);
    PageControl1->addTab(scroll, title);
    return form;
}

// Climbs the parents to the nearest scroll area and does nothing when there is none. The timer has
// the widget as its context, so a widget destroyed before it fires is not touched.
void TRecordFrame::scrollIntoView(QWidget* widget)
{
    for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(parent)) {
            // Once the page has taken its new height.
            QTimer::singleShot(0, widget, [scroll, widget] { scroll->ensureWidgetVisible(widget, 0, 0); });
            return;
        }
    }
}

void TRecordFrame::addEdit(QFormLayout* form, const char* caption, const char* field)
{
    auto* edit = new DBEdit(form->parentWidget());
    edit->setObjectName(QStringLiteral("ed") + QString::fromLatin1(field));
    edit->setDataSource(m_source);
    edit->setDataField(QString::fromLatin1(field));
    form->addRow(new QLabel(QString::fromLatin1(caption), form->parentWidget()), edit);
}

void TRecordFrame::addLookup(QFormLayout* form, const char* caption, const char* field, ClientDataSet* list,
                             const char* keyField, const char* listField)
{
    auto* box = new DBLookupComboBox(form->parentWidget());
    box->setObjectName(QStringLiteral("dblu") + QString::fromLatin1(field));
    // The list's data source is a child of the box and goes with it, while the record side uses
    // the frame's shared source.
    box->setListSource(new DataSource(list, box));
    box->setKeyField(QString::fromLatin1(keyField));
    box->setListField(QString::fromLatin1(listField));
    box->setDataSource(m_source);
    box->setDataField(QString::fromLatin1(field));
    form->addRow(new QLabel(QString::fromLatin1(caption), form->parentWidget()), box);
}

// The state covers an edit not yet posted; the change count covers rows posted locally but not
// applied, such as those left by a refused save.
bool TRecordFrame::pending() const
{
    return m_records.state() == DataSetState::Edit || m_records.state() == DataSetState::Insert || m_records.changeCount() > 0;
}

void TRecordFrame::setButtons()
{
    const bool changes = pending();
    btnUpdate->setEnabled(changes);
    btnCancel->setEnabled(changes);
    btnNew->setEnabled(!changes);
}

void TRecordFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; they must not open the dataset or start a record again.
    if (event->spontaneous())
        return;
    try {
        if (!m_records.active())
            m_records.open();
        // The Browse check keeps a second show from appending over a new record already being
        // entered.
        if (m_records.isEmpty() && m_records.state() == DataSetState::Browse)
            m_records.append();
    } catch (const AppError& error) {
        ShowApplicationError(error);
    }
    setButtons();
}

bool TRecordFrame::saveRecord()
{
    if (m_records.state() == DataSetState::Edit || m_records.state() == DataSetState::Insert)
        m_records.post();
    // Applying tolerates no errors and succeeds only with a result of 0. With nothing to apply,
    // the save counts as successful, so OkToClose can let the frame go.
    return m_records.changeCount() == 0 || m_records.applyUpdates(0) == 0;
}

bool TRecordFrame::btnUpdateClick()
{
    try {
        const bool saved = saveRecord();
        setButtons();
        return saved;
    } catch (const AbortError&) {
    } catch (const AppError& error) {
        ShowApplicationError(error);
    }
    setButtons();
    return false;
}

// Two steps, in this order: cancel drops the edit not yet posted, then cancelUpdates drops the
// changes posted but not applied. Either alone could leave pending() true.
void TRecordFrame::btnCancelClick()
{
    if (m_records.state() == DataSetState::Edit || m_records.state() == DataSetState::Insert)
        m_records.cancel();
    m_records.cancelUpdates();
    setButtons();
}

void TRecordFrame::btnNewClick()
{
    try {
        // No setButtons call is needed here: the change to Insert reaches it through the data
        // source's onStateChange.
        m_records.append();
    } catch (const AppError& error) {
        ShowApplicationError(error);
    }
}

bool TRecordFrame::OkToClose()
{
    if (!pending())
        return true;
    const DialogAnswer answer =
        Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Changes are not saved, Save changes?")));
    if (answer == DialogAnswer::Cancel)
        return false;
    if (answer == DialogAnswer::No) {
        btnCancelClick();
        return true;
    }
    // Yes closes only if the save succeeds; a false result keeps the frame open with its changes.
    return btnUpdateClick();
}

/*
 * Shows a row of tool buttons that move through, edit and refresh the dataset behind a data
 * source. The table of looks sets the order of the buttons, and the button array and the enabled
 * flags are read by the same index. Dataset events reach the private data link, which works out
 * again which buttons are enabled. A click goes the other way: through btnClick to beforeAction,
 * the dataset command and then onClick, all inside one runUserAction call.
 */
#include "platform/ui/DBNavigator.h"

#include "platform/core/AppError.h"
#include "platform/core/UiText.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/UserAction.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>
#include <array>

namespace {
struct ButtonLook {
    DBNavigator::Button which;
    const char* leftToRight; // the glyph; arrows turn round right to left
    const char* rightToLeft;
    const char* hint;
};

// The order here is the order on screen and has to match the enabled array in updateButtons, which
// has no key of its own; a row added or moved here needs the same change there.
const std::array<ButtonLook, 10> looks = {{
    {DBNavigator::Button::First, "|\u25C0", "\u25B6|", "First record"},
    {DBNavigator::Button::Prior, "\u25C0", "\u25B6", "Prior record"},
    {DBNavigator::Button::Next, "\u25B6", "\u25C0", "Next record"},
    {DBNavigator::Button::Last, "\u25B6|", "|\u25C0", "Last record"},
    {DBNavigator::Button::Insert, "+", "+", "Insert record"},
    {DBNavigator::Button::Delete, "\u2212", "\u2212", "Delete record"},
    {DBNavigator::Button::Edit, "\u270E", "\u270E", "Edit record"},
    {DBNavigator::Button::Post, "\u2714", "\u2714", "Post edit"},
    {DBNavigator::Button::Cancel, "\u2718", "\u2718", "Cancel edit"},
    {DBNavigator::Button::Refresh, "\u21BB", "\u21BB", "Refresh data"},
}};
}

class DBNavigator::Private : public DataLink {
public:
    explicit Private(DBNavigator* q) : q(q) {}

    void dataEvent(DataSetEvent event, const Field*) override
    {
        // No button state depends on a field's value, so these two events need no update.
        if (event != DataSetEvent::UpdateRecord && event != DataSetEvent::FieldChanged)
            updateButtons();
    }
    void updateButtons();
    void run(ClientDataSet& ds, Button which);
    void showGlyphs();

    DBNavigator* q;
    // Null until the constructor's loop has filled it; the navigator owns the buttons as their Qt
    // parent.
    std::array<QToolButton*, looks.size()> buttons{};
    Buttons visible = Buttons::fromInt(0x3FF);
    bool confirmDelete = true;
};

void DBNavigator::Private::updateButtons()
{
    const ClientDataSet* ds = dataSet();
    const bool on = active();
    const bool modifiable = on && !ds->readOnly();
    const bool hasRecord = on && !ds->isEmpty();
    const int recNo = on ? ds->recNo() : 0;
    const bool inEdit = editing();
    // Each entry tests on first, so ds is dereferenced only while the link is active. On record 1
    // of 3, First and Prior are off while Next and Last are on; on record 3 of 3 it is the
    // reverse. With recNo 0 all four are off.
    const bool enabled[] = {
        on && recNo > 1,                        // First
        on && recNo > 1,                        // Prior
        on && recNo > 0 && recNo < ds->recordCount(), // Next
        on && recNo > 0 && recNo < ds->recordCount(), // Last
        modifiable,                             // Insert
        modifiable && hasRecord,                // Delete
        modifiable && hasRecord && !inEdit,     // Edit
        modifiable && inEdit,                   // Post
        modifiable && inEdit,                   // Cancel
        on && ds->provider(),                   // Refresh: rows a provider reads again
    };
    for (size_t i = 0; i < looks.size(); ++i)
        buttons[i]->setEnabled(enabled[i]);
}

void DBNavigator::Private::run(ClientDataSet& ds, Button which)
{
    switch (which) {
    case Button::First: ds.first(); break;
    case Button::Prior: ds.prior(); break;
    case Button::Next: ds.next(); break;
    case Button::Last: ds.last(); break;
    case Button::Insert: ds.insert(); break;
    case Button::Delete:
        // A refusal leaves by exception rather than by return, so that btnClick does not go on to
        // onClick as if the record had been deleted.
        if (confirmDelete && !Dialogs::instance().askYesNo({}, uiText("Delete record?")))
            throw AbortError();
        ds.deleteRecord();
        break;
    case Button::Edit: ds.edit(); break;
    case Button::Post: ds.post(); break;
    case Button::Cancel: ds.cancel(); break;
    case Button::Refresh: ds.refresh(); break;
    }
}

void DBNavigator::Private::showGlyphs()
{
    const bool rightToLeft = q->layoutDirection() == Qt::RightToLeft;
    // The table's literals have to be compiled as UTF-8, since their bytes are decoded as that
    // here.
    for (size_t i = 0; i < looks.size(); ++i)
        buttons[i]->setText(QString::fromUtf8(rightToLeft ? looks[i].rightToLeft : looks[i].leftToRight));
}

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (size_t i = 0; i < looks.size(); ++i) {
        auto* button = new QToolButton(this);
        button->setToolTip(uiText(looks[i].hint));
        // A click leaves the focus where it was, so a control being typed in does not lose it to
        // the button.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, which = looks[i].which] { btnClick(which); });
        row->addWidget(button);
        d->buttons[i] = button;
    }
    // Both calls go through the whole button array, so they have to come after the loop.
    d->showGlyphs();
    d->updateButtons();
}

// Defined here, where Private is a complete type, as deleting it requires.
DBNavigator::~DBNavigator() = default;

DataSource* DBNavigator::dataSource() const
{
    return d->dataSource();
}

void DBNavigator::setDataSource(DataSource* source)
{
    d->setDataSource(source);
}

DBNavigator::Buttons DBNavigator::visibleButtons() const
{
    return d->visible;
}

void DBNavigator::setVisibleButtons(Buttons buttons)
{
    d->visible = buttons;
    for (size_t i = 0; i < looks.size(); ++i)
        d->buttons[i]->setVisible(buttons.testFlag(looks[i].which));
}

bool DBNavigator::confirmDelete() const
{
    return d->confirmDelete;
}

void DBNavigator::setConfirmDelete(bool confirm)
{
    d->confirmDelete = confirm;
}

QToolButton* DBNavigator::button(Button which) const
{
    for (size_t i = 0; i < looks.size(); ++i) {
        if (looks[i].which == which)
            return d->buttons[i];
    }
    // Reached for a value that matches no single row of the table, such as two flags combined.
    return nullptr;
}

void DBNavigator::btnClick(Button which)
{
    ClientDataSet* ds = d->dataSet();
    if (!ds)
        return;
    // An exception from beforeAction skips both the command and onClick; one from the command
    // skips onClick.
    runUserAction([&] {
        if (beforeAction)
            beforeAction(*this, which);
        d->run(*ds, which);
        if (onClick)
            onClick(*this, which);
    });
}

void DBNavigator::changeEvent(QEvent* event)
{
    // The box layout mirrors the buttons' places by itself, but the arrows are text and have to be
    // set again.
    if (event->type() == QEvent::LayoutDirectionChange)
        d->showGlyphs();
    QWidget::changeEvent(event);
}

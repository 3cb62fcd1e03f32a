/*
 * Lets the user decide what happens to a row that an update refused. ReconcileErrorDialogUi::ask
 * builds the form, runs it modally, reads action() and, for Correct alone, has writeCorrections
 * put the typed values into the delta row. The grid and the delta are matched by position: grid
 * row f is field f in both addValueRows and writeCorrections. The form holds the ReconcileError by
 * reference, so the error and its delta must outlive it.
 */
#include "startup/ui/ReconcileErrorForm.h"

#include "foundation/Translate.h"
#include "platform/dataset/ClientDataSet.h"
#include "startup/MisDm.h"
#include "startup/StartupMessages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

using StartupMessages::translated;

namespace {
enum Column { NameColumn, ModifiedColumn, OriginalColumn };

QString kindText(UpdateKind kind)
{
    switch (kind) {
    case UpdateKind::Modify:
        return translated("Modified");
    case UpdateKind::Insert:
        return translated("Inserted");
    case UpdateKind::Delete:
        return translated("Deleted");
    }
    return {};
}

struct ActionChoice {
    ReconcileAction action;
    const char* caption;
};
// The buttons appear in this order. Each caption is translated for display, but the object name
// uses it as written here, so "Skip" gives rbSkip in any language.
const ActionChoice actionChoices[] = {
    {ReconcileAction::Skip, "Skip"},       {ReconcileAction::Abort, "Abort"},
    {ReconcileAction::Merge, "Merge"},     {ReconcileAction::Correct, "Correct"},
    {ReconcileAction::Cancel, "Cancel"},   {ReconcileAction::Refresh, "Refresh"},
};

// The cell's text and its UserRole copy start out equal, and typing changes only the text. A null
// is shown as an empty cell, so it looks the same as an empty string.
QTableWidgetItem* valueItem(const QVariant& value, bool editable)
{
    const QString text = value.isNull() ? QString() : value.toString();
    auto* item = new QTableWidgetItem(text);
    item->setData(Qt::UserRole, text); // as shown, to tell a correction
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}
}

ReconcileErrorForm::ReconcileErrorForm(const ReconcileError& E, UpdateKind UpdateKind, ReconcileAction proposed,
                                       QWidget* parent)
    : QDialog(parent), m_error(E), m_values(new QTableWidget(this)), m_actions(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("fmReconcileError"));
    setWindowTitle(translated("Update Error"));
    auto* kind = new QLabel(translated("Update Type:") + u' ' + kindText(UpdateKind), this);
    kind->setObjectName(QStringLiteral("lbUpdateType"));
    auto* message = new QPlainTextEdit(ShownEngineMessage(E.message), this);
    message->setObjectName(QStringLiteral("meErrorMessage"));
    message->setReadOnly(true);
    message->setMaximumHeight(80);

    m_values->setObjectName(QStringLiteral("grValues"));
    m_values->setColumnCount(3);
    m_values->setHorizontalHeaderLabels(
        {translated("Field Name"), translated("Modified Value"), translated("Original Value")});
    m_values->verticalHeader()->hide();
    m_values->horizontalHeader()->setStretchLastSection(true);
    // The grid is filled before itemChanged is connected below, because setting items emits that
    // signal too and would choose Correct before the user has typed anything.
    addValueRows(UpdateKind);

    auto* actionBox = new QGroupBox(translated("Reconcile Action"), this);
    auto* actionLayout = new QHBoxLayout(actionBox);
    for (const ActionChoice& choice : actionChoices) {
        auto* button = new QRadioButton(translated(choice.caption), actionBox);
        button->setObjectName(QStringLiteral("rb") + QString::fromLatin1(choice.caption));
        button->setChecked(choice.action == proposed);
        // The button's id is the action's enum value, which lets action() cast checkedId()
        // straight back.
        m_actions->addButton(button, int(choice.action));
        actionLayout->addWidget(button);
    }
    connect(m_values, &QTableWidget::itemChanged, this,
            [this] { m_actions->button(int(ReconcileAction::Correct))->setChecked(true); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(translated("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(translated("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(kind);
    layout->addWidget(new QLabel(translated("Error Message:"), this));
    layout->addWidget(message);
    layout->addWidget(m_values);
    layout->addWidget(actionBox);
    layout->addWidget(buttons);
    resize(560, 420);
}

void ReconcileErrorForm::addValueRows(UpdateKind UpdateKind)
{
    const ClientDataSet* delta = m_error.delta;
    // An error without a row leaves the grid with its headings only.
    if (!delta)
        return;
    m_values->setRowCount(delta->fieldCount());
    for (int f = 0; f < delta->fieldCount(); ++f) {
        const Field& field = delta->field(f);
        // Cells that can't be typed into keep their first text, so writeCorrections passes over
        // deleted rows and blob fields.
        const bool editable = UpdateKind != UpdateKind::Delete && field.dataType() != FieldType::Blob;
        QVariant modified;
        QVariant original;
        // The parameter hides the type of the same name, but a name before :: is looked up among
        // types and namespaces only, so the case labels still reach the enumerators.
        switch (UpdateKind) {
        case UpdateKind::Modify:
            original = field.oldValue();
            // A field the update left alone shows its old value in both columns. If "A" was
            // changed to "B" the row reads B, A; if it was not changed it reads A, A.
            modified = field.changed() ? field.newValue() : original;
            break;
        case UpdateKind::Insert:
            modified = field.value();
            break;
        case UpdateKind::Delete:
            original = field.value();
            break;
        }
        auto* name = new QTableWidgetItem(field.fieldName());
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        m_values->setItem(f, NameColumn, name);
        m_values->setItem(f, ModifiedColumn, valueItem(modified, editable));
        m_values->setItem(f, OriginalColumn, valueItem(original, false));
    }
}

// Closing the window by any way but OK gives Abort, whichever button is checked. After OK,
// checkedId() is -1 when no button is checked, and that gives Skip.
ReconcileAction ReconcileErrorForm::action() const
{
    if (result() != QDialog::Accepted)
        return ReconcileAction::Abort;
    const int checked = m_actions->checkedId();
    return checked < 0 ? ReconcileAction::Skip : ReconcileAction(checked);
}

// Only cells whose text differs from the UserRole copy are written, so a value typed over and then
// restored is left alone. The edit and post take place even when no cell differs.
void ReconcileErrorForm::writeCorrections()
{
    ClientDataSet* delta = m_error.delta;
    if (!delta)
        return;
    delta->edit();
    for (int f = 0; f < delta->fieldCount(); ++f) {
        const QTableWidgetItem* item = m_values->item(f, ModifiedColumn);
        const QString text = item->text();
        if (text == item->data(Qt::UserRole).toString())
            continue;
        Field& field = delta->field(f);
        if (text.isEmpty())
            field.clear();
        else
            field.setAsString(text);
    }
    delta->post();
}

ReconcileAction ReconcileErrorDialogUi::ask(ClientDataSet&, const ReconcileError& E, UpdateKind UpdateKind,
                                            ReconcileAction proposed)
{
    ReconcileErrorForm form(E, UpdateKind, proposed, QApplication::activeWindow());
    form.exec();
    const ReconcileAction action = form.action();
    // The corrections live in the form's grid, so they are written before the form goes out of
    // scope and before the caller acts on Correct.
    if (action == ReconcileAction::Correct)
        form.writeCorrections();
    return action;
}

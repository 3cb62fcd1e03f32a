/*
 * Supplies the building blocks of the business preference pages: a combo box that holds integer
 * keys, helpers that lay out captions and controls, and the group of party defaults. A page fills
 * its boxes first and then shows the stored keys, because a key can only be shown if its row is
 * present. When values are taken back, a box that shows nothing hands back the stored key, so a
 * value missing from its list survives a save.
 */
#include "configuration/ui/BusinessPrefPage.h"

#include "foundation/ui/TranslateUi.h"
#include "platform/dataset/ClientDataSet.h"
#include "startup/ReportDm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

// list may be null for a page that supplies its rows through setRows().
TLookupBox::TLookupBox(QWidget* parent, const char* name, ClientDataSet* list, const char* keyField, const char* shownField)
    : QComboBox(parent), m_list(list), m_keyField(QString::fromLatin1(keyField)), m_shownField(QString::fromLatin1(shownField))
{
    setObjectName(QString::fromLatin1(name));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    MarkTextAsData(this);
}

// A null or closed list empties the box. Rows are read by number, 1 to recordCount(), without
// stepping through the dataset.
void TLookupBox::refill()
{
    QList<std::pair<int, QString>> rows;
    if (m_list && m_list->active()) {
        const Field& key = m_list->fieldByName(m_keyField);
        const Field& text = m_list->fieldByName(m_shownField);
        for (int recNo = 1; recNo <= m_list->recordCount(); ++recNo)
            if (!RowFilter || RowFilter(*m_list, recNo))
                rows.append({m_list->valueAt(recNo, key).toInt(), m_list->displayTextAt(recNo, text)});
    }
    setRows(rows);
}

void TLookupBox::setRows(const QList<std::pair<int, QString>>& rows)
{
    // Read before clear(), which would lose the choice.
    const QVariant shown = chosenKey();
    clear();
    for (const auto& [key, text] : rows)
        addItem(text, key);
    // Set explicitly because Qt selects the first item added to an empty combo box. With key 5
    // chosen, new rows 2, 5, 9 give index 1; rows 2, 9 give -1 and an empty display.
    setCurrentIndex(shown.isNull() ? -1 : findData(shown));
}

void TLookupBox::showKey(int key)
{
    setCurrentIndex(findData(key));
}

QVariant TLookupBox::chosenKey() const
{
    return currentIndex() < 0 ? QVariant() : currentData();
}

// If the stored key is 12 and the list has no 12, nothing is shown and kept, 12, comes back
// unchanged.
int TLookupBox::chosenKeyOr(int kept) const
{
    const QVariant key = chosenKey();
    return key.isNull() ? kept : key.toInt();
}

void AddRow(QGridLayout* grid, const char* caption, QWidget* control)
{
    // Taken once, since adding the label raises the count and would push the control one row down.
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(QString::fromLatin1(caption), control->parentWidget()), row, 0);
    grid->addWidget(control, row, 1);
}

void AddWideRow(QGridLayout* grid, const char* caption, QWidget* control)
{
    // Uses two rows: with a count of 4 the caption goes to row 4, the control to row 5, and the
    // next caller starts at 6.
    const int row = grid->rowCount();
    auto* label = new QLabel(QString::fromLatin1(caption), control->parentWidget());
    // The captions name "<br>" as the user types it: never rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    grid->addWidget(label, row, 0, 1, 2);
    grid->addWidget(control, row + 1, 0, 1, 2);
}

QLineEdit* NamedEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    MarkTextAsData(edit);
    return edit;
}

QPlainTextEdit* NamedMemo(QWidget* parent, const char* name)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setMaximumHeight(70);
    MarkTextAsData(memo);
    return memo;
}

// The group is the parent of each control, so controls holds plain pointers that are valid only
// while the group lives. Only the type and field boxes get names from the caller; the other object
// names repeat in every group built here.
QGroupBox* PartyDefaultsGroup(QWidget* parent, const char* caption, const char* typeName, ClientDataSet* types,
                              const char* fieldName, ClientDataSet* fields, TPartyDefaultControls& controls)
{
    auto* group = new QGroupBox(QString::fromLatin1(caption), parent);
    controls.Type = new TLookupBox(group, typeName, types, "CODE", "DESCRIPTION");
    controls.Currency = new TLookupBox(group, "dblDefaultCurrency", dmReport->cdsCurrenLu, "CURRENCY_ID", "DESCRIPTION");
    controls.Field = new TLookupBox(group, fieldName, fields, "CODE", "DESCRIPTION");
    controls.City = NamedEdit(group, "edDefCity");
    controls.State = NamedEdit(group, "edDefState");
    controls.Country = NamedEdit(group, "edDefCountry");
    controls.JobTitle = NamedEdit(group, "edDefJobTitle");
    controls.ContactMethod = new TLookupBox(group, "dbluContactMethod", dmReport->cdsContMethods, "CODE", "DESCRIPTION");
    auto* grid = new QGridLayout(group);
    AddRow(grid, "Default type", controls.Type);
    AddRow(grid, "Default Currency", controls.Currency);
    AddRow(grid, "Default Field", controls.Field);
    AddRow(grid, "Default city", controls.City);
    AddRow(grid, "Default state", controls.State);
    AddRow(grid, "Default country", controls.Country);
    AddRow(grid, "Default contact job title", controls.JobTitle);
    AddRow(grid, "Default contact method", controls.ContactMethod);
    return group;
}

void LoadPartyDefaults(const TPartyDefaultControls& controls, const TPartyDefaultFields& part)
{
    // Filling comes before showKey(), which searches the rows present. A refill keeps the former
    // choice, which the stored keys then replace.
    for (TLookupBox* box : {controls.Type, controls.Currency, controls.Field, controls.ContactMethod})
        box->refill();
    controls.Type->showKey(part.Type);
    controls.Currency->showKey(part.Currency);
    controls.Field->showKey(part.Field);
    controls.City->setText(part.City);
    controls.State->setText(part.State);
    controls.Country->setText(part.Country);
    controls.JobTitle->setText(part.JobTitle);
    controls.ContactMethod->showKey(part.ContactMethod);
}

// part is const but its members are references, so this writes into the caller's record. Lookup
// boxes without a choice leave their value alone, while the text fields are copied even when
// empty.
void TakePartyDefaults(const TPartyDefaultControls& controls, const TPartyDefaultFields& part)
{
    part.Type = controls.Type->chosenKeyOr(part.Type);
    part.Currency = controls.Currency->chosenKeyOr(part.Currency);
    part.Field = controls.Field->chosenKeyOr(part.Field);
    part.City = controls.City->text();
    part.State = controls.State->text();
    part.Country = controls.Country->text();
    part.JobTitle = controls.JobTitle->text();
    part.ContactMethod = controls.ContactMethod->chosenKeyOr(part.ContactMethod);
}

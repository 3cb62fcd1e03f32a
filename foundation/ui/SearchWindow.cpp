/*
 * Implements a search window whose grid shows either the caller's list or the result of a query.
 * The dataset attached to dsSource decides which, and showsSearchResult compares it with that of
 * m_result. Typing a code or description goes back to the list and moves within it, while a word
 * search opens m_result and shows that. On closing, done takes the key from whichever rows are
 * shown. The table and text field names must be set before prepareSearchFields.
 */
#include "foundation/ui/SearchWindow.h"

#include "foundation/QueryDataSet.h"
#include "foundation/RecordSearch.h"
#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "foundation/ui/ListLookupCombo.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/GridColumns.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel* label(const char* text)
{
    return new QLabel(QString::fromLatin1(text));
}

}

SearchWindow::SearchWindow(DbConnection& connection, int width, QWidget* parent)
    : LanguageDialog(parent, Qt::Tool),
      edKey(namedEdit("edKey")),
      edTitle(namedEdit("edTitle")),
      lblDescrip(named(label("Enter Description"), "lblDescrip")),
      lblCriteria(named(label("Selection Criteria"), "lblCriteria")),
      comboCriteria(named(new ListLookupCombo, "comboCriteria")),
      DBGrid1(named(new DBGrid, "DBGrid1")),
      dsSource(new DataSource(this)),
      edSqlSearch(namedEdit("edSqlSearch")),
      comSearchField(named(new QComboBox, "comSearchField")),
      btnSqlSearch(named(new QPushButton(QStringLiteral("Search")), "btnSqlSearch")),
      m_connection(connection),
      m_result(new QueryDataSet(connection, QStringLiteral("Gen"), this))
{
    setWindowTitle(QStringLiteral("Search Form"));
    resize(width, 302);
    dsSource->setObjectName(QStringLiteral("dsSource"));
    comboCriteria->setKeyField(QStringLiteral("ID"));
    comboCriteria->setListField(QStringLiteral("Title"));
    DBGrid1->setDataSource(dsSource);
    DBGrid1->setReadOnly(true);
    DBGrid1->setOptions(DBGrid::Option::Titles | DBGrid::Option::RowSelect);
    // A double click ends the dialog as OK does, and done then takes the key of the current row.
    DBGrid1->onDblClick = [this](DBGrid&) { accept(); };
    btnSqlSearch->setEnabled(false);

    // The text handlers are connected without runFormAction, because locate wraps its own dataset
    // work in it.
    connect(edKey, &QLineEdit::textChanged, this, [this] { edKeyChange(); });
    connect(edTitle, &QLineEdit::textChanged, this, [this] { edTitleChange(); });
    connect(edSqlSearch, &QLineEdit::textChanged, this, [this] { edSqlSearchChange(); });
    connect(btnSqlSearch, &QPushButton::clicked, this, [this] { runFormAction([this] { btnSqlSearchClick(); }); });
    // The call is virtual and made at click time, so a subclass's override decides what a
    // criterion does.
    connect(comboCriteria, &QComboBox::activated, this, [this] { runFormAction([this] { comboCriteriaClick(); }); });
    for (QWidget* watched : {static_cast<QWidget*>(edKey), static_cast<QWidget*>(edTitle),
                             static_cast<QWidget*>(comboCriteria)})
        watched->installEventFilter(this);

    auto* top = new QGridLayout;
    top->addWidget(label("Enter Code"), 0, 0);
    top->addWidget(lblDescrip, 0, 1);
    top->addWidget(lblCriteria, 0, 2);
    top->addWidget(edKey, 1, 0);
    top->addWidget(edTitle, 1, 1);
    top->addWidget(comboCriteria, 1, 2);

    auto* words = new QGroupBox;
    auto* wordsLayout = new QGridLayout(words);
    wordsLayout->addWidget(label("to search for records having certain words, enter text in the search box"), 0, 0, 1, 4);
    wordsLayout->addWidget(edSqlSearch, 1, 0);
    wordsLayout->addWidget(label("Select the search field"), 1, 1);
    wordsLayout->addWidget(comSearchField, 1, 2);
    auto* press = new QHBoxLayout;
    press->addWidget(label("And press"));
    press->addWidget(btnSqlSearch);
    wordsLayout->addLayout(press, 1, 3);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(label("Double click the grid or press ok to select the record"), 1);
    bottom->addWidget(closingButtons(this, "&OK", "btnOk", "&Cancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(words);
    layout->addLayout(bottom);
}

SearchWindow::~SearchWindow()
{
    // Detaches the rows before the child objects are destroyed. m_result is one of them, and the
    // grid should not refer to its rows while they go.
    dsSource->setDataSet(nullptr);
}

ClientDataSet* SearchWindow::shownRows() const
{
    return dsSource->dataSet();
}

bool SearchWindow::showsSearchResult() const
{
    // The first test matters when no dataset is attached: a null must not pass for a search
    // result.
    return shownRows() && shownRows() == m_result->cds();
}

void SearchWindow::setList(ClientDataSet* list)
{
    // Kept apart from dsSource, so that showList can return to the list after a search has
    // replaced it in the grid.
    m_list = list;
    dsSource->setDataSet(list);
}

bool SearchWindow::attachCriteria(DataSource* aCriteriaData)
{
    ClientDataSet* criteria = aCriteriaData ? aCriteriaData->dataSet() : nullptr;
    // Without usable criteria the combo keeps its former source, and the caller learns from false
    // that there is nothing to offer.
    if (!criteria || !criteria->active() || criteria->isEmpty())
        return false;
    // The source is detached while the field names change, so that the combo does not look up new
    // names in old rows or the reverse.
    comboCriteria->setListSource(nullptr);
    if (criteria->fieldCount() >= 2) {
        comboCriteria->setKeyField(criteria->field(0).fieldName());
        comboCriteria->setListField(criteria->field(1).fieldName());
    } else if (comboCriteria->keyField() != QLatin1String("ID")) {
        comboCriteria->setKeyField(QStringLiteral("ID"));
        comboCriteria->setListField(QStringLiteral("Title"));
    } else {
        comboCriteria->setKeyField(QStringLiteral("CODE"));
        comboCriteria->setListField(QStringLiteral("DESCRIPTION"));
    }
    comboCriteria->setListSource(aCriteriaData);
    // No criterion is chosen at the start. Setting the index here does not emit activated, so no
    // search begins.
    comboCriteria->setCurrentIndex(-1);
    return true;
}

void SearchWindow::prepareSearchFields()
{
    comSearchField->clear();
    // Without a table the field box is disabled, which also keeps the Search button disabled
    // through edSqlSearchChange.
    comSearchField->setEnabled(!TableName.isEmpty());
    if (!TableName.isEmpty()) {
        // Each item keeps its field's name and shows it translated: the
        // form's language switch translates only its first showing's items.
        for (const QString& name : RecordSearch::FieldNames(m_connection, TableName))
            comSearchField->addItem(captionText(name), name);
        comSearchField->setCurrentIndex(-1);
    }
    // A "-" stands for no text field: the label and the column title keep their wording, and
    // edTitleChange does not search either.
    if (TxtSrchFieldName == QLatin1String("-"))
        return;
    const QString fieldText = TranslateMessageText(TxtSrchFieldName);
    lblDescrip->setText(TranslateMessageText(QStringLiteral("Enter")) + u' ' + fieldText);
    if (DBGrid1->columns().count() > 1)
        DBGrid1->columns()[1].setTitle(fieldText);
}

void SearchWindow::showSearchResult(const QString& sql, const QVariantMap& params)
{
    // The grid lets go of the old rows before m_result opens again and is attached once the new
    // fields are set up.
    dsSource->setDataSet(nullptr);
    m_result->open(sql, params);
    // The result reads the whole table's rows: it shows the list's columns
    // under the list's titles (all of them when the list names none).
    ClientDataSet& rows = *m_result->cds();
    // Matches by field name. The answer is null when there is no list or the list lacks the field.
    const auto listed = [this](const Field& field) { return m_list ? m_list->findField(field.fieldName()) : nullptr; };
    bool anyListed = false;
    for (int i = 0; i < rows.fieldCount(); ++i)
        anyListed = anyListed || listed(rows.field(i));
    // Runs only if at least one field matched. With CODE and TITLE visible in the list and CODE,
    // TITLE and PRICE in the result, PRICE is hidden.
    for (int i = 0; anyListed && i < rows.fieldCount(); ++i) {
        Field& field = rows.field(i);
        const Field* shown = listed(field);
        // A matching field also takes over the list's visibility, so a column hidden there stays
        // hidden here.
        field.setVisible(shown && shown->visible());
        if (shown)
            field.setDisplayLabel(shown->displayLabel());
    }
    dsSource->setDataSet(&rows);
}

void SearchWindow::showList()
{
    // With the list already shown this stops early, so typing a code does not wipe the words
    // entered for a search.
    if (!showsSearchResult())
        return;
    dsSource->setDataSet(m_list);
    btnSqlSearch->setEnabled(false);
    // Clearing runs edSqlSearchChange, which leaves the button disabled because the text is empty.
    edSqlSearch->clear();
}

void SearchWindow::locate(const QString& fieldName, const QString& text)
{
    // An emptied box leaves the list on its current row.
    if (text.isEmpty() || !m_list)
        return;
    runFormAction([&] {
        Field& field = m_list->fieldByName(fieldName);
        // A text that the field's type cannot hold yet ("-" alone in a number) finds nothing.
        if (!RecordSearch::IsTextOfType(field.dataType(), text))
            return;
        // Part of a value is enough and case does not count, so the list can follow the text as it
        // is typed.
        m_list->locate(fieldName, text, LocateOption::CaseInsensitive | LocateOption::PartialKey);
    });
}

void SearchWindow::edKeyChange()
{
    // The list comes back first, since locate moves m_list and the user would not see that behind
    // a search result.
    showList();
    if (m_list && m_list->fieldCount() > 0)
        locate(m_list->field(0).fieldName(), edKey->text());
}

void SearchWindow::edTitleChange()
{
    showList();
    if (!TxtSrchFieldName.isEmpty() && TxtSrchFieldName != QLatin1String("-"))
        locate(TxtSrchFieldName, edTitle->text());
}

void SearchWindow::edSqlSearchChange()
{
    btnSqlSearch->setEnabled(!edSqlSearch->text().isEmpty() && comSearchField->isEnabled());
}

void SearchWindow::btnSqlSearchClick()
{
    // The item's data holds the real field name, whereas its visible text is translated and would
    // not fit the query.
    showSearchResult(RecordSearch::WordSearchSql(m_connection, TableName, comSearchField->currentData().toString()),
                     {{RecordSearch::WordsParam, RecordSearch::WordsValue(edSqlSearch->text())}});
}

bool SearchWindow::refusesKey(QLineEdit* edit, const QString& typed) const
{
    // Arrow keys carry no text, and Backspace, Enter and the like carry a control character. These
    // and the space pass unchecked. Pasted text does not come through here as single keys, which
    // is why locate tests the whole text again.
    if (typed.size() != 1 || typed[0] <= u' ')
        return false;
    // The code box takes the first field of the rows shown, the description
    // box their second (the list's, in the general search).
    const ClientDataSet* rows = edit == edKey ? shownRows() : m_list;
    const int index = edit == edKey ? 0 : 1;
    // Without a field to check against, no key is refused.
    if (!rows || rows->fieldCount() <= index)
        return false;
    return !RecordSearch::IsValidFieldChar(rows->field(index).dataType(), typed[0]);
}

bool SearchWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the code or description box empties the other one, so that one search applies at a
    // time. If the other box held text, clearing it runs its change handler and brings the list
    // back. If it was empty, no signal comes and a search result stays in the grid.
    if (event->type() == QEvent::FocusIn) {
        if (watched == edKey) {
            edTitle->clear();
            comboCriteria->setCurrentIndex(-1);
        } else if (watched == edTitle) {
            edKey->clear();
            comboCriteria->setCurrentIndex(-1);
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Delete on the combo withdraws a search and returns to the list. With the list already
        // shown, the key goes on to the combo as usual.
        if (watched == comboCriteria && key->key() == Qt::Key_Delete && showsSearchResult()) {
            showList();
            comboCriteria->setCurrentIndex(-1);
            return true;
        }
        // The cast holds because both watched objects compared here are line edits. Returning true
        // keeps the refused character out of the box.
        if ((watched == edKey || watched == edTitle) && refusesKey(static_cast<QLineEdit*>(watched), key->text())) {
            QApplication::beep();
            return true;
        }
    }
    return LanguageDialog::eventFilter(watched, event);
}

void SearchWindow::done(int result)
{
    const ClientDataSet* rows = shownRows();
    // The key is the first field of the rows shown, so the list and the results must both begin
    // with it. It is 0 when no rows are open or none exist. It is set on Cancel too, so callers
    // must look at the dialog's result first.
    KeyNo = rows && rows->active() && !rows->isEmpty() ? rows->field(0).asLargeInt() : 0;
    // Comes after the key has been read, while the shown rows are still attached.
    closing();
    LanguageDialog::done(result);
}

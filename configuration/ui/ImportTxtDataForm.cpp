/*
 * Builds a dialog that copies typed or pasted lines into a database table and leaves reading,
 * checking and writing them to TextImport. Picking a table fills the column list; saving packs
 * both text boxes, the separator and the key offset into one TRequest for Import. The answer is
 * either a success message or a list of refused lines on the second tab. Button handlers may
 * throw, so they run inside runFormAction. The import date format and its separator live outside
 * the dialog: the constructor notes them and the destructor puts them back.
 */
#include "configuration/ui/ImportTxtDataForm.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "platform/core/AppError.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/LayoutDirection.h"
#include "startup/MisDm.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

using namespace Globals;

namespace {
// The notes of the "Help" page, one label each.
const char* const HelpNotes[] = {
    "Records that refer to another table are refused while the referenced record is missing.",
    "Import the referenced tables first, or enter the missing records in a new form.",
    "The first box holds the field names separated by the chosen separator.",
    "Each record is one line of the data box and ends with a line break; its values follow the order of the names.",
    "A value starting with a double quote runs to the next double quote.",
    "A value starting with [ keeps the field's default; an empty value gives a checked field 0.",
    "Dates with a month name (12-JAN-20) are read with the import date format.",
    "All lines are saved together or none.",
};

QPlainTextEdit* textBox(QWidget* parent, const char* name, const QString& text)
{
    // No wrapping, because a record is one line of the box: what the user sees as a line is then
    // what the import counts as a line.
    auto* box = named(new QPlainTextEdit(text, parent), name);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    return box;
}

// A refused line's reason as the user reads it: a database message through
// the error-code tables in Arabic (the message itself when none fits).
QString reasonText(const QString& reason)
{
    // The condition groups as (ArabicMode && dmMis) ? ... : ..., so dmMis is not touched while it
    // is null, and an English session gets the reason as it came.
    const QString localized = ArabicMode && dmMis ? dmMis->LocalizeDBError(reason) : QString();
    return localized.isEmpty() ? reason : localized;
}

// Only translates the text; showing it or asking the question is left to the caller.
QString ask(const QString& english)
{
    return TranslateMessageText(english);
}
}

TfmImportTxtData::TfmImportTxtData(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmImportTxtData"));
    setWindowTitle(QStringLiteral("Copy text data to a database table"));
    PageControl1 = named(new QTabWidget(this), "PageControl1");

    // The three pages are created without a parent. The addTab calls further down hand them to
    // PageControl1, which then owns them and the controls on them.
    auto* main = named(new QWidget, "tsMain");
    auto* separators = named(new QGroupBox(QStringLiteral("Field names and data field separator"), main), "RadioGroup1Box");
    RadioGroup1 = new QButtonGroup(this);
    auto* sepRow = new QHBoxLayout(separators);
    const char* const items[] = {"Comma", "Semicolon", "TAB", "Blank"};
    for (int i = 0; i < 4; ++i) {
        auto* radio = named(new QRadioButton(QString::fromLatin1(items[i]), separators), items[i]);
        // The button id is the position in items (0 comma, 1 semicolon, 2 TAB, 3 blank).
        // SeparatorOfItem gets this id later, so a change of order here must be matched there.
        RadioGroup1->addButton(radio, i);
        sepRow->addWidget(radio);
    }
    sepRow->addStretch();
    // TAB is preselected because the sample texts put into the two boxes below are separated by
    // tabs.
    RadioGroup1->button(2)->setChecked(true);
    memFldNames = textBox(main, "memFldNames", QStringLiteral("CODE\tDESCRIPTION"));
    memFldNames->setMaximumHeight(60);
    memTblData = textBox(main, "memTblData", QStringLiteral("1\tBox\n2\tBag\n3\tPiece\n4\tMeter"));
    lbTblNames = named(new QListWidget(main), "lbTblNames");
    lbFieldNames = named(new QListWidget(main), "lbFieldNames");
    Button4 = namedButton(main, "Button4", "Get keys");
    edPrimKey = named(new QLineEdit(main), "edPrimKey");
    edPrimKey->setReadOnly(true);
    edNumOffset = named(new QLineEdit(QStringLiteral("0"), main), "edNumOffset");
    Button10 = namedButton(main, "Button10", " format to list format");
    Button8 = namedButton(main, "Button8", "Change field value");
    Edit1 = named(new QLineEdit(main), "Edit1");
    Button1 = namedButton(main, "Button1", "Save list text data to DB");
    Button1->setDefault(true);
    lblRecCount = named(new QLabel(QStringLiteral("Processed records:"), main), "lblRecCount");
    btnNewForm = namedButton(main, "btnNewForm", "New Form for entering needed data");

    auto* keys = new QFormLayout;
    keys->addRow(Button4, edPrimKey);
    keys->addRow(QStringLiteral("key offset"), edNumOffset);
    keys->addRow(Button8, Edit1);
    keys->addRow(Button10);
    auto* lists = new QGridLayout;
    lists->addWidget(named(new QLabel(QStringLiteral("Select a table from this list box"), main), "lblTables"), 0, 0);
    lists->addWidget(named(new QLabel(QStringLiteral("Checked Fields must have values"), main), "lblFields"), 0, 1);
    lists->addWidget(lbTblNames, 1, 0);
    lists->addWidget(lbFieldNames, 1, 1);
    lists->addLayout(keys, 1, 2);
    auto* footer = new QHBoxLayout;
    footer->addWidget(lblRecCount, 1);
    footer->addWidget(btnNewForm);
    footer->addWidget(Button1);
    auto* mainLayout = new QVBoxLayout(main);
    mainLayout->addWidget(separators);
    mainLayout->addWidget(named(new QLabel(QStringLiteral("Field names"), main), "lblFieldLine"));
    mainLayout->addWidget(memFldNames);
    mainLayout->addWidget(named(new QLabel(QStringLiteral("Data"), main), "lblData"));
    mainLayout->addWidget(memTblData, 1);
    mainLayout->addLayout(lists, 1);
    mainLayout->addLayout(footer);

    auto* notSaved = named(new QWidget, "tsNotSaved");
    DBGrid2 = named(new QTableWidget(0, 3, notSaved), "DBGrid2");
    DBGrid2->setHorizontalHeaderLabels({QStringLiteral("Line"), QStringLiteral("Reason"), QStringLiteral("Data")});
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->horizontalHeader()->setStretchLastSection(false);
    // The third column holds raw input text, so it reads left to right in both languages, like the
    // box the text came from.
    keepColumnLeftToRight(DBGrid2, 2);
    Button3 = namedButton(notSaved, "Button3", "<--- Cancel all");
    auto* notSavedLayout = new QVBoxLayout(notSaved);
    notSavedLayout->addWidget(DBGrid2, 1);
    notSavedLayout->addWidget(Button3, 0, Qt::AlignLeading);

    auto* help = named(new QWidget, "tsHelp");
    auto* helpLayout = new QVBoxLayout(help);
    for (const char* note : HelpNotes) {
        auto* label = new QLabel(QString::fromLatin1(note), help);
        label->setWordWrap(true);
        helpLayout->addWidget(label);
    }
    helpLayout->addStretch();

    // The order of the tabs matters: Button1Click opens "Not saved" by its index, 1.
    PageControl1->addTab(main, QStringLiteral("Main"));
    PageControl1->addTab(notSaved, QStringLiteral("Not saved"));
    PageControl1->addTab(help, QStringLiteral("Help"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    resize(900, 640);

    // Wires a button to a member function through runFormAction, so that an AppError thrown by a
    // handler ends up there and does not travel on into Qt's signal code.
    const auto on = [this](QPushButton* button, void (TfmImportTxtData::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { runFormAction([this, handler] { (this->*handler)(); }); });
    };
    on(Button4, &TfmImportTxtData::Button4Click);
    on(Button10, &TfmImportTxtData::Button10Click);
    on(Button8, &TfmImportTxtData::Button8Click);
    on(Button1, &TfmImportTxtData::Button1Click);
    on(Button3, &TfmImportTxtData::Button3Click);
    on(btnNewForm, &TfmImportTxtData::btnNewFormClick);
    // currentRowChanged also follows the arrow keys, so the columns shown keep up with the
    // selected table without a mouse click.
    connect(lbTblNames, &QListWidget::currentRowChanged, this, [this] { runFormAction([this] { lbTblNamesClick(); }); });

    // Noted before the user can change anything. Button10Click overwrites the shared format, and
    // the destructor needs these two values to undo that.
    tmpdateFormat = ConfigRec.App.ImpDataDateFormat;
    tmpDateSep = ImportDateSeparator;
}

TfmImportTxtData::~TfmImportTxtData()
{
    // A format chosen here therefore lasts as long as this dialog. A dialog opened from
    // btnNewFormClick gives back the format that the outer dialog was using, not the one from
    // before the outer dialog.
    ConfigRec.App.ImpDataDateFormat = tmpdateFormat;
    ImportDateSeparator = tmpDateSep;
}

void TfmImportTxtData::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    // Field names and data lines read left to right in both languages.
    for (QPlainTextEdit* box : {memFldNames, memTblData}) {
        // Set on the box itself, so the direction given to PageControl1 below is not inherited by
        // it. The document needs its own option as well, since the widget's direction alone does
        // not fix how the paragraphs are laid out.
        box->setLayoutDirection(Qt::LeftToRight);
        QTextOption option = box->document()->defaultTextOption();
        option.setTextDirection(Qt::LeftToRight);
        option.setAlignment(Qt::AlignLeft);
        box->document()->setDefaultTextOption(option);
    }
    // Spontaneous events come from the window system, for instance when the window is restored.
    // The table list is filled once; a list that is still empty is tried again at the next show.
    if (event->spontaneous() || lbTblNames->count() > 0)
        return;
    PageControl1->setLayoutDirection(layoutDirection());
    runFormAction([this] {
        const bool allowed = TextImport::CurrentUserMayImport(*dmMis);
        // A user without the right can still look at tables and prepare text. Button1Click asks
        // for the right again and passes it to Import, so the disabled button is not the only
        // check.
        Button1->setEnabled(allowed);
        if (!allowed)
            lblRecCount->setText(ask(QStringLiteral("Only the database administrator or a user of security level 3 may import data")));
        lbTblNames->addItems(TextImport::ImportTables(dmMis->sqlConn));
    });
}

QString TfmImportTxtData::chosenTable() const
{
    // Throws rather than returning an empty name, so callers can use the result without testing
    // it.
    const QListWidgetItem* item = lbTblNames->currentItem();
    if (!item)
        throw AppError(ask(QStringLiteral("Select a table from this list box")));
    return item->text();
}

void TfmImportTxtData::lbTblNamesClick()
{
    // Cleared before the table is read: if the reading fails, no columns or key of the previously
    // selected table stay on view.
    lbFieldNames->clear();
    edPrimKey->clear();
    const TextImport::TTable table = TextImport::ReadTable(dmMis->sqlConn, chosenTable());
    for (const TextImport::TColumn& column : table.columns) {
        auto* item = new QListWidgetItem(column.name, lbFieldNames);
        // ItemIsUserCheckable is left out, so the tick shows whether a value is required and
        // cannot be changed. The item stays selectable because Button8Click takes the current one
        // as its column.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(column.required ? Qt::Checked : Qt::Unchecked);
    }
}

void TfmImportTxtData::Button4Click()
{
    const TextImport::TTable table = TextImport::ReadTable(dmMis->sqlConn, chosenTable());
    // A key of several columns is shown joined, for example "A;B". It is for display only, as the
    // save reads the table again.
    edPrimKey->setText(table.keyColumns.join(u';'));
    const bool single = TextImport::OffsetApplies(table);
    edNumOffset->setEnabled(single);
    const QVariant highest = TextImport::HighestKey(dmMis->sqlConn, table);
    // Proposes the highest existing key, for example 120. The offset is "0" when the table has no
    // valid highest key or when OffsetApplies says no, and in the second case the box is disabled
    // too.
    edNumOffset->setText(single && highest.isValid() ? highest.toString() : QStringLiteral("0"));
}

void TfmImportTxtData::Button10Click()
{
    const QString format = Dialogs::instance().inputText(ask(QStringLiteral("Date Format")), ask(QStringLiteral("Enter Data Date Format")),
                                                          QStringLiteral("DD/MM/YYYY"));
    if (format.trimmed().isEmpty())
        return;
    // Input such as " dd/mm/yyyy " is stored as "DD/MM/YYYY". It is stored before
    // SetDateSeparatorFromFormat runs, because that call takes no argument and the new format has
    // to be in place by then.
    ConfigRec.App.ImpDataDateFormat = format.trimmed().toUpper();
    SetDateSeparatorFromFormat();
    Button10->setText(ConfigRec.App.ImpDataDateFormat);
}

void TfmImportTxtData::Button8Click()
{
    const QListWidgetItem* column = lbFieldNames->currentItem();
    const QString name = column ? column->text() : QString();
    // Each arg() fills its own piece before the pieces are joined, so a "%1" typed by the user as
    // the new value is not taken for a placeholder.
    const QString question = ask(QStringLiteral("Sure you want to change field")) + QStringLiteral(" \"%1\" ").arg(name) +
                             ask(QStringLiteral("value to")) + QStringLiteral(" \"%1\"").arg(Edit1->text());
    if (!Dialogs::instance().askYesNo(QString(), question))
        return;
    // The request carries offset 0 because this step only rewrites text; keys play no part in it.
    const TextImport::TRequest request{memFldNames->toPlainText(), memTblData->toPlainText(),
                                       TextImport::SeparatorOfItem(RadioGroup1->checkedId()), 0};
    const std::optional<QString> replaced = TextImport::ReplaceColumnValue(request, name, Edit1->text());
    if (!replaced) {
        ShowTranslatedMessage(QStringLiteral("Field was not found"));
        return;
    }
    // Only the data box changes and the database is untouched until the save. setPlainText also
    // clears the box's undo history, which is one reason for the question above.
    memTblData->setPlainText(*replaced);
}

void TfmImportTxtData::Button1Click()
{
    const TextImport::TTable table = TextImport::ReadTable(dmMis->sqlConn, chosenTable());
    bool ok = true;
    // When the offset does not apply, ok stays true and the box is ignored. Otherwise an empty box
    // or "12a" makes ok false, and the throw below comes before anything is imported.
    const qint64 offset = TextImport::OffsetApplies(table) ? edNumOffset->text().trimmed().toLongLong(&ok) : 0;
    if (!ok)
        throw AppError(ask(QStringLiteral("'%1' is not a valid whole number")).arg(edNumOffset->text()));
    const TextImport::TRequest request{memFldNames->toPlainText(), memTblData->toPlainText(),
                                       TextImport::SeparatorOfItem(RadioGroup1->checkedId()), offset};
    const TextImport::TResult result =
        TextImport::Import(dmMis->sqlConn, table, request, TextImport::CurrentUserMayImport(*dmMis));
    // Split on the same text that was imported, so the line numbers in the refusals fit this list.
    // The count is the number of pieces: the sample data with its three line breaks gives 4.
    const QStringList lines = request.data.split(u'\n');
    lblRecCount->setText(ask(QStringLiteral("Processed records:")) + QStringLiteral(" %1").arg(lines.size()));
    // Called before the result is tested, so rows left from an earlier attempt are removed after a
    // successful save as well.
    listRefused(result.refused, lines);
    if (!result.saved()) {
        ShowTranslatedMessage(QStringLiteral("No line was saved. Correct the lines listed on \"Not saved\" and save again"));
        PageControl1->setCurrentIndex(1);
        return;
    }
    ShowTranslatedMessage(QStringLiteral("Table was copied"));
}

void TfmImportTxtData::listRefused(const QList<TextImport::TRefusal>& refused, const QStringList& lines)
{
    DBGrid2->setRowCount(0);
    for (const TextImport::TRefusal& row : refused) {
        const int at = DBGrid2->rowCount();
        DBGrid2->insertRow(at);
        DBGrid2->setItem(at, 0, new QTableWidgetItem(QString::number(row.line)));
        auto* reason = new QTableWidgetItem(reasonText(row.reason));
        reason->setToolTip(reason->text());
        DBGrid2->setItem(at, 1, reason);
        DBGrid2->setItem(at, 2, new QTableWidgetItem(lines.value(row.line - 1).trimmed()));
    }
    // The line number and the text narrow, the reason takes the rest.
    DBGrid2->resizeColumnsToContents();
    // The width is capped at 200 pixels: a data column that needs 350 gets 200, a line column of
    // 40 keeps 40. Without the cap one long record would push the reason out of view.
    for (int c : {0, 2})
        DBGrid2->setColumnWidth(c, qMin(DBGrid2->columnWidth(c), 200));
    DBGrid2->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
}

void TfmImportTxtData::Button3Click()
{
    // Only empties the list of refused lines. The text boxes stay as they are, so the user can
    // correct them and save again.
    DBGrid2->setRowCount(0);
}

void TfmImportTxtData::btnNewFormClick()
{
    if (!Dialogs::instance().askYesNo(QString(), ask(QStringLiteral(
            "If records were not added because the depend on another table records, you need to add those missing table "
            "records. When done, delete all of the added record and save the data again. Do you want to continue?"))))
        return;
    // Disabled while the inner dialog is open, which exec() keeps in this function until it is
    // closed.
    btnNewForm->setEnabled(false);
    // Lives on the stack, so it is destroyed on leaving this function, well before its parent, and
    // its destructor then restores the date format in use here.
    TfmImportTxtData another(this);
    another.exec();
    btnNewForm->setEnabled(true);
}

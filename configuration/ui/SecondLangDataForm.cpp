/*
 * Lets the user give the rows of a lookup table their names in a second language. The constructor
 * ties two grids and two navigators to two datasets of the shared data module dmMis, so loading,
 * editing and saving all work on the same data. The load buttons pass on the current row of the
 * table list, while saving and closing name no table and act on what dmMis holds. Closing the
 * window goes through done(), which ends the dialog only when the data could be closed.
 */
#include "configuration/ui/SecondLangDataForm.h"

#include "configuration/SecondLangNames.h"
#include "foundation/Translate.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
struct ColumnTitle {
    const char* field;
    const char* title;
};

// The grid's columns with their titles in the user's language.
void titleColumns(DBGrid* grid, std::initializer_list<ColumnTitle> titles)
{
    // Button2Click calls this on every load, so the old columns go first; otherwise each load
    // would add its columns to those already there.
    grid->columns().clear();
    for (const ColumnTitle& column : titles)
        grid->columns().add(QString::fromLatin1(column.field)).setTitle(captionText(QString::fromLatin1(column.title)));
}

// The button is made without a parent and gets one when its row joins the form's layout.
QPushButton* button(const char* name, const char* caption)
{
    auto* made = new QPushButton(QString::fromLatin1(caption));
    made->setObjectName(QString::fromLatin1(name));
    return made;
}
}

TfmSecondLangLuData::TfmSecondLangLuData(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmSecondLangLuData"));
    setWindowTitle(QStringLiteral("Database data / Second language"));
    // Both sources are children of the form and go with it; the datasets they show are members of
    // dmMis.
    m_main = new DataSource(dmMis->cdsMainLang, this);
    m_second = new DataSource(dmMis->cdsSecondLangTbl, this);

    lbTblNames = new QListWidget;
    lbTblNames->setObjectName(QStringLiteral("lbTblNames"));
    // Four columns: the names flow down and wrap.
    lbTblNames->setFlow(QListView::TopToBottom);
    // Names wrap into a further column because the height is fixed below: a font 16 pixels high
    // gives 4 * 16 + 12 = 76 pixels.
    lbTblNames->setWrapping(true);
    lbTblNames->setResizeMode(QListView::Adjust);
    lbTblNames->setFixedHeight(4 * lbTblNames->fontMetrics().height() + 12);
    // Each table by its caption; its name in the catalogue is the tip.
    for (const SecondLangNames::Table& table : SecondLangNames::Tables()) {
        // Items are added in the order of SecondLangNames::Tables(), so a row number is also the
        // table's index there. The load handlers rely on this; sorting or filtering the list would
        // make them load the wrong table.
        auto* item = new QListWidgetItem(captionText(QString::fromLatin1(table.caption)), lbTblNames);
        item->setToolTip(QString::fromLatin1(table.name));
    }
    // currentRow() is -1 while nothing is chosen, and the handlers use it as a table index, so a
    // row is chosen from the start.
    lbTblNames->setCurrentRow(0);

    dbgMain = new DBGrid;
    dbgMain->setObjectName(QStringLiteral("dbgMain"));
    dbgMain->setDataSource(m_main);
    dbgMain->setReadOnly(true);
    navMain = new DBNavigator;
    navMain->setObjectName(QStringLiteral("navMain"));
    navMain->setDataSource(m_main);
    // The main-language side is only for reading: its navigator moves between rows and has none of
    // the editing buttons given to the second one.
    navMain->setVisibleButtons(DBNavigator::Button::First | DBNavigator::Button::Prior | DBNavigator::Button::Next
                               | DBNavigator::Button::Last);
    dbgSecondary = new DBGrid;
    dbgSecondary->setObjectName(QStringLiteral("dbgSecondary"));
    dbgSecondary->setDataSource(m_second);
    for (DBGrid* grid : {dbgMain, dbgSecondary})
        grid->setFillsView(true);
    // These fields are the same for every table, so they are set once. The columns of dbgMain wait
    // for Button2Click, because the field that holds the name differs by table.
    titleColumns(dbgSecondary, {{"CODE", "Code"}, {"TABLE_NAME", "Table Name"}, {"DESCRIPTION", "Description"}});
    navSecondary = new DBNavigator;
    navSecondary->setObjectName(QStringLiteral("navSecondary"));
    navSecondary->setDataSource(m_second);
    navSecondary->setVisibleButtons(DBNavigator::Button::First | DBNavigator::Button::Prior | DBNavigator::Button::Next
                                    | DBNavigator::Button::Last | DBNavigator::Button::Insert
                                    | DBNavigator::Button::Delete | DBNavigator::Button::Post
                                    | DBNavigator::Button::Cancel);

    Edit1 = new QLineEdit;
    Edit1->setObjectName(QStringLiteral("Edit1"));
    MarkTextAsData(Edit1);
    SpeedButton1 = new QToolButton;
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    cbFromPath = new QCheckBox(QStringLiteral("From path"));
    cbFromPath->setObjectName(QStringLiteral("cbFromPath"));
    Button2 = button("Button2", "Load main language");
    Button5 = button("Button5", "Load secondary language");
    Button1 = button("Button1", "Save secondary language");

    auto* notes = new QLabel(QStringLiteral("Database data will not be changed. only the application user will have the data "
                                            "in the language he is using. This requires that"));
    notes->setWordWrap(true);
    auto* path = new QHBoxLayout;
    path->addWidget(Edit1, 1);
    path->addWidget(SpeedButton1);
    path->addWidget(cbFromPath);
    auto* actions = new QHBoxLayout;
    actions->addWidget(Button2);
    actions->addStretch();
    actions->addWidget(Button5);
    actions->addWidget(Button1);
    auto* grids = new QGridLayout;
    grids->addWidget(navMain, 0, 0);
    grids->addWidget(navSecondary, 0, 1);
    grids->addWidget(dbgMain, 1, 0);
    grids->addWidget(dbgSecondary, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(notes);
    layout->addWidget(lbTblNames);
    layout->addLayout(path);
    layout->addLayout(actions);
    layout->addLayout(grids, 1);
    resize(860, 560);

    connect(Button2, &QPushButton::clicked, this, [this] { runFormAction([this] { Button2Click(); }); });
    connect(Button5, &QPushButton::clicked, this, [this] { runFormAction([this] { Button5Click(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { runFormAction([this] { Button1Click(); }); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { runFormAction([this] { SpeedButton1Click(); }); });
}

TfmSecondLangLuData::~TfmSecondLangLuData() = default;

void TfmSecondLangLuData::Button2Click()
{
    const int table = lbTblNames->currentRow();
    SecondLangNames::LoadMainLanguage(*dmMis, table);
    // The table's description entry is the name of the field to show, used as it stands for the
    // second column. Only its title is chosen: "NAME" gives "Name", anything else gives
    // "Description".
    const char* name = SecondLangNames::Tables()[size_t(table)].description;
    titleColumns(dbgMain, {{"ID", "Id"}, {name, qstrcmp(name, "NAME") == 0 ? "Name" : "Description"}});
}

void TfmSecondLangLuData::Button5Click()
{
    // An editor still open in the grid is closed before the rows under it are loaded anew.
    dbgSecondary->closeOpenEditor();
    // The path in Edit1 counts only while the box is ticked; otherwise it is ignored, even when
    // filled in.
    if (cbFromPath->isChecked())
        SecondLangNames::LoadFromPath(*dmMis, lbTblNames->currentRow(), Edit1->text());
    else
        SecondLangNames::LoadSecondLanguage(*dmMis, lbTblNames->currentRow());
}

void TfmSecondLangLuData::Button1Click()
{
    // A name still being typed in the grid is part of what is saved.
    dbgSecondary->closeOpenEditor();
    // The list's current row plays no part here, so choosing another table after a load does not
    // change what is saved.
    SecondLangNames::Save(*dmMis);
}

void TfmSecondLangLuData::SpeedButton1Click()
{
    // The present path is where the file dialog starts. An empty answer means it was cancelled and
    // leaves the path alone; a chosen file is not loaded until Button5Click.
    const QString chosen = Dialogs::instance().openFileName(
        {}, Edit1->text(), TranslateMessageText(QStringLiteral("Data packets (*.xml *.cds);;All files (*)")));
    if (!chosen.isEmpty())
        Edit1->setText(chosen);
}

// A refused save keeps the form with its edits.
void TfmSecondLangLuData::done(int result)
{
    // QDialog brings accept(), reject() and the window's close button here, so every way out
    // passes this check. The editor is closed first, so that a name still being typed belongs to
    // the edits that Close deals with.
    dbgSecondary->closeOpenEditor();
    if (!runFormAction([] { SecondLangNames::Close(*dmMis); }))
        return;
    LanguageDialog::done(result);
}

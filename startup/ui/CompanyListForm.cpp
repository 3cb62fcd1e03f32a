/*
 * Picks a company book from a list held by the caller and lets permitted users change that list.
 * FormShow hooks the list's afterPost, works out the user's right and looks for the current book;
 * if it is missing, changeBaseFolder asks for a new base folder and rebuilds the list through
 * btnRefreshClick. Edits gather in the data set and are flagged in DataWasPosted, which FormClose,
 * called from done, turns into a save or a reload. ConfigRec.App.DatabaseName is shared state: the
 * base folder is derived from it wherever one is needed, so it must be set before a refresh.
 */
#include "startup/ui/CompanyListForm.h"

#include "foundation/Globals.h"
#include "foundation/ui/FormControls.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/LayoutDirection.h"
#include "startup/CompanyBooks.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/StartupMessages.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

using Globals::ConfigRec;
using StartupMessages::dialogs;
using StartupMessages::inputOrCancel;
using StartupMessages::showMessage;
using StartupMessages::translated;

namespace {
using Button = DBNavigator::Button;

// The database administrator, or a user of security level 2 or more.
bool curUserMayEditCompanies()
{
    // The administrator passes before dmMis is looked at, so the answer does not depend on an
    // employee record being loaded.
    if (CurUserIsDbAdmin)
        return true;
    // Without an open, non-empty employee record there is no level to read, and the answer is no.
    if (!dmMis || !dmMis->cdsCurEmp->active() || dmMis->cdsCurEmp->isEmpty())
        return false;
    // Level 1 gives false, level 2 gives true.
    return dmMis->cdsCurEmp->fieldByName(QStringLiteral("SECURITY_LEVEL")).asInteger() > 1;
}

// Switches the grid between picking whole rows and typing in cells. The two modes exclude each
// other: the option set is replaced, not added to.
void rowSelection(DBGrid& grid, bool on)
{
    grid.setOptions(on ? DBGrid::Options(DBGrid::Option::Titles) | DBGrid::Option::RowSelect
                       : DBGrid::Options(DBGrid::Option::Titles) | DBGrid::Option::Editing);
}
}

TfmCompanyList::TfmCompanyList(ClientDataSet& list, QWidget* parent)
    : QDialog(parent), DBGrid1(new DBGrid), DBNavigator1(new DBNavigator), DataSource1(new DataSource(&list, this)),
      btnSelect(namedButton("btnSelect", "&Select")), btnCancel(namedButton("btnCancel", "Cancel")),
      btnNew(namedButton("btnNew", "&New")), btnRefresh(namedButton("btnRefresh", "&Refresh")), m_list(list)
{
    setObjectName(QStringLiteral("fmCompanyList"));
    setWindowTitle(QStringLiteral("Company Selection Form"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->columns().add(QStringLiteral("NAME")).setTitle(QStringLiteral("Name"));
    DBGrid1->columns().add(QStringLiteral("BOOK_LOCATION")).setTitle(QStringLiteral("Book folder"));
    DBGrid1->columns()[0].setWidth(320);
    // The folder ties a row to its book on disk, so it cannot be typed over in the grid; only the
    // name can.
    DBGrid1->columns()[1].setReadOnly(true);
    rowSelection(*DBGrid1, true);
    DBGrid1->onDblClick = [this](DBGrid&) { DBGrid1DblClick(); };
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(DataSource1);
    // There is no insert button here: a new row comes through btnNewClick, which first checks that
    // the book's file exists.
    DBNavigator1->setVisibleButtons(DBNavigator::Buttons(Button::First) | Button::Prior | Button::Next | Button::Last
                                    | Button::Delete | Button::Edit | Button::Post | Button::Cancel);
    // Edit opens the cells for typing, and Post or Cancel goes back to row selection. A deletion
    // is flagged here because it is not a post, so the afterPost handler set in FormShow would not
    // report it.
    DBNavigator1->onClick = [this](DBNavigator&, Button which) {
        if (which == Button::Edit)
            rowSelection(*DBGrid1, false);
        else if (which == Button::Post || which == Button::Cancel)
            rowSelection(*DBGrid1, true);
        else if (which == Button::Delete)
            DataWasPosted = true;
    };
    btnRefresh->setToolTip(QStringLiteral("Delete all records and rebuild from current company path"));
    btnSelect->setDefault(true);
    connect(btnSelect, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnNew, &QPushButton::clicked, this, &TfmCompanyList::btnNewClick);
    connect(btnRefresh, &QPushButton::clicked, this, &TfmCompanyList::btnRefreshClick);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnNew, btnRefresh})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {btnSelect, btnCancel})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBNavigator1);
    layout->addWidget(DBGrid1);
    layout->addLayout(buttons);
    resize(640, 360);
}

TfmCompanyList::~TfmCompanyList() = default;

void TfmCompanyList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    onShow(this, event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Running FormShow then would clear DataWasPosted and repeat its messages.
    if (!event->spontaneous())
        FormShow();
}

void TfmCompanyList::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QDialog::customEvent(event);
}

void TfmCompanyList::FormShow()
{
    // Catches posts that do not come from the navigator button too, such as the rename in
    // DBGrid1DblClick. The handler captures this window while the list belongs to the caller, so
    // FormClose has to release it.
    m_afterPost.emplace(m_list.afterPost, [this](ClientDataSet&) {
        rowSelection(*DBGrid1, true);
        DataWasPosted = true;
    });
    // Cleared before the folder check below, so that a post made during that check still counts as
    // a change when the window closes.
    DataWasPosted = false;
    m_mayEdit = curUserMayEditCompanies();
    for (Button which : {Button::Delete, Button::Edit, Button::Post}) {
        if (!m_mayEdit)
            DBNavigator1->button(which)->hide();
    }
    const QString current = GetCompBookNameFromDbFilePath(ConfigRec.App.DatabaseName);
    // When the book is found, the list is left on its row, so pressing Enter selects the book
    // already in use.
    if (!m_list.locate(QStringLiteral("BOOK_LOCATION"), current, LocateOption::CaseInsensitive)) {
        bool moved = false;
        try {
            moved = changeBaseFolder();
        } catch (const AppError& error) {
            showMessage(error.message());
        }
        // Reached when the user declined, gave no folder or one that does not exist, or when an
        // AppError stopped the change. If the backup can be read, it also replaces the main list
        // file.
        if (!moved) {
            showMessage(translated("Error was found, to correct the problems press on refresh button"));
            if (LoadCompListFile(m_list, CompListBackupFile()))
                m_list.saveToFile(CompListFile(), DataFormat::Xml);
        }
    }
    // The folder reads left to right after the Arabic words too.
    setWindowTitle(translated("Companies located at: ")
                   + isolatedLeftToRight(QDir::toNativeSeparators(QFileInfo(ConfigRec.App.DatabaseName).path())));
    showMessage(translated("double click the data grid to change any company name"));
}

// Asks for a new base folder and moves the whole list to it. False means that the folder was not
// changed, and FormShow then falls back on the backup.
bool TfmCompanyList::changeBaseFolder()
{
    if (dialogs().askYesNoCancel({}, translated("Your are changing the path. This will result in changing the path for all companies. Do you want to continue?"))
        != DialogAnswer::Yes)
        return false;
    SaveCompListBackup(m_list);
    const std::optional<QString> typed = inputOrCancel(
        translated("Database Path"),
        translated("Enter company database base folder path (up to but not including the company book name):"), {});
    if (!typed || typed->trimmed().isEmpty())
        return false;
    QString folder = typed->trimmed();
    // "/data/books/" becomes "/data/books", while "/" alone is kept, since chopping it would leave
    // an empty path.
    if (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    if (!QDir(folder).exists())
        return false;
    // The path needs a book name as well as a folder: the current row supplies it, or the old
    // database path when the list is empty.
    const QString book = m_list.isEmpty() ? GetCompBookNameFromDbFilePath(ConfigRec.App.DatabaseName)
                                          : m_list.fieldByName(QStringLiteral("BOOK_LOCATION")).asString();
    // Has to come before btnRefreshClick, which derives the folder it scans from this setting.
    ConfigRec.App.DatabaseName = BookDatabasePath(folder, book);
    btnRefreshClick();
    SaveCompList(m_list);
    return true;
}

bool TfmCompanyList::btnRefreshClick()
{
    if (dialogs().askYesNoCancel({}, translated("Records will be deleted then all path existing companies will be added, Continue?"))
        != DialogAnswer::Yes)
        return false;
    // The folders are read before the list is touched, so the rebuild works from a finished set of
    // names.
    const QStringList folders = ListBookFolders(GetBasePathFromDbFilePath(ConfigRec.App.DatabaseName));
    try {
        RefreshCompList(m_list, folders);
    } catch (const AppError& error) {
        showMessage(error.message());
    }
    return !folders.isEmpty();
}

void TfmCompanyList::btnNewClick()
{
    if (dialogs().askYesNoCancel({}, translated("Enter the new company name only. Do you want to continue?")) != DialogAnswer::Yes)
        return;
    SaveCompListBackup(m_list);
    const std::optional<QString> book =
        inputOrCancel(translated("Database Name"), translated("Enter database company book name:"), {});
    if (!book || book->trimmed().isEmpty())
        return;
    const QString path = BookDatabasePath(GetBasePathFromDbFilePath(ConfigRec.App.DatabaseName), book->trimmed());
    // This adds an existing book to the list and does not create one: a name without a database
    // file under the base folder is refused with the path that was tried.
    if (!QFileInfo(path).isFile()) {
        showMessage(translated("No such file path exists") + QStringLiteral(": ") + path);
        return;
    }
    const std::optional<QString> name =
        inputOrCancel(translated("Database Description"), translated("Enter company database Description:"), {});
    // Only a cancelled description stops the addition here; an empty one is passed on as it is.
    if (name)
        AddNamedCompanyBook(m_list, *name, book->trimmed());
}

// Renames the current book through a prompt. An answer that equals the old name after trimming
// ends without an edit, so it does not bring up the save question at closing.
void TfmCompanyList::DBGrid1DblClick()
{
    if (m_list.isEmpty() || !m_mayEdit)
        return;
    const QString old = m_list.fieldByName(QStringLiteral("NAME")).asString();
    const std::optional<QString> typed = inputOrCancel(translated("Company Description"), translated("Enter Description:"), old);
    // A cancelled or empty answer keeps the name the book has.
    if (!typed || typed->trimmed().isEmpty() || typed->trimmed() == old)
        return;
    try {
        m_list.edit();
        m_list.fieldByName(QStringLiteral("NAME")).setAsString(typed->trimmed());
        m_list.post();
    } catch (const AppError& error) {
        // Takes the row out of edit state after a failed post, so the old name stands and the list
        // can be used again.
        m_list.cancel();
        showMessage(error.message());
    }
}

// Both accept and reject end up here, so the list is settled whichever way the window closes, and
// before the caller gets the result.
void TfmCompanyList::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TfmCompanyList::FormClose()
{
    // A row still being edited is dropped, not posted; the question below concerns changes already
    // made.
    if (m_list.state() != DataSetState::Browse)
        m_list.cancel();
    if (DataWasPosted) {
        // The New and Refresh buttons stay visible without the right to edit, so a flagged change
        // can still arrive here; it is undone by reading the list again.
        if (!m_mayEdit) {
            showMessage(translated("You are not authorized to edit or create a new company"));
            reloadList();
        } else if (dialogs().askYesNoCancel({}, translated("Data was changed. Save?")) == DialogAnswer::Yes) {
            SaveCompList(m_list);
        } else {
            reloadList();
        }
        DataWasPosted = false;
    }
    m_afterPost.reset();
}

// Discards what is in memory by reading the saved list, or the backup when that file cannot be
// loaded.
void TfmCompanyList::reloadList()
{
    if (!LoadCompListFile(m_list, CompListFile()))
        LoadCompListFile(m_list, CompListBackupFile());
}

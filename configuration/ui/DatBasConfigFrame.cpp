/*
 * Edits the lookup tables one at a time: the list chooses an entry, and one DataSource connects
 * its dataset to the grid and the navigator. Changes of the row's state come back through
 * onStateChange to DataChange, which sets the buttons and the modified flag, and OkToClose in turn
 * reads the Post button. Nothing is opened until the frame is first shown. Leaving a table, hiding
 * the page and closing it each settle a row still being edited.
 */
#include "configuration/ui/DatBasConfigFrame.h"

#include "configuration/LookupTables.h"
#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/GridColumns.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

TfrDatBasConfig::TfrDatBasConfig(QWidget* AOwner, WId AParentWnd) : TBaseFrame(AOwner, AParentWnd)
{
    setObjectName(QStringLiteral("frDatBasConfig"));
    m_table = new DataSource(nullptr, this);
    ListBox1 = new QListWidget;
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // The rows must keep the order of Entries, because a row number is later passed to
    // LookupTables::At as the index.
    for (const LookupTables::Entry& entry : LookupTables::Entries())
        ListBox1->addItem(captionText(QString::fromLatin1(entry.caption)));
    ListBox1->setMaximumWidth(220);
    dbgDbTbls = new DBGrid;
    dbgDbTbls->setObjectName(QStringLiteral("dbgDbTbls"));
    dbgDbTbls->setDataSource(m_table);
    // The one column takes the grid's width: a new name has room to be typed.
    dbgDbTbls->setFillsView(true);
    DBNavigator1 = new DBNavigator;
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(m_table);
    btnPost = new QPushButton(QStringLiteral("&Post"));
    btnPost->setObjectName(QStringLiteral("btnPost"));
    btnPost->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* button : {btnPost, btnCancel})
        button->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DBNavigator1);
    buttons->addStretch();
    buttons->addWidget(btnPost);
    buttons->addWidget(btnCancel);
    auto* table = new QVBoxLayout;
    table->addLayout(buttons);
    table->addWidget(dbgDbTbls);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(ListBox1);
    layout->addLayout(table, 1);
    setProperty("FrameWi", 640);
    setProperty("FrameHi", 420);

    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] {
        // A row chosen before the first show opens nothing yet; FrameShown then opens whichever
        // row is current.
        if (FrameWasShown)
            runFormAction([this] { ListBox1Click(); });
    });
    connect(btnPost, &QPushButton::clicked, this, [this] { runFormAction([this] { btnPostClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCancelClick(); }); });
}

TfrDatBasConfig::~TfrDatBasConfig()
{
    // The DataSource is a child object and is destroyed after this class's part of the frame, so
    // the callback holding this must be gone first.
    m_table->onStateChange = nullptr;
}

void TfrDatBasConfig::FrameShown()
{
    TBaseFrame::FrameShown();
    // Set at each show because FrameHidden clears it; the DataChange below catches up with the
    // state the row has by now.
    m_table->onStateChange = [this](DataSource&) { DataChange(); };
    if (!FrameWasShown) {
        FrameWasShown = true;
        runFormAction([this] { ListBox1Click(); });
    }
    DataChange();
}

void TfrDatBasConfig::FrameHidden()
{
    dbgDbTbls->closeOpenEditor();
    if (editing()) {
        // The question offers no Cancel, since the page is already being hidden: the row is posted
        // or dropped.
        const bool keep = Dialogs::instance().askYesNo(
            {}, TranslateMessageText(QStringLiteral("Changes are not saved, Save changes?")));
        runFormAction([this, keep] {
            if (keep)
                postRow();
            else
                m_table->dataSet()->cancel();
        });
    }
    // Detached after the row is settled, so state changes up to that point still reach DataChange.
    m_table->onStateChange = nullptr;
    TBaseFrame::FrameHidden();
}

// The grid follows the chosen table; a row still edited in the table shown
// before is settled first, and kept with its table when the user cancels.
void TfrDatBasConfig::ListBox1Click()
{
    // Without a current row currentRow() is -1, which becomes 0, the first table.
    const int item = std::max(ListBox1->currentRow(), 0);
    if (item == m_shownItem)
        return;
    // An answer of 2 means the user cancelled or the post failed. With table 2 shown and row 5
    // clicked, the list goes back to row 2 and the grid keeps its table.
    if (m_shownItem >= 0 && OkToClose(false) == 2) {
        // Without the blocker, putting the row back would emit currentRowChanged and run this
        // method again.
        const QSignalBlocker quiet(ListBox1);
        ListBox1->setCurrentRow(m_shownItem);
        return;
    }
    const LookupTables::Entry& entry = *LookupTables::At(item);
    ClientDataSet& table = LookupTables::Opened(entry, *dmReport);
    m_table->setDataSet(&table);
    dbgDbTbls->columns().clear();
    dbgDbTbls->columns().add(QString::fromLatin1(entry.column)).setTitle(captionText(QString::fromLatin1(entry.title)));
    // Set only after the table has been opened and bound: if opening throws, the number still
    // names the table in the grid, and postRow relies on the two matching.
    m_shownItem = item;
    DataChange();
}

// False as well before a first table is bound, when the dataset is null.
bool TfrDatBasConfig::editing() const
{
    const ClientDataSet* table = m_table->dataSet();
    return table && table->active()
        && (table->state() == DataSetState::Edit || table->state() == DataSetState::Insert);
}

// Must run after anything that starts or ends an edit, because OkToClose takes a disabled Post
// button to mean that nothing changed.
void TfrDatBasConfig::DataChange()
{
    EditableLookUpWasModified = editing();
    btnPost->setEnabled(EditableLookUpWasModified);
    btnCancel->setEnabled(EditableLookUpWasModified);
}

// Posting applies the row at once (the part fields here too, which the
// part screens otherwise apply with the part).
void TfrDatBasConfig::postRow()
{
    ClientDataSet* table = m_table->dataSet();
    if (!table)
        return;
    // Ends the edit before the changes are counted. The server is then updated only for an entry
    // marked appliedByPost with at least one pending change; UpdateServer gets the whole table,
    // not just this row.
    table->checkBrowseMode();
    if (LookupTables::At(m_shownItem)->appliedByPost && table->changeCount() > 0)
        dmMis->UpdateServer(*table);
    DataChange();
}

void TfrDatBasConfig::btnPostClick()
{
    // If posting throws, closeWhenAlone is not reached and the page stays open.
    postRow();
    closeWhenAlone();
}

void TfrDatBasConfig::btnCancelClick()
{
    dbgDbTbls->closeOpenEditor();
    if (editing())
        m_table->dataSet()->cancel();
    DataChange();
    closeWhenAlone();
}

// Shown alone for one table (the list locked), the page has done its work.
void TfrDatBasConfig::closeWhenAlone()
{
    // With the list enabled, as when the user can move between tables, this does nothing and the
    // page stays.
    if (!ListBox1->isEnabled())
        PostToHost(HANDLE_FRAME_COMMAND, 1);
}

// Returns -1 when no row is being edited, 0 when it was dropped, 1 when posted and 2 to stay.
// ListBox1Click calls it too, so it also decides whether another table may be shown.
int TfrDatBasConfig::OkToClose(bool Save)
{
    dbgDbTbls->closeOpenEditor();
    if (!btnPost->isEnabled())
        return -1;
    if (!Save) {
        const DialogAnswer answer = Dialogs::instance().askYesNoCancel(
            {}, TranslateMessageText(QStringLiteral("Changes are not saved, Save changes?")));
        if (answer == DialogAnswer::No) {
            m_table->dataSet()->cancel();
            DataChange();
            return 0;
        }
        if (answer != DialogAnswer::Yes)
            return 2;
    }
    // A failed post makes runFormAction return false, so the answer is 2 even when the user chose
    // Yes.
    return runFormAction([this] { postRow(); }) ? 1 : 2;
}

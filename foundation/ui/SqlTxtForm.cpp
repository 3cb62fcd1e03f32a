/*
 * Turns typed or pasted text, a master record followed by its details, into two datasets. Process
 * (Button3Click) lists the field names, hands the text and the separator settings to SqlTxtImport
 * to fill cdsMaster and cdsDetail, and then attaches both to their grids. Separately, leaving the
 * memo redraws sgMaster and sgDetail from the text if its number of lines has changed. Accept
 * closes the window without processing, so the datasets hold what the last Process put there.
 */
#include "foundation/ui/SqlTxtForm.h"

#include "foundation/SqlTxtImport.h"
#include "foundation/ui/FormControls.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QStringList Separators = {u"."_s, u","_s, u"-"_s, u"'"_s, u"/"_s, u"\\"_s, u"<"_s, u">"_s, u":"_s, u"\""_s, u"["_s,
                                u"]"_s, u"_"_s, u")"_s, u"("_s, u"*"_s, u"&"_s, u"^"_s, u"$"_s, u"#"_s, u"@"_s};

QComboBox* separatorBox(const char* name, const QString& chosen)
{
    auto* combo = new QComboBox;
    combo->setObjectName(QString::fromLatin1(name));
    // The list is only a suggestion: other separators can be typed, and Button3Click passes on
    // whatever text the box holds.
    combo->setEditable(true);
    combo->addItems(Separators);
    combo->setCurrentText(chosen);
    return combo;
}

void fillGrid(QTableWidget* grid, const QList<QStringList>& rows)
{
    // clear() drops items and headers but keeps the grid's size, so both counts are set anew;
    // without rows the grid becomes 0 by 0.
    grid->clear();
    grid->setRowCount(int(rows.size()));
    // The first row fixes the width. With rows of 3, 4 and 2 cells the grid has 3 columns, the
    // second row loses its last cell and the third ends with a blank one.
    grid->setColumnCount(rows.isEmpty() ? 0 : int(rows.first().size()));
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows[row].size() && column < grid->columnCount(); ++column)
            grid->setItem(row, column, new QTableWidgetItem(rows[row][column]));
    }
}
}

TfmSqlTxt::TfmSqlTxt(QWidget* parent)
    : LanguageDialog(parent, Qt::Tool),
      cdsMaster(new ClientDataSet(this)),
      cdsDetail(new ClientDataSet(this)),
      cmbOldSep(separatorBox("cmbOldSep", u"."_s)),
      cmbNewSep(separatorBox("cmbNewSep", u"-"_s)),
      Edit1(new QLineEdit(QStringLiteral(";2;4;"))),
      RadioGroup2(new QButtonGroup(this)),
      lblMasterDetail(new QLabel(QStringLiteral("Insert the master record text first then a BLANK line followed by details"))),
      Memo1(new QPlainTextEdit(SqlTxtImport::SampleText())),
      lbFields(new QListWidget),
      sgMaster(new QTableWidget),
      sgDetail(new QTableWidget),
      DBGrid1(new DBGrid),
      DBGrid2(new DBGrid),
      dsMaster(new DataSource(this)),
      dsDetail(new DataSource(this))
{
    setObjectName(QStringLiteral("fmSqlTxt"));
    setWindowTitle(QStringLiteral("SQL source"));
    resize(861, 378);
    cdsMaster->setObjectName(QStringLiteral("cdsMaster"));
    cdsDetail->setObjectName(QStringLiteral("cdsDetail"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    lblMasterDetail->setObjectName(QStringLiteral("lblMasterDetail"));
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab types a tab character into the text instead of moving to the next control.
    Memo1->setTabChangesFocus(false);
    // Brings the memo's focus events to eventFilter, which keeps lineCount and calls Memo1Exit.
    Memo1->installEventFilter(this);
    lbFields->setObjectName(QStringLiteral("lbFields"));
    lbFields->setMaximumWidth(140);
    sgMaster->setObjectName(QStringLiteral("sgMaster"));
    sgDetail->setObjectName(QStringLiteral("sgDetail"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));

    auto* targets = new QGroupBox(QStringLiteral("Target tables"));
    targets->setObjectName(QStringLiteral("RadioGroup2"));
    auto* targetLayout = new QHBoxLayout(targets);
    const char* const targetItems[] = {"Master/detail", "Master", "Details"};
    for (int item = 0; item < 3; ++item) {
        auto* radio = new QRadioButton(QString::fromLatin1(targetItems[item]));
        // The button's id is its place in targetItems; RadioGroup2Click relies on 0 being
        // "Master/detail".
        RadioGroup2->addButton(radio, item);
        targetLayout->addWidget(radio);
    }
    RadioGroup2->button(0)->setChecked(true);
    // idClicked comes from a user's click, not from the setChecked() above. The label starts out
    // visible, which already suits item 0.
    connect(RadioGroup2, &QButtonGroup::idClicked, this, &TfmSqlTxt::RadioGroup2Click);

    QPushButton* process = namedButton("Button3", "Process");
    QPushButton* accept = namedButton("Button2", "Accept");
    QPushButton* cancel = namedButton("Button1", "Cancel");
    QPushButton* clear = namedButton("Button4", "Clear");
    connect(process, &QPushButton::clicked, this, [this] { runFormAction([this] { Button3Click(); }); });
    connect(accept, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(clear, &QPushButton::clicked, this, &TfmSqlTxt::Button4Click);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Replace")));
    top->addWidget(cmbOldSep);
    top->addWidget(new QLabel(QStringLiteral("with")));
    top->addWidget(cmbNewSep);
    top->addWidget(new QLabel(QStringLiteral("at column")));
    top->addWidget(Edit1);
    top->addStretch();

    auto* importPage = new QWidget;
    auto* importLayout = new QVBoxLayout(importPage);
    importLayout->addWidget(targets);
    importLayout->addWidget(lblMasterDetail);
    auto* memoRow = new QHBoxLayout;
    memoRow->addWidget(Memo1, 1);
    memoRow->addWidget(lbFields);
    importLayout->addLayout(memoRow, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {process, accept, cancel, clear})
        buttons->addWidget(b);
    importLayout->addLayout(buttons);

    const auto arrangementPage = [](DBGrid* grid, DataSource* source, QTableWidget* lines) {
        // The source has no dataset yet, so the grid has no rows to show until the first Process.
        grid->setDataSource(source);
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(grid, 1);
        layout->addWidget(lines, 1);
        return page;
    };
    auto* pages = new QTabWidget;
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->addTab(importPage, QStringLiteral("Import data"));
    pages->addTab(arrangementPage(DBGrid1, dsMaster, sgMaster), QStringLiteral("Master data arrangement"));
    pages->addTab(arrangementPage(DBGrid2, dsDetail, sgDetail), QStringLiteral("Detail data arrangement"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pages, 1);
}

TfmSqlTxt::~TfmSqlTxt()
{
    // The datasets and data sources are all children of the window and are deleted after this
    // body. Detaching here, while all four exist, keeps the order of their deletion from
    // mattering.
    dsMaster->setDataSet(nullptr);
    dsDetail->setDataSet(nullptr);
}

void TfmSqlTxt::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored, and
    // leaves the count alone.
    if (!event->spontaneous())
        lineCount = 0;
}

void TfmSqlTxt::Button3Click()
{
    const QString text = Memo1->toPlainText();
    const SqlTxtImport::TFieldNames names = SqlTxtImport::FieldNames(text.split(u'\n'));
    lbFields->clear();
    // Master names come first and detail names after them, in one list with no mark between the
    // two.
    lbFields->addItems(names.Master + names.Detail);
    // The boxes are read at this moment, so a separator or column list changed later counts only
    // from the next Process.
    SqlTxtImport::Process(text, *cdsMaster, *cdsDetail,
                          {cmbOldSep->currentText(), cmbNewSep->currentText(), Edit1->text()});
    // At the first Process the grids get the datasets already filled; at later ones they are still
    // attached while the import runs.
    dsMaster->setDataSet(cdsMaster);
    dsDetail->setDataSet(cdsDetail);
}

void TfmSqlTxt::Button4Click()
{
    // Only the text goes: the field list and the datasets keep the result of the last Process.
    Memo1->clear();
}

void TfmSqlTxt::RadioGroup2Click()
{
    // The hint explains how to enter a master together with its details, so it is hidden when only
    // one of them is chosen.
    lblMasterDetail->setVisible(RadioGroup2->checkedId() == 0);
}

void TfmSqlTxt::Memo1Exit()
{
    // Counts paragraphs, which match the parts that splitting the text at line breaks gives.
    // Entering with 5 lines and leaving with 6 redraws both grids; leaving with 5 returns early.
    const int lines = Memo1->blockCount();
    if (lines == lineCount)
        return;
    const QStringList text = Memo1->toPlainText().split(u'\n');
    fillGrid(sgMaster, SqlTxtImport::MasterArrangement(text));
    fillGrid(sgDetail, SqlTxtImport::DetailArrangement(text));
}

bool TfmSqlTxt::eventFilter(QObject* watched, QEvent* event)
{
    // Focus also goes and comes back when another window or the memo's context menu takes it, so
    // the count can be renewed, and the grids redrawn, several times during one edit.
    if (watched == Memo1 && event->type() == QEvent::FocusIn)
        lineCount = Memo1->blockCount();
    else if (watched == Memo1 && event->type() == QEvent::FocusOut)
        Memo1Exit();
    // The event is only noted above; the base class still gets it and decides whether it goes on
    // to the memo.
    return LanguageDialog::eventFilter(watched, event);
}

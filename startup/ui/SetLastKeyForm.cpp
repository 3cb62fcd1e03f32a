/*
 * Compares a table's highest key with its KEYS counter and resets that counter. The table list is
 * loaded when the window is shown, the current item sets TblName, and both buttons work on that
 * name. Get Info only reads, while Set Last Key passes the typed number to GetNextTableKey. Both
 * run inside runFormAction, which receives the errors they throw.
 */
#include "startup/ui/SetLastKeyForm.h"

#include "foundation/QueryDataSet.h"
#include "foundation/ui/FormControls.h"
#include "platform/core/AppError.h"
#include "platform/db/DbIdentifier.h"
#include "platform/db/DbMetadata.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "startup/GenDBUtil.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLineEdit* box(const char* name, bool readOnly)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(readOnly);
    return edit;
}

QString valueText(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}
}

// m_rowSource is built from m_rows->cds(), so m_rows must stay declared before it in the class.
// The connection and the counter are held by reference and must outlive the window.
TfmSetLastKey::TfmSetLastKey(DbConnection& connection, int& transCounter, QWidget* parent)
    : LanguageDialog(parent),
      lbTables(new QListWidget),
      edTableLastKey(box("edTableLastKey", true)),
      edKeysLastKey(box("edKeysLastKey", true)),
      edNewKey(box("edNewKey", false)),
      DBGrid1(new DBGrid),
      m_connection(connection),
      m_transCounter(transCounter),
      m_rows(new QueryDataSet(connection, QStringLiteral("TableRows"), this)),
      m_rowSource(new DataSource(m_rows->cds(), this))
{
    setObjectName(QStringLiteral("fmSetLastKey"));
    setWindowTitle(QStringLiteral("fmSetLastKey"));
    lbTables->setObjectName(QStringLiteral("lbTables"));
    connect(lbTables, &QListWidget::currentTextChanged, this, [this](const QString& table) { TblName = table; });
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(m_rowSource);
    DBGrid1->setReadOnly(true);
    QPushButton* getInfo = namedButton("btnGetInfo", "Get Info");
    QPushButton* setKey = namedButton("btnSetLastKey", "Set Last Key");
    connect(getInfo, &QPushButton::clicked, this, [this] { runFormAction([this] { btnGetInfoClick(); }); });
    connect(setKey, &QPushButton::clicked, this, [this] { runFormAction([this] { btnSetLastKeyClick(); }); });

    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("TABLE LAST KEY")), 0, 0);
    boxes->addWidget(edTableLastKey, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("KEYS TBL TABLE LAST KEY")), 1, 0);
    boxes->addWidget(edKeysLastKey, 1, 1);
    boxes->addWidget(new QLabel(QStringLiteral("New Key")), 2, 0);
    boxes->addWidget(edNewKey, 2, 1);
    boxes->addWidget(new QLabel(QStringLiteral("(This should be tbl last key)")), 3, 1);
    boxes->addWidget(getInfo, 4, 0);
    boxes->addWidget(setKey, 4, 1);
    auto* names = new QVBoxLayout;
    names->addWidget(new QLabel(QStringLiteral("TBL NAMES")));
    names->addWidget(lbTables, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(names);
    top->addLayout(boxes, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
}

TfmSetLastKey::~TfmSetLastKey()
{
    // The dataset and the data source are both children of the form and are destroyed after this
    // body. Letting go here keeps the source from pointing at a dataset that is already gone.
    m_rowSource->setDataSet(nullptr);
}

void TfmSetLastKey::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    runFormAction([this] {
        // The list is read again on each show, so tables created in the meantime appear.
        lbTables->clear();
        lbTables->addItems(DbMetadata::tables(m_connection));
    });
}

void TfmSetLastKey::btnGetInfoClick()
{
    DbQuery keys(m_connection, QStringLiteral("SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = :TABLE_NAME"));
    keys.setParam(QStringLiteral("TABLE_NAME"), TblName);
    keys.open();
    edKeysLastKey->setText(keys.eof() ? QString() : valueText(keys.value(0)));
    keys.close();

    // Table and column names can't be bound as parameters the way the KEYS value above is, so they
    // are quoted and put into the SQL text.
    const QString table = quoteTableName(m_connection, TblName);
    const QString keyColumn = quoteIdentifier(GetTableKeyColumn(m_connection, TblName));
    DbQuery highest(m_connection, QStringLiteral("SELECT MAX(%1) FROM %2").arg(keyColumn, table));
    highest.open();
    // MAX without grouping returns one row even for an empty table, so there is no eof check; the
    // value is then null and the box stays empty.
    edTableLastKey->setText(valueText(highest.value(0)));
    highest.close();
    // The number is filled in first, then both names in a single call, so a percent sign in a name
    // is not taken for a placeholder. For table T with key K this reads SELECT FIRST 100 * FROM T
    // ORDER BY K DESC, with the names quoted.
    m_rows->open(QStringLiteral("SELECT FIRST %1 * FROM %2 ORDER BY %3 DESC").arg(RowsShown).arg(table, keyColumn));
}

void TfmSetLastKey::btnSetLastKeyClick()
{
    bool ok = false;
    // Spaces around the number are accepted, but an empty box fails the conversion and raises the
    // error below.
    const qint64 newKey = edNewKey->text().trimmed().toLongLong(&ok);
    if (!ok)
        throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(edNewKey->text()));
    // Typing 500 passes -500. The boxes and the grid are not read again afterwards, so Get Info
    // must be pressed to see the result.
    GetNextTableKey(m_connection, TblName, m_transCounter, -newKey);
}

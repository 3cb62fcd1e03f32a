/*
 * Lays out the window its derived forms share: a read-only grid that selects whole rows, above a
 * Close button. The data source starts without a dataset, so a derived form has to attach one and
 * add its columns before anything is listed.
 */
#include "inventory/ui/PartGridForm.h"

#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/GridColumns.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

TPartGridForm::TPartGridForm(const QString& name, const QString& caption, QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    DataSource1 = new DataSource(this);
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->setReadOnly(true);
    DBGrid1->setOptions(DBGrid::Option::RowSelect | DBGrid::Option::Titles);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // A Close button has the reject role, so the button box reports it through rejected and the
    // dialog ends as rejected.
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(close);
    resize(520, 320);
}

void TPartGridForm::addColumn(const char* field, const char* title)
{
    DBGrid1->columns().add(QString::fromLatin1(field)).setTitle(QString::fromLatin1(title));
}

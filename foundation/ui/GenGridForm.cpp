/*
 * Shows a dataset in a grid through a data source that starts without a dataset, which the caller
 * supplies before showing the window. The button and the double click both end in accept, so the
 * dialog result does not tell them apart.
 */
#include "foundation/ui/GenGridForm.h"

#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

#include <QPushButton>
#include <QVBoxLayout>

TfmGenGrid::TfmGenGrid(QWidget* parent) : LanguageDialog(parent), DataSource1(new DataSource(this)), DBGrid1(new DBGrid)
{
    setObjectName(QStringLiteral("fmGenGrid"));
    setWindowTitle(QStringLiteral("fmGenGrid"));
    resize(628, 226);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->onDblClick = [this](DBGrid&) { accept(); };
    auto* close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1);
    layout->addWidget(close, 0, Qt::AlignTrailing);
}

TfmGenGrid::~TfmGenGrid() = default;

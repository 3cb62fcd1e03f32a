#include "sales/ui/ShowRefrencedInfoForm.h"

#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/GridColumns.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

TfmShowRefrencedInfo::TfmShowRefrencedInfo(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmShowRefrencedInfo"));
    setWindowTitle(QStringLiteral("Related records"));
    DataSource1 = new DataSource(dmMain->cdsRelEntryRecords, this);
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->setReadOnly(true);
    for (const char* field : {"RELEATED_TBL", "RELEATED_REC", "I_AM_TBL", "MY_REC_ID"})
        DBGrid1->columns().add(QString::fromLatin1(field));
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1);
    layout->addWidget(close);
}

void TfmShowRefrencedInfo::ShowRecords(qint64 RelatedRecRef, int MainTblNo, qint64 MainTblRecNo)
{
    ClientDataSet& links = *dmMain->cdsRelEntryRecords;
    links.close();
    links.setParam(QStringLiteral("RELEATED_REC_REF"), RelatedRecRef);
    links.setParam(QStringLiteral("MainTblNo"), MainTblNo);
    links.setParam(QStringLiteral("MainTblRecNo"), MainTblRecNo);
    links.open();
}

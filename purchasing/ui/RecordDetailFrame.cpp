#include "purchasing/ui/RecordDetailFrame.h"

#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "purchasing/VendPartRules.h"
#include "sales/ui/SalesUi.h"

#include <QFormLayout>

TRecordDetailFrame::TRecordDetailFrame(ClientDataSet& dataSet, int listCommand, QWidget* owner)
    : TMasterRecordFrame(dataSet, owner), m_listCommand(listCommand)
{
    Form = new QFormLayout(Body());
    Form->setContentsMargins(0, 0, 0, 0);
    FrameWi = 600;
    FrameHi = 420;
}

QWidget* TRecordDetailFrame::addEdit(const char* caption, const char* field, bool readOnly)
{
    return SalesUi::AddEditRow(*Form, DataSource1, caption, field, readOnly);
}

QWidget* TRecordDetailFrame::addCheck(const char* caption, const char* field)
{
    return SalesUi::AddCheckRow(*Form, DataSource1, caption, field);
}

QWidget* TRecordDetailFrame::addLookup(const char* caption, const char* field, ClientDataSet* list, const char* key,
                                       const char* shown)
{
    return SalesUi::AddLookupRow(*Form, DataSource1, caption, field, list, key, shown);
}

bool TRecordDetailFrame::SaveRecord()
{
    return VendPartRules::ApplyRecord(DataSet());
}

bool TRecordDetailFrame::ReadRowAgain()
{
    return dmMain->RefreshButCancelAllChangesIfNeccessay(DataSet());
}

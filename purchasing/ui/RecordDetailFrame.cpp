/*
 * Gives derived frames the means to build their boxes, and passes saving to VendPartRules and
 * rereading to dmMain. Each add method binds a box to one column through the shared DataSource1
 * and appends it to Form, so the order of the calls is the order on screen.
 */
#include "purchasing/ui/RecordDetailFrame.h"

#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "purchasing/VendPartRules.h"

#include <QFormLayout>
#include <QLabel>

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
    auto* box = new DBEdit(this);
    // The object name is built from the column, so field NAME gives "edNAME"; check boxes use "cb"
    // and lookups "lu" in the same way.
    box->setObjectName(QStringLiteral("ed") + QString::fromLatin1(field));
    box->setDataSource(DataSource1);
    box->setDataField(QString::fromLatin1(field));
    box->setReadOnly(readOnly);
    Form->addRow(new QLabel(QString::fromLatin1(caption), this), box);
    return box;
}

QWidget* TRecordDetailFrame::addCheck(const char* caption, const char* field)
{
    auto* box = new DBCheckBox(this);
    box->setObjectName(QStringLiteral("cb") + QString::fromLatin1(field));
    box->setText(QString::fromLatin1(caption));
    box->setDataSource(DataSource1);
    box->setDataField(QString::fromLatin1(field));
    Form->addRow(QString(), box);
    return box;
}

QWidget* TRecordDetailFrame::addLookup(const char* caption, const char* field, ClientDataSet* list, const char* key,
                                       const char* shown)
{
    auto* box = new DBLookupComboBox(this);
    box->setObjectName(QStringLiteral("lu") + QString::fromLatin1(field));
    // A null list is allowed and leaves the box without a list source, for the derived frame to
    // supply. A given list is opened if needed and stays open afterwards.
    if (list) {
        if (!list->active())
            list->open();
        box->setListSource(new DataSource(list, box));
    }
    box->setKeyField(QString::fromLatin1(key));
    box->setListField(QString::fromLatin1(shown));
    box->setDataSource(DataSource1);
    box->setDataField(QString::fromLatin1(field));
    Form->addRow(new QLabel(QString::fromLatin1(caption), this), box);
    return box;
}

bool TRecordDetailFrame::SaveRecord()
{
    // The result of ApplyRecord is passed on unchanged, so a refused row reaches the base frame as
    // false.
    return VendPartRules::ApplyRecord(DataSet());
}

bool TRecordDetailFrame::ReadRowAgain()
{
    return dmMain->RefreshButCancelAllChangesIfNeccessay(DataSet());
}

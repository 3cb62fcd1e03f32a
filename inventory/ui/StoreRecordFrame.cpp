/*
 * Builds the form that both store record frames share, with its boxes bound through DataSource1 to
 * the current store row. addEdit makes a bound box and hands it to addField, which gives it the
 * next place in the grid, so the order of the calls is the layout. dmMain must exist before a
 * frame is made, and the grid before the first box.
 */
#include "inventory/ui/StoreRecordFrame.h"

#include "ledger/MainDm.h"
#include "platform/ui/DbControls.h"
#include "sales/ui/SalesUi.h"
#include "startup/ReportDm.h"

#include <QGridLayout>
#include <QLabel>

ClientDataSet& StoresDataSet()
{
    return *dmMain->cdsStores;
}

TStoreRecordFrame::TStoreRecordFrame(QWidget* owner, bool Site) : TMasterRecordFrame(StoresDataSet(), owner)
{
    m_fields = new QGridLayout(Body());
    edStoreId = addEdit("edStoreId", Site ? "Site No" : "Store No", "STORE_ID");
    edStoreId->setReadOnly(true);
    edName = addEdit("edName", Site ? "Site Name" : "Store Name", "NAME");
    addEdit("edAddress1", "Address 1", "ADDRESS1");
    addEdit("edAddress2", "Address 2", "ADDRESS2");
    addEdit("edCity", "City", "CITY");
    addEdit("edState", "State", "STATE");
    addEdit("edZip", "Zip code", "ZIP");
    addEdit("edPhone", "Phone", "PHONE");
    addEdit("edFax", "Fax", "FAX");
    addEdit("edContact", "Contact", "CONTACT");
    addEdit("edEmail", "E-mail", "EMAIL");
    dbluBranch = SalesUi::Lookup(Body(), DataSource1, "dbluBranch", "BRANCH_ID", dmReport->cdsBranchLu, "BRANCH_ID", "NAME");
    addField("Branch", dbluBranch);
    FrameWi = 640;
    FrameHi = 440;
}

// Two boxes go on a row, each with its caption to the left: place 3 (Address 2) is row 1, caption
// in column 2, box in column 3.
void TStoreRecordFrame::addField(const char* caption, QWidget* box)
{
    m_fields->addWidget(new QLabel(QString::fromLatin1(caption), Body()), m_place / 2, (m_place % 2) * 2);
    m_fields->addWidget(box, m_place / 2, (m_place % 2) * 2 + 1);
    ++m_place;
}

DBEdit* TStoreRecordFrame::addEdit(const char* name, const char* caption, const char* field)
{
    DBEdit* box = SalesUi::Bound<DBEdit>(Body(), DataSource1, name, field);
    addField(caption, box);
    return box;
}

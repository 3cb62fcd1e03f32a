#include "app/LedgerWiring.h"

#include "configuration/ui/AccPeriodConfigFrame.h"
#include "foundation/Translate.h"
#include "foundation/ui/SearchForm.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "startup/MisDm.h"

#include <QApplication>
#include <QDialog>
#include <QVBoxLayout>

namespace {
void showPeriodConfig()
{
    QDialog host(QApplication::activeWindow());
    host.setWindowTitle(TranslateMessageText(QStringLiteral("Periods")));
    auto* frame = new TfrAccPeriodConfig(&host);
    (new QVBoxLayout(&host))->addWidget(frame);
    frame->FrameShown();
    host.exec();
    frame->FrameHidden();
}

int pickFinancialCategory(const QString& caption)
{
    ClientDataSet& categories = *dmMain->cdsFinancial;
    if (!categories.active())
        categories.open();
    TfmSearch search(dmMis->sqlConn, QApplication::activeWindow());
    if (!caption.isEmpty())
        search.setWindowTitle(caption);
    if (search.Select(categories, QStringLiteral("FINANCIAL;DESCRIPTION;CLASS"), nullptr) != 1)
        return 0;
    return int(search.KeyNo);
}
}

void WireLedger(TdmMain& ledger)
{
    ledger.ShowPeriodConfig = showPeriodConfig;
    ledger.PickFinancialCategory = pickFinancialCategory;
}

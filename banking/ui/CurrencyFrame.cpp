#include "banking/ui/CurrencyFrame.h"

#include "banking/ui/ShortCurrencyForm.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/FrameMessages.h"
#include "sales/ui/SalesUi.h"
#include "shell/ui/HostForm.h"
#include "shell/ui/MainAccForm.h"

#include <QCoreApplication>
#include <QPushButton>

namespace {
constexpr int CurrencyDetailCommand = 18;

TfmHost* innermostHost()
{
    return NestedHost ? NestedHost : fmHost;
}

int rowsOf(ClientDataSet* dataSet)
{
    if (!dataSet)
        return 0;
    ClientDataSet& rows = dataSet->opened();
    return rows.isEmpty() ? 0 : rows.recordCount();
}
}

TfrCurrency::TfrCurrency(QWidget* owner) : TDocListFrame(*dmMain->cdsCurrency, CurrencyDetailCommand, owner)
{
    setObjectName(QStringLiteral("frCurrency"));
    addColumn("CURRENCY_ID", "Currency id");
    addColumn("DESCRIPTION", "Description");
    addColumn("CONT_CODE", "ISO currency", true);
    btnUpdXchngRate = addButton("btnUpdXchngRate", "Update rates");
    connect(btnUpdXchngRate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUpdXchngRateClick(); }); });
    btnClose->disconnect(this);
    connect(btnClose, &QPushButton::clicked, this, [this] { runFormAction([this] { btnBackClick(); }); });
    ClientDataSet& list = DataSet();
    if (!list.active())
        list.open();
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

bool TfrCurrency::inWorkbook() const
{
    return fmMainAcc && window() == fmMainAcc;
}

void TfrCurrency::ShowDetail()
{
    if (inWorkbook())
        TDocListFrame::ShowDetail();
    else if (TfmHost* host = innermostHost())
        host->Enter(QStringLiteral("TfrCurrencyDetail"), -1, QString());
}

void TfrCurrency::btnNewClick()
{
    OpenRecord(true);
}

void TfrCurrency::btnEditClick()
{
    OpenRecord(false);
}

void TfrCurrency::btnUpdXchngRateClick()
{
    if (rowsOf(dmMain->cdsCreditCards) < 1 && rowsOf(dmMain->cdsCurrency) < 2)
        return;
    TfmShortCurrency form(window());
    form.exec();
}

void TfrCurrency::btnBackClick()
{
    if (inWorkbook()) {
        SendCommand(SalesUi::CloseFramesCommand);
        return;
    }
    if (QWidget* host = window(); host != this)
        postFrameMessage(host, CLOSE_FORM_BY_FRAME, 1, 0);
    QCoreApplication::processEvents();
}

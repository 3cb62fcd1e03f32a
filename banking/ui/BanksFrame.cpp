#include "banking/ui/BanksFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/FrameMessages.h"
#include "sales/ui/SalesUi.h"
#include "shell/ui/HostForm.h"
#include "shell/ui/MainAccForm.h"

#include <QCoreApplication>
#include <QPushButton>

namespace {
constexpr int BankDetailCommand = 28;

// The host a frame opened from the list goes into: the innermost one.
TfmHost* currentHost()
{
    return NestedHost ? NestedHost : fmHost;
}
}

TfrBanks::TfrBanks(QWidget* owner) : TDocListFrame(*dmMain->cdsBanks, BankDetailCommand, owner)
{
    setObjectName(QStringLiteral("frBanks"));
    addColumn("BANK_ID", "Bank id");
    addColumn("NAME", "Bank name");
    addColumn("ACCOUNT_NO", "Account number");
    addColumn("EXCHANGE_RATE", "Exchange rate", true);
    addColumn("Currency");
    Button1 = addButton("Button1", "Bank book");
    Button2 = addButton("Button2", "Reconceil");
    connect(Button1, &QPushButton::clicked, this, [this] { runFormAction([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { runFormAction([this] { Button2Click(); }); });
    // Close is Back here: it leaves the workbook's frames or the host.
    btnClose->disconnect(this);
    connect(btnClose, &QPushButton::clicked, this, [this] { runFormAction([this] { btnBackClick(); }); });
    ClientDataSet& list = DataSet();
    if (!list.active())
        list.open();
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

bool TfrBanks::inWorkbook() const
{
    return fmMainAcc && window() == fmMainAcc;
}

void TfrBanks::ShowDetail()
{
    if (inWorkbook())
        TDocListFrame::ShowDetail();
    else if (TfmHost* host = currentHost())
        host->Enter(QStringLiteral("TfrBankDetail"), -1, QString());
}

void TfrBanks::btnNewClick()
{
    OpenRecord(true);
}

void TfrBanks::btnEditClick()
{
    OpenRecord(false);
}

void TfrBanks::Button1Click()
{
    if (TfmHost* host = currentHost())
        host->Enter(QStringLiteral("TfrBankBook"), -1, QString());
}

void TfrBanks::Button2Click()
{
    if (TfmHost* host = currentHost())
        host->Enter(QStringLiteral("TfrBankReconcile"), -1, QString());
}

void TfrBanks::btnBackClick()
{
    if (inWorkbook()) {
        SendCommand(SalesUi::CloseFramesCommand);
        return;
    }
    if (QWidget* host = window(); host != this)
        postFrameMessage(host, CLOSE_FORM_BY_FRAME, 1, 0);
    QCoreApplication::processEvents();
}

/*
 * Connects the ledger's data module and the main window to the period, search, year closing and
 * VAT screens. WireLedger stores two callbacks in the module and registers three named actions.
 * CreateDataModules calls it before the module's creation work, which can therefore already open
 * the two callback screens. The functions read dmMain and dmMis when they run, not when they are
 * stored.
 */
#include "app/LedgerWiring.h"

#include "configuration/ui/AccPeriodConfigFrame.h"
#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "foundation/ui/SearchForm.h"
#include "general_ledger/PeriodClosing.h"
#include "general_ledger/ui/FiscalPeriodDetailForm.h"
#include "general_ledger/ui/YearCloseCheckListForm.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "shell/ui/ModuleWindows.h"
#include "startup/MisDm.h"

#include <QApplication>
#include <QDialog>
#include <QVBoxLayout>

namespace {
void showPeriodConfig()
{
    QDialog host(QApplication::activeWindow());
    host.setWindowTitle(TranslateMessageText(QStringLiteral("Periods")));
    // The dialog owns the frame as its Qt parent, so both go when host leaves scope.
    auto* frame = new TfrAccPeriodConfig(&host);
    (new QVBoxLayout(&host))->addWidget(frame);
    // No frame host is involved here, so the shown and hidden calls are made by hand around
    // exec().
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
    // A result other than 1 counts as no choice and gives 0, so KeyNo is read only after a choice.
    if (search.Select(categories, QStringLiteral("FINANCIAL;DESCRIPTION;CLASS"), nullptr) != 1)
        return 0;
    return int(search.KeyNo);
}

// "Close period": the periods of the working year, branch 0 first.
void showPeriodClosing(QWidget* parent)
{
    TfmFiscalPeriodDetail window(parent);
    window.SetYearAndBranch(dmMain->GetCurFiscalYear(), 0);
    window.exec();
}

// "Close year": the year closing check list, when there is a year to close.
void showYearClosing(QWidget* parent)
{
    TfmYearCloseCheckList window(parent);
    if (window.Prepare())
        window.exec();
}

// "VAT return": the due-VAT voucher of today's period, on its schedule.
void submitVatReturn(QWidget*)
{
    runFormAction([] {
        // The date is taken once, so the period and the voucher date agree even when midnight
        // passes between two calls.
        const QDate today = QDate::currentDate();
        if (SubmitVatReturn(dmMain->GetPeriodOfAdate(today), today) == TVatSubmission::Written)
            ShowTranslatedMessage(QStringLiteral("VAT tax journal voucher were created successfully?"));
    });
}
}

void WireLedger(TdmMain& ledger)
{
    ledger.ShowPeriodConfig = showPeriodConfig;
    ledger.PickFinancialCategory = pickFinancialCategory;
    ModuleWindows::Register(QStringLiteral("TfmFiscalPeriodDetail"), showPeriodClosing);
    ModuleWindows::Register(QStringLiteral("TfmYearCloseCheckList"), showYearClosing);
    ModuleWindows::Register(QStringLiteral("VatReturn"), submitVatReturn);
}

// The company-book actions of the main window's File menu: each runs the
// company-book work (shell/JcMainBooks.h) and refreshes the window.

#include "foundation/Translate.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DialogSeam.h"
#include "shell/JcMainBooks.h"
#include "shell/JcMainServices.h"
#include "shell/ui/JcMainForm.h"
#include "startup/MisDm.h"
#include "startup/ui/CompanyListForm.h"

#include <QAction>

void TfmJcMain::SetDemoActions()
{
    const bool demo = JcMain::UsingDemoBook();
    action(QStringLiteral("actUseDemo"))->setEnabled(!demo);
    action(QStringLiteral("actSelectDemo"))->setEnabled(demo);
}

// Another book is open: the window, and the menus fitted to what the book
// holds (its initial set-up, its opening records), follow it.
void TfmJcMain::BookChanged()
{
    SetDemoActions();
    RefreshMainWindow();
    AdjustMenusToApplications();
}

void TfmJcMain::actSelectCompanyExecute()
{
    ClientDataSet& list = *dmMis->cdsCompList;
    TfmCompanyList window(list, this);
    if (window.exec() != QDialog::Accepted || list.isEmpty())
        return;
    JcMainBooks::OpenCompanyBook(list.fieldByName(QStringLiteral("BOOK_LOCATION")).asString());
    BookChanged();
}

void TfmJcMain::actCreateCompanyExecute()
{
    const JcMainBooks::TCreateRefusal refusal = JcMainBooks::CreateCompanyRefusal();
    if (refusal.refused) {
        if (!refusal.message.isEmpty())
            Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(refusal.message));
        return;
    }
    JcMainBooks::CreateCompany();
    BookChanged();
}

void TfmJcMain::actUseDemoExecute()
{
    JcMainBooks::UseDemoCompany();
    BookChanged();
}

void TfmJcMain::actSelectDemoExecute()
{
    JcMainBooks::SelectDemoCompany();
    BookChanged();
}

void TfmJcMain::actConnectExecute()
{
    JcMainBooks::ConnectElsewhere();
    BookChanged();
}

void TfmJcMain::actAddCompToListExecute()
{
    JcMainBooks::AddCompToList(*dmMis->cdsCompList);
}

void TfmJcMain::actChangeUserExecute()
{
    const QString caption = JcMainBooks::ChangeUser();
    action(QStringLiteral("actChangeUser"))->setText(TranslateMessageText(caption));
    RefreshMainWindow();
}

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

void TfmJcMain::actSelectCompanyExecute()
{
    ClientDataSet& list = *dmMis->cdsCompList;
    TfmCompanyList window(list, this);
    if (window.exec() != QDialog::Accepted || list.isEmpty())
        return;
    JcMainBooks::OpenCompanyBook(list.fieldByName(QStringLiteral("BOOK_LOCATION")).asString());
    SetDemoActions();
    RefreshMainWindow();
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
    SetDemoActions();
    RefreshMainWindow();
}

void TfmJcMain::actUseDemoExecute()
{
    JcMainBooks::UseDemoCompany();
    SetDemoActions();
    RefreshMainWindow();
}

void TfmJcMain::actSelectDemoExecute()
{
    JcMainBooks::SelectDemoCompany();
    SetDemoActions();
    RefreshMainWindow();
}

void TfmJcMain::actConnectExecute()
{
    JcMainBooks::ConnectElsewhere();
    SetDemoActions();
    RefreshMainWindow();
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

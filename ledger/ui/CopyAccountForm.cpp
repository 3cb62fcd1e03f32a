/*
 * Collects a source and a destination for branch, department and division, and passes them to
 * AccountChart as one copy request. The six boxes are filled once, in the constructor, from the
 * shared lookup datasets of dmReport, which must exist by then. Creating accounts takes two steps,
 * building them and then saving them; if either fails, the built accounts are dropped so that they
 * do not linger for a later save.
 */
#include "ledger/ui/CopyAccountForm.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "ledger/AccountChart.h"
#include "ledger/ui/ChartUi.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DialogSeam.h"
#include "startup/ReportDm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {
QComboBox* listBox(QWidget* parent, const char* name, ClientDataSet* list, const char* key, const char* text)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // The first entry has no text and null data and means no choice. It must stay at index 0,
    // because btnClearClick selects that index and the request code tests for the null.
    box->addItem(QString(), QVariant());
    if (list) {
        if (!list->active())
            list->open();
        // The dataset is shared, so walking it would move the current row under other users of the
        // list. The bookmark brings the row back when it is still valid.
        const Bookmark at = list->bookmark();
        for (list->first(); !list->eof(); list->next())
            box->addItem(list->fieldByName(QString::fromLatin1(text)).asString(), list->fieldByName(QString::fromLatin1(key)).value());
        if (list->bookmarkValid(at))
            list->gotoBookmark(at);
    }
    return box;
}

// Gives a pair only when both sides are chosen. Source 3 with destination 7 gives (3, 7); source 3
// with an empty destination gives nothing, the same as leaving both empty.
std::optional<std::pair<int, int>> pair(const QComboBox* source, const QComboBox* destination)
{
    if (source->currentData().isNull() || destination->currentData().isNull())
        return std::nullopt;
    return std::pair(source->currentData().toInt(), destination->currentData().toInt());
}
}

TfmCopyAccount::TfmCopyAccount(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmCopyAccount"));
    setWindowTitle(QStringLiteral("Branch Account Duplicating"));
    dbluSrcBranch = listBox(this, "dbluSrcBranch", dmReport->cdsBranchLu, "BRANCH_ID", "NAME");
    dbluDstBranch = listBox(this, "dbluDstBranch", dmReport->cdsBranchLu, "BRANCH_ID", "NAME");
    dbluSrcDep = listBox(this, "dbluSrcDep", dmReport->cdsDepLu, "DEPARTMENT_ID", "DESCRIPTION");
    dbluDstDep = listBox(this, "dbluDstDep", dmReport->cdsDepLu, "DEPARTMENT_ID", "DESCRIPTION");
    dbluSrcDiv = listBox(this, "dbluSrcDiv", dmReport->cdsDivLu, "DIVISION_ID", "DESCRIPTION");
    dbluDstDiv = listBox(this, "dbluDstDiv", dmReport->cdsDivLu, "DIVISION_ID", "DESCRIPTION");
    auto* layout = new QGridLayout(this);
    const auto row = [this, layout](int r, const char* first, QComboBox* a, const char* second, QComboBox* b) {
        layout->addWidget(new QLabel(QString::fromLatin1(first), this), r, 0);
        layout->addWidget(a, r, 1);
        layout->addWidget(new QLabel(QString::fromLatin1(second), this), r, 2);
        layout->addWidget(b, r, 3);
    };
    row(0, "Source branch", dbluSrcBranch, "Destination branch", dbluDstBranch);
    row(1, "Source department", dbluSrcDep, "To", dbluDstDep);
    row(2, "Source division", dbluSrcDiv, "To", dbluDstDiv);
    layout->addWidget(new QLabel(QStringLiteral("If no department or division are selected all branch account will be duplicated"), this),
                      3, 0, 1, 4);
    btnClear = namedButton(this, "btnClear", "Clear all values");
    btnCreate = namedButton(this, "btnCreate", "Create accounts");
    // Enter in the dialog presses this button.
    btnCreate->setDefault(true);
    layout->addWidget(btnClear, 4, 2);
    layout->addWidget(btnCreate, 4, 3);
    connect(btnClear, &QPushButton::clicked, this, &TfmCopyAccount::btnClearClick);
    connect(btnCreate, &QPushButton::clicked, this, [this] {
        // A false result means the action failed and runFormAction has dealt with the error; only
        // the accounts built so far remain to be removed.
        if (!runFormAction([this] { btnCreateClick(); }))
            AccountChart::DropAccounts();
    });
}

void TfmCopyAccount::btnClearClick()
{
    for (QComboBox* box : {dbluSrcBranch, dbluDstBranch, dbluSrcDep, dbluDstDep, dbluSrcDiv, dbluDstDiv})
        box->setCurrentIndex(0);
}

void TfmCopyAccount::btnCreateClick()
{
    AccountChart::CopyRequest request;
    // A branch left empty is passed on as -1, while an empty department or division is passed as a
    // missing pair.
    request.sourceBranch = dbluSrcBranch->currentData().isNull() ? -1 : dbluSrcBranch->currentData().toInt();
    request.destinationBranch = dbluDstBranch->currentData().isNull() ? -1 : dbluDstBranch->currentData().toInt();
    request.departments = pair(dbluSrcDep, dbluDstDep);
    request.divisions = pair(dbluSrcDiv, dbluDstDiv);
    const AccountChart::RunResult run = AccountChart::CopyBranchAccounts(request);
    // SaveAccounts returns how many accounts were refused, and the message leaves them out: 12
    // built with 2 refused shows 10.
    const int refused = AccountChart::SaveAccounts();
    Dialogs::instance().showMessage(DialogKind::Information, {},
                                    TranslateMessageText(QStringLiteral("Accounts built: ")) + QString::number(run.built - refused));
}

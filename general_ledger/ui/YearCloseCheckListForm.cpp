/*
 * Leads the user through closing a fiscal year for a branch, with one TYearClosing object shared
 * by the whole dialog. Prepare fills that object and the year list, so it has to run before the
 * dialog is of use. Each of the three step buttons passes the object and the selected branch to a
 * closing function, after which step redraws the log and the buttons from what the function left
 * there. YearStatus alone decides which steps are enabled. A category picked here is written to
 * the company record first and to the shared object second.
 */
#include "general_ledger/ui/YearCloseCheckListForm.h"

#include "foundation/Translate.h"
#include "general_ledger/YearClosing.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <tuple>

namespace {
QString categoryText(int category)
{
    // Numbers below 1 mean that no category is set, which leaves the label empty.
    if (category < 1)
        return {};
    ClientDataSet& categories = *dmMain->cdsFinancial;
    // The category list is opened on first need, since the lookup below reads from it. Category 12
    // described as "Sales" then shows as "12 Sales".
    if (!categories.active())
        categories.open();
    return QStringLiteral("%1 %2").arg(category).arg(
        categories.lookup(QStringLiteral("FINANCIAL_ID"), category, QStringLiteral("DESCRIPTION")).toString());
}
}

TfmYearCloseCheckList::TfmYearCloseCheckList(QWidget* parent) : LanguageDialog(parent), m_state(std::make_unique<TYearClosing>())
{
    setObjectName(QStringLiteral("fmYearCloseCheckList"));
    setWindowTitle(QStringLiteral("Year Closing Check List"));
    lblCompName = new QLabel(dmMis->cdsCompany->fieldByName(QStringLiteral("NAME")).asString(), this);
    dbluFiscalYear = new QComboBox(this);
    dbluBranch = new QComboBox(this);
    dbluIncomeSummary = new QLabel(this);
    dbluRetainedEarnings = new QLabel(this);
    dbluDividendPayable = new QLabel(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    dbluFiscalYear->setObjectName(QStringLiteral("dbluFiscalYear"));
    dbluBranch->setObjectName(QStringLiteral("dbluBranch"));
    Memo1->setObjectName(QStringLiteral("Memo1"));
    btnCloseYear = new QPushButton(QStringLiteral("&Generate vouchers"), this);
    btnMoveAccounts = new QPushButton(QStringLiteral("Set accounts opening balances"), this);
    btnPost = new QPushButton(QStringLiteral("Close year"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Check items to be performed before closing the year for "), lblCompName);
    form->addRow(QStringLiteral("Year being closed"), dbluFiscalYear);
    form->addRow(QStringLiteral("Branch"), dbluBranch);
    // The third value of each row is the company column its "..." button changes; pickCategory
    // tells the three apart by these names.
    const std::tuple<const char*, QLabel*, const char*> lookups[] = {
        {"Income summary", dbluIncomeSummary, "INCOME_SUMMARY"},
        {"Retained earnings account", dbluRetainedEarnings, "RETAINED_EARNINGS"},
        {"Drawing/dividend account", dbluDividendPayable, "DIVIDEND"}};
    for (const auto& [caption, label, column] : lookups) {
        auto* row = new QHBoxLayout;
        row->addWidget(label, 1);
        auto* pick = new QPushButton(QStringLiteral("..."), this);
        // The lambda captures a plain copy because a structured binding can't be captured
        // portably. The pointer stays valid after the loop, as it refers to a string literal.
        const char* field = column;
        connect(pick, &QPushButton::clicked, this, [this, field] { pickCategory(field); });
        row->addWidget(pick);
        form->addRow(QString::fromLatin1(caption), row);
    }
    // The note's two lines, each a text of its own for the translation.
    auto* note = new QVBoxLayout;
    note->setSpacing(0);
    for (const QString& line : {QStringLiteral("If income summary account is not configured, retained earnings account will be"),
                                QStringLiteral("used. (Income Summary is used to give an easy way to access yearly profit)")})
        note->addWidget(new QLabel(line, this));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnCloseYear, btnMoveAccounts, btnPost, close})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(note);
    layout->addWidget(Memo1);
    layout->addLayout(buttons);
    resize(620, 480);

    ClientDataSet& branches = *dmMis->cdsBranches;
    const Field& id = branches.fieldByName(QStringLiteral("BRANCH_ID"));
    const Field& name = branches.fieldByName(QStringLiteral("NAME"));
    // Record numbers start at 1 here, hence the inclusive upper bound.
    for (int n = 1; n <= branches.recordCount(); ++n)
        dbluBranch->addItem(branches.valueAt(n, name).toString(), branches.valueAt(n, id));
    // Starts on the current employee's own branch; when that is not in the list, the combo box
    // keeps its first entry.
    if (const int index = dbluBranch->findData(dmMis->cdsCurEmp->fieldByName(QStringLiteral("BRANCH_ID")).asInteger()); index >= 0)
        dbluBranch->setCurrentIndex(index);
    // This signal also fires on changes made by code, which is why Prepare blocks it while filling
    // the list. Choosing a year reloads the shared state, and the buttons then follow that year's
    // status.
    connect(dbluFiscalYear, &QComboBox::currentIndexChanged, this, [this] {
        runFormAction([this] {
            m_state->Load(dbluFiscalYear->currentData().toInt());
            setButtons();
        });
    });
    connect(btnCloseYear, &QPushButton::clicked, this, [this] {
        // The branch is read at the moment of the click, so a step uses the one selected then, not
        // the one preselected above.
        step([this] { GenerateClosingVouchers(*m_state, dbluBranch->currentData().toInt()); });
    });
    connect(btnMoveAccounts, &QPushButton::clicked, this, [this] {
        step([this] { SetOpeningBalances(*m_state, dbluBranch->currentData().toInt()); });
    });
    connect(btnPost, &QPushButton::clicked, this, [this] { step([this] { CloseYear(*m_state, dbluBranch->currentData().toInt()); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// Defined here because destroying the unique_ptr needs the complete TYearClosing, which the header
// only declares.
TfmYearCloseCheckList::~TfmYearCloseCheckList() = default;

bool TfmYearCloseCheckList::Prepare()
{
    // The state is replaced first, as everything after it reads from it. The result of
    // runFormAction is the answer to the caller.
    return runFormAction([this] {
        *m_state = PrepareYearClosing();
        ClientDataSet& years = *dmMain->cdsFiscalYears;
        const Field& start = years.fieldByName(QStringLiteral("FISCAL_YEAR_START"));
        // Clearing, adding and selecting all change the current index. Without the blocker the
        // first year added would already trigger Load and overwrite the state just prepared.
        const QSignalBlocker blocker(dbluFiscalYear);
        dbluFiscalYear->clear();
        for (int n = 1; n <= years.recordCount(); ++n) {
            // The item shows the calendar form of the year but carries the day number of its
            // start, the key that Load takes and that is compared with Year below.
            const int key = years.valueAt(n, start).toInt();
            dbluFiscalYear->addItem(QString::number(TdmMain::ConvertToCalanderFiscalYear(fromDayNumber(key))), key);
        }
        dbluFiscalYear->setCurrentIndex(dbluFiscalYear->findData(m_state->Year));
        // The note joins the log before showLog runs, so a partly closed year is announced when
        // the dialog opens.
        if (m_state->YearStatus == -1)
            m_state->Log << TranslateMessageText(QStringLiteral("Partial closing was done. You can continue or restart from first step"));
        showCategories();
        showLog();
        setButtons();
    });
}

void TfmYearCloseCheckList::showCategories()
{
    dbluIncomeSummary->setText(categoryText(m_state->IncomeSummaryFinan));
    dbluRetainedEarnings->setText(categoryText(m_state->RetainedEarningsFinan));
    dbluDividendPayable->setText(categoryText(m_state->DividentExpenseFinan));
}

void TfmYearCloseCheckList::pickCategory(const char* column)
{
    runFormAction([this, column] {
        const int category = dmMain->SelectFinancialCategory(QString());
        // Without a choice, neither the company record nor the state is touched.
        if (category < 1)
            return;
        ClientDataSet& company = *dmMis->cdsCompany;
        company.edit();
        company.fieldByName(QString::fromLatin1(column)).setAsInteger(category);
        company.post();
        // An update that fails leaves here by exception, so the state and the labels below change
        // only after the write has gone through.
        if (company.applyUpdates(0) > 0)
            throw AppError(LastErrorText);
        // Compared as text, since comparing the char pointers would compare addresses. The last
        // branch takes DIVIDEND, the only other column the constructor passes.
        const QString name = QString::fromLatin1(column);
        if (name == QStringLiteral("INCOME_SUMMARY"))
            m_state->IncomeSummaryFinan = category;
        else if (name == QStringLiteral("RETAINED_EARNINGS"))
            m_state->RetainedEarningsFinan = category;
        else
            m_state->DividentExpenseFinan = category;
        showCategories();
    });
}

void TfmYearCloseCheckList::setButtons()
{
    // Status 1 is a closed year and disables all three steps. Status -1, a partial closing,
    // enables all three, so vouchers can be generated again. With any other status only generating
    // is open, which keeps the later two steps from running first.
    const bool closed = m_state->YearStatus == 1;
    btnCloseYear->setEnabled(!closed);
    btnMoveAccounts->setEnabled(m_state->YearStatus == -1);
    btnPost->setEnabled(m_state->YearStatus == -1);
}

void TfmYearCloseCheckList::showLog()
{
    Memo1->setPlainText(m_state->Log.join(u'\n'));
}

void TfmYearCloseCheckList::step(const std::function<void()>& work)
{
    // The result is not used: whether the work succeeded or not, the log and buttons are redrawn
    // from the state as it now is.
    runFormAction(work);
    showLog();
    setButtons();
}

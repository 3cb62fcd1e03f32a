/*
 * Builds the input panels for ledger reports and turns their settings into print calls. Each
 * constructor lays out the controls, seeds the fiscal year where the report has one, and connects
 * the buttons. Lookup choices live under key names in the one record of dmReport->cdsDbLuCom, so
 * panels using the same key share the value. A print click reads those keys and the radio ids into
 * a selection, plus a window or a year, and hands them to the print function. Concrete
 * constructors call FinishCreate last, and print failures all pass through showingFailure.
 */
#include "reports/ui/GlReportFrames.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "ledger/AccTotalsView.h"
#include "ledger/MainDm.h"
#include "ledger/ui/AccSearchForm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "reports/ChartPrint.h"
#include "reports/GlReportLists.h"
#include "reports/LedgerPrint.h"
#include "reports/RptShared.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Writes one field of the shared choice record. The record is created on demand, so a constructor
// can seed a key before anything else has been chosen.
void setChoice(const char* Key, const QVariant& Value)
{
    ClientDataSet& choices = *dmReport->cdsDbLuCom;
    if (choices.isEmpty())
        dmReport->CreateLookupKeyFields();
    // The field can be written only between edit and post, and post is what makes the new value
    // the stored one.
    choices.edit();
    choices.fieldByName(QString::fromLatin1(Key)).setValue(Value);
    choices.post();
}

// Returns the raw variant so that callers can tell null from zero. Callers that go straight to
// toLongLong get 0 for a null key.
QVariant choice(const char* Key)
{
    return dmReport->cdsDbLuCom->fieldByName(QString::fromLatin1(Key)).value();
}

// Hands back the widget with its own type, so a control can be created, named and assigned or
// placed in the layout in one expression.
template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* title(QWidget* parent, const char* text, const char* name)
{
    auto* label = named(new QLabel(QString::fromLatin1(text), parent), name);
    QFont font = label->font();
    font.setBold(true);
    // The size is relative to the inherited font, so a 9 point default gives a 12 point heading.
    font.setPointSize(font.pointSize() + 3);
    label->setFont(font);
    return label;
}

// A radio group whose buttons carry their index as id; the first ticked.
QGroupBox* radioGroup(QWidget* parent, const char* caption, const char* name, std::initializer_list<const char*> items,
                      QButtonGroup*& group)
{
    auto* box = named(new QGroupBox(QString::fromLatin1(caption), parent), name);
    auto* layout = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    // Ids follow the order of the captions, starting at 0. The click and print handlers compare
    // them with enumerators or cast them to an enum, so reordering the captions without the enum
    // selects the wrong mode. The third button of rgAccounts, for example, has id 2 and the object
    // name rgAccountsItem2.
    int id = 0;
    for (const char* item : items) {
        auto* button = new QRadioButton(QString::fromLatin1(item), box);
        button->setObjectName(QStringLiteral("%1Item%2").arg(QString::fromLatin1(name)).arg(id));
        group->addButton(button, id++);
        layout->addWidget(button);
    }
    // Needs at least one caption, because button(0) is dereferenced. Checking a button from code
    // does not emit idClicked, so constructors that depend on the mode call their click handler
    // themselves.
    group->button(0)->setChecked(true);
    return box;
}

// Sets the object name here because callers pass the box in without naming it. The year list is
// opened before the shown field is set, which is YearNo or YearDate depending on the report.
DBLookupComboBox* fiscalYearBox(DBLookupComboBox* box, const char* shown)
{
    box->setObjectName(QStringLiteral("dbluFiscalYear"));
    dmReport->cdsFiscalYearLu->opened();
    box->setListField(QString::fromLatin1(shown));
    return box;
}

void rebind(DBLookupComboBox* box, ClientDataSet* list, const char* key, const char* shown)
{
    // Returns early when the box already shows this list, so clicking the same radio button again
    // does not create another DataSource.
    if (box->listSource() && box->listSource()->dataSet() == list)
        return;
    // The DataSource is a child of the box and is destroyed with it. A replaced source therefore
    // stays allocated until the box goes away.
    box->setListSource(new DataSource(list, box));
    box->setKeyField(QString::fromLatin1(key));
    box->setListField(QString::fromLatin1(shown));
}

// The account picker over the financial categories: the account (key64)
// or the category (key32) chosen; nothing when cancelled.
std::optional<qint64> pickFromSearch(bool Account, QWidget* parent)
{
    TfmAccSearch search(parent);
    // The category list must be open before the picker searches it by FINANCIAL and DESCRIPTION. A
    // result other than 1 counts as cancelled, and the caller then leaves its key unchanged.
    dmReport->cdsFinanLu->opened();
    if (search.Select(*dmReport->cdsFinanLu, QStringLiteral("FINANCIAL;DESCRIPTION")) != 1)
        return std::nullopt;
    // The category key is widened to 64 bits so that both kinds of key fit the same return type
    // and can be stored in the same field.
    return Account ? search.key64 : qint64(search.key32);
}

// Runs a print and shows its failure in the user's language.
void showingFailure(const std::function<void()>& print)
{
    // AbortError ends the print without a message, while other AppErrors are shown. Exceptions of
    // other types are not caught here and reach the caller.
    try {
        print();
    } catch (const AbortError&) {
    } catch (const AppError& error) {
        ShowApplicationError(error);
    }
}

// The returned callback keeps a plain pointer to the bar, so it must not be called after the frame
// that owns the bar is destroyed.
GlProgress barProgress(QProgressBar* bar)
{
    return [bar](int done, int total) {
        // The maximum is set before the value because QProgressBar ignores a value outside its
        // range. It is kept at 1 or more since a range of 0 to 0 would show a busy indicator: a
        // total of 0 gives the range 0 to 1.
        bar->setMaximum(std::max(total, 1));
        bar->setValue(done);
    };
}

QPushButton* printButton(QWidget* parent)
{
    return named(new QPushButton(QStringLiteral("Print"), parent), "BtnPrint");
}
}

// ---- Account balance ----

TfrRepAccountDetail::TfrRepAccountDetail(QWidget* AOwner)
    : TfrReportFrame(AOwner)
{
    setObjectName(QStringLiteral("TfrRepAccountDetail"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(title(this, "JOURNAL VOUCHER REPORTS", "lblTitle"), 0, 0, 1, 4);
    grid->addWidget(named(new QLabel(QStringLiteral("Year"), this), "lblYear"), 1, 0);
    // The key name given to each lookup box is the one the print handler reads back: Key3 for the
    // year, Key10 and Key11 for the periods, Key1 for the branch, key2 for the account or category
    // and Key4 for the class. Renaming one means changing both places.
    dbluFiscalYear = fiscalYearBox(MakeLookupBox("Key3", dmReport->cdsFiscalYearLu, "FISCAL_YEAR_START", "YearNo"), "YearNo");
    grid->addWidget(dbluFiscalYear, 1, 1);
    cbPeriod = named(new QCheckBox(QStringLiteral("Period"), this), "cbPeriod");
    cbDate = named(new QCheckBox(QStringLiteral("Entry Date"), this), "cbDate");
    grid->addWidget(cbPeriod, 2, 0);
    grid->addWidget(cbDate, 2, 2);
    grid->addWidget(named(new QLabel(QStringLiteral("From period"), this), "lblFromPeriod"), 3, 0);
    dbluFromPeriod = named(MakePeriodBox("Key10"), "dbluFromPeriod");
    grid->addWidget(dbluFromPeriod, 3, 1);
    grid->addWidget(named(new QLabel(QStringLiteral("To period"), this), "lblToPeriod"), 4, 0);
    dbluToPeriod = named(MakePeriodBox("Key11"), "dbluToPeriod");
    grid->addWidget(dbluToPeriod, 4, 1);
    grid->addWidget(named(new QLabel(QStringLiteral("From date"), this), "lblFromDate"), 3, 2);
    dtpFromDate = named(new QDateEdit(QDate::currentDate(), this), "dtpFromDate");
    grid->addWidget(dtpFromDate, 3, 3);
    grid->addWidget(named(new QLabel(QStringLiteral("To date"), this), "lblToDate"), 4, 2);
    dtpToDate = named(new QDateEdit(QDate::currentDate(), this), "dtpToDate");
    grid->addWidget(dtpToDate, 4, 3);
    // Periods and dates are two alternative ways to bound the report. The print handler looks only
    // at cbPeriod to decide which pair applies.
    ConnectModeSwitch(cbPeriod, cbDate, {dbluFromPeriod, dbluToPeriod}, {dtpFromDate, dtpToDate});

    cbOneBranch = named(new QCheckBox(QStringLiteral("One branch"), this), "cbOneBranch");
    grid->addWidget(cbOneBranch, 5, 0);
    dbluBranch = named(MakeLookupBox("Key1", dmReport->cdsBranchLu, "BRANCH_ID", "NAME"), "dbluBranch");
    grid->addWidget(dbluBranch, 5, 1, 1, 3);
    ConnectEnabling(cbOneBranch, dbluBranch);

    rgAccounts = radioGroup(this, "Selected Accounts", "rgAccounts",
                            {"All accounts", "One account", "Financial", "Financial class"}, rgAccountsItems);
    grid->addWidget(rgAccounts, 6, 0, 3, 2);
    dbluAccount = named(MakeLookupBox("key2", dmReport->cdsAccNameLu, "ID", "Title"), "dbluAccount");
    grid->addWidget(dbluAccount, 6, 2, 1, 2);
    BitBtn2 = named(new QPushButton(QStringLiteral("Search"), this), "BitBtn2");
    grid->addWidget(BitBtn2, 7, 2);
    dbluClass = named(MakeLookupBox("Key4", dmReport->cdsAccClasses, "CODE", "DESCRIPTION"), "dbluClass");
    grid->addWidget(dbluClass, 8, 2, 1, 2);
    QGroupBox* arrange = radioGroup(this, "Arrange by", "rgArrange", {"Account Id", "Account Name", "Description"},
                                    rgArrangeItems);
    grid->addWidget(arrange, 9, 0, 1, 2);
    ProgressBar1 = named(new QProgressBar(this), "ProgressBar1");
    grid->addWidget(ProgressBar1, 10, 0, 1, 4);
    BtnPrint = printButton(this);
    grid->addWidget(BtnPrint, 11, 3);

    connect(rgAccountsItems, &QButtonGroup::idClicked, this, [this] { rgAccountsClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { BtnPrintClick(); });
    // The year is seeded before the default period is set. The direct call to rgAccountsClick then
    // brings the enabled state of the boxes in line with the first radio button, which was checked
    // without a click.
    setChoice("Key3", dmMain->GetCurFiscalYear());
    DefaultPostingPeriod();
    rgAccountsClick();
    FinishCreate();
}

// Enables only the inputs that the chosen mode uses. One box serves both accounts and categories
// by switching its list, so key2 holds an account ID or a category ID depending on the radio
// button. The other modes leave the list as it was, since the box is disabled then.
void TfrRepAccountDetail::rgAccountsClick()
{
    const int item = rgAccountsItems->checkedId();
    dbluClass->setEnabled(item == GlAccountSelection::FinancialClass);
    dbluAccount->setEnabled(item == GlAccountSelection::OneAccount || item == GlAccountSelection::Financial);
    BitBtn2->setEnabled(dbluAccount->isEnabled());
    if (item == GlAccountSelection::OneAccount)
        rebind(dbluAccount, dmReport->cdsAccNameLu, "ID", "Title");
    else if (item == GlAccountSelection::Financial)
        rebind(dbluAccount, dmReport->cdsFinanLu, "FINANCIAL_ID", "DESCRIPTION");
}

void TfrRepAccountDetail::BitBtn2Click()
{
    // Asks for the account key in the one-account mode and for the category key otherwise. The
    // Search button is enabled only in those two modes, so the second case means Financial.
    if (const auto key = pickFromSearch(rgAccountsItems->checkedId() == GlAccountSelection::OneAccount, this))
        setChoice("key2", *key);
}

// Collects the window and the selection, then prints. The button passes no file name, so FileName
// has its default value on a click. The whole body runs inside showingFailure, so a missing choice
// can simply be thrown as an AppError.
void TfrRepAccountDetail::BtnPrintClick(const QString& FileName)
{
    showingFailure([&] {
        SetGlReportKind(1);
        GlReportWindow window;
        window.FiscalYear = ChosenInteger("Key3");
        window.FromPeriod = ChosenDate("Key10");
        window.ToPeriod = ChosenDate("Key11");
        window.DateMode = !cbPeriod->isChecked();
        window.FromDate = dtpFromDate->date();
        window.ToDate = dtpToDate->date();
        // A year of 0 means none was chosen. The periods are required only in period mode: with
        // cbPeriod unticked, two invalid periods pass and the dates from the editors bound the
        // report.
        if (!window.FiscalYear || (!window.DateMode && (!window.FromPeriod.isValid() || !window.ToPeriod.isValid())))
            throw AppError(TranslateMessageText(QStringLiteral("Choose the fiscal year and the periods of the report")));
        SetWindow(window.FiscalYear, window.FromPeriod, window.ToPeriod);
        GlAccountSelection selection;
        if (cbOneBranch->isChecked())
            selection.Branch = ChosenInteger("Key1");
        // The radio id is cast straight to the enumerator, which is why the caption order in the
        // constructor matters.
        selection.Which = GlAccountSelection::Accounts(rgAccountsItems->checkedId());
        // Key4 is read only for a financial class and key2 for the other modes. With all accounts
        // selected, Key still carries whatever key2 holds, so the meaning of Key depends on Which.
        selection.Key = selection.Which == GlAccountSelection::FinancialClass ? choice("Key4").toLongLong()
                                                                              : choice("key2").toLongLong();
        selection.ArrangeBy = GlAccountSelection::Order(rgArrangeItems->checkedId());
        // The heading uses the branch name as displayed in the box, or the translated text for a
        // consolidated report when no single branch is ticked.
        const QString branch = cbOneBranch->isChecked() ? dbluBranch->currentText()
                                                        : TranslateMessageText(QStringLiteral("Consolidated report"));
        PrintAccountBalance(selection, window, branch, FileName, barProgress(ProgressBar1));
    });
}

// ---- Trial balance ----

TfrRepTrailBalDetail::TfrRepTrailBalDetail(QWidget* AOwner)
    : TfrReportFrame(AOwner)
{
    setObjectName(QStringLiteral("TfrRepTrailBalDetail"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(title(this, "Trial Balance", "lblTitle"), 0, 0, 1, 2);
    grid->addWidget(named(new QLabel(QStringLiteral("Fiscal Year start at"), this), "lblFiscalYear"), 1, 0);
    dtpFiscalYear = named(new QDateEdit(this), "dtpFiscalYear");
    grid->addWidget(dtpFiscalYear, 1, 1);
    grid->addWidget(named(new QLabel(QStringLiteral("Up to period"), this), "lblToPeriod"), 2, 0);
    dbluToPeriod = named(MakePeriodBox("Key11"), "dbluToPeriod");
    grid->addWidget(dbluToPeriod, 2, 1);
    cbOneBranch = named(new QCheckBox(QStringLiteral("One branch"), this), "cbOneBranch");
    grid->addWidget(cbOneBranch, 3, 0);
    dbluBranch = named(MakeLookupBox("Key1", dmReport->cdsBranchLu, "BRANCH_ID", "NAME"), "dbluBranch");
    grid->addWidget(dbluBranch, 3, 1);
    cbOneAccount = named(new QCheckBox(QStringLiteral("One account"), this), "cbOneAccount");
    grid->addWidget(cbOneAccount, 4, 0);
    dbluAccount = named(MakeLookupBox("key2", dmReport->cdsAccNmbrLu, "ID", "Title"), "dbluAccount");
    grid->addWidget(dbluAccount, 4, 1);
    ProgressBar1 = named(new QProgressBar(this), "ProgressBar1");
    grid->addWidget(ProgressBar1, 5, 0, 1, 2);
    BtnPrint = printButton(this);
    grid->addWidget(BtnPrint, 6, 1);

    // One branch and one account exclude each other.
    dbluBranch->setEnabled(false);
    dbluAccount->setEnabled(false);
    connect(cbOneBranch, &QCheckBox::toggled, this, [this](bool ticked) {
        dbluBranch->setEnabled(ticked);
        // Unticking the other box fires its own toggled handler with false, which disables its
        // lookup box and changes nothing further, so the two handlers cannot keep triggering each
        // other.
        if (ticked)
            cbOneAccount->setChecked(false);
    });
    connect(cbOneAccount, &QCheckBox::toggled, this, [this](bool ticked) {
        dbluAccount->setEnabled(ticked);
        if (ticked)
            cbOneBranch->setChecked(false);
    });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { BtnPrintClick(); });
    ClientDataSet& years = *dmMain->cdsFiscalYears;
    // Starts from the current record of the fiscal year table if that is open and has rows, and
    // otherwise from the calculated start of the current year. The table stores the date as a day
    // number, hence the conversion.
    dtpFiscalYear->setDate(years.active() && !years.isEmpty()
                               ? fromDayNumber(years.fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger())
                               : CurrentFiscalYearStart());
    DefaultPostingPeriod();
    FinishCreate();
}

void TfrRepTrailBalDetail::BtnPrintClick(const QString& FileName)
{
    showingFailure([&] {
        SetGlReportKind(2);
        GlReportWindow window;
        // Here the year comes from a date editor rather than from Key3, so it is converted to the
        // day number form that the window uses.
        window.FiscalYear = toDayNumber(dtpFiscalYear->date());
        ClientDataSet& periods = *dmMain->cdsPeriods;
        // The user picks only the last period. The first one is the END_DATE of the first record
        // in cdsPeriods, and reading it moves the cursor of that shared dataset.
        periods.first();
        window.FromPeriod = periods.fieldByName(QStringLiteral("END_DATE")).asDate();
        window.ToPeriod = ChosenDate("Key11");
        if (!window.ToPeriod.isValid())
            throw AppError(TranslateMessageText(QStringLiteral("Choose the fiscal year and the periods of the report")));
        SetWindow(window.FiscalYear, window.FromPeriod, window.ToPeriod);
        GlAccountSelection selection;
        // The two tick boxes exclude each other, so at most one branch of this test applies. With
        // neither ticked the selection keeps its defaults.
        if (cbOneBranch->isChecked()) {
            selection.Branch = ChosenInteger("Key1");
        } else if (cbOneAccount->isChecked()) {
            selection.Which = GlAccountSelection::OneAccount;
            selection.Key = choice("key2").toLongLong();
        }
        PrintTrialBalance(selection, window, FileName, barProgress(ProgressBar1));
    });
}

// ---- Account totals ----

TfrRepAccTotalsBase::TfrRepAccTotalsBase(QWidget* AOwner, const QString& Title, bool OpeningRow, int Family)
    : TfrReportFrame(AOwner), m_openingRow(OpeningRow), m_family(Family)
{
    // Holds the layout and behaviour common to both account totals panels. It sets no object name
    // and does not call FinishCreate; each derived constructor does both, so that finishing
    // happens once the panel is complete.
    auto* grid = new QGridLayout(this);
    auto* heading = title(this, "", "lblTitle");
    heading->setText(Title);
    grid->addWidget(heading, 0, 0, 1, 3);
    grid->addWidget(named(new QLabel(QStringLiteral("Year"), this), "lblYear"), 1, 0);
    dbluFiscalYear = fiscalYearBox(MakeLookupBox("Key3", dmReport->cdsFiscalYearLu, "FISCAL_YEAR_START", "YearNo"), "YearNo");
    grid->addWidget(dbluFiscalYear, 1, 1);
    cbOneBranch = named(new QCheckBox(QStringLiteral("One branch"), this), "cbOneBranch");
    grid->addWidget(cbOneBranch, 2, 0);
    dbluBranch = named(MakeLookupBox("Key1", dmReport->cdsBranchLu, "BRANCH_ID", "NAME"), "dbluBranch");
    grid->addWidget(dbluBranch, 2, 1, 1, 2);
    ConnectEnabling(cbOneBranch, dbluBranch);
    rgAccounts = radioGroup(this, "Selected Accounts", "rgAccounts", {"All accounts", "One account", "Financial ", "Journal Voch"},
                            rgAccountsItems);
    grid->addWidget(rgAccounts, 3, 0, 3, 1);
    dbluAccount = named(MakeLookupBox("key2", dmReport->cdsAccNameLu, "ID", "Title"), "dbluAccount");
    grid->addWidget(dbluAccount, 3, 1, 1, 2);
    dbluVoucher = named(MakeLookupBox("key60", dmMain->cdsJournals, "VOUCHER_ID", "VOUCHER_ID"), "dbluVoucher");
    grid->addWidget(dbluVoucher, 4, 1);
    BitBtn2 = named(new QPushButton(QStringLiteral("Search"), this), "BitBtn2");
    grid->addWidget(BitBtn2, 4, 2);
    QGroupBox* arrange = radioGroup(this, "Arrange by", "rgArrange", {"Account Id", "Account Name", "Description"},
                                    rgArrangeItems);
    grid->addWidget(arrange, 6, 0, 1, 2);
    BtnPrint = printButton(this);
    grid->addWidget(BtnPrint, 7, 2);
    btnCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel");
    grid->addWidget(btnCancel, 7, 1);
    // Cancel stays hidden until a print starts, when it takes over from the Print button.
    btnCancel->hide();

    connect(rgAccountsItems, &QButtonGroup::idClicked, this, [this] { rgAccountsClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { BtnPrintClick(); });
    // Both tables are opened up front, before the panel is used for a print.
    for (ClientDataSet* list : {dmMain->cdsGlAccounts, dmMain->cdsFinancial})
        list->opened();
    setChoice("Key3", dmMain->GetCurFiscalYear());
    rgAccountsClick();
}

void TfrRepAccTotalsBase::rgAccountsClick()
{
    const int item = rgAccountsItems->checkedId();
    dbluVoucher->setEnabled(item == GlAccountTotalsSelection::JournalVoucher);
    dbluAccount->setEnabled(item == GlAccountTotalsSelection::OneAccount || item == GlAccountTotalsSelection::Financial);
    BitBtn2->setEnabled(dbluAccount->isEnabled());
    if (item == GlAccountTotalsSelection::OneAccount)
        rebind(dbluAccount, dmReport->cdsAccNameLu, "ID", "Title");
    else if (item == GlAccountTotalsSelection::Financial)
        rebind(dbluAccount, dmReport->cdsFinanLu, "FINANCIAL_ID", "DESCRIPTION");
}

// The key kind follows the radio button, as the account box does: an account key for one account,
// a category key for Financial. Cancelling the search keeps the previous key2.
void TfrRepAccTotalsBase::BitBtn2Click()
{
    if (const auto key = pickFromSearch(rgAccountsItems->checkedId() == GlAccountTotalsSelection::OneAccount, this))
        setChoice("key2", *key);
}

void TfrRepAccTotalsBase::btnCancelClick()
{
    // Only raises a shared flag; ending the run is left to the code that reads it.
    PrintingAborted = true;
}

void TfrRepAccTotalsBase::BtnPrintClick(const QString& FileName)
{
    showingFailure([&] {
        const int year = ChosenInteger("Key3");
        // This report covers a whole year, so the year is the only choice that must be present; 0
        // stands for none.
        if (!year)
            throw AppError(TranslateMessageText(QStringLiteral("Choose the fiscal year and the periods of the report")));
        GlAccountTotalsSelection selection;
        if (cbOneBranch->isChecked())
            selection.Branch = ChosenInteger("Key1");
        selection.Which = GlAccountTotalsSelection::Accounts(rgAccountsItems->checkedId());
        // A journal voucher is identified by key60, which has its own box; an account or a
        // category comes from key2.
        selection.Key = selection.Which == GlAccountTotalsSelection::JournalVoucher ? choice("key60").toLongLong()
                                                                                   : choice("key2").toLongLong();
        selection.ArrangeBy = GlAccountSelection::Order(rgArrangeItems->checkedId());
        // Print is hidden during the run, so it cannot be clicked a second time, and Cancel is
        // offered instead.
        BtnPrint->hide();
        btnCancel->show();
        // The destructor swaps the buttons back when the lambda is left, including when the print
        // throws, so the panel does not remain stuck with Cancel showing.
        struct Buttons {
            TfrRepAccTotalsBase* frame;
            ~Buttons()
            {
                frame->btnCancel->hide();
                frame->BtnPrint->show();
            }
        } buttons{this};
        // Printed from the family open, unless this frame opens its own.
        const int family = m_family >= 0 ? m_family : (OpenReportFamily == 1 ? 1 : 0);
        // An m_family of 0 or more wins over the open family. With -1, an OpenReportFamily of 1
        // gives 1 and any other value gives 0.
        PrintAccountTotalList(selection, year, m_openingRow, family, FileName);
    });
}

// Passing -1 makes this panel follow the family that is open at the time of printing, and true
// asks for the opening row.
TfrRepAccTotalDetail::TfrRepAccTotalDetail(QWidget* AOwner)
    : TfrRepAccTotalsBase(AOwner, QStringLiteral("Account Balance Report"), true, -1)
{
    setObjectName(QStringLiteral("TfrRepAccTotalDetail"));
    FinishCreate();
}

// Uses the same panel without the opening row and with the family fixed at 0, whichever family is
// open.
TfrRepAccountList::TfrRepAccountList(QWidget* AOwner)
    : TfrRepAccTotalsBase(AOwner, QStringLiteral("Account list Report"), false, 0)
{
    setObjectName(QStringLiteral("TfrRepAccountList"));
    FinishCreate();
}

// ---- Financial categories ----

TfrRepFinancialList::TfrRepFinancialList(QWidget* AOwner)
    : TfrReportFrame(AOwner)
{
    setObjectName(QStringLiteral("TfrRepFinancialList"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(title(this, "Financial list report", "lblTitle"), 0, 0, 1, 3);
    grid->addWidget(named(new QLabel(QStringLiteral("Account class"), this), "lblClass"), 1, 0);
    cbClass = named(new QComboBox(this), "cbClass");
    // Each entry carries its class code as item data, and 0 stands for no restriction. The print
    // handler reads the data and not the text, so the captions may change freely.
    cbClass->addItem(QStringLiteral("All classes"), 0);
    ClientDataSet& classes = dmReport->cdsAccClasses->opened();
    for (classes.first(); !classes.eof(); classes.next())
        cbClass->addItem(classes.fieldByName(QStringLiteral("DESCRIPTION")).asString(),
                         classes.fieldByName(QStringLiteral("CODE")).asInteger());
    grid->addWidget(cbClass, 1, 1);
    BtnPrint = printButton(this);
    grid->addWidget(BtnPrint, 2, 2);
    grid->setRowStretch(3, 1);
    connect(BtnPrint, &QPushButton::clicked, this, [this] { BtnPrintClick(); });
    FinishCreate();
}

void TfrRepFinancialList::BtnPrintClick(const QString& FileName)
{
    showingFailure([&] {
        PrintFinancialCategories(Globals::PrefRec.PrintJob.PrintingLanguage, cbClass->currentData().toInt(), FileName);
    });
}

// ---- Account transactions ----

TfrRepAccTranslDetail::TfrRepAccTranslDetail(QWidget* AOwner)
    : TfrReportFrame(AOwner)
{
    setObjectName(QStringLiteral("TfrRepAccTranslDetail"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(title(this, "Account transaction list", "lblTitle"), 0, 0, 1, 3);
    grid->addWidget(named(new QLabel(QStringLiteral("Year"), this), "lblYear"), 1, 0);
    dbluFiscalYear = fiscalYearBox(MakeLookupBox("Key3", dmReport->cdsFiscalYearLu, "FISCAL_YEAR_START", "YearDate"), "YearDate");
    grid->addWidget(dbluFiscalYear, 1, 1);
    grid->addWidget(named(new QLabel(QStringLiteral("From period"), this), "lblFromPeriod"), 2, 0);
    dbluFromPeriod = named(MakeLookupBox("Key10", dmMain->cdsPeriodLu, "END_DATE", "DESCRIPTION"), "dbluFromPeriod");
    grid->addWidget(dbluFromPeriod, 2, 1);
    grid->addWidget(named(new QLabel(QStringLiteral("To period"), this), "lblToPeriod"), 3, 0);
    dbluToPeriod = named(MakeLookupBox("Key11", dmMain->cdsPeriodLu, "END_DATE", "DESCRIPTION"), "dbluToPeriod");
    grid->addWidget(dbluToPeriod, 3, 1);
    grid->addWidget(named(new QLabel(QStringLiteral("Account"), this), "lblAccount"), 4, 0);
    dbluAccount = named(MakeLookupBox("Key21", dmReport->cdsAccNameLu, "ID", "Title"), "dbluAccount");
    grid->addWidget(dbluAccount, 4, 1, 1, 2);
    grid->addWidget(named(new QLabel(QStringLiteral("Account number"), this), "lblAccountNumber"), 5, 0);
    Edit1 = named(new QLineEdit(this), "Edit1");
    grid->addWidget(Edit1, 5, 1);
    BitBtn2 = named(new QPushButton(QStringLiteral("Search"), this), "BitBtn2");
    grid->addWidget(BitBtn2, 5, 2);
    BtnPrint = printButton(this);
    grid->addWidget(BtnPrint, 6, 2);

    // The activated signal comes from a choice made by the user, so seeding Key3 below does not
    // reset the periods.
    connect(dbluFiscalYear, &QComboBox::activated, this, [this] { dbluFiscalYearClick(); });
    connect(Edit1, &QLineEdit::editingFinished, this, [this] { Edit1Exit(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { BtnPrintClick(); });
    setChoice("Key3", dmMain->GetCurFiscalYear());
    // The callback is stored in a dataset that outlives this frame and it captures this, so the
    // destructor has to remove it. Assigning it replaces a handler set earlier.
    dmMain->cdsGlAccounts->afterScroll = [this](ClientDataSet&) { RefreshAccountPeriodTotals(); };
    FinishCreate();
}

TfrRepAccTranslDetail::~TfrRepAccTranslDetail()
{
    // Without this reset, scrolling the accounts after the frame is gone would call into a
    // destroyed object. The check covers a shutdown in which the data module has already been
    // cleared.
    if (dmMain)
        dmMain->cdsGlAccounts->afterScroll = nullptr;
}

// Moves to the chosen year, then widens the period range to the whole list. A list running from 31
// January to 31 December puts those two dates into Key10 and Key11; an empty list leaves both keys
// as they were.
void TfrRepAccTranslDetail::dbluFiscalYearClick()
{
    ClientDataSet& years = *dmMain->cdsFiscalYears;
    years.opened();
    years.locate(QStringLiteral("FISCAL_YEAR_START"), ChosenInteger("Key3"));
    ClientDataSet& periods = *dmMain->cdsPeriodLu;
    periods.opened();
    if (periods.isEmpty())
        return;
    periods.first();
    setChoice("Key10", periods.fieldByName(QStringLiteral("END_DATE")).value());
    periods.last();
    setChoice("Key11", periods.fieldByName(QStringLiteral("END_DATE")).value());
}

void TfrRepAccTranslDetail::Edit1Exit()
{
    showingFailure([this] {
        // A box left empty chooses no account.
        if (Edit1->text().trimmed().isEmpty())
            return;
        // Stays false unless the entire trimmed text is a number that fits 64 bits. "1200" stores
        // 1200 in Key21, while "12a" or a 25-digit number raises the message and leaves Key21
        // unchanged.
        bool whole = false;
        const qint64 account = Edit1->text().trimmed().toLongLong(&whole);
        if (!whole)
            throw AppError(TranslateMessageText(QStringLiteral("'%1' is not a valid integer value")).arg(Edit1->text()));
        setChoice("Key21", account);
    });
}

void TfrRepAccTranslDetail::BitBtn2Click()
{
    // This report works on a single account, so the search always asks for the account key.
    if (const auto key = pickFromSearch(true, this))
        setChoice("Key21", *key);
}

void TfrRepAccTranslDetail::BtnPrintClick(const QString& FileName)
{
    showingFailure([&] {
        const qint64 account = choice("Key21").toLongLong();
        // Without a year the list is printed with two empty dates, meaning no period is passed on.
        // Otherwise the limits are the period end dates held in Key10 and Key11.
        if (choice("Key3").isNull() || ChosenInteger("Key3") == 0)
            PrintAccountTransactionList({}, {}, account, FileName);
        else
            PrintAccountTransactionList(ChosenDate("Key10"), ChosenDate("Key11"), account, FileName);
    });
}

// Runs after each move in the account table and points the yearly totals at the current account.
// An empty table passes a null owner, so no ACCOUNT_ID is read from a record that does not exist.
void TfrRepAccTranslDetail::RefreshAccountPeriodTotals()
{
    ClientDataSet& accounts = *dmMain->cdsGlAccounts;
    TAccTotalsView(*dmMain->cdsGlAccTotalsByYear, QStringLiteral("ACCOUNT_ID"))
        .ShowOwner(accounts.isEmpty() ? QVariant() : accounts.fieldByName(QStringLiteral("ACCOUNT_ID")).value());
}

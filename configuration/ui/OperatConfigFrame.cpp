/*
 * Edits the operating settings: entry date limits, posting options, the server's date format,
 * discount handling on returns and the VAT interval. load() fills the controls from
 * ConfigRec.Operating and ConfigHost and remembers the shown date pattern, discount and interval.
 * Changed() compares the controls with the record and those remembered values, and AddChanges()
 * collects them through read() without writing to ConfigRec. Saved() then makes the present
 * contents the new base of comparison, while Cancel() loads everything again.
 */
#include "configuration/ConfigHost.h"
#include "configuration/ui/ConfigPages.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/ui/DialogSeam.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using Globals::ConfigRec;

namespace {
// The order must match the items "Day", "Month", "Year" added to the component lists, since
// letterOf() and itemOf() translate between letter and index by position.
const QChar Letters[] = {u'D', u'M', u'Y'};

// A list with nothing chosen has index -1 and yields a null QChar.
QChar letterOf(const QComboBox* list)
{
    const int item = list->currentIndex();
    return item >= 0 && item < 3 ? Letters[item] : QChar();
}

// 'M' gives 1. A letter outside the table gives -1, which leaves the list blank when it is passed
// to setCurrentIndex().
int itemOf(QChar letter)
{
    for (int i = 0; i < 3; ++i) {
        if (Letters[i] == letter)
            return i;
    }
    return -1;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption)
{
    auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}
}

TfrOperatConfig::TfrOperatConfig(QWidget* owner) : TConfigPage(owner, QStringLiteral("OPERATING PAGE"))
{
    setObjectName(QStringLiteral("frOperatConfig"));
    auto* entry = new QGroupBox(QStringLiteral("Data Entry Options"), this);
    auto* entryForm = new QFormLayout(entry);
    // This order (warn before, warn after, error before, error after) is repeated by the arrays in
    // load(), Changed() and read(). All of them are matched to dtpDates by index, so a change to
    // one must be made in each.
    const char* const dateNames[] = {"dtpWarnForTransEntryB4", "dtpWarnForTransEntryAfter", "dtpErrorForTransEntryB4",
                                     "dtpErrorForTransEntryAfter"};
    const char* const dateCaptions[] = {"Warn For Transaction Entry Before", "Warn For Transaction Entry After",
                                        "Error For Transaction Entry Before", "Error For Transaction Entry After"};
    for (size_t i = 0; i < dtpDates.size(); ++i) {
        dtpDates[i] = new QDateEdit(entry);
        dtpDates[i]->setObjectName(QString::fromLatin1(dateNames[i]));
        dtpDates[i]->setCalendarPopup(true);
        entryForm->addRow(QString::fromLatin1(dateCaptions[i]), dtpDates[i]);
        connect(dtpDates[i], &QDateEdit::dateChanged, this, [this] { setButtons(); });
    }
    cbAllowPostingToLastYear = checkBox(entry, "cbAllowPostingToLastYear", "Allow Posting transaction  to last year ?");
    cbUserBranchAccountsOnly = checkBox(entry, "cbUserBranchAccountsOnly", "Display User Branch Accounts Only");
    entryForm->addRow(cbAllowPostingToLastYear);
    entryForm->addRow(cbUserBranchAccountsOnly);

    auto* posting = new QGroupBox(QStringLiteral("For auto generated records,"), this);
    cbUseCreaterRecordPeriod = checkBox(posting, "cbUseCreaterRecordPeriod", "Use Creator Record Period");
    auto* postingLayout = new QVBoxLayout(posting);
    postingLayout->addWidget(new QLabel(QStringLiteral("Transaction will be posted against"), posting));
    postingLayout->addWidget(cbUseCreaterRecordPeriod);

    auto* dateFormat = new QGroupBox(QStringLiteral("Database server date format"), this);
    auto* formatForm = new QFormLayout(dateFormat);
    const char* const componentCaptions[] = {"Component 1", "Component 2", "Component 3"};
    for (size_t i = 0; i < cComps.size(); ++i) {
        cComps[i] = new QComboBox(dateFormat);
        cComps[i]->setObjectName(QStringLiteral("cComp%1").arg(i + 1));
        cComps[i]->addItems({QStringLiteral("Day"), QStringLiteral("Month"), QStringLiteral("Year")});
        formatForm->addRow(QString::fromLatin1(componentCaptions[i]), cComps[i]);
        // activated comes only from a choice by the user, so the setCurrentIndex() calls in load()
        // and componentChosen() do not lead back here.
        connect(cComps[i], &QComboBox::activated, this, [this, i] { componentChosen(int(i)); });
    }
    edDateSep = new QLineEdit(dateFormat);
    edDateSep->setObjectName(QStringLiteral("edDateSep"));
    formatForm->addRow(QStringLiteral("Date separator "), edDateSep);
    // A child of the page and not of the date format group: ticking it disables that group, and it
    // must stay usable to be unticked.
    cbUseOrigDateFormat = checkBox(this, "cbUseOrigDateFormat", "Use system locale Date Format");
    // textEdited is not sent for setText(), so the correction made in separatorEdited() does not
    // call it again.
    connect(edDateSep, &QLineEdit::textEdited, this, &TfrOperatConfig::separatorEdited);
    connect(cbUseOrigDateFormat, &QCheckBox::toggled, this, [this, dateFormat](bool ticked) {
        dateFormat->setEnabled(!ticked);
        setButtons();
    });

    auto* discount = new QGroupBox(QStringLiteral("Customer returned items discount handling method"), this);
    rgCustRetItemsDiscount = new QButtonGroup(this);
    auto* discountLayout = new QVBoxLayout(discount);
    for (const char* item : {"Take out the whole given discount amount", "Take out an amount equivalent to the returned sum",
                             "Keep customer given discount amount"}) {
        auto* button = new QRadioButton(QString::fromLatin1(item), discount);
        // The id is the number of buttons already in the group, which gives 0, 1 and 2 in the
        // order of the captions. These ids are what load() looks up and read() hands on as the
        // discount handling.
        rgCustRetItemsDiscount->addButton(button, rgCustRetItemsDiscount->buttons().size());
        discountLayout->addWidget(button);
    }
    edVatDur = new QLineEdit(this);
    edVatDur->setObjectName(QStringLiteral("edVatDur"));
    auto* vatRow = new QHBoxLayout;
    vatRow->addWidget(new QLabel(QStringLiteral("Value Added Tax submission duration"), this));
    vatRow->addWidget(edVatDur);
    vatRow->addWidget(new QLabel(QStringLiteral("Days"), this));
    vatRow->addStretch();

    for (QCheckBox* box : {cbAllowPostingToLastYear, cbUserBranchAccountsOnly, cbUseCreaterRecordPeriod})
        connect(box, &QCheckBox::toggled, this, [this] { setButtons(); });
    connect(rgCustRetItemsDiscount, &QButtonGroup::idClicked, this, [this] { setButtons(); });
    connect(edVatDur, &QLineEdit::textEdited, this, [this] { setButtons(); });

    auto* left = new QVBoxLayout;
    left->addWidget(entry);
    left->addWidget(posting);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(dateFormat);
    right->addWidget(cbUseOrigDateFormat);
    right->addWidget(discount);
    right->addLayout(vatRow);
    right->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(buttonRow());
    // Comes last because it writes to the controls made above.
    load();
}

void TfrOperatConfig::load()
{
    const Globals::TOperateCofnigRec& values = ConfigRec.Operating;
    const int days[] = {values.WarnForTransEntryB4, values.WarnForTransEntryAfter, values.ErrorForTransEntryB4,
                        values.ErrorForTransEntryAfter};
    for (size_t i = 0; i < dtpDates.size(); ++i)
        dtpDates[i]->setDate(fromDayNumber(days[i]));
    cbAllowPostingToLastYear->setChecked(values.AllowPostingToLastYear);
    cbUserBranchAccountsOnly->setChecked(values.UserBranchAccountsOnly);
    cbUseCreaterRecordPeriod->setChecked(values.UseCreaterRecordPeriod);
    // The stored format is split into its three components; one that is not D, M or Y leaves its
    // list blank.
    const std::array<QChar, 3> letters = ConfigHost::DateComponents(values.DateDispFormat);
    for (size_t i = 0; i < cComps.size(); ++i)
        cComps[i]->setCurrentIndex(itemOf(letters[i]));
    // A format of fewer than two characters gives an empty separator, for which LocalDateFormat()
    // uses '/'.
    edDateSep->setText(values.DateDispFormat.mid(1, 1));
    // Taken after the lists and the separator are set, as it is built from them. Comparing with
    // this pattern, and not with the stored format, keeps a format the lists cannot show from
    // counting as a change.
    m_shownPattern = LocalDateFormat();
    cbUseOrigDateFormat->setChecked(values.UseOriginalDateFormat);
    // A failed read is shown and the page still loads. Whichever value was not reached keeps its
    // former content, so after a failure in VatInterval() the discount is already the new one.
    try {
        m_discount = ConfigHost::DiscountHandling();
        m_vatInterval = ConfigHost::VatInterval();
    } catch (const AppError& error) {
        ShowConfigFailure(error);
    }
    // An id without a button returns null, and the marked item is then left as it is.
    if (QAbstractButton* item = rgCustRetItemsDiscount->button(m_discount))
        item->setChecked(true);
    edVatDur->setText(QString::number(m_vatInterval));
    // The setters above already trigger setButtons() through the date and tick signals while the
    // page is half filled; this last call sees all values in place.
    setButtons();
}

void TfrOperatConfig::FrameShown()
{
    TConfigPage::FrameShown();
    // Changed() compares with the global ConfigRec, so the buttons are brought up to date whenever
    // the page comes into view.
    setButtons();
}

QString TfrOperatConfig::LocalDateFormat() const
{
    // Only the first two lists and the separator enter the pattern; the third list is not read.
    const QString separator = edDateSep->text();
    return ConfigHost::BuildDatePattern(letterOf(cComps[0]), letterOf(cComps[1]),
                                        separator.isEmpty() ? QChar(u'/') : separator[0]);
}

bool TfrOperatConfig::Changed()
{
    const Globals::TOperateCofnigRec& values = ConfigRec.Operating;
    const int days[] = {values.WarnForTransEntryB4, values.WarnForTransEntryAfter, values.ErrorForTransEntryB4,
                        values.ErrorForTransEntryAfter};
    for (size_t i = 0; i < dtpDates.size(); ++i) {
        if (toDayNumber(dtpDates[i]->date()) != days[i])
            return true;
    }
    // Text that is not a whole number counts as a change, so it does not pass for the stored
    // interval; read() is where it gets refused. Blanks around the number are ignored: " 30 "
    // equals 30.
    bool whole = false;
    const int interval = edVatDur->text().trimmed().toInt(&whole);
    return cbAllowPostingToLastYear->isChecked() != values.AllowPostingToLastYear
        || cbUserBranchAccountsOnly->isChecked() != values.UserBranchAccountsOnly
        || cbUseCreaterRecordPeriod->isChecked() != values.UseCreaterRecordPeriod
        || cbUseOrigDateFormat->isChecked() != values.UseOriginalDateFormat
        || rgCustRetItemsDiscount->checkedId() != m_discount || !whole || interval != m_vatInterval
        || LocalDateFormat() != m_shownPattern;
}

bool TfrOperatConfig::read(ConfigHost::OperatingChange& change)
{
    bool whole = false;
    change.vatInterval = edVatDur->text().trimmed().toInt(&whole);
    // Checked before change.values is touched. On false the caller must not use the change, whose
    // interval is then 0.
    if (!whole) {
        Dialogs::instance().showMessage(DialogKind::Error, {},
                                        TranslateMessageText(QStringLiteral("The VAT submission duration is not a whole number")));
        return false;
    }
    Globals::TOperateCofnigRec& values = change.values;
    // Starting from a copy of the present record keeps the fields this page does not set, among
    // them the stored date format when the lists were left alone.
    values = ConfigRec.Operating;
    // Pointers into the copy, in the order of dtpDates, so one loop can write all four dates.
    int* days[] = {&values.WarnForTransEntryB4, &values.WarnForTransEntryAfter, &values.ErrorForTransEntryB4,
                   &values.ErrorForTransEntryAfter};
    for (size_t i = 0; i < dtpDates.size(); ++i)
        *days[i] = toDayNumber(dtpDates[i]->date());
    values.AllowPostingToLastYear = cbAllowPostingToLastYear->isChecked();
    values.UserBranchAccountsOnly = cbUserBranchAccountsOnly->isChecked();
    values.UseCreaterRecordPeriod = cbUseCreaterRecordPeriod->isChecked();
    values.UseOriginalDateFormat = cbUseOrigDateFormat->isChecked();
    // The stored format stays while the lists show it (it may be the
    // locale's own, which the lists cannot spell).
    if (LocalDateFormat() != m_shownPattern)
        values.DateDispFormat = LocalDateFormat();
    // With no item marked checkedId() is -1, which is handed on as 0, the first method.
    change.discountHandling = std::max(0, rgCustRetItemsDiscount->checkedId());
    return true;
}

bool TfrOperatConfig::AddChanges(ConfigHost::Changes& changes)
{
    // Filled in a local first, so a refused entry leaves changes.operating as it was.
    ConfigHost::OperatingChange change;
    if (!read(change))
        return false;
    changes.operating = change;
    return true;
}

void TfrOperatConfig::Saved()
{
    // Only the three remembered values are renewed here. The dates and ticks are compared with
    // ConfigRec.Operating, which this page does not write.
    m_shownPattern = LocalDateFormat();
    m_discount = std::max(0, rgCustRetItemsDiscount->checkedId());
    m_vatInterval = edVatDur->text().trimmed().toInt();
}

void TfrOperatConfig::Cancel()
{
    load();
}

// Keeps a component from standing in two lists. With Day, Month, Year shown, choosing Year in the
// first list checks the second (Month, no match) and then the third (Year), which goes blank until
// the user picks again.
void TfrOperatConfig::componentChosen(int list)
{
    // The first other list showing the same component lets it go.
    static const int others[3][2] = {{1, 2}, {0, 2}, {1, 0}};
    const int chosen = cComps[size_t(list)]->currentIndex();
    for (int other : others[list]) {
        if (cComps[size_t(other)]->currentIndex() == chosen) {
            cComps[size_t(other)]->setCurrentIndex(-1);
            break;
        }
    }
    setButtons();
}

void TfrOperatConfig::separatorEdited()
{
    // Typing "-" after "/" gives "/-", which is cut back to "/". An empty field is let through,
    // because LocalDateFormat() replaces it with '/'.
    if (edDateSep->text().size() > 1) {
        Dialogs::instance().showMessage(DialogKind::Message, {}, TranslateMessageText(QStringLiteral("Only one character")));
        edDateSep->setText(edDateSep->text().left(1));
    }
    setButtons();
}

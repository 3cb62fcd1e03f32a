/*
 * Shows stored exchange rates beside fetched proposals and applies the proposals on confirmation.
 * Fetching fills m_proposals, which showRates merges into the grid and btnUpdateClick hands to
 * ApplyRates; until then the proposals exist only in the form. The update interval and document
 * address are a separate path, saved at once by their own button and independent of the rates.
 */
#include "banking/ui/ShortCurrencyForm.h"

#include "foundation/Translate.h"
#include "foundation/ui/CaptionSense.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/DateText.h"
#include "platform/dataset/ClientDataSet.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace ExchangeRateUpdate;

namespace {
// The order must match the header labels and the string lists built in showRates, since cells are
// filled by position.
enum Column { NameColumn, RateColumn, LocalIdColumn, NewRateColumn };

// Cells are display only: the editable flag is removed, so a rate cannot be typed into the grid.
QTableWidgetItem* cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QString rateText(Money rate)
{
    return QLocale().toString(rate.toDouble(), 'f', Money::Decimals);
}
}

TfmShortCurrency::TfmShortCurrency(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmShortCurrency"));
    setWindowTitle(QStringLiteral("Currency rates form"));
    SetCaptionSense(this, QStringLiteral("exchange"));
    auto* layout = new QVBoxLayout(this);
    DBGrid1 = new QTableWidget(0, 4, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("RATE"), QStringLiteral("Local id"), QStringLiteral("New rate")});
    DBGrid1->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(DBGrid1);
    auto* schedule = new QFormLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    edAddress = new QLineEdit(this);
    edAddress->setObjectName(QStringLiteral("edAddress"));
    BitBtn2 = new QPushButton(QStringLiteral("Save"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto* interval = new QHBoxLayout;
    interval->addWidget(Edit2);
    interval->addWidget(BitBtn2);
    schedule->addRow(QStringLiteral("Last update"), Edit1);
    schedule->addRow(QStringLiteral("update duration"), interval);
    schedule->addRow(QStringLiteral("Rates document address"), edAddress);
    layout->addLayout(schedule);
    auto* buttons = new QHBoxLayout;
    btnUpdXchngRate = new QPushButton(QStringLiteral("Update rates"), this);
    btnUpdXchngRate->setObjectName(QStringLiteral("btnUpdXchngRate"));
    btnUpdate = new QPushButton(QStringLiteral("&Update"), this);
    btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* button : {btnUpdXchngRate, btnUpdate, btnCancel})
        buttons->addWidget(button);
    layout->addLayout(buttons);

    // The edit right is read once, when the form is built. Without it the form still shows rates
    // and schedule, but fetching and saving are off, and so btnUpdate, which only a fetch enables,
    // stays off too.
    const bool editing = RateEditingIsAllowed();
    btnUpdXchngRate->setEnabled(editing);
    BitBtn2->setEnabled(editing);
    Edit2->setReadOnly(!editing);
    edAddress->setReadOnly(!editing);
    btnUpdate->setEnabled(false);
    connect(btnUpdXchngRate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUpdXchngRateClick(); }); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUpdateClick(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { runFormAction([this] { BitBtn2Click(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    showRates();
    showSchedule();
    resize(520, 480);
}

// The rate rows of the currencies the company keeps first, then the others,
// each with its proposal when one was fetched.
void TfmShortCurrency::showRates()
{
    ClientDataSet& rates = dmMain->cdsXchngRates->opened();
    ClientDataSet& countries = *dmMain->cdsContCurrData;
    // Rows are collected before the grid is touched because their final order is known only after
    // all rates and proposals have been seen.
    QList<QStringList> rows;
    for (rates.first(); !rates.eof(); rates.next()) {
        const int iso = rates.fieldByName(QStringLiteral("ISO_CURR_ID")).asInteger();
        const QVariant linked = rates.fieldByName(QStringLiteral("CURRENCY_ID")).value();
        QString proposed;
        // The loop does not stop at a match, so of two proposals for one currency the later is
        // shown. A proposal outside the band gets the " !" mark.
        for (const TRateProposal& p : std::as_const(m_proposals))
            if (p.IsoId == iso)
                proposed = rateText(p.NewRate) + (p.InBand() ? QString() : QStringLiteral(" !"));
        QStringList row{countries.lookup(QStringLiteral("CURR_ID"), iso, QStringLiteral("CURR_NAME")).toString(),
                        rateText(rates.fieldByName(QStringLiteral("XCHNG_RATE")).asMoney()),
                        linked.isNull() ? QString() : linked.toString(), proposed};
        // A currency without a name in the country data is shown by its ISO number instead of a
        // blank.
        if (row[NameColumn].isEmpty())
            row[NameColumn] = QString::number(iso);
        // Prepending reverses the order of the leading rows: linked A, plain B, linked C come out
        // as C, A, B. A fetched proposal also moves an unlinked currency to the front.
        if (linked.isNull() && proposed.isEmpty())
            rows.append(row);
        else
            rows.prepend(row);
    }
    // Proposals without a stored rate row go above all others, with the stored rate and link
    // blank. They are marked "!" whatever InBand says, as there is no stored rate to show beside
    // them.
    for (const TRateProposal& p : std::as_const(m_proposals))
        if (!p.RowExists)
            rows.prepend({p.Name, QString(), QString(), rateText(p.NewRate) + QStringLiteral(" !")});
    // The row count comes first, since setItem needs an existing cell. On a refresh, the table
    // deletes the item that setItem replaces.
    DBGrid1->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            DBGrid1->setItem(r, c, cell(rows[r][c]));
}

void TfmShortCurrency::showSchedule()
{
    const TUpdateSchedule schedule = UpdateSchedule();
    // An invalid date, as when no update is recorded, shows as an empty box.
    Edit1->setText(schedule.LastUpdate.isValid() ? DateText::formatDate(schedule.LastUpdate) : QString());
    Edit2->setText(QString::number(schedule.IntervalDays));
    edAddress->setText(FeedAddress());
}

void TfmShortCurrency::btnUpdXchngRateClick()
{
    // The window is busy while the document comes.
    btnUpdXchngRate->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor and the button on every way out, including an exception from
    // FetchProposals.
    const auto idle = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        btnUpdXchngRate->setEnabled(true);
    });
    // If fetching throws, the earlier proposals and the state of btnUpdate stay as they were. An
    // empty result replaces them and turns btnUpdate off.
    m_proposals = FetchProposals();
    btnUpdate->setEnabled(!m_proposals.isEmpty());
    showRates();
}

void TfmShortCurrency::btnUpdateClick()
{
    // Rates marked "!" are applied only when the user says so; otherwise
    // nothing is, and the proposals stay on show.
    if (!ConfirmOutOfBand(m_proposals))
        return;
    // The proposals are cleared and the form accepted only after ApplyRates returns; an exception
    // leaves both in place for another try.
    ApplyRates(m_proposals, QDate::currentDate());
    m_proposals.clear();
    accept();
}

void TfmShortCurrency::BitBtn2Click()
{
    bool ok = false;
    // The number is read by the rules of the user's locale; empty text fails the conversion and is
    // reported as incorrect.
    const int days = QLocale().toInt(Edit2->text().trimmed(), &ok);
    if (!ok)
        throw AppError(TranslateMessageText(QStringLiteral("The number is not correct")));
    const QString address = edAddress->text().trimmed();
    if (!address.isEmpty() && !address.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        throw AppError(TranslateMessageText(QStringLiteral("Not an HTTPS address: ")) + address);
    SaveInterval(days);
    SetFeedAddress(address);
    // Reads the schedule back, so the boxes show what is now stored rather than what was typed.
    showSchedule();
}

/*
 * Fetches a document of currency rates, turns it into proposals against the stored rate rows and
 * writes the accepted ones. FetchProposals() runs the chain FeedLines(), ParseExchangeRateFeed()
 * and ProposeRates(), none of which writes to the database. RunUnattended() applies the proposals
 * within the band and hands the others back. ApplyRates(), SetRate() and ApplyTypedRates() write
 * through RateWriter inside a transaction and bring the open rate list up to date after it. The
 * date and interval of updates live in the GLOBAL_CONFIG_DATA row named by OptionName.
 */
#include "banking/ExchangeRateUpdate.h"

#include "foundation/ApplicData.h"
#include "foundation/NetTransfer.h"
#include "foundation/Translate.h"
#include "ledger/ConflictRetry.h"
#include "ledger/MainDm.h"
#include "ledger/Shared.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <algorithm>
#include <QHash>
#include <QXmlStreamReader>

namespace ExchangeRateUpdate {
namespace {
constexpr int UsDollar = 840;
// Written when markUpdated() has to create the settings row; an existing interval is left as it
// is.
constexpr int DefaultInterval = 72;
// Counts the digits before and after the point; a number of 18 digits fits a signed 64-bit
// integer.
constexpr int MaxDigits = 18;
const char OptionName[] = "UpdatingXchngRate";

Field& field(const ClientDataSet& dataSet, const char* name)
{
    return dataSet.fieldByName(QString::fromLatin1(name));
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

AppError badRate(const QString& line)
{
    return AppError(TranslateMessageText(QStringLiteral("The rates document holds a rate that is not a number above 0: ")) + line);
}

// The rate text: digits with at most one point and at least one digit.
TFeedRate readRate(const QString& code, const QString& text, const QString& line)
{
    TFeedRate rate;
    rate.Code = code.toUpper();
    rate.Line = line;
    // The point is left out of the digits and kept as a scale: "12.50" gives Digits 1250 and Scale
    // 2, "5." gives 5 and 0.
    const qsizetype point = text.indexOf(u'.');
    if (text.count(u'.') > 1 || text.size() - (point < 0 ? 0 : 1) > MaxDigits || text == QStringLiteral("."))
        throw badRate(line);
    for (QChar c : text) {
        if (c != u'.')
            rate.Digits = rate.Digits * 10 + c.digitValue();
    }
    rate.Scale = point < 0 ? 0 : int(text.size() - point - 1);
    // Zero is refused here, because the rate later stands as a divisor in ratio().
    if (rate.Digits <= 0)
        throw badRate(line);
    return rate;
}

// numerator / denominator in ten-thousandths, both exact decimals.
Money ratio(const TFeedRate& numerator, const TFeedRate& denominator)
{
    // Both sides are scaled to integers so that the single rounding falls in divideRounded(). For
    // 0.9165 / 1.25 the top is 9165 * 10^6 and the bottom 125 * 10^4, which gives 7332, that is
    // 0.7332.
    __int128 top = numerator.Digits;
    __int128 bottom = denominator.Digits;
    for (int i = 0; i < denominator.Scale + Money::Decimals; ++i)
        top *= 10;
    for (int i = 0; i < numerator.Scale; ++i)
        bottom *= 10;
    return Money::fromRaw(std::int64_t(Money::divideRounded(top, bottom, Rounding::HalfEven)));
}

// Whether two rates of the document are the same number (0.9165 and
// 0.91650 are).
bool sameRate(const TFeedRate& a, const TFeedRate& b)
{
    __int128 left = a.Digits;
    __int128 right = b.Digits;
    // At most one of the two loops runs, bringing the number with fewer decimals to the scale of
    // the other: 9165 at scale 4 becomes 91650 at scale 5.
    for (int i = a.Scale; i < b.Scale; ++i)
        left *= 10;
    for (int i = b.Scale; i < a.Scale; ++i)
        right *= 10;
    return left == right;
}

AppError refusedLine(const char* english, const QString& line)
{
    return AppError(TranslateMessageText(QString::fromLatin1(english)) + line);
}

// Each ISO code of the country-currency list with its numeric id and name.
struct TListedCurrency {
    int IsoId = 0;
    QString Name;
};
QHash<QString, TListedCurrency> listedCurrencies()
{
    QHash<QString, TListedCurrency> listed;
    ClientDataSet& list = *dmMain->cdsContCurrData;
    const Field& idField = field(list, "CURR_ID");
    const Field& codeField = field(list, "CURR_CODE");
    const Field& nameField = field(list, "CURR_NAME");
    for (list.first(); !list.eof(); list.next()) {
        const int id = idField.asInteger();
        // Rows without a positive id are passed over; a code listed twice keeps its last row.
        // Codes are upper-cased as readRate() does, or the lookup in ProposeRates() would miss
        // them.
        if (id > 0)
            listed.insert(codeField.asString().trimmed().toUpper(), {id, nameField.asString()});
    }
    return listed;
}

int companyIsoId()
{
    const int iso = GetCurrencyIsoId(field(*dmMis->cdsCompany, "CURRENCY_ID").asInteger());
    if (iso == 0)
        throw AppError(TranslateMessageText(QStringLiteral("Company currency was not found")));
    return iso;
}

// Each currency's name by its numeric id: the first the list gives it.
QHash<int, QString> namesByIso(const QHash<QString, TListedCurrency>& listed)
{
    QHash<int, QString> names;
    for (const TListedCurrency& c : listed)
        if (!names.contains(c.IsoId))
            names.insert(c.IsoId, c.Name);
    return names;
}

QString nameOfIso(const QHash<int, QString>& names, int iso)
{
    const auto found = names.constFind(iso);
    return found != names.constEnd() ? *found : QString::number(iso);
}

QVariant currentEmployee()
{
    const ClientDataSet& employee = *dmMis->cdsCurEmp;
    // With no employee row the value is null, and the rate is written with a null employee.
    if (!employee.active() || employee.isEmpty())
        return {};
    return field(employee, "EMPLOYEE_ID").value();
}

// The rate rows of one transaction, each through the book's procedure that
// writes its audit line with it, prepared once and run with new values for
// every rate.
class RateWriter {
public:
    RateWriter(DbConnection& connection, int transaction, const QVariant& employee)
        : m_set(connection, QStringLiteral("EXECUTE PROCEDURE SET_EXCHANGE_RATE (:ISO, :R, :E)"))
    {
        // The statement joins the caller's transaction, so a writer must not outlive it; a retried
        // transaction builds a new one.
        m_set.setTransaction(transaction);
        // Parameters go by position: 0 the currency, 1 the rate, 2 the employee, which stays bound
        // for the writer's life.
        m_set.setParamAt(2, employee);
    }

    void write(const TRateProposal& rate)
    {
        m_set.setParamAt(0, rate.IsoId);
        m_set.setParamAt(1, QVariant::fromValue(rate.NewRate));
        m_set.execute();
    }

private:
    DbQuery m_set;
};

void markUpdated(DbConnection& connection, int transaction, const QDate& today)
{
    QVariantMap params{{QStringLiteral("D"), QString::fromLatin1(OptionName)}, {QStringLiteral("S"), toDayNumber(today)}};
    // No row updated means the settings row does not exist yet, and it is then inserted with the
    // default interval.
    if (connection.execute(QStringLiteral("UPDATE GLOBAL_CONFIG_DATA SET STATUS = :S WHERE DESCRIPTION = :D"), params, transaction)
        > 0)
        return;
    params.insert(QStringLiteral("G"), DefaultInterval);
    connection.execute(QStringLiteral("INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES (:D, :S, :G)"), params,
                       transaction);
}

// The list is read again now when a screen shows it, else at its next use:
// a run of updates reads the rate list once for each proposal, not once
// more after each apply.
void refreshDataSet(ClientDataSet* dataSet)
{
    if (dataSet)
        dataSet->refreshOnNextUse();
}

// The rates just committed put into the open rate list by their currency;
// a list that cannot take them so (a row made, changes of its own) is read
// again as refreshDataSet() reads it.
void putWrittenRates(const QList<TRateProposal>& written)
{
    ClientDataSet* list = dmMain->cdsXchngRates;
    if (!list)
        return;
    std::vector<std::pair<qint64, QVariant>> values;
    values.reserve(size_t(written.size()));
    for (const TRateProposal& rate : written) {
        // One new row is enough to have the whole list read again, as there is no row in it to
        // take the value.
        if (!rate.RowExists) {
            refreshDataSet(list);
            return;
        }
        values.emplace_back(rate.IsoId, QVariant::fromValue(rate.NewRate));
    }
    if (!values.empty() && !list->refreshValuesByKey(QStringLiteral("ISO_CURR_ID"), QStringLiteral("XCHNG_RATE"), values))
        refreshDataSet(list);
}
}

bool TRateProposal::InBand() const
{
    // A missing row or a stored rate of 0 gives nothing to measure against, so the proposal counts
    // as outside and needs a person's consent.
    if (!RowExists || OldRate.raw() <= 0)
        return false;
    // Compared in whole numbers, bounds included. With BandPercent 20 and a stored 1.0000 (raw
    // 10000), a new 1.2000 gives 2000 * 100 = 200000 against 10000 * 20 = 200000 and is in; 1.2001
    // is out.
    return (NewRate - OldRate).abs().raw() * 100 <= OldRate.raw() * BandPercent;
}

QList<TRateProposal> OutOfBand(const QList<TRateProposal>& rates)
{
    QList<TRateProposal> outside;
    for (const TRateProposal& rate : rates)
        if (!rate.InBand() && !(rate.RowExists && rate.NewRate == rate.OldRate))
            outside << rate;
    return outside;
}

bool ConfirmOutOfBand(const QList<TRateProposal>& rates)
{
    const QList<TRateProposal> outside = OutOfBand(rates);
    if (outside.isEmpty())
        return true;
    QString text = TranslateMessageText(QStringLiteral("These rates moved more than 20% from the stored ones, or are new:"));
    for (const TRateProposal& rate : outside)
        text += u'\n' + rate.Name + QStringLiteral(": ") + rate.OldRate.toString() + QStringLiteral(" -> ") + rate.NewRate.toString();
    text += u'\n' + TranslateMessageText(QStringLiteral("Apply all the rates?"));
    return Dialogs::instance().askYesNo({}, text);
}

QStringList FeedLines(const QByteArray& body)
{
    QXmlStreamReader xml(body);
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters())
            text += xml.text();
    }
    // A body that is not well-formed XML is read as plain text from its start, and what was
    // gathered before the error is dropped.
    if (xml.hasError())
        text = QString::fromUtf8(body);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.split(u'\n');
}

QList<TFeedRate> ParseExchangeRateFeed(const QStringList& lines)
{
    QList<TFeedRate> rates;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || !(line.back().isDigit() || line.back() == u'.'))
            continue;
        // Walks back from the end over digits and points; the three characters before them must be
        // the code. In "Euro EUR0.9165" start stops at the first 0 and the code is EUR, while "EUR
        // 0.9165" is passed over because the space falls into the code.
        qsizetype start = line.size();
        while (start > 0 && (line.at(start - 1).isDigit() || line.at(start - 1) == u'.'))
            --start;
        if (start < 3)
            continue;
        const QString code = line.mid(start - 3, 3);
        if (!std::all_of(code.begin(), code.end(), isAsciiLetter))
            continue;
        rates << readRate(code, line.mid(start), line);
    }
    return rates;
}

namespace {
// The company currency's units per unit of the line's currency; one that
// rounds to nothing is refused with its line.
Money derivedRate(const TFeedRate& companyRate, const TFeedRate& rate)
{
    const Money derived = ratio(companyRate, rate);
    if (derived.raw() == 0)
        throw refusedLine("The rates document gives a rate that rounds to 0.0000; no rate was changed: ", rate.Line);
    return derived;
}

// The document's figures are taken as units per dollar, so the dollar itself is the number 1 and
// its rate comes out as the company currency's own figure.
Money dollarRate(const TFeedRate& companyRate)
{
    TFeedRate dollar{QStringLiteral("USD"), 1, 0, companyRate.Line};
    return derivedRate(companyRate, dollar);
}
}

QList<TRateProposal> ProposeRates(const QList<TFeedRate>& feed)
{
    const QHash<QString, TListedCurrency> listed = listedCurrencies();
    const int company = companyIsoId();
    // Stays 1 when the company currency is the dollar and the document does not list it; for
    // another company currency the check below demands a listed rate before this one is used.
    TFeedRate companyRate{QStringLiteral("USD"), 1, 0};
    QHash<int, TFeedRate> byIso;
    for (const TFeedRate& rate : feed) {
        const auto found = listed.constFind(rate.Code);
        if (found == listed.constEnd())
            continue;
        // The same number given twice passes, also with different trailing zeros; two different
        // numbers leave no way to choose and stop the update.
        const auto earlier = byIso.constFind(found->IsoId);
        if (earlier != byIso.constEnd() && !sameRate(*earlier, rate))
            throw refusedLine("The rates document gives one currency two rates; no rate was changed: ", rate.Line);
        byIso.insert(found->IsoId, rate);
        if (found->IsoId == company)
            companyRate = rate;
    }
    // An empty document, an error page or one of other rates must not pass
    // for an update that found every rate as stored.
    if (byIso.isEmpty())
        throw AppError(TranslateMessageText(QStringLiteral("The rates document lists no exchange rate; no rate was changed")));
    if (company != UsDollar && !byIso.contains(company))
        throw AppError(TranslateMessageText(QStringLiteral("The rates document does not list the company currency; no rate was changed")));

    const QHash<int, QString> names = namesByIso(listed);
    QList<TRateProposal> proposals;
    bool dollarSeen = false;
    ClientDataSet& rates = *dmMain->cdsXchngRates;
    const Field& isoField = field(rates, "ISO_CURR_ID");
    const Field& rateField = field(rates, "XCHNG_RATE");
    for (rates.first(); !rates.eof(); rates.next()) {
        const int iso = isoField.asInteger();
        TRateProposal proposal;
        proposal.IsoId = iso;
        proposal.OldRate = moneyOf(rateField.value());
        // The order of these tests counts: the company currency is fixed at 1 before the dollar is
        // tried, so a dollar company gets 1. For a EUR company with EUR 0.92 and GBP 0.80 in the
        // document, the GBP row gets 0.92 / 0.80 = 1.1500 and the dollar 0.9200.
        if (iso == company)
            proposal.NewRate = Money::fromInt(1);
        else if (iso == UsDollar)
            proposal.NewRate = dollarRate(companyRate);
        else if (byIso.contains(iso))
            proposal.NewRate = derivedRate(companyRate, byIso.value(iso));
        else
            continue;
        dollarSeen = dollarSeen || iso == UsDollar;
        proposal.Name = nameOfIso(names, iso);
        proposals << proposal;
    }
    // The dollar need not have a rate row; it is then proposed as a new one, which InBand() never
    // accepts.
    if (!dollarSeen) {
        TRateProposal dollar;
        dollar.IsoId = UsDollar;
        dollar.Name = nameOfIso(names, UsDollar);
        dollar.NewRate = dollarRate(companyRate);
        dollar.RowExists = false;
        proposals << dollar;
    }
    return proposals;
}

int ApplyRates(const QList<TRateProposal>& rates, const QDate& today)
{
    DbConnection& connection = dmMis->sqlConn;
    const QVariant employee = currentEmployee();
    QList<TRateProposal> written;
    RunInRetriedTransaction(connection, [&](int transaction) {
        // The body may run more than once, so rates noted by an attempt that was rolled back are
        // forgotten.
        written.clear();
        RateWriter writer(connection, transaction, employee);
        for (const TRateProposal& rate : rates) {
            // Unchanged rates are passed over, so they get no audit line and are not counted in
            // the result.
            if (rate.RowExists && rate.NewRate == rate.OldRate)
                continue;
            writer.write(rate);
            written << rate;
        }
        // The date is set even when no rate changed, in the same transaction as the rates.
        markUpdated(connection, transaction, today);
    });
    putWrittenRates(written);
    refreshDataSet(dmMis->cdsGlobalConfigData);
    return int(written.size());
}

void SetRate(int isoId, Money rate)
{
    if (rate.raw() <= 0)
        throw AppError(TranslateMessageText(QStringLiteral("The number is not correct")));
    TRateProposal change;
    change.IsoId = isoId;
    change.NewRate = rate;
    const QVariant stored = dmMain->cdsXchngRates->opened().lookup(QStringLiteral("ISO_CURR_ID"), isoId, QStringLiteral("XCHNG_RATE"));
    change.OldRate = moneyOf(stored);
    try {
        RunInRetriedTransaction(dmMis->sqlConn,
                                [&](int transaction) { RateWriter(dmMis->sqlConn, transaction, currentEmployee()).write(change); });
    } catch (const AppError& error) {
        throw AppError(TranslateMessageText(QStringLiteral("Failed to change the exchange rate")) + u'\n' + error.message());
    }
    putWrittenRates({change});
}

int ApplyTypedRates()
{
    ClientDataSet& list = *dmMain->cdsXchngRates;
    if (list.state() != DataSetState::Browse)
        list.post();
    QList<TRateProposal> typed;
    const Field& iso = field(list, "ISO_CURR_ID");
    const Field& rate = field(list, "XCHNG_RATE");
    // Copied before the walk, since iso follows the cursor and would no longer give the user's row
    // afterwards.
    const QVariant current = iso.value();
    for (list.first(); !list.eof(); list.next()) {
        if (list.updateStatus() != UpdateStatus::Modified || !rate.changed())
            continue;
        TRateProposal change;
        change.IsoId = iso.asInteger();
        change.OldRate = moneyOf(rate.oldValue());
        change.NewRate = moneyOf(rate.value());
        // Thrown before anything is written, with the cursor left on the refused row and the typed
        // rates still pending.
        if (change.NewRate.raw() <= 0)
            throw AppError(TranslateMessageText(QStringLiteral("The number is not correct")));
        typed << change;
    }
    list.locate(QStringLiteral("ISO_CURR_ID"), current);
    {
        DbTransactionScope scope(dmMis->sqlConn);
        RateWriter writer(dmMis->sqlConn, scope.id(), currentEmployee());
        for (const TRateProposal& change : std::as_const(typed))
            writer.write(change);
        scope.commit();
    }
    // The typed changes are already stored by the procedure, so they leave the change log before
    // the list takes the values as stored ones; on a failed write this line is not reached and
    // they stay typed.
    list.cancelUpdates();
    putWrittenRates(typed);
    return int(typed.size());
}

TUpdateSchedule UpdateSchedule()
{
    TUpdateSchedule schedule;
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT STATUS, ST_GROUP FROM GLOBAL_CONFIG_DATA WHERE DESCRIPTION = :D"));
    query.setParam(QStringLiteral("D"), QString::fromLatin1(OptionName));
    query.open();
    if (!query.eof()) {
        // A STATUS of 0, as SaveInterval() inserts it, means no update has been recorded, and
        // LastUpdate keeps its default.
        if (query.value(0).toInt() > 0)
            schedule.LastUpdate = fromDayNumber(query.value(0).toInt());
        schedule.IntervalDays = query.value(1).toInt();
    }
    return schedule;
}

void SaveInterval(int days)
{
    if (days < 1 || days > 32767)
        throw AppError(TranslateMessageText(QStringLiteral("The number is not correct")));
    DbConnection& connection = dmMis->sqlConn;
    QVariantMap params{{QStringLiteral("D"), QString::fromLatin1(OptionName)}, {QStringLiteral("G"), days}};
    RunInRetriedTransaction(connection, [&](int transaction) {
        // An interval saved before the first update creates the row with STATUS 0; otherwise the
        // date of the last update is left as it is.
        if (connection.execute(QStringLiteral("UPDATE GLOBAL_CONFIG_DATA SET ST_GROUP = :G WHERE DESCRIPTION = :D"), params, transaction)
            == 0)
            connection.execute(QStringLiteral("INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES (:D, 0, :G)"),
                               params, transaction);
    });
    refreshDataSet(dmMis->cdsGlobalConfigData);
}

bool RateEditingIsAllowed()
{
    if (CurUserIsDbAdmin || CurUserIsDepHead || CurUserIsBranchManager)
        return true;
    const ClientDataSet& employee = *dmMis->cdsCurEmp;
    return employee.active() && !employee.isEmpty() && field(employee, "SECURITY_LEVEL").asInteger() > 1;
}

QString FeedAddress()
{
    return ApplicData::SettingsStore().readString(QStringLiteral("EXCHANGE_RATES"), QStringLiteral("FeedAddress")).trimmed();
}

void SetFeedAddress(const QString& address)
{
    ApplicData::SettingsStore().writeString(QStringLiteral("EXCHANGE_RATES"), QStringLiteral("FeedAddress"), address.trimmed());
}

QList<TRateProposal> FetchProposals()
{
    const QString address = FeedAddress();
    if (address.isEmpty())
        throw AppError(TranslateMessageText(QStringLiteral("The address of the exchange rates document is not set")));
    const QByteArray body = NetTransfer::fetchToMemory(address, MaxFeedBytes);
    return ProposeRates(ParseExchangeRateFeed(FeedLines(body)));
}

TUnattendedRun RunUnattended(const QDate& today)
{
    TUnattendedRun run;
    // Returns without a message and with run as constructed; RunOnRequest() tests the same two
    // conditions itself to give the reason.
    if (!RateEditingIsAllowed() || FeedAddress().isEmpty())
        return run;
    run.Ran = true;
    QList<TRateProposal> inBand;
    for (const TRateProposal& rate : FetchProposals()) {
        // Held rates are not written: new currencies, stored rates of 0 and moves beyond the band
        // wait for a person. The date is still marked when nothing but held rates came back.
        if (rate.InBand() || (rate.RowExists && rate.NewRate == rate.OldRate))
            inBand << rate;
        else
            run.Held << rate;
    }
    run.Applied = ApplyRates(inBand, today);
    return run;
}

namespace {
void showNotUpdated(const QString& cause)
{
    Dialogs::instance().showMessage(DialogKind::Error, {},
                                    TranslateMessageText(QStringLiteral("The exchange rates were not updated")) + u'\n' + cause);
}

// Runs the unattended update and shows its failure or the rates it held;
// false when it failed.
bool runAndShow(const QDate& today, TUnattendedRun& run)
{
    try {
        run = RunUnattended(today);
    } catch (const AppError& error) {
        showNotUpdated(error.message());
        return false;
    }
    if (run.Held.isEmpty())
        return true;
    QString text = TranslateMessageText(
        QStringLiteral("These rates moved more than 20% and were kept; open the rate table to apply them:"));
    for (const TRateProposal& rate : std::as_const(run.Held))
        text += u'\n' + rate.Name + QStringLiteral(": ") + rate.OldRate.toString() + QStringLiteral(" -> ")
                + rate.NewRate.toString();
    Dialogs::instance().showMessage(DialogKind::Warning, {}, text);
    return true;
}
}

void RunAtStartup(const QDate& today)
{
    TUnattendedRun run;
    // The result is dropped because runAndShow() has already shown a failure or the held rates;
    // without these the start stays silent.
    runAndShow(today, run);
}

void RunOnRequest(const QDate& today)
{
    if (!RateEditingIsAllowed())
        return showNotUpdated(TranslateMessageText(QStringLiteral("You are not allowed to change the exchange rates")));
    if (FeedAddress().isEmpty())
        return showNotUpdated(TranslateMessageText(QStringLiteral("The address of the exchange rates document is not set")));
    TUnattendedRun run;
    // On failure the error was already shown, so the count appears only after a run that went
    // through, possibly as 0.
    if (runAndShow(today, run))
        Dialogs::instance().showMessage(DialogKind::Information, {},
                                        TranslateMessageText(QStringLiteral("Exchange rates changed: %1")).arg(run.Applied));
}

}

#pragma once

#include "platform/core/Money.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The exchange-rate table's refresh from the daily document of the rates of
// all currencies against the US dollar: fetched over HTTPS from the address
// the settings hold, read as text lines, turned into proposed rates of the
// company's rate rows (units of the company currency per unit of each
// currency) and applied in one transaction with an audit row per changed
// rate. Runs without a window: the rate table form and the main window's
// start-up both call it.
namespace ExchangeRateUpdate {

// The largest document accepted.
inline constexpr qint64 MaxFeedBytes = 1024 * 1024;
// A rate moving more than this share of its stored value (in percent) is
// held back from the unattended run.
inline constexpr int BandPercent = 20;

// One line's reading: the ISO code and the rate as written (units of that
// currency per US dollar), an exact decimal Digits / 10^Scale.
struct TFeedRate {
    QString Code;
    qint64 Digits = 0;
    int Scale = 0;
    QString Line; // the document's line, trimmed, for a refusal to name
};

// The document's text as lines: the text content of a well-formed XML
// document, else the body itself as UTF-8 text.
QStringList FeedLines(const QByteArray& body);

// Each line that ends in a three-letter code directly followed by the rate
// (digits with at most one point, read in the C locale); other lines are
// skipped. A rate that does not read as a number, or is not above 0, stops
// the reading with AppError naming the line.
QList<TFeedRate> ParseExchangeRateFeed(const QStringList& lines);

struct TRateProposal {
    int IsoId = 0;
    QString Name;      // the currency's name in the country-currency list
    Money OldRate;     // as stored (0 for a row still to be made)
    Money NewRate;
    bool RowExists = true;
    // Within BandPercent of a stored rate above 0.
    bool InBand() const;
};

// The rates the document gives the rate rows of dmMain->cdsXchngRates: every
// row whose currency the document lists, the company currency's at 1 and the
// US dollar's (made when missing) at the company currency's rate against the
// dollar. A document that lists no currency of the country-currency list
// raises "The rates document lists no exchange rate; no rate was changed";
// a company currency the document does not list, other than the US dollar,
// raises "The rates document does not list the company currency; no rate
// was changed". A currency listed on two lines (two countries sharing it)
// must have one rate: two rates raise "The rates document gives one
// currency two rates; no rate was changed: " with the second line. A rate
// that comes to less than 0.0001 of the company currency raises "The rates
// document gives a rate that rounds to 0.0000; no rate was changed: " with
// its line.
QList<TRateProposal> ProposeRates(const QList<TFeedRate>& feed);

// Applies the proposals whose rate differs from the stored one, each with
// its AUDIT_LOG row, and moves the option row "UpdatingXchngRate" (STATUS
// := today, made with an interval of 72 days when missing), all in one
// transaction or none. Refreshes the rate dataset. Returns the rates changed.
int ApplyRates(const QList<TRateProposal>& rates, const QDate& today);

// The proposals marked "!" in the rate table that would change a rate:
// those outside the band, and rows still to be made.
QList<TRateProposal> OutOfBand(const QList<TRateProposal>& rates);
// Asks, through the dialog seam, before rates outside the band are applied
// ("These rates moved more than 20% from the stored ones, or are new. Apply
// all the rates?" with each of them named): true when there is none or the
// user answers Yes.
bool ConfirmOutOfBand(const QList<TRateProposal>& rates);

// The option row "UpdatingXchngRate" as stored: the day of the last update
// (invalid when never) and the days between updates (72 when missing).
struct TUpdateSchedule {
    QDate LastUpdate;
    int IntervalDays = 72;
};
TUpdateSchedule UpdateSchedule();
// Stores the days between updates (1 to 32767, else AppError "The number is
// not correct"); the day of the last update stays.
void SaveInterval(int days);

// A rate set by hand on the currency's record: the rate row of isoId takes
// rate (above 0, else "The number is not correct") with its audit row, in
// one transaction; the day of the last update stays. A row the database
// refuses raises "Failed to change the exchange rate" with its reason.
void SetRate(int isoId, Money rate);

// The rates typed into the rate list (dmMain->cdsXchngRates, a pending
// edit posted first), each written with its audit row, in one transaction
// or none; a typed rate not above 0 raises "The number is not correct" and
// nothing is written. The list then drops its changes and shows the rates
// written. Returns how many.
int ApplyTypedRates();

// The user may change the rate table: a SECURITY_LEVEL above 1, the head of
// his department, the branch manager or the database administrator.
bool RateEditingIsAllowed();

// The document's address (an https address; empty when not set).
QString FeedAddress();
void SetFeedAddress(const QString& address);

// Fetches the document at FeedAddress() (not set: AppError) and proposes
// its rates.
QList<TRateProposal> FetchProposals();

struct TUnattendedRun {
    bool Ran = false;             // the user may edit and an address is set
    int Applied = 0;
    QList<TRateProposal> Held;    // outside the band, left as stored
};
// The start-up's update: nothing for a user without the edit right or when
// no address is set; otherwise the in-band rates are applied and the others
// held for the user to see.
TUnattendedRun RunUnattended(const QDate& today);
// RunUnattended as the main window's start-up runs it: a failure is shown
// with its cause and changes nothing; held rates are listed for the user.
void RunAtStartup(const QDate& today);
// The update as a user asks for it (the period closing check list): as
// RunAtStartup, but a user without the edit right ("You are not allowed to
// change the exchange rates") or a missing address is told so, and a run
// that went through says how many rates it changed.
void RunOnRequest(const QDate& today);

}

#pragma once

#include <QDate>
#include <QList>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class ClientDataSet;
class DataSetProvider;
class DataSource;
class DBLookupComboBox;
class QCheckBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class SqlDataSet;

// The shared state of the report frames, alive for the whole run: the
// window of the last print (fiscal year as the day number of its start, the
// end dates of the first and last period), the bar the report lists step
// while they open, and the kinds of the figures the account and party lists
// work out (GlReportKind: 1 opening balances, 2 balances and budgets;
// PartyReportKind: 1 invoice/payment analysis, 2 overdue invoices, 3 aged
// balances, 4 statement or check register; 0 none).
struct TReportWindow {
    int FiscalYear = 0;
    QDate FromPeriod;
    QDate ToPeriod;
    QProgressBar* ProgressBar = nullptr;
    int GlReportKind = 0;
    int PartyReportKind = 0;
};
extern TReportWindow ReportWindow;

// The report kinds, set by the choosers and by each frame for the report
// it prints, and handed to the lists of the data modules.
void SetGlReportKind(int Kind);
void SetPartyReportKind(int Kind);

// The base of the report parameter frames: the design size the hosts fit
// (FrameWi, FrameHi), a frame never refuses to close, and the steps every
// frame's print shares. The choices of the period, party and account boxes
// live in dmReport->cdsDbLuCom (Key10 and Key11 the end dates of the from
// and to periods, Key1 the party or branch, key2 the account), so a choice
// carries over to the next frame.
class TfrReportFrame : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int FrameHi MEMBER FrameHi)
    Q_PROPERTY(int FrameWi MEMBER FrameWi)

public:
    explicit TfrReportFrame(QWidget* AOwner);
    ~TfrReportFrame() override;

    int FrameHi = 0;
    int FrameWi = 0;

    Q_INVOKABLE bool OkToClose() { return true; }

protected:
    // Records FrameWi and FrameHi from the frame's size hint; in Arabic mode
    // first translates the frame and lays it out right to left, unless
    // Translate is false. Members call it last in their constructor.
    void FinishCreate(bool Translate = true);

    // The shared choice record and the period list of the shown fiscal year.
    DataSource* Choices();
    DataSource* Periods();
    // A period box bound to the choice record's Key ("Key10", "Key11").
    DBLookupComboBox* MakePeriodBox(const char* Key);
    // A box bound to the choice record's Key listing ListSet (key KeyField,
    // shown ListField).
    DBLookupComboBox* MakeLookupBox(const char* Key, ClientDataSet* ListSet, const char* KeyField,
                                    const char* ListField);
    // The choice record's value of Key (a date or an integer).
    static QDate ChosenDate(const char* Key);
    static int ChosenInteger(const char* Key);

    // Defaults: D1 both period boxes at the accounts' active posting period,
    // else the period of today in the current fiscal year; D2 period 1 of the
    // current fiscal year and the period of today; D3 the start of the
    // current fiscal year.
    static void DefaultPostingPeriod();
    static void DefaultYearToDate();
    static QDate CurrentFiscalYearStart();

    // The period / entry-date mode switch: ticking one check box enables its
    // boxes and clears the other; clearing it disables them.
    static void ConnectModeSwitch(QCheckBox* Period, QCheckBox* Date, const QList<QWidget*>& PeriodBoxes,
                                  const QList<QWidget*>& DateBoxes);
    // A check box that enables Box while ticked.
    static void ConnectEnabling(QCheckBox* Check, QWidget* Box);
    // A frame's title line: bold, larger, centred.
    QLabel* MakeTitle(const char* Text);
    // A date picker with its calendar, named Name.
    QDateEdit* MakeDatePicker(const QDate& Date, const char* Name);

    // The window of the print: the fiscal year and the two period end dates,
    // handed to the lists of the data modules.
    static void SetWindow(int FiscalYear, const QDate& FromPeriod, const QDate& ToPeriod);
    // Opens a list whose computed columns step Bar (step 0 at first: the
    // first row makes the record count its maximum); the bar is handed back
    // as soon as the list is open, also on an error.
    static void OpenWithProgress(QProgressBar* Bar, const std::function<void()>& Open);
    // Fills List from Statement over Query through a provider of the frame's
    // own (freed at the end of the print); Statement empty keeps the query's
    // own. Params: the statement's named parameters.
    void FillList(ClientDataSet& List, SqlDataSet& Query, const QString& Statement, const QVariantMap& Params = {});

    // Runs Prepare, then the report Name of the open project under the run
    // protocol; afterwards, also on an error, runs Finally, closes CloseAfter
    // and frees the print's providers, last first, with the project closed
    // and Reporting false. An error is shown by the application's error
    // display.
    void Print(const std::function<void()>& Prepare, const QString& Name, const QList<ClientDataSet*>& CloseAfter,
               const std::function<void()>& Finally = {});
    // The same around Run, which selects and runs its reports itself (each
    // run clearing the parameters of the one before).
    void PrintRuns(const std::function<void()>& Run, const QList<ClientDataSet*>& CloseAfter,
                   const std::function<void()>& Finally = {});

private:
    void freeProviders();

    DataSource* m_choices = nullptr;
    DataSource* m_periods = nullptr;
    std::vector<std::pair<ClientDataSet*, std::unique_ptr<DataSetProvider>>> m_providers;
};

// The empty member: the program's picture only, shown while no report is
// chosen.
class TfrRepBackGround : public TfrReportFrame {
    Q_OBJECT
public:
    explicit TfrRepBackGround(QWidget* AOwner);

protected:
    void paintEvent(QPaintEvent* event) override;
};

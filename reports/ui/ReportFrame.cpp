/*
 * Carries the steps that the report parameter frames share: bound choice boxes, default periods,
 * linked check boxes, list filling and the print run itself. Settings for a print go into the
 * global ReportWindow, and shareWindow copies them to the ledger and sales modules, whose lists
 * read them while opening. A frame therefore sets kind and window before it opens a list.
 * PrintRuns encloses the whole run and undoes it in a fixed order, on success and on error alike.
 */
#include "reports/ui/ReportFrame.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "foundation/ui/ProgramIcon.h"
#include "foundation/ui/TranslateUi.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/report/ReportProject.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "reports/RptShared.h"
#include "reports/ReportParams.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>

TReportWindow ReportWindow;

namespace {
// The bar's own step: 0 until the first computed row makes the list's
// record count its maximum.
constexpr char BarStep[] = "ReportBarStep";

// The first call after a reset takes RecordCount as the maximum; later calls ignore it and just
// add one. With 50 rows the first call sets the maximum to 50 and the value to 1, and the fiftieth
// fills the bar. A bar without the property reads as step 0, and no bar means nothing to do.
void stepBar(int RecordCount)
{
    QProgressBar* bar = ReportWindow.ProgressBar;
    if (!bar)
        return;
    if (bar->property(BarStep).toInt() == 0) {
        bar->setMaximum(RecordCount);
        bar->setValue(0);
        bar->setProperty(BarStep, 1);
    }
    bar->setValue(bar->value() + 1);
}

// Hands the window and the kinds to the lists that work out figures.
void shareWindow()
{
    // Either module may be absent, and is then skipped. Values are copied, not referenced, so each
    // change to ReportWindow needs another call before the lists see it.
    if (dmMain) {
        auto& list = dmMain->AccountListReport;
        list.Mode = ReportWindow.GlReportKind;
        list.FiscalYear = ReportWindow.FiscalYear;
        // Opening balances belong to the start of the window, other kinds to its end. For a window
        // from January to March, kind 1 gets January's end date and kind 2 gets March's.
        list.Period = ReportWindow.GlReportKind == 1 ? ReportWindow.FromPeriod : ReportWindow.ToPeriod;
        list.Progress = ReportWindow.ProgressBar ? std::function<void(int)>(stepBar) : nullptr;
    }
    if (dmSales) {
        dmSales->ReportPage = ReportWindow.PartyReportKind;
        dmSales->ReportFiscalYear = ReportWindow.FiscalYear;
        dmSales->ReportFirstDate = ReportWindow.FromPeriod;
        dmSales->ReportSecondDate = ReportWindow.ToPeriod;
        if (ReportWindow.ProgressBar) {
            // The bar is looked up when the callback runs, not captured, so a bar already handed
            // back is never touched. The step test lets only the first start after a reset set the
            // maximum.
            dmSales->ReportProgressStart = [](int count) {
                if (QProgressBar* bar = ReportWindow.ProgressBar; bar && bar->property(BarStep).toInt() == 0) {
                    bar->setMaximum(count);
                    bar->setValue(0);
                    bar->setProperty(BarStep, 1);
                }
            };
            // The 0 is harmless only because the start callback has already set the maximum and
            // the step mark. Without that start, 0 would become the maximum and Qt would show a
            // busy indicator.
            dmSales->ReportProgressStep = [] { stepBar(0); };
        } else {
            dmSales->ReportProgressStart = nullptr;
            dmSales->ReportProgressStep = nullptr;
        }
    }
}
}

void SetGlReportKind(int Kind)
{
    ReportWindow.GlReportKind = Kind;
    shareWindow();
}

void SetPartyReportKind(int Kind)
{
    ReportWindow.PartyReportKind = Kind;
    shareWindow();
}

TfrReportFrame::TfrReportFrame(QWidget* AOwner)
    : QWidget(AOwner)
{
}

TfrReportFrame::~TfrReportFrame() = default;

void TfrReportFrame::FinishCreate(bool Translate)
{
    // Its date pickers write dates as every screen does, in English too.
    SetDatePickerFormats(this);
    if (Translate && ArabicMode) {
        QString font;
        SwitchFormLanguage(this, false, font);
        AfterLanguageSwitch(this);
    }
    // Measured after any translation, since the translated captions and layout can change the size
    // hint.
    const QSize size = sizeHint();
    FrameWi = size.width();
    FrameHi = size.height();
}

DataSource* TfrReportFrame::Choices()
{
    // Made on first use and owned by the frame, so the boxes bound to the choice record share one
    // source.
    if (!m_choices)
        m_choices = new DataSource(dmReport->cdsDbLuCom, this);
    return m_choices;
}

DataSource* TfrReportFrame::Periods()
{
    if (!m_periods)
        m_periods = new DataSource(dmMain->cdsPeriods, this);
    return m_periods;
}

DBLookupComboBox* TfrReportFrame::MakePeriodBox(const char* Key)
{
    auto* box = new DBLookupComboBox(this);
    box->setListSource(Periods());
    // The box shows the description but stores the period's end date, which is what ChosenDate
    // later reads back.
    box->setKeyField(QStringLiteral("END_DATE"));
    box->setListField(QStringLiteral("DESCRIPTION"));
    box->setDataSource(Choices());
    box->setDataField(QString::fromLatin1(Key));
    return box;
}

DBLookupComboBox* TfrReportFrame::MakeLookupBox(const char* Key, ClientDataSet* ListSet, const char* KeyField,
                                                const char* ListField)
{
    auto* box = new DBLookupComboBox(this);
    // The box owns its list source, so the two are destroyed together.
    box->setListSource(new DataSource(ListSet, box));
    box->setKeyField(QString::fromLatin1(KeyField));
    box->setListField(QString::fromLatin1(ListField));
    box->setDataSource(Choices());
    box->setDataField(QString::fromLatin1(Key));
    return box;
}

QDate TfrReportFrame::ChosenDate(const char* Key)
{
    const Field& field = dmReport->cdsDbLuCom->fieldByName(QString::fromLatin1(Key));
    // A null choice comes back as an invalid QDate, which callers can tell apart with isValid.
    return field.isNull() ? QDate() : field.asDate();
}

int TfrReportFrame::ChosenInteger(const char* Key)
{
    return dmReport->cdsDbLuCom->fieldByName(QString::fromLatin1(Key)).asInteger();
}

namespace {
void setChoices(const QDate& From, const QDate& To)
{
    ClientDataSet& choices = *dmReport->cdsDbLuCom;
    // Both keys are written into the current record, so an empty set is prepared before the edit
    // starts.
    if (choices.isEmpty())
        dmReport->CreateLookupKeyFields();
    choices.edit();
    choices.fieldByName(QStringLiteral("Key10")).setAsDate(From);
    choices.fieldByName(QStringLiteral("Key11")).setAsDate(To);
    choices.post();
}
}

void TfrReportFrame::DefaultPostingPeriod()
{
    // The ledger's own reading of the preference: a value that is no day
    // of a period counts as none chosen.
    const QDate period = dmMain->GetCurFiscalPeriod();
    setChoices(period, period);
}

void TfrReportFrame::DefaultYearToDate()
{
    setChoices(dmMain->GetPeriodDate(1), dmMain->GetPeriodOfAdate(QDate::currentDate()));
}

QDate TfrReportFrame::CurrentFiscalYearStart()
{
    return fromDayNumber(dmMain->GetCurFiscalYear());
}

void TfrReportFrame::ConnectModeSwitch(QCheckBox* Period, QCheckBox* Date, const QList<QWidget*>& PeriodBoxes,
                                       const QList<QWidget*>& DateBoxes)
{
    // Ticking Date enables DateBoxes and clears Period, whose own handler then disables
    // PeriodBoxes. The chain ends there, because clearing a box does not touch the other. Both can
    // be cleared by hand, which leaves both groups disabled.
    const auto follow = [](QCheckBox* own, QCheckBox* other, const QList<QWidget*>& boxes) {
        QObject::connect(own, &QCheckBox::toggled, own, [other, boxes](bool ticked) {
            for (QWidget* box : boxes)
                box->setEnabled(ticked);
            if (ticked)
                other->setChecked(false);
        });
    };
    follow(Period, Date, PeriodBoxes);
    follow(Date, Period, DateBoxes);
    Period->setChecked(true);
    Date->setChecked(false);
    // A check box that is already clear emits no toggled signal, so the handler cannot be relied
    // on to disable these at the start.
    for (QWidget* box : DateBoxes)
        box->setEnabled(false);
}

void TfrReportFrame::ConnectEnabling(QCheckBox* Check, QWidget* Box)
{
    // The signal reports changes only, so the initial state is applied by hand.
    Box->setEnabled(Check->isChecked());
    QObject::connect(Check, &QCheckBox::toggled, Box, &QWidget::setEnabled);
}

QLabel* TfrReportFrame::MakeTitle(const char* Text)
{
    auto* label = new QLabel(QString::fromLatin1(Text), this);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 3);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QDateEdit* TfrReportFrame::MakeDatePicker(const QDate& Date, const char* Name)
{
    auto* picker = new QDateEdit(Date, this);
    picker->setObjectName(QString::fromLatin1(Name));
    picker->setCalendarPopup(true);
    return picker;
}

void TfrReportFrame::SetWindow(int FiscalYear, const QDate& FromPeriod, const QDate& ToPeriod)
{
    ReportWindow.FiscalYear = FiscalYear;
    ReportWindow.FromPeriod = FromPeriod;
    ReportWindow.ToPeriod = ToPeriod;
    shareWindow();
}

void TfrReportFrame::OpenWithProgress(QProgressBar* Bar, const std::function<void()>& Open)
{
    // Declared before Open runs, so its destructor takes the bar away even when Open throws. The
    // second shareWindow is needed to remove the callbacks from the modules as well.
    struct HandBack {
        ~HandBack()
        {
            ReportWindow.ProgressBar = nullptr;
            shareWindow();
        }
    };
    // Resetting the mark lets a bar used for an earlier list take the new list's record count.
    Bar->setProperty(BarStep, 0);
    ReportWindow.ProgressBar = Bar;
    shareWindow();
    HandBack handBack;
    Open();
}

void TfrReportFrame::FillList(ClientDataSet& List, SqlDataSet& Query, const QString& Statement, const QVariantMap& Params)
{
    auto provider = std::make_unique<DataSetProvider>();
    provider->setDataSet(&Query);
    List.close();
    List.setProvider(provider.get());
    // Parameters left from an earlier fill are dropped, so only those in Params apply to this
    // statement.
    List.clearParams();
    Query.close();
    if (!Statement.isEmpty())
        Query.setSql(Statement);
    for (auto it = Params.begin(); it != Params.end(); ++it)
        List.setParam(it.key(), it.value());
    // Stored before the open, so that a failing open still leaves the provider where freeProviders
    // finds it.
    m_providers.emplace_back(&List, std::move(provider));
    List.open();
}

void TfrReportFrame::freeProviders()
{
    while (!m_providers.empty()) {
        auto& [list, provider] = m_providers.back();
        // Detaches the list before its provider is destroyed, but only if it still uses this one.
        // When a list was filled twice in one print, the later provider is detached first and the
        // earlier one is merely freed.
        if (list->provider() == provider.get())
            list->setProvider(nullptr);
        m_providers.pop_back();
    }
}

void TfrReportFrame::Print(const std::function<void()>& Prepare, const QString& Name,
                           const QList<ClientDataSet*>& CloseAfter, const std::function<void()>& Finally)
{
    PrintRuns(
        [&] {
            // Old parameters are cleared before Prepare sets its own; clearing later would lose
            // them. An exception in Prepare skips the run.
            ClearReportParamsIfPending();
            Prepare();
            FillReportHeaderFooter();
            RunReportWithEnglishResources(Name, QString());
        },
        CloseAfter, Finally);
}

void TfrReportFrame::PrintRuns(const std::function<void()>& Run, const QList<ClientDataSet*>& CloseAfter,
                               const std::function<void()>& Finally)
{
    struct CleanUp {
        TfrReportFrame* frame;
        const QList<ClientDataSet*>& lists;
        const std::function<void()>& finally;
        // The order matters: Finally runs while the lists are still open, and the lists close
        // before their providers go. Finally must not let an exception out, because a destructor
        // is noexcept by default and the program would end.
        ~CleanUp()
        {
            if (finally)
                finally();
            for (ClientDataSet* list : lists)
                list->close();
            frame->freeProviders();
            dmReport->Reporting = false;
            dmReport->RvProject->close();
        }
    };
    try {
        // Lives inside the try block, so the clean-up is complete before a handler shows the
        // error. AbortError ends the print silently; exceptions of unrelated types pass on to the
        // caller after the same clean-up.
        CleanUp cleanUp{this, CloseAfter, Finally};
        Run();
    } catch (const AbortError&) {
    } catch (const AppError& error) {
        ShowApplicationError(error);
    }
}

TfrRepBackGround::TfrRepBackGround(QWidget* AOwner)
    : TfrReportFrame(AOwner)
{
    setObjectName(QStringLiteral("TfrRepBackGround"));
    FinishCreate(false);
}

void TfrRepBackGround::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The picture takes three quarters of the shorter side, centred: in a frame of 400 by 200 it
    // is 150 square, placed at 125, 25.
    const int side = std::min(width(), height()) * 3 / 4;
    ProgramIcon().paint(&painter, QRect((width() - side) / 2, (height() - side) / 2, side, side));
}

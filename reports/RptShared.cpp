/*
 * Picks the report file for the printing language, prepares the shared project's parameters and
 * runs reports to the engine's own destination or to a file. The path is to name or open a family,
 * clear old parameters, fill in new ones, then run through RunReportProtocol, which closes the
 * project at the end. State is shared through dmReport's project and engine, OpenReportFamily and
 * ClearReportParamsPending, so one run's leftovers can reach the next. Texts follow the language
 * of the named file, and amounts in words are offered to the layouts as text functions.
 */
#include "reports/RptShared.h"

#include "foundation/ApplicData.h"
#include "foundation/ArabicLingualAmount.h"
#include "foundation/Globals.h"
#include "foundation/NumToWords.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportProject.h"
#include "platform/report/ReportRenderers.h"
#include "platform/report/ReportSystem.h"
#include "reports/ReportParams.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QFileInfo>

// Starts as 0, which is also the general-ledger family's number, so OpenLedgerFamily tests
// isOpen() as well before it trusts this value.
int OpenReportFamily = 0;
bool PrintingAborted = false;

QString ReportFamilyFile(const QString& Family)
{
    return ReportFamilyFileIn(Family, Globals::PrefRec.PrintJob.PrintingLanguage);
}

// Language 1 gives "ARB_" and 2 gives "ENG_", while 0 follows ArabicMode. Any other value gives an
// empty path, which NameReportFamilyFile reports as false.
QString ReportFamilyFileIn(const QString& Family, int PrintingLanguage)
{
    QString prefix;
    switch (PrintingLanguage) {
    case 0:
        prefix = ArabicMode ? QStringLiteral("ARB_") : QStringLiteral("ENG_");
        break;
    case 1:
        prefix = QStringLiteral("ARB_");
        break;
    case 2:
        prefix = QStringLiteral("ENG_");
        break;
    default:
        return {};
    }
    return ReportDefinitionPath(ApplicData::ReportsFolder(), prefix + Family);
}

QString ReportDefinitionPath(const QString& Folder, const QString& Name)
{
    // The dot is looked for in the last path part only, so a dot in a folder name does not pass
    // for an extension.
    const QString file = QFileInfo(Name).fileName().contains(u'.') ? Name : Name + QLatin1StringView(ReportDefinition::Extension);
    const QString packaged = ApplicData::PackageReportsFolder();
    // A file in Folder wins over the packaged one. When neither exists the path in Folder is
    // returned, so a caller must still check that the file is there. The extension serves this
    // lookup only; the result carries Name as it was given.
    if (!QFileInfo(Folder + file).isFile() && !packaged.isEmpty() && QFileInfo(packaged + file).isFile())
        return packaged + Name;
    return Folder + Name;
}

bool NameReportFamilyFile(const QString& Family)
{
    const QString file = ReportFamilyFile(Family);
    if (file.isEmpty())
        return false;
    dmReport->RvProject->close();
    dmReport->RvProject->setProjectFile(file);
    return true;
}

// Clears at most once per raised flag, so parameters set after the first call survive further
// calls until the flag is raised again.
void ClearReportParamsIfPending()
{
    if (!ClearReportParamsPending)
        return;
    dmReport->RvProject->clearParams();
    ClearReportParamsPending = false;
}

void ClearReportParams()
{
    dmReport->RvProject->clearParams();
    ClearReportParamsPending = false;
}

void SetReportParam(const char* Name, const QString& Value)
{
    dmReport->RvProject->setParam(QString::fromLatin1(Name), Value);
}

// Reads the language from the file named in the project rather than from the preference, so texts
// match the layout in use. A family file must be named before the texts are built.
bool ArabicReportFamily()
{
    return QFileInfo(dmReport->RvProject->fileName()).fileName().startsWith(QStringLiteral("ARB_"));
}

// A null date prints as an empty text. Day and month have two digits each, day first, whatever
// ShortDateFormat says.
QString ReportDateText(const Field& Date)
{
    return Date.isNull() ? QString() : Date.asDate().toString(QStringLiteral("dd/MM/yyyy"));
}

QString ReportFamilyText(const QString& Text)
{
    return ArabicReportFamily() ? LookupMessageTranslation(Text) : Text;
}

// Equal dates give the short form. With period numbers 3 and 5 the text is "From Period: 3 To
// Period: 5"; with one date for both it is "For Period: 3". The labels are translated for an
// Arabic file.
QString ReportPeriodText(const QDate& FromPeriod, const QDate& ToPeriod, int FiscalYear)
{
    const int from = dmMain->GetPeriodNumber(FromPeriod, FiscalYear);
    if (FromPeriod == ToPeriod)
        return QStringLiteral("%1 %2").arg(ReportFamilyText(QStringLiteral("For Period:"))).arg(from);
    const int to = dmMain->GetPeriodNumber(ToPeriod, FiscalYear);
    return QStringLiteral("%1 %2 %3 %4")
        .arg(ReportFamilyText(QStringLiteral("From Period:")))
        .arg(from)
        .arg(ReportFamilyText(QStringLiteral("To Period:")))
        .arg(to);
}

QString ReportDateRangeText(const QDate& First, const QDate& Last)
{
    const QString& format = Globals::ShortDateFormat;
    return ReportFamilyText(QStringLiteral("From date:")) + u' ' + First.toString(format) + QStringLiteral(";     ")
           + ReportFamilyText(QStringLiteral("To Date:")) + u' ' + Last.toString(format);
}

namespace {
// Opens the general-ledger (0) or accounts (1) family; false when the file
// is missing (told) or the family unknown.
bool OpenLedgerFamily(int Family)
{
    // Every run closes the project: the family named last is opened again.
    if (Family == OpenReportFamily && dmReport->RvProject->isOpen())
        return true;
    const char* family = nullptr;
    if (Family == 0)
        family = GeneralLedgerFamily;
    else if (Family == 1)
        family = AccountsFamily;
    else
        return false;
    ReportProject& project = *dmReport->RvProject;
    project.close();
    NameReportFamilyFile(QString::fromLatin1(family));
    // The family is named open only once its file opened, so that a retry
    // after a missing file looks for the file again.
    if (!QFileInfo(project.fileName()).isFile()) {
        ShowTranslatedMessage(QStringLiteral("Report file was not found"));
        return false;
    }
    project.open();
    OpenReportFamily = Family;
    return true;
}
}

// Pending parameters are cleared before the header is filled; the other order would wipe the new
// header texts.
void SelectReportProject(int Family)
{
    ClearReportParamsIfPending();
    // The header comes from the company's book; without one it is left as is.
    if (OpenLedgerFamily(Family) && dmMis)
        FillReportHeaderFooter();
}

void RunReportProtocol(const std::function<void()>& run)
{
    // Read once, so that the end of the run undoes what its start did even if the preference
    // changes in between.
    const bool englishResources = Globals::PrefRec.App.ReportingLangIsArabic;
    if (englishResources)
        dmReport->SetToEnglish();
    // The destructor does the closing work, so it also happens when run throws. Arabic resources
    // come back only if this run switched them and ArabicMode is on.
    struct AfterRun {
        bool englishResources;
        ~AfterRun()
        {
            dmReport->Reporting = false;
            dmReport->RvProject->close();
            if (englishResources && ArabicMode)
                dmReport->SetToArabic();
        }
    } afterRun{englishResources};
    dmReport->Reporting = true;
    run();
}

namespace {
// Runs output with the engine sent, without its setup window, to the PDF
// file (its setup switch put back afterwards); an empty name leaves the
// engine's settings alone.
void withOutputFile(const QString& FileName, const std::function<void()>& output, ReportRenderer* renderer = nullptr)
{
    // Without a name the renderer argument is ignored too, and whatever destination the caller has
    // set up stays in force.
    if (FileName.isEmpty()) {
        output();
        return;
    }
    ReportSystem& engine = *dmReport->RvSystem1;
    struct SetupSwitch {
        ReportSystem& engine;
        bool showSetup;
        ~SetupSwitch() { engine.setShowSetup(showSetup); }
    } setupSwitch{engine, engine.showSetup()};
    engine.setShowSetup(false);
    engine.setRenderObject(renderer ? renderer : dmReport->RvRenderPDF1);
    engine.setOutputFileName(FileName);
    engine.setDefaultDestination(ReportDestination::File);
    output();
}
} // namespace

void PrintIntoSpreadsheet(const QString& FileName, const std::function<void()>& Print)
{
    ReportSystem& engine = *dmReport->RvSystem1;
    ReportRenderer* spreadsheet = engine.rendererForFile(FileName);
    // Tested before any setting is touched, so the exception leaves the engine as it was.
    if (!spreadsheet->extensions().contains(QStringLiteral("xlsx")))
        throw AppError(tr("The report engine has no spreadsheet output"));
    // Holds the four settings changed below and puts them back when Print returns or throws, so
    // later prints keep their destination.
    struct Settings {
        ReportSystem& engine;
        bool showSetup;
        ReportDestination destination;
        QString fileName;
        ReportRenderer* renderer;
        ~Settings()
        {
            engine.setShowSetup(showSetup);
            engine.setDefaultDestination(destination);
            engine.setOutputFileName(fileName);
            engine.setRenderObject(renderer);
        }
    } kept{engine, engine.showSetup(), engine.defaultDestination(), engine.outputFileName(), engine.renderObject()};
    engine.setShowSetup(false);
    engine.setDefaultDestination(ReportDestination::File);
    engine.setOutputFileName(FileName);
    engine.setRenderObject(spreadsheet);
    // Print should run its report with an empty file name: a name passed on to withOutputFile
    // would replace the spreadsheet renderer with the PDF or HTML one.
    Print();
}

// The resources switch to English only when RunReportProtocol finds ReportingLangIsArabic set;
// otherwise they stay as they are.
void RunReportWithEnglishResources(const QString& ReportName, const QString& FileName)
{
    RunReportProtocol([&] {
        withOutputFile(FileName, [&] {
            ReportProject& project = *dmReport->RvProject;
            project.selectReport(ReportName);
            project.execute();
        });
    });
}

// "invoice.HTML" goes to the HTML renderer, while "invoice.html" leaves the renderer null and so
// becomes PDF. An empty ReportName keeps the project's current selection.
void RunInvoiceReport(const QString& ReportName, const QString& FileName)
{
    // Only an upper-case ".HTML" asks for the page of the e-mail body.
    ReportRenderer* renderer = QFileInfo(FileName).suffix() == QStringLiteral("HTML") ? dmReport->RvRenderHTML1 : nullptr;
    RunReportProtocol([&] {
        withOutputFile(
            FileName,
            [&] {
                ReportProject& project = *dmReport->RvProject;
                if (!ReportName.isEmpty())
                    project.selectReport(ReportName);
                project.execute();
            },
            renderer);
    });
}

// Draws through Generate instead of a project layout, yet under the same protocol. The result is
// what the engine's execute returned, carried out of the nested calls by reference.
bool RunCanvasReport(const QString& Title, const QString& FileName,
                     const std::function<void(ReportDocument&, const std::function<void(int)>&)>& Generate)
{
    bool ran = false;
    RunReportProtocol([&] { withOutputFile(FileName, [&] { ran = dmReport->RvSystem1->execute(Title, Generate); }); });
    return ran;
}

// Makes both functions known to the layouts by name. Each drops the sign, so -125.50 is worded as
// 125.50.
void RegisterReportTextFunctions()
{
    ReportLayout::registerTextFunction(QStringLiteral("ArabicAmountInWords"),
                                       [](const QVariant& value, const QString& argument) {
        TArabicLingualAmount words;
        // The layout's argument is the country number; an empty one means 1, and a text that is
        // not a number becomes 0.
        words.Currency().SetCountry(TCountry(argument.isEmpty() ? 1 : argument.toInt()));
        words.SetNumber(FieldValue::toMoney(value, QString()).abs());
        return words.LingualNumber();
    });
    ReportLayout::registerTextFunction(QStringLiteral("EnglishAmountInWords"),
                                       [](const QVariant& value, const QString& argument) {
        return NumberToEnglishWords(!argument.isEmpty(), argument, FieldValue::toMoney(value, QString()).abs());
    });
}

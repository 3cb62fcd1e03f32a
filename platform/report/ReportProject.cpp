/*
 * Loads a definition file on demand and hands its current report to the engine. Lookups in the
 * definition go through openDefinition, which opens a closed project first, so callers need only
 * set the file name beforehand. The definition is immutable and shared: a run holds its own
 * reference, while close or a new file name drops the project's.
 */
#include "platform/report/ReportProject.h"

#include "platform/core/AppError.h"
#include "platform/core/UiText.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportSystem.h"

#include <QFileInfo>

ReportProject::ReportProject(ReportSystem* engine, QObject* parent) : QObject(parent), m_engine(engine) {}
ReportProject::~ReportProject() = default;

void ReportProject::setProjectFile(const QString& projectFile)
{
    if (projectFile != m_projectFile)
        close();
    m_projectFile = projectFile;
}

QString ReportProject::fileName() const
{
    // Only the last path part counts: "forms.v2/invoice" gains ".orpt", while "invoice.v2" is used
    // as given. An empty name stays empty, which open() rejects.
    if (m_projectFile.isEmpty() || QFileInfo(m_projectFile).fileName().contains(u'.'))
        return m_projectFile;
    return m_projectFile + QLatin1StringView(ReportDefinition::Extension);
}

void ReportProject::open()
{
    if (m_definition)
        return;
    const QString file = fileName();
    if (file.isEmpty() || !QFileInfo(file).isFile())
        throw AppError(uiText("Report file was not found") + QStringLiteral(": ") + file);
    // Members change only after load has returned, so a load that throws leaves the project
    // closed. Reopening after close loses an earlier selection.
    auto definition = std::make_shared<const ReportProjectDef>(ReportDefinition::load(file));
    m_currentReport = definition->reports.isEmpty() ? QString() : definition->reports.first().name;
    m_definition = std::move(definition);
}

void ReportProject::close()
{
    m_definition.reset();
    m_currentReport.clear();
}

bool ReportProject::isOpen() const { return m_definition != nullptr; }

std::shared_ptr<const ReportProjectDef> ReportProject::openDefinition()
{
    open();
    return m_definition;
}

void ReportProject::selectReport(const QString& fullName)
{
    const ReportDef* report = openDefinition()->find(fullName);
    if (!report)
        throw AppError(uiText("Report was not found") + QStringLiteral(": ") + fullName);
    // Stores the definition's spelling of the name, not the caller's.
    m_currentReport = report->name;
}

QString ReportProject::currentReport() const { return m_currentReport; }

QStringList ReportProject::reportList()
{
    QStringList names;
    for (const ReportDef& report : openDefinition()->reports)
        names.append(report.name);
    return names;
}

QString ReportProject::reportDescription(const QString& fullName)
{
    const ReportDef* report = openDefinition()->find(fullName);
    // An unknown name gives an empty text here, where selectReport throws.
    return report ? report->description : QString();
}

// Upper-casing on both store and lookup makes the names match; a name never set reads as empty.
void ReportProject::setParam(const QString& name, const QString& value) { m_params.insert(name.toUpper(), value); }
QString ReportProject::param(const QString& name) const { return m_params.value(name.toUpper()); }
void ReportProject::clearParams() { m_params.clear(); }

bool ReportProject::execute()
{
    // The run keeps the definition, should the project close meanwhile.
    const std::shared_ptr<const ReportProjectDef> definition = openDefinition();
    const ReportDef* report = definition->find(m_currentReport);
    if (!report)
        throw AppError(uiText("The report file holds no report") + QStringLiteral(": ") + definition->fileName);
    // Values are read when the layout asks for them; no snapshot is taken here.
    const ReportLayout::ParamReader params = [this](const QString& name) { return param(name); };
    return m_engine->execute(report->name, [&](ReportDocument& document, const std::function<void(int)>& pageStarted) {
        ReportLayout::generate(*definition, *report, params, document, pageStarted);
    });
}

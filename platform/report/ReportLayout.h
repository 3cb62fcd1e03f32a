#pragma once

#include <QString>
#include <QVariant>
#include <functional>

class ReportDocument;
struct ReportDef;
struct ReportProjectDef;

// The report engine proper: turns one report of a definition into pages,
// reading its data connections (ReportDataConnection) and parameters.
namespace ReportLayout {

// A text function of definitions (function="Name" argument="..."): turns a
// value into text, such as an amount in words. Subsystems register theirs;
// the engine knows none by itself.
using TextFunction = std::function<QString(const QVariant& value, const QString& argument)>;
void registerTextFunction(const QString& name, TextFunction function);

using ParamReader = std::function<QString(const QString& name)>;

// Fills the empty document with the report's pages. pageStarted is called
// with each new page's number (a status window; it may throw AbortError to
// stop). Failures (a connection, field, function or image file the report
// names and that does not exist, a bad expression) raise AppError naming the
// report, the definition file and its line.
void generate(const ReportProjectDef& project, const ReportDef& report, const ParamReader& params,
              ReportDocument& document, const std::function<void(int page)>& pageStarted);

}

#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class ReportSystem;
struct ReportProjectDef;

// A report project: one definition file (ReportDefinition.h) opened for
// running its named reports, with the named text parameters they print.
//
// The project file is named without its extension: the definitions'
// extension ".orpt" is added when the file name (its last path part) holds
// no ".". Selecting or running a report on a closed project opens it first
// (a missing file raises "Report file was not found" with the file name).
// Opening makes the file's first report current. Parameters belong to the
// project object, not to the file: they keep their values through close
// and open until set again or cleared; names compare without letter case.
class ReportProject : public QObject {
    Q_OBJECT
public:
    explicit ReportProject(ReportSystem* engine, QObject* parent = nullptr);
    ~ReportProject() override;

    ReportSystem* engine() const { return m_engine; }

    QString projectFile() const { return m_projectFile; }
    // Closes the project when the name changes.
    void setProjectFile(const QString& projectFile);
    // The file the project reads.
    QString fileName() const;

    void open();
    void close();
    bool isOpen() const;

    // Makes the report of that name (letter case ignored) current. A name
    // the project does not hold raises AppError naming it, and the current
    // report stays.
    void selectReport(const QString& fullName);
    QString currentReport() const;
    QStringList reportList();
    QString reportDescription(const QString& fullName);

    void setParam(const QString& name, const QString& value);
    QString param(const QString& name) const;
    void clearParams();

    // Runs the current report through the engine; false when the user
    // cancelled the engine's setup window.
    bool execute();

private:
    std::shared_ptr<const ReportProjectDef> openDefinition();

    ReportSystem* m_engine;
    QString m_projectFile;
    std::shared_ptr<const ReportProjectDef> m_definition;
    QString m_currentReport;
    QHash<QString, QString> m_params;
};

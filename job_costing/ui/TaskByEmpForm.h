#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QDialog>
#include <memory>

class DataSource;
class DBGrid;
class QPushButton;

// "Projects/Job": the projects, the current project's jobs and the current
// job's tasks; "&Add to time recording" turns the hours of the job's tasks
// not yet converted into hour items (ConvertJobTasks) and shows how many
// tasks it converted.
class TfmTaskByEmp : public QDialog, public FormLanguage {
    Q_OBJECT
public:
    explicit TfmTaskByEmp(QWidget* parent = nullptr);
    ~TfmTaskByEmp() override;

    DBGrid* grdProjects;
    DBGrid* grdJobs;
    DBGrid* grdTasks;
    QPushButton* btnAddToTimeRecording;
    QPushButton* btnClose;

    void btnAddToTimeRecordingClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void jobChanged();

    DataSource* dsProjects;
    DataSource* dsJobs;
    DataSource* dsTasks;
    // The jobs' scroll handler in place while the dialog is open; the one
    // before it (a frame showing the same jobs) comes back when it closes.
    struct JobsScroll;
    std::unique_ptr<JobsScroll> m_jobsScroll;
};

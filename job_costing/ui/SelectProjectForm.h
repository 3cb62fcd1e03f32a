#pragma once

#include "foundation/ui/LanguageDialog.h"

class DataSource;
class QListWidget;

// The chooser of an open project ("Select a project"), borderless, placed
// 20 pixels right of and 50 below the caller's point: it lists the
// descriptions of the job-costing module's open projects; picking one makes
// it the current project (its jobs and job costs read again unless they
// hold unsaved changes) and closes the chooser. The projects are every
// project again once it has closed.
class TfmSelectProject : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmSelectProject(QWidget* parent = nullptr);
    ~TfmSelectProject() override;

    QListWidget* lbProjects;

    // Shows the chooser at the caller's point; true when a project was picked.
    bool Select(int LocX, int LocY);

private:
    void pick(int row);
    QList<qint64> m_keys;
};

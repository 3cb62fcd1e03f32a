#pragma once

#include "foundation/ui/LanguageDialog.h"

#include <QString>
#include <QtGlobal>

class QComboBox;

// "Get Service Account": the user confirms or picks a project, one of its
// jobs and one of the job's cost centres; "Ok" looks up the job's
// work-in-process account of that cost centre (TdmExtraSale::
// GetAccIdFromJobAndCostxxx) and closes. A failed look-up is shown and the
// dialog stays open; WorkInProcessAccId is 0 until one succeeds.
class TfmSetJobCostAcc : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmSetJobCostAcc(QWidget* parent = nullptr);

    QComboBox* dbluProject;
    QComboBox* dbluJob;
    QComboBox* dbluCost;

    qint64 WorkInProcessAccId = 0;
    qint64 ProjectId = 0;
    qint64 JobId = 0;
    QString Project;
    QString Job;
    QString CostCenter;

    // Presets the project (and its job, when given) before the dialog shows.
    void Preset(qint64 projectId, qint64 jobId = 0);
    void ProjectChosen();
    void JobChosen();
    void btnOkClick();

protected:
    void showEvent(QShowEvent* event) override;
};

#pragma once

#include "startup/RecordScreens.h"

#include <memory>

class TfmProgress;

// The real windows of the record utilities: the generic grid window
// TfmGenGrid, the arrangement window TfmListArrange, the system clipboard
// and the progress window TfmProgress. The program installs them with
// RecordScreens::install.
class RecordScreensUi : public RecordScreens {
public:
    RecordScreensUi();
    ~RecordScreensUi() override;
    void showGrid(ClientDataSet& records, const QString& caption, const QString& panelText, int height) override;
    std::optional<QStringList> arrangeList(const QStringList& items, const QString& caption) override;
    QString clipboardText() override;
    void progressStart(int steps) override;
    void progressStep() override;
    void progressEnd() override;

private:
    std::unique_ptr<TfmProgress> m_progress;
};

#pragma once

#include "startup/RecordScreens.h"

class QProgressDialog;

// The real windows of the record utilities: the generic grid window, the
// arrangement window, the system clipboard and a progress window. The
// program installs them with RecordScreens::install.
class RecordScreensUi : public RecordScreens {
public:
    ~RecordScreensUi() override;
    void showGrid(ClientDataSet& records, const QString& caption, const QString& panelText, int height) override;
    std::optional<QStringList> arrangeList(const QStringList& items, const QString& caption) override;
    QString clipboardText() override;
    void progressStart(int steps) override;
    void progressStep() override;
    void progressEnd() override;

private:
    QProgressDialog* m_progress = nullptr;
};

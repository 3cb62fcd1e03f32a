#pragma once

#include "platform/report/ReportSystem.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QSpinBox;

// The setup window ("Report Setup"): the destination of a run (printer,
// preview or file), the printer and copies, the file's format and name.
class ReportSetupDialog : public QDialog {
    Q_OBJECT
public:
    ReportSetupDialog(const ReportSetup& setup, const ReportSystem& system, QWidget* parent = nullptr);
    // The choices as they stand.
    ReportSetup setup() const;

private:
    void browse();
    void enableParts();
    void accept() override;

    const ReportSystem& m_system;
    QButtonGroup* m_destination;
    QComboBox* m_printer;
    QSpinBox* m_copies;
    QComboBox* m_format;
    QLineEdit* m_fileName;
};

#pragma once

#include <QDialog>

// The welcome screen ("Welcome Screen Form"), shown once on the first run:
// the maker's name and line of work, a welcome text in the interface
// language, and "&Ok".
class TfmWelcome : public QDialog {
    Q_OBJECT

public:
    explicit TfmWelcome(QWidget* parent = nullptr);
    ~TfmWelcome() override;

    bool FormLanguageIsArabic = false;

protected:
    void showEvent(QShowEvent* event) override;
};

#pragma once

#include "configuration/ui/ConfigFrame.h"
#include "foundation/Globals.h"

#include <array>

class DataSource;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;

// "Application": the connection, error logging, the imported date format
// and the key sequences of the listed tables.
class TfrAppConfig : public TConfigPage {
    Q_OBJECT

public:
    explicit TfrAppConfig(QWidget* owner);

    void FrameShown() override;
    bool Changed() override;
    bool AddChanges(ConfigHost::Changes& changes) override;
    void Saved() override;
    void Cancel() override;

    QButtonGroup* rgLogErrors;
    QLineEdit* edDatabaseServer;
    QLineEdit* edServerNetName;
    QLineEdit* edDatabaseName;
    QLineEdit* edRootMapping;
    QLineEdit* edImpDataDateFormat;
    QButtonGroup* rgKeyTables;
    QSpinBox* edKey;
    QPushButton* btnGetKey;
    QPushButton* btnSetKey;
    QPushButton* btnSecondLang;
    QPushButton* btnMailConfig;

    void btnGetKeyClick();
    void btnSetKeyClick();
    // Leaving the database name: a path that is no listed book's is
    // refused and the stored one shown again.
    void edDatabaseNameExit();

private:
    void load();
    // The application settings as shown when loaded or last saved.
    Globals::TAppConfigRec m_shown;
};

// "Company": the company's name and mail servers, and the doors to the
// company-wide and branch-wide accounting settings.
class TfrCompConfig : public TConfigPage {
    Q_OBJECT

public:
    explicit TfrCompConfig(QWidget* owner);

    void FrameShown() override;
    bool Changed() override;
    bool AddChanges(ConfigHost::Changes& changes) override;
    void Cancel() override;

    QLineEdit* edCompanyName;
    QButtonGroup* rgMailServers;
    QPushButton* btnCompanyWide;
    QPushButton* btnBranchWide;

    // A provider (1 to 4) fills the mail servers and ports of the company
    // row; "None" (0) and "Company" (5) fill nothing. Either way the
    // program's current mail server follows the row.
    void rgMailServersClick(int item);
    void btnCompanyWideClick();
    void btnBranchWideClick();

private:
    DataSource* m_company;
};

// "Operating": date display, entry limits, posting options, the discount
// handling of customer returns and the VAT interval. Its option rows are
// written by Save only.
class TfrOperatConfig : public TConfigPage {
    Q_OBJECT

public:
    explicit TfrOperatConfig(QWidget* owner);

    void FrameShown() override;
    bool Changed() override;
    bool AddChanges(ConfigHost::Changes& changes) override;
    void Saved() override;
    void Cancel() override;

    std::array<QDateEdit*, 4> dtpDates{}; // warn before, warn after, error before, error after
    QCheckBox* cbAllowPostingToLastYear;
    QCheckBox* cbUserBranchAccountsOnly;
    QCheckBox* cbUseCreaterRecordPeriod;
    std::array<QComboBox*, 3> cComps{};
    QLineEdit* edDateSep;
    QCheckBox* cbUseOrigDateFormat;
    QButtonGroup* rgCustRetItemsDiscount;
    QLineEdit* edVatDur;

    // The pattern the lists and the separator build.
    QString LocalDateFormat() const;

private:
    void load();
    // The option values the controls hold; false, after saying why, when
    // the interval is no whole number.
    bool read(ConfigHost::OperatingChange& change);
    void componentChosen(int list);
    void separatorEdited();

    int m_discount = 0;
    int m_vatInterval = 0;
    // The pattern the lists showed when loaded or saved.
    QString m_shownPattern;
};

// Registers the host and its pages by name (the Periods page and the
// company-wide settings register with their own frames).
void RegisterConfigFrames();

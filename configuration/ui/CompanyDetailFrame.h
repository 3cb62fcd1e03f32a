#pragma once

#include <QWidget>

class DataSource;
class DBLookupComboBox;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The company record over dmMis->cdsCompany (the rules are the company
// record service's): tabs "General" (name, book, address, currency, bank,
// tax method), "Work flow" (the form numbers of the documents), "LOGO" (the
// logo and the report header and footer pictures) and "miscellaneous" (the
// default bank, the sender address, the mail servers and the write-only
// mail password). "Select second language" makes the second-language row;
// once it exists the button moves between the two rows. A user who may not
// change the company sees the row read only.
class TfrCompanyDetail : public QWidget {
    Q_OBJECT
public:
    explicit TfrCompanyDetail(QWidget* owner);
    ~TfrCompanyDetail() override;

    // Before the frame goes: a pending change is saved (Yes), dropped (No)
    // or kept with the frame (Cancel).
    Q_INVOKABLE bool OkToClose();

    QTabWidget* PageControl1;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    QPushButton* btnBack;
    QPushButton* btnSecondLanguage;
    QLineEdit* edBookLocation;
    DBLookupComboBox* dbluCurrency;
    QButtonGroup* rgPictures;
    QPushButton* btnLoadPicture;
    QLabel* imgPictures[3];
    QLineEdit* edNewPassword;
    QPushButton* btnChangePassword;
    bool EditingIsAllowed = false;

    // Saves; false when something stayed unsaved. Pressed, it goes back.
    bool btnUpdateClick(bool pressed = true);
    void btnCancelClick(bool pressed = true);
    void btnBackClick();
    void btnSecondLanguageClick();
    // Loads the file into the picture chosen in "Select an image to work on".
    void LoadPictureFile(const QString& path);
    void btnChangePasswordClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void recordChanged();
    void SetBtns();
    void showPictures();

    DataSource* m_company;
    bool m_skipDataChange = false;
};

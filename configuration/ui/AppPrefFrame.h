#pragma once

#include "configuration/ui/PrefPage.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

// The Application preference page (section APPLICATION): the start-up
// language, the report destination, the hard-copy and store printers
// (made the program's default printer when they change; the desktop's
// default printer is never touched), the fonts, the second language of the
// lookup lists and the window animation.
class TfrAppPref : public TPrefPage {
    Q_OBJECT

public:
    explicit TfrAppPref(QWidget* AOwner, WId AParentWnd = 0);
    ~TfrAppPref() override;

    // The start-up language of an item of rgApplicLang: 0 the user's
    // locale, 1033 English, 1025 Arabic; -1 for any other index.
    static int LanguageOfItem(int item);
    // The animation direction flags of a direction button, in the order the
    // store step takes them: UpLeft, Up, UpRight, Right, DownRight, Down,
    // DownLeft, Left (right and left exchanged when stored from a
    // right-to-left page).
    static constexpr std::array<quint32, 8> Directions{10, 8, 9, 1, 5, 4, 6, 2};

    TPrefRadioGroup* rgApplicLang;
    TPrefRadioGroup* rgPrintingDestination;
    QComboBox* cbxPrinterNames;
    QComboBox* cbxStorePrinterNames;
    TPrefRadioGroup* rgApplicArabicFont;
    QComboBox* cbxApplicEnglishFont;
    QCheckBox* cbSecondLanguage;
    QCheckBox* cbAnimate;
    QLineEdit* edAnimateTime;
    TPrefRadioGroup* rgAnimateStyle;
    std::array<QToolButton*, 8> btnDirections{};

protected:
    void showEvent(QShowEvent* event) override;
    void LoadStep() override;
    bool StoreStep() override;
    bool ControlsChanged() const override;

private:
    void StorePrinters();
    // The stored direction of a button's arrow and the arrow of a stored
    // direction: mirrored in a right-to-left page, as the slide is.
    quint32 onScreen(quint32 direction) const;
};

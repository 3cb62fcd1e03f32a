/*
 * Builds the application preference page and moves its values to and from PrefRec.App. Radio
 * groups are stored either by their item index or, for language and animation style, through a
 * table that the index points into; the direction buttons pair with Directions in the same way.
 * LoadStep and StoreStep use these tables in opposite directions, so the order of a table and of
 * its items must change together. StoreStep reaches beyond the record too: it may switch the
 * default printer and reload the lookup data.
 */
#include "configuration/ui/AppPrefFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/GlobalsUi.h"
#include "platform/report/PrintUtil.h"
#include "platform/ui/DialogSeam.h"
#include "startup/ReportDm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace Globals;

namespace {
// Indexed by the items of rgApplicLang: "Use local" stores 0, "English" 1033 and the Arabic item
// 1025.
constexpr std::array<int, 3> Languages{0, 1033, 1025};
// Indexed by the items of rgAnimateStyle: Collapse stores 16, Slide 262144 and Blend 524288.
constexpr std::array<quint32, 3> AnimateStyles{16, 262144, 524288};

// The direction buttons: name, arrow, place in a 3 x 3 grid.
struct DirectionButton {
    const char* name;
    const char* arrow;
    int row;
    int column;
};
// The order must be that of Directions, because loading and storing use one index for both the
// button and its value. The cells run clockwise around the grid and leave its centre, row 1 and
// column 1, empty.
constexpr DirectionButton DirectionButtons[] = {{"UpLeft", "\u2196", 0, 0}, {"Up", "\u2191", 0, 1},
      {"UpRight", "\u2197", 0, 2}, {"Right", "\u2192", 1, 2}, {"DownRight", "\u2198", 2, 2},
      {"Down", "\u2193", 2, 1}, {"DownLeft", "\u2199", 2, 0}, {"Left", "\u2190", 1, 0}};

QComboBox* printerList(const char* name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // Editable, so a stored printer that is not in the current list can still be shown, and a name
    // can be typed.
    box->setEditable(true);
    return box;
}

void fillPrinters(QComboBox* box, const QString& text)
{
    box->clear();
    box->addItems(PrintUtil::PrinterNames());
    // The text comes last: adding items to an empty combo box selects the first of them, which
    // would replace a text set earlier.
    box->setEditText(text);
}

// Makes the printer the program's default when it changed from the saved
// one; a printer the print system does not know puts the saved one back.
void preferPrinter(const QString& chosen, const QString& saved)
{
    if (chosen != saved && !PrintUtil::SetDefaultPrinter(chosen))
        PrintUtil::SetDefaultPrinter(saved);
}
}

TfrAppPref::TfrAppPref(QWidget* AOwner, WId AParentWnd)
    : TPrefPage(AOwner, AParentWnd, PrefPartOf(&TPrefRec::App, WriteAppPrefs))
{
    setObjectName(QStringLiteral("frAppPref"));
    const auto [left, right] = TwoColumns();

    // The items must stay in the order of Languages, as only their index links the two.
    rgApplicLang = new TPrefRadioGroup("rgApplicLang", QStringLiteral("Startup default application language"),
          {QStringLiteral("Use local"), QStringLiteral("English"), QStringLiteral("عربي")}, this);
    left->addWidget(rgApplicLang);
    rgPrintingDestination = new TPrefRadioGroup("rgPrintingDestination", QStringLiteral("Send reports directly to:"),
          {QStringLiteral("Printer"), QStringLiteral("Preview")}, this);
    left->addWidget(rgPrintingDestination);

    auto* printers = new QFormLayout;
    cbxPrinterNames = printerList("cbxPrinterNames", this);
    cbxStorePrinterNames = printerList("cbxStorePrinterNames", this);
    printers->addRow(new QLabel(QStringLiteral("Hard Copy Default Printer"), this), cbxPrinterNames);
    printers->addRow(new QLabel(QStringLiteral("Store Printer Name"), this), cbxStorePrinterNames);
    left->addLayout(printers);

    rgApplicArabicFont = new TPrefRadioGroup("rgApplicArabicFont", QStringLiteral("Arabic font"),
          {QStringLiteral("Arabic Transparent"), QStringLiteral("Tahoma"), QStringLiteral("MS Sans Serif"),
                QStringLiteral("Traditional Arabic")},
          this);
    left->addWidget(rgApplicArabicFont);
    auto* english = new QFormLayout;
    cbxApplicEnglishFont = new QComboBox(this);
    cbxApplicEnglishFont->setObjectName(QStringLiteral("cbxApplicEnglishFont"));
    cbxApplicEnglishFont->addItems(QFontDatabase::families());
    english->addRow(new QLabel(QStringLiteral("English Font"), this), cbxApplicEnglishFont);
    left->addLayout(english);
    left->addStretch();

    cbSecondLanguage = new QCheckBox(QStringLiteral("Use Second Language"), this);
    cbSecondLanguage->setObjectName(QStringLiteral("cbSecondLanguage"));
    right->addWidget(cbSecondLanguage);
    auto* secondNote = new QLabel(QStringLiteral("Important table can be set in two languages"), this);
    secondNote->setWordWrap(true);
    right->addWidget(secondNote);

    auto* display = new QGroupBox(QStringLiteral("Display Settings"), this);
    display->setObjectName(QStringLiteral("gbDisplaySettings"));
    auto* displayLayout = new QVBoxLayout(display);
    cbAnimate = new QCheckBox(QStringLiteral("Animate"), display);
    cbAnimate->setObjectName(QStringLiteral("cbAnimate"));
    displayLayout->addWidget(cbAnimate);
    auto* time = new QFormLayout;
    edAnimateTime = new QLineEdit(display);
    edAnimateTime->setObjectName(QStringLiteral("edAnimateTime"));
    // Five characters hold the time to 99999 at most.
    edAnimateTime->setMaxLength(5);
    time->addRow(new QLabel(QStringLiteral("Time (ms)"), display), edAnimateTime);
    displayLayout->addLayout(time);
    rgAnimateStyle = new TPrefRadioGroup("rgAnimateStyle", QStringLiteral("Styles"),
          {QStringLiteral("Collapse"), QStringLiteral("Slide"), QStringLiteral("Blend")}, display);
    displayLayout->addWidget(rgAnimateStyle);
    auto* direction = new QGroupBox(QStringLiteral("Direction"), display);
    direction->setObjectName(QStringLiteral("gbDirection"));
    auto* grid = new QGridLayout(direction);
    // A button group is exclusive by default, so pressing one arrow releases the others and at
    // most one direction is chosen.
    auto* directions = new QButtonGroup(direction);
    for (size_t i = 0; i < btnDirections.size(); ++i) {
        // DirectionButtons needs an entry for each place in btnDirections, as the loop is bounded
        // by the latter alone.
        const DirectionButton& button = DirectionButtons[i];
        auto* tool = new QToolButton(direction);
        tool->setObjectName(QString::fromLatin1(button.name));
        tool->setText(QString::fromUtf8(button.arrow));
        tool->setCheckable(true);
        directions->addButton(tool);
        grid->addWidget(tool, button.row, button.column);
        btnDirections[i] = tool;
    }
    displayLayout->addWidget(direction);
    right->addWidget(display);
    right->addStretch();
}

TfrAppPref::~TfrAppPref() = default;

void TfrAppPref::showEvent(QShowEvent* event)
{
    TPrefPage::showEvent(event);
    // The arrows are directions on the screen: never mirrored, also after
    // the language switch of the show. A right-to-left window slides
    // mirrored, so there the arrows stand for the mirrored stored direction.
    btnDirections[0]->parentWidget()->setLayoutDirection(Qt::LeftToRight);
}

quint32 TfrAppPref::onScreen(quint32 direction) const
{
    // Used both ways: LoadStep turns the stored direction into the one on the screen, and
    // StoreStep turns it back. That works because mirroring twice gives the first direction again.
    // In a right-to-left window a stored left presses the right arrow, and storing that arrow
    // yields left.
    return isRightToLeft() ? MirroredDirection(direction) : direction;
}

int TfrAppPref::LanguageOfItem(int item)
{
    // -1 stands for no choice, since 0 is itself a language value, that of "Use local".
    return item >= 0 && item < int(Languages.size()) ? Languages[size_t(item)] : -1;
}

void TfrAppPref::LoadStep()
{
    const TAppPref& app = PrefRec.App;
    fillPrinters(cbxPrinterNames, app.PrinterName);
    fillPrinters(cbxStorePrinterNames, app.StorePrinterName);
    // The reverse of LanguageOfItem: a stored 1025 is found at index 2 and selects the third item.
    // A value outside the table selects nothing new.
    for (size_t i = 0; i < Languages.size(); ++i)
        if (Languages[i] == app.ApplicLang)
            rgApplicLang->setItemIndex(int(i));
    rgPrintingDestination->setItemIndex(app.PrintingDestination);
    rgApplicArabicFont->setItemIndex(app.ApplicArabicFont);
    // A font that is not installed stays the stored choice.
    if (cbxApplicEnglishFont->findText(app.ApplicEnglishFont) < 0)
        cbxApplicEnglishFont->insertItem(0, app.ApplicEnglishFont);
    cbxApplicEnglishFont->setCurrentText(app.ApplicEnglishFont);
    cbSecondLanguage->setChecked(app.SecondLanguage);
    cbAnimate->setChecked(app.Animate);
    edAnimateTime->setText(QString::number(app.AnimateTime));
    for (size_t i = 0; i < AnimateStyles.size(); ++i)
        if (AnimateStyles[i] == app.AnimateStyle)
            rgAnimateStyle->setItemIndex(int(i));
    // The stored direction is converted once, before the search, because the arrows are compared
    // by what they show on the screen.
    const quint32 direction = onScreen(app.AnimateDireection);
    for (size_t i = 0; i < Directions.size(); ++i)
        if (Directions[i] == direction)
            btnDirections[i]->setChecked(true);
}

bool TfrAppPref::StoreStep()
{
    TAppPref& app = PrefRec.App;
    app.PrinterName = cbxPrinterNames->currentText();
    app.StorePrinterName = cbxStorePrinterNames->currentText();
    // A group with no item chosen has a negative index; the stored value then stays, here and in
    // the groups below.
    if (const int language = LanguageOfItem(rgApplicLang->itemIndex()); language >= 0)
        app.ApplicLang = language;
    if (rgApplicArabicFont->itemIndex() >= 0)
        app.ApplicArabicFont = rgApplicArabicFont->itemIndex();
    app.ApplicEnglishFont = cbxApplicEnglishFont->currentText();
    if (rgPrintingDestination->itemIndex() >= 0)
        app.PrintingDestination = rgPrintingDestination->itemIndex();
    // Has to follow the two printer names above, because StorePrinters reads them from PrefRec and
    // not from the boxes.
    StorePrinters();
    bool whole = false;
    // Blanks around the number are dropped, so " 250 " gives 250, while an empty text or "2.5"
    // clears whole and ends the step with a message.
    const int time = edAnimateTime->text().trimmed().toInt(&whole);
    if (!whole) {
        Dialogs::instance().showMessage(DialogKind::Error, {},
              TranslateMessageText(QStringLiteral("'%1' is not a valid integer value")).arg(edAnimateTime->text()));
        return false;
    }
    app.AnimateTime = time;
    app.Animate = cbAnimate->isChecked();
    // The lookup data is reloaded only when the tick really changed. The new value goes into the
    // record first, so it is already in place while the reload runs.
    if (cbSecondLanguage->isChecked() != app.SecondLanguage) {
        app.SecondLanguage = cbSecondLanguage->isChecked();
        if (dmReport)
            dmReport->AdminLoadLookUpData(-1);
    }
    if (const int style = rgAnimateStyle->itemIndex(); style >= 0)
        app.AnimateStyle = AnimateStyles[size_t(style)];
    for (size_t i = 0; i < Directions.size(); ++i) {
        if (btnDirections[i]->isChecked()) {
            // The arrow is turned back into the stored form. With no arrow pressed the loop finds
            // nothing and the old direction stays.
            app.AnimateDireection = onScreen(Directions[i]);
            break;
        }
    }
    return true;
}

void TfrAppPref::StorePrinters()
{
    // The comparison is with SavedPrefRec because StoreStep has already put the new names into
    // PrefRec; against that record no change would ever show.
    preferPrinter(PrefRec.App.PrinterName, SavedPrefRec.App.PrinterName);
    preferPrinter(PrefRec.App.StorePrinterName, SavedPrefRec.App.StorePrinterName);
}

bool TfrAppPref::ControlsChanged() const
{
    const TAppPref& app = PrefRec.App;
    const int language = LanguageOfItem(rgApplicLang->itemIndex());
    // A language group without a choice is no change, in line with StoreStep, which then keeps the
    // stored language.
    return (language >= 0 && language != app.ApplicLang) || cbxPrinterNames->currentText() != app.PrinterName
        || cbxStorePrinterNames->currentText() != app.StorePrinterName;
}

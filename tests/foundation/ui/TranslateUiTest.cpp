#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/DictionaryFormat.h"
#include "foundation/QtTranslations.h"
#include "foundation/Translate.h"
#include "foundation/ui/CaptionSense.h"
#include "foundation/ui/TranslateUi.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/FrameMessages.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Two English captions share "نقدا": the way back must not take the first.
const QList<QPair<QString, QString>> Captions = {
    {"Cash payment", "نقدا"},
    {"Customers", "العملاء"}, {"File", "ملف"},         {"Save", "حفظ"},
    {"Address", "العنوان"},   {"Name", "الاسم"},       {"City", "المدينة"},
    {"Unknown", "غير معروف"}, {"Total", "المجموع"},    {"Posted", "مرحل"},
    {"Close", "إغلاق"},       {"Close the window", "إغلاق النافذة"},
    {"General", "عام"},       {"Notes", "ملاحظات"},    {"Code", "الرمز"},
    {"Cash", "نقدا"},         {"Credit", "آجل"},
    {"Cancel", "إلغاء"},      {"Ok", "موافق"},
    {"Rate", "النسبة"},       {"Rate|exchange", "سعر الصرف"},
};

void writeCaptionDictionary()
{
    const DictionaryFormat& format = CaptionDictionaryFormat;
    ClientDataSet table;
    table.fieldDefs().add(QString::fromLatin1(format.englishField), FieldType::String, format.width);
    table.fieldDefs().add(QString::fromLatin1(format.arabicField), FieldType::String, format.width);
    table.createDataSet();
    for (const auto& [english, arabic] : Captions)
        table.appendRecord({english, arabic});
    // An Arabic text collected as a missing caption, with no translation:
    // translating "حفظ" again would empty it.
    table.appendRecord({QStringLiteral("حفظ"), QVariant()});
    table.mergeChangeLog();
    const QString path = ApplicData::BinFolder() + QString::fromLatin1(format.fileName);
    QDir().mkpath(QFileInfo(path).path());
    table.saveToFile(path, DataFormat::Xml);
}

void setArabicFontSetting(int index)
{
    ApplicData::SettingsStore().writeInteger(QStringLiteral("APPLICATION"), QStringLiteral("ApplicArabicFont"), index);
}

QStringList listItems(const QString& first, int count)
{
    QStringList items{first};
    for (int i = 1; i < count; ++i)
        items.append(QStringLiteral("Item %1").arg(i));
    return items;
}

// A form that switches its language as the program's forms do: told when
// it shows and by the frame messages it is sent.
class LanguageForm : public QWidget, public FormLanguage {
protected:
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        onShow(this, event);
    }
    void customEvent(QEvent* event) override
    {
        if (!handleEvent(this, event))
            QWidget::customEvent(event);
    }
};

// A form as the screens build them: layouts, a group box, tabs, a table,
// a grid and data-aware controls on a dataset, a menu, a hand-placed panel.
class TfmSample : public LanguageForm {
public:
    TfmSample()
    {
        setObjectName(QStringLiteral("fmSample"));
        setWindowTitle(QStringLiteral("Customers"));
        cds.fieldDefs().add(QStringLiteral("NAME"), FieldType::String, 40);
        cds.fieldDefs().add(QStringLiteral("PAYMENT"), FieldType::String, 10);
        cds.createDataSet();
        cds.appendRecord({QStringLiteral("Total"), QStringLiteral("Credit")});
        cds.fieldByName(QStringLiteral("NAME")).setDisplayLabel(QStringLiteral("Name"));

        auto* layout = new QVBoxLayout(this);
        auto* menuBar = new QMenuBar;
        layout->setMenuBar(menuBar);
        fileMenu = menuBar->addMenu(QStringLiteral("File"));
        saveAction = fileMenu->addAction(QStringLiteral("Save"));
        fileMenu->addSeparator();

        auto* group = new QGroupBox(QStringLiteral("Address"));
        auto* groupLayout = new QVBoxLayout(group);
        lblName = new QLabel(QStringLiteral("Name"));
        lblName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        lblCity = new QLabel(QStringLiteral("City"));
        lblCity->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
        lblCity->setFont(QFont(QStringLiteral("DejaVu Serif"), 8));
        edPlain = new QLineEdit(QStringLiteral("Unknown"));
        dbeName = new DBEdit;
        dbeName->setDataSource(&source);
        dbeName->setDataField(QStringLiteral("NAME"));
        cbPosted = new QCheckBox(QStringLiteral("Posted"));
        rgPayment = new DBRadioGroup;
        rgPayment->setItems({QStringLiteral("Cash"), QStringLiteral("Credit")});
        rgPayment->setDataSource(&source);
        rgPayment->setDataField(QStringLiteral("PAYMENT"));
        for (QWidget* w : {static_cast<QWidget*>(lblName), static_cast<QWidget*>(lblCity),
                           static_cast<QWidget*>(edPlain), static_cast<QWidget*>(dbeName),
                           static_cast<QWidget*>(cbPosted), static_cast<QWidget*>(rgPayment)})
            groupLayout->addWidget(w);
        layout->addWidget(group);

        tabs = new QTabWidget;
        auto* general = new QWidget;
        auto* generalLayout = new QVBoxLayout(general);
        pnlFree = new QWidget; // no layout: its children stand where they are put
        pnlFree->setFixedSize(300, 40);
        btnClose = new QPushButton(QStringLiteral("Close"), pnlFree);
        btnClose->setGeometry(10, 5, 80, 25);
        btnClose->setToolTip(QStringLiteral("Close the window"));
        generalLayout->addWidget(pnlFree);
        tabs->addTab(general, QStringLiteral("General"));
        memNotes = new QPlainTextEdit(QStringLiteral("Notes"));
        tabs->addTab(memNotes, QStringLiteral("Notes"));
        layout->addWidget(tabs);

        table = new QTableWidget(1, 2);
        table->setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Name")});
        layout->addWidget(table);
        grid = new DBGrid;
        grid->setDataSource(&source);
        layout->addWidget(grid);
        cbPayment = new QComboBox;
        cbPayment->addItems({QStringLiteral("Cash"), QStringLiteral("Credit")});
        layout->addWidget(cbPayment);
        // Texts that are data: a memo's and a list's (a stored report
        // name, a lookup list's rows).
        memData = new QPlainTextEdit(QStringLiteral("Notes"));
        MarkTextAsData(memData);
        cbData = new QComboBox;
        cbData->addItems({QStringLiteral("Cash"), QStringLiteral("Credit")});
        MarkTextAsData(cbData);
        layout->addWidget(memData);
        layout->addWidget(cbData);
        shortList = new QListWidget;
        shortList->addItems(listItems(QStringLiteral("Cash"), 9));
        longList = new QListWidget;
        longList->addItems(listItems(QStringLiteral("Cash"), 10));
        layout->addWidget(shortList);
        layout->addWidget(longList);
    }

    ClientDataSet cds;
    DataSource source{&cds};
    QMenu* fileMenu;
    QAction* saveAction;
    QLabel* lblName;
    QLabel* lblCity;
    QLineEdit* edPlain;
    DBEdit* dbeName;
    QCheckBox* cbPosted;
    DBRadioGroup* rgPayment;
    QTabWidget* tabs;
    QWidget* pnlFree;
    QPushButton* btnClose;
    QPlainTextEdit* memNotes;
    QTableWidget* table;
    DBGrid* grid;
    QComboBox* cbPayment;
    QPlainTextEdit* memData;
    QComboBox* cbData;
    QListWidget* shortList;
    QListWidget* longList;
};

struct TextCase {
    const char* what;
    std::function<QString(TfmSample&)> text;
    QString english;
    QString arabic;
};

const TextCase TextCases[] = {
    {"caption", [](TfmSample& f) { return f.windowTitle(); }, "Customers", "العملاء"},
    {"menu", [](TfmSample& f) { return f.fileMenu->title(); }, "File", "ملف"},
    {"action", [](TfmSample& f) { return f.saveAction->text(); }, "Save", "حفظ"},
    {"label", [](TfmSample& f) { return f.lblName->text(); }, "Name", "الاسم"},
    {"label with its own font", [](TfmSample& f) { return f.lblCity->text(); }, "City", "المدينة"},
    {"plain edit", [](TfmSample& f) { return f.edPlain->text(); }, "Unknown", "غير معروف"},
    {"data-aware edit", [](TfmSample& f) { return f.dbeName->text(); }, "Total", "Total"},
    {"check box", [](TfmSample& f) { return f.cbPosted->text(); }, "Posted", "مرحل"},
    {"radio group item", [](TfmSample& f) { return f.rgPayment->items().value(1); }, "Credit", "آجل"},
    {"button", [](TfmSample& f) { return f.btnClose->text(); }, "Close", "إغلاق"},
    {"hint", [](TfmSample& f) { return f.btnClose->toolTip(); }, "Close the window", "إغلاق النافذة"},
    {"tab", [](TfmSample& f) { return f.tabs->tabText(0); }, "General", "عام"},
    {"memo", [](TfmSample& f) { return f.memNotes->toPlainText(); }, "Notes", "ملاحظات"},
    {"table title",
     [](TfmSample& f) { return f.table->model()->headerData(1, Qt::Horizontal).toString(); }, "Name", "الاسم"},
    {"grid title", [](TfmSample& f) { return f.grid->model()->headerData(0, Qt::Horizontal).toString(); }, "Name",
     "الاسم"},
    {"combo box text", [](TfmSample& f) { return f.cbPayment->currentText(); }, "Cash", "نقدا"},
    {"combo box item", [](TfmSample& f) { return f.cbPayment->itemText(1); }, "Credit", "آجل"},
    {"memo marked as data", [](TfmSample& f) { return f.memData->toPlainText(); }, "Notes", "Notes"},
    {"combo box marked as data", [](TfmSample& f) { return f.cbData->itemText(1); }, "Credit", "Credit"},
    {"list of 9", [](TfmSample& f) { return f.shortList->item(0)->text(); }, "Cash", "نقدا"},
    {"list of 10", [](TfmSample& f) { return f.longList->item(0)->text(); }, "Cash", "Cash"},
};

void expectTexts(TfmSample& form, bool arabic)
{
    for (const TextCase& c : TextCases)
        EXPECT_EQ(c.text(form), arabic ? c.arabic : c.english) << c.what;
}

void expectDirection(TfmSample& form, Qt::LayoutDirection direction)
{
    EXPECT_EQ(form.layoutDirection(), direction);
    for (QWidget* w : form.findChildren<QWidget*>()) {
        if (!w->isWindow()) {
            EXPECT_EQ(w->layoutDirection(), direction) << w->metaObject()->className();
        }
    }
    const bool rightToLeft = direction == Qt::RightToLeft;
    EXPECT_EQ(form.btnClose->x(), rightToLeft ? 300 - 10 - 80 : 10);
    EXPECT_EQ(QStyle::visualAlignment(direction, form.lblName->alignment()) & (Qt::AlignLeft | Qt::AlignRight),
              rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    EXPECT_EQ(form.lblCity->alignment(),
              (rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter);
}

class TranslateUiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home.startProgram(home.installedExe());
        writeCaptionDictionary();
        ApplicData::SettingsStore().writeString(QStringLiteral("APPLICATION"), QStringLiteral("ApplicLang"),
                                                QStringLiteral("1025"));
        InitTranslate(QLocale(QLocale::English));
        ASSERT_TRUE(ArabicMode);
    }
    void TearDown() override
    {
        FinalizeTranslate();
        ArabicMode = false;
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }

    FoundationTestHome home;
};

}

TEST(ArabicFontFactor, BelongsToTheConfiguredFontOnly)
{
    // The sizes the factors give: 8 and 10 points of the configured font;
    // any other family (one standing in for a font that is not installed)
    // keeps its size.
    struct Case {
        int setting;
        const char* family;
        int eight, ten;
    };
    const Case cases[] = {
        {0, "Arabic Transparent", 11, 13}, {1, "Tahoma", 8, 10},         {2, "MS Sans Serif", 10, 12},
        {3, "Traditional Arabic", 12, 15}, {0, "arabic transparent", 11, 13},
        {0, "Noto Sans Arabic", 8, 10},    {3, "DejaVu Sans", 8, 10},    {2, "Tahoma", 8, 10},
        {7, "Arabic Transparent", 8, 10},  {-1, "Arabic Transparent", 8, 10},
    };
    for (const Case& c : cases) {
        const float factor = ArabicFontFactor(c.setting, QString::fromLatin1(c.family));
        EXPECT_EQ(int(8 * double(factor)), c.eight) << c.setting << " " << c.family;
        EXPECT_EQ(int(10 * double(factor)), c.ten) << c.setting << " " << c.family;
    }
}

TEST_F(TranslateUiTest, ArabicFontTakesAnInstalledArabicFamilyAndItsOwnSizeFactor)
{
    const QStringList installed = QFontDatabase::families(QFontDatabase::Arabic);
    for (int setting : {0, 1, 2, 3, 7, -1}) {
        setArabicFontSetting(setting);
        QFont font(QStringLiteral("DejaVu Serif"), 10);
        ApplyArabicFont(font);
        EXPECT_EQ(font.family(), ArabicFontFamily());
        EXPECT_EQ(font.pointSize(), int(10 * double(ArabicFontFactor(setting, font.family())))) << setting;
        if (!installed.isEmpty()) {
            EXPECT_TRUE(installed.contains(font.family())) << font.family().toStdString();
        }
    }
}

TEST_F(TranslateUiTest, FormSwitchesToArabicOnceAndBackToItsEnglishDesign)
{
    TfmSample form;
    const QFont englishFont = form.font();
    const QString family = ArabicFontFamily();

    form.show();
    ASSERT_TRUE(form.FormLanguageIsArabic);
    EXPECT_EQ(form.FormFontName, family);
    expectTexts(form, true);
    expectDirection(form, Qt::RightToLeft);
    // The field keeps its English value and the group still shows it.
    EXPECT_EQ(form.cds.fieldByName(QStringLiteral("PAYMENT")).asString(), QStringLiteral("Credit"));
    EXPECT_EQ(form.rgPayment->itemIndex(), 1);
    // The form's font scaled by the factor of the font in use (setting 0:
    // 1.4 for "Arabic Transparent"); a control with its own 8 points gets
    // 11 with that factor; the others follow the form.
    const double factor = double(ArabicFontFactor(0, family));
    const int arabicSize = int(englishFont.pointSizeF() * factor);
    const int ownSize = int(8 * factor);
    EXPECT_EQ(form.font().family(), family);
    EXPECT_EQ(form.font().pointSize(), arabicSize);
    EXPECT_EQ(form.lblCity->font().family(), family);
    EXPECT_EQ(form.lblCity->font().pointSize(), ownSize);
    EXPECT_EQ(form.btnClose->font().family(), family);
    EXPECT_EQ(form.btnClose->font().pointSize(), arabicSize);

    // Shown again, or switched again as if it had lost its flag: nothing is
    // translated, moved or scaled twice.
    form.hide();
    form.show();
    QString fontName;
    EXPECT_TRUE(SwitchFormLanguage(&form, false, fontName));
    expectTexts(form, true);
    expectDirection(form, Qt::RightToLeft);
    EXPECT_EQ(form.font().pointSize(), arabicSize);
    EXPECT_EQ(form.lblCity->font().pointSize(), ownSize);

    // The main window switches to English.
    ArabicMode = false;
    sendFrameMessage(&form, RESET_FORM_LANGUAGE, 1);
    EXPECT_FALSE(form.FormLanguageIsArabic);
    expectTexts(form, false);
    expectDirection(form, Qt::LeftToRight);
    EXPECT_EQ(form.font(), englishFont);
    EXPECT_FALSE(form.testAttribute(Qt::WA_SetFont));
    EXPECT_EQ(form.lblCity->font(), QFont(QStringLiteral("DejaVu Serif"), 8));
    EXPECT_EQ(form.btnClose->font(), englishFont);
    EXPECT_EQ(form.rgPayment->itemIndex(), 1);

    // Shown in English: stays English.
    form.hide();
    form.show();
    EXPECT_FALSE(form.FormLanguageIsArabic);
    expectTexts(form, false);
}

TEST_F(TranslateUiTest, ArabicLanguageMessageOnlyMarksTheFormForItsNextShow)
{
    TfmSample form;
    const QFont englishFont = form.font();
    sendFrameMessage(&form, RESET_FORM_LANGUAGE, 2);
    EXPECT_TRUE(form.FormLanguageIsArabic);

    // Taken for Arabic already: only the font family is refreshed.
    form.show();
    EXPECT_TRUE(form.FormLanguageIsArabic);
    EXPECT_EQ(form.FormFontName, ArabicFontFamily());
    expectTexts(form, false);
    EXPECT_EQ(form.btnClose->x(), 10);
    EXPECT_EQ(form.font().family(), ArabicFontFamily());
    EXPECT_EQ(form.font().pointSize(), englishFont.pointSize());

    // Shown in English with the flag still set: back to the English fonts.
    ArabicMode = false;
    form.hide();
    form.show();
    EXPECT_FALSE(form.FormLanguageIsArabic);
    expectTexts(form, false);
    EXPECT_EQ(form.font(), englishFont);
}

// With Qt's Arabic texts installed, Qt's own buttons read Arabic without
// their mnemonic, and a text Qt does not know shows as it was written,
// never as an empty text.
TEST(QtTranslations, ArabicKeepsTheTextsQtDoesNotKnow)
{
    if (!InstallQtTranslations(true))
        GTEST_SKIP() << "Qt's Arabic translations are not on this machine";
    const auto english = qScopeGuard([] { InstallQtTranslations(false); });
    const QString yes = QCoreApplication::translate("QPlatformTheme", "&Yes");
    EXPECT_NE(yes, QStringLiteral("&Yes"));
    EXPECT_FALSE(yes.contains(u'&'));
    // Qt's own file dialog too.
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    EXPECT_EQ(QCoreApplication::translate("TfmEmpEd", "Is the new employee a database user?"),
              QStringLiteral("Is the new employee a database user?"));
}

// A message box's Cancel and OK read as the program's own buttons do, not
// in Qt's words for them ("ألغِ", "حسنًا").
TEST_F(TranslateUiTest, StandardButtonsSayWhatTheProgramsOwnButtonsSay)
{
    if (!InstallQtTranslations(true))
        GTEST_SKIP() << "Qt's Arabic translations are not on this machine";
    const auto english = qScopeGuard([] { InstallQtTranslations(false); });
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("إلغاء"));
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("موافق"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("نعم"));
}

// A caption used in two senses: "Rate" is a percentage unless the screen (or
// the part of it) says its captions speak of exchange, where the dictionary
// gives the rate its own entry. Other captions there keep their one entry,
// and the way back gives the English caption as written.
TEST_F(TranslateUiTest, ACaptionTakesTheSenseItsScreenNames)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* percentage = new QLabel(QStringLiteral("Rate"));
    auto* exchange = new QWidget;
    auto* exchangeLayout = new QVBoxLayout(exchange);
    auto* rate = new QLabel(QStringLiteral("Rate"));
    auto* name = new QLabel(QStringLiteral("Name"));
    auto* rates = new QTableWidget(1, 2);
    rates->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("RATE")});
    for (QWidget* w : {static_cast<QWidget*>(rate), static_cast<QWidget*>(name), static_cast<QWidget*>(rates)})
        exchangeLayout->addWidget(w);
    layout->addWidget(percentage);
    layout->addWidget(exchange);
    SetCaptionSense(exchange, QStringLiteral("exchange"));

    struct Case {
        const char* what;
        std::function<QString()> text;
        QString english, arabic;
    };
    const Case cases[] = {
        {"a rate without a sense", [&] { return percentage->text(); }, "Rate", "النسبة"},
        {"an exchange rate", [&] { return rate->text(); }, "Rate", "سعر الصرف"},
        {"an exchange rate's column", [&] { return rates->model()->headerData(1, Qt::Horizontal).toString(); }, "RATE",
         "سعر الصرف"},
        {"a caption with one sense", [&] { return name->text(); }, "Name", "الاسم"},
    };
    for (const bool arabic : {true, false}) {
        TranslateFormComponents(&form, arabic);
        for (const Case& c : cases)
            EXPECT_EQ(c.text(), arabic ? c.arabic : c.english) << c.what << (arabic ? " in Arabic" : " in English");
    }
    EXPECT_EQ(FindCaptionText(QStringLiteral("سعر الصرف"), false), QStringLiteral("Rate"));
}

// Every show gives the form's own date pickers the workstation's date
// format, shown as the pickers' text, also after the format changed between
// two shows: a picker in a group box or a scroll area is the form's; a
// picker of a frame inside it that switches its own language, of a window
// it opened, or open as a cell's editor in one of its tables is not, nor is
// a time picker's format.
TEST_F(TranslateUiTest, EveryShowGivesTheFormsOwnDatePickersTheDateFormat)
{
    class TfmPickers : public LanguageForm {
    public:
        TfmPickers()
        {
            auto* layout = new QVBoxLayout(this);
            auto* box = new QGroupBox(QStringLiteral("Dates"));
            (new QVBoxLayout(box))->addWidget(inBox);
            auto* scroll = new QScrollArea;
            scroll->setWidget(inScroll);
            (new QVBoxLayout(frame))->addWidget(inFrame);
            auto* table = new QTableWidget(1, 1);
            table->setCellWidget(0, 0, inTable);
            for (QWidget* widget : {static_cast<QWidget*>(own), static_cast<QWidget*>(box), static_cast<QWidget*>(scroll),
                                    static_cast<QWidget*>(times), frame, static_cast<QWidget*>(table)})
                layout->addWidget(widget);
            (new QVBoxLayout(dialog))->addWidget(inDialog);
            times->setKind(TDBDateTimePicker::Kind::Time);
            times->setFormat(QStringLiteral("HH:MM"));
            QString fontName;
            SwitchFormLanguage(frame, false, fontName);
        }
        TDBDateTimePicker* own = new TDBDateTimePicker;
        TDBDateTimePicker* inBox = new TDBDateTimePicker;
        TDBDateTimePicker* inScroll = new TDBDateTimePicker;
        TDBDateTimePicker* times = new TDBDateTimePicker;
        QWidget* frame = new QWidget;
        TDBDateTimePicker* inFrame = new TDBDateTimePicker;
        TDBDateTimePicker* inTable = new TDBDateTimePicker;
        QDialog* dialog = new QDialog(this);
        TDBDateTimePicker* inDialog = new TDBDateTimePicker;
    };
    const QString before = Globals::ShortDateFormat;
    const auto restore = qScopeGuard([&before] { Globals::ShortDateFormat = before; });
    const QString otherFormat = QStringLiteral("yyyy/MM/dd");
    Globals::ShortDateFormat = otherFormat;
    TfmPickers form;
    const struct {
        const char* what;
        TDBDateTimePicker* picker;
        bool takesIt;
    } pickers[] = {
        {"on the form", form.own, true},          {"in a group box", form.inBox, true},
        {"in a scroll area", form.inScroll, true}, {"in a frame switching itself", form.inFrame, false},
        {"a table cell's editor", form.inTable, false}, {"in a window of the form", form.inDialog, false},
    };
    for (const auto& p : pickers)
        p.picker->setFormat(otherFormat);
    for (const char* format : {"dd-MM-yyyy", "MM.dd.yyyy", "dd-MM-yyyy"}) {
        Globals::ShortDateFormat = QString::fromLatin1(format);
        form.show();
        for (const auto& p : pickers) {
            const QString shown = p.picker->dateTime().toString(p.takesIt ? Globals::ShortDateFormat : otherFormat);
            EXPECT_EQ(p.picker->text(), shown) << "a picker " << p.what << ", format " << format;
        }
        EXPECT_EQ(form.times->format(), QStringLiteral("HH:MM")) << "format " << format;
        EXPECT_EQ(form.times->text(), form.times->time().toString(QStringLiteral("HH:mm"))) << "format " << format;
        form.hide();
    }
}

// Dates and times on a right-to-left form read as the grids and the printed
// reports write them, "17-12-2026" from the box's left: the day at the left
// of the year, the hour at the left of the minutes; shown again after a
// switch back to English and to Arabic, the same.
TEST_F(TranslateUiTest, DateAndTimeBoxesReadFromTheirLeftOnAnArabicForm)
{
    class TfmDates : public LanguageForm {
    public:
        TfmDates()
        {
            auto* layout = new QVBoxLayout(this);
            layout->addWidget(dtpDate);
            layout->addWidget(dtpTime);
            dtpTime->setDisplayFormat(QStringLiteral("HH:mm"));
            dtpDate->setDate(QDate(2026, 12, 17));
            dtpTime->setTime(QTime(9, 45));
        }
        QDateEdit* dtpDate = new QDateEdit;
        QDateTimeEdit* dtpTime = new QDateTimeEdit;
    };
    // Whether the box shows the first part left of the last, wherever its
    // text holds them.
    const auto readsFromTheLeft = [](QDateTimeEdit* box, const QString& first, const QString& last) {
        auto* text = box->findChild<QLineEdit*>();
        const auto shownAt = [text](qsizetype position) {
            text->setCursorPosition(int(position) + 1);
            return text->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        };
        return shownAt(text->text().indexOf(first)) < shownAt(text->text().indexOf(last));
    };
    TfmDates form;
    const QString before = Globals::ShortDateFormat;
    Globals::ShortDateFormat = QStringLiteral("dd-MM-yyyy");
    const auto restore = qScopeGuard([&before] { Globals::ShortDateFormat = before; });
    const struct {
        const char* what;
        QDateTimeEdit* box;
        QString first, last;
    } boxes[] = {
        {"date", form.dtpDate, QStringLiteral("17"), QStringLiteral("2026")},
        {"time", form.dtpTime, QStringLiteral("09"), QStringLiteral("45")},
    };
    for (const char* showing : {"first shown", "shown again"}) {
        form.show();
        ASSERT_TRUE(form.FormLanguageIsArabic);
        ASSERT_EQ(form.layoutDirection(), Qt::RightToLeft);
        for (const auto& b : boxes)
            EXPECT_TRUE(readsFromTheLeft(b.box, b.first, b.last)) << b.what << " " << showing << ": " << b.box->text().toStdString();
        ArabicMode = false;
        sendFrameMessage(&form, RESET_FORM_LANGUAGE, 1);
        ASSERT_FALSE(form.FormLanguageIsArabic);
        for (const auto& b : boxes)
            EXPECT_TRUE(readsFromTheLeft(b.box, b.first, b.last)) << b.what << " in English: " << b.box->text().toStdString();
        form.hide();
        ArabicMode = true;
    }
}

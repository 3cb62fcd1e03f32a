/*
 * Checks, in English and again in Arabic, that the startup windows show the text of their labels
 * and buttons uncut. Each window is shown, cutTexts() lets its layout settle and lists whatever
 * does not fit, and the test expects an empty list, so a failure prints the cut texts with their
 * sizes. A modal dialog blocks its caller, so inspectNextModal() has to be called before the call
 * that opens one. The fixture sets the language, which is process-wide state, and puts it back
 * after each test.
 */
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "foundation/ui/ConnectionDataForm.h"
#include "foundation/ui/SplashForm.h"
#include "foundation/ui/UserLoginForm.h"
#include "foundation/ui/WelcomeForm.h"
#include "foundation/StartupStatus.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/QtDialogs.h"
#include "startup/ui/StartupScreensUi.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {
void settle(QWidget* window)
{
    // Handling one layout request can post another, so a single pass may leave stale sizes;
    // activate() then applies a layout that is still marked dirty.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    if (window->layout())
        window->layout()->activate();
}

// Whether the label's text, painted as the label paints it but on a larger
// surface, leaves ink beside the label (which the label would cut off).
bool inkBeside(const QLabel* label)
{
    // A label 100 wide is painted on an image 180 wide, where its own columns are 40 to 139; ink
    // in 0 to 39 or 140 to 179 counts as beside it. There is no margin above or below, since
    // fits() judges the height.
    const int pad = 40;
    QImage image(label->width() + 2 * pad, label->height(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels. Clearing them to alpha 0 makes a non-zero alpha below a
    // sure mark of the text, even at the faint edge of a glyph.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(label->font());
    painter.setLayoutDirection(label->layoutDirection());
    // Left and right change places in a right-to-left layout, so a left-aligned label is painted
    // from its right edge there.
    const int flags = int(QStyle::visualAlignment(label->layoutDirection(), label->alignment()))
                    | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
    painter.drawText(label->contentsRect().translated(pad, 0), flags, label->text());
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((x < pad || x >= pad + label->width()) && qAlpha(image.pixel(x, y)) != 0)
                return true;
        }
    }
    return false;
}

// A label must pass the ink test first, because size hints come from font metrics and a glyph may
// paint past them. Widgets other than labels are held to their minimum size hint in both
// directions.
bool fits(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (inkBeside(label))
            return false;
        // The height a wrapped label needs depends on the width it was given, so sizeHint(), which
        // assumes a width of its own, would mislead here.
        if (label->wordWrap())
            return label->minimumSizeHint().width() <= label->width()
                && label->heightForWidth(label->width()) <= label->height();
        // Unwrapped text needs its full hint: one of 120x16 in a label 110 wide fails.
        return label->sizeHint().width() <= label->width() && label->sizeHint().height() <= label->height();
    }
    return widget->minimumSizeHint().width() <= widget->width()
        && widget->minimumSizeHint().height() <= widget->height();
}

// An empty result makes cutTexts() skip the widget, so edit boxes and plain containers are not
// measured.
QString shownText(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    return {};
}

// The labels and buttons of the window whose text does not fit the place it
// was given (a user would see it cut), and the window itself when it does
// not fit the screen.
QStringList cutTexts(QWidget* window)
{
    settle(window);
    QStringList cut;
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        const QString text = shownText(widget);
        // isVisibleTo() passes over children the form itself keeps hidden, whose sizes may never
        // have been laid out.
        if (!text.isEmpty() && widget->isVisibleTo(window) && !fits(widget)) {
            // A line reads like "Status" in 40x16 (wants 52x16). The wanted size is the full hint,
            // which for a button can exceed the minimum it was judged by.
            cut << QStringLiteral("\"%1\" in %2x%3 (wants %4x%5)")
                       .arg(text)
                       .arg(widget->width())
                       .arg(widget->height())
                       .arg(widget->sizeHint().width())
                       .arg(widget->sizeHint().height());
        }
    }
    // The frame includes the title bar and borders, and the available area leaves out panels and
    // docks.
    if (!window->screen()->availableGeometry().contains(window->frameGeometry()))
        cut << QStringLiteral("the window beyond the screen");
    return cut;
}

// Runs `check` on the next modal dialog once it is shown, then cancels it.
void inspectNextModal(const std::function<void(QWidget*)>& check)
{
    // On the heap because it must outlive this call: it fires in the event loop of the dialog that
    // the caller opens afterwards.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, check] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The dialog may not be up yet; the timer tries again 10 ms later.
        if (!dialog || !dialog->isVisible())
            return;
        // Not a plain delete, because this lambda belongs to the timer's own connection and is
        // still running.
        poll->deleteLater();
        check(dialog);
        // Ends the dialog's event loop, so that the call that opened it returns to the test
        // instead of waiting for a user.
        dialog->reject();
    });
    poll->start(10);
}

// The parameter is true for Arabic and false for English.
class StartupScreensLayoutTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        home.startProgram(home.installedExe());
        Globals::ConfigRec.Initialize.FirstTimeToRun = false;
        if (GetParam())
            home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BIN_DIR));
        else
            InitTranslate(QLocale(QLocale::English));
        // A fatal failure here skips the test body, so an Arabic run cannot pass by measuring
        // English texts.
        ASSERT_EQ(ArabicMode, GetParam());
    }
    void TearDown() override
    {
        // The mode flag and the application's layout direction would otherwise carry over to the
        // next test in the process.
        FinalizeTranslate();
        ArabicMode = false;
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }

    FoundationTestHome home;
};

// Test names end in /Arabic or /English instead of a bare parameter index or value.
std::string languageName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "Arabic" : "English";
}
}

// EXPECT_EQ lets the test go on after a failure, so one run reports on all four forms.
TEST_P(StartupScreensLayoutTest, StartupFormsShowEveryTextWhole)
{
    TfmSplash splash;
    splash.showPainted();
    PostStartupStatus(TranslateMessageText(QStringLiteral("Loading configuration database tables")));
    PostStartupStatus(TranslateMessageText(QStringLiteral("Status")), true);
    EXPECT_EQ(cutTexts(&splash), QStringList()) << "status window";

    // The callback is empty because the dialog is only shown and measured.
    TfmConnectionData connection([](const TConnectionEntry&) {});
    connection.setDatabasePath(QStringLiteral("/home/accountant/.local/share/QUILLMERE/Data/ACME/PRUX.FDB"));
    connection.show();
    EXPECT_EQ(cutTexts(&connection), QStringList()) << "connection dialog";

    TfmUserLogin login;
    login.setWindowTitle(TranslateMessageText(QStringLiteral("Company: ")) + QStringLiteral("ACME"));
    login.show();
    EXPECT_EQ(cutTexts(&login), QStringList()) << "login";

    TfmWelcome welcome;
    welcome.show();
    EXPECT_EQ(cutTexts(&welcome), QStringList()) << "welcome";
}

// The connection dialog's path and address read left to right in both
// languages (in an Arabic dialog the path's leading slash stood at its end).
TEST_P(StartupScreensLayoutTest, TheConnectionDialogsPathReadsLeftToRight)
{
    TfmConnectionData connection([](const TConnectionEntry&) {});
    connection.setDatabasePath(QStringLiteral("/home/accountant/.local/share/QUILLMERE/Data/ACME/PRUX.FDB"));
    connection.show();
    // In Arabic the dialog itself must be mirrored, or the left-to-right boxes below would prove
    // nothing.
    EXPECT_EQ(connection.layoutDirection(), GetParam() ? Qt::RightToLeft : Qt::LeftToRight);
    for (const char* name : {"edDbFilePath", "edSrverIpAddress"}) {
        const auto* box = connection.findChild<QLineEdit*>(QString::fromLatin1(name));
        // Stops before the null pointer is used when no edit box has that object name.
        ASSERT_NE(box, nullptr) << name;
        EXPECT_EQ(box->layoutDirection(), Qt::LeftToRight) << name;
    }
}

TEST_P(StartupScreensLayoutTest, StartupQuestionsAndThePickListShowEveryTextWhole)
{
    QtDialogs dialogs;
    const struct {
        DialogKind kind;
        const char* caption;
        QString text;
    } questions[] = {
        {DialogKind::YesNoCancel, "",
         TranslateMessageText(QStringLiteral("Could not open the database , Do you want to enter administrator or "
                                             "connection info?"))},
        {DialogKind::Message, "",
         TranslateMessageText(QStringLiteral("Could not initialize connection to database It could be wrong database "
                                             "administrator password Or ("))
             + QStringLiteral("/home/accountant/.local/share/QUILLMERE/Data/ACME/PRUX.FDB")
             + TranslateMessageText(QStringLiteral(") is a wrong company database file path."))},
        {DialogKind::Input, "Branch Number", TranslateMessageText(QStringLiteral("Enter the branch number: "))},
    };
    for (const auto& q : questions) {
        // Stays in place if the check never runs, so a dialog that fails to appear cannot pass as
        // one without cut texts.
        QStringList cut = {QStringLiteral("not shown")};
        inspectNextModal([&](QWidget* dialog) { cut = cutTexts(dialog); });
        DialogRequest request;
        request.kind = q.kind;
        request.caption = TranslateMessageText(QString::fromLatin1(q.caption));
        request.text = q.text;
        dialogs.ask(request);
        EXPECT_EQ(cut, QStringList()) << q.text.toStdString();
    }

    ClientDataSet employees;
    employees.addField(QStringLiteral("EMPLOYEE_ID"), FieldType::Integer);
    employees.addField(QStringLiteral("FullName"), FieldType::String, 60);
    employees.createDataSet();
    employees.appendRecord({1, QStringLiteral("System Administrator")});
    // An Arabic name beside a Latin one gives the list both scripts in either language.
    employees.appendRecord({2, QStringLiteral("أحمد عبد الله")});
    QStringList cut = {QStringLiteral("not shown")};
    inspectNextModal([&](QWidget* dialog) { cut = cutTexts(dialog); });
    StartupScreensUi().selectEmployee(employees);
    EXPECT_EQ(cut, QStringList()) << "pick list";
}

// Bool() yields false and true, so the three tests above run six times in all.
INSTANTIATE_TEST_SUITE_P(Languages, StartupScreensLayoutTest, ::testing::Bool(), languageName);

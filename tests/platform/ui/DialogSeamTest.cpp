#include "platform/core/AppError.h"
#include "platform/core/UiText.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/QtDialogs.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {
// A connection flow as start-up runs it: on failure show the error and ask
// whether to try again; Yes retries, No or Cancel gives up.
int connectWithRetries(const std::function<bool()>& connect)
{
    int attempts = 1;
    while (!connect()) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, QStringLiteral("connection refused"));
        if (Dialogs::instance().askYesNoCancel({}, QStringLiteral("Provided connection data is not correct. Try again?"))
            != DialogAnswer::Yes)
            return -attempts;
        ++attempts;
    }
    return attempts;
}

QString thrownMessage(const std::function<void()>& action)
{
    try {
        action();
    } catch (const AppError& e) {
        return e.message();
    }
    return {};
}
}

TEST(DialogSeam, ScriptAnswersAYesNoCancelFlowAndRecordsEachQuestion)
{
    const struct {
        DialogAnswer secondAnswer;
        int failuresBeforeSuccess;
        int expected;
    } cases[] = {
        {DialogAnswer::Yes, 2, 3},      // retried twice, then connected
        {DialogAnswer::Cancel, 5, -2},  // gave up at the second question
        {DialogAnswer::No, 5, -2},
    };
    for (const auto& c : cases) {
        ScopedDialogScript script({
            {DialogKind::Error, QStringLiteral("refused")},
            {DialogKind::YesNoCancel, QStringLiteral("Try again?"), DialogAnswer::Yes},
            {DialogKind::Error, {}},
            {DialogKind::YesNoCancel, QStringLiteral("not correct"), c.secondAnswer},
        });
        int failures = c.failuresBeforeSuccess;
        EXPECT_EQ(connectWithRetries([&] { return failures-- == 0; }), c.expected);
        EXPECT_NO_THROW(script->verifyFinished());
        ASSERT_EQ(script->asked().size(), 4);
        EXPECT_EQ(script->asked()[1].kind, DialogKind::YesNoCancel);
        EXPECT_EQ(script->asked()[1].text, QStringLiteral("Provided connection data is not correct. Try again?"));
    }
}

TEST(DialogSeam, UnexpectedQuestionFailsLoudlyWithItsText)
{
    const struct {
        const char* name;
        QList<DialogStep> steps;
    } cases[] = {
        {"nothing expected", {}},
        {"another kind", {{DialogKind::YesNo, QStringLiteral("Delete the voucher?"), DialogAnswer::Yes}}},
        {"another text", {{DialogKind::YesNoCancel, QStringLiteral("Post the voucher?"), DialogAnswer::Yes}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDialogScript script(c.steps);
        const QString message = thrownMessage([] {
            Dialogs::instance().askYesNoCancel({}, QStringLiteral("Delete the voucher?"));
        });
        EXPECT_TRUE(message.contains(QStringLiteral("Delete the voucher?"))) << message.toStdString();
        // The code under test may catch the error; the script still reports it.
        EXPECT_EQ(thrownMessage([&] { script->verifyFinished(); }), message);
        EXPECT_EQ(script->asked().size(), 1);
    }
}

TEST(DialogSeam, UnansweredStepsAndImpossibleAnswersAreErrors)
{
    ScopedDialogScript script({{DialogKind::Information, QStringLiteral("Saved")}});
    EXPECT_TRUE(thrownMessage([&] { script->verifyFinished(); }).contains(QStringLiteral("Saved")));
    EXPECT_THROW(script->expect({DialogKind::YesNo, {}, DialogAnswer::Cancel}), AppError);
    EXPECT_THROW(script->expect({DialogKind::Warning, {}, DialogAnswer::Yes}), AppError);
}

TEST(DialogSeam, InputBoxesFileAndPrintDialogsHonourCancel)
{
    ScopedDialogScript script({
        {DialogKind::Input, QStringLiteral("branch number"), DialogAnswer::Cancel},
        {DialogKind::Input, QStringLiteral("branch number"), DialogAnswer::Ok, QStringLiteral("3")},
        {DialogKind::MaskedInput, QStringLiteral("admin password"), DialogAnswer::Ok, QStringLiteral("s3cret")},
        {DialogKind::OpenFile, QStringLiteral("Import"), DialogAnswer::Cancel},
        {DialogKind::SaveFile, QStringLiteral("Export"), DialogAnswer::Ok, QStringLiteral("/tmp/x.xml")},
        {DialogKind::Print, {}, DialogAnswer::Cancel},
    });
    DialogSeam& dialogs = Dialogs::instance();
    EXPECT_EQ(dialogs.inputText(QStringLiteral("Branch Number"), QStringLiteral("Enter the branch number: "),
                                QStringLiteral("0")), QStringLiteral("0"));
    EXPECT_EQ(dialogs.inputText({}, QStringLiteral("Enter the branch number: "), QStringLiteral("0")),
              QStringLiteral("3"));
    EXPECT_EQ(dialogs.maskedInput(QStringLiteral("Admin Login info"), QStringLiteral("Enter admin password: "),
                                  QStringLiteral("0")), QStringLiteral("s3cret"));
    EXPECT_EQ(dialogs.openFileName(QStringLiteral("Import"), QStringLiteral("/tmp"), QStringLiteral("*.xml")),
              QString());
    EXPECT_EQ(dialogs.saveFileName(QStringLiteral("Export"), QStringLiteral("/tmp/a.xml"), {}),
              QStringLiteral("/tmp/x.xml"));
    EXPECT_FALSE(dialogs.choosePrinter(nullptr, QStringLiteral("Print")));
    EXPECT_NO_THROW(script->verifyFinished());

    // A masked question is not answered by a plain input step.
    script->expect({DialogKind::Input, {}, DialogAnswer::Ok, QStringLiteral("x")});
    EXPECT_THROW(dialogs.maskedInput({}, QStringLiteral("Password"), {}), AppError);
}

TEST(DialogSeam, ScopesInstallAndRestoreTheSeam)
{
    EXPECT_THROW(Dialogs::instance(), AppError);
    {
        ScopedDialogScript outer({{DialogKind::Message, QStringLiteral("outer")}});
        {
            ScopedDialogScript inner;
            EXPECT_EQ(&Dialogs::instance(), &inner.script());
        }
        Dialogs::instance().showMessage(DialogKind::Message, {}, QStringLiteral("outer"));
        EXPECT_NO_THROW(outer->verifyFinished());
        EXPECT_THROW(Dialogs::instance().askYesNo({}, QStringLiteral("?")), AppError);
    }
    EXPECT_THROW(Dialogs::instance(), AppError);
}

TEST(DialogSeam, RealSeamConstructs)
{
    auto previous = Dialogs::install(std::make_unique<QtDialogs>([] { return true; }));
    EXPECT_NE(dynamic_cast<QtDialogs*>(&Dialogs::instance()), nullptr);
    Dialogs::install(std::move(previous));
}

// In a right-to-left session the file dialog is Qt's own, laid out right to
// left: it speaks Arabic through Qt's translations, where the desktop's own
// dialog would speak the desktop's language.
TEST(DialogSeam, ARightToLeftFileDialogIsQtsOwn)
{
    auto previous = Dialogs::install(std::make_unique<QtDialogs>([] { return true; }));
    bool own = false;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        own = dialog->testOption(QFileDialog::DontUseNativeDialog);
        direction = dialog->layoutDirection();
        dialog->reject();
    });
    EXPECT_EQ(Dialogs::instance().saveFileName(QStringLiteral("Export"), QStringLiteral("/tmp/x.pdf"), {}), QString());
    Dialogs::install(std::move(previous));
    EXPECT_TRUE(own);
    EXPECT_EQ(direction, Qt::RightToLeft);
}

// A question and an input box in a right-to-left session show each
// button's whole text, with no icon beside it (the style would draw the
// text at the button's edge, cut), and answer as clicked.
TEST(DialogSeam, RightToLeftDialogButtonsShowTheirTextAlone)
{
    auto previous = Dialogs::install(std::make_unique<QtDialogs>([] { return true; }));
    QStringList seen;
    const auto look = [&](const char* button) {
        QTimer::singleShot(0, [&seen, button] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            for (QAbstractButton* shown : dialog->findChildren<QAbstractButton*>()) {
                if (shown->isVisible())
                    seen.append(QStringLiteral("%1 %2 %3")
                                    .arg(shown->text().remove(u'&'))
                                    .arg(shown->icon().isNull() ? QStringLiteral("text") : QStringLiteral("icon"))
                                    .arg(shown->width() >= shown->sizeHint().width() ? QStringLiteral("whole") : QStringLiteral("cut")));
            }
            for (QAbstractButton* shown : dialog->findChildren<QAbstractButton*>()) {
                if (shown->text().remove(u'&') == QLatin1String(button))
                    shown->click();
            }
        });
    };
    look("No");
    EXPECT_EQ(Dialogs::instance().askYesNoCancel({}, QStringLiteral("Delete the record?")), DialogAnswer::No);
    look("Cancel");
    EXPECT_EQ(Dialogs::instance().inputText({}, QStringLiteral("Branch number"), QStringLiteral("1")), QStringLiteral("1"));
    Dialogs::install(std::move(previous));
    seen.sort();
    EXPECT_EQ(seen.join(u',').toStdString(), "Cancel text whole,Cancel text whole,No text whole,OK text whole,Yes text whole");
}

// An input box in a right-to-left session shows the offered value whole, a
// path left to right (its slashes where they belong) and an Arabic text
// right to left.
TEST(DialogSeam, AnInputBoxShowsItsValueWholeAndAPathLeftToRight)
{
    auto previous = Dialogs::install(std::make_unique<QtDialogs>([] { return true; }));
    const struct {
        QString value;
        Qt::LayoutDirection direction;
    } cases[] = {{QStringLiteral("/home/sara/.local/share/QUILLMERE/ORBLEK/Data/Books/"), Qt::LeftToRight},
                 {QStringLiteral("فرع الرياض الرئيسي"), Qt::RightToLeft}};
    for (const auto& c : cases) {
        QTimer::singleShot(0, [&c] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            auto* edit = dialog->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->layoutDirection(), c.direction) << c.value.toStdString();
            EXPECT_GT(edit->contentsRect().width(), edit->fontMetrics().horizontalAdvance(c.value)) << c.value.toStdString();
            for (QAbstractButton* shown : dialog->findChildren<QAbstractButton*>()) {
                if (shown->text().remove(u'&') == QLatin1String("OK"))
                    shown->click();
            }
        });
        EXPECT_EQ(Dialogs::instance().inputText({}, QStringLiteral("Enter the database file path: "), c.value), c.value);
    }
    Dialogs::install(std::move(previous));
}

// A password box whose title is longer than its prompt (the Arabic title of
// the employee's login) is wide enough for the title bar to show the title
// whole beside its icon and its three buttons, in both directions.
TEST(DialogSeam, AnInputBoxIsAsWideAsItsTitle)
{
    const struct {
        QString title;
        QString prompt;
        bool rightToLeft;
    } cases[] = {{QStringLiteral("بيانات دخول قاعدة البيانات"), QStringLiteral("كلمة المرور: "), true},
                 {QStringLiteral("Database Credentials of the new employee"), QStringLiteral("Password: "), false}};
    for (const auto& c : cases) {
        auto previous = Dialogs::install(std::make_unique<QtDialogs>([&c] { return c.rightToLeft; }));
        int width = 0;
        int wanted = 0;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            QFont bold = dialog->font();
            bold.setBold(true);
            const QFontMetrics metrics(bold);
            width = dialog->width();
            wanted = metrics.horizontalAdvance(c.title) + 6 * metrics.height();
            for (QAbstractButton* shown : dialog->findChildren<QAbstractButton*>()) {
                if (shown->text().remove(u'&') == QLatin1String("Cancel"))
                    shown->click();
            }
        });
        EXPECT_EQ(Dialogs::instance().maskedInput(c.title, c.prompt, {}), QString());
        EXPECT_GE(width, wanted) << c.title.toStdString();
        Dialogs::install(std::move(previous));
    }
}

// A message box with a short text shows its title whole too (the program's
// name over "Continue with application configuration?"), in both directions.
TEST(DialogSeam, AMessageBoxIsAsWideAsItsTitle)
{
    const struct {
        QString title;
        bool rightToLeft;
    } cases[] = {{QStringLiteral("نظام QUILLMERE المحاسبي"), true}, {QStringLiteral("QUILLMERE ACCOUNTING SYSTEM"), false}};
    for (const auto& c : cases) {
        auto previous = Dialogs::install(std::make_unique<QtDialogs>([&c] { return c.rightToLeft; }));
        int width = 0;
        int wanted = 0;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            QFont bold = box->font();
            bold.setBold(true);
            const QFontMetrics metrics(bold);
            width = box->width();
            wanted = metrics.horizontalAdvance(c.title) + 6 * metrics.height();
            for (QAbstractButton* shown : box->findChildren<QAbstractButton*>()) {
                if (shown->text().remove(u'&') == QLatin1String("No"))
                    shown->click();
            }
        });
        EXPECT_FALSE(Dialogs::instance().askYesNo(c.title, QStringLiteral("Go on?")));
        EXPECT_GE(width, wanted) << c.title.toStdString();
        Dialogs::install(std::move(previous));
    }
}

// A message box's text stands at its leading edge, with or without an icon:
// right to left at the box's right (also a text opening with a Latin word,
// in a box made wider by its check box), left to right at its left; a box
// without an icon leaves no more room before its text than after it. The
// text's ink is measured on the box as drawn.
TEST(DialogSeam, ABoxsTextStandsAtItsLeadingEdge)
{
    const struct {
        bool rightToLeft;
        DialogKind kind;
        const char* text;
        const char* checkBox;
    } cases[] = {
        {true, DialogKind::Message, "ستنشأ شركة تجريبية. ويمكنك إنشاء ملفات شركتك الآن أو لاحقا", ""},
        {true, DialogKind::Message, "QUILLMERE يحفظ دفتر الأستاذ العام", "لا تظهر هذه الرسالة مرة أخرى عند فتح هذه النافذة"},
        {true, DialogKind::Information, "عادة يكون مسؤول فايربيرد = sysdba", ""},
        {true, DialogKind::Warning, "/home/sara/Books/DEMO/PRUX.FDB لم يوجد", "لا تظهر هذه الرسالة مرة أخرى عند فتح هذه النافذة"},
        {false, DialogKind::Message, "A sample company will be made", ""},
        {false, DialogKind::Message, "سارة asked for a leave", "Do not show this message again when this window opens"},
    };
    for (const auto& c : cases) {
        auto previous = Dialogs::install(std::make_unique<QtDialogs>([&c] { return c.rightToLeft; }));
        // Room before the text, after it, in its own label and in the box.
        int inLabel = -1;
        int before = 0;
        int after = 0;
        bool icon = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            const QImage drawn = label->grab().toImage();
            const int paper = qGray(drawn.pixel(0, 0));
            int left = drawn.width();
            int right = -1;
            for (int y = 0; y < drawn.height(); ++y) {
                for (int x = 0; x < drawn.width(); ++x) {
                    if (qGray(drawn.pixel(x, y)) < paper - 60) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
                }
            }
            ASSERT_GE(right, left);
            const int leftGap = label->geometry().left() + left;
            const int rightGap = box->width() - (label->geometry().left() + right + 1);
            inLabel = c.rightToLeft ? drawn.width() - 1 - right : left;
            before = c.rightToLeft ? rightGap : leftGap;
            after = c.rightToLeft ? leftGap : rightGap;
            icon = box->icon() != QMessageBox::NoIcon;
            box->button(QMessageBox::Ok)->click();
        });
        DialogRequest request;
        request.kind = c.kind;
        request.text = QString::fromUtf8(c.text);
        request.checkBoxText = QString::fromUtf8(c.checkBox);
        Dialogs::instance().ask(request);
        Dialogs::install(std::move(previous));
        // A few pixels for the letters' own bearings.
        EXPECT_LE(inLabel, 3) << c.text;
        if (!icon) {
            EXPECT_LE(before, after + 3) << c.text << ": " << before << " before the text, " << after << " after it";
        }
    }
}

// The program's boxes are the last guard of the messages: a text holding
// the engine's words of a race lost to another workstation, from whatever
// road, shows the one clear message in the interface language; any other
// text shows as it is.
TEST(DialogSeam, TheEnginesWordsOfALostRaceNeverReachABox)
{
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"deadlock\n-update conflicts with concurrent update\n-concurrent transaction number is 21251",
         "[ar] Another workstation was changing the same records at the same time. Nothing was posted; try again."},
        {"Failed to change the exchange rate\nlock conflict on no wait transaction",
         "[ar] Another workstation was changing the same records at the same time. Nothing was posted; try again."},
        {"Record changed by another user", "Record changed by another user"},
    };
    setUiTextTranslator([](const QString& english) { return QStringLiteral("[ar] ") + english; });
    auto previous = Dialogs::install(std::make_unique<QtDialogs>([] { return false; }));
    for (const auto& c : cases) {
        QString shown;
        QTimer::singleShot(0, [&shown] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown = box->text().remove(QChar(0x200E)).remove(QChar(0x200F));
            box->button(QMessageBox::Ok)->click();
        });
        Dialogs::instance().showMessage(DialogKind::Error, {}, QString::fromUtf8(c.text));
        EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << c.text;
    }
    Dialogs::install(std::move(previous));
    setUiTextTranslator(nullptr);
}

/*
 * Puts a test in the role of database administrator and checks that a form turns Arabic when shown
 * and English again on request. The check compares three snapshots of the form's texts, matched by
 * owner and part: before showing, after showing and after the reset message. The form must
 * therefore arrive unshown and in English, with the interface already in Arabic.
 */
#include "tests/startup/AdminFormsSupport.h"

#include "foundation/Translate.h"
#include "foundation/ui/TranslateUi.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/FrameMessages.h"
#include "startup/ReportDm.h"
#include "tests/support/FormTexts.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>

AdminFormsBook::AdminFormsBook()
{
    CurUserIsDbAdmin = true;
    logIn(1);
}

AdminFormsBook::~AdminFormsBook()
{
    // The flag is global and would carry over into the next test. The base class is still alive
    // while this body runs, so the fixture can still be used.
    CurUserIsDbAdmin = false;
    fixture.home().home.endTranslation();
}

void AdminFormsBook::startArabic()
{
    fixture.home().home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    // Stops here, so that later text comparisons don't fail one by one against an English
    // interface.
    if (!ArabicMode)
        throw AppError(QStringLiteral("The interface did not start in Arabic"));
}

namespace {
void expectDirection(QWidget* form, Qt::LayoutDirection direction)
{
    EXPECT_EQ(form->layoutDirection(), direction) << form->objectName().toStdString();
    for (const QWidget* widget : form->findChildren<QWidget*>()) {
        // findChildren also reaches widgets inside child windows, which are left out here.
        if (widget->window() == form) {
            EXPECT_EQ(widget->layoutDirection(), direction) << widget->objectName().toStdString();
        }
    }
}

// A text as read: without keyboard mnemonics and bidirectional marks, which
// the switch adds or drops for an Arabic caption.
QString asRead(QString text)
{
    // Both sides of a comparison pass through here, so "&Save" and "Save" count as equal.
    text.remove(u'&');
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
    return text;
}

// The form's own texts (child windows switch themselves), less those of
// its navigators.
QList<FormText> textsOf(QWidget* form)
{
    QList<FormText> texts = formTexts(form);
    const QList<DBNavigator*> navigators = form->findChildren<DBNavigator*>();
    texts.removeIf([form, &navigators](const FormText& text) {
        // The cast is unchecked: every text's owner must be a QWidget.
        const auto* owner = static_cast<const QWidget*>(text.owner);
        return owner->window() != form || std::any_of(navigators.begin(), navigators.end(), [owner](const DBNavigator* navigator) {
            return navigator->isAncestorOf(owner);
        });
    });
    return texts;
}
}

// The text of the same owner and part in texts; null when it has none.
QString sameText(const QList<FormText>& texts, const FormText& of)
{
    for (const FormText& text : texts) {
        if (text.owner == of.owner && text.part == of.part)
            return text.text;
    }
    return {};
}

void expectArabicAndBack(QWidget* form, const QStringList& untranslated)
{
    const QList<FormText> english = textsOf(form);
    for (const FormText& text : english)
        EXPECT_FALSE(writesArabic(text.text)) << "built in Arabic: " << text.text.toStdString();
    form->show();
    expectDirection(form, Qt::RightToLeft);
    const QList<FormText> arabic = textsOf(form);
    for (const FormText& text : english) {
        const QString shown = sameText(arabic, text);
        EXPECT_EQ(asRead(shown), asRead(TranslateCaption(text.text))) << text.text.toStdString();
        // Matched against the text exactly as designed, mnemonic included: "&Code" is not covered
        // by "Code". A listed text must still equal what TranslateCaption returns for it.
        if (!untranslated.contains(text.text)) {
            EXPECT_TRUE(writesArabic(shown)) << "not in the caption dictionary: " << text.text.toStdString();
        }
    }
    sendFrameMessage(form, RESET_FORM_LANGUAGE, 1);
    expectDirection(form, Qt::LeftToRight);
    const QList<FormText> back = textsOf(form);
    // Compared without asRead, so mnemonics must come back too.
    for (const FormText& text : english)
        EXPECT_EQ(sameText(back, text), text.text);
}

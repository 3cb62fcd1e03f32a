// The company record over a fresh company book: who may change it, its
// second-language row, its pictures and its mail password, through the
// service and through the frame driven as a user would, offscreen.

#include "configuration/CompanyRecord.h"
#include "configuration/ui/CompanyDetailFrame.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/ledger/LedgerBook.h"

#include <QButtonGroup>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Employee 1 logs in with that level in that branch.
void logInAs(LedgerBook& book, int level, int branch)
{
    book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET SECURITY_LEVEL = :LEVEL, BRANCH_ID = :BRANCH WHERE EMPLOYEE_ID = 1"),
                        {{QStringLiteral("LEVEL"), level}, {QStringLiteral("BRANCH"), branch}});
    book.mis().cdsEmployees->refresh();
    book.logIn(1);
}

// Every column of the company rows, BOOK_LOCATION first, as text (blobs
// as their bytes), one list per row in BOOK_LOCATION order.
QList<QStringList> companyRows(LedgerBook& book)
{
    DbQuery query(book.conn(), QStringLiteral("SELECT * FROM COMPANY ORDER BY BOOK_LOCATION"));
    query.open();
    QList<QStringList> rows;
    for (; !query.eof(); query.next()) {
        QStringList row;
        for (int i = 0; i < query.columns().size(); ++i) {
            const QVariant value = query.value(i);
            row.append(value.isNull() ? QStringLiteral("<null>")
                                      : value.typeId() == QMetaType::QByteArray ? QString::fromLatin1(value.toByteArray().toHex())
                                                                                 : value.toString());
        }
        rows.append(row);
    }
    return rows;
}

QString bookLocation(LedgerBook& book)
{
    return book.mis().cdsCompany->fieldByName(QStringLiteral("BOOK_LOCATION")).asString();
}

void typeInto(QWidget* frame, const char* box, const QString& text)
{
    auto* edit = frame->findChild<QLineEdit*>(QString::fromLatin1(box));
    ASSERT_NE(edit, nullptr) << box;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

QString writePicture(const QTemporaryDir& folder, const QString& name, const char* format, Qt::GlobalColor colour)
{
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = folder.filePath(name);
    image.save(path, format);
    return path;
}
}

struct RightsCase {
    int level;
    int branch;
    bool edits;
};

class CompanyRights : public ::testing::TestWithParam<RightsCase> {};

// Level 2 of the main branch edits; level 2 of another branch and level 1
// read; level 3 always edits. A reader's frame offers no Update and the
// service refuses his changes as well.
TEST_P(CompanyRights, TheRowIsEditedOnlyAsTheRuleSays)
{
    const RightsCase rights = GetParam();
    LedgerBook book;
    logInAs(book, rights.level, rights.branch);
    EXPECT_EQ(CompanyRecord::CompanyEditRule(rights.level, rights.branch), rights.edits);
    EXPECT_EQ(CompanyRecord::EditingIsAllowed(), rights.edits);

    TfrCompanyDetail frame(nullptr);
    frame.show();
    EXPECT_EQ(frame.EditingIsAllowed, rights.edits);
    typeInto(&frame, "edNAME", QStringLiteral("Renamed Co"));
    EXPECT_EQ(frame.btnUpdate->isEnabled(), rights.edits);
    if (rights.edits) {
        frame.btnUpdate->click();
        EXPECT_EQ(book.value(QStringLiteral("SELECT NAME FROM COMPANY")).toString(), QStringLiteral("Renamed Co"));
        return;
    }
    EXPECT_NE(book.mis().cdsCompany->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Renamed Co"));
    EXPECT_FALSE(frame.btnLoadPicture->isEnabled());
    EXPECT_FALSE(frame.btnChangePassword->isEnabled());
    EXPECT_THROW(CompanyRecord::Save(), AppError);
    EXPECT_THROW(CompanyRecord::ChangeMailPassword(QStringLiteral("secret")), AppError);
    EXPECT_THROW(CompanyRecord::CreateSecondLanguageCompanyRow(), AppError);
    EXPECT_EQ(book.value(QStringLiteral("SELECT NAME FROM COMPANY")).toString(), QStringLiteral("Ledger Test Co"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM MAIL_PASSWORDS")).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, CompanyRights,
                         ::testing::Values(RightsCase{2, 0, true}, RightsCase{2, 1, false}, RightsCase{1, 0, false},
                                           RightsCase{1, 2, false}, RightsCase{3, 1, true}, RightsCase{3, 0, true},
                                           RightsCase{4, 2, true}));

TEST(CompanyRights, TheDatabaseAdministratorAlwaysEdits)
{
    LedgerBook book;
    logInAs(book, 1, 2);
    CurUserIsDbAdmin = true;
    EXPECT_TRUE(CompanyRecord::EditingIsAllowed());
    CurUserIsDbAdmin = false;
}

// The button on a one-row table makes the second row: every column equal,
// "2" after BOOK_LOCATION. Pressed again it moves between the two rows;
// the frame leaves the main row current when it goes.
TEST(CompanySecondLanguage, TheButtonMakesTheSecondRowThenMovesBetweenThem)
{
    LedgerBook book;
    QTemporaryDir folder;
    book.conn().execute(QStringLiteral("UPDATE COMPANY SET CITY = 'Riyadh', PHONE = '0114', TAX_DUE_METHOD = 1, LOGO = :LOGO,"
                                       " LOGO_FILE_EXT = '.png'"),
                        {{QStringLiteral("LOGO"), QByteArray("\x89PNG-bytes", 10)}});
    book.mis().cdsCompany->refresh();
    {
        TfrCompanyDetail frame(nullptr);
        frame.show();
        EXPECT_EQ(frame.btnSecondLanguage->text(), QStringLiteral("Select second language"));
        frame.btnSecondLanguage->click();
        const QList<QStringList> rows = companyRows(book);
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0][0], QStringLiteral("LEDGER"));
        EXPECT_EQ(rows[1][0], QStringLiteral("LEDGER2"));
        EXPECT_EQ(rows[0].mid(1), rows[1].mid(1));
        EXPECT_EQ(frame.btnSecondLanguage->text(), QStringLiteral("Set second language data"));

        const QString afterCreation = bookLocation(book);
        frame.btnSecondLanguage->click();
        const QString afterFirstPress = bookLocation(book);
        frame.btnSecondLanguage->click();
        QStringList both{afterCreation, afterFirstPress};
        both.sort();
        EXPECT_EQ(both, QStringList({QStringLiteral("LEDGER"), QStringLiteral("LEDGER2")}));
        EXPECT_EQ(bookLocation(book), afterCreation);

        // The second-language texts are the second row's own.
        if (bookLocation(book) != QLatin1String("LEDGER2"))
            frame.btnSecondLanguage->click();
        ASSERT_EQ(bookLocation(book), QStringLiteral("LEDGER2"));
        typeInto(&frame, "edNAME", QStringLiteral("Second language name"));
        frame.btnUpdate->click();
    }
    EXPECT_EQ(bookLocation(book), QStringLiteral("LEDGER"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT NAME FROM COMPANY WHERE BOOK_LOCATION = 'LEDGER2'")).toString(),
              QStringLiteral("Second language name"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT NAME FROM COMPANY WHERE BOOK_LOCATION = 'LEDGER'")).toString(),
              QStringLiteral("Ledger Test Co"));
}

// Switching rows with a typed change not saved is refused and the change
// kept, never dropped.
TEST(CompanySecondLanguage, AnUnsavedChangeIsNeitherCopiedNorLost)
{
    LedgerBook book;
    TfrCompanyDetail frame(nullptr);
    frame.show();
    typeInto(&frame, "edCITY", QStringLiteral("Dammam"));
    ScopedDialogScript script({{DialogKind::Error, QStringLiteral("Save or cancel the changes first")}});
    frame.btnSecondLanguage->click();
    script->verifyFinished();
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM COMPANY")).toInt(), 1);
    frame.btnUpdate->click();
    EXPECT_EQ(book.value(QStringLiteral("SELECT CITY FROM COMPANY")).toString(), QStringLiteral("Dammam"));
}

// Pictures are read by their content: each goes into its own blob with the
// file's extension; a file that is not a picture is refused, nothing stored.
TEST(CompanyPictures, EachPictureGoesIntoItsBlobWithItsExtension)
{
    LedgerBook book;
    QTemporaryDir folder;
    const QString logo = writePicture(folder, QStringLiteral("logo.png"), "PNG", Qt::red);
    // A JPEG whose name says nothing of its kind still reads.
    const QString footer = writePicture(folder, QStringLiteral("footer.pic"), "JPG", Qt::blue);
    const QString notAPicture = folder.filePath(QStringLiteral("header.png"));
    {
        QFile text(notAPicture);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a picture at all");
    }
    TfrCompanyDetail frame(nullptr);
    frame.show();
    const auto load = [&frame](int picture, const QString& path, QList<DialogStep> more = {}) {
        frame.rgPictures->button(picture)->click();
        QList<DialogStep> steps{{DialogKind::OpenFile, {}, DialogAnswer::Ok, path}};
        steps.append(more);
        ScopedDialogScript script(steps);
        frame.btnLoadPicture->click();
        script->verifyFinished();
    };
    load(0, logo);
    load(1, notAPicture, {{DialogKind::Error, QStringLiteral("The file is not a picture")}});
    load(2, footer);
    EXPECT_FALSE(frame.imgPictures[0]->pixmap().isNull());
    EXPECT_TRUE(frame.imgPictures[1]->pixmap().isNull());
    frame.btnUpdate->click();

    const auto fileBytes = [](const QString& path) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    };
    EXPECT_EQ(book.value(QStringLiteral("SELECT LOGO FROM COMPANY")).toByteArray(), fileBytes(logo));
    EXPECT_EQ(book.value(QStringLiteral("SELECT LOGO_FILE_EXT FROM COMPANY")).toString(), QStringLiteral(".png"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT FOOTER_IMAGE FROM COMPANY")).toByteArray(), fileBytes(footer));
    EXPECT_EQ(book.value(QStringLiteral("SELECT FOOTER_FILE_EXT FROM COMPANY")).toString(), QStringLiteral(".pic"));
    EXPECT_TRUE(book.value(QStringLiteral("SELECT HEADER_IMAGE FROM COMPANY")).isNull());
    EXPECT_TRUE(book.value(QStringLiteral("SELECT HEADER_FILE_EXT FROM COMPANY")).isNull());
    EXPECT_EQ(CompanyRecord::PictureOf(CompanyRecord::Picture::Footer).size(), QSize(24, 16));
}

// The password box only writes: the password is stored enciphered, the
// box is emptied and no box of the frame ever shows it.
TEST(CompanyMailPassword, ChangePasswordStoresItEncipheredAndShowsItNowhere)
{
    LedgerBook book;
    const QString secret = QStringLiteral("Mail-pass-5521");
    TfrCompanyDetail frame(nullptr);
    frame.show();
    frame.edNewPassword->setText(secret);
    {
        ScopedDialogScript script({{DialogKind::Information, QStringLiteral("The mail password was changed")}});
        frame.btnChangePassword->click();
        script->verifyFinished();
    }
    EXPECT_TRUE(frame.edNewPassword->text().isEmpty());
    const QString stored = book.value(QStringLiteral("SELECT EMAIL_PASSWORD FROM MAIL_PASSWORDS WHERE OWNER_KIND = 'C'")).toString();
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains(secret));
    EXPECT_EQ(book.mis().MailSenderPasWrd(u'C', 0), secret);
    for (const QLineEdit* box : frame.findChildren<QLineEdit*>())
        EXPECT_FALSE(box->text().contains(secret)) << box->objectName().toStdString();

    // An empty box removes it.
    ScopedDialogScript script({{DialogKind::Information, QStringLiteral("The mail password was removed")}});
    frame.btnChangePassword->click();
    script->verifyFinished();
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM MAIL_PASSWORDS WHERE OWNER_KIND = 'C'")).toInt(), 0);
}

// The close question: No drops the change, Cancel keeps the frame and the
// change, Yes saves.
TEST(CompanyDetailFrame, TheCloseQuestionSavesDropsOrStays)
{
    LedgerBook book;
    {
        // Nothing changed: no question.
        TfrCompanyDetail frame(nullptr);
        frame.show();
        EXPECT_TRUE(frame.OkToClose());
    }
    {
        TfrCompanyDetail frame(nullptr);
        frame.show();
        typeInto(&frame, "edZIP", QStringLiteral("11564"));
        {
            ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified"), DialogAnswer::Cancel}});
            EXPECT_FALSE(frame.OkToClose());
            script->verifyFinished();
        }
        EXPECT_TRUE(book.value(QStringLiteral("SELECT ZIP FROM COMPANY")).isNull());
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified"), DialogAnswer::No}});
        EXPECT_TRUE(frame.OkToClose());
        script->verifyFinished();
    }
    EXPECT_TRUE(book.value(QStringLiteral("SELECT ZIP FROM COMPANY")).isNull());
    EXPECT_EQ(book.mis().cdsCompany->changeCount(), 0);
    EXPECT_EQ(book.mis().cdsCompany->state(), DataSetState::Browse);

    TfrCompanyDetail frame(nullptr);
    frame.show();
    typeInto(&frame, "edZIP", QStringLiteral("11564"));
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified"), DialogAnswer::Yes}});
    EXPECT_TRUE(frame.OkToClose());
    script->verifyFinished();
    EXPECT_EQ(book.value(QStringLiteral("SELECT ZIP FROM COMPANY")).toString(), QStringLiteral("11564"));
}

// The book location is typed only while the row has none: a new company
// row is inserted at once, with Update ready.
TEST(CompanyDetailFrame, TheBookLocationIsTypedOnlyForANewRow)
{
    LedgerBook book;
    const auto base = [](const QLineEdit* box) { return box->palette().color(QPalette::Base); };
    {
        TfrCompanyDetail frame(nullptr);
        frame.show();
        EXPECT_TRUE(frame.edBookLocation->isReadOnly());
        EXPECT_EQ(base(frame.edBookLocation), frame.palette().color(QPalette::Window));
    }
    book.conn().execute(QStringLiteral("DELETE FROM COMPANY"));
    book.mis().cdsCompany->refresh();
    TfrCompanyDetail frame(nullptr);
    frame.show();
    EXPECT_EQ(book.mis().cdsCompany->state(), DataSetState::Insert);
    EXPECT_FALSE(frame.edBookLocation->isReadOnly());
    EXPECT_EQ(base(frame.edBookLocation), frame.palette().color(QPalette::Base));
    EXPECT_TRUE(frame.btnUpdate->isEnabled());
}

// Entering the currency box of a company that has a currency asks first
// once journal vouchers exist; No leaves the box for the company name.
TEST(CompanyDetailFrame, EnteringTheCurrencyWithVouchersAsksFirst)
{
    LedgerBook book;
    TfrCompanyDetail frame(nullptr);
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    auto* name = frame.findChild<QLineEdit*>(QStringLiteral("edNAME"));
    ASSERT_NE(name, nullptr);
    const auto enterCurrency = [&frame, name] {
        name->setFocus(Qt::MouseFocusReason);
        frame.dbluCurrency->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
    };
    {
        ScopedDialogScript none;
        enterCurrency();
        none->verifyFinished();
        EXPECT_TRUE(frame.dbluCurrency->hasFocus());
    }
    book.conn().execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, DESCRIPTION) VALUES (1, 'Opening')"));
    for (const DialogAnswer answer : {DialogAnswer::No, DialogAnswer::Yes}) {
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Changing the company currency"), answer}});
        enterCurrency();
        script->verifyFinished();
        EXPECT_EQ(frame.dbluCurrency->hasFocus(), answer == DialogAnswer::Yes);
        EXPECT_EQ(name->hasFocus(), answer == DialogAnswer::No);
    }
}

// A book name with no room left for the "2" is refused with the reason and
// leaves the one row as it was.
TEST(CompanySecondLanguage, ABookNameWithNoRoomForTheSecondRowIsRefused)
{
    LedgerBook book;
    const QString full(30, u'B');
    book.conn().execute(QStringLiteral("UPDATE COMPANY SET BOOK_LOCATION = :B"), {{QStringLiteral("B"), full}});
    book.mis().cdsCompany->refresh();
    TfrCompanyDetail frame(nullptr);
    frame.show();
    ScopedDialogScript script({{DialogKind::Error, QStringLiteral("leaves no room for the second language row")}});
    frame.btnSecondLanguage->click();
    script->verifyFinished();
    EXPECT_EQ(companyRows(book).size(), 1);
    EXPECT_EQ(bookLocation(book), full);
    EXPECT_EQ(book.mis().cdsCompany->changeCount(), 0);
}

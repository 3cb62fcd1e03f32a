// The customer detail frame and its dialogs, offscreen, answered through
// the dialog seam: who may change a customer, leaving with changes, the
// contacts page, a new customer in the lookup list, the contact and site
// dialogs, and the frame in Arabic.

#include "foundation/Translate.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sales/SalesDm.h"
#include "sales/ui/ContactDetailForm.h"
#include "sales/ui/CustSiteDetailForm.h"
#include "sales/ui/CustomerDetailFrame.h"
#include "sales/ui/SalesUi.h"
#include "sales/ui/ShortCustForm.h"
#include "startup/MisDm.h"
#include "startup/ReconcileErrorDialog.h"
#include "startup/ReportDm.h"
#include "tests/sales/SalesBook.h"
#include "tests/support/NumberBoxes.h"
#include "tests/support/TestEnvironment.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {
// Refused rows stay pending (the user skips them in the update-error window).
class SkipRefusedRows : public ReconcileErrorDialog {
public:
    ReconcileAction ask(ClientDataSet&, const ReconcileError&, UpdateKind, ReconcileAction) override
    {
        ++asked;
        return ReconcileAction::Skip;
    }
    int asked = 0;
};

class CustomerFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto dialog = std::make_unique<SkipRefusedRows>();
        reconcile = dialog.get();
        previous = ReconcileErrorDialog::install(std::move(dialog));
        book.addCustomer(1, QStringLiteral("Acme"), 3);
        book.addCustomer(2, QStringLiteral("Home Office Client"), 0);
    }
    void TearDown() override
    {
        SalesUi::ModalRunner = nullptr;
        CurUserIsDepHead = false;
        ReconcileErrorDialog::install(std::move(previous));
    }
    ClientDataSet& customers() { return *book.sales().cdsCustomers; }
    void showCustomer(int id) { ASSERT_TRUE(customers().locate(QStringLiteral("CUSTOMER_ID"), id)); }

    SalesBook book;
    SkipRefusedRows* reconcile = nullptr;
    std::unique_ptr<ReconcileErrorDialog> previous;
};

QLineEdit* editOf(QWidget& frame, const char* field)
{
    return frame.findChild<QLineEdit*>(QStringLiteral("ed") + QString::fromLatin1(field));
}
}

// Above level 1 every customer may be changed; at level 1 only a branch-0
// customer by a branch-0 head of department; otherwise the customer is
// read-only and Delete does nothing.
TEST_F(CustomerFrame, WhoMayChangeACustomer)
{
    book.conn().execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID,"
                                       " STATUS, TERMINATED) VALUES (3, 'Huda', 'Nasser', 'HUDA', 1, 0, 1, 0)"));
    book.mis().cdsEmployees->refresh();
    const struct {
        const char* name;
        int employee;
        bool depHead;
        int customer;
        bool editable;
    } cases[] = {
        {"level 4, another branch's customer", 1, false, 1, true},
        {"level 1, another branch's customer", 2, false, 1, false},
        {"level 1 head of department of branch 0, a branch-0 customer", 3, true, 2, true},
        {"level 1 of branch 0, not a head", 3, false, 2, false},
    };
    book.createSales();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        book.logIn(c.employee);
        CurUserIsDepHead = c.depHead;
        showCustomer(c.customer);
        TfrCustomerDetail frame(nullptr);
        EXPECT_EQ(frame.EditingIsAllowed, c.editable);
        EXPECT_EQ(customers().readOnly(), !c.editable);
        if (!c.editable) {
            frame.btnDeleteClick();
            EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM CUSTOMERS WHERE CUSTOMER_ID = %1").arg(c.customer)).toInt(), 1);
        }
    }
}

// Leaving with changes asks; a save that the database refuses is told and
// keeps the frame; No drops the changes.
TEST_F(CustomerFrame, LeavingWithChangesAsksAndAFailedSaveKeepsTheFrame)
{
    book.createSales();
    showCustomer(1);
    TfrCustomerDetail frame(nullptr);
    customers().edit();
    customers().fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Acme Trading"));
    customers().post();
    EXPECT_TRUE(frame.btnUpdate->isEnabled());
    EXPECT_FALSE(frame.btnBack->isEnabled());
    book.fixture.db().connect()->execute(QStringLiteral("UPDATE CUSTOMERS SET PHONE = '555' WHERE CUSTOMER_ID = 1"));
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified"), DialogAnswer::Cancel}});
        EXPECT_FALSE(frame.OkToClose());
        script->verifyFinished();
    }
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified"), DialogAnswer::Yes},
                                   {DialogKind::Message, QStringLiteral("The changes you made was not saved")}});
        EXPECT_FALSE(frame.OkToClose());
        script->verifyFinished();
    }
    EXPECT_EQ(reconcile->asked, 1);
    EXPECT_GT(customers().changeCount(), 0);
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified"), DialogAnswer::No}});
    EXPECT_TRUE(frame.OkToClose());
    EXPECT_EQ(customers().changeCount(), 0);
    EXPECT_EQ(book.value(QStringLiteral("SELECT NAME FROM CUSTOMERS WHERE CUSTOMER_ID = 1")).toString(), QStringLiteral("Acme"));
}

// The contacts page is not left while its contacts have changes; after its
// Update they are saved and the page can be left. A contact made through
// the contact dialog belongs to the customer.
TEST_F(CustomerFrame, TheContactsPageKeepsItsChangesUntilSavedOrCancelled)
{
    book.createSales();
    showCustomer(1);
    TfrCustomerDetail frame(nullptr);
    frame.PageControl1->setCurrentWidget(frame.tsContacts);
    SalesUi::ModalRunner = [](QDialog& dialog) {
        auto& contact = static_cast<TfmContactDetail&>(dialog);
        contact.findChild<QLineEdit*>(QStringLiteral("edNAME"))->setText(QStringLiteral("Layla"));
        ClientDataSet* contacts = contact.DataSource1->dataSet();
        contacts->fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Layla"));
        contacts->post();
        return int(QDialog::Accepted);
    };
    frame.btnNewContClick();
    ClientDataSet& contacts = *book.sales().cdsContByCust;
    EXPECT_EQ(contacts.fieldByName(QStringLiteral("COMPANY_ID")).asInteger(), 1);
    EXPECT_TRUE(frame.btnUpdateContact->isEnabled());
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("changes were made to contacts")}});
        frame.PageControl1->setCurrentWidget(frame.tsMain);
        script->verifyFinished();
    }
    EXPECT_EQ(frame.PageControl1->currentWidget(), frame.tsContacts);
    frame.btnUpdateContactClick();
    EXPECT_FALSE(frame.btnUpdateContact->isEnabled());
    frame.PageControl1->setCurrentWidget(frame.tsMain);
    EXPECT_EQ(frame.PageControl1->currentWidget(), frame.tsMain);
    EXPECT_EQ(book.value(QStringLiteral("SELECT NAME FROM CONTACTS WHERE COMPANY_ID = 1 AND CONTACT_TYPE = 1")).toString(),
              QStringLiteral("Layla"));
}

// A new customer saved from the frame is in the customer lookup list at
// once, and its delivery site takes its key before the site dialog opens.
TEST_F(CustomerFrame, ANewCustomerJoinsTheLookupListAndItsSitesItsKey)
{
    book.createSales();
    customers().append();
    TfrCustomerDetail frame(nullptr);
    EXPECT_TRUE(frame.EditingIsAllowed);
    customers().fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Nile Traders"));
    const int key = customers().fieldByName(QStringLiteral("CUSTOMER_ID")).asInteger();
    frame.btnUpdateClick(false);
    EXPECT_EQ(customers().changeCount(), 0);
    EXPECT_TRUE(book.report().cdsCustLu->locate(QStringLiteral("CUSTOMER_ID"), key));
    EXPECT_EQ(book.report().cdsCustLu->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Nile Traders"));

    int siteCustomer = 0;
    SalesUi::ModalRunner = [&](QDialog& dialog) {
        auto& site = static_cast<TfmCustSiteDetail&>(dialog);
        siteCustomer = site.DataSet()->fieldByName(QStringLiteral("CUSTOMER_ID")).asInteger();
        site.DataSet()->fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Port warehouse"));
        site.btnUpdateClick();
        return site.result();
    };
    frame.btnNewSiteClick();
    EXPECT_EQ(siteCustomer, key);
    EXPECT_EQ(book.value(QStringLiteral("SELECT CUSTOMER_ID FROM SHIPPING_SITES WHERE NAME = 'Port warehouse'")).toInt(), key);
}

// The quick customer form: a new customer saved there joins the lookup
// list; one left with changes asks, and Cancel keeps the form.
TEST_F(CustomerFrame, TheQuickCustomerFormSavesANewCustomer)
{
    book.createSales();
    customers().append();
    TfmShortCust form;
    form.show();
    EXPECT_TRUE(form.btnUpdate->isEnabled());
    customers().fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Walk-in"));
    customers().fieldByName(QStringLiteral("MOBILE")).setAsString(QStringLiteral("0500000000"));
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified"), DialogAnswer::Cancel}});
        form.reject();
        script->verifyFinished();
    }
    EXPECT_TRUE(form.isVisible());
    form.btnUpdateClick();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(book.report().cdsCustLu->locate(QStringLiteral("NAME"), QStringLiteral("Walk-in")));
}

// In Arabic, letters typed into the customer's number boxes (credit limit,
// discount, days) are refused naming each box in Arabic.
TEST_F(CustomerFrame, LettersInTheNumberBoxesAreRefusedNamingTheBoxInArabic)
{
    book.createSales();
    showCustomer(1);
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    TfrCustomerDetail frame(nullptr);
    const QStringList refusals = NumberBoxRefusals(frame);
    EXPECT_GE(refusals.size(), 4) << refusals.join(u'\n').toStdString();
    EXPECT_EQ(LatinNamedRefusals(refusals), QStringList()) << refusals.join(u'\n').toStdString();
    customers().cancel();
}

// In Arabic the frame is laid out right to left with its texts translated.
TEST_F(CustomerFrame, TheFrameIsArabicRightToLeft)
{
    book.createSales();
    showCustomer(1);
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    struct Back {
        FoundationTestHome& home;
        ~Back() { home.endTranslation(); }
    } back{home};
    TfrCustomerDetail frame(nullptr);
    EXPECT_TRUE(frame.FormLanguageIsArabic);
    EXPECT_EQ(frame.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(editOf(frame, "NAME")->text(), QStringLiteral("Acme"));
    EXPECT_EQ(frame.PageControl1->tabText(0), QStringLiteral("الصفحة الرئيسية"));
    EXPECT_EQ(frame.PageControl1->tabText(frame.PageControl1->indexOf(frame.tsContacts)), QStringLiteral("جهات الاتصال"));
}

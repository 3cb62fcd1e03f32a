// The new company wizard walked to its end and the first user's login.
#include "tests/app/NewCompanySteps.h"

namespace NewCompanySteps {

// File, "Create new company database": the identifier typed, "No" for a
// basic company, the branch number as offered, the wizard's template
// language picked, up to the wizard.
void openWizard(Road& road, const QString& identifier)
{
    // Nothing is waited for before this click, so the road must already stand on a main window
    // that has the File menu; createWithTheWizard starts as the sample manager just before calling
    // here.
    road.click(QStringLiteral("File"));
    road.click(QStringLiteral("Create new company database"));
    // The prompt allows 30 characters and no length is checked here, so a caller passing an
    // identifier of its own has to keep to that; NEWCO takes 5.
    road.expect(QStringLiteral("Enter an identifier for the new company. (Not more than 30 characters): "));
    road.type(identifier);
    road.click(QStringLiteral("OK"));
    road.expect(QStringLiteral("Basic company is a company where simple account chart is created for you. In addition,  currency and "
                                "bank will be added. You can modify all the data later"));
    road.click(QStringLiteral("OK"));
    road.expect(QStringLiteral("Do you want to create a basic company or empty company? Press \"Yes\" for Basic Company"));
    // "No" takes the empty company, and that is why the wizard's later steps have to bring in
    // categories, a fiscal year, a currency and a bank one by one.
    road.click(QStringLiteral("No"));
    road.expect(QStringLiteral("Enter the branch number: "));
    road.click(QStringLiteral("OK"));
    road.expect(QStringLiteral("There are many database tables that will be loaded to help the user while building a new company "
                                "database. The user should select the language of those database tables"));
    road.click(QStringLiteral("OK"));
    road.waitWindow(QStringLiteral("fmSelectRecord"));
    // The template language follows the road's language because later steps pick loaded rows by
    // their text: the country in createWithTheWizard is clicked as "Saudi Arabia" or by its Arabic
    // name, and the salary type in addASalariedEmployee likewise.
    road.clickItem(road.arabic() ? QStringLiteral("عربي") : QStringLiteral("ENGLISH"));
    road.click(QStringLiteral("Select"));
    road.waitWindow(QStringLiteral("fmNewCompWizard"));
}

// In the employee editor the wizard opened: Lina Road, with her login and
// initial password.
void enterFirstUser(Road& road)
{
    road.waitWindow(QStringLiteral("fmEmpEd"));
    // The first and last name typed here together make FirstUser, "Lina Road", which
    // createWithTheWizard later clicks in the list of users and expects on the main window. Change
    // the names and the constant together.
    road.fill(QStringLiteral("NAME"), QStringLiteral("Lina"));
    road.fill(QStringLiteral("LAST_NAME"), QStringLiteral("Road"));
    road.shot(QStringLiteral("new-company-employee"));
    road.click(QStringLiteral("Update"));
    road.expect(QStringLiteral("enter employee database user: "));
    road.type(FirstLogin);
    road.click(QStringLiteral("OK"));
    road.expect(QStringLiteral("enter employee initial password: "));
    // The same initial password is typed once more at the relogin near the end of
    // createWithTheWizard. It is written out in both places, so both must change together;
    // FirstPassword is the one that replaces it.
    road.type(QStringLiteral("Lina-pass-4821"));
    road.click(QStringLiteral("OK"));
    road.expect(QStringLiteral("An account for the employee was created on the database"));
    road.click(QStringLiteral("OK"));
}

namespace {

// One branch, simple accounts: the head office's phone typed, Update.
void enterTheHeadOffice(Road& road)
{
    // The caller has already waited for fmSelectRecord, so the structure is clicked at once. This
    // choice also decides the later questions: simple accounts skip the two on basic accounts that
    // many branches bring.
    road.clickItem(QStringLiteral("One branch, simple accounts"));
    road.click(QStringLiteral("Select"));
    road.expect(QStringLiteral("Edit Head Office branch data"));
    road.click(QStringLiteral("OK"));
    road.waitWindow(QStringLiteral("fmBranchEd"));
    road.fill(QStringLiteral("edPHONE"), QStringLiteral("0115550123"));
    road.shot(QStringLiteral("new-company-head-office"));
    road.click(QStringLiteral("Update"));
}

// Many branches, Yes to adding them: the head office's phone typed, then
// a second branch named Jeddah added, each with Update.
void enterTwoBranches(Road& road)
{
    road.clickItem(QStringLiteral("Many branches"));
    road.click(QStringLiteral("Select"));
    road.expect(QStringLiteral("If your company has branches, they have to be defined in order to create the required accounts for "
                                "each branch. Do you want to add branches?"));
    road.click(QStringLiteral("Yes"));
    road.expect(QStringLiteral("Edit Head Office branch data, then press and add all company branches at least the basic information "
                                "for each branch"));
    road.click(QStringLiteral("OK"));
    road.shot(QStringLiteral("new-company-branches"));
    road.waitWindow(QStringLiteral("fmBranches"));
    // No row is clicked first: the list's current row is taken to be the head office, and its
    // phone is the same one enterTheHeadOffice types.
    road.click(QStringLiteral("Edit"));
    road.waitWindow(QStringLiteral("fmBranchEd"));
    road.fill(QStringLiteral("edPHONE"), QStringLiteral("0115550123"));
    road.shot(QStringLiteral("new-company-head-office"));
    road.click(QStringLiteral("Update"));
    // The list is awaited between the two editings because both use fmBranchEd: without this step,
    // the next wait for that window could be met by the head office's form instead of the new
    // branch's.
    road.waitWindow(QStringLiteral("fmBranches"));
    road.click(QStringLiteral("New"));
    road.waitWindow(QStringLiteral("fmBranchEd"));
    road.shot(QStringLiteral("new-company-second-branch"));
    // Only the added branch needs a name typed; the head office kept the one it came with.
    road.fill(QStringLiteral("edNAME"), QStringLiteral("Jeddah"));
    road.fill(QStringLiteral("edPHONE"), QStringLiteral("0125550123"));
    road.click(QStringLiteral("Update"));
    road.waitWindow(QStringLiteral("fmBranches"));
    // The grid is kept under the name "branches", so a test can ask for its rows by that name once
    // the walk is done.
    road.see(QStringLiteral("grdBranches"), QStringLiteral("branches"));
    road.shot(QStringLiteral("new-company-two-branches"));
    road.click(QStringLiteral("Close"));
}

}

// Puts down the steps of the whole wizard in the order its messages come, so a message added,
// dropped or moved in the program has to be matched here. The branches argument changes two places
// only: how the structure is entered, and two further questions on basic accounts after the first
// user is made administrator. Both ways meet again at the account categories. The tests call
// walk() after this returns, and a failed step is reported there.
void createWithTheWizard(Road& road, Branches branches)
{
    // The start is made here, so a test calls this on a fresh Road without starting it first,
    // unlike the tests that stay on the sample company.
    road.startAsSampleManager();
    openWizard(road, QStringLiteral("NEWCO"));
    road.expectWholeButtons(QStringLiteral("fmNewCompWizard"));
    road.shot(QStringLiteral("new-company-wizard"));
    road.click(QStringLiteral("Start"));
    road.waitWindow(QStringLiteral("fmHost"));
    // Several pages of the wizard open in fmHost: company data, categories, fiscal year and bank.
    // The window's name alone does not tell them apart, so a text of the page is expected too.
    road.expect(QStringLiteral("Company Name"));
    road.fill(QStringLiteral("edCITY"), QStringLiteral("Road City"));
    road.click(QStringLiteral("Update"));
    road.expect(QStringLiteral("To aid with configuring the application, select a template for company structure"));
    road.click(QStringLiteral("OK"));
    road.waitWindow(QStringLiteral("fmSelectRecord"));
    if (branches == Branches::Two)
        enterTwoBranches(road);
    else
        enterTheHeadOffice(road);
    road.expect(QStringLiteral("You can login to the application as a database administrator or as a user. As an administrator,"));
    road.click(QStringLiteral("OK"));
    road.expect(QStringLiteral("Do you want to allow the existing employees to access this company tables"));
    road.click(QStringLiteral("No"));
    road.expect(QStringLiteral("Users must be added to access the database, Do you want to add a regular user ?"));
    road.click(QStringLiteral("Yes"));
    // "Yes" above opens the employee editor, which is the first window enterFirstUser waits for.
    enterFirstUser(road);
    road.expect(QStringLiteral("Administrator = Users and database manipulation). The added user will be and administrator. Use it to add users "
                                "and change tasks"));
    road.click(QStringLiteral("OK"));
    road.expect(QStringLiteral("Are you sure to give administration authority to: "));
    road.click(QStringLiteral("Yes"));
    // The structure with many branches is not one of simple accounts, so the program warns of the
    // extra work and asks whether to go on with basic accounts only. "Yes" brings this way back to
    // the categories that the one-branch way reaches directly.
    if (branches == Branches::Two) {
        road.expect(QStringLiteral("An account is made of many parts such as financial, department and divisions but simple accounts "
                                    "are made of financial categories only. You have not selected simple accounts which mean you have to do more work "
                                    "when creating the accounts"));
        road.click(QStringLiteral("OK"));
        road.expect(QStringLiteral("Basic accounts can be created from the existing financial categories directly. You have selected a "
                                    "company structure requires additional work such as adding department and/or division components. "
                                    "Do you want to continue with basic accounts only?"));
        road.click(QStringLiteral("Yes"));
    }
    // With simple accounts chosen nothing is asked of other components: the
    // categories come next.
    road.expect(QStringLiteral("The basic account categories will be listed for editing. You may add more or delete"));
    road.click(QStringLiteral("OK"));
    road.expect(QStringLiteral("Having none used financial categories or accounts have no effects on calculations. You may keep or delete none "
                                "required categories..."));
    road.click(QStringLiteral("OK"));
    road.waitWindow(QStringLiteral("fmHost"));
    road.shot(QStringLiteral("new-company-categories"));
    // The categories are closed as loaded, with none added or deleted.
    road.click(QStringLiteral("Close"));
    road.expect(QStringLiteral("Now the beginning of the fiscal year and the number of fiscal periods has to be set, Continue?"));
    road.click(QStringLiteral("Yes"));
    road.waitWindow(QStringLiteral("fmHost"));
    road.click(QStringLiteral("Add New Fiscal Year"));
    road.expect(QStringLiteral("Double click to set the start date"));
    road.click(QStringLiteral("OK"));
    road.waitWindow(QStringLiteral("fmSelectDate"));
    // Home moves to the first day of the month shown and Return takes it: a walk on the 17th of
    // May starts the year on the 1st of May.
    road.press(QStringLiteral("Home"));
    road.press(QStringLiteral("Return"));
    // The text stops before the date, which changes with the month the test runs in.
    road.expect(QStringLiteral("Sure you want to create a new year starting on: "));
    road.click(QStringLiteral("Yes"));
    road.expect(QStringLiteral("The year was created."));
    road.click(QStringLiteral("OK"));
    road.expectWholeButtons(QStringLiteral("fmHost"));
    // The year's periods, as the message asks: twelve, as offered.
    road.click(QStringLiteral("Set fiscal year to an allowed number of periods"));
    road.expect(QStringLiteral("Enter one of the following (12,6,4,3,2)"));
    road.click(QStringLiteral("OK"));
    // The note on closing the periods before the first one used names the
    // year's start: a part of it matched.
    road.expect(road.arabic() ? QString::fromUtf8("يجب إغلاق كل فتراتها السابقة لأول فترة فيها حركات")
                              : QStringLiteral("has to close all periods before first transaction period."));
    road.click(QStringLiteral("OK"));
    road.expectWholeButtons(QStringLiteral("fmHost"));
    road.shot(QStringLiteral("new-company-periods"));
    // Escape leaves the fiscal year page, and only then does the wizard go on to the currency.
    road.press(QStringLiteral("Escape"));
    road.expect(QStringLiteral("Local Currency data will be added. You can modify its info or add more currencies if you do international "
                                "trading, Continue?"));
    road.click(QStringLiteral("Yes"));
    road.waitWindow(QStringLiteral("fmSelectRecord"));
    // The currency is picked by its country, under the name it has in the template language chosen
    // in openWizard.
    road.clickItem(road.arabic() ? QString::fromUtf8("السّعوديّة") : QStringLiteral("Saudi Arabia"));
    road.click(QStringLiteral("Select"));
    road.expect(QStringLiteral("Later, more currencies can be added. Also, any currency has to be more configured before it is used"));
    road.click(QStringLiteral("OK"));
    road.expect(QStringLiteral("Local and foreign bank data will be added. You can modify its info or add more currencies if you do "
                                "international trading, Continue?"));
    road.click(QStringLiteral("Yes"));
    road.waitWindow(QStringLiteral("fmHost"));
    road.shot(QStringLiteral("new-company-bank"));
    road.press(QStringLiteral("Escape"));
    road.expect(QStringLiteral("Do you want to add more banks?"));
    road.click(QStringLiteral("No"));
    road.expect(QStringLiteral("There are additional configuration which can be done later. Do you want to continue with configuration?"));
    // "No" skips the further configuration, but the wizard still asks for the user who will go on
    // as system manager.
    road.click(QStringLiteral("No"));
    road.expect(QStringLiteral("Select a user account to continue working on the system configuration. You need to select a system manager "
                                "or any user which will be the system manager"));
    road.click(QStringLiteral("OK"));
    road.waitWindow(QStringLiteral("fmSelectRecord"));
    road.clickItem(FirstUser);
    road.click(QStringLiteral("Select"));
    road.expect(QStringLiteral("Do you want to relogin using the selected employee?"));
    road.click(QStringLiteral("Yes"));
    road.expect(QStringLiteral("Enter the password of the user "));
    road.type(QStringLiteral("Lina-pass-4821"));
    road.click(QStringLiteral("OK"));
    // Both prompts take the same answer, the new password and its repetition. The texts come from
    // a plain array, so they are converted with fromLatin1, which suits them as they are ASCII;
    // QStringLiteral takes only a literal.
    for (const char* prompt : {"Your password is a temporary one. Enter a new password:", "Enter the password again:"}) {
        road.expect(QString::fromLatin1(prompt));
        road.type(FirstPassword);
        road.click(QStringLiteral("OK"));
    }
    // She manages the head office: her login warns of no branch without
    // a manager.
    road.waitWindow(QStringLiteral("fmJcMain"));
    // Her name on the main window shows that the relogin went through as her and not as the
    // sample's manager.
    road.expect(FirstUser);
    // The PartFilesRoadTest clerk's login expects this same message. Keep the two texts alike: a
    // text the program no longer uses would be absent too, and this step would then pass whatever
    // is shown.
    road.expectNo(QStringLiteral("Branch manager is not set; Edit the branch to set the manager for correct operations"));
}

// Needs a road standing on the main window, as createWithTheWizard leaves it, with a user who may
// open the payroll menus. The employee gets no login, so no prompts for a user or password follow,
// unlike in enterFirstUser.
void addASalariedEmployee(Road& road)
{
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Payroll"));
    road.click(QStringLiteral("Employees"));
    road.waitWindow(QStringLiteral("fmEmpList"));
    road.click(QStringLiteral("New"));
    road.waitWindow(QStringLiteral("fmEmpEd"));
    road.fill(QStringLiteral("NAME"), QStringLiteral("Sami"));
    road.fill(QStringLiteral("LAST_NAME"), QStringLiteral("Worker"));
    // This "Payroll" is the page inside the employee editor, not the menu entry of the same
    // caption clicked above; waiting for fmEmpEd first keeps the two apart.
    road.click(QStringLiteral("Payroll"));
    // The salary type is chosen before the amount is typed, and its text depends on the language
    // of the loaded tables.
    road.pickFromList(QStringLiteral("DBLookupComboBox9"), road.arabic() ? QStringLiteral("راتب شهري") : QStringLiteral("Salaried"));
    road.fill(QStringLiteral("edYearlySalary"), QStringLiteral("3000"));
    road.click(QStringLiteral("Update"));
    road.expect(QStringLiteral("Is the new employee a database user?"));
    road.click(QStringLiteral("No"));
    road.click(QStringLiteral("btnBack"));
    road.waitWindow(QStringLiteral("fmEmpList"));
    // The list is read after the return from the editor, so the rows kept as "employees" include
    // the new one.
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("employees"));
    road.click(QStringLiteral("Exit"));
}

}

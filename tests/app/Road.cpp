/*
 * Drives the running program through its windows as a user would and reads back what it logged.
 * The action methods only queue steps, each one line of tab-separated words, so nothing happens on
 * the screen until walk hands the whole queue to ProgramRun. walk then waits for the log to
 * finish, fail or fall silent, stops the program and gives the verdict. The reading methods take
 * that log apart by the kind of line and the name it was logged under, so what they return depends
 * on steps queued before the walk. Other methods bypass the screen and ask the book's database or
 * a printed PDF directly.
 */
#include "tests/app/Road.h"

#include "platform/core/Money.h"
#include "platform/dataset/FieldValue.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/settings/SettingsStore.h"
#include "tests/app/ProgramPaths.h"
#include "tests/app/SampleNames.h"
#include "tests/support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QProcess>
#include <QHash>

#include <algorithm>

namespace {
// Takes the accelerator marks out of a caption: "&&" stands for a real ampersand, a single "&"
// only underlines a letter. "Save && &Close" becomes "Save & Close".
QString withoutMarks(QString text)
{
    // The pairs are parked as a control character first. Removing every "&" straight away would
    // lose the real ampersands too.
    text.replace(QLatin1String("&&"), QStringLiteral("\x1f")).remove(u'&').replace(u'\x1f', u'&');
    return text.trimmed();
}

// The dictionaries' English-to-Arabic entries, letter case ignored: every
// Arabic text of an English one (a caption may be translated by one entry
// and the same text in a message by another), the messages' first.
class Dictionary {
public:
    static const Dictionary& instance()
    {
        // Built on the first call and kept for the whole process, so the files are read once
        // however many roads ask for texts.
        static const Dictionary dictionary;
        return dictionary;
    }
    // A text with blanks around it has the entries of the text without them.
    QStringList arabic(const QString& english) const { return m_entries.value(withoutMarks(english).toCaseFolded()); }

private:
    // The order of the two files matters: Road::shown takes the first text of an entry, so the
    // messages must be read before the captions.
    Dictionary()
    {
        const QString folder = TestEnvironment::buildPath(ORBLEK_DICTIONARY_DIR);
        for (const char* file : {"messages.txt", "captions.txt"}) {
            for (const QString& line : fileLines(folder + u'/' + QLatin1String(file))) {
                if (line.startsWith(u'#'))
                    continue;
                // Texts as shown: without their accelerator marks.
                const QString english = withoutMarks(line.section(u'\t', 0, 0)).toCaseFolded();
                // Everything after the first tab belongs to the Arabic text, further tabs
                // included.
                const QString arabic = withoutMarks(line.section(u'\t', 1));
                // An English text without a translation still gets an entry, with an empty list.
                // Callers see the same as for an unknown text.
                QStringList& texts = m_entries[english];
                if (!arabic.isEmpty() && !texts.contains(arabic))
                    texts.append(arabic);
            }
        }
    }
    // Keyed by the English text without marks and blanks and with its case folded; a lookup must
    // prepare its key the same way.
    QHash<QString, QStringList> m_entries;
};

// What a log line holds after its kind and its name. Tabs further on are kept, which memoryAt
// needs for its figures.
QString cellsOf(const QString& line)
{
    return line.section(u'\t', 2);
}
}

// The check for English names is on only for a road that starts in Arabic.
Road::Road(Language language, ProgramRun::Start start)
    : m_language(language), m_checkNames(language == Language::Arabic), m_run(start)
{
}

// Affects the steps queued from here on; those already queued hold their spellings as finished
// text. Going to English switches the name check off for good, since coming back to Arabic does
// not set it again.
void Road::switchTo(Language language)
{
    m_language = language;
    // The Arabic book under an English interface: English words of the
    // interface may be the book's English names too.
    if (language == Language::English)
        m_checkNames = false;
}

Road::~Road() = default;

// All texts under which the interface may show an English one, joined by "|", the English first.
// On an English road that is the text alone; on an Arabic one the dictionary's entries follow,
// without repeats.
QString Road::spellings(const QString& english) const
{
    QStringList all{english};
    if (arabic()) {
        for (const QString& text : Dictionary::instance().arabic(english)) {
            if (!all.contains(text))
                all.append(text);
        }
    }
    return all.join(u'|');
}

// One text instead of all the alternatives: the first Arabic entry, or the English text itself
// where the dictionary has none.
QString Road::shown(const QString& english) const
{
    const QStringList texts = arabic() ? Dictionary::instance().arabic(english) : QStringList();
    return texts.isEmpty() ? english : texts.first();
}

// The tab separates the words of a step, so a word with a tab in it would shift those after it.
void Road::step(const QStringList& words)
{
    m_steps.append(words.join(u'\t'));
}

void Road::waitWindow(const QString& name)
{
    step({QStringLiteral("window"), spellings(name)});
}

void Road::click(const QString& text)
{
    step({QStringLiteral("click"), spellings(text)});
}

void Road::clickItem(const QString& text)
{
    step({QStringLiteral("item"), spellings(text)});
}

// The group goes last in the step, so that the first two words are the same as in clickItem.
void Road::clickItemUnder(const QString& group, const QString& text)
{
    step({QStringLiteral("item"), spellings(text), spellings(group)});
}

void Road::open(const QString& text)
{
    step({QStringLiteral("open"), spellings(text)});
}

void Road::menuOn(const QString& text)
{
    step({QStringLiteral("menu"), spellings(text)});
}

void Road::drag(const QString& text, const QString& to)
{
    step({QStringLiteral("drag"), spellings(text), spellings(to)});
}

// Two steps: one for the field, one for the text. The text goes through type, so englishNamesShown
// recognises it as the user's own.
void Road::fill(const QString& field, const QString& text)
{
    step({QStringLiteral("field"), spellings(field)});
    type(text);
}

void Road::clickInto(const QString& field)
{
    step({QStringLiteral("press"), spellings(field)});
}

// The text goes in as it is, without Arabic alternatives, and reaches whatever has the focus at
// that moment.
void Road::type(const QString& text)
{
    step({QStringLiteral("type"), text});
}

void Road::press(const QString& key)
{
    step({QStringLiteral("key"), key});
}

void Road::pickFromList(const QString& field, const QString& item)
{
    step({QStringLiteral("pick"), spellings(field), spellings(item)});
}

void Road::pickFromOpenList(const QString& item)
{
    step({QStringLiteral("popup"), spellings(item)});
}

// Row 0 stands for the last row, any other number is passed on as it is. The grid goes by its own
// name, while the column title may be in either language.
void Road::clickCell(const QString& grid, int row, const QString& column)
{
    step({QStringLiteral("cell"), grid, row == 0 ? QStringLiteral("last") : QString::number(row), spellings(column)});
}

void Road::clickTitle(const QString& grid, const QString& column)
{
    step({QStringLiteral("heading"), grid, spellings(column)});
}

void Road::doubleClickCell(const QString& grid, int row, const QString& column)
{
    step({QStringLiteral("cell2"), grid, row == 0 ? QStringLiteral("last") : QString::number(row), spellings(column)});
}

void Road::expect(const QString& text)
{
    step({QStringLiteral("expect"), spellings(text)});
}

void Road::expectMoving()
{
    step({QStringLiteral("moving")});
}

void Road::keep(const QString& text)
{
    step({QStringLiteral("keep"), spellings(text)});
}

// The same kind of step as expect, but only this very spelling is given, even on an Arabic road.
void Road::expectExactly(const QString& text)
{
    step({QStringLiteral("expect"), text});
}

void Road::expectDisabled(const QString& text)
{
    step({QStringLiteral("disabled"), spellings(text)});
}

void Road::expectTitle(const QString& window, const QString& title)
{
    step({QStringLiteral("title"), window, spellings(title)});
}

void Road::expectWholeButtons(const QString& window)
{
    step({QStringLiteral("whole"), window});
}

void Road::expectWholeRows(const QString& field)
{
    step({QStringLiteral("wholebox"), spellings(field)});
}

void Road::expectOwnWindow(const QString& window)
{
    step({QStringLiteral("own"), window});
}

void Road::readPlace(const QString& window)
{
    step({QStringLiteral("place"), window});
}

void Road::readSide(const QString& field, const QString& as)
{
    step({QStringLiteral("side"), spellings(field), as});
}

// The second name is the one the result is looked up by. Giving a different one for each reading
// keeps several measurements of one grid apart; readCurrent and see do the same.
void Road::measure(const QString& grid, const QString& as)
{
    step({QStringLiteral("view"), grid, as.isEmpty() ? grid : as});
}

void Road::expectNo(const QString& text)
{
    step({QStringLiteral("absent"), spellings(text)});
}

void Road::readCurrent(const QString& grid, const QString& as)
{
    step({QStringLiteral("current"), grid, as.isEmpty() ? grid : as});
}

void Road::see(const QString& grid, const QString& as)
{
    step({QStringLiteral("see"), grid, as.isEmpty() ? grid : as});
}

// The field is given twice: in all its spellings to find it on the screen, and in plain English as
// the name value and values look it up by, in either language.
void Road::read(const QString& field)
{
    step({QStringLiteral("value"), spellings(field), field});
}

void Road::readLatin(const QString& window)
{
    step({QStringLiteral("latin"), spellings(window)});
}

void Road::shot(const QString& name)
{
    step({QStringLiteral("shot"), name});
}

void Road::readMemory(const QString& label)
{
    step({QStringLiteral("memory"), label});
}

// Must be queued before the step that may raise the question, as openPeriodCheckList does.
void Road::answerAlways(const QString& question, const QString& button)
{
    step({QStringLiteral("answer"), spellings(question), spellings(button)});
}

// Sets the program up and makes an existing employee of the sample company the manager. With
// another company the question about employees does not come, so the road goes straight to the
// reminder. It ends with the reminder still open; the caller has to close it.
void Road::firstRun(Company company, const QString& managerName)
{
    firstRunToTheManager(company);
    if (company == Company::Sample) {
        click(QStringLiteral("Yes"));
        waitWindow(QStringLiteral("fmSelectRecord"));
        clickItem(managerName);
        click(QStringLiteral("Select"));
        // The password, twice, typed where the focus is.
        expect(QStringLiteral("Enter the password of the database user "));
        type(ManagerPassword);
        click(QStringLiteral("OK"));
        expect(QStringLiteral("Enter the password again: "));
        type(ManagerPassword);
        click(QStringLiteral("OK"));
    }
    expect(QStringLiteral("As a reminder, During login, use the following credentials; (User: "));
}

// Sets the program up with a newly added manager, Hana Saleh, under the given login. Like firstRun
// it leaves the closing reminder open.
void Road::firstRunWithNewManager(Company company, const QString& login)
{
    firstRunToTheManager(company);
    // Only the sample company has employees to choose from, so only there does
    // firstRunToTheManager end on a question that has to be declined.
    if (company == Company::Sample)
        click(QStringLiteral("No"));
    expect(QStringLiteral("You need to add a user to the database, which requires adding the user to the company employees"));
    click(QStringLiteral("OK"));
    waitWindow(QStringLiteral("fmShortEmp"));
    fill(QStringLiteral("Name"), QStringLiteral("Hana"));
    fill(QStringLiteral("Last name"), QStringLiteral("Saleh"));
    click(QStringLiteral("Admin"));
    fill(QStringLiteral("Database user name"), login);
    fill(QStringLiteral("DB Password"), ManagerPassword);
    fill(QStringLiteral("Confirm Password"), ManagerPassword);
    click(QStringLiteral("Close"));
    expect(QStringLiteral("The added user has manager access. You can use this user to add new users in addition to working on the accounting records"));
    click(QStringLiteral("OK"));
    expect(QStringLiteral("As a reminder, During login, use the following credentials; (User: "));
}

// The sample company again, but with an employee who has no login yet. The program then opens the
// employee's window instead of asking for a password, and the login is filled in there.
void Road::firstRunGivingLogin(const QString& employee, const QString& login)
{
    firstRunToTheManager(Company::Sample);
    click(QStringLiteral("Yes"));
    waitWindow(QStringLiteral("fmSelectRecord"));
    clickItem(employee);
    click(QStringLiteral("Select"));
    expect(QStringLiteral("This employee has no login of his own: give him a login and a password"));
    click(QStringLiteral("OK"));
    waitWindow(QStringLiteral("fmShortEmp"));
    click(QStringLiteral("Admin"));
    fill(QStringLiteral("Database user name"), login);
    fill(QStringLiteral("DB Password"), ManagerPassword);
    fill(QStringLiteral("Confirm Password"), ManagerPassword);
    click(QStringLiteral("Close"));
    expect(QStringLiteral("As a reminder, During login, use the following credentials; (User: "));
}

// The part all first runs share, from the choice of language to the administrator's connection.
// For the sample company it stops at the unanswered question about existing employees; each caller
// answers it in its own way.
void Road::firstRunToTheManager(Company company)
{
    waitWindow(QStringLiteral("fmSelectRecord"));
    // Each language is listed in its own writing, so the item is chosen here and not left to the
    // dictionary.
    clickItem(arabic() ? QStringLiteral("عربي") : QStringLiteral("ENGLISH"));
    click(QStringLiteral("Select"));
    waitWindow(QStringLiteral("fmWelcome"));
    click(QStringLiteral("Ok"));
    // Three pages of explanations, then the set-up goes on.
    for (int page = 0; page < 3; ++page)
        click(QStringLiteral("OK"));
    expect(QStringLiteral("Continue with application configuration?"));
    click(QStringLiteral("Yes"));
    expect(QStringLiteral("Are you connecting to a server established database?"));
    click(QStringLiteral("No"));
    click(QStringLiteral("OK"));
    waitWindow(QStringLiteral("fmSelectRecord"));
    clickItem(company == Company::Sample ? QStringLiteral("SAMPLE COMPANY WITH ITS DATA") : QStringLiteral("EMPTY COMPANY"));
    click(QStringLiteral("Select"));
    // The book's folder and branch number as offered.
    expect(QStringLiteral("Enter the database file path: "));
    click(QStringLiteral("OK"));
    click(QStringLiteral("OK"));
    expect(QStringLiteral("NOTE: What you are about to enter is the database administrator information"));
    click(QStringLiteral("OK"));
    waitWindow(QStringLiteral("fmConnectionData"));
    // A hint on the administrator's usual login over it, in both languages.
    expect(QStringLiteral("127.0.0.1"));
    // The hint has to be closed before the password can be typed into the window under it.
    click(QStringLiteral("OK"));
    fill(QStringLiteral("and password"), AdminPassword);
    click(QStringLiteral("Connect"));
    if (company == Company::Sample) {
        expect(QStringLiteral("You are logged in as an administrator. You need to login as a regular user"));
        click(QStringLiteral("OK"));
        expect(QStringLiteral("Do you want to relogin using one of the existing employees?"));
    }
}

void Road::login(const QString& user, const QString& password)
{
    waitWindow(QStringLiteral("fmUserLogin"));
    fill(QStringLiteral("Database user id"), user);
    fill(QStringLiteral("Database password"), password);
    click(QStringLiteral("Ok"));
    waitWindow(QStringLiteral("fmJcMain"));
}

// The two OK clicks close what firstRun leaves open; only then does the login window come.
void Road::startAsSampleManager()
{
    firstRun(Company::Sample, arabic() ? QStringLiteral("خالد الحربي") : QStringLiteral("Khalid Al-Harbi"));
    click(QStringLiteral("OK"));
    click(QStringLiteral("OK"));
    login(QStringLiteral("KHALID"));
}

void Road::openWorkBook()
{
    click(QStringLiteral("Work book"));
    waitWindow(QStringLiteral("fmMainAcc"));
}

// The answer is queued first because the question about earlier open periods can come up while the
// chosen period is being closed.
void Road::openPeriodCheckList(const QString& branch)
{
    answerAlways(QStringLiteral("Previous periods has to be closed before closing this one. Close them?"), QStringLiteral("No"));
    click(QStringLiteral("Accounting utilities"));
    // The mark stays in the English spelling, but the dictionary ignores it, so this text and the
    // later "Close period" have the same Arabic entries.
    click(QStringLiteral("&Close period"));
    waitWindow(QStringLiteral("fmFiscalPeriodDetail"));
    pickFromList(QStringLiteral("dbluBranch"), branch);
    // Row 0 picks the last period in the grid.
    clickCell(QStringLiteral("dbgPeriods"), 0, QStringLiteral("Description"));
    click(QStringLiteral("Close period"));
    waitWindow(QStringLiteral("fmPerCloseCheckList"));
}

// Only queues the printing: the path is returned at once, but the file exists only after walk. An
// empty backTo leaves out the wait for the window underneath.
QString Road::printIntoFile(const QString& name, const QString& backTo)
{
    waitWindow(QStringLiteral("ReportSetupDialog"));
    click(QStringLiteral("File"));
    const QString pdf = homeFile(name);
    // Remembered so that englishNamesShown can read the print after the walk.
    m_prints.append(pdf);
    fill(QStringLiteral("File name"), pdf);
    click(QStringLiteral("OK"));
    expect(QStringLiteral("The report was saved as"));
    click(QStringLiteral("OK"));
    if (!backTo.isEmpty())
        waitWindow(backTo);
    return pdf;
}

// The first line is inserted with the grid in focus. Further ones come from pressing Down, so the
// focus must still be in the grid, on its last line. The methods that fill a line then reach it as
// row 0.
void Road::newItemLine(bool first)
{
    if (first) {
        clickInto(QStringLiteral("itemsGrid"));
        press(QStringLiteral("Insert"));
    } else {
        press(QStringLiteral("Down"));
    }
}

void Road::pickAccount(const QString& category, const QString& account)
{
    doubleClickCell(QStringLiteral("itemsGrid"), 0, QStringLiteral("Account"));
    waitWindow(QStringLiteral("fmAccSearch"));
    clickItem(category);
    open(account);
}

void Road::pickPart(const QString& description)
{
    doubleClickCell(QStringLiteral("itemsGrid"), 0, QStringLiteral("PART ID"));
    waitWindow(QStringLiteral("fmPartSearch"));
    open(description);
}

// One debit and one credit line with the same amount, so the voucher balances.
void Road::postTypedVoucher(const QString& description, const QString& debitAccount, const QString& creditAccount,
                            const QString& amount)
{
    click(QStringLiteral("Journal vouchers"));
    click(QStringLiteral("New"));
    fill(QStringLiteral("Description"), description);
    newItemLine(true);
    typeAccount(debitAccount);
    typeAmount(QStringLiteral("Debit"), amount);
    newItemLine(false);
    typeAccount(creditAccount);
    typeAmount(QStringLiteral("Credit"), amount);
    click(QStringLiteral("Update"));
    click(QStringLiteral("Edit"));
    click(QStringLiteral("Post"));
    click(QStringLiteral("Edit"));
    // Unpost being offered under Edit, where Post was before, shows that the posting went through.
    expect(QStringLiteral("Unpost"));
}

void Road::typeAccount(const QString& number)
{
    clickCell(QStringLiteral("itemsGrid"), 0, QStringLiteral("Account"));
    type(number);
    press(QStringLiteral("Return"));
}

void Road::typeAmount(const QString& column, const QString& amount)
{
    clickCell(QStringLiteral("itemsGrid"), 0, column);
    type(amount);
    press(QStringLiteral("Return"));
}

// Makes an invoice with a single line, its account picked through the search window by category
// and name instead of typed as a number.
void Road::postVendorExpenseInvoice(const QString& vendor, const QString& description, const QString& category,
                                    const QString& account, const QString& amount)
{
    click(QStringLiteral("Invoices"));
    click(QStringLiteral("New"));
    pickFromList(QStringLiteral("Vendor"), vendor);
    fill(QStringLiteral("Description"), description);
    newItemLine(true);
    pickAccount(category, account);
    typeAmount(QStringLiteral("Amount"), amount);
    // Queued before Update, so the log has the line as it was entered and not as it looks after
    // saving.
    see(QStringLiteral("itemsGrid"));
    click(QStringLiteral("Update"));
    click(QStringLiteral("Edit"));
    click(QStringLiteral("Post"));
    // A note on paying invoices, once.
    expect(QStringLiteral("(only posted invoices will be listed for payment)"));
    click(QStringLiteral("OK"));
    click(QStringLiteral("Edit"));
    expect(QStringLiteral("POSTED"));
}

// Prepares another walk in the same run, perhaps with another program. It empties the queue and
// the expectation of an end, so it must come before the new steps and before expectEnd. The list
// of prints is kept.
void Road::useProgram(const QString& path, const QStringList& arguments)
{
    m_run.setProgram(path, arguments);
    m_steps.clear();
    m_endExpected = false;
}

// Tells walk that the last step closes the program, so an end by itself counts as success.
void Road::expectEnd()
{
    m_endExpected = true;
}

// Has a meaning only for a program that ended by itself, which endedAfterTheLastStep tells.
int Road::programExitCode() const
{
    return m_run.process.exitCode();
}

// True if the program left normally and not halfway. The number in the last "step" line must equal
// the one in the "steps" line: with "steps" 12, a last "step" of 9 means it went too early. The
// process state is asked first because an exit status says something only of a finished process.
bool Road::endedAfterTheLastStep() const
{
    const QStringList steps = logLines(QStringLiteral("step"));
    return m_run.process.state() == QProcess::NotRunning && m_run.process.exitStatus() == QProcess::NormalExit
        && !steps.isEmpty() && steps.last().section(u'\t', 1, 1) == logLines(QStringLiteral("steps")).value(0).section(u'\t', 1, 1);
}

// Runs the queued steps and returns whether all went well. quietMs limits the silence between two
// log lines, not the whole walk: with 20000, a walk of several minutes goes on as long as
// something is logged within every 20 seconds.
bool Road::walk(int quietMs)
{
    // ORBLEK_ROAD_SHOTS keeps the pictures (a failed step's "fail.png") where
    // a developer looks at them.
    const QString shots = qEnvironmentVariable("ORBLEK_ROAD_SHOTS", m_run.home.path(QStringLiteral("shots")));
    // The "screens" step goes in front of a copy, so m_steps keeps only what the road queued.
    m_run.startSteps(m_checkNames ? QStringList{QStringLiteral("screens")} + m_steps : m_steps, shots);
    QElapsedTimer quiet;
    quiet.start();
    qsizetype logged = 0;
    // Four things end the wait: silence for too long, the program's end, "done" as the last line,
    // or any failed step.
    while (quiet.elapsed() < quietMs && m_run.process.state() != QProcess::NotRunning) {
        const QStringList lines = m_run.shown();
        if (!lines.isEmpty() && (lines.last() == QLatin1String("done") || !logLines(QStringLiteral("fail")).isEmpty()))
            break;
        if (lines.size() != logged) {
            logged = lines.size();
            quiet.restart();
        }
        // Paces the loop at a tenth of a second and returns at once when the program ends.
        m_run.process.waitForFinished(100);
    }
    // "done" may be logged while the program is still closing, so it gets up to 30 seconds to
    // leave by itself.
    if (m_endExpected)
        m_run.process.waitForFinished(30000);
    // Asked before the program is killed, so a forced stop cannot pass for an end of its own. A
    // program closed by its last step may never log "done", which is why the verdict accepts
    // either.
    const bool ended = m_endExpected && endedAfterTheLastStep();
    // What the user did is in the book once the last step is done.
    m_run.kill();
    // Every window of the walk kept inside the screen, and no English name
    // of the book in an Arabic window.
    return (ended || logLines(QStringLiteral("done")).size() == 1) && logLines(QStringLiteral("fail")).isEmpty()
        && englishNamesShown().isEmpty() && windowsOutside().isEmpty();
}

// English names of the book found on the logged screens and in the prints. Always empty when the
// check is off. It reads the PDFs again on each call, and both walk and failure call it.
QStringList Road::englishNamesShown() const
{
    if (!m_checkNames)
        return {};
    // A name the road typed itself (a new employee "Lina", the city of a
    // new customer) is the user's text, not the book's.
    QStringList typed;
    for (const QString& line : m_steps) {
        if (line.startsWith(QLatin1String("type\t")))
            typed.append(line.section(u'\t', 1));
    }
    QStringList names;
    // A name drops out as soon as it appears anywhere inside one typed text, in the same letter
    // case.
    for (const QString& name : SampleNames::english()) {
        if (std::none_of(typed.cbegin(), typed.cend(), [&](const QString& text) { return text.contains(name); }))
            names.append(name);
    }
    // The screens read before each step, and each line of what the road printed.
    QStringList texts = loggedTexts(QStringLiteral("screen"));
    for (const QString& pdf : m_prints) {
        // The file name in front tells in a failure message which print a line came from.
        const QString name = QFileInfo(pdf).fileName() + QStringLiteral(": ");
        for (const QString& line : pdfText(pdf).split(u'\n', Qt::SkipEmptyParts))
            texts.append(name + line.simplified());
    }
    return SampleNames::showing(texts, names);
}

// Takes lines that are the kind alone or the kind followed by a tab. The tab matters: without it
// "step" would also catch the "steps" line.
QStringList Road::logLines(const QString& kind) const
{
    QStringList found;
    for (const QString& line : m_run.shown()) {
        if (line == kind || line.startsWith(kind + u'\t'))
            found.append(line);
    }
    return found;
}

// The report for a walk that did not pass: the causes first, then the last steps, the windows and
// the other things logged on the way.
QString Road::failure() const
{
    QStringList lines = logLines(QStringLiteral("fail"));
    const QStringList names = englishNamesShown();
    if (!names.isEmpty())
        lines.append(QStringLiteral("English names of the book on an Arabic screen:\n") + names.join(u'\n'));
    // Only when no other cause was found: the program fell silent or went away, and the last step
    // logged shows where.
    if (lines.isEmpty() && logLines(QStringLiteral("done")).isEmpty()) {
        const QStringList steps = logLines(QStringLiteral("step"));
        lines.append(QStringLiteral("the walk stopped after: ") + (steps.isEmpty() ? QStringLiteral("(no step)") : steps.last()));
    }
    if (m_endExpected && !endedAfterTheLastStep())
        lines.append(QStringLiteral("the program did not end by itself after the last step"));
    const QStringList steps = logLines(QStringLiteral("step"));
    // The last six steps. With only four logged, 4 - 6 is below zero and the maximum makes it 0,
    // so all four are given.
    lines += steps.mid(std::max<qsizetype>(0, steps.size() - 6));
    lines += logLines(QStringLiteral("window")) + logLines(QStringLiteral("seen"));
    lines += logLines(QStringLiteral("answered")) + logLines(QStringLiteral("again"));
    lines += logLines(QStringLiteral("outside"));
    lines.append(QStringLiteral("windows shown:"));
    lines += logLines(QStringLiteral("shown"));
    return lines.join(u'\n');
}

// Everything logged of one kind under one name, in the order of logging, without those first two
// words. An unknown name gives an empty list.
QStringList Road::logged(const QString& kind, const QString& name) const
{
    QStringList found;
    for (const QString& line : logLines(kind)) {
        if (line.section(u'\t', 1, 1) == name)
            found.append(cellsOf(line));
    }
    return found;
}

// Cells are separated by a control character, so blanks and tabs inside a cell survive. If the
// grid was logged several times under one name, the rows of all the readings follow each other.
QList<QStringList> Road::rows(const QString& grid) const
{
    QList<QStringList> found;
    for (const QString& row : logged(QStringLiteral("row"), grid))
        found.append(row.split(u'\x1f'));
    return found;
}

// Titles of the first reading under this name. Columns without a title are left out, so a position
// here need not be the cell's position in rows.
QStringList Road::titles(const QString& grid) const
{
    return logged(QStringLiteral("grid"), grid).value(0).split(u'\x1f', Qt::SkipEmptyParts);
}

// The first reading if the field was read several times; values has them all.
QString Road::value(const QString& field) const
{
    return values(field).value(0);
}

QString Road::side(const QString& as) const
{
    return logged(QStringLiteral("side"), as).value(0);
}

QStringList Road::values(const QString& field) const
{
    return logged(QStringLiteral("value"), field);
}

QStringList Road::latinTexts() const
{
    return loggedTexts(QStringLiteral("latin"));
}

QStringList Road::arabicTexts() const
{
    return loggedTexts(QStringLiteral("arabic"));
}

QStringList Road::narrowBoxes() const
{
    return loggedTexts(QStringLiteral("narrow"));
}

QStringList Road::mirroredDates() const
{
    return loggedTexts(QStringLiteral("mirrored"));
}

QStringList Road::windowsOutside() const
{
    return loggedTexts(QStringLiteral("outside"));
}

// For kinds that carry no name: everything after the kind is the text.
QStringList Road::loggedTexts(const QString& kind) const
{
    QStringList texts;
    for (const QString& line : logLines(kind))
        texts.append(line.section(u'\t', 1));
    return texts;
}

QStringList Road::places(const QString& window) const
{
    return logged(QStringLiteral("place"), window);
}

// The two leading numbers of the last measurement under this name: "5 9 Last name" gives 5 and 9.
// A grid never measured gives -1 and -1, which tells it from a measured 0.
std::pair<int, int> Road::gridView(const QString& grid) const
{
    const QStringList views = logged(QStringLiteral("view"), grid);
    if (views.isEmpty())
        return {-1, -1};
    return {views.last().section(u' ', 0, 0).toInt(), views.last().section(u' ', 1, 1).toInt()};
}

// From the last reading: the row number, whether the row was in view, then its cells. "3",
// "shown", "101", "Cash" become row 3, true and the cells "101" and "Cash". Without a reading a
// default CurrentRow comes back.
Road::CurrentRow Road::current(const QString& grid) const
{
    const QStringList read = logged(QStringLiteral("current"), grid);
    if (read.isEmpty())
        return {};
    const QStringList cells = read.last().split(u'\x1f');
    return {cells.value(0).toInt(), cells.value(1) == QLatin1String("shown"), cells.mid(2)};
}

// The figures logged under a label, taken by position, so their order must match what the program
// logs. A missing figure becomes 0, and an unknown label gives a default Memory.
Road::Memory Road::memoryAt(const QString& label) const
{
    Memory memory;
    const QStringList read = logged(QStringLiteral("memory"), label);
    if (read.isEmpty())
        return memory;
    const QStringList figures = read.last().split(u'\t');
    memory.residentKb = figures.value(0).toLongLong();
    memory.liveHeap = figures.value(1).toLongLong();
    memory.objects = figures.value(2).toInt();
    memory.ownKb = figures.value(3).toLongLong();
    memory.filesKb = figures.value(4).toLongLong();
    memory.keptFreeHeap = figures.value(5).toLongLong();
    // Entries look like "QLabel=12". Splitting at the last "=" keeps a class name whole even if it
    // has an "=" of its own.
    for (const QString& count : logged(QStringLiteral("objects"), label).value(0).split(u'\x1f', Qt::SkipEmptyParts))
        memory.classes.insert(count.section(u'=', 0, -2), count.section(u'=', -1).toInt());
    return memory;
}

// The rest of the line gridView reads: after the two numbers come the column titles. Titles may
// have blanks, so only the first two blanks separate.
QStringList Road::cutColumns(const QString& grid) const
{
    const QStringList views = logged(QStringLiteral("view"), grid);
    return views.isEmpty() ? QStringList() : views.last().section(u' ', 2).split(u'\x1f', Qt::SkipEmptyParts);
}

// The last measurement counts, as in gridView; without one the list is empty.
QList<int> Road::columnWidths(const QString& grid) const
{
    const QStringList measures = logged(QStringLiteral("widths"), grid);
    QList<int> widths;
    if (!measures.isEmpty()) {
        for (const QString& width : measures.last().split(u' ', Qt::SkipEmptyParts))
            widths << width.toInt();
    }
    return widths;
}

// Asked from the settings on each call, because the first run chooses the book only during the
// walk.
QString Road::bookPath() const
{
    SettingsStore settings(SettingsStore::defaultPath(QStringLiteral("ORBLEK")));
    return settings.readString(QStringLiteral("APPLICATION"), QStringLiteral("DatabaseName"), {});
}

QString Road::setting(const QString& section, const QString& key) const
{
    SettingsStore settings(SettingsStore::defaultPath(QStringLiteral("ORBLEK")));
    return settings.readString(section, key, {});
}

QList<QStringList> Road::bookRows(const QString& sql) const
{
    return rowsOf(bookPath(), sql);
}

// Asks the sample book that comes with the program, without starting the program. An empty result
// can mean that the copy could not be made as well as that no row matched.
QList<QStringList> Road::sampleRows(Language language, const QString& sql)
{
    // A copy: the image stays untouched, and no other run's engine holds it.
    const QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("SAMPLE.FDB"));
    const QString image = ProgramPaths::binFolder()
                          + (language == Language::Arabic ? QStringLiteral("/ARABIC_DB.FDB") : QStringLiteral("/ENGLISH_DB.FDB"));
    // QFile::copy takes over the permissions of the image too, so a read-only image would give a
    // copy the engine cannot open for writing.
    if (!QFile::copy(image, copy) || !QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner))
        return {};
    return rowsOf(copy, sql);
}

// Every cell comes back as text, so tests can compare rows without knowing the column types.
// Trimming removes the blanks that pad fixed-length columns.
QList<QStringList> Road::rowsOf(const QString& book, const QString& sql)
{
    DbConnection connection;
    connection.setLogin(DbLogin{book, QStringLiteral("SYSDBA"), {}, {}});
    connection.connect();
    QList<QStringList> rows;
    DbQuery query(connection, sql);
    for (query.open(); !query.eof(); query.next()) {
        QStringList row;
        for (int column = 0; column < query.columns().size(); ++column) {
            // An amount with the decimals of its column ("6150.00" for a
            // NUMERIC(18,2)): QVariant has no text of its own for it.
            const QVariant value = query.value(column);
            row.append(value.metaType() == QMetaType::fromType<Money>() && !value.isNull()
                           ? value.value<Money>().toString(query.columns()[column].scale)
                           : value.toString().trimmed());
        }
        rows.append(row);
    }
    query.close();
    connection.disconnect();
    return rows;
}

// The text of a print, with -layout keeping the columns side by side. It waits up to 30 seconds
// and is empty if pdftotext cannot be started.
QString Road::pdfText(const QString& path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    pdftotext.waitForFinished(30000);
    // Arabic letters as they are written, not in their printed shapes.
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// An amount written the way the program shows it, for comparing with the screen. A text that is
// not a number comes back unchanged.
QString Road::figure(const QString& number)
{
    Money value;
    return Money::tryParse(number, value) ? FieldValue::figureText(value) : number;
}

// One line per row, cells separated by a blank, so a failed comparison is easy to read: the rows
// {1, Cash} and {2, Bank} give "1 Cash" and, on the next line, "2 Bank".
std::string Road::joined(const QList<QStringList>& rows)
{
    QStringList lines;
    for (const QStringList& row : rows)
        lines.append(row.join(u' '));
    return lines.join(u'\n').toStdString();
}

#pragma once

#include "tests/app/ProgramRun.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// A road: the real program on its first run, walked as a user walks it,
// with mouse clicks and keys (tests/app/DriverSteps.h). A test writes the
// user's steps, walks them, then reads what the screen showed and what the
// book holds. Texts are the English ones; on an Arabic road each also
// matches its Arabic text from the program's dictionaries.
class Road {
public:
    enum class Language { English, Arabic };
    enum class Company { Sample, Empty };
    static inline const QString AdminPassword = QStringLiteral("Adm-pass-7310");
    static inline const QString ManagerPassword = QStringLiteral("Mgr-pass-4482");

    // start: the main program's first run, or Nothing for a road of
    // another program of ours (useProgram).
    explicit Road(Language language, ProgramRun::Start start = ProgramRun::Start::FirstRun);
    ~Road();

    // ---- The user's steps.
    void waitWindow(const QString& name);
    void click(const QString& text);
    // Clicks the item of a list, tree or grid that shows the text; open()
    // double-clicks it.
    void clickItem(const QString& text);
    // The item of that text below the node of the group (a tree's branch).
    void clickItemUnder(const QString& group, const QString& text);
    void open(const QString& text);
    // Right-clicks the item (its pop-up menu opens); drags it with the
    // mouse onto the item that shows `to`, or into the list named `to`.
    void menuOn(const QString& text);
    void drag(const QString& text, const QString& to);
    // Clicks into the field (object name or label), selects its text and
    // types.
    void fill(const QString& field, const QString& text);
    // Clicks into a field or grid (object name or label), leaving its text as it is.
    void clickInto(const QString& field);
    void type(const QString& text);
    void press(const QString& key);
    void pickFromList(const QString& field, const QString& item);
    // Picks the item of the drop-down list open on the screen.
    void pickFromOpenList(const QString& item);
    // Clicks into a grid's cell; row from 1, 0 for the last row.
    void clickCell(const QString& grid, int row, const QString& column);
    void doubleClickCell(const QString& grid, int row, const QString& column);
    // Clicks the title of a grid's column.
    void clickTitle(const QString& grid, const QString& column);
    // A text on the screen; a message that contains it.
    void expect(const QString& text);
    void expectNo(const QString& text);
    // A panel's picture of the window animation moves on the screen.
    void expectMoving();
    // The text itself on the screen, not its translation.
    void expectExactly(const QString& text);
    // A button (or an entry of an open menu) showing the text is on the
    // screen and cannot be clicked.
    void expectDisabled(const QString& text);
    // The window (object name, class or title) shows that title.
    void expectTitle(const QString& window, const QString& title);
    // The window is one of its own, not a dialog or tool window the window
    // system keeps above another.
    void expectOwnWindow(const QString& window);
    // Every button of the window shows its whole text.
    void expectWholeButtons(const QString& window);
    // Every row of the drop-down list (name or label) fits its box whole.
    void expectWholeRows(const QString& field);
    // From here on the road's texts are matched in that language too (the
    // user switched the interface's language).
    void switchTo(Language language);
    // On the Arabic sample book with the Arabic interface every window the
    // road shows is read before each step, and the walk fails when one, or a
    // file the road printed into, shows an English name of the book
    // (SampleNames.h). A road whose screen shows
    // the book's English names on purpose (the names kept in the second
    // language) says so.
    void allowEnglishNames() { m_checkNames = false; }
    // The grid's rows and a field's text (or a shown figure's, by its
    // object name), for rows() and value() after the walk.
    // as: the name rows() and titles() know the grid by (its own by default).
    void see(const QString& grid, const QString& as = {});
    void read(const QString& field);
    // The window's texts with Latin letters, for latinTexts(); those with
    // Arabic letters, for arabicTexts(); its drop-down lists too narrow for
    // their longest row and its cut hints, for narrowBoxes(); its date and
    // time boxes turned right to left, for mirroredDates().
    void readLatin(const QString& window);
    // The window's place on the screen, for places(); the rows a grid shows
    // whole and the columns it cuts, for gridView().
    void readPlace(const QString& window);
    // Where the label's text stands ("left", "right", "middle") or the
    // grid's columns ("whole" when they fill its view), for side(as).
    void readSide(const QString& field, const QString& as);
    void measure(const QString& grid, const QString& as = {});
    // The grid's current row, for current().
    void readCurrent(const QString& grid, const QString& as = {});
    void shot(const QString& name);
    // The program's memory at this point of the walk, for memoryAt().
    void readMemory(const QString& label);
    // The words after the last ": " of a shown text holding the text (a
    // password the program shows once), kept for a later fill() or login()
    // given Kept.
    void keep(const QString& text);
    static inline const QString Kept = QStringLiteral("<kept>");
    // Whenever a question showing the text comes up, its button is clicked.
    void answerAlways(const QString& question, const QString& button);

    // The road is walked on a screen of that size (a laptop's, 1280x800,
    // unless set). A window that goes past the screen's edge fails the walk.
    void onScreen(int width, int height) { m_run.screen = {width, height}; }

    // ---- Parts of every road.
    // The first run: the language, the company (the sample one with the
    // manager picked among its employees, given ManagerPassword; or a new
    // manager), the administrator's password, up to the login.
    void firstRun(Company company, const QString& managerName);
    // The first run with a new manager entered in the short employee form
    // (on the sample company the user answers No to using one of its
    // employees), given that login and ManagerPassword, up to the login.
    void firstRunWithNewManager(Company company, const QString& login);
    // The first run on the sample company with one of its employees who has
    // no login of his own picked as the manager: given that login and
    // ManagerPassword in the short employee form, up to the login.
    void firstRunGivingLogin(const QString& employee, const QString& login);
    // Logs in and waits for the main window.
    void login(const QString& user, const QString& password = ManagerPassword);
    // The first run with the sample company and its manager KHALID, logged in.
    void startAsSampleManager();
    void openWorkBook();
    // Accounting utilities, Close period: the last period of the branch
    // picked (the earlier ones left as they are when it offers to shut
    // them), "Close period", up to its check list.
    void openPeriodCheckList(const QString& branch);
    // On a voucher's or a document's item grid: a new line (the first one,
    // or one below the last); its account picked in the account picker
    // (category, then account) or its number typed into the Account cell;
    // its part picked in the part search by its description; an amount
    // typed into a cell of the line (Debit, Credit, Quantity, Price).
    void newItemLine(bool first);
    void pickPart(const QString& description);
    void pickAccount(const QString& category, const QString& account);
    void typeAccount(const QString& number);
    void typeAmount(const QString& column, const QString& amount);
    // Account Payable's Invoices, New: the vendor picked, the description
    // filled, one expense line (category, account, amount), Update, then
    // Edit and Post through the note on paying invoices, opened again: up
    // to the posted invoice.
    void postVendorExpenseInvoice(const QString& vendor, const QString& description, const QString& category,
                                  const QString& account, const QString& amount);
    // The workbook's Journal vouchers, New: the description filled, a debit
    // line and a credit line of the amount on the accounts typed, Update,
    // then Edit and Post, opened again: Unpost offered.
    void postTypedVoucher(const QString& description, const QString& debitAccount, const QString& creditAccount,
                          const QString& amount);
    // The report setup dialog a print opens, sent into the PDF file of that
    // name in the run's home, back at the window named (the workbook unless
    // said; none: not waited for), the box saying where it was saved
    // answered; the file's path.
    QString printIntoFile(const QString& name, const QString& backTo = QStringLiteral("fmMainAcc"));

    // ---- Another program of ours.
    // The next walk() walks that program (the installer, the uninstaller,
    // the program as they installed it) with those arguments in place of
    // the main program the road prepared; the steps given so far are
    // dropped (a road walks one program after another).
    void useProgram(const QString& path, const QStringList& arguments = {});
    // The program ends by itself after the steps given so far (its work
    // done, it closes its window): the walk is done when it ended after the
    // driver took every step. programExitCode() tells how it ended.
    void expectEnd();
    int programExitCode() const;

    // Walks the steps; false when a step failed (failure() says which), a
    // window went past the screen's edge, or the program went quietMs
    // without a step or window (a program that hangs: a step that waits in
    // vain fails in the program itself).
    bool walk(int quietMs = 240000);
    QString failure() const;
    // After the walk: the rows a see() logged (cells of one row), a field's text.
    QList<QStringList> rows(const QString& grid) const;
    // The column titles the grid showed (none while its title row was hidden).
    QStringList titles(const QString& grid) const;
    QString value(const QString& field) const;
    // What a readSide() logged under the name.
    QString side(const QString& as) const;
    // Every text of the field a read() logged, in the order read.
    QStringList values(const QString& field) const;
    QStringList latinTexts() const;
    QStringList arabicTexts() const;
    // The texts of the windows read before each step, and the lines of the
    // files the road printed into (printIntoFile), that show an English name
    // of the book, each with the name: "text (name)".
    QStringList englishNamesShown() const;
    // "box: its longest row" of each drop-down list too narrow to show it,
    // "box: its hint" of each empty line edit that cuts its hint.
    QStringList narrowBoxes() const;
    // "box: its text" of each date or time box that shows its day right of
    // its year or its hour right of its minutes.
    QStringList mirroredDates() const;
    // "window: its frame" of each window whose frame went past the edge of
    // the screen at some time of the walk, as it went past.
    QStringList windowsOutside() const;
    // "x y" of each readPlace() of the window; {rows, cut columns} of the
    // grid's last measure().
    QStringList places(const QString& window) const;
    std::pair<int, int> gridView(const QString& grid) const;
    // The grid's current row at its last readCurrent(): its number from 1
    // (0: none), whether the grid showed it whole, and its cells.
    struct CurrentRow {
        int row = 0;
        bool shown = false;
        QStringList cells;
    };
    CurrentRow current(const QString& grid) const;
    // The program's memory at a readMemory(): resident KB (in all, of its
    // own and of files), live heap bytes (what the allocator handed out and
    // has not had back), free heap bytes the allocator keeps for reuse, and
    // the QObjects under its windows and the application and every widget,
    // in all and by class; -1 and nothing when it was not read.
    struct Memory {
        qint64 residentKb = -1;
        qint64 ownKb = -1;
        qint64 filesKb = -1;
        qint64 liveHeap = -1;
        qint64 keptFreeHeap = -1;
        int objects = -1;
        QHash<QString, int> classes;
    };
    Memory memoryAt(const QString& label) const;
    // The titles of the columns the grid's last measure() found cut.
    QStringList cutColumns(const QString& grid) const;
    // The width of each column (0 for a hidden one) at the grid's last measure().
    QList<int> columnWidths(const QString& grid) const;
    // The rows the query reads from the book after the walk, each a list of
    // its values as text.
    QList<QStringList> bookRows(const QString& sql) const;
    // The rows the query reads from the sample company's book as the first
    // run in that language makes it, before any walk (a road that picks a
    // sample document by what it holds).
    static QList<QStringList> sampleRows(Language language, const QString& sql);
    // A figure of the book ("6150.00") as the screens show it ("6,150.00").
    static QString figure(const QString& number);
    // Rows as one text: values separated by blanks, rows by line feeds.
    static std::string joined(const QList<QStringList>& rows);
    // A PDF file's text (pdftotext, its layout kept).
    static QString pdfText(const QString& path);
    // A file's path in the road's home folder.
    QString homeFile(const QString& name) const { return m_run.home.path(name); }
    // The book the first run made.
    QString bookPath() const;
    // A key of the program's settings file after the walk; empty when the
    // file has no such key.
    QString setting(const QString& section, const QString& key) const;
    bool arabic() const { return m_language == Language::Arabic; }
    // The text as the program shows it in this road's language.
    QString shown(const QString& english) const;

private:
    // The first run up to where the manager is chosen: on the sample
    // company, the question whether one of its employees is to be used.
    void firstRunToTheManager(Company company);
    // The English text and, on an Arabic road, its Arabic ones.
    QString spellings(const QString& english) const;
    void step(const QStringList& words);
    QStringList logLines(const QString& kind) const;
    // The texts of the log lines of that kind, whatever they are about.
    QStringList loggedTexts(const QString& kind) const;
    static QList<QStringList> rowsOf(const QString& book, const QString& sql);
    // The texts of the log lines of that kind about that grid, field or window.
    QStringList logged(const QString& kind, const QString& name) const;

    // After a walk of a program expected to end: it ended, normally, after
    // the driver took its last step.
    bool endedAfterTheLastStep() const;

    Language m_language;
    bool m_checkNames;
    ProgramRun m_run;
    QStringList m_steps;
    QStringList m_prints;
    bool m_endExpected = false;
};

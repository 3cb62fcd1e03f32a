#include "configuration/NewCompSetup.h"

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "ledger/AccountNumber.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbColumn.h"
#include "platform/db/DbIdentifier.h"
#include "platform/db/DbMetadata.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/DialogSeam.h"
#include "startup/AccessControl.h"
#include "startup/CompanyBooks.h"
#include "startup/FirstRun.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/RecordUtils.h"
#include "startup/ReportDm.h"
#include "startup/ServerUsers.h"
#include "startup/StartupScreens.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

using Globals::ConfigRec;

namespace NewCompSetup {

namespace {

TSetupScreens& screens()
{
    static TSetupScreens installed;
    return installed;
}

void say(const QString& text)
{
    Dialogs::instance().showMessage(DialogKind::Information, {}, text);
}

void say(const char* english)
{
    say(tr(english));
}

// The sentences of one message, each translated on its own.
QString joined(std::initializer_list<const char*> parts)
{
    QStringList texts;
    for (const char* part : parts)
        texts << tr(part);
    return texts.join(u' ');
}

bool ask(const char* english)
{
    return Dialogs::instance().askYesNo({}, tr(english));
}

template <typename Hook, typename... Args>
auto run(const Hook& hook, Args&&... args)
{
    using Result = decltype(hook(std::forward<Args>(args)...));
    if constexpr (std::is_void_v<Result>) {
        if (hook)
            hook(std::forward<Args>(args)...);
    } else {
        return hook ? hook(std::forward<Args>(args)...) : Result{};
    }
}

DbConnection& conn()
{
    return dmMis->sqlConn;
}

// The transaction the statements of a step that writes all or nothing run
// in (none: each statement in its own).
std::optional<int>& stepTransaction()
{
    static std::optional<int> id;
    return id;
}

// One step's writes in one transaction while it lives: committed by
// commit(), rolled back when the step raises.
class StepTransaction {
public:
    StepTransaction() : m_scope(conn()) { stepTransaction() = m_scope.id(); }
    ~StepTransaction() { stepTransaction().reset(); }
    StepTransaction(const StepTransaction&) = delete;
    StepTransaction& operator=(const StepTransaction&) = delete;
    void commit() { m_scope.commit(); }

private:
    DbTransactionScope m_scope;
};

void execute(const QString& sql, const QVariantMap& params = {})
{
    conn().execute(sql, params, stepTransaction());
}

QVariant value(const QString& sql, const QVariantMap& params = {})
{
    return SelectSingleValue(conn(), sql, params, stepTransaction());
}

int count(const QString& sql, const QVariantMap& params = {})
{
    return value(sql, params).toInt();
}

// A list the step changed is read again: at once when a screen shows it,
// otherwise at its next use (a list nobody looks at again is not read).
// One still waiting for its first use stays so: it reads the rows then. A
// list without a provider shows its own rows again.
void reopenIfOpen(ClientDataSet* ds)
{
    if (!ds)
        return;
    if (ds->provider()) {
        ds->refreshOnNextUse();
    } else if (ds->active()) {
        ds->close();
        ds->open();
    }
}

// The same, a closed list opened too (at its first use).
void reopen(ClientDataSet* ds)
{
    if (!ds)
        return;
    reopenIfOpen(ds);
    ds->openOnFirstUse();
}

void writeInitialize(const QString& key, const QString& text)
{
    WriteSetting(QStringLiteral("INITIALIZE"), key, text);
}

// ---- Rows copied from a data packet ----

// Inserts each row of rows into table, every column the table has taken
// from the row's field of the same name (the values overrides gives for
// the row win); the names are the catalogue's, the values bound. Each row
// is its own statement: a row the book refuses (a key it holds already) is
// skipped. Returns the number refused.
using TRowOverrides = std::function<QVariantMap(ClientDataSet&)>;
int copyRowsTolerant(ClientDataSet& rows, const QString& table, const TRowOverrides& overrides = {})
{
    rows.first();
    const QStringList overridden = overrides && !rows.isEmpty() ? overrides(rows).keys() : QStringList();
    struct Column {
        QString param;
        QString name;
        Field* source;
    };
    QList<Column> used;
    const QList<DbColumn> columns = DbMetadata::tableColumns(conn(), table);
    for (const DbColumn& column : columns) {
        Field* source = rows.findField(column.name);
        if (column.computed || (!source && !overridden.contains(column.name)))
            continue;
        used.append({QStringLiteral("P%1").arg(used.size()), column.name, source});
    }
    if (used.isEmpty())
        return rows.recordCount();
    QStringList names;
    QStringList params;
    for (const Column& column : used) {
        names << quoteIdentifier(column.name);
        params << u':' + column.param;
    }
    const QString quotedTable = quoteTableName(conn(), table);
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quotedTable, names.join(u','), params.join(u','));
    // A table without a key would take a second copy of a row: such a row
    // is refused here.
    const bool keyed = std::any_of(columns.begin(), columns.end(), [](const DbColumn& c) { return c.inPrimaryKey; });
    QStringList same;
    for (qsizetype i = 0; i < names.size(); ++i)
        same << names.at(i) + QStringLiteral(" IS NOT DISTINCT FROM ") + params.at(i);
    const QString existing = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(quotedTable, same.join(QStringLiteral(" AND ")));
    int refused = 0;
    for (rows.first(); !rows.eof(); rows.next()) {
        const QVariantMap rowOverrides = overrides ? overrides(rows) : QVariantMap();
        QVariantMap bound;
        for (const Column& column : used)
            bound.insert(column.param,
                         rowOverrides.contains(column.name) ? rowOverrides.value(column.name) : column.source->value());
        try {
            if (!keyed && count(existing, bound) > 0)
                ++refused;
            else
                conn().execute(sql, bound);
        } catch (const AppError&) {
            ++refused;
        }
    }
    return refused;
}

// The next key of the table past the n rows just loaded.
void moveNextKeyPast(const QString& table, int n)
{
    dmMis->GetNextTableKey(table, -(qint64(n) + 1));
}

// ---- Company and branches ----

QString companyText(const char* column)
{
    return value(QStringLiteral("SELECT FIRST 1 %1 FROM COMPANY").arg(QString::fromLatin1(column))).toString().trimmed();
}

// The branches as the steps read them (number first), one statement for
// all of them.
QString branchRowsSql()
{
    return QStringLiteral("SELECT BRANCH_ID, NAME, BRANCH_TRANSACTIION_ACC, STOCK_MOVEMENT_ACC, BRANCH_INCOME_ACC FROM BRANCHES "
                          "ORDER BY BRANCH_ID");
}

QList<int> branchNumbers()
{
    DbQuery query(conn(), branchRowsSql());
    query.setTransaction(stepTransaction());
    QList<int> numbers;
    for (query.open(); !query.eof(); query.next())
        numbers << query.value(0).toInt();
    return numbers;
}

// The categories from low to high, in order.
QList<int> categoriesBetween(int low, int high)
{
    DbQuery query(conn(), QStringLiteral("SELECT FINANCIAL_ID FROM FINANCIAL WHERE FINANCIAL_ID BETWEEN :LOW AND :HIGH"));
    query.setTransaction(stepTransaction());
    query.setParams({{QStringLiteral("LOW"), low}, {QStringLiteral("HIGH"), high}});
    QList<int> categories;
    for (query.open(); !query.eof(); query.next())
        categories << query.value(0).toInt();
    std::sort(categories.begin(), categories.end());
    return categories;
}

bool categoryExists(int category)
{
    return count(QStringLiteral("SELECT COUNT(*) FROM FINANCIAL WHERE FINANCIAL_ID = :ID"), {{QStringLiteral("ID"), category}}) > 0;
}

// The inter-branch categories are clearing accounts (GROUP 2): what one
// branch owes another, the stock between them and the branch results
// cancel out in the company's books.
void addCategory(int category, const QString& description, int cls, int normal)
{
    constexpr int ClearingAccount = 2;
    execute(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL, \"GROUP\") VALUES (:ID, :D, :C, :N, :G)"),
            {{QStringLiteral("ID"), category},
             {QStringLiteral("D"), description.left(150)},
             {QStringLiteral("C"), cls},
             {QStringLiteral("N"), normal},
             {QStringLiteral("G"), ClearingAccount}});
}

// The company's account structure and separators, read in one statement;
// a company without a structure signs its accounts "00000".
std::pair<QString, QString> numbering()
{
    DbQuery company(conn(), QStringLiteral("SELECT FIRST 1 COMPONENT_LOCATION, COMPONENT_SEPERATOR FROM COMPANY"));
    company.setTransaction(stepTransaction());
    company.open();
    if (company.eof())
        return {QStringLiteral("00000"), {}};
    const QString location = company.value(0).toString().trimmed();
    return {location.isEmpty() ? QStringLiteral("00000") : location, company.value(1).toString().trimmed()};
}

// The accounts of categories without components that a step makes, in
// the step's transaction: the company's numbering read once, the accounts
// the book holds known by number, one insert prepared for all.
class AccountMaker {
public:
    AccountMaker()
        : m_numbering(numbering()), m_insert(conn(), QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, "
                                          "ACCOUNT_SIGNATURE) VALUES (:ID, :NAME, :F, :B, :S)"))
    {
        m_insert.setTransaction(stepTransaction());
        DbQuery held(conn(), QStringLiteral("SELECT ACCOUNT_NAME, ACCOUNT_ID FROM ACCOUNTS"));
        held.setTransaction(stepTransaction());
        for (held.open(); !held.eof(); held.next())
            m_held.insert(held.value(0).toString(), held.value(1).toLongLong());
    }
    QString number(int category, int branch) const
    {
        return AccountNumber::Build(category, branch, m_numbering.first, m_numbering.second, {});
    }
    bool holds(int category, int branch) const { return m_held.contains(number(category, branch)); }
    // Keys for the next count accounts made, taken at once in the step's
    // transaction: a failed step gives them back.
    void reserve(qint64 count)
    {
        if (count > 0) {
            m_nextKey = stepTransaction() ? dmMis->GetNextTableKeyBlockIn(QStringLiteral("ACCOUNTS"), *stepTransaction(), count)
                                          : dmMis->GetNextTableKeyBlock(QStringLiteral("ACCOUNTS"), count);
            m_reserved = count;
        }
    }
    // The branch's account of the category: the one the book holds, or a
    // new one.
    qint64 account(int category, int branch)
    {
        const QString name = number(category, branch);
        if (const auto found = m_held.constFind(name); found != m_held.cend())
            return found.value();
        const qint64 id = m_reserved-- > 0 ? m_nextKey++
                          : stepTransaction() ? dmMis->GetNextTableKeyIn(QStringLiteral("ACCOUNTS"), *stepTransaction())
                                              : dmMis->GetNextTableKey(QStringLiteral("ACCOUNTS"));
        const QVariant values[] = {id, name, category, branch, m_numbering.first};
        for (int at = 0; at < 5; ++at)
            m_insert.setParamAt(at, values[at]);
        m_insert.execute();
        m_held.insert(name, id);
        return id;
    }

private:
    std::pair<QString, QString> m_numbering; // signature, separators
    DbQuery m_insert;
    QHash<QString, qint64> m_held;
    qint64 m_nextKey = 0;
    qint64 m_reserved = 0;
};

// What the inter-branch step reads of the book, read once at its start:
// the branches (their names and account columns) and the categories from
// 9000 up. The step's writes go to the book and keep these current.
class InterBranchBook {
public:
    static constexpr const char* Columns[] = {"BRANCH_TRANSACTIION_ACC", "STOCK_MOVEMENT_ACC", "BRANCH_INCOME_ACC"};

    InterBranchBook()
    {
        DbQuery rows(conn(), branchRowsSql()); // the columns in Columns' order
        rows.setTransaction(stepTransaction());
        for (rows.open(); !rows.eof(); rows.next()) {
            const int branch = rows.value(0).toInt();
            branches << branch;
            m_names.insert(branch, rows.value(1).toString());
            for (int at = 0; at < 3; ++at)
                m_columns.insert(key(branch, Columns[at]), rows.value(at + 2));
        }
        for (int category : categoriesBetween(9000, std::numeric_limits<int>::max()))
            m_categories.insert(category);
    }
    QList<int> branches;

    QVariant column(int branch, const char* column) const { return m_columns.value(key(branch, column)); }
    // Kept until write().
    void setColumn(int branch, const char* column, const QVariant& v)
    {
        m_columns.insert(key(branch, column), v);
        m_changed.insert(branch);
    }
    // The changed branches' three columns, one prepared statement for all;
    // the open branch list takes them by key (read again when it cannot).
    void write()
    {
        if (m_changed.isEmpty())
            return;
        DbQuery update(conn(), QStringLiteral("UPDATE BRANCHES SET %1 = :A, %2 = :B, %3 = :C WHERE BRANCH_ID = :ID")
                                   .arg(QString::fromLatin1(Columns[0]), QString::fromLatin1(Columns[1]), QString::fromLatin1(Columns[2])));
        update.setTransaction(stepTransaction());
        std::array<std::vector<std::pair<qint64, QVariant>>, 3> written;
        for (int branch : std::as_const(m_changed)) {
            for (int at = 0; at < 3; ++at) {
                const QVariant v = column(branch, Columns[at]);
                update.setParamAt(at, v);
                written[size_t(at)].emplace_back(branch, v);
            }
            update.setParamAt(3, branch);
            update.execute();
        }
        m_written = std::move(written);
    }
    // After the step's commit.
    void showInBranchList() const
    {
        ClientDataSet* list = dmMis->cdsBranches;
        for (int at = 0; at < 3 && !m_written[0].empty(); ++at)
            if (!list->refreshValuesByKey(QStringLiteral("BRANCH_ID"), QString::fromLatin1(Columns[at]), m_written[size_t(at)])) {
                reopenIfOpen(list);
                return;
            }
    }
    QString name(int branch) const { return m_names.value(branch); }
    bool hasCategory(int category) const { return m_categories.contains(category); }
    void addCategory(int category, const QString& description, int cls, int normal)
    {
        NewCompSetup::addCategory(category, description, cls, normal);
        m_categories.insert(category);
    }

private:
    static QString key(int branch, const char* column) { return QString::number(branch) + u'.' + QString::fromLatin1(column); }

    QHash<int, QString> m_names;
    QHash<QString, QVariant> m_columns;
    QSet<int> m_categories;
    QSet<int> m_changed;
    std::array<std::vector<std::pair<qint64, QVariant>>, 3> m_written;
};

void requireHeadOffice(const QList<int>& branches)
{
    if (branches.isEmpty() || branches.first() != 0)
        throw AppError(tr("First branch should be the head office branch. It must be created"));
}

// One of the three categories every branch has an account of: the
// category when the head office has no account yet, the account of each
// further branch without one, and the head office pointed at the last
// account (9200: at the category).
void branchCategory(InterBranchBook& book, AccountMaker& accounts, int category, const QString& description, int cls, int normal,
                    const char* column)
{
    if (book.column(0, column).isNull() && !book.hasCategory(category))
        book.addCategory(category, description, cls, normal);
    qint64 last = 0;
    for (int branch : book.branches) {
        if (branch == 0 || !book.column(branch, column).isNull())
            continue;
        if (!book.hasCategory(category))
            book.addCategory(category, description, cls, normal);
        last = accounts.account(category, branch);
    }
    // A branch's column names a category, as postings read it: the head
    // office's names the one each further branch holds an account of.
    if (book.branches.size() > 1 && last != 0)
        book.setColumn(0, column, category);
}

// The head office's categories of branches 1 to 9 are base + BB; from
// branch 10 on (where base + BB would meet the other base's numbers and
// pass four digits from 100) each takes the next number not in use from
// 9920 up, kept through the branch's account column.
constexpr int LastSingleDigitBranch = 9;
constexpr int FirstSharedCategory = 9920;
constexpr int LastSharedCategory = 9999;

int interBranchCategory(const InterBranchBook& book, int base, int branch)
{
    if (branch <= LastSingleDigitBranch)
        return base + branch;
    for (int category = FirstSharedCategory; category <= LastSharedCategory; ++category)
        if (!book.hasCategory(category))
            return category;
    throw AppError(tr("The company has more branches than the inter-branch categories 9920 to 9999 can hold")
                   + QStringLiteral(": ") + book.name(branch));
}

// The inter-branch accounts the step makes: of each further branch whose
// column is empty, its own account of 9000, 9100 or 9200 and, for the
// current and stock columns, the head office's account standing for it.
qint64 missingInterBranchAccounts(const InterBranchBook& book, const AccountMaker& accounts)
{
    static const std::pair<int, int> categories[] = {{9000, 9900}, {9100, 9910}, {9200, 0}};
    qint64 missing = 0;
    for (int branch : book.branches) {
        for (int at = 0; branch != 0 && at < 3; ++at) {
            if (!book.column(branch, InterBranchBook::Columns[at]).isNull())
                continue;
            const auto [own, headOffice] = categories[at];
            missing += !accounts.holds(own, branch);
            if (headOffice != 0)
                missing += branch > LastSingleDigitBranch || !accounts.holds(headOffice + branch, 0);
        }
    }
    return missing;
}

// The head-office account that stands for each further branch.
void headOfficeAccounts(InterBranchBook& book, AccountMaker& accounts, int base, const char* column, const char* english,
                        const char* arabic, bool prefixName)
{
    const bool arabicSetup = SetupChoice().ArabicSetup;
    for (int branch : book.branches) {
        if (branch == 0 || !book.column(branch, column).isNull())
            continue;
        const int category = interBranchCategory(book, base, branch);
        if (!book.hasCategory(category)) {
            const QString name = book.name(branch);
            const QString description = prefixName
                                            ? (arabicSetup ? QString::fromUtf8("الفرع ") + name + QString::fromUtf8(" الجاري")
                                                           : QStringLiteral("Branch ") + name + QStringLiteral(" Current"))
                                            : (arabicSetup ? QString::fromUtf8(arabic) + name : QString::fromUtf8(english) + name);
            book.addCategory(category, description, 1, 2);
        }
        accounts.account(category, 0);
        book.setColumn(branch, column, category);
    }
}

// ---- Employees ----

int administratorCount()
{
    return count(QStringLiteral("SELECT COUNT(*) FROM EMPLOYEES WHERE SECURITY_LEVEL > 3"));
}

bool addEmployee()
{
    return AddNewEmployeeWithDbUser();
}

bool makeAdministrator()
{
    ClientDataSet& employees = *dmMis->cdsEmployees;
    if (employees.isEmpty())
        return false;
    return AccessControl(*dmMis).SetAsAdmin();
}

// The pick list of the employees until one is chosen.
void selectExistingEmployee()
{
    say("Select a user account for system management configuration.");
    for (;;) {
        if (StartupScreens::instance().selectRecord(*dmMis->cdsEmployees, QStringLiteral("FullName"), tr("NAME")))
            return;
        say("You have to select an employee");
    }
}

int copySavedRows(const QString& file, const QString& table, const TRowOverrides& overrides)
{
    ClientDataSet rows;
    rows.loadFromFile(file);
    copyRowsTolerant(rows, table, overrides);
    return rows.recordCount();
}

} // namespace

void SetSetupScreens(const TSetupScreens& installed)
{
    screens() = installed;
}

TSetupScreens& SetupScreens()
{
    return screens();
}

TSetupChoice& SetupChoice()
{
    static TSetupChoice choice;
    return choice;
}

void SettleSetupLanguage(int currentLevel)
{
    int code = -1;
    if (currentLevel < 1)
        say("There are many database tables that will be loaded to help the user while building a new company database. The "
            "user should select the language of those database tables");
    else if (currentLevel > 2)
        code = 99999;
    else
        code = int(ApplicData::SettingsStore().readInteger(QStringLiteral("INITIALIZE"), QStringLiteral("DataBaseLanguage"), -1));
    // Only the languages whose template tables are shipped are offered.
    const auto shipped = [](int language) {
        const QString folder = TdmMis::GetLangFolder(language);
        return !folder.isEmpty() && QFileInfo(ApplicData::SetUpFolder() + folder).isDir();
    };
    if (code < 0)
        code = ShowSelectLanguageForm(*dmMis, shipped).value_or(0);
    SetSetupLanguage(code);
}

void SetSetupLanguage(int code)
{
    SetupChoice().SetupLang = code;
    SetupChoice().ArabicSetup = code < 100;
}

// ---- Steps ----

void CreateCompanyRecord()
{
    ClientDataSet& list = *dmMis->cdsCompList;
    QString book = ConfigRec.Comp.CompBookLocation;
    QString name = ConfigRec.Comp.CompanyName;
    if (list.active() && !list.isEmpty()) {
        book = list.fieldByName(QStringLiteral("BOOK_LOCATION")).asString();
        name = list.fieldByName(QStringLiteral("NAME")).asString();
    }
    if (book.isEmpty())
        book = GetCompBookNameFromDbFilePath(ConfigRec.App.DatabaseName);
    if (count(QStringLiteral("SELECT COUNT(*) FROM COMPANY")) == 0) {
        conn().execute(QStringLiteral("INSERT INTO COMPANY (BOOK_LOCATION, NAME, COMPONENT_LOCATION, COMPONENT_SEPERATOR, "
                                      "BRANCH_TYPE, VACATION_WEEKEND_REQ_1_WORK_DAY, MAIN_ACTIVITY) "
                                      "VALUES (:BOOK, :NAME, '00000', '-0000', -1, 1, 0)"),
                       {{QStringLiteral("BOOK"), book.left(30)}, {QStringLiteral("NAME"), name.left(100)}});
    } else {
        conn().execute(QStringLiteral("UPDATE COMPANY SET COMPONENT_LOCATION = '00000', COMPONENT_SEPERATOR = '-0000', "
                                      "BRANCH_TYPE = -1, VACATION_WEEKEND_REQ_1_WORK_DAY = 1"));
    }
    reopen(dmMis->cdsCompany);
    run(screens().editCompany);
    reopen(dmMis->cdsCompany);
    if (count(QStringLiteral("SELECT COUNT(*) FROM BRANCHES WHERE BRANCH_ID = 0")) == 0) {
        conn().execute(QStringLiteral(
                           "INSERT INTO BRANCHES (BRANCH_ID, NAME, ADDRESS1, ADDRESS2, CITY, STATE, ZIP, COUNTRY_CODE, PHONE, FAX, "
                           "EMAIL_USER, CURRENCY_ID, INCLUDE_COMMISION, RESTRECT_VIEW_TO_DEPARTMENT, USE_MINIMUM_PRESENT_TIME, "
                           "REMOVE_COMMISION_FROM_INCOME, REMOVE_INCOME_TAX_FROM_INCOME, CALC_COMMISION_BEF_INC_TAX, "
                           "EFFECTIVE_WEEKEND_HOLIDAY) "
                           "SELECT FIRST 1 0, :NAME, ADDRESS1, ADDRESS2, CITY, STATE, ZIP, COUNTRY_CODE, PHONE, FAX, EMAIL_USER, "
                           "CURRENCY_ID, 0, 0, 0, 1, 1, 1, 0 FROM COMPANY"),
                       {{QStringLiteral("NAME"), tr("Head Office")}});
    }
    reopen(dmMis->cdsBranches);
}

void CreateInterBranchAccounts()
{
    StepTransaction transaction;
    InterBranchBook book;
    requireHeadOffice(book.branches);
    const bool arabic = SetupChoice().ArabicSetup;
    AccountMaker accounts;
    accounts.reserve(missingInterBranchAccounts(book, accounts));
    branchCategory(book, accounts, 9000, arabic ? QString::fromUtf8("جاري الفرع الرئيسي") : QStringLiteral("Head office current"), 2,
                   1, "BRANCH_TRANSACTIION_ACC");
    branchCategory(book, accounts, 9100,
                   arabic ? QString::fromUtf8("بضاعة من الفرع الرئيسي") : QStringLiteral("Stock from head office"), 2, 1,
                   "STOCK_MOVEMENT_ACC");
    branchCategory(book, accounts, 9200, arabic ? QString::fromUtf8("خسائر/أرباح الفرع") : QStringLiteral("Branch Income/Lose"), 3,
                   2, "BRANCH_INCOME_ACC");
    headOfficeAccounts(book, accounts, 9900, "BRANCH_TRANSACTIION_ACC", "", "", true);
    headOfficeAccounts(book, accounts, 9910, "STOCK_MOVEMENT_ACC", "Stock sent to Branch ", "بضاعة مرسلة للفرع ", false);
    book.write();
    transaction.commit();
    reopenIfOpen(dmMain->cdsAccounts);
    reopenIfOpen(dmMain->cdsFinancial);
    book.showInBranchList();
}

QString TemplateFolder(const TSetupChoice& choice)
{
    namespace fs = std::filesystem;
    const QString language = TdmMis::GetLangFolder(choice.SetupLang);
    QString structure = choice.Structure;
    structure.remove(u'\\').remove(u'/');
    fs::path folder = fs::path(ApplicData::SetUpFolder().toStdString());
    if (!language.isEmpty())
        folder /= language.toStdString();
    folder /= (structure.isEmpty() ? QStringLiteral("S") : structure).toStdString();
    return QString::fromStdString(folder.string()) + u'/';
}

namespace {
// The rows of an applications' list naming a table or procedure the book
// does not hold are taken out (the names are granted to users later);
// their names are added to unknown.
void dropUnknownNames(ClientDataSet& rows, const char* column, const QStringList& known, QStringList& unknown)
{
    QSet<QString> names;
    for (const QString& name : known)
        names.insert(name.trimmed().toUpper());
    for (rows.first(); !rows.eof();) {
        const QString name = F(rows, column).asString().trimmed();
        if (names.contains(name.toUpper())) {
            rows.next();
            continue;
        }
        if (!unknown.contains(name))
            unknown << name;
        rows.deleteRecord();
    }
}

const char* const TemplatesNotRead =
    "Some initialization tables already exist or were not read. If not read, You have to enter and configure data later";
}

void LoadTemplateTables(const QString& folder)
{
    struct Template {
        const char* table;
        bool keyed;
    };
    static const Template templates[] = {
        {"FINANCIAL", true},
        {"MAJOR_BAL_SHEET_ITEMS", true},
        {"MINOR_BAL_SHEET_ITEMS", true},
        {"DETAIL_BAL_SHEET_ITEMS", true},
        {"FINANCIAL_BAL_SHEET_ITEMS", true},
        {"APPLICATION_TBLS", false},
        {"APPLIC_STORED_PROC", false},
    };
    int refused = 0;
    QStringList unknown;
    for (const Template& each : templates) {
        const QString table = QString::fromLatin1(each.table);
        const QString file = folder + table + QStringLiteral(".XML");
        if (!QFile::exists(file))
            throw AppError(tr("The file was not found: ") + file);
        ClientDataSet rows;
        rows.loadFromFile(file);
        if (table == QLatin1String("FINANCIAL")) {
            // Categories from 9000 up are the branches' own.
            for (rows.first(); !rows.eof();) {
                if (F(rows, "FINANCIAL_ID").asInteger() >= 9000)
                    rows.deleteRecord();
                else
                    rows.next();
            }
        } else if (table == QLatin1String("APPLICATION_TBLS")) {
            dropUnknownNames(rows, "TABLE_NAME", DbMetadata::tables(conn()), unknown);
        } else if (table == QLatin1String("APPLIC_STORED_PROC")) {
            dropUnknownNames(rows, "STORED_PROC_NAME", DbMetadata::procedures(conn()), unknown);
        }
        refused += copyRowsTolerant(rows, table);
        if (each.keyed)
            moveNextKeyPast(table, rows.recordCount());
    }
    if (!unknown.isEmpty())
        throw AppError(tr(TemplatesNotRead) + u'\n'
                       + tr("These tables and procedures are not in the company database and were not given to any application") + QStringLiteral(": ")
                       + unknown.join(QStringLiteral(", ")));
    if (refused > 0)
        throw AppError(tr(TemplatesNotRead));
}

void CreateBasicSalaryHead()
{
    if (count(QStringLiteral("SELECT COUNT(*) FROM PA_SALARY_HEADS")) > 0)
        return;
    conn().execute(QStringLiteral("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE, HEAD_ELEMENT_SOURCE,"
                                  " CALCULATION_METHOD, COMPUTE_ON, AMOUNT, RECURRING, BASIC_COMPONENT, GROSSPAY_COMPONENT,"
                                  " NETPAY_COMPONENT, REDUCE_TAXABLE_PAY) VALUES (:ID, :DESCRIPTION, 2, 1, 1, 1, 0, 1, 1, 1, 1, 0)"),
                   {{QStringLiteral("ID"), dmMis->GetNextTableKey(QStringLiteral("PA_SALARY_HEADS"))},
                    {QStringLiteral("DESCRIPTION"), tr("Basic salary")}});
}

void LoadTemplateTablesAndRefresh(const QString& folder)
{
    try {
        LoadTemplateTables(folder);
    } catch (const AppError& error) {
        say(error.message().startsWith(tr(TemplatesNotRead)) ? error.message() : tr(TemplatesNotRead));
    }
    reopen(dmMain->cdsFinancial);
    if (dmReport) {
        reopenIfOpen(dmReport->cdsMajor);
        reopenIfOpen(dmReport->cdsMinor);
        reopenIfOpen(dmReport->cdsDetail);
    }
    reopenIfOpen(dmMis->cdsApplicTbls);
    reopenIfOpen(dmMis->cdsApplicStProc);
}

void AddExistingEmpAndSystemAdministrator(const QString& filesFolder)
{
    ClientDataSet& employees = *dmMis->cdsEmployees;
    reopen(&employees);
    say(joined({
               "You can login to the application as a database administrator or as a user. As an administrator,",
               "you can only add users and change user privileges. As a user, the application can be used",
               "normally according to the user given privileges. You can add a user to enter application data",
               "and have full administrative authority. There is a difference between employee data",
               "and user data. Any new company you create will have no employee data. but the database",
               "server users do exists. You can add employees and tie them to existing users if you want."}));
    const QString employeeFile = filesFolder + QStringLiteral("EmpTempTbl.XML");
    const QString accessFile = filesFolder + QStringLiteral("EmpAccessTempTbl.XML");
    bool copied = false;
    if (!filesFolder.isEmpty() && QFile::exists(employeeFile)
        && ask("Do you want to allow the existing employees to access this company tables")) {
        // The saved employees carry no login: they come without rights,
        // and the administrator gives each a login later.
        // USER_ID the text of his number: no login of his own.
        const int n = copySavedRows(employeeFile, QStringLiteral("EMPLOYEES"), [](ClientDataSet& row) {
            return QVariantMap{{QStringLiteral("SECURITY_LEVEL"), 0},
                               {QStringLiteral("USER_ID"), F(row, "EMPLOYEE_ID").asString()}};
        });
        moveNextKeyPast(QStringLiteral("EMPLOYEES"), n);
        reopen(&employees);
        reopenIfOpen(dmMis->cdsCurEmp);
        copied = true;
    }
    if (copied) {
        run(screens().showEmployees, true);
        const auto listClosed = qScopeGuard([] { run(screens().showEmployees, false); });
        const bool all = ask("Do you want to add all employees?");
        if (!all) {
            QList<QVariant> dropped;
            for (employees.first(); !employees.eof(); employees.next()) {
                if (!Dialogs::instance().askYesNo({}, tr("Do you want to keep this employee and add him to the database server users")
                                                          + QStringLiteral(": ") + F(employees, "FullName").asString()))
                    dropped << F(employees, "EMPLOYEE_ID").value();
            }
            for (const QVariant& id : dropped)
                conn().execute(QStringLiteral("DELETE FROM EMPLOYEES WHERE EMPLOYEE_ID = :ID"), {{QStringLiteral("ID"), id}});
            reopen(&employees);
        }
        if (QFile::exists(accessFile) && !employees.isEmpty()) {
            copySavedRows(accessFile, QStringLiteral("EMPLOYEE_AUTHORITY"), {});
            reopenIfOpen(dmMis->cdsEmpAccess);
            // The status line names each employee while he is added, and
            // nobody once the adding is over, however it ends.
            const auto statusCleared = qScopeGuard([] { run(screens().status, QString()); });
            for (employees.first(); !employees.eof(); employees.next())
                run(screens().status, tr("Adding: ") + F(employees, "FullName").asString());
        } else {
            say("Later, Give users access as needed");
        }
        say("The copied employees have no database login yet: give each of them a login to let him work");
    } else if (ask("Users must be added to access the database, Do you want to add a regular user ?")) {
        addEmployee();
        reopen(&employees);
    }

    // Only an employee with a login of his own can administer the book.
    const auto withLogin = [&employees] {
        QList<QVariant> ids;
        for (employees.first(); !employees.eof(); employees.next())
            if (!AccessControl::DbUserOf(F(employees, "USER_ID").asString()).isEmpty())
                ids << F(employees, "EMPLOYEE_ID").value();
        return ids;
    };
    const auto onEmployee = [&employees](const QVariant& id) { employees.locate(QStringLiteral("EMPLOYEE_ID"), id); };
    QList<QVariant> users = withLogin();
    if (users.isEmpty()) {
        say("At least one employee/user has to be added");
        while (users.isEmpty()) {
            addEmployee();
            reopen(&employees);
            users = withLogin();
        }
        onEmployee(users.last());
        makeAdministrator();
        say("Administration account was created on the database");
    } else if (administratorCount() == 0 && users.size() == 1) {
        say("Administrator = Users and database manipulation). The added user will be and administrator. Use it to add users "
            "and change tasks");
        onEmployee(users.first());
        makeAdministrator();
    } else if (administratorCount() == 0) {
        say("At least one employee/user has to be an administrator");
        say("Note: DB Manager = all data manipulation");
        const auto chooseOrAdd = [&employees](const char* question) {
            if (ask(question)) {
                selectExistingEmployee();
            } else {
                addEmployee();
                reopen(&employees);
                employees.last();
            }
        };
        chooseOrAdd("Do you want to make one of the existing user a db manager?");
        if (makeAdministrator())
            say("manager account was created on the database");
        // Declined: asked again, for the same user or another one.
        if (administratorCount() == 0) {
            if (!ask("Administrator = Users and database manipulation). Do you want to give this user Database administration?"))
                chooseOrAdd("Do you want to make one of the existing user a db administrator?");
            if (makeAdministrator())
                say("Administration account was created on the database");
        }
    }
    // A branch without a manager is managed by the book's first
    // administrator, so that nobody's login finds it without one.
    execute(QStringLiteral("UPDATE BRANCHES SET BRANCH_MANAGER = (SELECT FIRST 1 EMPLOYEE_ID FROM EMPLOYEES "
                           "WHERE SECURITY_LEVEL > 3 ORDER BY EMPLOYEE_ID) WHERE COALESCE(BRANCH_MANAGER, 0) = 0 "
                           "AND EXISTS (SELECT 1 FROM EMPLOYEES WHERE SECURITY_LEVEL > 3)"));
    reopenIfOpen(dmMis->cdsBranches);
    reopen(&employees);
}

namespace {
// The company's default categories of the categories held, with the
// assignments given, in one statement (in the step's transaction when
// there is one); a column whose category is missing is left as it is: no
// category to point at. Every account the work book looks for before it
// opens is among them, so that the company the wizard made opens its work
// book without asking: parts bought and parts made share the stock, sale
// and cost categories, services cost as parts do. The company values its
// stock at average cost and lists its parts at cost, unless it was told
// otherwise.
void updateCompany(QStringList assignments, const QSet<int>& held)
{
    static const std::pair<const char*, int> defaults[] = {
        {"VEND_PART_INVENTORY_ACC", 1200}, {"VEND_PART_SALE_ACC", 3000},      {"VEND_PART_SALE_COST_ACC", 4000},
        {"PROD_PART_INVENTORY_ACC", 1200}, {"PROD_PART_SALE_ACC", 3000},      {"PROD_PART_SALE_COST_ACC", 4000},
        {"SERVICE_SALE_ACC", 3020},        {"SERVICE_SALE_COST_ACC", 4000},   {"INCOME_TAX_ACC", 4900},
        {"ACCRUED_INCOME_TAX_ACC", 2250},  {"INCOME_SUMMARY", 5030},          {"RETAINED_EARNINGS", 5010},
        {"DIVIDEND", 2225},                {"TRANSFER_FINAN_ID", 1900},       {"TRANSFER_GAIN_LOSE_FINAN_ID", 4950},
        {"WORK_IN_PROCESS_ACC", 1250},     {"FACTORY_OVERHEAD_ACC", 4150},    {"SALARIES_PAYABLE_ACC", 2100},
        {"SALARIES_AND_WAGES_ACC", 4100},  {"POS_CASH_TRANSFER_ACC", 1020},   {"POS_CASH_TILL_ACC", 1030},
        {"POS_CHEQUE_TILL_ACC", 1040},     {"POS_CRED_CARD_TILL_ACC", 1050},  {"POS_VOUCHER_TILL_ACC", 1060},
    };
    constexpr int AverageCost = 1;
    assignments << QStringLiteral("COST_CALC_METHOD = COALESCE(COST_CALC_METHOD, %1)").arg(AverageCost)
                << QStringLiteral("PRICE_FACTOR = COALESCE(PRICE_FACTOR, 1)");
    QVariantMap values;
    for (const auto& [column, category] : defaults) {
        if (!held.contains(category))
            continue;
        const QString param = QStringLiteral("C%1").arg(values.size());
        assignments << QString::fromLatin1(column) + QStringLiteral(" = :") + param;
        values.insert(param, category);
    }
    execute(QStringLiteral("UPDATE COMPANY SET ") + assignments.join(QStringLiteral(", ")), values);
    // No commission between departments until the branch sets one.
    execute(QStringLiteral("UPDATE BRANCHES SET INT_DEP_TRANS_COMM_RATE = 0 WHERE INT_DEP_TRANS_COMM_RATE IS NULL"));
}
}

void SetCompanyDefaultCategories()
{
    const QList<int> categories = categoriesBetween(1000, 5999);
    updateCompany({}, QSet<int>(categories.cbegin(), categories.cend()));
    reopen(dmMis->cdsCompany);
    reopenIfOpen(dmMis->cdsBranches);
}

bool CreateSimpleAccounts()
{
    say(joined({
               "The basic account categories will be listed for editing. You may add more or delete",
               "some of the existing categories. If a category is to be used, we recommend that you keep",
               "the number as its since those numbers are used for settings. If the number is changed, you",
               "must change those settings using the old number. The description can be changed without a problem as long "
               "as it is gives the intended message"}));
    say("Having none used financial categories or accounts have no effects on calculations. You may keep or delete none required "
        "categories...");
    run(screens().editFinancialCategories);
    {
        StepTransaction transaction;
        const QList<int> categories = categoriesBetween(std::numeric_limits<int>::min(), 7999);
        // Basic accounts: of the category and branch alone.
        updateCompany({QStringLiteral("COMPONENT_LOCATION = '00000'")}, QSet<int>(categories.cbegin(), categories.cend()));
        AccountMaker accounts;
        const QList<int> branches = branchNumbers();
        qint64 missing = 0;
        for (int branch : branches)
            missing += std::count_if(categories.cbegin(), categories.cend(),
                                     [&](int category) { return !accounts.holds(category, branch); });
        accounts.reserve(missing);
        for (int branch : branches)
            for (int category : categories)
                accounts.account(category, branch);
        transaction.commit();
    }
    reopen(dmMis->cdsCompany);
    reopenIfOpen(dmMis->cdsBranches);
    reopen(dmMain->cdsAccounts);
    reopenIfOpen(dmMain->cdsGlAccounts);
    return true;
}

void LoadEnglishFinancialCategories()
{
    ClientDataSet rows;
    rows.loadFromFile(ApplicData::SetUpFolder() + QStringLiteral("ENG_FINANCIAL.XML"));
    copyRowsTolerant(rows, QStringLiteral("FINANCIAL"));
    reopenIfOpen(dmMain->cdsFinancial);
}

int ConfigureAccountStructure()
{
    say(joined({"You have to add accounts. But since the accounts are made of various components, you need to",
                "select the account components through the design of the account structure. The default account",
                "is made of a only the \"FINANCIAL\" component. For no change, just close the",
                "account structure window"}));
    run(screens().editAccountNameFormat);
    const QString structure = companyText("COMPONENT_LOCATION");
    struct Component {
        QChar digit;
        const char* table;
        int page;
        const char* message;
    };
    static const Component components[] = {
        {u'1', "DEPARTMENTS", 1, "You have an account structure that includes “DEPARTMENT”. Please, enter your company departments"},
        {u'2', "DIVISIONS", 2, "You have an account structure that includes “DIVISION”. Please, enter your company divisions"},
        {u'3', "FUNDS", 3, "You have an account structure that includes “FUNDS”. Please, enter your company Funds"},
    };
    for (const Component& component : components) {
        const QString rows = QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(component.table);
        if (!structure.contains(component.digit) || count(rows) > 0)
            continue;
        say(component.message);
        // Again and again until the company has one.
        while (screens().enterDesignPage && count(rows) == 0)
            screens().enterDesignPage(component.page);
    }
    if (count(QStringLiteral("SELECT COUNT(*) FROM FINANCIAL WHERE FINANCIAL_ID < 9000")) == 0) {
        LoadEnglishFinancialCategories();
        say("Initial Financial categories are added. You need to delete all the none required categories and add any category "
            "which is not included");
        run(screens().enterDesignPage, 4);
    }
    reopenIfOpen(dmMis->cdsDepartments);
    reopenIfOpen(dmMis->cdsDivisions);
    reopenIfOpen(dmMain->cdsFunds);
    say(tr("You have to add accounts to the system") + QStringLiteral("\n\r")
        + joined({"Press on the accounts button to complete that task", "Select the help tab to see an example of creating accounts"}));
    if (Dialogs::instance().askYesNo(
            {}, tr("Building account is a time consuming process. Even though you can build them now, we advice you to continue "
                   "with the setting process and build them when you run the application after the setting process completion.")
                    + QStringLiteral("\n\r\n\r") + tr("Do you want to build accounts next time you run the application?")))
        return 1;
    run(screens().showDesignWithHelp);
    reopenIfOpen(dmMain->cdsAccounts);
    return 0;
}

QString ChooseCompanyStructure()
{
    ClientDataSet structures;
    structures.fieldDefs().add(QStringLiteral("CODE"), FieldType::String, 1);
    structures.fieldDefs().add(QStringLiteral("DESCRIPTION"), FieldType::String, 100);
    structures.createDataSet();
    structures.appendRecord({QStringLiteral("S"), tr("One branch, simple accounts")});
    structures.appendRecord({QStringLiteral("D"), tr("One branch with departments")});
    structures.appendRecord({QStringLiteral("N"), tr("One branch with departments and divisions")});
    structures.appendRecord({QStringLiteral("B"), tr("Many branches")});
    structures.first();
    if (!StartupScreens::instance().selectRecord(structures, QStringLiteral("DESCRIPTION"), tr("Company structure")))
        return QStringLiteral("S");
    return F(structures, "CODE").asString();
}

namespace {
// The new employee of the short employee form, saved by the form with his
// login.
bool addInShortForm(ClientDataSet& employees)
{
    employees.append();
    F(employees, "SECURITY_LEVEL").setAsInteger(0);
    bool added = false;
    try {
        added = StartupScreens::instance().shortEmployee(*dmMis, false);
    } catch (const AppError&) {
        if (employees.state() != DataSetState::Browse)
            employees.cancel();
        throw;
    }
    if (!added && employees.state() != DataSetState::Browse)
        employees.cancel();
    return added;
}

// The login of the employee the editor posted: his user name and initial
// password asked, the row saved with them (the password's hash kept apart,
// his server user taking the password) and flagged to change it at his
// first login. Saved without a login when either is not given.
bool giveEditedEmployeeALogin(ClientDataSet& employees)
{
    const QString caption = tr("Database Credentials");
    const QString user = Dialogs::instance().inputText(caption, tr("enter employee database user: "), {}).trimmed();
    const QString password = user.isEmpty() ? QString()
                                            : Dialogs::instance().maskedInput(caption, tr("enter employee initial password: "), {});
    if (user.isEmpty() || password.isEmpty()) {
        UpdateEmpDatabaseCredintials(*dmMis, {}, {});
        return false;
    }
    employees.edit();
    F(employees, "USER_ID").setAsString(user);
    F(employees, "PASWRD_CHANGE_DUE").setAsInteger(1);
    // A login is given to connect with: the global bit (as the first run's
    // manager has it) makes his server user with the password, his
    // applications still given later.
    F(employees, "SECURITY_PROFILE").setAsInteger(F(employees, "SECURITY_PROFILE").asInteger() | 1);
    dmMis->SetEmployeePasWrd(password, password);
    employees.post();
    ApplyUpdatesOrRaise(employees, ReconcileAction::Cancel);
    say("An account for the employee was created on the database");
    return true;
}
}

bool AddNewEmployeeWithDbUser()
{
    ClientDataSet& employees = *dmMis->cdsEmployees;
    if (!employees.active())
        employees.open();
    bool withLogin = false;
    if (screens().newEmployee) {
        if (!screens().newEmployee())
            return false;
        withLogin = giveEditedEmployeeALogin(employees);
    } else {
        if (!addInShortForm(employees))
            return false;
        withLogin = !F(employees, "USER_ID").asString().trimmed().isEmpty();
    }
    if (!withLogin) {
        say("Database user credentials were not set");
        return false;
    }
    return true;
}

int CreateDomesticCurrency()
{
    ClientDataSet& countries = *dmMis->cdsCountryNames;
    if (!countries.active())
        dmMis->SetCountryNames(ArabicMode);
    int id = 0;
    if (StartupScreens::instance().selectRecord(countries, QStringLiteral("NAME"), tr("Country")))
        id = F(countries, "CONT_ID").asInteger();
    if (count(QStringLiteral("SELECT COUNT(*) FROM CURRENCY WHERE CURRENCY_ID = :ID"), {{QStringLiteral("ID"), id}}) > 0)
        throw AppError(tr("This currency exists already"));
    const bool first = count(QStringLiteral("SELECT COUNT(*) FROM CURRENCY")) == 0;
    const auto category = [](int number) { return categoryExists(number) ? QVariant(number) : QVariant(); };
    StepTransaction transaction;
    // Its cash is the cash on hand, which the cash sales, the customers'
    // cash payments and the point of sale take; what a customer will not
    // pay is written off as a bad debt; a currency not the company's
    // gains and loses on its rate.
    execute(QStringLiteral("INSERT INTO CURRENCY (CURRENCY_ID, DESCRIPTION, ACC_PAY_ACCOUNT_ID, ACC_REC_ACCOUNT_ID, "
                           "ACC_PAY_DIS_ACC_ID, ACC_REC_DIS_ACC_ID, CASH_ACCOUNT_ID, DEF_ACC_REC_WRITE_OFFS, "
                           "EXCHANGE_GAIN_LOSE_ACC_ID) VALUES (:ID, :D, :AP, :AR, :APD, :ARD, :CASH, :WOFF, :XGL)"),
            {{QStringLiteral("ID"), id},
             {QStringLiteral("D"), first ? tr("Company Main Currency") : tr("Currency")},
             {QStringLiteral("AP"), category(2000)},
             {QStringLiteral("AR"), category(1110)},
             {QStringLiteral("APD"), category(3050)},
             {QStringLiteral("ARD"), category(4500)},
             {QStringLiteral("CASH"), category(1010)},
             {QStringLiteral("WOFF"), category(4600)},
             {QStringLiteral("XGL"), category(4700)}});
    // The company's main currency is the company's own and that of every
    // branch still without one; a currency the user gave stays.
    if (first) {
        const QVariantMap currency{{QStringLiteral("ID"), id}};
        execute(QStringLiteral("UPDATE COMPANY SET CURRENCY_ID = :ID WHERE CURRENCY_ID IS NULL"), currency);
        execute(QStringLiteral("UPDATE BRANCHES SET CURRENCY_ID = :ID WHERE CURRENCY_ID IS NULL"), currency);
    }
    transaction.commit();
    reopenIfOpen(dmMain->cdsCurrency);
    if (first) {
        reopenIfOpen(dmMis->cdsCompany);
        reopenIfOpen(dmMis->cdsBranches);
    }
    return id;
}

qint64 CreateHeadOfficeBank(int currency)
{
    const QVariant account =
        value(QStringLiteral("SELECT FIRST 1 ACCOUNT_ID FROM ACCOUNTS WHERE FINANCIAL_ID = 1005 AND BRANCH_ID = 0 ORDER BY ACCOUNT_ID"));
    const qint64 id = dmMis->GetNextTableKey(QStringLiteral("BANKS"));
    conn().execute(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, EXCHANGE_RATE, GLACCOUNT_ID, CURRENCY_ID) "
                                  "VALUES (:ID, :NAME, '10000000001', 1, :ACC, :CUR)"),
                   {{QStringLiteral("ID"), id},
                    {QStringLiteral("NAME"), tr("Head office bank")},
                    {QStringLiteral("ACC"), account},
                    {QStringLiteral("CUR"), currency != 0 ? QVariant(currency) : QVariant()}});
    ClientDataSet& banks = *dmMain->cdsBanks;
    reopen(&banks);
    banks.locate(QStringLiteral("BANK_ID"), id);
    run(screens().editBank);
    return id;
}

// ---- The run ----

namespace {
int bankCount()
{
    return count(QStringLiteral("SELECT COUNT(*) FROM BANKS"));
}

int ledgerAccountCount()
{
    return count(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS WHERE FINANCIAL_ID < 9000"));
}

// Simple accounts chosen: nothing to ask, they are made. Another structure
// is told what it takes and may still settle for basic accounts.
bool askBasicAccountsOnly()
{
    if (SetupChoice().Structure.contains(u'S'))
        return true;
    say("An account is made of many parts such as financial, department and divisions but simple accounts are made of "
        "financial categories only. You have not selected simple accounts which mean you have to do more work when "
        "creating the accounts");
    if (!ask("Basic accounts can be created from the existing financial categories directly. You have selected a company "
             "structure requires additional work such as adding department and/or division components. Do you want to continue "
             "with basic accounts only?"))
        return false;
    SetupChoice().Structure = QStringLiteral("S");
    return true;
}

// The branch type asked for the many-branches structure, the branch
// records, then the inter-branch accounts.
void setUpBranches()
{
    if (SetupChoice().Structure.contains(u'B')) {
        const bool branches = ask("If your company has branches, they have to be defined in order to create the required accounts "
                                  "for each branch. Do you want to add branches?");
        conn().execute(QStringLiteral("UPDATE COMPANY SET BRANCH_TYPE = :T"), {{QStringLiteral("T"), branches ? 1 : 0}});
        reopen(dmMis->cdsCompany);
        say(branches ? "Edit Head Office branch data, then press and add all company branches at least the basic information for "
                       "each branch"
                     : "Edit Head Office branch data");
    } else {
        say("Edit Head Office branch data");
    }
    run(screens().editBranches);
    reopen(dmMis->cdsBranches);
}

void editAccountingControlFields()
{
    const auto manager = [] {
        if (CurUserIsDbAdmin)
            return true;
        ClientDataSet* current = dmMis->cdsCurEmp;
        return current && current->active() && !current->isEmpty() && F(*current, "SECURITY_LEVEL").asInteger() > 1;
    };
    if (!manager()) {
        say("A manager is needed to modify this info");
        return;
    }
    run(screens().editAccountingControlFields);
    run(screens().editBranchSettings);
}

void refreshLookups()
{
    if (dmReport)
        dmReport->AdminLoadLookUpData(-1);
}

} // namespace

int ExecuteSetupStep(int L)
{
    if (!dmMis->cdsCompany->active())
        dmMis->cdsCompany->open();
    if (L < 0) {
        CreateCompanyRecord();
        say(joined({
               "To aid with configuring the application, select a template for company structure",
               "The following are the account possible structures. They are self explanatory"}));
        SetupChoice().Structure = ChooseCompanyStructure();
        setUpBranches();
        CreateInterBranchAccounts();
        L = 0;
    }
    reopen(dmMis->cdsEmployees);
    if (L < 1) {
        LoadTemplateTablesAndRefresh(TemplateFolder(SetupChoice()));
        CreateBasicSalaryHead();
        if (L == 0) {
            AddExistingEmpAndSystemAdministrator(SetupChoice().FilesFolder);
            L = 1;
        }
    }

    // Accounts.
    reopen(dmMain->cdsFinancial);
    if (ledgerAccountCount() > 0) {
        L = 2;
    } else {
        bool later = false;
        if (askBasicAccountsOnly()) {
            CreateSimpleAccounts();
            if (dmReport)
                dmReport->UpdateGlAccountLookup(0);
        } else {
            later = ConfigureAccountStructure() == 1;
        }
        dmMis->AdjustActualOrgStructureToDepDiv(true);
        if (!later && ledgerAccountCount() == 0)
            return L;
        L = 2;
        refreshLookups();
    }

    // Fiscal years.
    reopen(dmMain->cdsFiscalYears);
    if (dmMain->cdsFiscalYears->isEmpty()) {
        if (!ask("Now the beginning of the fiscal year and the number of fiscal periods has to be set, Continue?"))
            return L;
        dmMain->CurFiscalYearIsUsed = false;
        run(screens().editFiscalPeriods);
    }
    L = 3;

    // Currency.
    int currency = 0;
    if (count(QStringLiteral("SELECT COUNT(*) FROM CURRENCY")) == 0
        && ask("Local Currency data will be added. You can modify its info or add more currencies if you do international trading, "
               "Continue?")) {
        currency = CreateDomesticCurrency();
        if (dmReport)
            dmReport->UpdateCurrencyLookup();
    }
    say("Later, more currencies can be added. Also, any currency has to be more configured before it is used");

    // Banks.
    if (count(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS WHERE ACCOUNT_ID < 8000")) == 0) {
        say(tr("A bank is needed for most uses, but adding a bank requires the existence of a corresponding general ledger account")
            + QStringLiteral("\n\r")
            + tr("Your opted not to create accounts at present time, therefore, add banks after creating general ledger accounts "
                 "later"));
        return L;
    }
    // Banks already there (made by an earlier run's "more banks") count the
    // bank step done.
    if (bankCount() > 0) {
        L = 4;
    } else if (ask("Local and foreign bank data will be added. You can modify its info or add more currencies if you do "
                   "international trading, Continue?")) {
        CreateHeadOfficeBank(currency);
        if (bankCount() > 0) {
            L = 4;
            if (dmReport)
                dmReport->UpdateBankLookup();
        }
    }
    while (ask("Do you want to add more banks?")) {
        if (!ask("You can add a bank using the last currency or a new one. Do you want to the last currency?"))
            currency = CreateDomesticCurrency();
        CreateHeadOfficeBank(currency);
    }
    if (L < 4)
        return L;
    if (bankCount() == 0) {
        if (!ask("Local bank data will be added. Modify its info.... , Continue?"))
            return L;
        run(screens().editBank);
        if (bankCount() == 0)
            return L;
    }
    L = 5;

    // Configuration.
    if (!ask("There are additional configuration which can be done later. Do you want to continue with configuration?"))
        return L;
    if (ask("Accounting control fields should be set for proper operations. Do you want to set them now?"))
        editAccountingControlFields();
    if (ask("Do you want to update the application configurations?"))
        run(screens().editConfiguration);
    if (ask("Do you want to update the application preferences?"))
        run(screens().editPreferences);
    return L;
}

int ContinueSetup(int currentLevel)
{
    const int L = ExecuteSetupStep(currentLevel > 0 ? currentLevel : -1);
    if (L > 0) {
        ConfigRec.Initialize.ApplicIniLevel = L;
        writeInitialize(QStringLiteral("ApplicIniLevel"), QString::number(L));
        ConfigRec.Initialize.NewCompanyDbName = L > 2 ? QString() : ConfigRec.App.DatabaseName;
        writeInitialize(QStringLiteral("NewCompanyDbName"), ConfigRec.Initialize.NewCompanyDbName);
    }
    writeInitialize(QStringLiteral("DataBaseLanguage"), QString::number(L > 2 ? -1 : SetupChoice().SetupLang));
    return L;
}

void FinishSetup()
{
    ConfigRec.Initialize.ApplicIniLevel = 5;
    ConfigRec.Initialize.NewCompanyDbName.clear();
    writeInitialize(QStringLiteral("ApplicIniLevel"), QStringLiteral("5"));
    writeInitialize(QStringLiteral("NewCompanyDbName"), {});
}
}

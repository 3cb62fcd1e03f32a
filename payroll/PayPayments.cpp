/*
 * Makes the payments of a processed pay period and later posts them to the ledger, as two separate
 * steps. Generation adds up each employee's amounts, gathers what is to be paid by beneficiary,
 * bank or cashier, and writes the checks, the wage lists and the staged journal rows, which the
 * period record keeps as bytes. Posting reads those bytes back, creates the vouchers and closes
 * the period to further generation. Both steps fill the shared journal buffer of dmMain, so they
 * empty it before use and afterwards, and both are run again as a whole after an update conflict.
 */
#include "payroll/PayPayments.h"

#include "foundation/Translate.h"
#include "ledger/ConflictRetry.h"
#include "ledger/MainDm.h"
#include "ledger/SharedVoucher.h"
#include "payroll/PayRunData.h"
#include "payroll/PayrollJournalBuffer.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "startup/MisDm.h"

#include <QDateTime>
#include <QStringDecoder>
#include <map>
#include <set>

namespace {

constexpr qint16 PaymentVoucherRecords = 25;
constexpr qint16 PaymentPeriodRecords = 10;

QVariant money(const Money& amount)
{
    return QVariant::fromValue(amount);
}

QString text(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// An employee of the period as the payments read him.
struct Payee {
    int Id = 0;
    QString Name, LastName;
    int BankId = 0;
    QString BankAccount, SocialSecurityNo;
    // HEAD_ID -> (BENEFICIARY_ID, BENEFICIARY_REGISTRATION_NO) of his heads.
    std::map<int, std::pair<int, QString>> Heads;

    // Also what addFailed compares, so the same payee and reason give one line however often they
    // are reported.
    QString failedLine(const QString& reason) const { return LastName + QStringLiteral("; ") + Name + QStringLiteral(": ") + reason; }
};

struct HeadAmount {
    int HeadId = 0;
    Money Amount, CompContribution;
};

// Gives 0 when the branch has no currency or does not exist; paymentCurrency then turns to the
// company's.
int branchCurrency(DbConnection& connection, int transaction, int branch)
{
    DbQuery query(connection, QStringLiteral("SELECT COALESCE(CURRENCY_ID, 0) FROM BRANCHES WHERE BRANCH_ID = :B"));
    query.setTransaction(transaction);
    query.setParam(QStringLiteral("B"), branch);
    query.open();
    return query.eof() ? 0 : query.value(0).toInt();
}

// The currency the branch's salaries are paid in: the branch's own, else
// the company's.
int paymentCurrency(DbConnection& connection, int transaction, int branch)
{
    const int own = branchCurrency(connection, transaction, branch);
    return own > 0 ? own : CompanyInteger("CURRENCY_ID");
}

// The reading and writing of one generation, in its transaction.
class Generation {
public:
    Generation(PayRunContext& run) : m_run(run) {}

    PaymentGeneration Run();

private:
    QVariant value(const QString& sql, const QVariantMap& params) const;
    void resolvePayingBank();
    void readPayees();
    void readHeadBeneficiaries();
    std::map<int, std::vector<HeadAmount>> readAmounts() const;
    qint64 cashAccount(const Payee& payee);
    int headBeneficiary(const Payee& payee, int head) const;
    void processEmployee(const Payee& payee, const std::vector<HeadAmount>& amounts);
    void addCheck(const Payee* payee, int beneficiary, const Money& amount);
    QString reference(const Payee& payee, int beneficiary) const;
    void checkAccount(const Payee& payee);
    void buildBankLists();
    void addFailed(const QString& line);
    void insertRows(const char* table, const char* sql, std::vector<QVariantMap>& rows);

    // Held by reference, so the context must outlive this object. It supplies the transaction for
    // everything here except the taking of keys.
    PayRunContext& m_run;
    PaymentGeneration m_result;
    int m_payingBank = 0;
    int m_currency = 0;
    // Ledger account of the paying bank, the counter account of every payment that does not go
    // through the cashier.
    qint64 m_bankAccount = 0;
    int m_cashCategory = 0;
    // 0 until the first payee without a bank needs it; cashAccount then looks it up and keeps it.
    qint64 m_cashAccount = 0;
    // m_byId points into this vector, so it must not grow or be reordered once readPayees has
    // filled the map.
    std::vector<Payee> m_payees;
    std::map<int, Payee*> m_byId;
    std::map<int, int> m_headBeneficiary;  // HEAD_ID -> the salary head's BENEFICIARY_ID
    std::map<int, int> m_headLiability;    // HEAD_ID -> LIABILITY_FINAN_CATID
    // BenefId -> EmpId -> amounts, in the order of the payment rows.
    std::map<int, std::map<int, Money>> m_rows;
    // The checks and lists made, written with their keys at the end.
    std::vector<QVariantMap> m_checks, m_lists;
    // Taken once, so that all checks of a run bear the same date even when it passes midnight.
    const QDate m_now = QDate::currentDate();
};

// The first column of the first row, or an empty value when there is no row. Callers that test
// isNull therefore treat a missing row and a null column alike.
QVariant Generation::value(const QString& sql, const QVariantMap& params) const
{
    DbQuery query(m_run.Connection, sql);
    query.setTransaction(m_run.Transaction);
    for (auto it = params.begin(); it != params.end(); ++it)
        query.setParam(it.key(), it.value());
    query.open();
    return query.eof() ? QVariant() : query.value(0);
}

// Must run before any employee is processed: it sets the bank's ledger account, the cashier
// category and the currency of the checks.
void Generation::resolvePayingBank()
{
    DbQuery query(m_run.Connection, QStringLiteral("SELECT P.BANK_ID, B.GLACCOUNT_ID, COALESCE(B.CURRENCY_ID, 0)"
                                                   " FROM PA_PAY_PERIODS P LEFT JOIN BANKS B ON B.BANK_ID = P.BANK_ID"
                                                   " WHERE P.PERIOD_ID = :PERIOD"));
    query.setTransaction(m_run.Transaction);
    query.setParam(QStringLiteral("PERIOD"), m_run.Period.PeriodId);
    query.open();
    // The left join still gives a row for a period without a bank; its null account ends the run
    // here, just as an account of 0 or below does.
    if (query.eof() || query.value(1).isNull() || query.value(1).toLongLong() <= 0)
        throw AppError(tr("Operation aborted: not able to locate Pay payment ban"));
    m_payingBank = query.value(0).toInt();
    m_currency = paymentCurrency(m_run.Connection, m_run.Transaction, m_run.Period.BranchId);
    m_bankAccount = query.value(1).toLongLong();
    const int currency = query.value(2).toInt();
    // A bank with a currency takes the cashier category of that currency, which must then be set;
    // otherwise the company's general category applies.
    if (currency >= 1) {
        const QVariant cash = value(QStringLiteral("SELECT CASH_ACCOUNT_ID FROM CURRENCY WHERE CURRENCY_ID = :C"),
                                    {{QStringLiteral("C"), currency}});
        if (cash.isNull() || cash.toInt() <= 0)
            throw AppError(tr("Operation aborted: not able to locate company cash account"));
        m_cashCategory = cash.toInt();
    } else {
        m_cashCategory = CompanyInteger("CASHIER_ACC_CAT");
    }
}

// Loads the employees to be paid: those of the period's branch whose PAY_PERIOD equals the
// period's type and who are not terminated. Amounts stored for anyone else are not used by Run.
void Generation::readPayees()
{
    DbQuery query(m_run.Connection, QStringLiteral("SELECT EMPLOYEE_ID, NAME, LAST_NAME, COALESCE(BANK_ID, 0), BANK_ACCOUNT,"
                                                   " SOCIAL_SECURITY_NO FROM EMPLOYEES WHERE BRANCH_ID = :BRANCH"
                                                   " AND PAY_PERIOD = :TYPE AND COALESCE(TERMINATED, 0) <> 1"
                                                   " ORDER BY EMPLOYEE_ID"));
    query.setTransaction(m_run.Transaction);
    query.setParam(QStringLiteral("BRANCH"), m_run.Period.BranchId);
    query.setParam(QStringLiteral("TYPE"), m_run.Period.PeriodType);
    for (query.open(); !query.eof(); query.next())
        m_payees.push_back({query.value(0).toInt(), text(query.value(1)), text(query.value(2)), query.value(3).toInt(),
                            text(query.value(4)), text(query.value(5)), {}});
    // The pointers are taken only after the vector is complete; a reallocation while it still grew
    // would leave them dangling.
    for (Payee& payee : m_payees)
        m_byId[payee.Id] = &payee;
    DbQuery heads(m_run.Connection, QStringLiteral("SELECT H.EMPLOYEE_ID, H.HEAD_ID, H.BENEFICIARY_ID, H.BENEFICIARY_REGISTRATION_NO"
                                                   " FROM PA_EMP_SALARY_HEADS H JOIN EMPLOYEES E ON E.EMPLOYEE_ID = H.EMPLOYEE_ID"
                                                   " WHERE E.BRANCH_ID = :BRANCH AND E.PAY_PERIOD = :TYPE"));
    heads.setTransaction(m_run.Transaction);
    heads.setParam(QStringLiteral("BRANCH"), m_run.Period.BranchId);
    heads.setParam(QStringLiteral("TYPE"), m_run.Period.PeriodType);
    for (heads.open(); !heads.eof(); heads.next()) {
        // The query also returns heads of terminated employees, who were left out above, so a miss
        // is expected and skipped.
        const auto found = m_byId.find(heads.value(0).toInt());
        if (found != m_byId.end())
            found->second->Heads[heads.value(1).toInt()] = {heads.value(2).toInt(), text(heads.value(3))};
    }
}

void Generation::readHeadBeneficiaries()
{
    DbQuery query(m_run.Connection, QStringLiteral("SELECT HEAD_ID, COALESCE(BENEFICIARY_ID, 0), COALESCE(LIABILITY_FINAN_CATID, 0)"
                                                   " FROM PA_SALARY_HEADS ORDER BY HEAD_ID"));
    query.setTransaction(m_run.Transaction);
    for (query.open(); !query.eof(); query.next()) {
        m_headBeneficiary[query.value(0).toInt()] = query.value(1).toInt();
        m_headLiability[query.value(0).toInt()] = query.value(2).toInt();
    }
}

// One read for the whole period, from which Run picks each payee's list. Nulls arrive as 0, so
// both amounts can be added without a test.
std::map<int, std::vector<HeadAmount>> Generation::readAmounts() const
{
    DbQuery query(m_run.Connection, QStringLiteral("SELECT EMPLOYEE_ID, HEAD_ID, COALESCE(AMOUNT, 0), COALESCE(COMP_CONTRIBUTION, 0)"
                                                   " FROM PA_EARN_DEDUT_AMOUNTS WHERE PAY_PERIOD_ID = :PERIOD"
                                                   " ORDER BY EMPLOYEE_ID, HEAD_ID"));
    query.setTransaction(m_run.Transaction);
    query.setParam(QStringLiteral("PERIOD"), m_run.Period.PeriodId);
    std::map<int, std::vector<HeadAmount>> amounts;
    for (query.open(); !query.eof(); query.next())
        amounts[query.value(0).toInt()].push_back({query.value(1).toInt(), moneyOf(query.value(2)), moneyOf(query.value(3))});
    return amounts;
}

qint64 Generation::cashAccount(const Payee& payee)
{
    if (m_cashAccount == 0)
        m_cashAccount = m_run.EmployeeAccount(payee.Id, m_cashCategory, tr("Currency cashier finance Id: "));
    return m_cashAccount;
}

// The beneficiary of the employee's head: his own head row's, else the
// salary head's.
int Generation::headBeneficiary(const Payee& payee, int head) const
{
    const auto row = payee.Heads.find(head);
    // An amount for a head that the employee has no row for stops the whole generation.
    if (row == payee.Heads.end())
        throw AppError(tr("Operation aborted: not able to locate Pay employee salary head"));
    // A null or 0 in his own row falls through to the salary head. A result of 0 means that
    // neither names a beneficiary, and the caller decides whether that matters.
    if (row->second.first > 0)
        return row->second.first;
    const auto named = m_headBeneficiary.find(head);
    return named == m_headBeneficiary.end() ? 0 : named->second;
}

// Treats one employee's amounts by head type, stages journal rows, gathers payments in m_rows and
// makes his check for what is left. Earnings of 1000 (type 2), a deduction of 50 (type 1), a
// statutory deduction of 70 (type 3) and an employer contribution of 120 (type 4) give a net of
// 880; the beneficiary gets 70 and 120, and the contribution does not touch the net.
void Generation::processEmployee(const Payee& payee, const std::vector<HeadAmount>& amounts)
{
    TdmMain& dm = *dmMain;
    Money earnings, deductions, statutory;
    for (const HeadAmount& amount : amounts) {
        const auto head = m_run.Heads.find(amount.HeadId);
        if (head == m_run.Heads.end())
            continue;
        const int type = head->second.PayHdType;
        // A lambda, so that the account is looked up only for the types that need it and an
        // earnings head can do without a liability category.
        const auto liability = [&] {
            return m_run.EmployeeAccount(payee.Id, m_headLiability[amount.HeadId], tr("Salary Liability Finan Id: "));
        };
        switch (type) {
        case 1:
        case 5:
            // Called for its check alone: it throws when the employee has no row for this head.
            // The beneficiary is not used, as these types add no payment to m_rows.
            headBeneficiary(payee, amount.HeadId);
            liability();
            if (type == 1)
                deductions += amount.Amount;
            break;
        case 2:
        case 8:
            earnings += amount.Amount;
            break;
        case 3:
        case 4: {
            const int beneficiary = headBeneficiary(payee, amount.HeadId);
            // Without a beneficiary there would be no list or check to carry this money, so the
            // generation ends.
            if (beneficiary <= 0)
                throw AppError(tr("Aborted: beneficiary bank was not found") + QStringLiteral(" (") + SalaryHeadName(head->second)
                               + QStringLiteral(")"));
            const Money paid = type == 3 ? amount.Amount : amount.CompContribution;
            dm.InsertJournalRow(liability(), m_bankAccount, paid);
            // The employee's share is kept under his id and the employer's under the negated id,
            // for example 17 and -17, so both fit into one map per beneficiary. Several heads may
            // go to the same beneficiary, hence the adding up.
            m_rows[beneficiary][type == 3 ? payee.Id : -payee.Id] += paid;
            if (type == 3)
                statutory += amount.Amount;
            break;
        }
        default:
            break;
        }
    }
    const Money net = earnings - (deductions + statutory);
    const qint64 payable =
        m_run.EmployeeAccount(payee.Id, m_run.Company.SalariesPayable, tr("Payroll salary and wages Payable Financial ID: "));
    // A payee with nothing left to receive is reported and the run goes on with the next one; the
    // statutory payments gathered above remain.
    if (net <= Money()) {
        addFailed(payee.failedLine(tr("the net pay is not above zero, no check was made")));
        return;
    }
    dm.InsertJournalRow(payable, payee.BankId != 0 ? m_bankAccount : cashAccount(payee), net);
    // The sign of the key tells where the money goes: above 0 a beneficiary, below 0 the negated
    // BANK_ID of an employee's bank, 0 the cashier. Bank 5 and beneficiary 5 thus stay apart as -5
    // and 5.
    m_rows[payee.BankId != 0 ? -payee.BankId : 0][payee.Id] += net;
    addCheck(&payee, 0, net);
}

// Collects one check; nothing is written before insertRows. With a payee it is his net pay,
// without one it is a beneficiary's check, whose bank and IBAN are read here.
void Generation::addCheck(const Payee* payee, int beneficiary, const Money& amount)
{
    QVariant bank, iban;
    if (payee) {
        // For a payee paid in cash both values stay null.
        if (payee->BankId > 0) {
            bank = payee->BankId;
            iban = payee->BankAccount;
        }
    } else {
        DbQuery query(m_run.Connection, QStringLiteral("SELECT BANK_ID, IBAN_NO FROM BENEFICIAIES WHERE BENEFICIARY_ID = :B"));
        query.setTransaction(m_run.Transaction);
        query.setParam(QStringLiteral("B"), beneficiary);
        query.open();
        if (query.eof())
            throw AppError(tr("Aborted: beneficiary bank was not found"));
        bank = query.value(0);
        iban = query.value(1);
    }
    // The map keys are the parameter names of the INSERT in Run, so the two must change together;
    // insertRows adds the ID. BANK and IBAN say where the money goes, PAYING_BANK where it comes
    // from.
    m_checks.push_back({{QStringLiteral("PERIOD"), m_run.Period.PeriodId},
                   {QStringLiteral("EMPLOYEE_PAYMENT"), payee ? 1 : 0},
                   {QStringLiteral("BENEFICIARY"), payee ? QVariant() : QVariant(beneficiary)},
                   {QStringLiteral("EMPLOYEE"), payee ? QVariant(payee->Id) : QVariant()},
                   {QStringLiteral("ISSUED"), m_now},
                   {QStringLiteral("AMOUNT"), money(amount)},
                   {QStringLiteral("CURRENCY"), m_currency},
                   {QStringLiteral("BANK"), bank},
                   {QStringLiteral("IBAN"), iban},
                   {QStringLiteral("PAYING_BANK"), m_payingBank}});
}

// The reference of the employee in a list: in a beneficiary's list his
// registration with it (the first head naming it; none: his social
// security number), else his bank account.
QString Generation::reference(const Payee& payee, int beneficiary) const
{
    // The lists of employee banks and of the cashier have keys of 0 or below.
    if (beneficiary <= 0)
        return payee.BankAccount;
    for (const auto& [head, named] : m_headBeneficiary)
        if (named == beneficiary) {
            const auto row = payee.Heads.find(head);
            return row == payee.Heads.end() ? QString() : row->second.second;
        }
    return payee.SocialSecurityNo;
}

// A cash payee gets a fixed text in place of an account, so only payees with a bank can be
// reported. It is a notice only: the check and the list line are still made.
void Generation::checkAccount(const Payee& payee)
{
    const QString account = payee.BankId != 0 ? payee.BankAccount : QStringLiteral("Company Cashier");
    if (account.isEmpty())
        addFailed(payee.failedLine(tr("IBAN no is not set")));
}

void Generation::addFailed(const QString& line)
{
    if (!m_result.Failed.contains(line))
        m_result.Failed << line;
}

// Turns each group of m_rows into one list of tab-separated lines and, for a beneficiary, also
// into one check over the group's total. It must run after the last employee, when the groups are
// complete, and before the checks are written.
void Generation::buildBankLists()
{
    for (const auto& [benefId, pairs] : m_rows) {
        // The map is sorted with negated ids first, so its first key tells whether the group holds
        // an employer amount. A group is created together with its first amount and is therefore
        // never empty.
        const bool withEmployer = pairs.begin()->first < 0;
        QStringList lines;
        std::map<int, qsizetype> lineOf;  // employee -> his line
        std::vector<std::pair<int, Money>> employer;
        Money total;
        for (const auto& [empId, amount] : pairs) {
            const auto payee = m_byId.find(std::abs(empId));
            if (payee == m_byId.end())
                throw AppError(tr("employee was not found"));
            checkAccount(*payee->second);
            // Both shares count: 70 from the employee and 120 from the employer make a
            // beneficiary's check of 190.
            total += amount;
            if (empId < 0) {
                // Employer amounts come first in the map but belong at the end of the employees'
                // lines, which do not exist yet, so they are set aside.
                employer.emplace_back(-empId, amount);
                continue;
            }
            if (lines.isEmpty())
                lines << QStringLiteral("Employee\t-IBAN/BENEF. NO-\tAmount") + (withEmployer ? QStringLiteral("\tEmployer") : QString());
            // The index is taken before the line is added: with the heading at 0, the first
            // employee gets 1.
            lineOf[empId] = lines.size();
            lines << QString::number(empId) + u'\t' + reference(*payee->second, benefId) + u'\t' + BankListAmount(amount);
        }
        // Adds the employer's amount as the fourth column of the same employee's line. Someone
        // without an amount of his own gets a new line with 0.00 in the third column, so that the
        // columns keep their places.
        for (const auto& [empId, amount] : employer) {
            const auto line = lineOf.find(empId);
            if (line != lineOf.end())
                lines[line->second] += u'\t' + BankListAmount(amount);
            else
                lines << QString::number(empId) + u'\t' + reference(*m_byId.at(empId), benefId) + QStringLiteral("\t0.00\t")
                             + BankListAmount(amount);
        }
        // Stays null for the cashier's list, key 0.
        QVariant bank;
        if (benefId > 0) {
            bank = value(QStringLiteral("SELECT BANK_ID FROM BENEFICIAIES WHERE BENEFICIARY_ID = :B"), {{QStringLiteral("B"), benefId}});
            if (bank.isNull())
                throw AppError(tr("Beneficiary bank was not found"));
            addCheck(nullptr, benefId, total);
        } else if (benefId < 0) {
            // Reads back the id it asks for; the point is to make sure that the bank exists.
            bank = value(QStringLiteral("SELECT BANK_ID FROM BENEFICIARY_BANKS WHERE BANK_ID = :B"), {{QStringLiteral("B"), -benefId}});
            if (bank.isNull())
                throw AppError(tr("Employee bank was not found"));
        }
        m_lists.push_back({{QStringLiteral("PERIOD"), m_run.Period.PeriodId},
                       {QStringLiteral("BANK"), bank},
                       {QStringLiteral("AMOUNT"), money(total)},
                       {QStringLiteral("LIST"), BankListBytes(lines)},
                       {QStringLiteral("BENEFICIARY"), benefId > 0 ? QVariant(benefId) : QVariant()}});
    }
}

// The rows with keys of the table taken at once: one from the next-key
// service (which makes the table's KEYS row when missing), the others as
// one block of NEW_KEY under the row's lock, in a short transaction of
// their own, so that no other workstation receives them. Taking the keys
// one by one while this run's rows wait uncommitted would read past them
// with every key.
void Generation::insertRows(const char* table, const char* sql, std::vector<QVariantMap>& rows)
{
    // An empty set takes no key, and front() below needs at least one row.
    if (rows.empty())
        return;
    const QString name = QString::fromLatin1(table);
    rows.front().insert(QStringLiteral("ID"), dmMis->GetNextTableKey(name));
    if (rows.size() > 1) {
        DbConnection& connection = m_run.Connection;
        // These keys are committed apart from the run, so a run that fails later leaves a gap in
        // the numbers.
        DbTransactionScope keys(connection);
        connection.execute(QStringLiteral("UPDATE KEYS SET NEW_KEY = NEW_KEY + :N WHERE TABLE_NAME = :T"),
                           {{QStringLiteral("N"), qint64(rows.size() - 1)}, {QStringLiteral("T"), name}}, keys.id());
        DbQuery block(connection, QStringLiteral("SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = :T"));
        block.setTransaction(keys.id());
        block.setParam(QStringLiteral("T"), name);
        block.open();
        // The block ends one below NEW_KEY. With 4 rows, 3 is added; if 104 is then read, last is
        // 103 and rows 1 to 3 get 101, 102 and 103.
        const qint64 last = block.value(0).toLongLong() - 1;
        block.close();
        keys.commit();
        for (std::size_t row = 1; row < rows.size(); ++row)
            rows[row].insert(QStringLiteral("ID"), last - qint64(rows.size() - 1 - row));
    }
    for (const QVariantMap& row : rows)
        m_run.Execute(QString::fromLatin1(sql), row);
}

// Works in the caller's transaction and leaves the commit to the caller. The reading steps must
// come before processEmployee, buildBankLists after the last employee because it adds the
// beneficiaries' checks, and the inserts after that.
PaymentGeneration Generation::Run()
{
    const QVariantMap period{{QStringLiteral("PERIOD"), m_run.Period.PeriodId}};
    // First, so that another workstation's generation or posting of the
    // period waits here.
    if (m_run.Execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET CHECK_DATE = CURRENT_DATE WHERE PERIOD_ID = :PERIOD"
                                     " AND POSTED = 3 AND CUTOFF_DATE IS NULL"),
                      period)
        != 1)
        throw AppError(tr("checks have been issued"));
    // A single check with status 1 (posted) or 2 (printed) blocks the whole period, since the
    // deletes below do not look at the status.
    if (value(QStringLiteral("SELECT COUNT(*) FROM PA_PAYMENT_CHECKS WHERE PERIOD_ID = :PERIOD AND CHECK_STATUS IN (1, 2)"), period)
            .toInt()
        > 0)
        throw AppError(tr("Checks of this period were posted or printed; they can not be generated again"));
    m_run.Execute(QStringLiteral("DELETE FROM PA_BANK_WAGES_LISTS WHERE PERIOD_ID = :PERIOD"), period);
    m_run.Execute(QStringLiteral("DELETE FROM PA_PAYMENT_CHECKS WHERE PERIOD_ID = :PERIOD"), period);
    resolvePayingBank();
    readPayees();
    readHeadBeneficiaries();
    // Rows left in the shared buffer would be stored with this period and posted along with it.
    EmptyJournalBuffers();
    const std::map<int, std::vector<HeadAmount>> amounts = readAmounts();
    for (const Payee& payee : m_payees) {
        // A payee without amounts is processed too: his net is 0, so he appears among the failed
        // lines.
        const auto found = amounts.find(payee.Id);
        processEmployee(payee, found == amounts.end() ? std::vector<HeadAmount>() : found->second);
    }
    buildBankLists();
    // Checks start with status 0, which lets the period be generated again until one is posted or
    // printed.
    insertRows("PA_PAYMENT_CHECKS",
               "INSERT INTO PA_PAYMENT_CHECKS (CHECK_ID, PERIOD_ID, EMPLOYEE_PAYMENT, BENEFICIARY_ID, EMPLOYEE_ID, ISSUED_ON,"
               " AMOUNT, CURRENCY_ID, CHECK_STATUS, BANK_ID, IBAN, CHECK_BANK_ID) VALUES (:ID, :PERIOD, :EMPLOYEE_PAYMENT,"
               " :BENEFICIARY, :EMPLOYEE, :ISSUED, :AMOUNT, :CURRENCY, 0, :BANK, :IBAN, :PAYING_BANK)",
               m_checks);
    insertRows("PA_BANK_WAGES_LISTS",
               "INSERT INTO PA_BANK_WAGES_LISTS (TRANS_ID, PERIOD_ID, BANK_ID, AMOUNT, EMP_LIST, BENEFICIARY_ID)"
               " VALUES (:ID, :PERIOD, :BANK, :AMOUNT, :LIST, :BENEFICIARY)",
               m_lists);
    m_result.Checks = int(m_checks.size());
    m_result.Lists = int(m_lists.size());
    // Posting works from these bytes and not from the salary amounts, so a later change to the
    // amounts does not reach the vouchers.
    m_run.Execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET CHECK_JOUR_VOUCH_FILE = :BUFFER WHERE PERIOD_ID = :PERIOD"),
                  {{QStringLiteral("BUFFER"), JournalBufferBytes(*dmMain->cdsJournalRows)},
                   {QStringLiteral("PERIOD"), m_run.Period.PeriodId}});
    return m_result;
}

// Gives 0 when the current user's dataset is closed or empty.
int payingUser()
{
    ClientDataSet& employee = *dmMis->cdsCurEmp;
    return employee.active() && !employee.isEmpty() ? employee.fieldByName(QStringLiteral("EMPLOYEE_ID")).asInteger() : 0;
}

// Callers fill the journal buffer first. Department 0 stands for the branch as a whole and selects
// the description; SOURCE_KEY ties the voucher to the pay period.
qint64 paymentVoucher(const PayPeriodRecord& period, int currency, int department)
{
    const QString number = QString::number(period.PeriodId);
    TJorVochInfo info;
    info.Description = department == 0 ? tr("Branch employee salaries for Pay check payment no: ") + number
                                       : tr("Salary for department: ") + QString::number(department)
                                             + tr(", for Pay check payment no: ") + number;
    info.VochPeriod = period.Period;
    info.OrgCurrency = currency;
    info.SOURCE_KEY = period.PeriodId;
    info.LEDGER_ID = 8;
    info.SUB_LEDGER = 802;
    info.CLASS_ID = 10;
    info.EMPLOYEE_ID = payingUser();
    info.ORIGINATOR = info.EMPLOYEE_ID;
    info.BRANCH_ID = period.BranchId;
    return CreateJournalVoucher(info, department);
}

// The payment vouchers of the staged lines linked with the period; the
// link group.
qint64 postPaymentVouchers(PayRunContext& run, const QByteArray& buffer, qint64 group)
{
    TdmMain& dm = *dmMain;
    const int currency = branchCurrency(run.Connection, run.Transaction, run.Period.BranchId);
    EmptyJournalBuffers();
    AppendJournalBuffer(*dm.cdsJournalRows, buffer);
    ClientDataSet& rows = *dm.cdsJournalRows;
    if (dmMis->DepDivOrgChart.isEmpty()) {
        const qint64 voucher = paymentVoucher(run.Period, currency, 0);
        return dm.InsertRecordRelatedRecords(group, PaymentVoucherRecords, voucher, run.Period.PeriodId, PaymentPeriodRecords);
    }
    // One voucher per department of the credit accounts, in the order of
    // their first line.
    std::vector<int> departments;
    std::map<int, std::vector<std::tuple<qint64, qint64, Money>>> lines;
    // All rows are copied out first, because the loop below empties this same buffer for each
    // department and refills it with that department's rows alone.
    for (rows.first(); !rows.eof(); rows.next()) {
        const qint64 counter = rows.fieldByName(QStringLiteral("ContAccId")).asLargeInt();
        // processEmployee stages the bank or cashier account as the counter account, so the
        // department is that of the account the money leaves.
        const int department = dm.GetAccDepComp(counter);
        if (!lines.contains(department))
            departments.push_back(department);
        lines[department].emplace_back(rows.fieldByName(QStringLiteral("AccId")).asLargeInt(), counter,
                                       moneyOf(rows.fieldByName(QStringLiteral("Amount")).value()));
    }
    for (const int department : departments) {
        EmptyJournalBuffers();
        for (const auto& [account, counter, amount] : lines[department])
            dm.InsertJournalRow(account, counter, amount);
        const qint64 voucher = paymentVoucher(run.Period, currency, department);
        // The group returned for one voucher is passed on with the next. With no staged rows the
        // loop does not run and the given group comes back unchanged.
        group = dm.InsertRecordRelatedRecords(group, PaymentVoucherRecords, voucher, run.Period.PeriodId, PaymentPeriodRecords);
    }
    return group;
}

} // namespace

QByteArray BankListBytes(const QStringList& lines)
{
    // A UTF-8 byte order mark, by which BankListText can tell the encoding. Each line, the last
    // one too, ends with CR LF; an empty list gives the mark alone.
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

QString BankListText(const QByteArray& bytes)
{
    // The encoding follows the byte order mark if there is one, else UTF-8 is assumed.
    QStringDecoder decoder(QStringDecoder::encodingForData(bytes).value_or(QStringDecoder::Utf8),
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    // ConvertInitialBom keeps the mark as a character of the text, so it is taken off here and the
    // first line begins with its own words.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QString BankListAmount(const Money& amount)
{
    QString text = amount.toString(4);
    // 1250.5000 becomes 1250.5 and 300.0000 becomes 300. The test for a point protects whole
    // numbers, as 300 without one would shrink to 3.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

// A period counts as generated once it has a wage list. COUNT gives a row in any case, so no eof
// test is needed.
bool PaymentsGenerated(qint64 PeriodId)
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT COUNT(*) FROM PA_BANK_WAGES_LISTS WHERE PERIOD_ID = :PERIOD"));
    query.setParam(QStringLiteral("PERIOD"), PeriodId);
    query.open();
    return query.value(0).toInt() > 0;
}

std::optional<PaymentGeneration> GeneratePayments(qint64 PeriodId, const std::function<bool()>& ConfirmReplace)
{
    DbConnection& connection = dmMis->sqlConn;
    const PayPeriodRecord stored = ReadPayPeriod(connection, PeriodId);
    if (stored.State != PayPeriodState::Posted)
        throw AppError(stored.State == PayPeriodState::PaymentsPosted ? tr("checks have been issued")
                                                                       : tr("Salary processing is not completed"));
    // The question is asked only when lists exist, and before the generating transaction is
    // opened, so the period row is not held locked while the answer is awaited. A refusal changes
    // nothing and returns no result.
    if (PaymentsGenerated(PeriodId) && !ConfirmReplace())
        return std::nullopt;
    try {
        std::optional<PaymentGeneration> result;
        // Each attempt reads the period again and builds a new Generation, so no amounts or checks
        // of a failed attempt carry over.
        RunRetryingUpdateConflicts(
            [&] {
                DbTransactionScope scope(connection);
                PayRunContext run(connection, scope.id(), ReadPayPeriod(connection, PeriodId, scope.id()));
                result = Generation(run).Run();
                EmptyJournalBuffers();
                scope.commit();
            },
            EmptyJournalBuffers);
        return result;
    } catch (...) {
        // After a failure the shared buffer must not keep part of this run's rows for whoever uses
        // it next.
        EmptyJournalBuffers();
        throw;
    }
}

namespace {
void postPaymentsOnce(qint64 PeriodId)
{
    DbConnection& connection = dmMis->sqlConn;
    try {
        DbTransactionScope scope(connection);
        const PayPeriodRecord period = ReadPayPeriod(connection, PeriodId, scope.id());
        DbQuery query(connection, QStringLiteral("SELECT CHECK_DATE, CUTOFF_DATE, CHECK_JOUR_VOUCH_FILE, COALESCE(RELEATED_REC_REF, 0)"
                                                 " FROM PA_PAY_PERIODS WHERE PERIOD_ID = :PERIOD"));
        query.setTransaction(scope.id());
        query.setParam(QStringLiteral("PERIOD"), PeriodId);
        query.open();
        // Tested first, so that a period already posted gets its own message and not the one for
        // an unprocessed period.
        if (period.State == PayPeriodState::PaymentsPosted || !query.value(1).isNull())
            throw AppError(tr("checks have been issued"));
        // Generation sets CHECK_DATE; while it is null there are no staged payments to post.
        if (period.State != PayPeriodState::Posted || query.value(0).isNull())
            throw AppError(tr("The pay period has not been processed"));
        const QByteArray buffer = query.value(2).isNull() ? QByteArray() : query.value(2).toByteArray();
        const qint64 group = query.value(3).toLongLong();
        query.close();
        PayRunContext run(connection, scope.id(), period);
        const qint64 linked = postPaymentVouchers(run, buffer, group);
        EmptyJournalBuffers();
        const QVariantMap of{{QStringLiteral("PERIOD"), PeriodId}};
        // Status 1 also keeps Run from generating this period again.
        run.Execute(QStringLiteral("UPDATE PA_PAYMENT_CHECKS SET CHECK_STATUS = 1 WHERE PERIOD_ID = :PERIOD"), of);
        // Repeats the conditions tested above, so that only one posting can close the period. If
        // no row matches, the exception comes before the commit that would keep the vouchers and
        // check statuses.
        if (run.Execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET POSTED = 5, CUTOFF_DATE = CURRENT_DATE, RELEATED_REC_REF = :GROUP"
                                       " WHERE PERIOD_ID = :PERIOD AND POSTED = 3 AND CHECK_DATE IS NOT NULL"
                                       " AND CUTOFF_DATE IS NULL"),
                        {{QStringLiteral("GROUP"), linked}, {QStringLiteral("PERIOD"), PeriodId}})
            != 1)
            throw AppError(tr("checks have been issued"));
        scope.commit();
    } catch (...) {
        EmptyJournalBuffers();
        throw;
    }
}
}

void PostPayments(qint64 PeriodId)
{
    // A posting that lost to another workstation's runs again.
    RunRetryingUpdateConflicts([PeriodId] { postPaymentsOnce(PeriodId); });
}

std::vector<qint64> PaymentPeriodsToPost(qint64 CurrentPeriodId)
{
    ClientDataSet& user = *dmMis->cdsCurEmp;
    const int level = user.active() && !user.isEmpty() ? user.fieldByName(QStringLiteral("SECURITY_LEVEL")).asInteger() : 0;
    // A user of level 3 or below, or a setup with at most one branch, gets just the current
    // period. Whether it is ready is not tested here but in postPaymentsOnce.
    if (level <= 3 || !dmMis->cdsBranches->active() || dmMis->cdsBranches->recordCount() <= 1)
        return {CurrentPeriodId};
    std::vector<qint64> periods;
    // Selects the state that posting demands: payments generated and not yet posted. The result
    // covers all branches and may be empty.
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT PERIOD_ID FROM PA_PAY_PERIODS WHERE CUTOFF_DATE IS NULL"
                                                 " AND CHECK_DATE IS NOT NULL AND POSTED = 3 ORDER BY BRANCH_ID, PERIOD_ID"));
    for (query.open(); !query.eof(); query.next())
        periods.push_back(query.value(0).toLongLong());
    return periods;
}

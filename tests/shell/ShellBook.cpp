/*
 * Builds the book the shell tests run on, on top of LedgerBook, and changes it between their
 * steps. The constructor opens the report module's lookups and the application lists before it
 * registers both modules with ShellModules. The methods that change rights, company or banks write
 * by SQL straight to the database, then refresh or reopen the dataset that still holds the old
 * rows; a new one has to do the same.
 */
#include "tests/shell/ShellBook.h"

#include "foundation/ApplicData.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "shell/ShellModules.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QFile>

ShellBook::ShellBook(TestDatabase::Where where) : LedgerBook(where)
{
    m_report = std::make_unique<TdmReport>();
    dmReport = m_report.get();
    m_report->OpenGenLookUpTbls();
    mis().OpenApplicationLists();
    ShellModules::Register(&mis());
    ShellModules::Register(m_report.get());
}

ShellBook::~ShellBook()
{
    m_report.reset();
    dmReport = nullptr;
}

void ShellBook::logInWith(int employeeId, std::initializer_list<int> bits, int level)
{
    // Bits 1 and 3, for example, give 2 | 8 = 10.
    qint32 access = 0;
    for (int bit : bits)
        access |= qint32(1) << bit;
    conn().execute(QStringLiteral("UPDATE EMPLOYEES SET APPLIC_ACCESS = :A, SECURITY_LEVEL = :L WHERE EMPLOYEE_ID = :E"),
                   {{QStringLiteral("A"), access}, {QStringLiteral("L"), level}, {QStringLiteral("E"), employeeId}});
    // The login that follows has to find the new rights in the dataset.
    mis().cdsEmployees->refresh();
    logIn(employeeId);
}

void ShellBook::setCompany(const QString& column, const QVariant& value)
{
    // A column name cannot be bound as a parameter, so it is put into the text; the value is
    // bound.
    conn().execute(QStringLiteral("UPDATE COMPANY SET %1 = :V").arg(column), {{QStringLiteral("V"), value}});
    mis().cdsCompany->close();
    mis().cdsCompany->open();
}

void ShellBook::addBank(const QString& name)
{
    conn().execute(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO) VALUES ((SELECT COALESCE(MAX(BANK_ID), 0) + 1 FROM BANKS), :N, '001')"),
                   {{QStringLiteral("N"), name}});
    dm().cdsBanks->close();
    dm().cdsBanks->open();
}

void ShellBook::putTxtFile(const QString& name, const QByteArray& content) const
{
    QFile file(ApplicData::TxtFolder() + name);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
}

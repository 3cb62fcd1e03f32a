/*
 * Keeps rows locked from a second connection while the test goes on. The constructor opens the
 * connection, hands it to a thread and polls m_holding; the thread runs the statement, raises the
 * flag, sleeps and commits.
 */
#include "tests/support/HeldByAnother.h"

#include "platform/core/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbTransactionScope.h"
#include "tests/support/TestDatabase.h"

#include <chrono>
#include <iostream>
#include <memory>

HeldByAnother::HeldByAnother(const TestDatabase& database, const QString& sql, const QVariantMap& params, int holdMs)
{
    std::unique_ptr<DbConnection> connection = database.connect();
    m_other = std::thread([this, connection = std::move(connection), sql, params, holdMs]() mutable {
        try {
            DbTransactionScope scope(*connection);
            m_changed = connection->execute(sql, params, scope.id());
            // Raised after m_changed is stored, so changed() is final once the constructor
            // returns.
            m_holding = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            scope.commit();
        } catch (const AppError& error) {
            std::cerr << "The other workstation failed: " << error.message().toStdString() << std::endl;
            // Raised on failure too, or the constructor would poll forever.
            m_holding = true;
        }
        connection.reset();
    });
    while (!m_holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

HeldByAnother::~HeldByAnother()
{
    m_other.join();
}

#pragma once

#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DataSource.h"

#include <QCoreApplication>
#include <QDate>
#include <QTest>
#include <QTime>
#include <functional>

// Three accounts behind a data source, as the screen-layer tests bind them:
// ID (required), NAME (20 characters), BALANCE (money, "0.00"), RATE
// ("#0.00"), CLASS (an account-class code), ACTIVE (1/0), CLOSED (Boolean),
// OPENED (date), CALL_TIME (time), NOTE (memo), PHOTO (blob) and Label
// (calculated: ID and NAME). The rows are base data: the change log starts
// empty, and the cursor on the first row. A test may add fields of its
// own after Label (a lookup, a calculation).
struct AccountsFixture {
    ClientDataSet accounts;
    DataSource source{&accounts};

    explicit AccountsFixture(const std::function<void(ClientDataSet&)>& moreFields = {})
    {
        accounts.addField(QStringLiteral("ID"), FieldType::Integer).setRequired(true);
        accounts.addField(QStringLiteral("NAME"), FieldType::String, 20);
        accounts.addField(QStringLiteral("BALANCE"), FieldType::Money);
        accounts.addField(QStringLiteral("RATE"), FieldType::Float);
        accounts.addField(QStringLiteral("CLASS"), FieldType::SmallInt);
        accounts.addField(QStringLiteral("ACTIVE"), FieldType::Integer);
        accounts.addField(QStringLiteral("CLOSED"), FieldType::Boolean);
        accounts.addField(QStringLiteral("OPENED"), FieldType::Date);
        accounts.addField(QStringLiteral("CALL_TIME"), FieldType::Time);
        accounts.addField(QStringLiteral("NOTE"), FieldType::Memo);
        accounts.addField(QStringLiteral("PHOTO"), FieldType::Blob);
        accounts.addField(QStringLiteral("Label"), FieldType::String, 40, FieldKind::Calculated);
        accounts.onCalcFields = [](ClientDataSet& ds) {
            ds.fieldByName(QStringLiteral("Label"))
                .setAsString(ds.fieldByName(QStringLiteral("ID")).asString() + u' ' + ds.fieldByName(QStringLiteral("NAME")).asString());
        };
        if (moreFields)
            moreFields(accounts);
        accounts.createDataSet();
        accounts.fieldByName(QStringLiteral("BALANCE")).setDisplayFormat(QStringLiteral("0.00"));
        accounts.fieldByName(QStringLiteral("RATE")).setDisplayFormat(QStringLiteral("#0.00"));
        accounts.setLogChanges(false);
        const QVariant null;
        accounts.appendRecord({1, QStringLiteral("Cash"), money("1234.5"), 12.3456, 1, 1, true,
                               QDate(2024, 1, 15), QTime(9, 30), QStringLiteral("Main till")});
        accounts.appendRecord({2, QStringLiteral("Bank"), money("-20"), 2.5, 2, 0, false,
                               null, QTime(14, 5), null});
        accounts.appendRecord({3, QStringLiteral("نقدية"), null, null, 9, null, null, null, null, null});
        accounts.setLogChanges(true);
        accounts.first();
    }

    static QVariant money(const char* text)
    {
        Money m;
        Money::tryParse(QString::fromLatin1(text), m);
        return QVariant::fromValue(m);
    }

    Field& field(const char* name) { return accounts.fieldByName(QString::fromLatin1(name)); }
};

// Types text into a widget key by key, letters outside ASCII (Arabic) too.
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Lets queued work (the grid's cursor moves) run.
inline void settleEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

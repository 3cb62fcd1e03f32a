/*
 * Turns raw column labels into readable ones and builds datasets as a chain of query, provider and
 * client dataset. Each link is a child of the module, so Qt's parent ownership frees it with the
 * module, and each carries the given name behind its own prefix. presentFields does the label work
 * on the fields a dataset has at that moment; MakeFieldLabelsReadable runs it at once and again
 * through afterOpen.
 */
#include "platform/dataset/DataModule.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/SqlDataSet.h"

namespace {
// "ACCOUNT_NAME" reads "Account Name": from the second character on, a
// capital that follows neither a blank nor "&" becomes small, "_" a blank.
QString readableLabel(const QString& label)
{
    QString text = label.trimmed();
    // Works in place from left to right, so a blank just put in for "_" is seen by the next
    // letter: in "A_B" the "B" stays a capital.
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'_')
            text[i] = u' ';
        else if (c >= u'A' && c <= u'Z' && text.at(i - 1) != u' ' && text.at(i - 1) != u'&')
            text[i] = c.toLower();
    }
    return text;
}

void presentFields(ClientDataSet& dataSet)
{
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        Field& field = dataSet.field(i);
        field.setDisplayLabel(readableLabel(field.displayLabel()));
        if (field.dataType() == FieldType::Money)
            field.setDisplayFormat(FieldValue::FigureFormat);
        else if (field.dataType() == FieldType::Float || field.dataType() == FieldType::Single) {
            field.setDisplayFormat(FieldValue::FigureFormat);
            field.setProperty(QStringLiteral("Precision"), 15);
        }
    }
}
}

DataModule::DataModule(const QString& name, QObject* parent) : QObject(parent)
{
    setObjectName(name);
}

DataModule::~DataModule() = default;

void DataModule::DataModuleCreate() {}

ClientDataSet* DataModule::makeTable(DbConnection& connection, const QString& name, const QString& sql)
{
    auto* query = new SqlDataSet(connection, this);
    query->setObjectName(QStringLiteral("q") + name);
    query->setSql(sql);
    auto* provider = new DataSetProvider(this);
    provider->setObjectName(QStringLiteral("dsp") + name);
    provider->setDataSet(query);
    auto* dataSet = new ClientDataSet(this);
    dataSet->setObjectName(QStringLiteral("cds") + name);
    dataSet->setProvider(provider);
    return dataSet;
}

void DataModule::MakeFieldLabelsReadable(ClientDataSet& dataSet)
{
    presentFields(dataSet);
    // The handler set before is captured and runs after the labels are in place, so it can still
    // override them.
    dataSet.afterOpen = [previous = dataSet.afterOpen](ClientDataSet& ds) {
        presentFields(ds);
        if (previous)
            previous(ds);
    };
}

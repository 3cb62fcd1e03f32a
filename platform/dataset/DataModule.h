#pragma once

#include <QObject>
#include <QString>

class ClientDataSet;
class DbConnection;

// The base of the program's data modules (TdmMis, TdmReport, TdmMain,
// TdmSales, TdmExtra, TdmExtraSale): a long-lived object, named after its
// global instance, that owns its SQL datasets, providers and client
// datasets as children, and runs its creation work once the modules made
// before it exist (app/DataModules.h calls DataModuleCreate in order).
//
//   TDataModule.OnCreate                   DataModuleCreate() (overridden)
//   FindComponent('cdsX')                  findChild<ClientDataSet*>("cdsX")
class DataModule : public QObject {
    Q_OBJECT
public:
    explicit DataModule(const QString& name, QObject* parent = nullptr);
    ~DataModule() override;

    // The creation work; nothing by default.
    virtual void DataModuleCreate();

protected:
    // A table-backed dataset: the SQL dataset q<name> with the statement on
    // the connection, its provider dsp<name> and the client dataset
    // cds<name> over it, all owned by the module. A module whose connection
    // is a member of its own frees these children before the connection.
    ClientDataSet* makeTable(DbConnection& connection, const QString& name, const QString& sql);
    // Display labels and formats of the dataset's fields, now and after each
    // open (a label "ACCOUNT_NAME" reads "Account Name"; amounts and
    // floating-point numbers "#,##0.00").
    static void MakeFieldLabelsReadable(ClientDataSet& dataSet);
};

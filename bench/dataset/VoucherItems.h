#pragma once

// Voucher-item-like rows of ten columns for the provider benchmarks: the
// table, the values of each row (the same for every path), and a client
// dataset on a table through its provider.

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/SqlDataSet.h"

#include <QVariantList>

class DbConnection;
class DbQuery;

extern const char* const VoucherItemColumns;
void createVoucherItemTable(DbConnection& connection, const QString& table);
QVariantList voucherItem(int i);
// INSERT of a row into the table, its values as parameters :P0 to :P9.
QString voucherItemInsert(const QString& table);
void setVoucherItemParams(DbQuery& insert, const QVariantList& values);

struct VoucherItemsDataSet {
    VoucherItemsDataSet(DbConnection& connection, const QString& table);
    SqlDataSet query;
    DataSetProvider provider;
    ClientDataSet dataSet;
};

#pragma once

#include <QtGlobal>

// The kinds of records, by their table numbers, as the links between records
// (TdmMain::InsertRecordRelatedRecords) and the parties' histories name them.
namespace RecordKind {
constexpr qint16 StockMaterialRequest = 11;
constexpr qint16 Project = 17;
constexpr qint16 VendorInvoice = 20;
constexpr qint16 PurchaseOrder = 21;
constexpr qint16 SaleOrder = 22;
constexpr qint16 CustomerInvoice = 23;
constexpr qint16 Shipment = 24;
constexpr qint16 Voucher = 25;
constexpr qint16 VendorCheck = 26;
constexpr qint16 BankTransfer = 27;
constexpr qint16 DebitMemo = 28;
constexpr qint16 CreditNote = 29;
constexpr qint16 CustomerPayment = 30;
constexpr qint16 MaterialReceipt = 31;
}

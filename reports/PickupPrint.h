#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// Where a pickup request's goods go (the purchase order's store) and come
// from (its vendor), each a name and its address lines, and the order's
// reference; found false for an order that is not in the book.
struct TPickupAddresses {
    bool found = false;
    QStringList shipTo;
    QStringList shipFrom;
    QString orderRef;
};
TPickupAddresses PickupAddresses(const QVariant& OrderId);

// "Pickup Request" of the purchasing family: the current pickup request of
// dmSales->cdsPickupReq, or with ForCurrentOrder the request issued for the
// current purchase order of dmSales->cdsPurOrders ("No Pickup Request was
// issued for this order", and nothing printed, when there is none): the
// request, its agent, where the goods come from and go to, the request's
// creator, the purchasing signee for the order's department with its form
// number ("FormNo") and "ReportTitle" "Pick Up Request". With an empty
// FileName through the engine's current settings, else to that PDF file.
void PrintPickUpRequest(bool ForCurrentOrder, const QString& FileName = {});

#pragma once

class QWidget;

// "Create invoice" of the asset record: the vendor is chosen ("Select a
// vendor", the vendors by name) and the purchase's vendor invoice written
// for the current asset (AssetPurchase); anything but OK writes nothing.
void CreateAssetPurchaseInvoice(QWidget* parent);

#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QWidget>

class DataSource;
class DBGrid;
class QPushButton;
class QTabWidget;
class TfrMatPurOrderDetail;

// Material purchase orders (job-cost command 8; the main window's "Part
// Supply" shows it in TfmMatPurOrder): the branch's orders on "Browse"
// with New, Edit and the print, the order on "View/Edit"
// (TfrMatPurOrderDetail) with Update, Post, Delete and Cancel. Close is
// the dialog's; the job-costing window hides it.
class TfrMatPurOrder : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    explicit TfrMatPurOrder(QWidget* owner);
    ~TfrMatPurOrder() override;

    QTabWidget* PageControl1;
    DBGrid* grdOrders;
    QPushButton* btnNew;
    QPushButton* btnEdit;
    QPushButton* btnPrint;
    QPushButton* btnClose;
    TfrMatPurOrderDetail* Detail;

    Q_INVOKABLE bool OkToClose();
    void btnNewClick();
    void btnEditClick();
    void PrintMatRequest();

signals:
    void closeRequested();
    void orderPosted();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void pageChanging(int index);

    DataSource* dsOrders;
};

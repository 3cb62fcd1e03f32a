#pragma once

#include <QWidget>

class ClientDataSet;
class DataSource;
class QFormLayout;
class QPushButton;
class QTabWidget;

// The common part of the record frames of banks and currencies: a page
// control (PageControl1) of forms over one record of a dataset of the
// ledger's data module, and "&New", "&Update" and "&Cancel". Update posts
// and applies the record (a refused row goes to the dataset's reconcile
// handling and stays pending); Cancel drops what is pending. A frame shown
// on a dataset without rows starts a new record. Before the frame goes,
// OkToClose asks about pending changes: Yes saves (a refused save keeps the
// frame), No drops them, Cancel keeps the frame.
class TRecordFrame : public QWidget {
    Q_OBJECT
public:
    TRecordFrame(ClientDataSet& records, QWidget* owner);

    QTabWidget* PageControl1;
    QPushButton* btnNew;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;

    Q_INVOKABLE bool OkToClose();
    // True when the record reached the database.
    bool btnUpdateClick();
    void btnCancelClick();
    void btnNewClick();
    bool pending() const;

protected:
    // A page of the page control with its form; the page scrolls when it
    // is taller than the frame.
    QFormLayout* addPage(const QString& title);
    // A box of the form for a field of the record: an edit, or, with a list,
    // a lookup box showing listField of the list's row whose keyField the
    // record's field holds.
    void addEdit(QFormLayout* form, const char* caption, const char* field);
    void addLookup(QFormLayout* form, const char* caption, const char* field, ClientDataSet* list, const char* keyField,
                   const char* listField);
    // Scrolls the page that holds widget so that the widget is in view.
    void scrollIntoView(QWidget* widget);
    void showEvent(QShowEvent* event) override;
    // Stores the record's pending changes; false when some stay pending.
    // Posts and applies by default.
    virtual bool saveRecord();
    // Update and Cancel while changes are pending, New while none are; a
    // member's own buttons follow in its override.
    virtual void setButtons();
    ClientDataSet& records() const { return m_records; }
    DataSource* source() const { return m_source; }

private:
    ClientDataSet& m_records;
    DataSource* m_source;
};

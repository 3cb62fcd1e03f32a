#pragma once

#include "platform/dataset/DataSetObserver.h"
#include "platform/dataset/DataSetTypes.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class DataLink;

// Between a dataset and the controls that show it: every data-aware control
// and grid holds a link to a data source, and the source passes each change
// of its dataset to the links, in the order they were made. Data modules may
// own data sources (QtCore only); screens may listen to the three events.
//
//   ds.DataSet / AutoEdit / State          setDataSet() / setAutoEdit() / state()
//   OnDataChange / OnStateChange / OnUpdateData
//                                          onDataChange / onStateChange / onUpdateData
class DataSource : public QObject, private DataSetObserver {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);
    explicit DataSource(ClientDataSet* dataSet, QObject* parent = nullptr);
    ~DataSource() override;

    ClientDataSet* dataSet() const { return m_dataSet; }
    void setDataSet(ClientDataSet* dataSet);
    // The dataset's state; Inactive without an active dataset.
    DataSetState state() const;
    // Whether a control puts a browsing dataset into edit state when the
    // user changes its value (on by default).
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }

    // The record's values changed: field is the one field, or null when the
    // record as a whole changed (another record, a post, a cancel, opening).
    std::function<void(DataSource&, const Field* field)> onDataChange;
    // Browse, edit, insert, inactive.
    std::function<void(DataSource&)> onStateChange;
    // A post begins: the controls have just written their pending changes.
    std::function<void(DataSource&)> onUpdateData;

private:
    friend class DataLink;
    void dataSetChanged(ClientDataSet& dataSet, DataSetEvent event, const Field* field) override;
    void dispatch(DataSetEvent event, const Field* field);
    void detachDataSet();

    ClientDataSet* m_dataSet = nullptr;
    QMetaObject::Connection m_dataSetGone;
    std::vector<DataLink*> m_links;
    bool m_autoEdit = true;
};

// A control's or grid's tie to a data source. The source calls dataEvent()
// for every change of its dataset, and with LayoutChanged when it gets
// another dataset, loses it (the dataset was destroyed) or is destroyed
// itself (the link is then unbound).
class DataLink {
public:
    DataLink() = default;
    virtual ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    DataSource* dataSource() const { return m_source; }
    void setDataSource(DataSource* source);
    // The source's dataset, or null.
    ClientDataSet* dataSet() const;
    bool active() const;
    // Edit or Insert.
    bool editing() const;

protected:
    virtual void dataEvent(DataSetEvent event, const Field* field) = 0;

private:
    friend class DataSource;
    DataSource* m_source = nullptr;
};

// The link of a control that shows one field. The control gives the
// callbacks; the link decides when each runs:
//   onDataChange   show the field's value (another record, the field changed,
//                  the dataset opened or closed, a post; not a field relabelled)
//   onUpdateData   write the control's pending value into the field (when
//                  the control is left, and when a post begins)
//   onEditingChange, onActiveChange   the dataset entered or left edit
//                  state, opened or closed
// A control calls edit() before it takes a user's change, setModified()
// after it, and updateRecord() when the user leaves it.
class FieldDataLink : public DataLink {
public:
    QString fieldName() const { return m_fieldName; }
    // Raises AppError ("Field 'X' not found") when the dataset is active and
    // has no such field.
    void setFieldName(const QString& name);
    // The field, while the dataset is active and has it; null otherwise.
    Field* field() const { return m_field; }

    // The control's own read-only switch.
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Whether the field can take a value: the control, the field and the
    // dataset writable, and the field a data field.
    bool canModify() const;
    // Puts a browsing dataset into edit state (when the source allows it)
    // and tells whether the record can now take the control's value.
    bool edit();
    bool modified() const { return m_modified; }
    void setModified() { m_modified = true; }
    // Forgets the control's pending change and shows the field again.
    void reset();
    // Writes a pending change through onUpdateData. A failure (the field
    // refused the value) leaves the change pending and goes to the caller.
    void updateRecord();

    std::function<void()> onDataChange;
    std::function<void()> onUpdateData;
    std::function<void()> onEditingChange;
    std::function<void()> onActiveChange;

protected:
    void dataEvent(DataSetEvent event, const Field* field) override;

private:
    void updateField();
    static void call(const std::function<void()>& callback);

    QString m_fieldName;
    Field* m_field = nullptr;
    bool m_readOnly = false;
    bool m_modified = false;
    bool m_editing = false;
    bool m_active = false;
};

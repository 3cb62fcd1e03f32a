#pragma once

#include <QString>

class QWidget;
#include <memory>

class DataSource;
class Field;
class FieldDataLink;

// What every data-aware control shares: its link to one field.
class DataAwareControl {
public:
    DataAwareControl(const DataAwareControl&) = delete;
    DataAwareControl& operator=(const DataAwareControl&) = delete;

    DataSource* dataSource() const;
    void setDataSource(DataSource* source);
    QString dataField() const;
    // Raises AppError when the dataset is active and has no such field.
    void setDataField(const QString& fieldName);
    // The field shown, or null (no dataset, inactive, unknown name).
    Field* field() const;

protected:
    DataAwareControl();
    ~DataAwareControl();
    FieldDataLink& link() const { return *m_link; }
    // A typed change begins: true when the record now takes it.
    bool beginTyping();
    // A click or a pick: edit, write at once; shows the field again when refused.
    void commitChange();
    // The user leaves the control: writes a pending change; false (after
    // showing why) when the field refused it.
    bool leave();
    // How a refusal of typed text names the field: its label in the
    // interface language, or, when that language has no caption for it (a
    // label made from a column name), the text of the label beside box (the
    // control itself).
    QString refusalName(const QWidget& box) const;

private:
    std::unique_ptr<FieldDataLink> m_link;
};

#pragma once

#include "platform/ui/DataAwareControl.h"
#include "platform/ui/KeptPushButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QVariant>

class QButtonGroup;

// Data-aware controls. Each shows one field (DataField) of the current
// record of a data source's dataset and follows the record as it moves or
// changes. A user's change first puts the record into edit state (when the
// source's autoEdit allows and nothing is read-only; otherwise the control
// shows the field again and the change goes nowhere). A typed change reaches
// the field when the user leaves the control or when a post begins; a click
// or a pick reaches it at once. A value the field refuses is shown through
// the dialog seam, and a control left with such a value keeps the focus.
// The controls follow Qt's layout direction like any widget.

// One line of text: the field's text while the user is in it, its display
// text otherwise. Escape drops the pending change.
class DBEdit : public QLineEdit, public DataAwareControl {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
};

// The field's display text, read only. It stands where the label's
// alignment puts it in the window's direction, as a caption does, whatever
// the direction of the text itself: in a right-to-left window a column of
// figures, Latin and Arabic values lines up on the right, not figures on
// the left and Arabic on the right.
class DBText : public QLabel, public DataAwareControl {
    Q_OBJECT
public:
    explicit DBText(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void alignByWindow();
    // The alignment the screen gave, read in the window's direction, and
    // the one shown for it, read in the text's.
    Qt::Alignment m_screens;
    Qt::Alignment m_shown;
};

// Several lines of text (memo fields).
class DBMemo : public QPlainTextEdit, public DataAwareControl {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    bool m_showing = false;
};

// Checked when the field holds one of valueChecked's values ("1" by
// default; several separated by ";", any letter case), or true for a Boolean
// field. A click writes the first value of valueChecked or valueUnchecked
// ("0"). A null field shows unchecked.
class DBCheckBox : public KeptButton<QCheckBox>, public DataAwareControl {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent = nullptr);

    QString valueChecked() const { return m_valueChecked; }
    void setValueChecked(const QString& values);
    QString valueUnchecked() const { return m_valueUnchecked; }
    void setValueUnchecked(const QString& values);

private:
    void showField();

    QString m_valueChecked = QStringLiteral("1");
    QString m_valueUnchecked = QStringLiteral("0");
};

// A group of radio buttons, one per item caption. The field holds the item's
// value (values(), same order as items()), or its caption when there are no
// values. A field value that matches no item checks no button.
class DBRadioGroup : public QGroupBox, public DataAwareControl {
    Q_OBJECT
public:
    explicit DBRadioGroup(QWidget* parent = nullptr);

    QStringList items() const { return m_items; }
    void setItems(const QStringList& captions);
    QStringList values() const { return m_values; }
    void setValues(const QStringList& values);
    // Buttons are laid out in this many columns, filled top to bottom.
    int columns() const { return m_columns; }
    void setColumns(int columns);
    // The checked item (-1 for none) and its value.
    int itemIndex() const;
    QString value() const;

private:
    void rebuild();
    void showField();
    QString valueAt(int index) const;

    QStringList m_items;
    QStringList m_values;
    int m_columns = 1;
    QButtonGroup* m_group;
};

// A list of texts (QComboBox::addItems). Not editable, a field text outside
// the list shows no item; editable, the text is typed as in a DBEdit. The
// wheel turns the list only of the box that has the focus: over another box
// it scrolls the page around it.
class DBComboBox : public QComboBox, public DataAwareControl {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget* parent = nullptr);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void showField();
    bool m_showing = false;
};

// Picks a row of a list dataset (listSource): shows the row's listField and
// writes its keyField into the data field. The row shown is the one whose
// key equals the field's value (the list dataset's cursor moves to it); a
// null or unknown key shows nothing. The Delete key clears box and field.
// A box that adjusts to its contents is never laid out narrower than its
// longest row. The wheel turns it only while it has the focus, as DBComboBox.
class DBLookupComboBox : public QComboBox, public DataAwareControl {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);

    DataSource* listSource() const;
    void setListSource(DataSource* source);
    QString keyField() const { return m_keyField; }
    void setKeyField(const QString& fieldName);
    QString listField() const;
    void setListField(const QString& fieldName);
    // The key of the row shown; null when none is.
    QVariant keyValue() const;
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    class ListModel;
    void showField();

    ListModel* m_list;
    QString m_keyField;
};

// A picture held in a blob field (any format Qt reads). Ctrl+V pastes a
// picture from the clipboard (stored as PNG), Delete clears it, Ctrl+C
// copies it.
class DBImage : public QLabel, public DataAwareControl {
    Q_OBJECT
public:
    explicit DBImage(QWidget* parent = nullptr);
    // The picture shown (null when the field is empty or not a picture).
    QImage picture() const { return m_picture; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showField();
    void changePicture(const QImage& picture);

    QImage m_picture;
};

// A focus event on a field that enters or leaves it as the user means it:
// not the focus going to a pop-up or another window for a while and coming
// back, nor (a combo box) to the box's own drop-down list while it is open.
bool FocusEntersOrLeaves(const QObject* watched, const QEvent* event);

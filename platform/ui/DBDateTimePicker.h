#pragma once

#include "platform/ui/DataAwareControl.h"

#include <QDateTimeEdit>

// A date or time picker bound to one field, like the other data-aware
// controls. It shows the field's value as a date and time (a null field
// shows 30-12-1899 00:00). A user's change puts the record into edit state
// and emits changed(); when the record cannot take it (read-only, no field)
// the picker shows the field again and changed() stays silent. Leaving the
// picker writes its full date and time into the field (a time field keeps
// the time of day); a value the field refuses is shown through the dialog
// seam and the picker keeps the focus. Its text runs left to right on any
// form.
class TDBDateTimePicker : public QDateTimeEdit, public DataAwareControl {
    Q_OBJECT
public:
    enum class Kind { Date, Time };

    explicit TDBDateTimePicker(QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    // The picker's format: "dd/MM/yyyy" for dates; for a time picker "M"
    // stands for minutes as well ("HH:MM"), and "tt" for AM/PM. Empty: the
    // locale's short date, or "HH:mm:ss".
    QString format() const { return m_format; }
    void setFormat(const QString& format);
    // Blank while its field is empty and the picker has no focus; entering
    // it shows the date's sections to be typed over (30-12-1899 for an
    // empty field), leaving it blanks an empty field again.
    void setBlankWhenEmpty(bool blank);

signals:
    // A user's change that the record took.
    void changed();

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // With a calendar, a press beside its arrow only takes the focus: Qt
    // would take it for a step down and change the date.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void showField();
    void applyFormat();
    void showBlankWhenEmpty();

    Kind m_kind = Kind::Date;
    QString m_format;
    bool m_showing = false;
    bool m_blankWhenEmpty = false;
};

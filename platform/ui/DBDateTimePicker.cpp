#include "platform/ui/DBDateTimePicker.h"

#include "platform/core/DayNumber.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DataSource.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QLocale>

namespace {
QString qtFormat(TDBDateTimePicker::Kind kind, const QString& format)
{
    if (kind == TDBDateTimePicker::Kind::Date)
        return format.isEmpty() ? QLocale().dateFormat(QLocale::ShortFormat) : format;
    if (format.isEmpty())
        return QStringLiteral("HH:mm:ss");
    QString out = format;
    out.replace(QLatin1String("tt"), QLatin1String("AP")).replace(u't', QLatin1String("AP"));
    return out.replace(u'M', u'm');
}
}

TDBDateTimePicker::TDBDateTimePicker(QWidget* parent) : QDateTimeEdit(parent)
{
    setLayoutDirection(Qt::LeftToRight);
    applyFormat();
    link().onDataChange = [this] { showField(); };
    link().onUpdateData = [this] { field()->setAsDateTime(dateTime()); };
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!m_showing && beginTyping())
            emit changed();
    });
    showField();
}

void TDBDateTimePicker::setKind(Kind kind)
{
    m_kind = kind;
    applyFormat();
}

void TDBDateTimePicker::setFormat(const QString& format)
{
    // Its form gives it the format again at every show: the same format
    // already shown is not laid out again.
    if (format == m_format && displayFormat() == qtFormat(m_kind, format))
        return;
    m_format = format;
    applyFormat();
}

void TDBDateTimePicker::applyFormat()
{
    // A format without a time of day would drop the time of the shown
    // value (a voucher's entry time), and a picked day would store midnight.
    m_showing = true;
    const QDateTime shown = dateTime();
    setDisplayFormat(qtFormat(m_kind, m_format));
    setDateTime(shown);
    m_showing = false;
}

void TDBDateTimePicker::setBlankWhenEmpty(bool blank)
{
    m_blankWhenEmpty = blank;
    showBlankWhenEmpty();
}

void TDBDateTimePicker::showField()
{
    m_showing = true;
    setDateTime(field() ? field()->asDateTime() : QDateTime(fromDayNumber(0), QTime(0, 0)));
    m_showing = false;
    showBlankWhenEmpty();
}

// The blank is Qt's text for the lowest value, day 0, which is what an
// empty field shows. With the focus the date's sections show and any day
// can be typed over them: day 0 is the lowest value only while blank, or a
// day typed before the 30th would be refused on its way to a later year.
// Pickers that do not blank keep the text and bounds their form gave them.
void TDBDateTimePicker::showBlankWhenEmpty()
{
    if (!m_blankWhenEmpty)
        return;
    const QDateTime firstDay(fromDayNumber(0), QTime(0, 0));
    const bool blank = !hasFocus() && (field() ? field()->isNull() : dateTime() <= firstDay);
    if (!blank)
        setMinimumDateTime(QDateTime(QDate(100, 1, 1), QTime(0, 0)));
    else if (dateTime() >= firstDay)
        setMinimumDateTime(firstDay);
    setSpecialValueText(blank ? QStringLiteral(" ") : QString());
}

// Dates and times are written left to right, also on a form laid out right
// to left (which would show the day last): the picker is made so and turns
// back when a form's switch turns it.
bool TDBDateTimePicker::event(QEvent* event)
{
    const bool handled = QDateTimeEdit::event(event);
    if (event->type() == QEvent::LayoutDirectionChange && layoutDirection() != Qt::LeftToRight)
        setLayoutDirection(Qt::LeftToRight);
    return handled;
}

void TDBDateTimePicker::focusInEvent(QFocusEvent* event)
{
    QDateTimeEdit::focusInEvent(event);
    showBlankWhenEmpty();
    // An empty date is typed from its first section, however it was entered.
    if (m_blankWhenEmpty && field() && field()->isNull())
        setSelectedSection(sectionAt(0));
}

void TDBDateTimePicker::focusOutEvent(QFocusEvent* event)
{
    QDateTimeEdit::focusOutEvent(event);
    // The calendar's popup is the picker's own: the picker stays as it was.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    if (!leave())
        setFocus();
    showBlankWhenEmpty();
}

void TDBDateTimePicker::mousePressEvent(QMouseEvent* event)
{
    if (calendarPopup()) {
        QStyleOptionComboBox option;
        option.initFrom(this);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        if (!style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this).contains(event->position().toPoint())) {
            setFocus(Qt::MouseFocusReason);
            event->accept();
            return;
        }
    }
    QDateTimeEdit::mousePressEvent(event);
}

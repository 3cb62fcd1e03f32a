/*
 * Widgets that show a field of a dataset's current record and, but for the plain label, edit it,
 * each through its link. The link's onDataChange fills the widget and onUpdateData writes its
 * value back. Text widgets mark typing as pending and write it when the focus leaves or a post
 * begins; check boxes, radio buttons, lists and pictures commit at the user's click or key. The
 * lookup box has a second link, to the dataset that gives its rows, and moves that dataset's
 * cursor to find the row to show.
 */
#include "platform/ui/DbControls.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/UserAction.h"

#include <QAbstractListModel>
#include <QBuffer>
#include <QButtonGroup>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListView>
#include <QRadioButton>
#include <QWheelEvent>

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent)
{
    link().onDataChange = [this] { showField(); };
    link().onUpdateData = [this] { field()->setAsString(text(), refusalName(*this)); };
    // textEdited, unlike textChanged, is not emitted by setText(), so showField() does not count
    // as typing.
    connect(this, &QLineEdit::textEdited, this, [this] { beginTyping(); });
}

void DBEdit::showField()
{
    const Field* f = field();
    if (!f) {
        setMaxLength(32767);
        clear();
        return;
    }
    // The limit is set before the text: one left by a shorter field would cut the new value. A
    // String field of size 40 takes 40 characters, one of size 0 gets the default 32767.
    setMaxLength(f->dataType() == FieldType::String && f->size() > 0 ? f->size() : 32767);
    // A writable field shows its raw value while focused and its formatted text otherwise;
    // focusInEvent() and focusOutEvent() show it again to make this switch.
    setText(hasFocus() && link().canModify() ? f->asString() : f->displayText());
}

void DBEdit::keyPressEvent(QKeyEvent* event)
{
    // The first Escape takes the typing back and is used up; the next finds nothing pending and
    // goes the ordinary way.
    if (event->key() == Qt::Key_Escape && link().modified()) {
        link().reset();
        selectAll();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DBEdit::focusInEvent(QFocusEvent* event)
{
    // Pending text is kept, such as a refused value the focus was brought back to. Filling comes
    // before the base call, as a later setText() would lose the selection made there on tabbing
    // in.
    if (!link().modified())
        showField();
    QLineEdit::focusInEvent(event);
}

void DBEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason)
        return;
    if (!leave()) {
        selectAll();
        setFocus();
        return;
    }
    showField();
}

// ---------------------------------------------------------------------------

DBText::DBText(QWidget* parent) : QLabel(parent)
{
    link().onDataChange = [this] { setText(field() ? field()->displayText() : QString()); };
}

// ---------------------------------------------------------------------------

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    link().onDataChange = [this] { showField(); };
    link().onUpdateData = [this] { field()->setAsString(toPlainText(), refusalName(*this)); };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // setPlainText() emits textChanged just as typing does; without the flag, moving to
        // another record would count as the user's change.
        if (!m_showing)
            beginTyping();
    });
}

void DBMemo::showField()
{
    m_showing = true;
    setPlainText(field() ? field()->asString() : QString());
    m_showing = false;
}

void DBMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason && !leave())
        setFocus();
}

// ---------------------------------------------------------------------------

namespace {
// Reading accepts each listed value, writing uses the first: with "Y;T" a field holding "t" shows
// checked, and checking the box writes "Y". Spaces around a semicolon are part of the value.
QString firstValue(const QString& values)
{
    return values.section(u';', 0, 0);
}

bool matchesOneOf(const QString& text, const QString& values)
{
    return values.split(u';').contains(text, Qt::CaseInsensitive);
}
}

DBCheckBox::DBCheckBox(QWidget* parent) : KeptButton<QCheckBox>(parent)
{
    link().onDataChange = [this] { showField(); };
    link().onUpdateData = [this] {
        if (field()->dataType() == FieldType::Boolean)
            field()->setAsBoolean(isChecked());
        else
            field()->setAsString(firstValue(isChecked() ? m_valueChecked : m_valueUnchecked));
    };
    // setChecked() does not emit clicked, so showing a value does not write it back.
    connect(this, &QCheckBox::clicked, this, [this] { commitChange(); });
}

void DBCheckBox::setValueChecked(const QString& values)
{
    m_valueChecked = values;
    showField();
}

void DBCheckBox::setValueUnchecked(const QString& values)
{
    m_valueUnchecked = values;
    showField();
}

void DBCheckBox::showField()
{
    const Field* f = field();
    // Null and a value not listed in m_valueChecked both show unchecked; m_valueUnchecked serves
    // only for writing.
    if (!f || f->isNull())
        setChecked(false);
    else if (f->dataType() == FieldType::Boolean)
        setChecked(f->asBoolean());
    else
        setChecked(matchesOneOf(f->asString(), m_valueChecked));
}

// ---------------------------------------------------------------------------

DBRadioGroup::DBRadioGroup(QWidget* parent) : QGroupBox(parent), m_group(new QButtonGroup(this))
{
    setLayout(new QGridLayout);
    link().onDataChange = [this] { showField(); };
    link().onUpdateData = [this] {
        if (itemIndex() < 0)
            field()->clear();
        else
            field()->setAsString(value());
    };
    connect(m_group, &QButtonGroup::idClicked, this, [this] { commitChange(); });
}

void DBRadioGroup::setItems(const QStringList& captions)
{
    m_items = captions;
    rebuild();
}

void DBRadioGroup::setValues(const QStringList& values)
{
    m_values = values;
    showField();
}

void DBRadioGroup::setColumns(int columns)
{
    m_columns = std::max(columns, 1);
    rebuild();
}

int DBRadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

QString DBRadioGroup::value() const
{
    return valueAt(itemIndex());
}

QString DBRadioGroup::valueAt(int index) const
{
    if (index < 0)
        return {};
    // Without values the captions serve as values. An index past the end of m_values gives an
    // empty string.
    return m_values.isEmpty() ? m_items.value(index) : m_values.value(index);
}

void DBRadioGroup::rebuild()
{
    auto* grid = static_cast<QGridLayout*>(layout());
    // Deleting a button also takes it out of the group and the layout; buttons() returns a copy,
    // so the loop is not disturbed.
    for (QAbstractButton* button : m_group->buttons())
        delete button;
    // Rounded up, and filled column by column: 5 items in 2 columns give (5 + 2 - 1) / 2 = 3 rows,
    // with item 4 at row 1 of column 1. No items give 0 rows, but then the loop that divides by it
    // does not run.
    const int rows = (int(m_items.size()) + m_columns - 1) / m_columns;
    for (int i = 0; i < m_items.size(); ++i) {
        auto* button = new QRadioButton(m_items[i], this);
        m_group->addButton(button, i);
        grid->addWidget(button, i % rows, i / rows);
    }
    showField();
}

void DBRadioGroup::showField()
{
    int index = -1;
    if (const Field* f = field(); f && !f->isNull()) {
        const QString text = f->asString();
        for (int i = 0; i < m_items.size() && index < 0; ++i) {
            if (valueAt(i).compare(text, Qt::CaseInsensitive) == 0)
                index = i;
        }
    }
    if (index >= 0) {
        m_group->button(index)->setChecked(true);
    } else if (QAbstractButton* checked = m_group->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted to show null or a value that matches no item.
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
}

// ---------------------------------------------------------------------------

namespace {
// A wheel over a list box without the focus belongs to the page around it.
bool wheelTurnsList(QComboBox& box, QWheelEvent* event)
{
    if (box.hasFocus())
        return true;
    // An ignored event goes on to the parent, which can scroll; the false keeps the caller from
    // the base handler, which would change the value.
    event->ignore();
    return false;
}
}

DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent)
{
    // StrongFocus leaves out the wheel; otherwise turning it over the box would give it the focus
    // and pass the check in wheelTurnsList().
    setFocusPolicy(Qt::StrongFocus);
    setInsertPolicy(QComboBox::NoInsert);
    link().onDataChange = [this] { showField(); };
    link().onUpdateData = [this] { field()->setAsString(currentText()); };
    connect(this, &QComboBox::editTextChanged, this, [this] {
        if (!m_showing)
            beginTyping();
    });
    connect(this, &QComboBox::activated, this, [this] { commitChange(); });
}

void DBComboBox::showField()
{
    m_showing = true;
    const QString text = field() ? field()->asString() : QString();
    // A text not in the list gives index -1, and a fixed list then shows nothing. An editable box
    // still shows it through setEditText(), which comes second because setCurrentIndex() replaces
    // the edit text.
    setCurrentIndex(findText(text));
    if (isEditable())
        setEditText(text);
    m_showing = false;
}

void DBComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    if (isEditable() && event->reason() != Qt::PopupFocusReason && !leave())
        setFocus();
}

// ---------------------------------------------------------------------------

// The rows of the list dataset as the box shows them, read when the box
// paints or drops down.
class DBLookupComboBox::ListModel : public QAbstractListModel, public DataLink {
public:
    explicit ListModel(QObject* parent) : QAbstractListModel(parent) {}

    Field* field(const QString& name) const { return active() ? dataSet()->findField(name) : nullptr; }
    QString listField;

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() || !active() ? 0 : dataSet()->recordCount();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const Field* shown = field(listField);
        if (role != Qt::DisplayRole || !shown || index.row() >= dataSet()->recordCount())
            return {};
        // Rows count from 0, records from 1. The field is null while the dataset is inactive, so
        // dataSet() is valid here.
        return dataSet()->displayTextAt(index.row() + 1, *shown);
    }

    // A list read in packets is read to its end first: the box shows and
    // finds its value among all of its rows.
    void reset()
    {
        // The events fetchRemainingRows() sends for its rows come back here; the flag stops them,
        // and the one reset below covers them.
        if (m_resetting)
            return;
        m_resetting = true;
        if (active())
            dataSet()->fetchRemainingRows(); // tells of its rows, as every reset does
        beginResetModel();
        endResetModel();
        m_resetting = false;
    }

protected:
    void dataEvent(DataSetEvent event, const Field*) override
    {
        switch (event) {
        case DataSetEvent::Opened:
        case DataSetEvent::Closed:
        case DataSetEvent::LayoutChanged:
        case DataSetEvent::DataSetChanged:
            reset();
            break;
        case DataSetEvent::RecordChanged:
        case DataSetEvent::FieldChanged:
            if (const int rows = rowCount({}); rows > 0)
                emit dataChanged(index(0), index(rows - 1));
            break;
        // Scrolled ends here: showField() moves this dataset's cursor, and a reset for that would
        // call showField() again.
        default:
            break;
        }
    }

private:
    bool m_resetting = false;
};

DBLookupComboBox::DBLookupComboBox(QWidget* parent) : QComboBox(parent), m_list(new ListModel(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setModel(m_list);
    // Long lists: size the box without reading every row.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    if (auto* list = qobject_cast<QListView*>(view()))
        list->setUniformItemSizes(true);
    // A reset loses the box's current row, so it is found again from the field. A box bound to no
    // field is left without a choice.
    connect(m_list, &QAbstractItemModel::modelReset, this, [this] { showField(); });
    link().onDataChange = [this] { showField(); };
    link().onUpdateData = [this] { field()->setValue(keyValue()); };
    // A box bound to no field is a choice of its screen's own: the row
    // picked stays for the screen to read.
    connect(this, &QComboBox::activated, this, [this] {
        if (dataSource())
            commitChange();
    });
}

DataSource* DBLookupComboBox::listSource() const
{
    return m_list->dataSource();
}

void DBLookupComboBox::setListSource(DataSource* source)
{
    m_list->setDataSource(source);
}

void DBLookupComboBox::setKeyField(const QString& fieldName)
{
    m_keyField = fieldName;
    showField();
}

QString DBLookupComboBox::listField() const
{
    return m_list->listField;
}

void DBLookupComboBox::setListField(const QString& fieldName)
{
    m_list->listField = fieldName;
    m_list->reset();
}

QVariant DBLookupComboBox::keyValue() const
{
    const Field* key = m_list->field(m_keyField);
    const int row = currentIndex();
    // An invalid QVariant stands for no choice: no current row, no such key field, or a closed
    // list.
    if (!key || row < 0 || row >= m_list->rowCount({}))
        return {};
    return m_list->dataSet()->valueAt(row + 1, *key);
}

QSize DBLookupComboBox::minimumSizeHint() const
{
    // A box too narrow for a row would cut it at the arrow (in Arabic the
    // end of a warehouse's name).
    if (sizeAdjustPolicy() == AdjustToContents)
        return QComboBox::minimumSizeHint().expandedTo(QSize(sizeHint().width(), 0));
    return QComboBox::minimumSizeHint();
}

void DBLookupComboBox::showField()
{
    int row = -1;
    const Field* f = field();
    ClientDataSet* list = m_list->dataSet();
    if (f && !f->isNull() && m_list->field(m_keyField)) {
        runUserAction([&] {
            // Moves the list dataset's own cursor, so whatever shares that dataset sees its
            // current record change. Record 3 becomes row 2; a value not found leaves row at -1
            // and the box blank, while the field keeps its value.
            if (list->locate(m_keyField, f->value()))
                row = list->recNo() - 1;
        });
    }
    setCurrentIndex(row);
}

void DBLookupComboBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        // setCurrentIndex() does not emit activated, so the commit has to be made by hand.
        setCurrentIndex(-1);
        if (dataSource())
            commitChange();
        return;
    }
    QComboBox::keyPressEvent(event);
}

// ---------------------------------------------------------------------------

DBImage::DBImage(QWidget* parent) : QLabel(parent)
{
    // A QLabel takes no focus by default, and without it the copy, paste and delete keys would not
    // arrive.
    setFocusPolicy(Qt::StrongFocus);
    setAlignment(Qt::AlignCenter);
    link().onDataChange = [this] { showField(); };
    link().onUpdateData = [this] {
        if (m_picture.isNull()) {
            field()->clear();
            return;
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        m_picture.save(&buffer, "PNG");
        field()->setAsBytes(bytes);
    };
}

void DBImage::showField()
{
    m_picture = field() ? QImage::fromData(field()->asBytes()) : QImage();
    setPixmap(QPixmap::fromImage(m_picture));
}

void DBImage::changePicture(const QImage& picture)
{
    m_picture = picture;
    // Comes after m_picture is set, since onUpdateData reads it; a null picture, as the Delete key
    // gives, clears the field.
    commitChange();
}

void DBImage::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        const QImage pasted = QGuiApplication::clipboard()->image();
        if (!pasted.isNull())
            changePicture(pasted);
    } else if (event->matches(QKeySequence::Copy)) {
        if (!m_picture.isNull())
            QGuiApplication::clipboard()->setImage(m_picture);
    } else if (event->key() == Qt::Key_Delete) {
        changePicture(QImage());
    } else {
        QLabel::keyPressEvent(event);
    }
}

// Tells a real change of focus from a passing one: a popup opening or the window being activated
// or deactivated does not count. Nor does a combo box whose drop-down list is showing, since the
// user is then still choosing in it.
bool FocusEntersOrLeaves(const QObject* watched, const QEvent* event)
{
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return false;
    const auto* box = qobject_cast<const QComboBox*>(watched);
    return !box || !box->view()->isVisible();
}

void DBComboBox::wheelEvent(QWheelEvent* event)
{
    // The base handler emits activated when the wheel changes the row, so on a focused box a turn
    // of the wheel commits the value as a pick does.
    if (wheelTurnsList(*this, event))
        QComboBox::wheelEvent(event);
}

void DBLookupComboBox::wheelEvent(QWheelEvent* event)
{
    if (wheelTurnsList(*this, event))
        QComboBox::wheelEvent(event);
}

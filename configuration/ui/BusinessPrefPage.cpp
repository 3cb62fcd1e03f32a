#include "configuration/ui/BusinessPrefPage.h"

#include "foundation/ui/TranslateUi.h"
#include "platform/dataset/ClientDataSet.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

TLookupBox::TLookupBox(QWidget* parent, const char* name, ClientDataSet* list, const char* keyField, const char* shownField)
    : QComboBox(parent), m_list(list), m_keyField(QString::fromLatin1(keyField)), m_shownField(QString::fromLatin1(shownField))
{
    setObjectName(QString::fromLatin1(name));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    MarkTextAsData(this);
}

void TLookupBox::refill()
{
    QList<std::pair<int, QString>> rows;
    if (m_list && m_list->active()) {
        const Field& key = m_list->fieldByName(m_keyField);
        const Field& text = m_list->fieldByName(m_shownField);
        for (int recNo = 1; recNo <= m_list->recordCount(); ++recNo)
            if (!RowFilter || RowFilter(*m_list, recNo))
                rows.append({m_list->valueAt(recNo, key).toInt(), m_list->displayTextAt(recNo, text)});
    }
    setRows(rows);
}

void TLookupBox::setRows(const QList<std::pair<int, QString>>& rows)
{
    const QVariant shown = chosenKey();
    clear();
    for (const auto& [key, text] : rows)
        addItem(text, key);
    setCurrentIndex(shown.isNull() ? -1 : findData(shown));
}

void TLookupBox::showKey(int key)
{
    setCurrentIndex(findData(key));
}

QVariant TLookupBox::chosenKey() const
{
    return currentIndex() < 0 ? QVariant() : currentData();
}

int TLookupBox::chosenKeyOr(int kept) const
{
    const QVariant key = chosenKey();
    return key.isNull() ? kept : key.toInt();
}

void AddRow(QGridLayout* grid, const char* caption, QWidget* control)
{
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(QString::fromLatin1(caption), control->parentWidget()), row, 0);
    grid->addWidget(control, row, 1);
}

void AddWideRow(QGridLayout* grid, const char* caption, QWidget* control)
{
    const int row = grid->rowCount();
    auto* label = new QLabel(QString::fromLatin1(caption), control->parentWidget());
    label->setWordWrap(true);
    grid->addWidget(label, row, 0, 1, 2);
    grid->addWidget(control, row + 1, 0, 1, 2);
}

QLineEdit* NamedEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    MarkTextAsData(edit);
    return edit;
}

QPlainTextEdit* NamedMemo(QWidget* parent, const char* name)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setMaximumHeight(70);
    MarkTextAsData(memo);
    return memo;
}

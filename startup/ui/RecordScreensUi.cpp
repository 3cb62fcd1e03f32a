#include "startup/ui/RecordScreensUi.h"

#include "foundation/Translate.h"
#include "foundation/ui/TranslateUi.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// A dialog that switches its language as every form.
class RecordForm : public QDialog, public FormLanguage {
public:
    using QDialog::QDialog;

protected:
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        onShow(this, event);
    }
    void customEvent(QEvent* event) override
    {
        if (!handleEvent(this, event))
            QDialog::customEvent(event);
    }
};

QPushButton* addButton(QLayout* layout, const char* caption, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    layout->addWidget(button);
    return button;
}

// Moves the current item of list by step rows.
void moveCurrent(QListWidget* list, int step)
{
    const int row = list->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= list->count())
        return;
    list->insertItem(target, list->takeItem(row));
    list->setCurrentRow(target);
}
}

RecordScreensUi::~RecordScreensUi()
{
    delete m_progress;
}

void RecordScreensUi::showGrid(ClientDataSet& records, const QString& caption, const QString& panelText, int height)
{
    RecordForm form(QApplication::activeWindow());
    form.setObjectName(QStringLiteral("fmGenGrid"));
    form.setWindowTitle(caption.isEmpty() ? QStringLiteral("fmGenGrid") : caption);
    auto* layout = new QVBoxLayout(&form);
    if (!panelText.isEmpty())
        layout->addWidget(new QLabel(panelText, &form));
    DataSource source(&records);
    auto* grid = new DBGrid(&form);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setReadOnly(true);
    grid->setDataSource(&source);
    grid->onDblClick = [&form](DBGrid&) { form.accept(); };
    layout->addWidget(grid);
    auto* buttons = new QHBoxLayout;
    QObject::connect(addButton(buttons, "Close", &form), &QPushButton::clicked, &form, &QDialog::accept);
    layout->addLayout(buttons);
    form.resize(628, height > 0 ? height : 226);
    form.exec();
}

std::optional<QStringList> RecordScreensUi::arrangeList(const QStringList& items, const QString& caption)
{
    RecordForm form(QApplication::activeWindow());
    form.setObjectName(QStringLiteral("fmListArrange"));
    form.setWindowTitle(caption);
    auto* list = new QListWidget(&form);
    list->setObjectName(QStringLiteral("lbItems"));
    list->addItems(items);
    list->setDragDropMode(QAbstractItemView::InternalMove);
    list->setCurrentRow(0);
    auto* moves = new QVBoxLayout;
    QObject::connect(addButton(moves, "Up", &form), &QPushButton::clicked, list, [list] { moveCurrent(list, -1); });
    QObject::connect(addButton(moves, "Down", &form), &QPushButton::clicked, list, [list] { moveCurrent(list, 1); });
    QObject::connect(addButton(moves, "Remove", &form), &QPushButton::clicked, list, [list] { delete list->currentItem(); });
    moves->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &form);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Accept"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &form, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &form, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(list, 1);
    row->addLayout(moves);
    auto* layout = new QVBoxLayout(&form);
    layout->addLayout(row);
    layout->addWidget(buttons);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    QStringList arranged;
    for (int i = 0; i < list->count(); ++i)
        arranged.append(list->item(i)->text());
    return arranged;
}

QString RecordScreensUi::clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

void RecordScreensUi::progressStart(int steps)
{
    delete m_progress;
    m_progress = new QProgressDialog(QApplication::activeWindow());
    m_progress->setCancelButton(nullptr);
    m_progress->setRange(0, steps);
    m_progress->setMinimumDuration(0);
    m_progress->setValue(0);
}

void RecordScreensUi::progressStep()
{
    if (m_progress)
        m_progress->setValue(m_progress->value() + 1);
    QCoreApplication::processEvents();
}

void RecordScreensUi::progressEnd()
{
    delete m_progress;
    m_progress = nullptr;
}

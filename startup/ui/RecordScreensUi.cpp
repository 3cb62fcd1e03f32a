/*
 * Runs the windows the record utilities ask for. showGrid and arrangeList block until their modal
 * window closes. The three progress calls share m_progress instead: progressStart creates the
 * window, progressStep advances it and progressEnd destroys it, and the last two do nothing when
 * no window is open.
 */
#include "startup/ui/RecordScreensUi.h"

#include "foundation/ui/GenGridForm.h"
#include "foundation/ui/ListArrangeForm.h"
#include "foundation/ui/ProgressForm.h"
#include "platform/ui/DataSource.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTimer>

// Defined here, as is the destructor, because unique_ptr needs the complete TfmProgress, which the
// header only declares.
RecordScreensUi::RecordScreensUi() = default;

RecordScreensUi::~RecordScreensUi() = default;

void RecordScreensUi::showGrid(ClientDataSet& records, const QString& caption, const QString& panelText, int height)
{
    TfmGenGrid form(QApplication::activeWindow());
    if (!caption.isEmpty())
        form.setWindowTitle(caption);
    if (!panelText.isEmpty()) {
        // The panel text stays as given: it names tables and columns.
        auto* panel = new QLabel(panelText, &form);
        panel->setObjectName(QStringLiteral("pnlInfo"));
        qobject_cast<QBoxLayout*>(form.layout())->insertWidget(0, panel);
    }
    if (height > 0)
        form.resize(form.width(), height);
    form.DataSource1->setDataSet(&records);
    form.exec();
    // The records belong to the caller, so the grid lets go of them before the form is destroyed.
    form.DataSource1->setDataSet(nullptr);
}

std::optional<QStringList> RecordScreensUi::arrangeList(const QStringList& items, const QString& caption)
{
    TfmListArrange form(QApplication::activeWindow());
    QList<TfmListArrange::Item> listed;
    for (const QString& item : items)
        listed.append({item, 0});
    form.setItems(listed);
    if (!caption.isEmpty())
        form.setWindowTitle(caption);
    // No value means the user cancelled, which the caller can tell from an accepted empty list.
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    QStringList arranged;
    for (const TfmListArrange::Item& item : form.items())
        arranged.append(item.text);
    return arranged;
}

QString RecordScreensUi::clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

void RecordScreensUi::progressStart(int steps)
{
    // Starting again while a window is open replaces it.
    m_progress = std::make_unique<TfmProgress>(QApplication::activeWindow());
    m_progress->ProgressBar1->setMaximum(steps);
    m_progress->show();
}

void RecordScreensUi::progressStep()
{
    if (m_progress)
        m_progress->StepIt();
}

void RecordScreensUi::progressEnd()
{
    if (!m_progress)
        return;
    m_progress->Timer1->stop();
    m_progress.reset();
}

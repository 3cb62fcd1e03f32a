/*
 * Panels are kept in no table: each call finds its label again among the bar's direct children by
 * object name, so the text functions work only on a bar that setupStatusPanels has already filled.
 */
#include "platform/ui/StatusPanels.h"

#include "platform/core/AppError.h"
#include "platform/ui/KeptHintLabel.h"

#include <QLabel>
#include <QStatusBar>

namespace {
QString panelName(int panel)
{
    return QStringLiteral("statusPanel%1").arg(panel);
}
}

void setupStatusPanels(QStatusBar* bar, const QList<int>& widths)
{
    // Old labels are deleted at once, before new ones are made: a leftover with the same name
    // could be found in place of its successor. removeWidget alone only hides the label.
    for (QLabel* old : bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (old->objectName().startsWith(QLatin1String("statusPanel"))) {
            bar->removeWidget(old);
            delete old;
        }
    }
    for (int i = 0; i < widths.size(); ++i) {
        QLabel* label = newKeptHintLabel(QString(), bar);
        label->setObjectName(panelName(i));
        label->setMinimumWidth(widths[i]);
        // With widths {80, 200}, panel 0 gets stretch 0 and panel 1 stretch 1.
        bar->addWidget(label, i == widths.size() - 1 ? 1 : 0);
    }
}

QLabel* statusPanel(QStatusBar* bar, int panel)
{
    auto* label = bar->findChild<QLabel*>(panelName(panel), Qt::FindDirectChildrenOnly);
    if (!label)
        throw AppError(QStringLiteral("The status bar has no panel %1").arg(panel));
    return label;
}

void setStatusPanelText(QStatusBar* bar, int panel, const QString& text)
{
    statusPanel(bar, panel)->setText(text);
}

QString statusPanelText(QStatusBar* bar, int panel)
{
    return statusPanel(bar, panel)->text();
}

void showStatusText(QStatusBar* bar, const QString& text, bool arabic)
{
    setStatusPanelText(bar, arabic ? 0 : 1, text);
}

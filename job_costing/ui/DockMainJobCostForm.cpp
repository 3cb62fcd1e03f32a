/*
 * Builds a dockable column of buttons from a table and turns each click into a numbered command
 * for the job-costing window. A click goes to ButtonClick, which passes the code to SendCommand
 * and changes the buttons only if the window accepts it. ActiveBtn remembers the button that is
 * disabled, so the next accepted command can enable it again.
 */
#include "job_costing/ui/DockMainJobCostForm.h"

#include "job_costing/ui/MainJobCostForm.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {
// One row of the button table. The code need not be unique: code 4 is sent by two buttons. A row
// with visible false still gets its button, but hidden.
struct PanelButton {
    const char* name;
    const char* caption;
    int code;
    bool visible;
};

// The buttons in their order; the second request button sends the stock
// requests' command, as the first does.
const PanelButton Buttons[] = {
    {"btnCostCenters", "Cost centers", 1, true},
    {"btnProjects", "Projects", 2, true},
    {"btnProjectJob", "Project jobs", 3, true},
    {"btnJobMatReqest", "Job Material Request", 4, true},
    {"Button1", "None stock Material", 4, true},
    {"btnNoneStockMat", "None Stock Request", 5, true},
    {"btnAddInvPart", "Add Inventory part", 6, true},
    {"btnEditInvPart", "Edit inventory part", 7, true},
    {"btnMatOrders", "Purchase Order", 8, true},
    {"btnSiteStoreDetails", "Site/Store Details", 9, true},
    {"btnTimeRecording", "Time recording", 10, true},
    {"btnEmpSalHead", "Job cost configuration", 11, false},
    {"btnLeaveReq", "Job accounts", 12, true},
    {"Button2", "Project Invoices", 13, true},
    {"btnBranchSetup", "exit", 20, true},
};
}

TfmDockMainJobCost::TfmDockMainJobCost(TfmMainJobCost& window, QWidget* parent) : QDockWidget(parent), m_window(window)
{
    setObjectName(QStringLiteral("fmDockMainJobCost"));
    setWindowTitle(QStringLiteral("Job Costing"));
    // Closing the panel deletes it, so a pointer kept from CreateDockForm is no longer valid after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetMovable);
    setAllowedAreas(Qt::LeftDockWidgetArea);
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    for (const PanelButton& each : Buttons) {
        auto* button = new QPushButton(QString::fromLatin1(each.caption), panel);
        button->setObjectName(QString::fromLatin1(each.name));
        // The code is stored on the button so that Button can find it again by number.
        button->setProperty("JobCostCommand", each.code);
        button->setVisible(each.visible);
        layout->addWidget(button);
        const int code = each.code;
        connect(button, &QPushButton::clicked, this, [this, button, code] { ButtonClick(button, code); });
    }
    // A hidden button that sends nothing.
    auto* merits = new QPushButton(QStringLiteral("Merits/Evaluations"), panel);
    merits->setObjectName(QStringLiteral("btnMerits"));
    merits->setVisible(false);
    layout->addWidget(merits);
    layout->addStretch();
    setWidget(panel);
}

TfmDockMainJobCost* TfmDockMainJobCost::CreateDockForm(int id, TfmMainJobCost& window)
{
    // The window is passed twice: as the target of the commands and as the Qt parent. As parent it
    // deletes the panel with itself, so m_window does not outlive its object.
    auto* form = new TfmDockMainJobCost(window, &window);
    form->Tag = id;
    form->show();
    form->ActiveBtn = nullptr;
    return form;
}

// Looks only at buttons not hidden within the panel, whether or not the panel itself is on screen.
// Code 11 gives null because its button is hidden; code 4 gives the first match of its two
// buttons.
QPushButton* TfmDockMainJobCost::Button(int code) const
{
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button->property("JobCostCommand").toInt() == code && button->isVisibleTo(this))
            return button;
    }
    return nullptr;
}

void TfmDockMainJobCost::ButtonClick(QPushButton* button, int code)
{
    if (!m_window.SendCommand(code))
        return;
    // "exit" closed the frame (or the window): the frame's button is free
    // again and "exit" stays usable for the window.
    if (code == TfmMainJobCost::ExitCommand) {
        if (ActiveBtn)
            ActiveBtn->setEnabled(true);
        ActiveBtn = nullptr;
        return;
    }
    button->setEnabled(false);
    // After Cost centers and then Projects, Projects is disabled and Cost centers is enabled
    // again. The comparison keeps a repeated command from enabling the button that was disabled
    // just above.
    if (ActiveBtn && ActiveBtn != button)
        ActiveBtn->setEnabled(true);
    ActiveBtn = button;
}

void TfmDockMainJobCost::showEvent(QShowEvent* event)
{
    onShow(this, event);
    QDockWidget::showEvent(event);
}

bool TfmDockMainJobCost::event(QEvent* event)
{
    if (handleEvent(this, event))
        return true;
    return QDockWidget::event(event);
}

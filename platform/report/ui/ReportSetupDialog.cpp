/*
 * Lets the user edit the setup of a report run. The constructor fills the controls from the given
 * setup, and setup() reads them into a new one, so the caller's setup stays as it was until the
 * caller takes the result. The id of each radio button is its ReportDestination value, which
 * enableParts, accept and setup() cast back. The format box lists the renderers in the order of
 * system.renderers(), and its index finds the renderer again, so that order must not change while
 * the dialog is open. The system is kept by reference and must outlive the dialog.
 */
#include "platform/report/ui/ReportSetupDialog.h"

#include "platform/report/PrintUtil.h"
#include "platform/report/ReportRenderers.h"
#include "platform/report/ReportTexts.h"
#include "platform/ui/DialogSeam.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using ReportTexts::text;

ReportSetupDialog::ReportSetupDialog(const ReportSetup& setup, const ReportSystem& system, QWidget* parent)
    : QDialog(parent), m_system(system)
{
    setWindowTitle(system.setupTitle());
    auto* destinationBox = new QGroupBox(text("Destination"), this);
    auto* destinationLayout = new QVBoxLayout(destinationBox);
    m_destination = new QButtonGroup(this);
    const std::pair<const char*, ReportDestination> destinations[] = {{"Printer", ReportDestination::Printer},
                                                                      {"Preview", ReportDestination::Preview},
                                                                      {"File", ReportDestination::File}};
    for (const auto& [caption, destination] : destinations) {
        auto* radio = new QRadioButton(text(caption), destinationBox);
        m_destination->addButton(radio, int(destination));
        destinationLayout->addWidget(radio);
    }
    // A destination added to the enumeration needs an entry in the array above, as button()
    // returns null for an unknown id.
    m_destination->button(int(setup.destination))->setChecked(true);

    m_printer = new QComboBox(this);
    m_printer->addItems(QPrinterInfo::availablePrinterNames());
    // The box is not editable, so a name that is not in the list leaves the first printer
    // selected.
    m_printer->setCurrentText(setup.printerName.isEmpty() ? PrintUtil::DefaultPrinterName() : setup.printerName);
    m_copies = new QSpinBox(this);
    // The range must come before the value, which the spin box clamps to it: 0 copies show as 1.
    m_copies->setRange(1, 99);
    m_copies->setValue(setup.copies);
    m_format = new QComboBox(this);
    for (ReportRenderer* renderer : system.renderers())
        m_format->addItem(renderer->displayName());
    const QList<ReportRenderer*> renderers = system.renderers();
    // Without a renderer in the setup the first format stays selected. One that is not in the list
    // gives index -1, which clears the selection.
    if (setup.renderer)
        m_format->setCurrentIndex(int(renderers.indexOf(setup.renderer)));
    m_fileName = new QLineEdit(setup.fileName, this);
    auto* browseButton = new QPushButton(text("Browse..."), this);
    connect(browseButton, &QPushButton::clicked, this, &ReportSetupDialog::browse);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_fileName, 1);
    fileRow->addWidget(browseButton);

    auto* form = new QFormLayout;
    form->addRow(text("Printer"), m_printer);
    form->addRow(text("Copies"), m_copies);
    form->addRow(text("File format"), m_format);
    form->addRow(text("File name"), fileRow);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(text("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(text("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &ReportSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // idClicked comes from the user's clicks only, not from the setChecked above, hence the direct
    // call of enableParts at the end.
    connect(m_destination, &QButtonGroup::idClicked, this, &ReportSetupDialog::enableParts);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(destinationBox);
    layout->addLayout(form);
    layout->addWidget(buttons);
    enableParts();
}

// Reads the disabled controls too, so a preview run still carries the printer, copies and file
// name shown.
ReportSetup ReportSetupDialog::setup() const
{
    ReportSetup setup;
    setup.destination = ReportDestination(m_destination->checkedId());
    setup.printerName = m_printer->currentText();
    setup.copies = m_copies->value();
    setup.fileName = m_fileName->text().trimmed();
    // value() returns null when no format is selected (index -1), where at() would be out of
    // range.
    setup.renderer = m_system.renderers().value(m_format->currentIndex());
    return setup;
}

// Disabling a control keeps its content, so going from File to Printer and back brings the file
// name back.
void ReportSetupDialog::enableParts()
{
    const auto destination = ReportDestination(m_destination->checkedId());
    m_printer->setEnabled(destination == ReportDestination::Printer);
    m_copies->setEnabled(destination == ReportDestination::Printer);
    m_format->setEnabled(destination == ReportDestination::File);
    m_fileName->setEnabled(destination == ReportDestination::File);
}

void ReportSetupDialog::browse()
{
    const ReportRenderer* renderer = m_system.renderers().value(m_format->currentIndex());
    // The pattern supplies the first "*." and the join the others: the extensions htm and html
    // give "(*.htm *.html)". Without a renderer the filter stays empty.
    const QString filter = renderer ? QStringLiteral("%1 (*.%2)").arg(renderer->displayName(),
                                                                      renderer->extensions().join(QStringLiteral(" *.")))
                                    : QString();
    const QString chosen = Dialogs::instance().saveFileName(text("File name"), m_fileName->text(), filter);
    // An empty answer means that no file was chosen; the name typed before then stays.
    if (!chosen.isEmpty())
        m_fileName->setText(chosen);
}

// Returning without calling QDialog::accept keeps the dialog open for a correction. Only a file
// run needs a name, and one of blanks alone counts as missing, since setup() trims it.
void ReportSetupDialog::accept()
{
    if (ReportDestination(m_destination->checkedId()) == ReportDestination::File && m_fileName->text().trimmed().isEmpty()) {
        Dialogs::instance().showMessage(DialogKind::Warning, windowTitle(), text("Enter the name of the output file"));
        return;
    }
    QDialog::accept();
}

/*
 * Lets the user compose the company's account structure from up to five ordered components and the
 * separators between them. The constructor builds the controls and then fills them from the stored
 * structure. Each user choice is checked at once against the other lists, so the boxes hold no
 * repeats and no gaps. Preview and save both read the boxes through the same function and leave
 * building, formatting and storing of the structure to AccountChart.
 */
#include "ledger/ui/AccNameFormatForm.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "ledger/AccountChart.h"
#include "ledger/MainDm.h"
#include "ledger/ui/ChartUi.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfmAccNameFormat::TfmAccNameFormat(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmAccNameFormat"));
    setWindowTitle(QStringLiteral("Account Name Structure"));
    auto* layout = new QGridLayout(this);
    edFin = new QLineEdit(QStringLiteral("0"), this);
    edFin->setObjectName(QStringLiteral("edFin"));
    edFin->setReadOnly(true);
    layout->addWidget(new QLabel(QStringLiteral("Financial"), this), 0, 0);
    layout->addWidget(edFin, 0, 1);
    // Same order as the member assignments after the loop and as separatorBoxes(): box i stands
    // before component i + 1, so the first one follows the financial part.
    const char* const separatorNames[] = {"edFinSep", "edDepSep", "edDivSep", "edFundSep", "edJobSep"};
    std::array<QLineEdit*, 5> separators{};
    for (int i = 0; i < 5; ++i) {
        cComp[size_t(i)] = new QComboBox(this);
        cComp[size_t(i)]->setObjectName(QStringLiteral("cComp%1").arg(i + 1));
        cComp[size_t(i)]->addItems({QStringLiteral("Not defined"), QStringLiteral("Department"), QStringLiteral("Division"),
                                    QStringLiteral("Fund"), QStringLiteral("Job"), QStringLiteral("Cost")});
        separators[size_t(i)] = new QLineEdit(QStringLiteral("-"), this);
        separators[size_t(i)]->setObjectName(QString::fromLatin1(separatorNames[i]));
        separators[size_t(i)]->setMaxLength(1);
        layout->addWidget(new QLabel(QStringLiteral("Separator"), this), i + 1, 0);
        layout->addWidget(separators[size_t(i)], i + 1, 1);
        layout->addWidget(new QLabel(QStringLiteral("Component %1").arg(i + 1), this), i + 1, 2);
        layout->addWidget(cComp[size_t(i)], i + 1, 3);
        // activated fires for a choice made by the user and not for setCurrentIndex(), so load()
        // and cCompChange() can set the lists without starting this handler again.
        connect(cComp[size_t(i)], &QComboBox::activated, this, [this, i] { cCompChange(i); });
    }
    edFinSep = separators[0];
    edDepSep = separators[1];
    edDivSep = separators[2];
    edFundSep = separators[3];
    edJobSep = separators[4];
    lblCurFormat = new QLabel(this);
    lblNewFormat = new QLabel(this);
    layout->addWidget(new QLabel(QStringLiteral("Current Format:"), this), 6, 0);
    layout->addWidget(lblCurFormat, 6, 1, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("New Account Format:"), this), 7, 0);
    layout->addWidget(lblNewFormat, 7, 1, 1, 3);
    Button1 = namedButton(this, "Button1", "Show account name new format");
    btnSave = namedButton(this, "btnSave", "&Save");
    btnCancel = namedButton(this, "btnCancel", "Cancel");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons, 8, 0, 1, 4);
    connect(Button1, &QPushButton::clicked, this, [this] { runFormAction([this] { Button1Click(); }); });
    connect(btnSave, &QPushButton::clicked, this, [this] { runFormAction([this] { btnSaveClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because it writes into the lists, the separator box and the format label made
    // above.
    load();
}

std::array<QLineEdit*, 5> TfmAccNameFormat::separatorBoxes() const
{
    return {edFinSep, edDepSep, edDivSep, edFundSep, edJobSep};
}

void TfmAccNameFormat::load()
{
    const QString structure = AccountChart::CompanyStructure();
    ClientDataSet& company = *dmMis->cdsCompany;
    // A closed or empty company row is treated like an empty separator field.
    QString separators = company.active() && !company.isEmpty()
                             ? company.fieldByName(QStringLiteral("COMPONENT_SEPERATOR")).asString()
                             : QString();
    // The character 0 stands for no separator, so this default means none in any of the five
    // places. It also guarantees that at(0) below has a character to read.
    if (separators.isEmpty())
        separators = QStringLiteral("00000");
    edFinSep->setText(separators.at(0) == u'0' ? QString() : QString(separators.at(0)));
    for (QComboBox* list : cComp)
        list->setCurrentIndex(0);
    // Each character of the structure is the index of a list entry. For "120" the first list shows
    // Department (1), the second Division (2), and the 0 ends the loop with the rest left at "Not
    // defined".
    for (int i = 0; i < 5 && i < structure.size(); ++i) {
        const int code = structure.at(i).digitValue();
        // digitValue() gives -1 for a character that is not a digit, so such a character ends the
        // structure just as 0 does. The upper limit is the last index of the lists.
        if (code <= 0 || code > 5)
            break;
        cComp[size_t(i)]->setCurrentIndex(code);
    }
    lblCurFormat->setText(AccountChart::FormatText(structure, separators));
}

void TfmAccNameFormat::cCompChange(int i)
{
    // Taken once before the loop, so the comparison goes on with the user's choice even after the
    // list itself has been reset.
    const int choice = cComp[size_t(i)]->currentIndex();
    // The list just changed gives way, not the one that held the component first. With lists
    // 1,2,3,0,0, changing the second to 1 resets it to 0, and the pass below then clears the 3
    // behind it, leaving 1,0,0,0,0.
    for (int other = 0; other < 5; ++other)
        if (other != i && choice > 0 && cComp[size_t(other)]->currentIndex() == choice)
            cComp[size_t(i)]->setCurrentIndex(0);
    // A "Not defined" ends the structure.
    bool ended = false;
    for (QComboBox* list : cComp) {
        if (ended)
            list->setCurrentIndex(0);
        else if (list->currentIndex() == 0)
            ended = true;
    }
}

std::pair<QString, QString> TfmAccNameFormat::NewStructure() const
{
    std::array<int, 5> lists{};
    std::array<QString, 5> separators;
    for (int i = 0; i < 5; ++i) {
        lists[size_t(i)] = cComp[size_t(i)]->currentIndex();
        separators[size_t(i)] = separatorBoxes()[size_t(i)]->text();
    }
    // Lists and separators go in with matching positions, separator i belonging to component i. An
    // empty box is passed on as an empty string.
    return AccountChart::BuildStructure(lists, separators);
}

void TfmAccNameFormat::Button1Click()
{
    const auto [structure, separators] = NewStructure();
    lblNewFormat->setText(AccountChart::FormatText(structure, separators));
}

void TfmAccNameFormat::btnSaveClick()
{
    // Refreshes the preview first, so that the new format is on screen while the question is
    // asked.
    Button1Click();
    const auto [structure, separators] = NewStructure();
    if (Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Sure to save the new account structure")))
        == DialogAnswer::Yes)
        AccountChart::SaveStructure(structure, separators);
    accept();
}

/*
 * Shows the entries of one bank in a read-only grid and supplies the bank chooser and exit that
 * the reconciliation screen uses too. The chooser keeps a BANK_ID behind each name;
 * LocateChosenBank moves the shared bank list to it, and the book is then opened or refreshed to
 * follow that row. The move must therefore come before the reload.
 */
#include "banking/ui/BankBookFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/GridColumns.h"
#include "sales/ui/SalesUi.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/MainAccForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace BankFrames {
namespace {
constexpr int BankListCommand = 29;
}

QComboBox* BankChooser(QWidget* parent)
{
    auto* chooser = new QComboBox(parent);
    chooser->setObjectName(QStringLiteral("dbluBank"));
    chooser->setMinimumContentsLength(24);
    ClientDataSet& banks = dmMain->cdsBanks->opened();
    const Field& name = banks.fieldByName(QStringLiteral("NAME"));
    const Field& key = banks.fieldByName(QStringLiteral("BANK_ID"));
    // Reads by record number, counted from 1, without moving the bank list, because
    // ShowCurrentBank still needs its current row. The names are copied once, so a bank added
    // later does not show up in an existing chooser.
    for (int recNo = 1; recNo <= banks.recordCount(); ++recNo)
        chooser->addItem(banks.valueAt(recNo, name).toString(), banks.valueAt(recNo, key));
    return chooser;
}

bool ShowCurrentBank(QComboBox* chooser)
{
    if (chooser->count() == 0)
        return false;
    // findData answers -1 for a bank the chooser does not hold. The first entry is taken then, and
    // the closing locate brings the bank list into line with it.
    const int current = chooser->findData(dmMain->cdsBanks->fieldByName(QStringLiteral("BANK_ID")).value());
    chooser->setCurrentIndex(current >= 0 ? current : 0);
    return LocateChosenBank(chooser);
}

bool LocateChosenBank(QComboBox* chooser)
{
    // With no entry selected currentData is an invalid QVariant, so the bank list stays where it
    // is.
    const QVariant bank = chooser->currentData();
    return bank.isValid() && dmMain->cdsBanks->locate(QStringLiteral("BANK_ID"), bank);
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

void Leave(QWidget* frame)
{
    // fmMainAcc is tested first because the frame may be shown while there is no workbook.
    const bool fromBankList = fmMainAcc && FrameRegistry::ClassOf(fmMainAcc->MainFrame) == QLatin1String("TfrBanks");
    SalesUi::SendBackCommand(frame, fromBankList ? BankListCommand : SalesUi::CloseFramesCommand);
}
}

TfrBankBook::TfrBankBook(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frBankBook"));
    dbluBank = BankFrames::BankChooser(this);
    Button1 = BankFrames::Button(this, "Button1", "&Close");
    ClientDataSet& book = *dmMain->cdsBankBook;
    m_source = new DataSource(&book, this);
    ItemsGrid = new DBGrid(this);
    ItemsGrid->setObjectName(QStringLiteral("ItemsGrid"));
    ItemsGrid->setDataSource(m_source);
    ItemsGrid->setReadOnly(true);
    ItemsGrid->setOptions(DBGrid::Option::RowSelect | DBGrid::Option::Titles);
    for (const auto& [field, title] : {std::pair("AMOUNT", "Amount"), std::pair("CHECK_DATE", "Date"), std::pair("Reference", "Check no"),
                                       std::pair("DESCRIPTION", "Description"), std::pair("VOUCHER_ID", "Voucher"),
                                       std::pair("PERIOD", "Period")})
        ItemsGrid->columns().add(QString::fromLatin1(field)).setTitle(QString::fromLatin1(title));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Bank"), this));
    top->addWidget(dbluBank);
    top->addStretch();
    top->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ItemsGrid, 1);
    // activated comes from the user's choice and not from setCurrentIndex, so the constructor has
    // to load the first book itself.
    connect(dbluBank, &QComboBox::activated, this, [this] { runFormAction([this] { dbluBankClick(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { runFormAction([this] { Button1Click(); }); });
    if (BankFrames::ShowCurrentBank(dbluBank))
        book.active() ? book.refresh() : book.open();
    // Comes after the controls are built, so that the switch finds them.
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

void TfrBankBook::dbluBankClick()
{
    if (!BankFrames::LocateChosenBank(dbluBank))
        return;
    ClientDataSet& book = *dmMain->cdsBankBook;
    book.active() ? book.refresh() : book.open();
}

void TfrBankBook::Button1Click()
{
    BankFrames::Leave(this);
}

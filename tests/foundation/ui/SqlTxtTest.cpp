/*
 * Checks the import of tab-separated text into a master and a detail dataset, first through
 * SqlTxtImport alone and then through its form. The first line names the master fields, and an
 * empty line separates their records from the detail names and records. The datasets are defined
 * beforehand with the fields the text will name. In the form tests the text goes into the memo, a
 * button runs the import, and the datasets, field list and preview grids are read afterwards.
 */
#include "foundation/SqlTxtImport.h"
#include "foundation/Translate.h"
#include "foundation/ui/SqlTxtForm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"

#include <QButtonGroup>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// The voucher and item datasets as the voucher screen gives them.
void defineVouchers(ClientDataSet& vouchers, ClientDataSet& items)
{
    const std::pair<const char*, FieldType> voucherFields[] = {
        {"VOUCHER_ID", FieldType::LargeInt}, {"DESCRIPTION", FieldType::String}, {"PERIOD", FieldType::Date},
        {"FISCAL_YEAR", FieldType::Date}, {"ENTERED_ON", FieldType::Date}, {"ALLOCATIONAL_GL_TRANS_ID", FieldType::LargeInt},
        {"REVERSAL_GL_TRANS_ID", FieldType::LargeInt}, {"LEDGER_ID", FieldType::SmallInt},
        {"CLASS_ID", FieldType::SmallInt}, {"SOURCE_KEY", FieldType::LargeInt}, {"CREDIT_AMOUNT", FieldType::Money},
        {"DEBIT_AMOUNT", FieldType::Money}, {"EMPLOYEE_ID", FieldType::Integer}, {"ORIGINATOR", FieldType::Integer},
        {"BRANCH_ID", FieldType::SmallInt}, {"BR_DEP_ID", FieldType::SmallInt}, {"BR_DIV_ID", FieldType::SmallInt},
        {"PERIOD_NO", FieldType::SmallInt}, {"SUB_LEDGER", FieldType::SmallInt}, {"AUTO_REVERSE", FieldType::SmallInt},
        {"POSTED", FieldType::SmallInt}, {"IMPORTED", FieldType::SmallInt}};
    // Text fields alone get a length, 100; the other types are added with size 0.
    for (const auto& [name, type] : voucherFields)
        vouchers.fieldDefs().add(QString::fromLatin1(name), type, type == FieldType::String ? 100 : 0);
    vouchers.createDataSet();
    const std::pair<const char*, FieldType> itemFields[] = {{"VOUCHER_ID", FieldType::LargeInt},
                                                            {"ITEM_NO", FieldType::SmallInt},
                                                            {"ACCOUNT_ID", FieldType::LargeInt},
                                                            {"AMOUNT", FieldType::Money}};
    for (const auto& [name, type] : itemFields)
        items.fieldDefs().add(QString::fromLatin1(name), type);
    items.createDataSet();
}

void defineSimple(ClientDataSet& data, const QStringList& names)
{
    for (const QString& name : names)
        data.fieldDefs().add(name, name == u"WHEN"_s ? FieldType::Date : FieldType::String, 20);
    data.createDataSet();
}

class SqlTxtTest : public ::testing::Test {
protected:
    void SetUp() override { home.startProgram(home.installedExe()); }
    void TearDown() override { home.endTranslation(); }

    FoundationTestHome home;
};
}

TEST_F(SqlTxtTest, TheSampleReadsIntoVouchersAndItemsWithItsDatesConverted)
{
    ClientDataSet vouchers, items;
    defineVouchers(vouchers, items);
    SqlTxtImport::Process(SqlTxtImport::SampleText(), vouchers, items, {});
    EXPECT_EQ(vouchers.recordCount(), 3);
    EXPECT_EQ(items.recordCount(), 6);
    vouchers.first();
    EXPECT_EQ(vouchers.fieldByName(u"PERIOD"_s).asDate(), QDate(2019, 11, 30));
    EXPECT_EQ(vouchers.fieldByName(u"ENTERED_ON"_s).asDate(), QDate(2019, 11, 30));
    EXPECT_TRUE(vouchers.fieldByName(u"ALLOCATIONAL_GL_TRANS_ID"_s).isNull()); // "[null]"
    // The "[null]" before it must still take up its column; if it were skipped, the values after
    // it would land one field too early.
    EXPECT_EQ(vouchers.fieldByName(u"LEDGER_ID"_s).asInteger(), 1);            // its place kept
    items.last();
    EXPECT_EQ(items.fieldByName(u"AMOUNT"_s).asMoney(), Money::fromRaw(-125000));
}

TEST_F(SqlTxtTest, EmptyLinesDecideWhereTheDetailNamesAndRecordsAre)
{
    // The lines up to the first empty one are master lines, the line after it gives the detail
    // names, and the rest are detail records. A text that ends in a line break splits into an
    // empty last line, so the second layout has a separator with nothing behind it: one master and
    // no detail names.
    const struct {
        const char* layout;
        QString text;
        int masters;
        QStringList detailNames;
        int details;
    } cases[] = {
        {"no empty line", u"A\tB\n1\t2\n3\t4"_s, 2, {}, 0},
        {"empty line last", u"A\tB\n1\t2\n"_s, 1, {}, 0},
        {"empty line next to last", u"A\tB\n1\t2\n\nC"_s, 1, {u"C"_s}, 0},
        {"details after the empty line", u"A\tB\n1\t2\n\nC\nx\ny"_s, 1, {u"C"_s}, 2},
    };
    for (const auto& c : cases) {
        ClientDataSet master, detail;
        defineSimple(master, {u"A"_s, u"B"_s});
        defineSimple(detail, {u"C"_s});
        // FieldNames takes the text already cut into lines, while Process takes it whole.
        EXPECT_EQ(SqlTxtImport::FieldNames(c.text.split(u'\n')).Detail, c.detailNames) << c.layout;
        SqlTxtImport::Process(c.text, master, detail, {});
        EXPECT_EQ(master.recordCount(), c.masters) << c.layout;
        EXPECT_EQ(detail.recordCount(), c.details) << c.layout;
    }
}

TEST_F(SqlTxtTest, ProcessAddsEachTimeAndAFailureUndoesOnlyItsOwnRun)
{
    TfmSqlTxt form;
    defineSimple(*form.cdsMaster, {u"NAME"_s, u"CITY"_s, u"WHEN"_s});
    defineSimple(*form.cdsDetail, {u"NOTE"_s});
    form.show();
    form.Memo1->setPlainText(u"NAME\tCITY\tWHEN\nRana\tAmman\t01.02.2024\n\nNOTE\nfirst"_s);
    QPushButton* process = form.findChild<QPushButton*>(u"Button3"_s);
    process->click();
    // A second run of the same text adds to the first: two masters and two details. The field list
    // is rebuilt, though, and still counts 3 + 1 = 4 names.
    process->click();
    EXPECT_EQ(form.cdsMaster->recordCount(), 2);
    EXPECT_EQ(form.cdsDetail->recordCount(), 2);
    EXPECT_EQ(form.lbFields->count(), 4);
    // The text 01.02.2024 is read with the day first, as 1 February.
    EXPECT_EQ(form.cdsMaster->fieldByName(u"WHEN"_s).asDate(), QDate(2024, 2, 1));

    // PRICE is not a field of the detail dataset, so this run fails although its master line is
    // good. Both counts must stay at 2, with the rows of the earlier runs kept.
    form.Memo1->setPlainText(u"NAME\tCITY\nOmar\tIrbid\n\nNOTE\tPRICE\nsecond\t9"_s);
    ScopedDialogScript script({{DialogKind::Error, u"PRICE"_s}});
    process->click();
    script->verifyFinished();
    EXPECT_EQ(form.cdsMaster->recordCount(), 2); // Omar went with the failed run
    EXPECT_EQ(form.cdsDetail->recordCount(), 2);
    EXPECT_FALSE(form.cdsMaster->locate(u"NAME"_s, u"Omar"_s));

    form.Memo1->setFocus();
    form.Memo1->setPlainText(u"A\tB\n1\t2\n3\t4\n\nC\nx"_s);
    // Leaving the memo fills the preview grids without importing. Row 0 holds the names, so two
    // master records make three rows, and the detail record "x" stands in row 1.
    form.Memo1Exit();
    EXPECT_EQ(form.sgMaster->rowCount(), 3);
    EXPECT_EQ(form.sgMaster->columnCount(), 2);
    EXPECT_EQ(form.sgDetail->rowCount(), 2);
    EXPECT_EQ(form.sgDetail->item(1, 0)->text(), u"x"_s);
    form.RadioGroup2->button(1)->click();
    EXPECT_FALSE(form.lblMasterDetail->isVisible());
    form.findChild<QPushButton*>(u"Button4"_s)->click();
    EXPECT_TRUE(form.Memo1->toPlainText().isEmpty());
}

TEST_F(SqlTxtTest, InArabicTheImportFormIsArabicRightToLeft)
{
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BIN_DIR));
    TfmSqlTxt form;
    form.show();
    EXPECT_EQ(form.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(form.windowTitle(), TranslateCaption(u"SQL source"_s));
    // Makes sure the caption really changed; otherwise the comparison above would hold for an
    // untranslated title too.
    EXPECT_NE(form.windowTitle(), u"SQL source"_s);
    EXPECT_EQ(form.findChild<QPushButton*>(u"Button3"_s)->text(), TranslateCaption(u"Process"_s));
    EXPECT_TRUE(form.Memo1->toPlainText().startsWith(u"VOUCHER_ID\t"_s)); // the sample is data
}

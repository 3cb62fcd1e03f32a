#include "inventory/ui/PartShortDetailForm.h"

#include "ledger/MainDm.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"

#include <QFormLayout>
#include <QLabel>

TfmPartShortDetail::TfmPartShortDetail(QWidget* parent) : LanguageDialog(parent)
{
    setObjectName(QStringLiteral("fmPartShortDetail"));
    setWindowTitle(QStringLiteral("Part Short Detail"));
    setModal(false);
    DataSource1 = new DataSource(dmMain->cdsInvParts, this);
    auto* form = new QFormLayout(this);
    const struct {
        const char* field;
        const char* caption;
    } rows[] = {{"PART_ID", "Part No"},   {"DESCRIPTION", "Description"}, {"PART_MAKER_ID", "Maker No"},
                {"Unit", "Unit"},         {"PART_GROUP", "Part group"},   {"LIST_PRICE", "List price"},
                {"LAST_COST", "Last cost"}, {"AVRG_COST", "Average cost"}};
    for (const auto& row : rows) {
        auto* text = new DBText(this);
        text->setObjectName(QStringLiteral("txt") + QString::fromLatin1(row.field));
        text->setDataSource(DataSource1);
        text->setDataField(QString::fromLatin1(row.field));
        form->addRow(new QLabel(QString::fromLatin1(row.caption), this), text);
    }
}

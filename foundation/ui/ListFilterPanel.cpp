/*
 * Runs the two-state Apply and Clear button of a filter panel and supplies the key combo boxes
 * such panels use. btnGoDown tells which state holds: btnGoClick flips it, and reapply acts while
 * it is set. The concrete panel builds its condition in ApplyFilter; the button and reapply both
 * reach it through runFormAction, so an application error is shown in a box.
 */
#include "foundation/ui/ListFilterPanel.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "foundation/ui/LanguageDialog.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// The two saved values are kept as references, so the variables passed in must outlive the panel,
// and Clear uses what they hold at that moment.
TListFilterPanel::TListFilterPanel(QWidget* owner, const char* name, ClientDataSet* list, const QString& savedFilter,
                                   const bool& savedFiltered)
    : QWidget(owner), m_list(list), m_savedFilter(savedFilter), m_savedFiltered(savedFiltered)
{
    setObjectName(QString::fromLatin1(name));
    btnGo = named(new QPushButton(QStringLiteral("Apply"), this), "btnGo");
    cbKeepExisting = named(new QCheckBox(QStringLiteral("Keep existing filter"), this), "cbKeepExisting");
    connect(btnGo, &QPushButton::clicked, this, [this] { runFormAction([this] { btnGoClick(); }); });
}

void TListFilterPanel::finish(QWidget* controls)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(controls, 1);
    auto* apply = new QVBoxLayout;
    apply->addWidget(btnGo);
    apply->addWidget(cbKeepExisting);
    row->addLayout(apply);
    cbKeepExisting->setEnabled(m_list && !m_list->filter().isEmpty());
    // The language is applied to the controls that exist by now, so a control added after finish
    // would miss this pass.
    if (ArabicMode) {
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
        AfterLanguageSwitch(this);
    }
}

void TListFilterPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onShow(this, event);
}

void TListFilterPanel::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QWidget::customEvent(event);
}

void TListFilterPanel::btnGoClick()
{
    if (!btnGoDown) {
        // The state is set before ApplyFilter runs, so if that throws, the next click clears.
        btnGoDown = true;
        btnGo->setText(captionText(QStringLiteral("Clear")));
        ApplyFilter(false);
        return;
    }
    btnGoDown = false;
    if (m_list) {
        m_list->setFilter(m_savedFilter);
        m_list->setFiltered(m_savedFiltered);
    }
    btnGo->setText(captionText(QStringLiteral("Apply")));
    ApplyFilter(true);
}

void TListFilterPanel::reapply()
{
    if (btnGoDown)
        runFormAction([this] { ApplyFilter(false); });
}

QComboBox* keyBox(QWidget* parent, const char* name, ClientDataSet* rows, const char* key, const char* shown)
{
    auto* box = named(new QComboBox(parent), name);
    // The null key marks the empty entry; chosenKey turns it into nullopt.
    box->addItem(QString(), QVariant());
    if (rows && rows->active()) {
        const Field& id = rows->fieldByName(QString::fromLatin1(key));
        const Field& text = rows->fieldByName(QString::fromLatin1(shown));
        for (int recNo = 1; recNo <= rows->recordCount(); ++recNo)
            box->addItem(rows->valueAt(recNo, text).toString(), rows->valueAt(recNo, id));
    }
    return box;
}

std::optional<int> chosenKey(const QComboBox* box)
{
    const QVariant id = box->currentData();
    // A row whose own key is null also reads as no choice.
    return id.isNull() ? std::nullopt : std::optional<int>(id.toInt());
}

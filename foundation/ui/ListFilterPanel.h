#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QString>
#include <QWidget>
#include <optional>

class ClientDataSet;
class QCheckBox;
class QComboBox;
class QPushButton;

// What the filter panels of a list share. "Apply" (btnGo) applies the
// panel's filter to the list (ApplyFilter(false)) and turns to "Clear"; a
// second click gives the list back the filter it had when it was opened
// (the saved filter) and then lets the panel restore it (ApplyFilter(true)).
// "Keep existing filter" joins the panel's condition with the saved filter;
// it is enabled only when the list had one. While the filter is applied,
// each change of a control applies it again (reapply()).
class TListFilterPanel : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    QPushButton* btnGo;
    QCheckBox* cbKeepExisting;
    bool btnGoDown = false;
    // The condition this panel last applied; empty when none.
    QString LocalFilter;

    void btnGoClick();
    virtual void ApplyFilter(bool Restore) = 0;

protected:
    // list: the list the panel filters (null while its module is not
    // loaded); savedFilter and savedFiltered: the list's filter and switch
    // as they were when it was opened.
    TListFilterPanel(QWidget* owner, const char* name, ClientDataSet* list, const QString& savedFilter,
                     const bool& savedFiltered);
    // Lays the panel's own controls out before the Apply column; call last
    // in the constructor of each panel.
    void finish(QWidget* controls);
    // A change of a control: applied again while the filter is applied.
    void reapply();
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    ClientDataSet* m_list;
    const QString& m_savedFilter;
    const bool& m_savedFiltered;
};

// A list of keys by a shown field: an empty first entry, then every row of
// rows (none while rows is null or closed).
QComboBox* keyBox(QWidget* parent, const char* name, ClientDataSet* rows, const char* key, const char* shown);
// The key chosen in a keyBox; none for the empty entry.
std::optional<int> chosenKey(const QComboBox* box);

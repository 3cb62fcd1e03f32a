#pragma once

#include "startup/RecordScreens.h"
#include "tests/startup/MisDmOnDatabase.h"

#include <QList>
#include <QStringList>
#include <memory>
#include <optional>

class TdmReport;

// The record utilities' windows answered as a user would: the grid window
// records what it showed, the arrangement window gives arrangement, the
// clipboard holds clipboard.
class ScriptedRecordScreens : public RecordScreens {
public:
    struct ShownGrid {
        QString caption;
        QString panelText;
        int height = 0;
        int rows = 0;
    };
    QList<ShownGrid> grids;
    // Moves the grid's dataset to the record the user chooses (1-based; 0
    // leaves it where it is).
    int chosenRecord = 0;
    std::optional<QStringList> arrangement;
    QStringList arranged;   // the items the arrangement window was given
    QString clipboard;
    int progressSteps = -1;
    int progressStepsDone = 0;
    bool progressOpen = false;

    void showGrid(ClientDataSet& records, const QString& caption, const QString& panelText, int height) override;
    std::optional<QStringList> arrangeList(const QStringList& items, const QString& caption) override;
    QString clipboardText() override { return clipboard; }
    void progressStart(int steps) override;
    void progressStep() override { ++progressStepsDone; }
    void progressEnd() override { progressOpen = false; }
};

// A field of the current record as text, and the values of one field in
// the order the dataset shows its rows.
QString text(ClientDataSet* dataSet, const char* field);
QStringList column(ClientDataSet* dataSet, const char* field);

// The first two data modules on a fresh company book (the schema, no
// rows), connected as the database administrator, with the record screens
// answered from a script. dmMis and dmReport point at them while it lives.
class ListsBook {
public:
    explicit ListsBook(TestDatabase::Where where = TestDatabase::Where::Embedded);
    ~ListsBook();

    TdmMis& mis() { return fixture.dm(); }
    TdmReport& report() { return *m_report; }
    DbConnection& conn();
    QString dataFolder() const;
    // Runs statements on the book with a connection of its own.
    void execute(const QStringList& statements);

    MisDmOnDatabase fixture;
    ScriptedRecordScreens* screens;

private:
    std::unique_ptr<TdmReport> m_report;
    std::unique_ptr<RecordScreens> m_previous;
};

#pragma once

#include <QDialog>
#include <QDockWidget>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QMainWindow;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfmMainReport;

// The report list of the report book, docked at its left: the tree of
// report groups and items, the names of the reports of the group's report
// project, and the folder the report files are read from (the database
// administrator's choice; empty: the reports folder).
class TfmDocMainRep : public QDockWidget {
    Q_OBJECT
public:
    explicit TfmDocMainRep(TfmMainReport* Book);

    QTreeWidget* tvReport;
    QListWidget* ListBox1;
    QLabel* Label1;
    QLineEdit* Edit1;
    // Saves the figures of the report shown as a workbook.
    QPushButton* btnExport;

    int SelectedMajorNode = 0;
    QString ReportPath;
    QTreeWidgetItem* ActiveNode = nullptr;

    // The group's number of a node, and an item's number (0 for a group).
    static int GroupOf(const QTreeWidgetItem* Node);
    static int ItemOf(const QTreeWidgetItem* Node);
    // The node of a group, or of an item of a group.
    QTreeWidgetItem* Node(int Group, int Item = 0) const;

    void SelectReportGroup(int Group);
    // "Export to spreadsheet": asks for the file and prints the report
    // shown, as its Print button does, into that workbook as its table of
    // figures; without a report that prints, it says so.
    void ExportReport();
    // Enables the active node again and forgets it.
    void ReleaseActiveNode();

private:
    void buildTree();
    void nodeClicked(QTreeWidgetItem* Node);
    void openGroupProject(const QString& Family);
    void takePath();

    TfmMainReport* m_book;
};

// The report book: the report list docked at the left and one report frame
// at a time at the right, chosen by a report code.
class TfmMainReport : public QDialog {
    Q_OBJECT
public:
    explicit TfmMainReport(QWidget* Parent = nullptr);

    QMainWindow* pnlDock;
    QWidget* pnlFrameParent;
    TfmDocMainRep* DockForm = nullptr;
    QWidget* CurFrame = nullptr;

    // Shows the frame of a report code when the user may see it; false when
    // nothing new is shown (refused, the current frame would not close, the
    // frame could not be made, or a code without a frame).
    bool ShowReportFrame(int Code);
    bool CloseCurrentFrame();
    // Shows the book modally when the user may open it.
    void Execute();

protected:
    void showEvent(QShowEvent* Event) override;
    // A member's frame command (HANDLE_FRAME_COMMAND, sent as to the
    // workbook) shows the member it names in the book.
    void customEvent(QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    // Escape closes the book as the close box does.
    void reject() override;

private:
    // Closes the frame shown; false, with the user told, when it refuses.
    bool mayClose();
    void growTo(const QSize& FrameSize);
};

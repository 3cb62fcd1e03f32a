#pragma once

#include <QMainWindow>

// The main window: the first form of the program and its main window. An
// empty shell for now; its modules, company books and language actions
// come with the shell's own work.
class TfmJcMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfmJcMain(QWidget* parent = nullptr);
    ~TfmJcMain() override;

    // The creation work: nothing while start-up is being stopped.
    void FormCreate();
    // Lays the window out right to left and translates its texts.
    void actArabicExecute();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    bool m_arabicShown = false;
};

extern TfmJcMain* fmJcMain;

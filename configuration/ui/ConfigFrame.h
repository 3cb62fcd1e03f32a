#pragma once

#include "foundation/ui/BaseFrameUnit.h"

#include <QList>

class AppError;
class QPushButton;
class QTabWidget;
namespace ConfigHost {
struct Changes;
struct OperatingChange;
}

// A page of the configuration host. It keeps what it shows until Save or
// Cancel, so a page left for another one is still asked about at close.
// Changed compares the controls with the saved values; AddChanges gives
// what its Save writes (false, after saying why, when it cannot be saved).
class TConfigPage : public TBaseFrame {
    Q_OBJECT

public:
    TConfigPage(QWidget* owner, const QString& pageName);

    virtual bool Changed() = 0;
    virtual bool AddChanges(ConfigHost::Changes& changes) = 0;
    // After a save: the shown values are the saved ones.
    virtual void Saved() {}
    // Puts the saved values back.
    virtual void Cancel() = 0;

    // -1 nothing changed, 0 dropped, 1 saved, 2 stay. With Save true the
    // changes are saved without a question.
    int OkToClose(bool Save);
    // Writes the page's changes; false, after showing why, when not saved.
    bool SaveChanges();

    // "Changes are not saved for "<name>", Save changes?"
    QString PageName;
    QPushButton* btnSave;
    QPushButton* btnCancel;

protected:
    // Save and Cancel below the page's own controls.
    QWidget* buttonRow();
    void setButtons();
};

// Shows a failure of a configuration step in the user's language.
void ShowConfigFailure(const AppError& error);

// Saves the changes of the pages together: all or nothing. False, after
// showing why, when nothing was saved.
bool SaveConfigPages(const QList<TConfigPage*>& pages);

// The configuration host: Application, Periods, Company, Operating and
// DataBase, each page made when its tab is first shown. The page shown
// gives the window its help topic (the help index row of its name).
class TFrConfig : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int FrameWi MEMBER FrameWi)
    Q_PROPERTY(int FrameHi MEMBER FrameHi)

public:
    explicit TFrConfig(QWidget* owner);

    // The close question: the first changed page asks; Yes saves every
    // changed page at once, No drops them all, Cancel keeps the host.
    Q_INVOKABLE bool OkToClose();

    QTabWidget* PageControl1;
    int FrameWi = 900;
    int FrameHi = 620;

    // The page of a tab, made on its first show (null before).
    QWidget* Page(int index) const;

private:
    void TabSheetShow(int index);
    QList<QWidget*> m_pages;
};

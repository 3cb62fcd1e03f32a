#pragma once

#include <QFlags>
#include <QWidget>
#include <functional>
#include <memory>

class DataSource;
class QToolButton;

// A row of buttons that move through and edit a data source's dataset.
// Each button is enabled when its action makes sense: First and Prior away
// from the first record, Next and Last away from the last, Insert and
// Delete on a writable dataset (Delete with a record), Edit while browsing
// it, Post and Cancel while editing or inserting, Refresh on an active one.
// Delete asks "Delete record?" through the dialog seam unless confirmDelete
// is off. A failing action is shown through the dialog seam.
class DBNavigator : public QWidget {
    Q_OBJECT
public:
    enum class Button {
        First = 0x1, Prior = 0x2, Next = 0x4, Last = 0x8, Insert = 0x10,
        Delete = 0x20, Edit = 0x40, Post = 0x80, Cancel = 0x100, Refresh = 0x200,
    };
    Q_DECLARE_FLAGS(Buttons, Button)

    explicit DBNavigator(QWidget* parent = nullptr);
    ~DBNavigator() override;

    DataSource* dataSource() const;
    void setDataSource(DataSource* source);
    // All buttons by default.
    Buttons visibleButtons() const;
    void setVisibleButtons(Buttons buttons);
    bool confirmDelete() const;
    void setConfirmDelete(bool confirm);
    QToolButton* button(Button which) const;
    // Runs the button's action as a click does.
    void btnClick(Button which);

    // Before a button's action; throwing AbortError stops it.
    std::function<void(DBNavigator&, Button)> beforeAction;
    // After a button's action went through.
    std::function<void(DBNavigator&, Button)> onClick;

protected:
    void changeEvent(QEvent* event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DBNavigator::Buttons)

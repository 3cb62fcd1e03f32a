#pragma once

#include <QFile>
#include <QHash>
#include <QRect>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

class QWidget;

// The road steps the driver plugin walks inside the real program: each step
// waits for what it needs to be on the screen, then sends real input (mouse
// clicks at a widget's centre, keys to the widget with the focus) through
// QTest. A step names widgets by their visible text (several spellings
// separated by '|', the English text and its Arabic one) or object name;
// "<kept>" names the text kept last (keep).
//
// One step a line, its words separated by tabs:
//   window  <names>              a window of that object name, class or title is shown
//   click   <texts>              a button (a standard one also by its English name:
//                                OK, Yes, No, Cancel), tab, menu or tool bar entry
//   item    <texts>              an item of a list, tree or grid (one click)
//   open    <texts>              the same item, double-clicked
//   menu    <texts>              the same item, right-clicked (its pop-up menu)
//   drag    <texts>  <to>        the item dragged with the mouse onto the item
//                                showing <to>, or the middle of the list of that name
//   field   <name or label>      a click into an input field, its text selected
//   press   <name or label>      a click into an input field or grid
//   type    <text>               typed into the focus ("<kept>": the text kept last)
//   keep    <texts>              the words after the last ": " of a visible text that
//                                holds the text (a value the program shows once), kept
//   key     <key>                one key (a QKeySequence text: Return, Tab, Down, F2)
//   pick    <name or label>      <item texts>: a drop-down list opened and an item clicked
//   row     <texts>              the row of the pick list shown that holds the text
//   cell    <grid>  <row>  <column titles>: a click into a grid's cell (row from 1;
//                                "last" the last row)
//   cell2   <grid>  <row>  <column titles>: a double click on a grid's cell
//   expect  <texts>              some visible text is that (a message contains it)
//   absent  <texts>              no visible text is that
//   disabled <texts>             a button showing the text is shown, and disabled
//   moving                       a panel's picture of the window animation is shown
//   see     <grid>  [<as>]       the grid's shown titles and rows written to the log
//                                (under the name <as> when given)
//   value   <name or label>  [<as>]  the field's shown text written to the log
//   latin   <window>             the window's visible texts holding Latin letters, to the log
//   title   <window>  <texts>    the window (object name, class or title) shows that title
//   whole   <window>             every button of the window shows its whole text
//   own     <window>             the window is one of its own, not a dialog or tool window kept
//                                above another
//   place   <window>  [<as>]     the window's place on the screen written to the log
//   view    <grid>  [<as>]       the rows the grid shows whole and the columns it cuts (out
//                                of the view, or narrower than their title, a figure
//                                of theirs or a text the view has the room for), to the log
//   current <grid>  [<as>]       the grid's current row (from 1), whether the view shows it
//                                whole, and its cells, to the log
//   shot    <name>               a picture of the active window, <name>.png
//   answer  <texts>  <button>    from the start, whenever a modal window shows
//                                the text, its button is clicked
//   screens                      from the start, before each step and at the end, the
//                                texts with Latin letters of every window shown, to the
//                                log (each text once)
// The log gets "steps<TAB>count" first (a pick counts as two steps, an
// answer as none), "step<TAB>n<TAB>line" for each step done ("again<TAB>n" when
// its input did not reach what it was meant for and the step is looked at
// again), "done" at the end, or "fail<TAB>n<TAB>line<TAB>reason" and the
// program ends. Whenever a window's frame goes past the edge of the screen,
// "outside<TAB><window>: <frame> (<title>)". A step fails after waiting 30
// seconds (ORBLEK_DRIVER_TIMEOUT milliseconds) of the time the program takes
// input: a busy program or a loaded machine makes the walk slower, not
// failed.
class DriverSteps {
public:
    DriverSteps(const QString& stepsFile, QFile& log, const QString& shotFolder);
    bool active() const { return m_next < m_steps.size(); }
    // One look at the screen: the current step is done, waits, or fails.
    void poll();

private:
    enum class Outcome { Done, Wait };
    Outcome run(const QStringList& step);
    void write(const QString& line);
    void fail(const QString& reason);
    void shoot(QWidget* window, const QString& name) const;
    bool answerStandingQuestion();
    // The shown windows' texts with Latin letters not logged yet, to the log.
    void readScreens();
    // Writes "outside<TAB><window>: <frame> (<title>)" for each window whose
    // frame goes past the edge of its screen, once for each frame it takes.
    void reportWindowsOutside();

    QList<QStringList> m_steps;
    QList<QStringList> m_answers;
    bool m_readScreens = false;
    QSet<QString> m_screenTexts;
    int m_next = 0;
    bool m_acting = false; // a step's input is about to go out
    bool m_done = false;
    // The time the current step waited, counted while the program takes
    // input (-1: not waiting); each gap between two looks counts for at most
    // CountedGapMs.
    static constexpr qint64 CountedGapMs = 200;
    qint64 m_waited = -1;
    qint64 m_lastLook = -1;
    int m_timeoutMs = 30000;
    QPointer<QWidget> m_lastTop; // the window on top, since m_topSince and m_topLooks looks
    qint64 m_topSince = 0;
    int m_topLooks = 0;
    QString m_reason;
    QString m_kept;
    QHash<const QWidget*, QRect> m_outside;
    QFile& m_log;
    QString m_shots;
};

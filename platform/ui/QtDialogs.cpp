#include "platform/ui/QtDialogs.h"

#include "platform/core/AppError.h"
#include "platform/core/LostRace.h"
#include "platform/core/RightsRefusal.h"
#include "platform/ui/ApplicationTitle.h"
#include "platform/ui/LayoutDirection.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFont>
#include <QFontMetrics>
#include <QInputDialog>
#include <QIcon>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace {
QString captionOf(const DialogRequest& request)
{
    return request.caption.isEmpty() ? applicationTitle() : request.caption;
}

// The direction the line reads in by its first letter: a line that opens
// with a letter of the other direction, or with an isolated run, is marked
// (RIGHT-TO-LEFT or LEFT-TO-RIGHT MARK) so that it reads and stands in the
// box's direction.
bool opensInDirection(const QString& line, Qt::LayoutDirection direction)
{
    for (QChar c : line) {
        switch (c.direction()) {
        case QChar::DirL: return direction == Qt::LeftToRight;
        case QChar::DirR:
        case QChar::DirAL: return direction == Qt::RightToLeft;
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI: return false;
        default: break;
        }
    }
    return true;
}

// Right to left, a path or a Latin name in the text keeps its own order;
// every line reads in the box's direction.
QString shownText(const DialogRequest& request, Qt::LayoutDirection direction)
{
    const QString text = direction == Qt::RightToLeft ? isolateLeftToRightRuns(request.text) : request.text;
    const QChar mark = direction == Qt::RightToLeft ? QChar(0x200F) : QChar(0x200E);
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        if (!opensInDirection(line, direction))
            line.prepend(mark);
    }
    return lines.join(u'\n');
}

// Right to left, the style draws a button's text beside its icon at the
// button's edge, cut: the buttons of a right-to-left dialog show their text
// alone.
void textOnlyButtons(QWidget& dialog, Qt::LayoutDirection direction)
{
    if (direction != Qt::RightToLeft)
        return;
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        button->setIcon(QIcon());
}

// A box without an icon keeps an indent before its text (at the right,
// right to left), which left the text nearer the other edge: the box's
// margin before the text goes (the margins are the layout's left and
// right), and its margin after the text is as wide as the indent, so that
// the text stands evenly between the box's edges.
void evenMargins(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (box.icon() != QMessageBox::NoIcon || !grid)
        return;
    for (int i = 0; i < grid->count(); ++i) {
        if (const QSpacerItem* indent = grid->itemAt(i)->spacerItem()) {
            const QMargins margins = grid->contentsMargins();
            const int after = indent->sizeHint().width() + grid->horizontalSpacing();
            if (box.layoutDirection() == Qt::RightToLeft)
                grid->setContentsMargins(after, margins.top(), 0, margins.bottom());
            else
                grid->setContentsMargins(0, margins.top(), after, margins.bottom());
            return;
        }
    }
}

// The width a dialog needs for its title to show whole in the window's
// title bar, beside its icon and its buttons (the title bar's bold letters
// and about two letter heights each), up to two thirds of the screen's
// width: a box with a short text or prompt is otherwise narrower than its
// title.
int titleWidth(const QWidget& dialog)
{
    QFont bold = dialog.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int wanted = metrics.horizontalAdvance(dialog.windowTitle()) + 8 * metrics.height();
    return dialog.screen() ? std::min(wanted, dialog.screen()->availableGeometry().width() * 2 / 3) : wanted;
}

// The box sizes itself by its layout when shown, its text on one line
// where it fits: a box narrower than its title needs gets a label that much
// wider (the buttons' row may be the wider one at first, so the label grows
// until its row is what is missing).
void fitTitle(QMessageBox& box)
{
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label || !box.layout())
        return;
    label->setWordWrap(false);
    const int wanted = titleWidth(box);
    for (int pass = 0; pass < 2; ++pass) {
        box.layout()->activate();
        const int missing = wanted - box.layout()->totalMinimumSize().width();
        if (missing <= 0)
            return;
        label->setMinimumWidth(std::max(label->minimumWidth(), label->sizeHint().width()) + missing);
    }
}

// Messages and questions share one box; a self-closing box closes as if
// cancelled (a question then reads as No or Cancel).
DialogReply messageBox(const DialogRequest& request, QWidget* parent, Qt::LayoutDirection direction)
{
    QMessageBox box(parent);
    box.setLayoutDirection(direction);
    box.setWindowTitle(captionOf(request));
    box.setText(shownText(request, direction));
    switch (request.kind) {
    case DialogKind::Information: box.setIcon(QMessageBox::Information); break;
    case DialogKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case DialogKind::Error: box.setIcon(QMessageBox::Critical); break;
    case DialogKind::YesNo:
    case DialogKind::YesNoCancel: box.setIcon(QMessageBox::Question); break;
    default: break;
    }
    if (request.kind == DialogKind::YesNo)
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    else if (request.kind == DialogKind::YesNoCancel)
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    else
        box.setStandardButtons(QMessageBox::Ok);
    if (!request.checkBoxText.isEmpty())
        box.setCheckBox(new QCheckBox(request.checkBoxText));
    textOnlyButtons(box, direction);
    evenMargins(box);
    fitTitle(box);
    if (request.timeoutMs > 0)
        QTimer::singleShot(request.timeoutMs, &box, &QMessageBox::reject);

    const int button = box.exec();
    DialogReply reply;
    reply.checked = box.checkBox() && box.checkBox()->isChecked();
    if (request.kind == DialogKind::YesNo || request.kind == DialogKind::YesNoCancel) {
        reply.answer = button == QMessageBox::Yes ? DialogAnswer::Yes
                     : button == QMessageBox::No ? DialogAnswer::No
                     : DialogAnswer::Cancel;
        if (request.kind == DialogKind::YesNo && reply.answer == DialogAnswer::Cancel)
            reply.answer = DialogAnswer::No;
    }
    return reply;
}

// The offered value shows whole (a path is long), up to two thirds of the
// screen's width; a value without right-to-left letters (a path, an
// address, a number) reads left to right, also in a right-to-left dialog.
void fitValue(QInputDialog& dialog, const QString& value)
{
    auto* edit = dialog.findChild<QLineEdit*>();
    if (!edit || value.isEmpty())
        return;
    const bool rightToLeft = std::any_of(value.begin(), value.end(), [](QChar c) {
        return c.direction() == QChar::DirR || c.direction() == QChar::DirAL;
    });
    if (!rightToLeft)
        edit->setLayoutDirection(Qt::LeftToRight);
    const QFontMetrics metrics = edit->fontMetrics();
    const int wanted = metrics.horizontalAdvance(value) + 4 * metrics.averageCharWidth();
    const int most = dialog.screen() ? dialog.screen()->availableGeometry().width() * 2 / 3 : wanted;
    edit->setMinimumWidth(std::min(wanted, most));
}

// The input box's layout (made by its first size hint) sizes it by its
// contents: its line edit is made as wide as the title needs.
void fitTitle(QInputDialog& dialog)
{
    auto* edit = dialog.findChild<QLineEdit*>();
    if (!edit || !dialog.layout())
        return;
    const QMargins margins = dialog.layout()->contentsMargins();
    edit->setMinimumWidth(std::max(edit->minimumWidth(), titleWidth(dialog) - margins.left() - margins.right()));
    dialog.adjustSize();
}

DialogReply inputBox(const DialogRequest& request, QWidget* parent, Qt::LayoutDirection direction)
{
    QInputDialog dialog(parent);
    dialog.setLayoutDirection(direction);
    dialog.setWindowTitle(captionOf(request));
    dialog.setLabelText(shownText(request, direction));
    dialog.setTextValue(request.value);
    dialog.setTextEchoMode(request.kind == DialogKind::MaskedInput ? QLineEdit::Password : QLineEdit::Normal);
    if (request.kind != DialogKind::MaskedInput)
        fitValue(dialog, request.value);
    dialog.adjustSize(); // laid out now: its buttons are made
    fitTitle(dialog);
    textOnlyButtons(dialog, direction);
    if (dialog.exec() != QDialog::Accepted)
        return {DialogAnswer::Cancel, {}, false};
    return {DialogAnswer::Ok, dialog.textValue(), false};
}

DialogReply fileDialog(const DialogRequest& request, QWidget* parent, Qt::LayoutDirection direction)
{
    QFileDialog dialog(parent, captionOf(request), request.value, request.filter);
    dialog.setLayoutDirection(direction);
    // The desktop's own file dialog speaks the desktop's language; Qt's own
    // speaks Arabic through Qt's translations.
    if (direction == Qt::RightToLeft)
        dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (request.kind == DialogKind::SaveFile) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {DialogAnswer::Cancel, {}, false};
    return {DialogAnswer::Ok, dialog.selectedFiles().first(), false};
}

DialogReply printDialog(const DialogRequest& request, QWidget* parent, Qt::LayoutDirection direction)
{
    if (!request.printer)
        throw AppError(QStringLiteral("The print dialog needs a printer"));
    QPrintDialog dialog(request.printer, parent);
    dialog.setLayoutDirection(direction);
    dialog.setWindowTitle(captionOf(request));
    return {dialog.exec() == QDialog::Accepted ? DialogAnswer::Ok : DialogAnswer::Cancel, {}, false};
}
}

QtDialogs::QtDialogs(std::function<bool()> rightToLeft) : m_rightToLeft(std::move(rightToLeft)) {}

DialogReply QtDialogs::ask(const DialogRequest& request)
{
    const bool rtl = m_rightToLeft ? m_rightToLeft()
                                   : QGuiApplication::layoutDirection() == Qt::RightToLeft;
    const Qt::LayoutDirection direction = rtl ? Qt::RightToLeft : Qt::LeftToRight;
    QWidget* parent = QApplication::activeWindow();
    switch (request.kind) {
    case DialogKind::Input:
    case DialogKind::MaskedInput:
        return inputBox(request, parent, direction);
    case DialogKind::OpenFile:
    case DialogKind::SaveFile:
        return fileDialog(request, parent, direction);
    case DialogKind::Print:
        return printDialog(request, parent, direction);
    default: {
        // The last guard of the messages: the engine's words of a race lost
        // to another workstation or of a refused right never reach the
        // user, whichever road let them through; the clear message or the
        // refusal in his words does, and the words are logged.
        DialogRequest shown = request;
        shown.text = RightsRefusal::shownText(LostRace::shownText(request.text));
        return messageBox(shown, parent, direction);
    }
    }
}

/*
 * Shows a one-line calculator with two operands, a choice of operation and an answer field. Typed
 * characters in the operands are caught by the event filter and pass through CalcOperandKey, which
 * decides what is inserted; other keys go on to the line edit. The button hands both texts and the
 * checked operation to CalculatorAnswer.
 */
#include "foundation/ui/CalculatorFrame.h"

#include "foundation/Calculator.h"
#include "foundation/Translate.h"
#include "platform/ui/UserAction.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>

namespace {
QLineEdit* operand(const char* name, const char* text)
{
    // Made without a parent; adding it to the layout gives it to the frame.
    auto* edit = new QLineEdit(QString::fromLatin1(text));
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

// Keys that edit or move rather than type (backspace, arrows, shortcuts).
bool typesACharacter(const QKeyEvent& key)
{
    const QString text = key.text();
    // Backspace arrives as a control character and Delete may arrive as 0x7f, while arrows have no
    // text; all of these must still reach the line edit.
    return !text.isEmpty() && text[0].unicode() >= 0x20 && text[0].unicode() != 0x7f
        && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}
}

TfrCalcuator::TfrCalcuator(QWidget* parent)
    : QWidget(parent), m_edit1(operand("Edit1", "0")), m_edit2(operand("Edit2", "0")),
      m_edit3(operand("Edit3", "0.0")), m_operations(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("frCalcuator"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_edit1, 1);
    layout->addWidget(operationButton("sbPlus", "+", int(CalcOperation::Add)));
    layout->addWidget(operationButton("sbMinus", "-", int(CalcOperation::Subtract)));
    layout->addWidget(operationButton("sbDivide", "/", int(CalcOperation::Divide)));
    layout->addWidget(operationButton("sbMultip", "*", int(CalcOperation::Multiply)));
    layout->addWidget(m_edit2, 1);
    auto* answer = new QPushButton(QStringLiteral("Answer"));
    answer->setObjectName(QStringLiteral("BitBtn1"));
    layout->addWidget(answer);
    layout->addWidget(m_edit3, 1);
    // The group is exclusive, as is the default, so from here on one operation is always checked
    // and checkedId never returns -1.
    m_operations->button(int(CalcOperation::Add))->setChecked(true);
    m_edit1->installEventFilter(this);
    m_edit2->installEventFilter(this);
    connect(answer, &QPushButton::clicked, this, &TfrCalcuator::BitBtn1Click);
    resize(610, 37);
    // Comes last, when all the controls are already children of the frame.
    if (ArabicMode) {
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
        AfterLanguageSwitch(this);
    }
}

TfrCalcuator::~TfrCalcuator() = default;

QToolButton* TfrCalcuator::operationButton(const char* name, const char* text, int operation)
{
    auto* button = new QToolButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QString::fromLatin1(text));
    button->setCheckable(true);
    // The operation's number serves as the button's id, which BitBtn1Click casts back to
    // CalcOperation.
    m_operations->addButton(button, operation);
    return button;
}

void TfrCalcuator::BitBtn1Click()
{
    const auto operation = CalcOperation(m_operations->checkedId());
    // If CalculatorAnswer throws, setText is not reached and the previous answer stays in the
    // field.
    runUserAction([&] { m_edit3->setText(CalculatorAnswer(operation, m_edit1->text(), m_edit2->text(), locale())); });
}

// Judges a key against the text as it would be without the selection, which typing replaces. With
// "125" and the "2" selected, rest is "15" and caret 1. The caller must pass at least one
// character, as typesACharacter ensures.
bool TfrCalcuator::Edit1KeyPress(QLineEdit* edit, const QString& typed)
{
    QString rest = edit->text();
    int caret = edit->cursorPosition();
    if (edit->hasSelectedText()) {
        caret = edit->selectionStart();
        rest.remove(caret, edit->selectedText().size());
    }
    const QString insert = CalcOperandKey(typed[0], rest, caret, locale());
    // An empty result means the key is refused. Inserting it anyway would delete the selected
    // text.
    if (!insert.isEmpty())
        edit->insert(insert);
    // Reports the key as handled, so that the line edit does not insert it a second time.
    return true;
}

bool TfrCalcuator::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_edit1 || watched == m_edit2)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (typesACharacter(*key))
            return Edit1KeyPress(static_cast<QLineEdit*>(watched), key->text());
    }
    return QWidget::eventFilter(watched, event);
}

void TfrCalcuator::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QWidget::customEvent(event);
}

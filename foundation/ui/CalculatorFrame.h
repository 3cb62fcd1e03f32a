#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QWidget>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QToolButton;

// The calculator strip: a first operand (Edit1), the operation buttons
// "+" (sbPlus, down at first), "-" (sbMinus), "/" (sbDivide) and "*"
// (sbMultip), of which exactly one is down, a second operand (Edit2), the
// "Answer" button (BitBtn1) and the result (Edit3, "0.0" at first). The
// operands take digits, one decimal separator (the "." key types the
// locale's) and a leading minus; other typed characters are swallowed.
// Answer computes in four-decimal money (CalculatorAnswer, in the frame's
// locale) and shows a failure ("Can not divide by zero", an operand that is
// no number) in an error box, leaving the result as it was. A frame: it
// switches itself to the interface language when made and takes the
// language message (FormLanguage).
class TfrCalcuator : public QWidget, public FormLanguage {
    Q_OBJECT

public:
    explicit TfrCalcuator(QWidget* parent = nullptr);
    ~TfrCalcuator() override;

    void BitBtn1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    QToolButton* operationButton(const char* name, const char* text, int operation);
    bool Edit1KeyPress(QLineEdit* edit, const QString& typed);

    QLineEdit* m_edit1;
    QLineEdit* m_edit2;
    QLineEdit* m_edit3;
    QButtonGroup* m_operations;
};

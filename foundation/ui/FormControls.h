#pragma once

#include <QString>
#include <Qt>

class QDialog;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QWidget;

// Small makers of the controls the forms share, each named for tests and
// for the form language switch.

// The widget, given its object name.
template <class Widget>
Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLineEdit* namedEdit(const char* name);
// A password box: the typed characters hidden, nothing predicted or learnt.
QLineEdit* maskedEdit(const char* name);
QPushButton* namedButton(const char* name, const char* text);
QPushButton* namedButton(QWidget* parent, const char* name, const char* text);
// The dialog's closing buttons: acceptText (the default button, acceptName)
// accepts it, rejectText ("btnCancel") rejects it.
QDialogButtonBox* closingButtons(QDialog* dialog, const char* acceptText, const char* acceptName,
                                 const char* rejectText, Qt::Orientation orientation = Qt::Horizontal);

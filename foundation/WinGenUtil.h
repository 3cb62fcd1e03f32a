#pragma once

#include <QString>

class QObject;

// Operating-system helpers: a component of a data module found by name, and
// the name of this computer.

// The first object owned by module (in the order they were made) whose
// object name equals name, letter case aside; nullptr when there is none.
QObject* FindComponentByName(const QString& name, const QObject& module);
// This computer's host name.
QString GetThisComputerName();

#pragma once

// The busy state of a long operation (a save, a posting): while a BusyScope
// lives the application shows the wait cursor and isBusy() is true. Scopes
// nest; the cursor comes back when the outermost one ends, also when an
// exception leaves it. Works without a GUI application (no cursor then).
class BusyScope {
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

    static bool isBusy();

private:
    bool m_cursor;
};

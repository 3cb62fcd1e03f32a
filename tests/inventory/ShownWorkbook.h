#pragma once

#include "shell/ui/FrameRegistry.h"
#include "shell/ui/MainAccForm.h"

#include <QAction>
#include <QApplication>
#include <QString>

#include <memory>

// The accounting workbook shown while it lives, with a list frame and its
// detail frame registered, and the list opened through its module action
// as the user opens it. On its end the workbook goes, then the frames'
// registrations.
template <class List, class Detail>
class ShownWorkbook {
public:
    explicit ShownWorkbook(const char* moduleAction)
    {
        FrameRegistry::Register<List>();
        FrameRegistry::Register<Detail>();
        m_book = std::make_unique<TfmMainAcc>();
        fmMainAcc = m_book.get();
        m_book->show();
        QApplication::processEvents();
        m_book->moduleAction(QString::fromLatin1(moduleAction))->trigger();
    }
    ~ShownWorkbook()
    {
        m_book.reset();
        fmMainAcc = nullptr;
        FrameRegistry::Unregister(QString::fromLatin1(List::staticMetaObject.className()));
        FrameRegistry::Unregister(QString::fromLatin1(Detail::staticMetaObject.className()));
    }
    ShownWorkbook(const ShownWorkbook&) = delete;
    ShownWorkbook& operator=(const ShownWorkbook&) = delete;

    TfmMainAcc* operator->() const { return m_book.get(); }
    // The list and the detail frame shown, null when another is.
    List* list() const { return qobject_cast<List*>(m_book->MainFrame); }
    Detail* detail() const { return qobject_cast<Detail*>(m_book->DetailFrame); }

private:
    std::unique_ptr<TfmMainAcc> m_book;
};

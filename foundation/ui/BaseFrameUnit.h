#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QWidget>
#include <functional>
#include <type_traits>

class QTabWidget;

// What a page or window hosting a frame tells it without knowing its
// class, in this order of use:
//   FrameShown   the frame's page or host window became visible: load the
//                controls from the settings, set the lookup filters;
//   FrameHidden  the page is left or the host closes: take the values back
//                or ask to save them, clear the filters.
// A host asks a frame for it (QueryIFrame); frames without it are not told.
// Offering the interface does not give away the frame's lifetime, which
// belongs to its owner.
class IFrame {
public:
    virtual void FrameShown() = 0;
    virtual void FrameHidden() = 0;

protected:
    ~IFrame() = default;
};

// The frame's IFrame, or null when it offers none.
IFrame* QueryIFrame(QWidget* frame);

// The base of the preference and configuration frames. It is made with
// its owner (its first parent; the host then places it in a panel or on a
// page and lets it fill that) and the parent window handle of a host that
// loads frames from a shared library; in the program, which is one
// executable, the handle is kept (FParentWnd) and changes nothing.
// Each time it is shown it brings itself to the interface language (the
// form language switch) and puts the keyboard focus on its first control in
// tab order, when it can take the focus. It takes the language message.
// FrameShown and FrameHidden do nothing here; frames override them.
class TBaseFrame : public QWidget, public IFrame, public FormLanguage {
    Q_OBJECT

public:
    explicit TBaseFrame(QWidget* AOwner, WId AParentWnd = 0);
    ~TBaseFrame() override;

    WId FParentWnd;

    void FrameShown() override;
    void FrameHidden() override;

    // Sends (at once) or posts (through the event loop) a window message
    // to the window that hosts the frame: frames reach their host only so.
    qintptr SendToHost(int message, qintptr wParam = 0, qintptr lParam = 0);
    void PostToHost(int message, qintptr wParam = 0, qintptr lParam = 0);

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    void focusFirstControl();
};

// Tells the frames on the pages of a tab widget when their page is shown
// (FrameShown) or hidden (FrameHidden), as the page's show and hide events
// come: another page chosen, the window shown or closed. The frames told
// are the direct children of a page that offer IFrame. Call it once the
// pages are in place.
void TellFramesOnPages(QTabWidget* pages);

// A frame class as hosts keep one (the class a panel hosts): it makes a
// frame of the class with an owner and a parent window handle (frames
// that take no handle get none), and tells whether a frame is of the class.
struct FrameClass {
    const char* name;
    std::function<QWidget*(QWidget* owner, WId parentWnd)> create;
    std::function<bool(const QWidget* frame)> isClassOf;
};

template <class Frame>
const FrameClass& frameClassOf()
{
    static const FrameClass frameClass{
        Frame::staticMetaObject.className(),
        [](QWidget* owner, WId parentWnd) -> QWidget* {
            if constexpr (std::is_constructible_v<Frame, QWidget*, WId>)
                return new Frame(owner, parentWnd);
            else
                return new Frame(owner);
        },
        [](const QWidget* frame) { return dynamic_cast<const Frame*>(frame) != nullptr; }};
    return frameClass;
}

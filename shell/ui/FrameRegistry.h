#pragma once

#include "foundation/ui/BaseFrameUnit.h"

#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>

// The frame classes of every module, found by class name: the workbook,
// the modal host and the main window make frames by name ("TfrBankDetail")
// and never include a frame's header. Each subsystem registers its frames
// (the program's wiring does it at start); a name no subsystem has
// registered yet gives a placeholder frame that says "This module is not
// available yet".
//
// What a host needs of a frame: a constructor taking its owner (and, for a
// base frame, the parent window handle), its design size in the properties
// "FrameWi" and "FrameHi" when it has one (else its size hint), and, when it
// may hold unsaved work, OkToClose: an adapter given at registration, or an
// invokable member "bool OkToClose()" (Q_INVOKABLE). A frame that offers
// neither closes without a question.
namespace FrameRegistry {

using OkToCloseFunction = std::function<bool(QWidget* frame)>;

// Registers a frame class under its name, replacing a class of that name.
void Register(const FrameClass& frameClass, OkToCloseFunction okToClose = {});
template <class Frame>
void Register(OkToCloseFunction okToClose = {})
{
    Register(frameClassOf<Frame>(), std::move(okToClose));
}
// Drops a registration (the name gives a placeholder again).
void Unregister(const QString& name);

// The class registered under name, or the placeholder class of that name.
const FrameClass& Find(const QString& name);
bool IsRegistered(const QString& name);

// Makes a frame of the named class with its owner; the frame knows the
// name it was made under (ClassOf).
QWidget* Create(const QString& name, QWidget* owner, WId parentWnd = 0);
// The class name a frame was made under; empty for a frame made otherwise.
QString ClassOf(const QWidget* frame);
bool IsPlaceholder(const QWidget* frame);

// Whether the frame may close: its registered adapter, else its invokable
// OkToClose(), else true. Null: true.
bool OkToClose(QWidget* frame);
// Whether the frame's class was registered with its own close question
// (a page of a settings host, which keeps its edits until Save).
bool AsksBeforeClosing(QWidget* frame);
// Whether the frame offers OkToClose at all.
bool OffersOkToClose(QWidget* frame);
// The frame's design size (FrameWi, FrameHi), else its size hint.
QSize FrameSize(const QWidget* frame);

// Brings a frame made after its window switched language to the interface
// language: a frame that switches itself (FormLanguage) is left to do so
// when it is shown; any other is switched here, with its window's font.
void SwitchFrameLanguage(QWidget* frame);

}

// A frame of a module that is not built yet: one line, "This module is not
// available yet", centred. It offers no OkToClose (it holds nothing).
class TfrPlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit TfrPlaceholder(QWidget* owner);
};

// The background frame of the workbook: the program's picture, stretched to
// the panel, and nothing else.
class TfrBackGround : public QWidget {
    Q_OBJECT
public:
    explicit TfrBackGround(QWidget* owner);

protected:
    void paintEvent(QPaintEvent* event) override;
};

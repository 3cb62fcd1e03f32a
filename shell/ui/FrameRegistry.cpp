/*
 * Keeps one map from class name to frame maker and close question, and makes frames through it.
 * Create looks the name up with Find, which adds a placeholder entry for an unknown name, and then
 * writes the name on the new frame as a property. The close functions read that property back to
 * reach the entry, so a frame made elsewhere can only answer through its own invokable method.
 */
#include "shell/ui/FrameRegistry.h"

#include "foundation/Translate.h"
#include "foundation/ui/ProgramIcon.h"
#include "foundation/ui/TranslateUi.h"

#include <QIcon>
#include <QLabel>
#include <QMetaMethod>
#include <QPainter>
#include <QVBoxLayout>
#include <map>
#include <memory>

namespace {
const char* const FrameClassProperty = "frameClass";

struct Entry {
    QByteArray name;
    FrameClass frameClass;
    FrameRegistry::OkToCloseFunction okToClose;
    bool placeholder = false;
};

// Entries are held by pointer so that their address, and the name text that frameClass.name points
// to, stay put.
std::map<QString, std::unique_ptr<Entry>>& entries()
{
    static std::map<QString, std::unique_ptr<Entry>> map;
    return map;
}

bool madeAs(const QWidget* frame, const QByteArray& name)
{
    return frame && frame->property(FrameClassProperty).toByteArray() == name;
}

// The placeholder entry stays in the map, so later lookups return the same one until Register
// replaces it or Unregister drops it.
Entry& placeholderEntry(const QString& name)
{
    auto& map = entries();
    auto found = map.find(name);
    if (found != map.end())
        return *found->second;
    auto entry = std::make_unique<Entry>();
    entry->name = name.toLatin1();
    // The test captures its own copy of the name and so does not depend on the entry's lifetime.
    const QByteArray key = entry->name;
    entry->frameClass = FrameClass{nullptr, [](QWidget* owner, WId) -> QWidget* { return new TfrPlaceholder(owner); },
                                   [key](const QWidget* frame) { return madeAs(frame, key); }};
    entry->placeholder = true;
    Entry& made = *entry;
    map.emplace(name, std::move(entry));
    made.frameClass.name = made.name.constData();
    return made;
}

const Entry* registeredEntryOf(const QWidget* frame)
{
    const QString name = FrameRegistry::ClassOf(frame);
    auto found = entries().find(name);
    return found == entries().end() ? nullptr : found->second.get();
}

// Gives the method's index, or -1 when there is none or it does not return bool, the type
// OkToClose receives the answer in.
int okToCloseMethod(const QWidget* frame)
{
    const QMetaObject* meta = frame->metaObject();
    const int index = meta->indexOfMethod("OkToClose()");
    if (index < 0 || meta->method(index).returnType() != QMetaType::Bool)
        return -1;
    return index;
}
}

namespace FrameRegistry {

// Copies the name, so the caller's text need not outlive the call. Replacing an entry destroys the
// old one, and references that Find gave to it end there.
void Register(const FrameClass& frameClass, OkToCloseFunction okToClose)
{
    auto entry = std::make_unique<Entry>();
    entry->name = QByteArray(frameClass.name);
    entry->frameClass = frameClass;
    entry->okToClose = std::move(okToClose);
    Entry& made = *entry;
    entries()[QString::fromLatin1(entry->name)] = std::move(entry);
    made.frameClass.name = made.name.constData();
}

void Unregister(const QString& name)
{
    entries().erase(name);
}

const FrameClass& Find(const QString& name)
{
    auto found = entries().find(name);
    if (found != entries().end())
        return found->second->frameClass;
    return placeholderEntry(name).frameClass;
}

// An entry alone is not enough: Find on an unknown name adds one, marked as placeholder.
bool IsRegistered(const QString& name)
{
    auto found = entries().find(name);
    return found != entries().end() && !found->second->placeholder;
}

QWidget* Create(const QString& name, QWidget* owner, WId parentWnd)
{
    QWidget* frame = Find(name).create(owner, parentWnd);
    // Set only after construction, so ClassOf is still empty inside the frame's constructor.
    frame->setProperty(FrameClassProperty, name.toLatin1());
    return frame;
}

QString ClassOf(const QWidget* frame)
{
    return frame ? QString::fromLatin1(frame->property(FrameClassProperty).toByteArray()) : QString();
}

bool IsPlaceholder(const QWidget* frame)
{
    return qobject_cast<const TfrPlaceholder*>(frame) != nullptr;
}

bool AsksBeforeClosing(QWidget* frame)
{
    const Entry* entry = frame ? registeredEntryOf(frame) : nullptr;
    return entry && entry->okToClose;
}

bool OffersOkToClose(QWidget* frame)
{
    return AsksBeforeClosing(frame) || (frame && okToCloseMethod(frame) >= 0);
}

bool OkToClose(QWidget* frame)
{
    if (!frame)
        return true;
    // The entry is looked up at each call, so an adapter registered later also serves frames
    // already open.
    if (const Entry* entry = registeredEntryOf(frame); entry && entry->okToClose)
        return entry->okToClose(frame);
    const int index = okToCloseMethod(frame);
    if (index < 0)
        return true;
    bool answer = true;
    // A direct call runs before invoke returns, so the answer is filled in when it is read.
    frame->metaObject()->method(index).invoke(frame, Qt::DirectConnection, Q_RETURN_ARG(bool, answer));
    return answer;
}

QSize FrameSize(const QWidget* frame)
{
    const QVariant width = frame->property("FrameWi");
    const QVariant height = frame->property("FrameHi");
    // Both properties must be set; a width alone falls back to the size hint.
    if (width.isValid() && height.isValid())
        return {width.toInt(), height.toInt()};
    return frame->sizeHint();
}

void SwitchFrameLanguage(QWidget* frame)
{
    if (!ArabicMode || !frame || dynamic_cast<FormLanguage*>(frame))
        return;
    QString fontName;
    SwitchFormLanguage(frame, false, fontName);
}

}

TfrPlaceholder::TfrPlaceholder(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frPlaceholder"));
    auto* text = new QLabel(QStringLiteral("This module is not available yet"), this);
    text->setObjectName(QStringLiteral("lblNotAvailable"));
    text->setAlignment(Qt::AlignCenter);
    QFont font = text->font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    text->setFont(font);
    (new QVBoxLayout(this))->addWidget(text);
}

TfrBackGround::TfrBackGround(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frBackGround"));
    // Without this Qt would not fill the widget with the white set below before paintEvent draws.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
}

void TfrBackGround::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The square takes three quarters of the shorter side, centred: 800 by 600 gives side 450 at
    // (175, 75).
    const int side = std::min(width(), height()) * 3 / 4;
    const QRect picture((width() - side) / 2, (height() - side) / 2, side, side);
    ProgramIcon().paint(&painter, picture);
}

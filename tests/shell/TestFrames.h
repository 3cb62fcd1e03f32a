#pragma once

#include "foundation/ui/BaseFrameUnit.h"

#include <QPushButton>
#include <QTabWidget>
#include <QWidget>
#include <functional>

// Frames that stand for the modules' frames in the shell's tests: they
// record what their host asks of them and run a step when first shown.
class TestFrame : public QWidget {
    Q_OBJECT
public:
    explicit TestFrame(QWidget* owner) : QWidget(owner)
    {
        setProperty("FrameWi", 400);
        setProperty("FrameHi", 300);
        PageControl1 = new QTabWidget(this);
        PageControl1->setObjectName(QStringLiteral("PageControl1"));
        PageControl1->addTab(new QWidget, QStringLiteral("First"));
        PageControl1->addTab(new QWidget, QStringLiteral("Second"));
        button = new QPushButton(QStringLiteral("Back"), this);
        connect(button, &QPushButton::clicked, this, [this] {
            if (onClick)
                onClick(*this);
            ++clicksDone; // the frame still runs after its command
        });
    }

    // Unsaved work: OkToClose answers false while it is set.
    Q_INVOKABLE bool OkToClose()
    {
        ++asked;
        return !dirty;
    }

    QTabWidget* PageControl1;
    QPushButton* button;
    bool dirty = false;
    int asked = 0;
    int clicksDone = 0;
    std::function<void(TestFrame&)> onClick;
    // Runs once, from the event loop, after the frame was first shown.
    static inline std::function<void(TestFrame&)> whenShown;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
};

// A document frame's stand-in: it says whether the document it shows is
// posted, and when that changes.
class TestDocumentFrame : public TestFrame {
    Q_OBJECT
    Q_PROPERTY(bool PostedShown READ PostedShown NOTIFY PostedShownChanged)
public:
    explicit TestDocumentFrame(QWidget* owner) : TestFrame(owner), posted(postedWhenMade) {}
    bool PostedShown() const { return posted; }
    void setPosted(bool shown)
    {
        posted = shown;
        emit PostedShownChanged();
    }
    static inline bool postedWhenMade = false;

signals:
    void PostedShownChanged();

private:
    bool posted;
};

// A frame that offers IFrame (and OkToClose, which a host must not ask).
class TestIFrame : public TBaseFrame {
    Q_OBJECT
public:
    explicit TestIFrame(QWidget* owner, WId parentWnd = 0) : TBaseFrame(owner, parentWnd) {}
    Q_INVOKABLE bool OkToClose()
    {
        ++asked;
        return false;
    }
    void FrameShown() override { ++shown; }
    void FrameHidden() override { ++hidden; }
    int asked = 0;
    int shown = 0;
    int hidden = 0;
};

// Registers TestFrame under a module frame's name.
void registerTestFrame(const char* name);
// Registers TestDocumentFrame under a document frame's name.
void registerTestDocumentFrame(const char* name);

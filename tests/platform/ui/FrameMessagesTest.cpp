/*
 * Checks that frame messages travel as Qt events: sendFrameMessage() delivers at once and returns
 * the handler's result, while postFrameMessage() queues until events are processed. Host is the
 * receiving end and writes down the number and parameters of each frame message, and the tests
 * read that list back.
 */
#include "platform/core/AppError.h"
#include "platform/ui/FrameMessages.h"

#include <QCoreApplication>
#include <QObject>
#include <gtest/gtest.h>

namespace {
struct Received {
    int message;
    qintptr wParam;
    qintptr lParam;
};

// A host window's message handling, reduced to what the tests look at.
class Host : public QObject {
public:
    QList<Received> received;

protected:
    void customEvent(QEvent* event) override
    {
        if (FrameMessageEvent* m = asFrameMessage(event)) {
            received.append({m->message(), m->wParam(), m->lParam()});
            // The answer is made of both parameters, so 40 and 7 give 4007 and swapped ones would
            // show; other messages get no result set.
            if (m->message() == HANDLE_FRAME_COMMAND)
                m->setResult(m->wParam() * 100 + m->lParam());
        }
    }
};
}

TEST(FrameMessages, SentMessageArrivesAtOnceWithItsResult)
{
    Host host;
    EXPECT_EQ(sendFrameMessage(&host, HANDLE_FRAME_COMMAND, 40, 7), 4007);
    EXPECT_EQ(sendFrameMessage(&host, UPDATE_REC_INFO_BAR, 1, 1), 0);   // unanswered: 0
    ASSERT_EQ(host.received.size(), 2);
    // The numbers are written out, so a changed constant fails here.
    EXPECT_EQ(host.received[0].message, 1524);
    EXPECT_EQ(host.received[1].message, 1525);
    EXPECT_EQ(host.received[1].lParam, 1);
}

TEST(FrameMessages, PostedMessageArrivesWhenTheLoopRuns)
{
    Host host;
    postFrameMessage(&host, CLOSE_FORM_BY_FRAME, 1);
    postFrameMessage(&host, RESET_FORM_LANGUAGE, 2);
    // Posting alone handles nothing; processEvents() then delivers both in the order posted.
    EXPECT_TRUE(host.received.isEmpty());
    QCoreApplication::processEvents();
    ASSERT_EQ(host.received.size(), 2);
    EXPECT_EQ(host.received[0].message, 1128);
    EXPECT_EQ(host.received[0].wParam, 1);
    EXPECT_EQ(host.received[1].message, 1124);
    EXPECT_EQ(host.received[1].wParam, 2);
}

TEST(FrameMessages, EventTypesFollowTheMessageNumbers)
{
    EXPECT_EQ(FrameMessageEvent::eventType(HANDLE_JOBCOST_COMMAND), QEvent::User + 1724);
    EXPECT_EQ(FrameMessageEvent::eventType(PAY_CONFIG_ACTION), QEvent::User + 1634);
    // One below WM_USER is out of range and throws instead of giving a type.
    EXPECT_THROW(FrameMessageEvent::eventType(WM_USER - 1), AppError);
    // An event of the same type that is not a frame message is not taken for one.
    QEvent foreign(FrameMessageEvent::eventType(RESET_FORM_LANGUAGE));
    EXPECT_EQ(asFrameMessage(&foreign), nullptr);
    EXPECT_THROW(sendFrameMessage(nullptr, PAYROLL_ACTION, 3), AppError);
}

#pragma once

#include <QJsonObject>
#include <QString>
#include <initializer_list>

// The mail server of the test network peers (./test.sh starts them) as the
// program's sender while it lives, reports run without status windows, and
// the report families a document mail prints with copied into the reports
// folder. Without the peers available() is false and nothing is changed.
class TestMailPeer {
public:
    explicit TestMailPeer(std::initializer_list<const char*> reportFiles);
    ~TestMailPeer();
    TestMailPeer(const TestMailPeer&) = delete;
    TestMailPeer& operator=(const TestMailPeer&) = delete;

    bool available() const { return m_available; }
    // The message the peer received with the subject (its "headers" and
    // "rcpt_tos"); empty when none came.
    static QJsonObject Received(const QString& subject);

private:
    bool m_available = false;
};

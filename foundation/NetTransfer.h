#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// The program's network transfers, through libcurl: mail over SMTP and
// downloads over HTTP(S). Every TLS peer's certificate and host name are
// checked against the trusted authorities; connecting times out after 10
// seconds, and a transfer that moves no byte for 10 seconds is abandoned.
// Failures raise AppError with a text in the interface language that names
// the cause and the peer, followed by libcurl's own detail; a password never
// appears in it. While a transfer runs, pending paint and timer events are
// processed (user input waits), so the screen keeps repainting.
// User-interface thread only.
namespace NetTransfer {

// The certificate authorities that TLS peers must chain to: a PEM file, or
// empty (the default) for the system's store.
void setTrustedCaFile(const QString& path);
QString trustedCaFile();

enum class SmtpTls {
    Implicit,   // TLS from the first byte ("smtps")
    StartTls,   // a plain connection that must turn to TLS with STARTTLS
};
// Implicit on port 465, STARTTLS on any other port.
SmtpTls smtpTlsForPort(int port);

struct SmtpRequest {
    QString Host;
    int Port = 0;
    SmtpTls Tls = SmtpTls::StartTls;
    // The login; none when Password is empty. Sent only once TLS is up.
    QString UserName;
    QString Password;
    QString From;
    QStringList Recipients;    // the envelope: every To, Cc and Bcc address
    QByteArray Message;        // the message in Internet mail form
};

// Sends the message. TLS is required: a server that does not offer STARTTLS
// is refused before anything (login or mail) is sent. Succeeds only when the
// server took the message; a refused recipient, a refused login or a
// connection closed before the server's answer raise AppError.
void sendMail(const SmtpRequest& request);

// Called for each block of a download: the bytes received so far and the
// announced length (-1 when the server announced none, as with chunked
// transfer encoding).
using DownloadWork = std::function<void(qint64 received, qint64 contentLength)>;

// Fetches url (http or https, else AppError; redirects are followed, from https only to
// https) and writes the body to fileName. The file is replaced only when the
// whole body arrived with a success status: a missing file on the server
// (404), any other error status or a broken transfer raise AppError and
// leave an existing file as it was. A file that cannot be written raises
// AppError "The downloaded file could not be written: " + the path and the
// system's reason.
void downloadToFile(const QString& url, const QString& fileName, const DownloadWork& work = {});

// Fetches url into memory: an https address only (else AppError), redirects
// only to https. A body of more than maxBytes is abandoned as it arrives
// ("The server's answer is larger than the limit of N bytes"); an error
// status or a broken transfer raise AppError as for downloadToFile.
QByteArray fetchToMemory(const QString& url, qint64 maxBytes);

// True when a server answers a HEAD request for url (http or https) with
// any status; false when it cannot be reached. A text that is no http or
// https address raises AppError.
bool urlAnswers(const QString& url);

}

/*
 * Runs mail and web transfers over a libcurl that is opened with dlopen at first use and then
 * kept. Each transfer call checks its input, builds a Transfer, whose constructor applies the
 * shared timeouts, TLS checks and progress callback, adds its own options and runs it. Body bytes
 * pass through C callbacks that get a small struct by pointer; a download callback stops the
 * transfer by returning 0 and sets a flag that its caller reads before libcurl's code. The CA path
 * is shared state read as a Transfer is built, so it must be set beforehand.
 */
#include "foundation/NetTransfer.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <curl/curl.h>
#include <dlfcn.h>
#include <memory>
#include <type_traits>

namespace {
constexpr long ConnectTimeoutMs = 10000;
// Used with a limit of 1 byte per second: a transfer that stands still this long ends with
// CURLE_OPERATION_TIMEDOUT, while a slow one that keeps moving has no overall time limit.
constexpr long StalledSeconds = 10;
constexpr int PaintIntervalMs = 100;

QString& caFile()
{
    static QString path;
    return path;
}

// What went wrong, in the user's words, from libcurl's code. SMTP answers
// of 400 and above mean the server refused what it was sent.
const char* causeOf(CURLcode code, long responseCode, bool smtp)
{
    // Tested before the switch, where a refused recipient or message could end in the general
    // text. A rejected login also has a reply such as 535, so CURLE_LOGIN_DENIED is let through to
    // its own case.
    if (smtp && responseCode >= 400 && code != CURLE_LOGIN_DENIED)
        return "The mail server refused the mail";
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return "The server's address could not be found";
    case CURLE_COULDNT_CONNECT:
        return "Could not connect to the server";
    case CURLE_OPERATION_TIMEDOUT:
        return "The server did not answer in time";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return "The server's certificate could not be verified";
    case CURLE_SSL_CONNECT_ERROR:
        return "The secured connection to the server failed";
    case CURLE_USE_SSL_FAILED:
        return "The mail server does not offer a secured connection (STARTTLS); nothing was sent";
    case CURLE_LOGIN_DENIED:
        return "The mail server refused the user name or password";
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_WEIRD_SERVER_REPLY:
        return "The server closed the connection before the transfer was complete";
    case CURLE_HTTP_RETURNED_ERROR:
        return responseCode == 404 ? "The file was not found on the server" : "The server answered with an error";
    default:
        return "The network transfer failed";
    }
}

// libcurl, and the many libraries it brings along (TLS, LDAP, SSH, ...), is
// loaded at the first transfer rather than at every start of the program.
struct CurlApi {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    QString failure; // why it could not be loaded and started
};

CurlApi loadCurl()
{
    CurlApi api;
    void* library = dlopen(ORBLEK_CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        api.failure = QString::fromLocal8Bit(dlerror());
        return api;
    }
    bool found = true;
    const auto symbol = [library, &found](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        found = found && function;
    };
    symbol(api.globalInit, "curl_global_init");
    symbol(api.easyInit, "curl_easy_init");
    symbol(api.easyCleanup, "curl_easy_cleanup");
    symbol(api.easySetopt, "curl_easy_setopt");
    symbol(api.easyPerform, "curl_easy_perform");
    symbol(api.easyGetinfo, "curl_easy_getinfo");
    symbol(api.easyStrerror, "curl_easy_strerror");
    symbol(api.slistAppend, "curl_slist_append");
    symbol(api.slistFreeAll, "curl_slist_free_all");
    // curl_global_init is called only when every pointer is set, as its own may be among the
    // missing ones.
    if (!found)
        api.failure = QStringLiteral("%1 lacks a function").arg(QLatin1String(ORBLEK_CURL_LIBRARY));
    else if (api.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        api.failure = QStringLiteral("curl_global_init failed");
    return api;
}

// Loaded and started once; raises the failure at every use after one.
const CurlApi& curl()
{
    // The static is initialised a single time, so a failed load is not tried again: failure stays
    // set and each later call throws the same error.
    static const CurlApi api = loadCurl();
    if (!api.failure.isEmpty())
        throw AppError(tr("The network library could not be started") + QStringLiteral(" (") + api.failure + u')');
    return api;
}

// libcurl calls this often during a transfer, so the timer, shared by all transfers, spaces the
// event processing out. Timer slots can run in here while the transfer's caller is still waiting.
int keepPainting(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    static QElapsedTimer sinceLast;
    if (QCoreApplication::instance() && (!sinceLast.isValid() || sinceLast.elapsed() >= PaintIntervalMs)) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Started after the events, so that a long repaint does not use up the pause before the
        // next.
        sinceLast.start();
    }
    // Zero tells libcurl to carry on.
    return 0;
}

struct CurlListFree {
    void operator()(curl_slist* list) const { curl().slistFreeAll(list); }
};
using CurlList = std::unique_ptr<curl_slist, CurlListFree>;

// One easy handle with the settings every transfer shares.
class Transfer {
public:
    Transfer()
    {
        m_handle = curl().easyInit();
        if (!m_handle)
            throw AppError(tr("The network library could not be started"));
        // Starts empty because failure() takes a first character other than NUL as a detail from
        // libcurl. Of the options that follow, NOSIGNAL keeps libcurl from using signals for its
        // timeouts, and NOPROGRESS must be 0 or keepPainting would not be called.
        m_error[0] = '\0';
        set(CURLOPT_ERRORBUFFER, m_error);
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_CONNECTTIMEOUT_MS, ConnectTimeoutMs);
        set(CURLOPT_LOW_SPEED_LIMIT, 1L);
        set(CURLOPT_LOW_SPEED_TIME, StalledSeconds);
        set(CURLOPT_SSL_VERIFYPEER, 1L);
        set(CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caFile().isEmpty())
            set(CURLOPT_CAINFO, caFile().toLocal8Bit().constData());
        set(CURLOPT_NOPROGRESS, 0L);
        set(CURLOPT_XFERINFOFUNCTION, keepPainting);
    }
    ~Transfer() { curl().easyCleanup(m_handle); }
    // A copy would clean up the same handle twice, and libcurl holds the address of this object's
    // m_error.
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // curl_easy_setopt is variadic, so the value arrives with exactly the type given here: number
    // options need a long (1L, not 1) and the _LARGE ones a curl_off_t. A refused option throws,
    // so no transfer runs without a restriction it asked for.
    template <class Value>
    void set(CURLoption option, Value value)
    {
        if (curl().easySetopt(m_handle, option, value) != CURLE_OK)
            throw AppError(tr("The network library refused a setting"));
    }
    // The UTF-8 bytes live until set returns, which is enough for string options that libcurl
    // copies.
    void setText(CURLoption option, const QString& text) { set(option, text.toUtf8().constData()); }

    CURL* handle() const { return m_handle; }
    CURLcode run() { return curl().easyPerform(m_handle); }
    long responseCode() const
    {
        // Stays 0 when no answer arrived, which causeOf does not take for a refusal.
        long code = 0;
        curl().easyGetinfo(m_handle, CURLINFO_RESPONSE_CODE, &code);
        return code;
    }
    // The cause, the peer and libcurl's detail.
    AppError failure(CURLcode code, const QString& peer, bool smtp) const
    {
        const QString detail = m_error[0] ? QString::fromUtf8(m_error) : QString::fromUtf8(curl().easyStrerror(code));
        return AppError(tr(causeOf(code, responseCode(), smtp)) + QStringLiteral(" (") + peer + QStringLiteral("): ") + detail);
    }
    void perform(const QString& peer, bool smtp = false)
    {
        const CURLcode code = run();
        if (code != CURLE_OK)
            throw failure(code, peer, smtp);
    }

private:
    CURL* m_handle = nullptr;
    char m_error[CURL_ERROR_SIZE];
};

struct Upload {
    const QByteArray& data;
    qsizetype sent = 0;
};

// Hands libcurl the next piece of the message and returns its size; 0 marks the end. With 100000
// bytes and a buffer of 65536, the calls return 65536, 34464 and 0.
size_t readUpload(char* buffer, size_t size, size_t count, void* userData)
{
    auto* upload = static_cast<Upload*>(userData);
    const qsizetype chunk = std::min<qsizetype>(qsizetype(size * count), upload->data.size() - upload->sent);
    std::memcpy(buffer, upload->data.constData() + upload->sent, size_t(chunk));
    upload->sent += chunk;
    return size_t(chunk);
}

QUrl checkedWebUrl(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != u"http" && url.scheme() != u"https"))
        throw AppError(tr("Not an HTTP or HTTPS address: ") + address);
    return url;
}

// Only http and https, and a redirect never leaves https.
void limitToWeb(Transfer& transfer, const QUrl& url)
{
    transfer.setText(CURLOPT_URL, url.toString(QUrl::FullyEncoded));
    transfer.set(CURLOPT_PROTOCOLS_STR, "http,https");
    transfer.set(CURLOPT_REDIR_PROTOCOLS_STR, url.scheme() == u"https" ? "https" : "http,https");
    // Takes effect only for callers that set FOLLOWLOCATION; urlAnswers does not, and takes the
    // redirect itself as the answer.
    transfer.set(CURLOPT_MAXREDIRS, 5L);
}

struct Download {
    QSaveFile& file;
    const NetTransfer::DownloadWork& work;
    CURL* handle;
    qint64 received = 0;
    bool writeFailed = false;
};

size_t writeDownload(char* data, size_t size, size_t count, void* userData)
{
    auto* download = static_cast<Download*>(userData);
    const qint64 bytes = qint64(size * count);
    // Returning fewer bytes than were given makes libcurl stop with CURLE_WRITE_ERROR.
    if (download->file.write(data, bytes) != bytes) {
        download->writeFailed = true;
        return 0;
    }
    download->received += bytes;
    if (download->work) {
        curl_off_t length = -1;
        curl().easyGetinfo(download->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        download->work(download->received, qint64(length));
    }
    return size_t(bytes);
}

struct MemoryFetch {
    QByteArray body;
    qint64 limit = 0;
    bool overLimit = false;
};

size_t writeToMemory(char* data, size_t size, size_t count, void* userData)
{
    auto* fetch = static_cast<MemoryFetch*>(userData);
    const qint64 bytes = qint64(size * count);
    // Tested before the block is added, so body never grows past limit. With a limit of 100 and 90
    // bytes held, a block of 10 is kept and one of 11 ends the transfer.
    if (fetch->body.size() + bytes > fetch->limit) {
        fetch->overLimit = true;
        return 0;
    }
    fetch->body.append(data, bytes);
    return size_t(bytes);
}

AppError fileWriteError(const QSaveFile& file)
{
    return AppError(tr("The downloaded file could not be written: ") + file.fileName() + QStringLiteral(" (") + file.errorString()
                    + u')');
}
}

void NetTransfer::setTrustedCaFile(const QString& path)
{
    caFile() = path;
}

QString NetTransfer::trustedCaFile()
{
    return caFile();
}

NetTransfer::SmtpTls NetTransfer::smtpTlsForPort(int port)
{
    return port == 465 ? SmtpTls::Implicit : SmtpTls::StartTls;
}

void NetTransfer::sendMail(const SmtpRequest& request)
{
    QUrl url;
    url.setScheme(request.Tls == SmtpTls::Implicit ? QStringLiteral("smtps") : QStringLiteral("smtp"));
    url.setHost(request.Host.trimmed());
    url.setPort(request.Port);
    const QString peer = request.Host.trimmed() + u':' + QString::number(request.Port);
    if (request.Host.trimmed().isEmpty() || !url.isValid() || request.Port < 1 || request.Port > 65535)
        throw AppError(tr("The outgoing mail server is not set correctly: ") + peer);
    if (request.Recipients.isEmpty())
        throw AppError(tr("There is no address to send the mail to"));

    Transfer transfer;
    transfer.setText(CURLOPT_URL, url.toString(QUrl::FullyEncoded));
    transfer.set(CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Makes a failed upgrade to TLS an error (CURLE_USE_SSL_FAILED) instead of going on in plain
    // text with the login.
    transfer.set(CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    if (!request.Password.isEmpty()) {
        transfer.setText(CURLOPT_USERNAME, request.UserName);
        transfer.setText(CURLOPT_PASSWORD, request.Password);
    }
    transfer.setText(CURLOPT_MAIL_FROM, u'<' + request.From + u'>');
    CurlList recipients;
    for (const QString& address : request.Recipients) {
        curl_slist* next = curl().slistAppend(recipients.get(), (u'<' + address + u'>').toUtf8().constData());
        if (!next)
            throw AppError(tr("The network library could not be started"));
        // The append returns the same head from the second address on, so reset without this
        // release would free the list that next points to.
        recipients.release();
        recipients.reset(next);
    }
    // libcurl keeps this pointer without copying the list, and likewise the one to upload, so both
    // must live until perform returns.
    transfer.set(CURLOPT_MAIL_RCPT, recipients.get());
    Upload upload{request.Message};
    transfer.set(CURLOPT_UPLOAD, 1L);
    transfer.set(CURLOPT_READFUNCTION, readUpload);
    transfer.set(CURLOPT_READDATA, &upload);
    transfer.set(CURLOPT_INFILESIZE_LARGE, curl_off_t(request.Message.size()));
    transfer.perform(peer, true);
}

void NetTransfer::downloadToFile(const QString& address, const QString& fileName, const DownloadWork& work)
{
    const QUrl url = checkedWebUrl(address);
    QSaveFile file(fileName);
    // QSaveFile collects the body in a temporary file and drops it unless commit() succeeds, so
    // the throws below leave an existing file alone. Opening it first reports an unwritable target
    // before any connection is made.
    if (!file.open(QIODevice::WriteOnly))
        throw fileWriteError(file);
    Transfer transfer;
    limitToWeb(transfer, url);
    transfer.set(CURLOPT_FOLLOWLOCATION, 1L);
    // Without this, the server's error page for a 404 would be saved as the file.
    transfer.set(CURLOPT_FAILONERROR, 1L);
    Download download{file, work, nullptr};
    transfer.set(CURLOPT_WRITEFUNCTION, writeDownload);
    transfer.set(CURLOPT_WRITEDATA, &download);
    download.handle = transfer.handle();
    const CURLcode code = transfer.run();
    // Looked at before code, which would hold CURLE_WRITE_ERROR and be shown as a failed network
    // transfer.
    if (download.writeFailed)
        throw fileWriteError(file);
    if (code != CURLE_OK)
        throw transfer.failure(code, address, false);
    if (!file.commit())
        throw fileWriteError(file);
}

QByteArray NetTransfer::fetchToMemory(const QString& address, qint64 maxBytes)
{
    const QUrl url = checkedWebUrl(address);
    if (url.scheme() != u"https")
        throw AppError(tr("Not an HTTPS address: ") + address);
    Transfer transfer;
    limitToWeb(transfer, url);
    transfer.set(CURLOPT_FOLLOWLOCATION, 1L);
    transfer.set(CURLOPT_FAILONERROR, 1L);
    MemoryFetch fetch;
    fetch.limit = maxBytes;
    transfer.set(CURLOPT_WRITEFUNCTION, writeToMemory);
    transfer.set(CURLOPT_WRITEDATA, &fetch);
    const CURLcode code = transfer.run();
    if (fetch.overLimit)
        throw AppError(tr("The server's answer is larger than the limit of %1 bytes").arg(maxBytes) + QStringLiteral(" (")
                       + address + u')');
    if (code != CURLE_OK)
        throw transfer.failure(code, address, false);
    return fetch.body;
}

bool NetTransfer::urlAnswers(const QString& address)
{
    const QUrl url = checkedWebUrl(address);
    Transfer transfer;
    limitToWeb(transfer, url);
    // Asks for the headers alone. As FAILONERROR is not set, a 404 counts as an answer; a failed
    // connection or certificate check gives false, while a library that cannot be loaded still
    // throws.
    transfer.set(CURLOPT_NOBODY, 1L);
    return transfer.run() == CURLE_OK;
}

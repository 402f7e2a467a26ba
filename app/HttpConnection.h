#ifndef TW_APP_HTTPCONNECTION_H
#define TW_APP_HTTPCONNECTION_H

#include <QByteArray>
#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

class QNetworkReply;

// The one connection the update and news checkers share; it must outlive them.
//
// Only HTTPS is fetched, with the peer's certificate verified against the configured
// authorities (the system's by default); a redirect is followed only to HTTPS. Each GET
// gets an id; when it ends, requestFinished(id, error) goes to every checker, and while
// that signal is delivered the reply's status, reason, body and error text can be read.
//
// A server is not trusted to be brief: a reply is dropped as soon as it grows beyond
// kMaxReplyBytes, and a request that has not ended kRequestTimeoutMs after it was made is
// ended, however slowly the bytes keep coming; either ends it with an error.
//
// `error` means the request failed below HTTP (no connection, a refused certificate, a
// redirect to a less safe scheme, a timeout, a reply too large): there is no status then. A
// reply with any HTTP status, 404 included, is no error here; the checker judges the status.
class HttpConnection : public QObject {
    Q_OBJECT
public:
    // The largest reply taken: the maker's pages are a few kilobytes.
    static constexpr qint64 kMaxReplyBytes = 256 * 1024;
    // How long a whole request may take.
    static constexpr int kRequestTimeoutMs = 60000;

    explicit HttpConnection(QObject* parent = nullptr);
    ~HttpConnection() override;

    // The TLS settings of every later request. Peer verification stays on whatever is given.
    void setSslConfiguration(const QSslConfiguration& configuration);
    // How long later requests may take (the default kRequestTimeoutMs).
    void setRequestTimeout(int milliseconds) { requestTimeoutMs_ = milliseconds; }

    // Starts a GET; answers its id (from 1 up), or -1 without fetching anything for a URL
    // that is not HTTPS.
    int get(const QUrl& url);
    // True while some request has not ended.
    bool hasRequestInFlight() const { return !transfers_.isEmpty(); }

    // The request whose requestFinished is being delivered (or the last one that ended).
    int lastStatusCode() const { return lastStatus_; }
    const QString& lastReasonPhrase() const { return lastReason_; }
    const QByteArray& readAll() const { return lastBody_; }
    const QString& errorString() const { return lastError_; }

signals:
    void requestFinished(int id, bool error);

private:
    // What has arrived of one request, and why it was cut off, if it was.
    struct Transfer {
        int id = 0;
        QByteArray body;
        QString cutOff;
    };

    void receive(QNetworkReply* reply);
    void cutOff(QNetworkReply* reply, const QString& why);
    void finished(QNetworkReply* reply);

    QNetworkAccessManager manager_;
    QSslConfiguration sslConfiguration_;
    int requestTimeoutMs_ = kRequestTimeoutMs;
    QHash<QNetworkReply*, Transfer> transfers_;
    int nextId_ = 1;
    int lastStatus_ = 0;
    QString lastReason_;
    QByteArray lastBody_;
    QString lastError_;
};

#endif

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
// `error` means the request failed below HTTP (no connection, a refused certificate, a
// redirect to a less safe scheme, a timeout): there is no status then. A reply with any
// HTTP status, 404 included, is no error here; the checker judges the status.
class HttpConnection : public QObject {
    Q_OBJECT
public:
    explicit HttpConnection(QObject* parent = nullptr);
    ~HttpConnection() override;

    // The TLS settings of every later request. Peer verification stays on whatever is given.
    void setSslConfiguration(const QSslConfiguration& configuration);

    // Starts a GET; answers its id (from 1 up), or -1 without fetching anything for a URL
    // that is not HTTPS.
    int get(const QUrl& url);
    // True while some request has not ended.
    bool hasRequestInFlight() const { return !ids_.isEmpty(); }

    // The request whose requestFinished is being delivered (or the last one that ended).
    int lastStatusCode() const { return lastStatus_; }
    const QString& lastReasonPhrase() const { return lastReason_; }
    const QByteArray& readAll() const { return lastBody_; }
    const QString& errorString() const { return lastError_; }

signals:
    void requestFinished(int id, bool error);

private:
    void finished(QNetworkReply* reply);

    QNetworkAccessManager manager_;
    QSslConfiguration sslConfiguration_;
    QHash<QNetworkReply*, int> ids_;
    int nextId_ = 1;
    int lastStatus_ = 0;
    QString lastReason_;
    QByteArray lastBody_;
    QString lastError_;
};

#endif

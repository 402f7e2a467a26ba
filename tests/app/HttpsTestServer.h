#ifndef TW_TESTS_APP_HTTPSTESTSERVER_H
#define TW_TESTS_APP_HTTPSTESTSERVER_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QTcpServer>

#include <utility>

// A small HTTPS server on 127.0.0.1 for the network tests. Its certificate is made once per
// test process with openssl and trusted only where a test asks for trustingConfiguration();
// nothing in these tests reaches beyond this machine.
//
// Each connection carries one GET; the reply for its path is the one set, else 404. A
// server may also trickle its reply, or send it without saying its length.
class HttpsTestServer : public QTcpServer {
    Q_OBJECT
public:
    struct Reply {
        using Headers = QList<QPair<QByteArray, QByteArray>>;
        Reply(int status = 200, QByteArray reason = "OK", QByteArray body = {}, Headers headers = {})
            : status(status), reason(std::move(reason)), body(std::move(body)), headers(std::move(headers))
        {
        }

        int status = 200;
        QByteArray reason = "OK";
        QByteArray body;
        Headers headers;
        // Without a Content-Length the body ends where the connection does.
        bool declaresLength = true;
        // When positive, the body goes out one byte at a time, this far apart.
        int byteIntervalMs = 0;
        // When set, these bytes go out as the whole response instead, as they are.
        QByteArray raw;
    };

    HttpsTestServer();

    // False without TLS support, when no certificate could be made or no port opened.
    bool isReady() const { return ready_; }
    // "https://127.0.0.1:<port>"
    QString baseUrl() const;
    void setReply(const QString& path, const Reply& reply) { replies_[path] = reply; }
    // The paths requested so far, in order.
    const QStringList& requestedPaths() const { return requested_; }

    // The default TLS settings with the server's certificate as the only authority.
    static QSslConfiguration trustingConfiguration();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void answer(class QSslSocket* socket, const QByteArray& request);

    bool ready_ = false;
    QHash<QString, Reply> replies_;
    QStringList requested_;
};

#endif

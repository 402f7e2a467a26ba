/*
 * Serves scripted replies over TLS. An accepted connection becomes an encrypted socket that
 * gathers bytes until the blank line that ends the request headers; answer() then records the
 * path, looks up the reply, sends it and closes the connection, which in turn frees the socket.
 * The certificate and key are shared by the servers of the process, and trustingConfiguration()
 * gives the same certificate to the client side.
 */
#include "tests/app/HttpsTestServer.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>

namespace {

struct TestIdentity {
    QSslCertificate certificate;
    QSslKey key;
};

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A self-signed certificate for 127.0.0.1, valid for two days, made on first use.
const TestIdentity& identity()
{
    // The static runs the lambda once, so a failure is kept as well: the null certificate and key
    // leave later servers not ready without starting openssl again.
    static const TestIdentity made = []() -> TestIdentity {
        // The folder and both PEM files are removed when the lambda returns, so they are read into
        // memory before that.
        QTemporaryDir folder;
        const QString certificate = folder.filePath("certificate.pem");
        const QString key = folder.filePath("key.pem");
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                                  "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                                  "-keyout", key, "-out", certificate});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
            return {QSslCertificate(), QSslKey()};
        return TestIdentity{QSslCertificate(readFile(certificate)), QSslKey(readFile(key), QSsl::Ec)};
    }();
    return made;
}

} // namespace

HttpsTestServer::HttpsTestServer()
{
    // The conditions are taken from left to right, so openssl is not started without TLS support
    // and no port is opened without an identity.
    ready_ = QSslSocket::supportsSsl() && !identity().certificate.isNull() && !identity().key.isNull() && listen(QHostAddress::LocalHost);
}

QString HttpsTestServer::baseUrl() const { return QStringLiteral("https://127.0.0.1:%1").arg(serverPort()); }

QSslConfiguration HttpsTestServer::trustingConfiguration()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates({identity().certificate});
    return configuration;
}

void HttpsTestServer::incomingConnection(qintptr descriptor)
{
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(identity().certificate);
    socket->setPrivateKey(identity().key);
    // The request may arrive in several pieces, so its buffer outlives a single readyRead and is
    // freed when the socket is destroyed.
    auto* request = new QByteArray;
    connect(socket, &QSslSocket::readyRead, this, [this, socket, request] {
        request->append(socket->readAll());
        if (request->contains("\r\n\r\n"))
            answer(socket, *request);
    });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QObject::destroyed, [request] { delete request; });
    socket->startServerEncryption();
}

void HttpsTestServer::answer(QSslSocket* socket, const QByteArray& request)
{
    const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString();
    requested_.append(path);
    const Reply reply = replies_.value(path, Reply{404, "Not Found", "<html>missing</html>", {}});
    if (!reply.raw.isEmpty()) {
        socket->write(reply.raw);
        // disconnectFromHost() closes only after the bytes still waiting have been written, so the
        // reply is not cut short.
        socket->disconnectFromHost();
        return;
    }
    QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reply.reason + "\r\n";
    for (const auto& [name, value] : reply.headers)
        response += name + ": " + value + "\r\n";
    if (reply.declaresLength)
        response += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    response += "Connection: close\r\n\r\n";
    if (reply.byteIntervalMs <= 0) {
        socket->write(response + reply.body);
        socket->disconnectFromHost();
        return;
    }
    socket->write(response);
    // As a child of the socket, the timer ends with it when the client hangs up early.
    auto* trickle = new QTimer(socket);
    // The lambda carries its own position: a body of 3 bytes at 50 ms goes out at about 50, 100
    // and 150 ms, and the tick at 200 ms closes the connection.
    connect(trickle, &QTimer::timeout, socket, [socket, trickle, body = reply.body, sent = qsizetype(0)]() mutable {
        if (sent == body.size()) {
            trickle->stop();
            socket->disconnectFromHost();
            return;
        }
        socket->write(body.mid(sent++, 1));
    });
    trickle->start(reply.byteIntervalMs);
}

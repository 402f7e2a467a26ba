#include "app/HttpConnection.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

// A request that hears nothing for this long ends as failed, so a silent server cannot
// keep the other checker waiting for its turn for ever.
constexpr int kTransferTimeoutMs = 30000;

// Failures below HTTP: the network and proxy layers. The other errors Qt reports come
// with an HTTP status, which the checker reads instead.
bool failedBelowHttp(const QNetworkReply& reply)
{
    const QNetworkReply::NetworkError error = reply.error();
    const bool transportError = (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied);
    return transportError || !reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

QString tooLarge()
{
    return QStringLiteral("the reply is larger than %1 bytes").arg(HttpConnection::kMaxReplyBytes);
}

} // namespace

HttpConnection::HttpConnection(QObject* parent)
    : QObject(parent), sslConfiguration_(QSslConfiguration::defaultConfiguration())
{
    connect(&manager_, &QNetworkAccessManager::finished, this, &HttpConnection::finished);
}

HttpConnection::~HttpConnection()
{
    // Replies still running end with the manager; none is reported.
    disconnect(&manager_, nullptr, this, nullptr);
}

void HttpConnection::setSslConfiguration(const QSslConfiguration& configuration)
{
    sslConfiguration_ = configuration;
    sslConfiguration_.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // Connections kept open for reuse were made under the old settings.
    manager_.clearConnectionCache();
}

int HttpConnection::get(const QUrl& url)
{
    if (url.scheme() != QLatin1String("https"))
        return -1;
    QNetworkRequest request(url);
    request.setSslConfiguration(sslConfiguration_);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(kTransferTimeoutMs);
    QNetworkReply* reply = manager_.get(request);
    const int id = nextId_++;
    transfers_.insert(reply, {id, {}, {}});
    // The body is taken as it arrives, so the reply's own buffer never holds more than a
    // piece of it.
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { receive(reply); });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        if (declared.isValid() && declared.toLongLong() > kMaxReplyBytes)
            cutOff(reply, tooLarge());
    });
    QTimer::singleShot(requestTimeoutMs_, reply, [this, reply] {
        cutOff(reply, QStringLiteral("no whole reply within %1 seconds").arg(requestTimeoutMs_ / 1000.0));
    });
    return id;
}

void HttpConnection::receive(QNetworkReply* reply)
{
    const auto found = transfers_.find(reply);
    if (found == transfers_.end() || !found->cutOff.isEmpty())
        return;
    const QByteArray piece = reply->read(kMaxReplyBytes + 1 - found->body.size());
    found->body += piece;
    if (found->body.size() > kMaxReplyBytes)
        cutOff(reply, tooLarge());
}

void HttpConnection::cutOff(QNetworkReply* reply, const QString& why)
{
    const auto found = transfers_.find(reply);
    if (found == transfers_.end() || !found->cutOff.isEmpty())
        return;
    found->cutOff = why;
    found->body.clear();
    // Ends the reply: finished() follows and reports it.
    reply->abort();
}

void HttpConnection::finished(QNetworkReply* reply)
{
    reply->deleteLater();
    receive(reply);
    const Transfer transfer = transfers_.take(reply);
    if (transfer.id == 0)
        return;
    const bool error = !transfer.cutOff.isEmpty() || failedBelowHttp(*reply);
    lastStatus_ = error ? 0 : reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    lastReason_ = error ? QString() : reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    lastBody_ = error ? QByteArray() : transfer.body;
    lastError_ = !transfer.cutOff.isEmpty() ? transfer.cutOff : error ? reply->errorString() : QString();
    emit requestFinished(transfer.id, error);
}

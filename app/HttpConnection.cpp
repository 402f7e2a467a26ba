#include "app/HttpConnection.h"

#include <QNetworkReply>
#include <QNetworkRequest>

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
    ids_.insert(reply, id);
    return id;
}

void HttpConnection::finished(QNetworkReply* reply)
{
    reply->deleteLater();
    const int id = ids_.take(reply);
    if (id == 0)
        return;
    const bool error = failedBelowHttp(*reply);
    lastStatus_ = error ? 0 : reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    lastReason_ = error ? QString() : reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    lastBody_ = error ? QByteArray() : reply->readAll();
    lastError_ = error ? reply->errorString() : QString();
    emit requestFinished(id, error);
}

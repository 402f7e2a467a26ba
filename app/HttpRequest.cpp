#include "app/HttpRequest.h"

#include "app/HttpConnection.h"
#include "io/SessionLog.h"

#include <QDateTime>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int kRetryMs = 500;

QString textDate(const QDateTime& moment) { return moment.toString(Qt::TextDate); }

} // namespace

HttpRequest::HttpRequest(const QString& url, const QString& name, bool htmlMode, HttpConnection& connection)
    : url_(url), name_(name), htmlMode_(htmlMode), connection_(connection)
{
    connect(&connection_, &HttpConnection::requestFinished, this, &HttpRequest::getFinished);
}

void HttpRequest::get(bool forced)
{
    forced_ = forced;
    deferGet();
}

void HttpRequest::deferGet()
{
    if (connection_.hasRequestInFlight()) {
        // Nothing to do while this checker's own request is on its way.
        if (requestId_ == -1) {
            QTimer::singleShot(kRetryMs, this, &HttpRequest::deferGet);
            // One line for the whole wait, however long the other request takes.
            if (!waiting_)
                sessionLogLine(QStringLiteral("Http request for %1 queued in HttpRequest::deferGet()").arg(url_));
            waiting_ = true;
        }
        return;
    }
    waiting_ = false;
    if (!forced_ && isSuppressed())
        return;
    const QUrl url(url_);
    if (url.scheme() != QLatin1String("https")) {
        sessionLogLine(QStringLiteral("Http request for %1 refused: only HTTPS addresses are fetched").arg(url_));
        return;
    }
    requestId_ = connection_.get(url);
}

void HttpRequest::supress(uint days)
{
    const QDateTime until = QDateTime::currentDateTime().addDays(days);
    settings_.setValue(name_ + QStringLiteral("SupressUntil"), until.toSecsSinceEpoch());
    sessionLogLine(name_ + QStringLiteral(" supressed until ") + textDate(until));
}

bool HttpRequest::isSuppressed()
{
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 until = settings_.value(name_ + QStringLiteral("SupressUntil"), now.toSecsSinceEpoch()).toLongLong();
    const QDateTime threshold = QDateTime::fromSecsSinceEpoch(until);
    sessionLogLine(name_ + QStringLiteral(" Current : ") + textDate(now) + QStringLiteral(" Threshold: ") + textDate(threshold));
    return now < threshold;
}

bool HttpRequest::checkStatus(bool error)
{
    if (error) {
        sessionLogLine(QStringLiteral("Http request for %1 failed with error %2").arg(url_, connection_.errorString()));
        return false;
    }
    const int status = connection_.lastStatusCode();
    emit httpStatusCode(status);
    if (status == 200)
        return true;
    sessionLogLine(QStringLiteral("Http request for %1 return no error but non-200 status code %2 - %3")
            .arg(url_)
            .arg(status)
            .arg(connection_.lastReasonPhrase()));
    return false;
}

void HttpRequest::getFinished(int id, bool error)
{
    if (id != requestId_)
        return;
    // Idle again whatever the reply says, so the next request is never held back.
    requestId_ = -1;
    if (!checkStatus(error))
        return;
    QByteArray body = connection_.readAll();
    const qsizetype nul = body.indexOf('\0');
    if (nul >= 0)
        body.truncate(nul);
    const QString text = QString::fromLatin1(body);
    QString page;
    if (htmlMode_) {
        const qsizetype start = text.indexOf(QLatin1String("<html>"));
        const qsizetype end = text.indexOf(QLatin1String("</html>"));
        // Without markers the same rule still picks a stable part of the text to compare.
        page = text.mid(start, end + 7 - start);
        const QString cached = settings_.value(name_ + QStringLiteral("Cache"), QString()).toString();
        if (page == cached && !forced_)
            return;
    }
    // The receiver's box runs an event loop, in which the user may ask for the page again.
    const bool forced = forced_;
    const bool accepted = emit response(text, forced);
    if (htmlMode_ && accepted)
        settings_.setValue(name_ + QStringLiteral("Cache"), page);
}

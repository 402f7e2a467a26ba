#include "ui/mainwindow/OpenAddress.h"

#include "io/SessionLog.h"

#include <QDesktopServices>
#include <QDir>

namespace {

bool isOpenable(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() &&
           (scheme == QLatin1String("https") || scheme == QLatin1String("http") || scheme == QLatin1String("file"));
}

} // namespace

QUrl addressUrl(const QString& address)
{
    if (QDir::isAbsolutePath(address) && !address.contains(QLatin1String("://")))
        return QUrl::fromLocalFile(QDir::cleanPath(address));
    QUrl url = QUrl::fromUserInput(address);
    if (url.isLocalFile() && url.host().isEmpty() && url.path().startsWith(QLatin1String("//"))) {
        QString path = url.path();
        while (path.startsWith(QLatin1String("//")))
            path.remove(0, 1);
        url.setPath(path);
    }
    return url;
}

bool openAddress(const QUrl& url)
{
    if (!isOpenable(url)) {
        sessionLogLine(QStringLiteral("Link not opened: ") + url.toString());
        return false;
    }
    return QDesktopServices::openUrl(url);
}

bool openAddress(const QString& address)
{
    return openAddress(addressUrl(address));
}

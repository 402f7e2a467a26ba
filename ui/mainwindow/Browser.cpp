#include "ui/mainwindow/Browser.h"

#include "app/HelpRoot.h"
#include "io/SessionLog.h"

#include <QDesktopServices>

namespace {

bool isOpenable(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http") || scheme == QLatin1String("file");
}

// The address a link opens: a relative link joined to the help root with "/", an absolute
// one as it is.
QUrl linkTarget(const QUrl& link)
{
    if (!link.isRelative())
        return link;
    return QUrl(helpRoot() + QLatin1Char('/') + link.toString());
}

} // namespace

void Browser::doSetSource(const QUrl& name, QTextDocument::ResourceType)
{
    if (name.isEmpty())
        return;
    const QUrl url = linkTarget(name);
    if (!isOpenable(url)) {
        sessionLogLine(QStringLiteral("Link not opened: ") + url.toString());
        return;
    }
    QDesktopServices::openUrl(url);
}

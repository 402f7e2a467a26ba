#include "ui/mainwindow/Browser.h"

#include "app/HelpRoot.h"
#include "ui/mainwindow/OpenAddress.h"

namespace {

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
    openAddress(linkTarget(name), this);
}

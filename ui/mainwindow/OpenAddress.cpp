/*
 * Turns address text into a URL and passes it to the desktop through three gates: the scheme, the
 * presence of a local file, and the desktop's own answer. The text overload converts first and
 * then joins the URL overload, so both meet the same gates. Each failure writes a log line, and
 * all but the refused scheme also raise a box.
 */
#include "ui/mainwindow/OpenAddress.h"

#include "io/SessionLog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace {

bool isOpenable(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() &&
           (scheme == QLatin1String("https") || scheme == QLatin1String("http") || scheme == QLatin1String("file"));
}

QString tr(const char* text)
{
    return QCoreApplication::translate("OpenAddress", text);
}

void tellNotShown(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, tr("Page Not Shown"), text);
}

} // namespace

QUrl addressUrl(const QString& address)
{
    if (QDir::isAbsolutePath(address) && !address.contains(QLatin1String("://")))
        return QUrl::fromLocalFile(QDir::cleanPath(address));
    QUrl url = QUrl::fromUserInput(address);
    if (url.isLocalFile() && url.host().isEmpty() && url.path().startsWith(QLatin1String("//"))) {
        QString path = url.path();
        // Drops one slash per pass until a single one leads: "//opt/x" becomes "/opt/x".
        while (path.startsWith(QLatin1String("//")))
            path.remove(0, 1);
        url.setPath(path);
    }
    return url;
}

bool openAddress(const QUrl& url, QWidget* parent)
{
    if (!isOpenable(url)) {
        sessionLogLine(QStringLiteral("Link not opened: ") + url.toString());
        return false;
    }
    // Checked before the desktop is asked, so that a missing page is reported by its path and not
    // as a page no program could open.
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) {
        const QString path = QDir::toNativeSeparators(url.toLocalFile());
        sessionLogLine(QStringLiteral("Page not installed: ") + path);
        tellNotShown(parent, tr("The page\n%1\nis not installed on this computer.").arg(path));
        return false;
    }
    if (!QDesktopServices::openUrl(url)) {
        sessionLogLine(QStringLiteral("No program opened: ") + url.toString());
        tellNotShown(parent, tr("No program on this computer could open\n%1").arg(url.toDisplayString()));
        return false;
    }
    return true;
}

bool openAddress(const QString& address, QWidget* parent)
{
    return openAddress(addressUrl(address), parent);
}

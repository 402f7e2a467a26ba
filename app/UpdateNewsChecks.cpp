/*
 * Builds the update, download and news addresses once, at construction, and turns the replies of
 * two HTTP requests into questions for the user. The requests share one connection, and each hands
 * its reply to a callback here, whose bool result goes back to the request. A product without a
 * news page gets no news request, so code that uses that request on its own initiative tests for
 * null first. The start-up route fetches silently and asks only when there is something to say,
 * while the user's own commands open the page in the browser at once.
 */
#include "app/UpdateNewsChecks.h"

#include "model/UserDialogs.h"
#include "model/WindowControl.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

namespace {

// The platform word of the update-check address.
const QLatin1String kPlatform("linux");

} // namespace

// The addresses are built from the arguments, so later changes to those objects don't reach them.
// newsAvailable_ reads newsUrl_, which is safe to do only because newsUrl_ is declared before it.
UpdateNewsChecks::UpdateNewsChecks(const CompanyInfo& company, const ProductInfo& product, const ProgramVersion& version)
    : product_(product), updateCheckUrl_(updateCheckUrl(company, product, version)),
      downloadPageUrl_(downloadPageUrl(company, product)), newsUrl_(newsUrl(company, product)),
      newsAvailable_(!newsUrl_.isEmpty())
{
    updateChecker_ = std::make_unique<HttpRequest>(updateCheckUrl_, QStringLiteral("Update"), false, connection_);
    // A direct connection runs the slot inside the emit, so its bool can return to the request; a
    // queued call would lose it.
    connect(updateChecker_.get(), &HttpRequest::response, this, &UpdateNewsChecks::updateCheckerCallbackSlot,
            Qt::DirectConnection);
    if (!newsUrl_.isEmpty()) {
        newsChecker_ = std::make_unique<HttpRequest>(newsUrl_, QStringLiteral("News"), true, connection_);
        connect(newsChecker_.get(), &HttpRequest::response, this, &UpdateNewsChecks::newsCheckerCallbackSlot,
                Qt::DirectConnection);
        connect(newsChecker_.get(), &HttpRequest::httpStatusCode, this,
                &UpdateNewsChecks::newsCheckerHttpStatusCodeSlot);
    }
}

UpdateNewsChecks::~UpdateNewsChecks() = default;

QString UpdateNewsChecks::updateCheckUrl(const CompanyInfo& company, const ProductInfo& product,
                                         const ProgramVersion& version)
{
    // The first arg call fills %1 to %3 together, and each later one takes the lowest markers
    // left. Product "abc", version 2.1.0 with suffix "b" ends in "abc.2.1.0b-linux.htm"; an empty
    // suffix gives "abc.2.1.0-linux.htm".
    return QStringLiteral("%1/%2/%3.%4.%5.%6%7-%8.htm")
        .arg(company.homeUrl, company.updateFolder, product.productId)
        .arg(version.majorNumber)
        .arg(version.minorNumber)
        .arg(version.patchNumber)
        .arg(version.suffix, kPlatform);
}

QString UpdateNewsChecks::downloadPageUrl(const CompanyInfo& company, const ProductInfo& product)
{
    return QStringLiteral("%1/%2/%3-download.htm").arg(company.homeUrl, company.updateFolder, product.productId);
}

QString UpdateNewsChecks::newsUrl(const CompanyInfo& company, const ProductInfo& product)
{
    // Without this test the result would be the home address and a slash, which is not empty, and
    // the constructor would create a news request for it.
    if (product.newsPage.isEmpty())
        return {};
    return QStringLiteral("%1/%2").arg(product.homeUrl(company), product.newsPage);
}

void UpdateNewsChecks::runStartUpChecks()
{
    updateChecker_->get(false);
    if (newsChecker_)
        newsChecker_->get(false);
}

// Leaves updateChecker_ alone, so neither the question nor the exit in its callback follows from
// this command.
void UpdateNewsChecks::checkForUpdate() { QDesktopServices::openUrl(QUrl(updateCheckUrl_)); }

void UpdateNewsChecks::checkForNews()
{
    if (!newsChecker_)
        return;
    QDesktopServices::openUrl(QUrl(newsUrl_));
    newsChecker_->get(true);
}

bool UpdateNewsChecks::updateCheckerCallbackSlot(const QString& reply, bool)
{
    // The match is a case-sensitive search anywhere in the reply. Any reply without the word, an
    // empty one included, passes without a message.
    if (!reply.contains(QLatin1String("notuptodate")))
        return true;
    const QString name = product_.displayName;
    UserDialogs& dialogs = UserDialogs::current();
    const bool download = dialogs.informationWithChoice(
        QCoreApplication::translate("TwApp", "%1 - New version available").arg(name),
        QCoreApplication::translate("TwApp", "Your copy of %1 is out of date.\nPlease download the latest version now.")
            .arg(name),
        QCoreApplication::translate("TwApp", "Download Now"), QCoreApplication::translate("TwApp", "Remind Me Later"));
    if (!download) {
        updateChecker_->supress(1);
        return true;
    }
    // The user is told before the browser opens and the main window is asked to close.
    dialogs.information(QCoreApplication::translate("TwApp", "%1 - Exiting").arg(name),
                        QCoreApplication::translate("TwApp", "The download page will be loaded into your web browser, "
                                                             "and %1 will exit automatically ready for you to install "
                                                             "the latest version.")
                            .arg(name));
    QDesktopServices::openUrl(QUrl(downloadPageUrl_));
    WindowControl::current().closeMainWindow();
    return true;
}

bool UpdateNewsChecks::newsCheckerCallbackSlot(const QString&, bool forced)
{
    // The user asked for the news and the page is open already: remember it.
    if (forced)
        return true;
    const QString name = product_.displayName;
    const bool read = UserDialogs::current().informationWithChoice(
        QCoreApplication::translate("TwApp", "%1 - News Update").arg(name),
        QCoreApplication::translate("TwApp", "Would you like to read the latest %1 news now?").arg(name),
        QCoreApplication::translate("TwApp", "Yes"), QCoreApplication::translate("TwApp", "Remind Me Later"));
    if (read) {
        QDesktopServices::openUrl(QUrl(newsUrl_));
        return true;
    }
    newsChecker_->supress(1);
    // The other paths return true to have the page remembered; false lets the same news be offered
    // again.
    return false;
}

void UpdateNewsChecks::newsCheckerHttpStatusCodeSlot(int status)
{
    // Redirects count as reachable: 302 gives true, 404 false. The field is set before the signal,
    // so a receiver that calls isNewsAvailable() sees the new value; the signal goes out even when
    // nothing changed.
    newsAvailable_ = status < 400;
    emit newsAvailability(newsAvailable_);
}

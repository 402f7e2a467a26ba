#ifndef TW_APP_UPDATENEWSCHECKS_H
#define TW_APP_UPDATENEWSCHECKS_H

#include "app/HttpConnection.h"
#include "app/HttpRequest.h"
#include "model/ProductInfo.h"

#include <QObject>
#include <QString>

#include <memory>

// The application's update and news checks: the shared connection and its two checkers,
// and what the application does with their answers. The application object owns one and
// forwards its slots; the main window runs the start-up checks once it is built, connects
// its "&Check for Updates" and "&Latest %1 News" actions to the two checks and follows
// newsAvailability with the news action.
//
// Boxes go through UserDialogs (over the main window); pages open in the user's web browser
// through QDesktopServices. Every address is HTTPS, on the maker's site.
class UpdateNewsChecks : public QObject {
    Q_OBJECT
public:
    explicit UpdateNewsChecks(const CompanyInfo& company = CompanyInfo::instance(),
                              const ProductInfo& product = ProductInfo::instance(),
                              const ProgramVersion& version = ProgramVersion::current());
    ~UpdateNewsChecks() override;

    // The page that answers whether this version is current ("notuptodate" when it is not),
    // the download page, and the latest news page (empty when the product has none).
    static QString updateCheckUrl(const CompanyInfo& company, const ProductInfo& product, const ProgramVersion& version);
    static QString downloadPageUrl(const CompanyInfo& company, const ProductInfo& product);
    static QString newsUrl(const CompanyInfo& company, const ProductInfo& product);

    HttpConnection& connection() { return connection_; }
    HttpRequest& updateChecker() { return *updateChecker_; }
    // Null when the product has no news page.
    HttpRequest* newsChecker() { return newsChecker_.get(); }
    // Whether the news page could last be reached (true until a reply says otherwise, when
    // there is a news page at all).
    bool isNewsAvailable() const { return newsAvailable_; }

signals:
    void newsAvailability(bool available);

public slots:
    // The update check, then the news check (which waits for its turn).
    void runStartUpChecks();
    // Opens the update-check page in the browser; the page itself tells the user.
    void checkForUpdate();
    // Opens the news page and fetches it, so the page seen becomes the remembered one.
    void checkForNews();
    bool updateCheckerCallbackSlot(const QString& reply, bool forced);
    bool newsCheckerCallbackSlot(const QString& reply, bool forced);
    void newsCheckerHttpStatusCodeSlot(int status);

private:
    ProductInfo product_;
    QString updateCheckUrl_;
    QString downloadPageUrl_;
    QString newsUrl_;
    // Declared before the checkers: it outlives them.
    HttpConnection connection_;
    std::unique_ptr<HttpRequest> updateChecker_;
    std::unique_ptr<HttpRequest> newsChecker_;
    bool newsAvailable_;
};

#endif

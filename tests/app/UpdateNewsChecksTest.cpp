/*
 * Runs the update and news checks from request to reply against a local TLS server, and observes
 * them through recorded boxes, opened addresses, log lines and stored settings. The two checkers
 * share one connection that serves one request at a time, so a second request waits in a queue. A
 * reply may lead to a box, and the answer to a browser page, a remembered news page or a day of
 * quiet. That memory lives in QSettings, so the fixture clears it before each test.
 */
#include "app/UpdateNewsChecks.h"
#include "support/IsolatedUserFolders.h"
#include "support/SessionLogCapture.h"
#include "tests/app/HttpsTestServer.h"
#include "support/OpenedUrls.h"
#include "tests/app/ScriptedHooks.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The page name carries the version, so these paths have to follow when ProgramVersion::current()
// changes.
const QString kUpdatePath = "/current/tw_3.3.0.9-linux.htm";
const QString kNewsPath = "/news/tw_3_latest_news.htm";
// An upper limit: a wait ends as soon as its condition holds, so the length costs time just when a
// test fails.
constexpr int kWaitMs = 20000;

HttpsTestServer::Reply page(const QByteArray& body) { return {200, "OK", body, {}}; }

// A missing key gives 0, which then fails the day check below.
qint64 storedSeconds(const QString& key) { return QSettings().value(key).toLongLong(); }

// A day from now, as the suppression stores it, give or take a few seconds.
bool aboutADayFromNow(qint64 seconds)
{
    // Computed after the time was stored, so the stored value can be equal or a little smaller but
    // not larger. If 1000 was stored and the check comes 4 seconds later, expected is 1004 and
    // 1000 lies within 994 to 1004.
    const qint64 expected = QDateTime::currentDateTime().addDays(1).toSecsSinceEpoch();
    return seconds > expected - 10 && seconds <= expected;
}

class UpdateNewsChecksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearUserSettings();
        // A fatal failure in SetUp() keeps the test body from running, so a missing server gives
        // this one message and no long waits.
        ASSERT_TRUE(server.isReady()) << "no TLS test server: are openssl and libssl3 installed?";
        // The address is known once the server runs, and must be filled in before the checks are
        // made from this company.
        company.homeUrl = server.baseUrl();
        checks = std::make_unique<UpdateNewsChecks>(company, ProductInfo::instance());
        // Set before the first request; with the default configuration the server's certificate is
        // refused, as a later test shows.
        checks->connection().setSslConfiguration(HttpsTestServer::trustingConfiguration());
    }

    QString url(const QString& path) const { return server.baseUrl() + path; }

    // Waits until the checker's reply was handled.
    bool finished(HttpRequest& checker)
    {
        // An id of -1 means that no request is under way, so this also returns at once for a
        // checker that is queued, suppressed or refused.
        return QTest::qWaitFor([&] { return checker.requestId() == -1; }, kWaitMs);
    }
    // Runs one automatic (or forced) check to its end.
    bool check(HttpRequest& checker, bool forced = false)
    {
        checker.get(forced);
        // The id is looked at first because -1 straight after get() means nothing was sent;
        // finished() alone would take that for a completed check. The reply cannot have been
        // handled yet, as the event loop has not run since.
        return checker.requestId() != -1 && finished(checker);
    }

    HttpsTestServer server;
    ScriptedHooks hooks;
    OpenedUrls browser;
    SessionLogCapture log;
    // A copy, so the changed homeUrl stays inside this test.
    CompanyInfo company = CompanyInfo::instance();
    // Declared last and so destroyed first, while the server, hooks and log it works with still
    // exist.
    std::unique_ptr<UpdateNewsChecks> checks;
};

} // namespace

TEST(UpdateNewsUrls, AreTheSitesFixedHttpsPages)
{
    CompanyInfo company = CompanyInfo::instance();
    company.homeUrl = "https://www.maker.test";
    ProductInfo product = ProductInfo::instance();
    EXPECT_EQ(UpdateNewsChecks::updateCheckUrl(company, product, ProgramVersion::current()),
              "https://www.maker.test/current/tw_3.3.0.9-linux.htm");
    EXPECT_EQ(UpdateNewsChecks::downloadPageUrl(company, product), "https://www.maker.test/current/tw_3-download.htm");
    EXPECT_EQ(UpdateNewsChecks::newsUrl(company, product), "https://www.maker.test/news/tw_3_latest_news.htm");
    // The address the program itself uses must be https too, not just the one set up above.
    EXPECT_TRUE(CompanyInfo::instance().homeUrl.startsWith("https://"));

    // A product's own site serves its news; the update check stays on the maker's.
    product.ownHomeUrl = "https://product.test";
    EXPECT_EQ(UpdateNewsChecks::newsUrl(company, product), "https://product.test/news/tw_3_latest_news.htm");
    EXPECT_TRUE(UpdateNewsChecks::updateCheckUrl(company, product, ProgramVersion::current()).startsWith(company.homeUrl));

    product.newsPage.clear();
    EXPECT_TRUE(UpdateNewsChecks::newsUrl(company, product).isEmpty());
    UpdateNewsChecks withoutNews(company, product);
    // Without a news page there is no news checker at all, so code that uses newsChecker() has to
    // allow for null.
    EXPECT_EQ(withoutNews.newsChecker(), nullptr);
    EXPECT_FALSE(withoutNews.isNewsAvailable());
}

TEST_F(UpdateNewsChecksTest, StartUpAsksForTheUpdateAtOnceAndTheNewsInItsTurn)
{
    server.setReply(kUpdatePath, page("<html>current</html>"));
    server.setReply(kNewsPath, page("<html>news</html>"));
    EXPECT_TRUE(checks->isNewsAvailable());
    checks->runStartUpChecks();
    EXPECT_NE(checks->updateChecker().requestId(), -1);
    // The news has been asked for but waits behind the update, so its id is still -1. The log line
    // tells this apart from a suppressed check.
    EXPECT_EQ(checks->newsChecker()->requestId(), -1);
    EXPECT_TRUE(log.text().contains("Http request for " + url(kNewsPath) + " queued in HttpRequest::deferGet()"));

    // The update reply lacks the marker and raises no box, so the single box must be the news. By
    // then both requests have been served, in this order.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hooks.boxes.size() == 1; }, kWaitMs));
    EXPECT_EQ(server.requestedPaths(), QStringList({kUpdatePath, kNewsPath}));
    EXPECT_EQ(hooks.boxes[0].title, "Tarnwick 3 - News Update");
}

TEST_F(UpdateNewsChecksTest, ASuppressedCheckAsksNothingUntilForced)
{
    HttpRequest& update = checks->updateChecker();
    // The argument counts days, and the end of the quiet time is stored in seconds.
    update.supress(1);
    EXPECT_TRUE(aboutADayFromNow(storedSeconds("UpdateSupressUntil")));
    EXPECT_TRUE(log.text().contains("Update supressed until "));

    // With the update quiet, the news goes out at once.
    server.setReply(kNewsPath, page("<html>news</html>"));
    checks->runStartUpChecks();
    EXPECT_EQ(update.requestId(), -1);
    EXPECT_NE(checks->newsChecker()->requestId(), -1);
    EXPECT_TRUE(log.text().contains("Update Current : "));
    EXPECT_TRUE(log.text().contains(" Threshold: "));
    // The suppressed update takes no turn on the connection, so the news has nothing to wait for.
    EXPECT_FALSE(log.text().contains("queued"));
    ASSERT_TRUE(finished(*checks->newsChecker()));

    server.setReply(kUpdatePath, page("<html>current</html>"));
    ASSERT_TRUE(check(update, true));
    // The update page appears once and after the news, so the suppressed start sent nothing and
    // the forced check did.
    EXPECT_EQ(server.requestedPaths(), QStringList({kNewsPath, kUpdatePath}));
}

TEST_F(UpdateNewsChecksTest, OnlyNotuptodateInExactCaseShowsTheUpdateBox)
{
    const struct {
        const char* reply;
        bool box;
    } cases[] = {{"<p>notuptodate</p>", true}, {"NOTUPTODATE", false}, {"NotUpToDate", false}, {"uptodate", false}};
    for (const auto& c : cases) {
        hooks.boxes.clear();
        // The callback is called directly, without the server, so just the reading of the text is
        // tested. The marker is searched as given: "<p>notuptodate</p>" contains it, while
        // "uptodate" is too short to.
        EXPECT_TRUE(checks->updateCheckerCallbackSlot(c.reply, false));
        EXPECT_EQ(hooks.boxes.size(), c.box ? 1 : 0) << c.reply;
    }
}

TEST_F(UpdateNewsChecksTest, DownloadNowOpensTheDownloadPageAndClosesTheMainWindow)
{
    server.setReply(kUpdatePath, page("<html>notuptodate</html>"));
    // One scripted answer, used by the choice box: true stands for its first button, Download Now.
    hooks.answers = {true};
    ASSERT_TRUE(check(checks->updateChecker()));

    // Fatal on a mismatch, because both entries are indexed below.
    ASSERT_EQ(hooks.boxes.size(), 2);
    EXPECT_EQ(hooks.boxes[0].title, "Tarnwick 3 - New version available");
    EXPECT_EQ(hooks.boxes[0].text, "Your copy of Tarnwick 3 is out of date.\nPlease download the latest version now.");
    EXPECT_EQ(hooks.boxes[0].buttons, QStringList({"Download Now", "Remind Me Later"}));
    EXPECT_EQ(hooks.boxes[1].title, "Tarnwick 3 - Exiting");
    EXPECT_EQ(browser.urls, QList<QUrl>{QUrl(url("/current/tw_3-download.htm"))});
    EXPECT_EQ(hooks.mainWindowClosed, 1);
    // Accepting stores no quiet time, so a later automatic check is not held back.
    EXPECT_FALSE(QSettings().contains("UpdateSupressUntil"));
}

TEST_F(UpdateNewsChecksTest, RemindMeLaterQuietensTheUpdateCheckForADay)
{
    server.setReply(kUpdatePath, page("notuptodate"));
    // No answer is scripted, and the choice box then counts as declined.
    ASSERT_TRUE(check(checks->updateChecker()));
    EXPECT_EQ(hooks.boxes.size(), 1);
    EXPECT_TRUE(aboutADayFromNow(storedSeconds("UpdateSupressUntil")));
    EXPECT_TRUE(browser.urls.isEmpty());
    EXPECT_EQ(hooks.mainWindowClosed, 0);

    // Not forced, so it respects the quiet time just stored and sends nothing.
    checks->updateChecker().get(false);
    EXPECT_EQ(checks->updateChecker().requestId(), -1);
}

TEST_F(UpdateNewsChecksTest, NewsIsAskedAboutOncePerPage)
{
    HttpRequest& news = *checks->newsChecker();
    // Nothing remembered and nothing between the markers: nothing new.
    server.setReply(kNewsPath, page(""));
    // An empty page equals the empty memory, so the comparison finds no news even on the first
    // check.
    ASSERT_TRUE(check(news));
    EXPECT_TRUE(hooks.boxes.isEmpty());

    server.setReply(kNewsPath, page("<p>menu</p><html>first</html>"));
    hooks.answers = {true};
    ASSERT_TRUE(check(news));
    ASSERT_EQ(hooks.boxes.size(), 1);
    EXPECT_EQ(hooks.boxes[0].text, "Would you like to read the latest Tarnwick 3 news now?");
    EXPECT_EQ(hooks.boxes[0].buttons, QStringList({"Yes", "Remind Me Later"}));
    EXPECT_EQ(browser.urls, QList<QUrl>{QUrl(url(kNewsPath))});
    // What is remembered runs from <html> to </html>, tags included; the menu in front of it is
    // cut off. This is why a changed menu does not count as news.
    EXPECT_EQ(QSettings().value("NewsCache").toString(), "<html>first</html>");

    // The same page with other text around it is not news.
    server.setReply(kNewsPath, page("<p>other menu</p><html>first</html>"));
    ASSERT_TRUE(check(news));
    EXPECT_EQ(hooks.boxes.size(), 1);

    // A new page declined: remembered nothing, quiet for a day.
    server.setReply(kNewsPath, page("<html>second</html>"));
    // The one scripted answer was used up by the first page, so this box is declined.
    ASSERT_TRUE(check(news));
    EXPECT_EQ(hooks.boxes.size(), 2);
    // The memory keeps the first page, so the second still counts as news when the quiet time is
    // over.
    EXPECT_EQ(QSettings().value("NewsCache").toString(), "<html>first</html>");
    EXPECT_TRUE(aboutADayFromNow(storedSeconds("NewsSupressUntil")));
    news.get(false);
    EXPECT_EQ(news.requestId(), -1);
}

TEST_F(UpdateNewsChecksTest, TheNewsActionOpensAndRemembersThePageEvenWhenQuiet)
{
    checks->newsChecker()->supress(1);
    server.setReply(kNewsPath, page("<html>latest</html>"));
    checks->checkForNews();
    // Checked before any waiting: the browser opens at once and does not depend on the reply.
    EXPECT_EQ(browser.urls, QList<QUrl>{QUrl(url(kNewsPath))});
    ASSERT_TRUE(finished(*checks->newsChecker()));
    // The user is already being shown the page, so the reply is remembered without a question.
    EXPECT_TRUE(hooks.boxes.isEmpty());
    EXPECT_EQ(QSettings().value("NewsCache").toString(), "<html>latest</html>");

    checks->checkForUpdate();
    EXPECT_EQ(browser.urls.last(), QUrl(url(kUpdatePath)));
}

TEST_F(UpdateNewsChecksTest, TheNewsStatusTurnsTheNewsActionOffAndOn)
{
    // Connected before the first check so that no change of availability is missed.
    QSignalSpy availability(checks.get(), &UpdateNewsChecks::newsAvailability);
    server.setReply(kNewsPath, {404, "Not Found", "<html>gone</html>", {}});
    // True even for a 404: the helper reports that the request ended, not that it succeeded.
    ASSERT_TRUE(check(*checks->newsChecker()));
    EXPECT_FALSE(checks->isNewsAvailable());
    EXPECT_TRUE(log.text().contains("Http request for " + url(kNewsPath) +
                                    " return no error but non-200 status code 404 - Not Found"));
    EXPECT_TRUE(hooks.boxes.isEmpty());

    server.setReply(kNewsPath, page("<html>back</html>"));
    ASSERT_TRUE(check(*checks->newsChecker()));
    EXPECT_TRUE(checks->isNewsAvailable());
    // One signal for each of the two checks, false and then true. The size is checked fatally
    // because the entries are indexed next.
    ASSERT_EQ(availability.size(), 2);
    EXPECT_EQ(availability[0][0].toBool(), false);
    EXPECT_EQ(availability[1][0].toBool(), true);
}

TEST_F(UpdateNewsChecksTest, ABodyEndsAtItsFirstNulByte)
{
    // The length is given because a plain C string would end at the zero byte: 17 bytes of page,
    // the zero and 11 of marker make 29. Read past the zero, the body would raise the update box.
    server.setReply(kUpdatePath, page(QByteArray("<html>fine</html>\0notuptodate", 29)));
    ASSERT_TRUE(check(checks->updateChecker()));
    EXPECT_TRUE(hooks.boxes.isEmpty());

    // Again 29 bytes: 14, the zero and 14. The second page must not reach the memory.
    server.setReply(kNewsPath, page(QByteArray("<html>a</html>\0<html>b</html>", 29)));
    hooks.answers = {true};
    ASSERT_TRUE(check(*checks->newsChecker()));
    EXPECT_EQ(QSettings().value("NewsCache").toString(), "<html>a</html>");
}

TEST_F(UpdateNewsChecksTest, AFailedRequestIsLoggedAndNeverHoldsTheNextOneBack)
{
    // A connection that does not trust the test certificate refuses the server.
    checks->connection().setSslConfiguration(QSslConfiguration::defaultConfiguration());
    server.setReply(kUpdatePath, page("notuptodate"));
    // A refused server still ends the request and sets the id back to -1, which is what lets the
    // next one go.
    ASSERT_TRUE(check(checks->updateChecker(), true));
    EXPECT_TRUE(log.text().contains("Http request for " + url(kUpdatePath) + " failed with error "));
    EXPECT_TRUE(hooks.boxes.isEmpty());

    // While the news is on its way, the failed checker waits for its turn and then goes.
    checks->connection().setSslConfiguration(HttpsTestServer::trustingConfiguration());
    server.setReply(kNewsPath, page("<html>news</html>"));
    // The news is sent first and occupies the connection, so the update asked for in the next line
    // has to queue.
    checks->newsChecker()->get(true);
    checks->updateChecker().get(true);
    EXPECT_TRUE(log.text().contains("Http request for " + url(kUpdatePath) + " queued"));
    // A forced news check raises no box, so the one that arrives belongs to the update, whose
    // reply is still the one set above.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hooks.boxes.size() == 1; }, kWaitMs));
    EXPECT_EQ(hooks.boxes[0].title, "Tarnwick 3 - New version available");
}

TEST_F(UpdateNewsChecksTest, PlainHttpIsNeverFetchedNorRedirectedTo)
{
    QTcpServer plain;
    // The system picks a free port. The server accepts nothing itself, so a connection attempt
    // would stay visible as pending.
    ASSERT_TRUE(plain.listen(QHostAddress::LocalHost));
    const QString plainUrl = QStringLiteral("http://127.0.0.1:%1/current/tw_3.3.0.9-linux.htm").arg(plain.serverPort());

    HttpRequest insecure(plainUrl, "Update", false, checks->connection());
    insecure.get(true);
    // Refused before sending, so no id is given out even though the request is forced.
    EXPECT_EQ(insecure.requestId(), -1);
    EXPECT_TRUE(log.text().contains("Http request for " + plainUrl + " refused"));

    // The first address is https and is fetched; the redirect to plain http then makes the request
    // fail.
    server.setReply(kUpdatePath, {302, "Found", {}, {{"Location", plainUrl.toLatin1()}}});
    ASSERT_TRUE(check(checks->updateChecker(), true));
    EXPECT_TRUE(log.text().contains("Http request for " + url(kUpdatePath) + " failed with error "));
    // Lets the event loop run for a moment so that a stray connection could arrive and be counted.
    QTest::qWait(200);
    EXPECT_FALSE(plain.hasPendingConnections());
    EXPECT_TRUE(hooks.boxes.isEmpty());
}

TEST_F(UpdateNewsChecksTest, AReplyLargerThanTheCapIsDroppedWithALogLine)
{
    HttpRequest& news = *checks->newsChecker();
    // The two tags add 13 bytes to the cap of 262144, giving 262157.
    const QByteArray oversized = "<html>" + QByteArray(HttpConnection::kMaxReplyBytes, 'n') + "</html>";
    // A declared length can be judged from the header, an undeclared one just by counting the
    // bytes as they arrive.
    for (const bool declared : {true, false}) {
        SCOPED_TRACE(declared ? "length declared" : "length not declared");
        HttpsTestServer::Reply reply = page(oversized);
        reply.declaresLength = declared;
        server.setReply(kNewsPath, reply);
        ASSERT_TRUE(check(news, true)) << "the user's request would remember whatever came";
        // The log is not cleared between the two rounds, so the count grows from 1 to 2.
        EXPECT_EQ(log.text().count("Http request for " + url(kNewsPath) +
                                   " failed with error the reply is larger than 262144 bytes"),
                  declared ? 1 : 2);
        EXPECT_FALSE(QSettings().contains("NewsCache"));
    }
    // With the 13 bytes of tags this is exactly 262144, so the limit itself is still accepted.
    const QByteArray largest = "<html>" + QByteArray(HttpConnection::kMaxReplyBytes - 13, 'n') + "</html>";
    HttpsTestServer::Reply reply = page(largest);
    reply.declaresLength = false;
    server.setReply(kNewsPath, reply);
    ASSERT_TRUE(check(news, true));
    EXPECT_EQ(QSettings().value("NewsCache").toString().size(), largest.size()) << "the largest reply taken";
}

TEST_F(UpdateNewsChecksTest, ARequestEndsAfterItsTimeHoweverTheBytesTrickleAndTheWaitIsLoggedOnce)
{
    checks->connection().setRequestTimeout(1500);
    // Never silent for long, yet far from done when the time is up.
    HttpsTestServer::Reply trickle = page("<html>notuptodate</html>");
    // At one byte every 150 ms the 24 bytes of the body take about 3.6 seconds, well over the 1.5
    // allowed. The gaps are short, so a limit on silence alone would not end the request.
    trickle.byteIntervalMs = 150;
    server.setReply(kUpdatePath, trickle);
    server.setReply(kNewsPath, page("<html>news</html>"));
    QElapsedTimer clock;
    clock.start();
    checks->runStartUpChecks();
    ASSERT_TRUE(finished(checks->updateChecker()));
    // Below the 3.6 seconds of a full body, so the request was cut short and did not simply
    // finish.
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_TRUE(log.text().contains("Http request for " + url(kUpdatePath) +
                                    " failed with error no whole reply within 1.5 seconds"))
        << log.text().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hooks.boxes.size() == 1; }, kWaitMs));
    EXPECT_EQ(hooks.boxes[0].title, "Tarnwick 3 - News Update") << "no update box: the reply was dropped";
    // The news waited for as long as the update ran, yet the queue line was written a single time.
    EXPECT_EQ(log.text().count("Http request for " + url(kNewsPath) + " queued in HttpRequest::deferGet()"), 1);
}

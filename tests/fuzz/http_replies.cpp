// The update and news checks against a server that may answer anything: each input is the
// whole response the maker's site sends (status line, headers, body), over HTTPS from a
// server on this machine. The news check and then the update check ask for it, each to its
// end, and the application handles what arrives; the window's boxes give the headless
// answers (nothing is read, nothing downloaded). The settings the checks keep are cleared
// after every input.
#include "app/UpdateNewsChecks.h"
#include "tests/app/HttpsTestServer.h"
#include "tests/fuzz/QuietApplication.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// A whole exchange with the local server takes milliseconds; a response that never ends is
// given this long.
constexpr int kRequestTimeoutMs = 3000;

HttpsTestServer* server = nullptr;
UpdateNewsChecks* checks = nullptr;

// Asks for the page and runs the event loop until the request has ended.
void fetch(HttpRequest& checker, bool forced)
{
    checker.get(forced);
    runEventsUntil([&] { return checker.requestId() == -1; });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    startQuietApplication("fuzz_http_replies"); // the server and the checks live as long
    QCoreApplication::setOrganizationName(QStringLiteral("TarnwickFuzz"));
    QCoreApplication::setApplicationName(QStringLiteral("HttpReplies"));
    static QTemporaryDir inMemory(QStringLiteral("/dev/shm/tw-fuzz-http-XXXXXX"));
    if (inMemory.isValid()) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, inMemory.path());
        std::atexit([] { inMemory.remove(); });
    }
    server = new HttpsTestServer;
    if (!server->isReady())
        std::abort();
    CompanyInfo company = CompanyInfo::instance();
    company.homeUrl = server->baseUrl();
    checks = new UpdateNewsChecks(company, ProductInfo::instance());
    checks->connection().setSslConfiguration(HttpsTestServer::trustingConfiguration());
    checks->connection().setRequestTimeout(kRequestTimeoutMs);
    if (!checks->newsChecker())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HttpsTestServer::Reply reply;
    reply.raw = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& url : {checks->newsChecker()->url(), checks->updateChecker().url()})
        server->setReply(QUrl(url).path(), reply);
    fetch(*checks->newsChecker(), false);
    fetch(checks->updateChecker(), true);
    QSettings().clear();
    return 0;
}

#include "app/AppMain.h"

#include "app/TwAppStandAlone.h"
#include "io/PluginHandOver.h"
#include "io/SessionLog.h"

#include <exception>
#include <new>

namespace {

constexpr int kOutOfMemory = 11;
constexpr int kFailure = 12;

int leave(int code, const QString& reason)
{
    sessionLogLine(QStringLiteral("Leaving with exit code %1: %2").arg(code).arg(reason));
    return code;
}

} // namespace

int appMain(int argc, char** argv)
{
    // The object is destroyed before a code is returned, so an exception after the start-up
    // still hands the result back under the usual conditions.
    try {
        TwAppStandAlone app(ProductInfo::instance(), launchModeOf(argc, argv), &argc, argv);
        app.init(&argc, argv);
        const int code = app.exec();
        if (!app.handBack())
            return leave(kFailure, QStringLiteral("the result could not be handed back"));
        return code;
    } catch (const std::bad_alloc&) {
        return leave(kOutOfMemory, QStringLiteral("out of memory"));
    } catch (const std::exception& error) {
        return leave(kFailure, QString::fromLocal8Bit(error.what()));
    } catch (const QString& error) {
        return leave(kFailure, error);
    } catch (...) {
        return leave(kFailure, QStringLiteral("unknown error"));
    }
}

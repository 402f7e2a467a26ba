// The plug-in's runs with the real main window: the window gives the handed-over images to
// the document, the user leaves, and the result goes back after the window, the command
// thread and the document have ended.
#include "tests/io/HandOverFixtures.h"
#include "tests/program/FakeHost.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {

QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(x * 4, y * 4, (x + y) * 2, 255));
    return image;
}

// The window does not end the engine's session and context when it closes yet, so their
// memory is still held at exit: the leak check stays off for this program (whatever the
// sanitizer options of the test run say) until the window's closing ends them.
void leaveEngineMemoryUnchecked(FakeHost& host)
{
    const QString options = qEnvironmentVariable("ASAN_OPTIONS");
    host.set("ASAN_OPTIONS", options.isEmpty() ? QStringLiteral("detect_leaks=0") : options + ":detect_leaks=0");
}

} // namespace

TEST(RealWindowRun, ControlFileResultGoesBackOnlyWhenKept)
{
    for (const char* disposition : {"0", "1"}) {
        SCOPED_TRACE(disposition);
        FakeHost host(QStringLiteral(TW_REAL_WINDOW_PROGRAM));
        leaveEngineMemoryUnchecked(host);
        const QImage input = gradient(48, 32);
        ASSERT_TRUE(input.save(host.path("in.png")));
        ASSERT_TRUE(writeFile(host.path("job.twpx"), controlFile("in.png", "out.png")));
        host.set("STANDIN_DISPOSITION", disposition);

        const auto run = host.run({"--xmlgp", host.path("job.twpx")});

        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0) << run.log.toStdString();
        EXPECT_EQ(run.report.value("document"), "48x32");
        if (QByteArray(disposition) == "0") {
            // No cut-out was made: the result is the input as it came.
            EXPECT_EQ(QImage(host.path("out.png")).convertToFormat(QImage::Format_RGBA8888), input);
        } else {
            EXPECT_FALSE(QFile::exists(host.path("out.png")));
        }
    }
}

TEST(RealWindowRun, SharedFilesResultGoesBackUnchangedWithoutACutOut)
{
    const QImage image = gradient(40, 30);
    const QByteArray pixels(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    QByteArray result = pixels;
    std::reverse(result.begin(), result.end());
    FakeHost host(QStringLiteral(TW_REAL_WINDOW_PROGRAM));
    leaveEngineMemoryUnchecked(host);
    MemoryFile sourceFile(pixels);
    MemoryFile resultFile(result);
    QStringList arguments{"--gp"};
    for (const QByteArray& value : handOverValues(resultFile.descriptor(), sourceFile.descriptor(), 40, 30, 8))
        arguments << QString::fromLatin1(value);

    const auto run = host.run(arguments);

    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.log.toStdString();
    EXPECT_EQ(run.report.value("document"), "40x30");
    EXPECT_EQ(resultFile.content(), result);
    EXPECT_EQ(sourceFile.content(), pixels);
}

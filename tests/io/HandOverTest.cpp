/*
 * Checks the plug-in hand-over from the launch arguments to the result written back. The arguments
 * choose a launch mode, seven values are parsed into a request, and a PluginHandOver copies the
 * two files named by descriptor into B, G, R, A images, which a test may edit before writeBack()
 * stores the result as R, G, B, A. The tests keep their own MemoryFile objects and read them
 * through content(), so they see both what was written and what was left alone. Refusals are
 * judged by return values, error texts and captured log lines. The last two tests shorten a file
 * after or during its taking.
 */
#include "io/HandOverRequest.h"
#include "io/PluginHandOver.h"
#include "io/SharedFile.h"
#include "io/TwSourceImage.h"
#include "support/SessionLogCapture.h"
#include "tests/io/HandOverFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace {

// Takes whole rows of bytesPerRow, so any padding would be included; comparing with a literal of 8
// bytes for a 2 x 1 image also shows that the rows are packed.
QByteArray bytesOf(const TwPixelView& view)
{
    return QByteArray(reinterpret_cast<const char*>(view.pixels), qsizetype(view.bytesPerRow) * view.height);
}

// Goes row by row through row16() and takes four samples per pixel, so padding at a row's end
// would not get into the list.
QList<quint16> samplesOf(const TwPixelView& view)
{
    QList<quint16> samples;
    for (qint32 y = 0; y < view.height; ++y)
        for (qint32 i = 0; i < view.width * 4; ++i)
            samples.append(view.row16(y)[i]);
    return samples;
}

} // namespace

TEST(LaunchMode, OnlyTheExactFormsStartThePlugInModes)
{
    struct Case {
        std::vector<const char*> arguments;
        TwLaunchMode mode;
    };
    // The shared-file form needs the program name, the switch and seven values, nine arguments in
    // all; with the layer name left out there are eight and the program starts alone. Letter case
    // counts for both switches.
    const std::array cases = {
        Case{{"tarnwick", "--gp", "4", "3", "2", "2", "8", "little", "layer"}, TwSharedFiles},
        Case{{"tarnwick", "--GP", "4", "3", "2", "2", "8", "little", "layer"}, TwStandAlone},
        Case{{"tarnwick", "--gpx", "4", "3", "2", "2", "8", "little", "layer"}, TwStandAlone},
        Case{{"tarnwick", "--g", "4", "3", "2", "2", "8", "little", "layer"}, TwStandAlone},
        Case{{"tarnwick", "--gp", "4", "3", "2", "2", "8", "little"}, TwStandAlone},
        Case{{"tarnwick", "--xmlgp", "/tmp/job.twpx"}, TwControlFile},
        Case{{"tarnwick", "--XMLGP", "/tmp/job.twpx"}, TwStandAlone},
        Case{{"tarnwick", "--xmlgp"}, TwStandAlone},
        Case{{"tarnwick", "photo.png"}, TwStandAlone},
        Case{{"tarnwick"}, TwStandAlone},
    };
    // The failure message shows the switch. With only the program name, 1 % 1 is 0, so the index
    // stays inside the list.
    for (const Case& c : cases)
        EXPECT_EQ(launchModeOf(int(c.arguments.size()), c.arguments.data()), c.mode) << c.arguments[1 % c.arguments.size()];
}

TEST(HandOverRequest, ReadsTheSevenValues)
{
    // The result descriptor comes before the source descriptor, so 17 is the result and 16 the
    // source; mixing them up would write into the wrong file.
    const auto request = parseHandOverRequest({"17", "16", "640", "480", "16", "big", "Background copy"});
    ASSERT_TRUE(request);
    EXPECT_EQ(request->resultDescriptor, 17);
    EXPECT_EQ(request->sourceDescriptor, 16);
    EXPECT_EQ(request->width, 640);
    EXPECT_EQ(request->height, 480);
    EXPECT_EQ(request->bitsPerChannel, 16);
    // Four channels of two bytes make 8 bytes per pixel, 2,457,600 bytes in all.
    EXPECT_EQ(request->byteLength(), 640 * 480 * 8);
    EXPECT_TRUE(request->swapsBytes());
    EXPECT_EQ(request->imageName, "Background copy");
}

TEST(HandOverRequest, RefusesAnythingButPlainNumbersInRange)
{
    // Some numbers are chosen to look harmless once narrowed: 4294967297 is 2^32 + 1 and would
    // become a width of 1, and 65536 x 65536 is 2^32 pixels and would become 0. Range checks
    // therefore have to come before any narrowing to 32 bits. The twenty nines do not even fit in
    // 64 bits.
    const QList<QList<QByteArray>> refused = {
        {"5", "6", "0", "10", "8", "little", "a"},           // zero width
        {"5", "6", "10", "0", "8", "little", "a"},           // zero height
        {"5", "6", "65536", "65536", "8", "little", "a"},    // more pixels than an image may have
        {"5", "6", "4294967297", "1", "8", "little", "a"},   // a width that wraps in 32 bits
        {"5", "6", "99999999999999999999", "1", "8", "little", "a"},
        {"5", "6", "10", "10", "12", "little", "a"},         // 12 bits
        {"5", "6", "10", "10", "0", "little", "a"},
        {"-5", "6", "10", "10", "8", "little", "a"},         // a sign
        {"+5", "6", "10", "10", "8", "little", "a"},
        {"5", " 6", "10", "10", "8", "little", "a"},         // a space
        {"5", "6", "10px", "10", "8", "little", "a"},        // trailing text, which atoi would drop
        {"5", "", "10", "10", "8", "little", "a"},
        {"5", "2147483648", "10", "10", "8", "little", "a"}, // beyond any descriptor
        {"5", "6", "10", "10", "8", "little"},               // six values
        {"5", "6", "10", "10", "8", "little", "a", "b"},     // eight
    };
    for (const auto& values : refused) {
        QString error;
        EXPECT_FALSE(parseHandOverRequest(values, &error)) << values.join(' ').toStdString();
        // A refusal has to explain itself, because an empty text would leave the caller nothing to
        // report.
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(PluginHandOver, EightBitPixelsArriveAsBgraAndGoBackAsRgba)
{
    const QByteArray sourceBytes("\x0a\x14\x1e\xff\x01\x02\x03\x04", 8);
    // The result file starts with pixels of its own, since the hand-over reads it into an image as
    // well as the source.
    const QByteArray resultBytes("\x05\x06\x07\x08\x09\x0a\x0b\x0c", 8);
    MemoryFile source(sourceBytes);
    MemoryFile result(resultBytes);
    PluginHandOver handOver;
    // The plug-in's source may well be open for reading only: it is never written.
    ASSERT_TRUE(handOver.takeSharedFiles(handOverValues(result.descriptor(), source.readOnlyDescriptor(), 2, 1, 8)));

    ASSERT_NE(handOver.sourceImage(), nullptr);
    ASSERT_NE(handOver.resultImage(), nullptr);
    EXPECT_EQ(handOver.sourceImage()->fileName(), "layer");
    EXPECT_EQ(bytesOf(handOver.sourceImage()->view8()), QByteArray("\x1e\x14\x0a\xff\x03\x02\x01\x04", 8));
    EXPECT_EQ(bytesOf(handOver.resultImage()->view8()), QByteArray("\x07\x06\x05\x08\x0b\x0a\x09\x0c", 8));

    // A cut-out writes B, G, R, A into the result; the plug-in reads R, G, B, A.
    std::memcpy(handOver.resultImage()->view8().pixels, "\x1e\x14\x0a\xff\x00\x00\x00\x00", 8);
    // Writing back reorders again: the edited 1e 14 0a ff reaches the file as 0a 14 1e ff.
    ASSERT_TRUE(handOver.writeBack());
    EXPECT_EQ(result.content(), QByteArray("\x0a\x14\x1e\xff\x00\x00\x00\x00", 8));
    EXPECT_EQ(source.content(), sourceBytes);
}

TEST(PluginHandOver, SixteenBitValuesAreSwappedWhileCopyingForEveryWordButLittle)
{
    // The values show a missing swap at once: 258 (0x0102) would read as 513 and 32768 (0x8000) as
    // 128.
    const QList<quint16> sourceValues = {100, 200, 300, 32768, 1, 2, 3, 4};
    const QList<quint16> resultValues = {7, 8, 9, 16384, 32768, 0, 258, 32768};
    for (const char* byteOrder : {"little", "Little", "big", "motorola"}) {
        SCOPED_TRACE(byteOrder);
        // Only the exact word "little" means host order. "Little" differs in case, so its samples
        // are stored swapped like those of the other two words.
        const bool swapped = std::strcmp(byteOrder, "little") != 0;
        const QByteArray sourceBytes = samples16(sourceValues, swapped);
        const QByteArray resultBytes = samples16(resultValues, swapped);
        MemoryFile source(sourceBytes);
        MemoryFile result(resultBytes);
        PluginHandOver handOver;
        ASSERT_TRUE(handOver.takeSharedFiles(
            handOverValues(result.descriptor(), source.readOnlyDescriptor(), 2, 1, 16, byteOrder)));

        // Host-order values, blue first, in both copies; the source file as it was.
        EXPECT_EQ(samplesOf(handOver.sourceImage()->view16()), QList<quint16>({300, 200, 100, 32768, 3, 2, 1, 4}));
        EXPECT_EQ(samplesOf(handOver.resultImage()->view16()), QList<quint16>({9, 8, 7, 16384, 258, 0, 32768, 32768}));
        EXPECT_EQ(source.content(), sourceBytes);

        // A result handed back untouched is what the plug-in gave.
        ASSERT_TRUE(handOver.writeBack());
        EXPECT_EQ(result.content(), resultBytes);

        handOver.resultImage()->view16().row16(0)[0] = 1000; // blue of the first pixel
        ASSERT_TRUE(handOver.writeBack());
        // Blue is sample 0 in the copy but sample 2 in the file, so the 9 there becomes 1000 and
        // the other seven values stay. This second call also shows that one hand-over can be
        // written back repeatedly.
        EXPECT_EQ(result.content(), samples16({7, 8, 1000, 16384, 32768, 0, 258, 32768}, swapped));
    }
}

TEST(PluginHandOver, AnythingWrongGivesNoImagesNothingWrittenBackAndALogLine)
{
    // Eight bytes are exactly 2 x 1 pixels of four 8-bit channels. A width of 3 needs 12 bytes,
    // and the short file lacks a single byte, so the length check is tested right at its edge.
    const QByteArray eightBytes(8, '\x11');
    MemoryFile source(eightBytes);
    MemoryFile result(eightBytes);
    MemoryFile shortFile(QByteArray(7, '\x11'));
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // A duplicate closed at once leaves a number that was valid a moment ago and now names no
    // file. Opening another descriptor after this could reuse the number and spoil the case, as
    // the lowest free one is given out first.
    const int closed = ::dup(source.descriptor());
    ::close(closed);

    struct Case {
        const char* what;
        QList<QByteArray> values;
    };
    const std::array cases = {
        Case{"zero size", handOverValues(result.descriptor(), source.descriptor(), 0, 1, 8)},
        Case{"huge size", handOverValues(result.descriptor(), source.descriptor(), 100000, 100000, 8)},
        Case{"bigger than the files", handOverValues(result.descriptor(), source.descriptor(), 3, 1, 8)},
        Case{"short source", handOverValues(result.descriptor(), shortFile.descriptor(), 2, 1, 8)},
        Case{"short result", handOverValues(shortFile.descriptor(), source.descriptor(), 2, 1, 8)},
        Case{"closed descriptor", handOverValues(result.descriptor(), closed, 2, 1, 8)},
        Case{"pipe", handOverValues(result.descriptor(), pipeEnds[0], 2, 1, 8)},
        Case{"12 bits", handOverValues(result.descriptor(), source.descriptor(), 2, 1, 12)},
        Case{"text for a number", {"x", "y", "2", "1", "8", "little", "layer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A capture for each case keeps the count below from including lines logged by earlier
        // cases.
        SessionLogCapture log;
        PluginHandOver handOver;
        EXPECT_FALSE(handOver.takeSharedFiles(c.values));
        EXPECT_EQ(handOver.sourceImage(), nullptr);
        EXPECT_EQ(handOver.resultImage(), nullptr);
        EXPECT_FALSE(handOver.writeBack());
        // Counted after both calls: the refused taking logs this line once, and the writeBack()
        // that follows must not add another.
        EXPECT_EQ(log.text().count("Image hand-over failed: "), 1) << log.text().toStdString();
        EXPECT_EQ(result.content(), eightBytes);
        EXPECT_EQ(source.content(), eightBytes);
    }
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

TEST(PluginHandOver, AResultFileThatCannotBeWrittenIsReportedAndLeftAlone)
{
    const QByteArray bytes(8, '\x22');
    MemoryFile source(bytes);
    MemoryFile result(bytes);
    PluginHandOver handOver;
    // Taking succeeds with a read-only result, because at this stage the file is only read; the
    // missing write access matters when handing back.
    ASSERT_TRUE(handOver.takeSharedFiles(handOverValues(result.readOnlyDescriptor(), source.descriptor(), 2, 1, 8)));
    // Changes the copy so that the later comparisons mean something: if anything reached the file,
    // its first pixel would no longer be all 0x22.
    handOver.resultImage()->view8().pixels[0] = 0;
    // Known at start-up, without writing.
    EXPECT_TRUE(handOver.handBackProblem().startsWith("result: descriptor ")) << handOver.handBackProblem().toStdString();
    EXPECT_EQ(result.content(), bytes);
    SessionLogCapture log;
    EXPECT_FALSE(handOver.writeBack());
    EXPECT_TRUE(log.text().contains("Handing the result back failed: result: ")) << log.text().toStdString();
    EXPECT_EQ(result.content(), bytes);
}

TEST(PluginHandOver, AResultFileOpenForWritingHasNoHandBackProblem)
{
    MemoryFile source(QByteArray(4, '\x01'));
    MemoryFile result(QByteArray(4, '\x02'));
    PluginHandOver handOver;
    EXPECT_TRUE(handOver.handBackProblem().isEmpty()) << "nothing taken, nothing to hand back";
    ASSERT_TRUE(handOver.takeSharedFiles(handOverValues(result.descriptor(), source.descriptor(), 1, 1, 8)));
    EXPECT_TRUE(handOver.handBackProblem().isEmpty());
    // Asking about problems must not touch the file, so its bytes are still the first ones.
    EXPECT_EQ(result.content(), QByteArray(4, '\x02'));
}

TEST(PluginHandOver, HoldersTakenByTheDocumentLeaveTheHandOver)
{
    MemoryFile source(QByteArray(4, '\x01'));
    MemoryFile result(QByteArray(4, '\x02'));
    PluginHandOver handOver;
    ASSERT_TRUE(handOver.takeSharedFiles(handOverValues(result.descriptor(), source.descriptor(), 1, 1, 8)));
    // The address is noted before ownership moves, to show that the same holder is passed on and
    // not a new one.
    const TwSourceImage* resultHolder = handOver.resultImage();
    // The holder's pixels belong to the hand-over, so it must not outlive it. Here it is declared
    // later and therefore destroyed first.
    const std::unique_ptr<TwSourceImage> taken = handOver.takeResultImage();
    EXPECT_EQ(taken.get(), resultHolder);
    EXPECT_EQ(handOver.resultImage(), nullptr);
    // The copies stay with the hand-over, so the result still goes back.
    taken->view8().pixels[2] = 0x7f;
    ASSERT_TRUE(handOver.writeBack());
    // Byte 2 of a B, G, R, A pixel is red, which is the first byte in the file.
    EXPECT_EQ(result.content(), QByteArray("\x7f\x02\x02\x02", 4));
}

TEST(SharedFile, AFileCutShortAfterItWasTakenFailsToReadInsteadOfEndingTheProcess)
{
    constexpr qint64 length = 1 << 20;
    MemoryFile file(QByteArray(length, '\x33'));
    SharedFile shared;
    ASSERT_TRUE(shared.open(file.descriptor(), length));
    // Touching a mapped page that lies wholly beyond the new end would normally raise SIGBUS and
    // end the process; the reads below have to turn that into a plain failure.
    ASSERT_EQ(::ftruncate(file.descriptor(), 1000), 0);
    QByteArray into(length, '\0');
    // The first 1000 bytes still exist and can be read, although the length taken was 1,048,576.
    // The same start with the full length runs past the cut and fails.
    EXPECT_TRUE(shared.read(0, reinterpret_cast<uchar*>(into.data()), 1000));
    EXPECT_FALSE(shared.read(0, reinterpret_cast<uchar*>(into.data()), length));
    EXPECT_TRUE(shared.error().contains("the file was cut short")) << shared.error().toStdString();
    // Starting 8 bytes before the end and asking for 16 goes 8 bytes too far. The buffer itself
    // has room for them, so only the file's range is at stake.
    EXPECT_FALSE(shared.read(length - 8, reinterpret_cast<uchar*>(into.data()), 16)) << "never beyond the length taken";
}

TEST(PluginHandOver, AHostCuttingItsFileShortDuringTheCopyIsRefusedWithoutASignal)
{
    // 4000 x 3000 pixels of 16 bits: the copy takes long enough for the cut to land in it.
    constexpr int width = 4000;
    constexpr int height = 3000;
    // Each file holds 4000 x 3000 x 8 = 96,000,000 bytes.
    const QByteArray bytes(qsizetype(width) * height * 8, '\x10');
    for (const int delayMs : {1, 4, 12}) {
        SCOPED_TRACE(delayMs);
        MemoryFile source(bytes);
        MemoryFile result(bytes);
        PluginHandOver handOver;
        // The thread uses source by reference, so it has to finish before this round of the loop
        // ends. An ASSERT inside the lambda leaves only the lambda, not the test.
        std::thread host([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            ASSERT_EQ(::ftruncate(source.descriptor(), 4096), 0);
        });
        const bool taken = handOver.takeSharedFiles(
            handOverValues(result.descriptor(), source.descriptor(), width, height, 16, "little"));
        // Joined before any check that could leave the scope, since destroying a std::thread that
        // is still joinable ends the process.
        host.join();
        // Either the copy was done before the cut, or the hand-over is refused; the process lives.
        EXPECT_EQ(handOver.sourceImage() != nullptr, taken);
        // Only the source is cut, so a refusal must name the source and not the result.
        if (!taken)
            EXPECT_TRUE(handOver.error().startsWith("source: ")) << handOver.error().toStdString();
    }
}

// Cuts an object out of a photograph through the engine's public entry points only, as the
// application will, and reports the time of each stage, the peak memory and, given a ground
// truth, the alpha error over the trimap's unknown pixels. The last line sums it up as
//   sad=... mse=... analyse_s=... generate_s=... peak_mb=... cutout=...
// with "-" for a figure that does not exist; cutout is a checksum of the cut-out's pixels, which
// shows whether a change to the engine left them bit for bit as they were.
#include "bench/Checksum.h"
#include "bench/matting/CutOutRoad.h"
#include "bench/matting/MattingData.h"

#include <QImage>
#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Filled by parse(). image and trimap must end up non-empty, while an empty truth or output makes
// main() skip the scoring or the writing.
struct Options {
    std::string image, trimap, truth, output;
    matting::BlendMethod method = matting::BlendMethod::Octaves;
    std::string samples = "file"; // as read, or re-encoded: 8, 16 or 16half
    bool grey = false;
    int32_t divisor = matting::engineDivisor;
};

// These are the names readPhotograph() tells apart, so a new one needs a branch there as well.
bool knownSamples(const std::string& name)
{
    return name == "file" || name == "8" || name == "16" || name == "16half";
}

// An unknown name leaves method as it was and returns false, which parse() turns into a refusal of
// the whole command line.
bool parseMethod(const std::string& name, matting::BlendMethod& method)
{
    if (name == "octaves")
        method = matting::BlendMethod::Octaves;
    else if (name == "membrane")
        method = matting::BlendMethod::Membrane;
    else if (name == "palette")
        method = matting::BlendMethod::Palette;
    else
        return false;
    return true;
}

bool parseDivisor(const std::string& text, int32_t& divisor)
{
    // The length is tested first, so text[0] is read only from a one-character string: "4" gives
    // 4, while "16" and an empty value are refused.
    if (text.size() != 1 || !matting::supportedDivisor(text[0] - '0'))
        return false;
    divisor = text[0] - '0';
    return true;
}

// Reads the options as key and value pairs; a repeated key keeps its last value. On false, o may
// be partly filled and main() prints the usage.
bool parse(int argc, char** argv, Options& o)
{
    // argc counts the program name too, so complete pairs make it odd: two options give 5. An even
    // count means a key has lost its value.
    if (argc % 2 == 0)
        return false;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        // A known key with a bad value, such as --grey maybe, fails its own condition and falls
        // through to the last branch, which refuses it because the key is not --method. That last
        // condition also stores the method as it tests it.
        if (key == "--image")
            o.image = value;
        else if (key == "--trimap")
            o.trimap = value;
        else if (key == "--truth")
            o.truth = value;
        else if (key == "--output")
            o.output = value;
        else if (key == "--samples" && knownSamples(value))
            o.samples = value;
        else if (key == "--grey" && (value == "yes" || value == "no"))
            o.grey = value == "yes";
        else if (key == "--divisor") {
            if (!parseDivisor(value, o.divisor))
                return false;
        } else if (key != "--method" || !parseMethod(value, o.method))
            return false;
    }
    return !o.image.empty() && !o.trimap.empty();
}

// Takes the peak resident size from the VmHWM line that Linux keeps for the process, in kB, and
// rounds down to whole megabytes: 2047 kB gives 1. The result is -1 when the file or the line is
// absent.
long peakResidentMb()
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            kb = std::atol(line + 6);
    std::fclose(f);
    return kb < 0 ? -1 : kb / 1024;
}

std::string figure(double value, const char* format)
{
    // Negated rather than written as value < 0, so that NaN, which fails every comparison, also
    // becomes "-" along with the -1 of a stage that was not timed.
    if (!(value >= 0))
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void printStage(const char* name, double seconds)
{
    std::printf("  %-16s %8.3f s\n", name, seconds);
}

// The pixels of every row, without the padding at the rows' ends.
std::string pixelChecksum(const QImage& image)
{
    if (image.isNull())
        return "-";
    Checksum sum;
    // depth() is in bits per pixel, so a row of 100 pixels counts 400 bytes at 32 bits and 800 at
    // 64. The padding has to stay out because its bytes are not part of the picture and could
    // change the sum between equal images.
    const std::size_t rowBytes = std::size_t(image.width()) * std::size_t(image.depth() / 8);
    for (int row = 0; row < image.height(); ++row)
        sum.addBytes(image.constScanLine(row), rowBytes);
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(sum.value()));
    return text;
}

// The figures start as "does not exist" and are filled in as main() gets on, so a run that stops
// early can still print its summary line.
struct Summary {
    matting::AlphaError error;
    double analyse = -1;
    double generate = -1;
    std::string cutOutChecksum = "-";

    void print() const
    {
        // Read at print time, so the peak covers all the work so far, including the PNG writing
        // and the scoring.
        const long peak = peakResidentMb();
        std::printf("sad=%s mse=%s analyse_s=%s generate_s=%s peak_mb=%s cutout=%s\n",
                    figure(error.sad, "%.3f").c_str(), figure(error.mse, "%.5f").c_str(), figure(analyse, "%.3f").c_str(),
                    figure(generate, "%.3f").c_str(), peak < 0 ? "-" : std::to_string(peak).c_str(),
                    cutOutChecksum.c_str());
    }
};

// The photograph as the options hand it to the engine: its samples and their engine format.
struct Photograph {
    QImage pixels;
    int32_t format = LmFormatRgba8;
};

// The order matters: grey first, then the sample size, then the format, which has to describe the
// final pixels. An unreadable file gives null pixels, which main() checks.
Photograph readPhotograph(const Options& o)
{
    Photograph p;
    p.pixels = matting::loadPhotograph(o.image);
    if (p.pixels.isNull())
        return p;
    // Noted before the grey conversion replaces the pixels, so that a 16-bit photograph goes
    // through 16-bit grey and keeps its precision.
    const bool sixteenBit = p.pixels.format() == QImage::Format_RGBA64;
    if (o.grey)
        p.pixels = matting::loadedAs(p.pixels.convertToFormat(sixteenBit ? QImage::Format_Grayscale16
                                                                         : QImage::Format_Grayscale8));
    // "file" matches no branch and leaves the samples as they are; "16half" is handled below.
    if (o.samples == "8")
        p.pixels = p.pixels.convertToFormat(QImage::Format_RGBA8888);
    else if (o.samples == "16")
        p.pixels = p.pixels.convertToFormat(QImage::Format_RGBA64);
    p.format = matting::engineFormatOf(p.pixels);
    // The format is set by hand here, replacing the one derived from the pixels before they were
    // scaled.
    if (o.samples == "16half") {
        p.pixels = matting::halfScaleCopy(p.pixels);
        p.format = LmFormatRgba16Half;
    }
    return p;
}

// Prints the reason to stderr and the summary to stdout, then returns the exit status, so that a
// caller can end main() with return fail(...).
int fail(const Summary& summary, const std::string& message)
{
    std::fprintf(stderr, "engine_demo: %s\n", message.c_str());
    std::fflush(stderr);
    summary.print();
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: engine_demo --image FILE --trimap FILE [--truth FILE] [--output FILE]\n"
                             "                   [--method octaves|membrane|palette] [--grey yes|no]\n"
                             "                   [--samples file|8|16|16half] [--divisor 1|2|4|8]\n"
                             "  trimap: 0 Delete, 255 Keep, anything else Blend; stretched over the image if its size differs\n"
                             "  grey: the image is first made grey (8-bit, or 16-bit for a 16-bit file)\n"
                             "  samples: the image is handed over as read, or as 8-bit samples, 16-bit samples\n"
                             "           (white 0xffff; from 8 bits each sample x 257) or 16-bit half-scale samples\n"
                             "           (white 0x8000)\n"
                             "  divisor: the working image is the photograph reduced by it; by default the engine's\n"
                             "           choice for the photograph's size\n");
        return 2;
    }
    // Made before the first step that can fail: from here on every way out of main() prints the
    // summary last.
    Summary summary;

    // The "read" stage covers the photograph, the trimap and the ground truth together.
    auto start = std::chrono::steady_clock::now();
    const Photograph photograph = readPhotograph(o);
    if (photograph.pixels.isNull())
        return fail(summary, "cannot read image " + o.image);
    const QImage trimap = matting::loadTrimap(o.trimap);
    if (trimap.isNull())
        return fail(summary, "cannot read trimap " + o.trimap);
    QImage truth;
    if (!o.truth.empty()) {
        truth = matting::loadMatte(o.truth);
        if (truth.isNull())
            return fail(summary, "cannot read ground truth " + o.truth);
        // Sizes are compared only when there is a ground truth to score against; without one, a
        // trimap of another size is accepted.
        if (!matting::comparable(photograph.pixels, trimap, truth))
            return fail(summary, "the image, its trimap and its ground truth differ in size");
    }
    std::printf("image %s: %d x %d, %s\n", o.image.c_str(), photograph.pixels.width(), photograph.pixels.height(),
                photograph.format == LmFormatRgba8    ? "8-bit channels"
                : photograph.format == LmFormatRgba16 ? "16-bit channels"
                                                      : "16-bit half-scale channels");
    printStage("read", secondsSince(start));

    const matting::CutOutRun run = matting::cutOut(photograph.pixels, photograph.format, trimap, o.method, o.divisor);
    if (run.workingWidth > 0)
        std::printf("working image %d x %d (divisor %d)\n", run.workingWidth, run.workingHeight, run.divisor);
    // Stages and times are taken over before the failure check, so a failed run still shows those
    // it recorded.
    for (const matting::StageTime& stage : run.stages)
        printStage(stage.name.c_str(), stage.seconds);
    summary.analyse = run.seconds("analyse");
    summary.generate = run.seconds("generate");
    if (!run.failure.empty())
        return fail(summary, run.failure);
    // Reached only by a successful run; after a failure the summary keeps "-" for the checksum.
    summary.cutOutChecksum = pixelChecksum(run.cutOut);

    if (!o.output.empty()) {
        // The clock is restarted so that "write" times the PNG alone; that time is not part of the
        // summary line.
        start = std::chrono::steady_clock::now();
        if (!run.cutOut.save(QString::fromStdString(o.output), "PNG"))
            return fail(summary, "cannot write the cut-out to " + o.output);
        printStage("write", secondsSince(start));
    }
    if (!truth.isNull()) {
        // Scores the cut-out in memory, so the error does not depend on --output. The baseline
        // below puts the figure in proportion: it is the error of answering 0.5 everywhere.
        summary.error = matting::cutOutError(run.cutOut, photograph.format, trimap, truth);
        const matting::AlphaError baseline = matting::halfCoverageError(trimap, truth);
        std::printf("unknown pixels %zu, mean |alpha - truth| %.4f (constant 0.5: %.4f)\n",
                    summary.error.unknownPixels, summary.error.meanAbsolute, baseline.meanAbsolute);
    }
    summary.print();
    return 0;
}

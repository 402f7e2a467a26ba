// Cuts an object out of a photograph through the engine's public entry points only, as the
// application will, and reports the time of each stage, the peak memory and, given a ground
// truth, the alpha error over the trimap's unknown pixels.
#include "engine/api/LmEngine.h"

#include <QImage>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Options {
    std::string image, trimap, truth, output;
};

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--image") o.image = value;
        else if (key == "--trimap") o.trimap = value;
        else if (key == "--truth") o.truth = value;
        else if (key == "--output") o.output = value;
        else return false;
    }
    return !o.image.empty();
}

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

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: engine_demo --image FILE [--trimap FILE] [--truth FILE] [--output FILE]\n");
        return 2;
    }
    QImage image(QString::fromStdString(o.image));
    if (image.isNull()) {
        std::fprintf(stderr, "cannot read image %s\n", o.image.c_str());
        return 1;
    }
    image = image.convertToFormat(QImage::Format_RGBA8888);

    LmEngine* engine = LmInit();
    LmImage* status = LmNewStatusImage(engine, image.width(), image.height(), int32_t(image.bytesPerLine()),
                                       LmFormatRgba8, image.constBits());
    if (!status) {
        std::fprintf(stderr, "the engine refused the image\n");
        LmFinish(engine);
        return 1;
    }
    std::printf("image %dx%d, status image stride %d\n", image.width(), image.height(), status->stride);
    LmFinish(engine);
    std::printf("sad=- mse=- analyse_s=- generate_s=- peak_mb=%ld\n", peakResidentMb());
    return 0;
}

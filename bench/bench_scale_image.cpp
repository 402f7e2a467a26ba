// Times the working image of a 5-megapixel photograph: the reduction by 2, 4 and 8.
#include "engine/api/LmEngine.h"

#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

// For each divisor the fastest of five runs into one buffer counts, so a run held up by other work
// on the machine doesn't distort the figure.
int main()
{
    // A failed load stays null through the conversion, so one check after it is enough.
    const QImage photo = QImage(TW_DATA_DIR "/photos/Wood.jpg").convertToFormat(QImage::Format_RGBA8888);
    if (photo.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", TW_DATA_DIR "/photos/Wood.jpg");
        return 1;
    }
    std::printf("%d x %d source\n", photo.width(), photo.height());
    for (const int divisor : {2, 4, 8}) {
        // Rounds up so that leftover source pixels still get a column: 2561 by 8 gives 2568 / 8 =
        // 321, not 320.
        const int width = (photo.width() + divisor - 1) / divisor;
        const int height = (photo.height() + divisor - 1) / divisor;
        // Rows are packed at four bytes a pixel, matching the stride passed below.
        std::vector<unsigned char> working(std::size_t(width) * height * 4);
        int result = -1;
        double best = 1e30;
        for (int k = 0; k < 5; ++k) {
            const auto start = std::chrono::steady_clock::now();
            result = LmScaleImage(width, height, uint32_t(width) * 4, LmFormatRgba8, working.data(), photo.width(),
                                  photo.height(), uint32_t(photo.bytesPerLine()), LmFormatRgba8, photo.constBits(),
                                  nullptr, nullptr);
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            best = std::min(best, took.count());
        }
        // The result is the last run's.
        std::printf("by %d into %4d x %4d: %8.1f ms  (result %d)\n", divisor, width, height, best, result);
    }
}

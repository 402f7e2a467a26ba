// A project as outside input, applied to the document as Load Project applies it, without a
// window: the header and the tree read and checked, the open document closed, then rebuilt
// from the tree (images, resolution, statuses, settings, patches, forced edges) with the real
// engine opening its session on the command thread, stored again and closed.
#include "io/ProjectFile.h"
#include "model/GmModel.h"
#include "model/LorimatThread.h"
#include "model/TwAppPrefs.h"
#include "tests/fuzz/FuzzInputDevice.h"
#include "tests/fuzz/MendedPngChecksums.h"
#include "tests/fuzz/QuietApplication.h"

#include <cstddef>
#include <cstdint>

namespace {

// Images small enough that the engine opens a session on one in moments.
constexpr qint64 kPixelLimit = 128 * 128;

LorimatThread* thread = nullptr;

// Runs the event loop until the command thread has nothing queued or running.
void drain()
{
    runEventsUntil([] { return thread->isIdle() && thread->isOpen(); });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    startQuietApplication("fuzz_project_document");
    // The options store and the command thread live for the whole run too.
    new TwAppPrefs;
    thread = new LorimatThread;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInputDevice input(withPngChecksumsMended(data, size));
    TwProjectReader reader(input.device(), kPixelLimit);
    if (!reader.readHeader() || !reader.readContents())
        return 0;
    TwProjectContents contents = reader.takeContents();
    GmModel* model = GmModel::instance();
    model->fromVariant(contents.tree, std::move(contents.sourceImage), std::move(contents.outputImage));
    drain();
    model->toVariant();
    model->closeImage();
    drain();
    return 0;
}

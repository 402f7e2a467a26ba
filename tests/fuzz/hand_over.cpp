// The image-editor plug-in's hand-over through shared files: the seven command-line values
// (the input after its first two bytes, split at NUL bytes) parsed strictly, then the
// file checks, the copies in and the write-back over two files whose length the first
// two bytes choose.
//
// Only this process's own two files are ever read: a descriptor below 1000 names one of
// them by its parity; a larger one stays as given, which no open file has here.
#include "io/HandOverCopies.h"
#include "io/HandOverRequest.h"

#include <QByteArray>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace {

struct SharedFiles {
    int source = ::memfd_create("source", 0);
    int result = ::memfd_create("result", 0);

    int own(int descriptor) const { return descriptor >= 1000 ? descriptor : descriptor % 2 ? result : source; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const SharedFiles files;
    if (size < 2)
        return 0;
    const off_t fileLength = off_t(data[0]) | off_t(data[1]) << 8;
    const QByteArray arguments(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    auto request = parseHandOverRequest(arguments.split('\0'));
    if (!request)
        return 0;
    if (::ftruncate(files.source, fileLength) != 0 || ::ftruncate(files.result, fileLength) != 0)
        return 0;
    request->sourceDescriptor = files.own(request->sourceDescriptor);
    request->resultDescriptor = files.own(request->resultDescriptor);
    HandOverCopies copies;
    if (copies.takeSharedFiles(*request))
        copies.writeSharedResult();
    return 0;
}

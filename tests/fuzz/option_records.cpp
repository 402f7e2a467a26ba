// Option records and targets as outside input: each input is decoded as a QVariant the way a
// project file stores one (QDataStream, through the bounded reader), and read as a blend record
// holder, a blend record, an edge-finding record and a stored patch or forced edge. Whatever
// the input, the edge-finding record must hold values the engine takes and a forced edge a
// width the cut-out takes.
#include "io/BoundedVariantReader.h"
#include "model/BlendOpts.h"
#include "model/ArrowTarget.h"
#include "model/EDOs.h"
#include "model/ForcedEdge.h"
#include "model/Shape.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static int argc = 1;
    static char name[] = "fuzz_option_records";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(argc, argv); // lives for the whole run
    return 0;
}

namespace {

bool inRange(const GmValue<int>& value, int lowest, int highest)
{
    for (int state : {value.current, value.applied, value.defaultValue, value.saved})
        if (state < lowest || state > highest)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QVariant stored;
    readBoundedVariant(bytes, stored);

    const BlendingStuff holder(stored);
    holder.toVariant();
    const BlendOpts record(stored);
    record.toVariant();
    record.toRegionOptions(LmPlacedImage{}, true);

    const EDOs edos(stored);
    edos.toVariant();
    edos.toEngineParameters();
    if (!inRange(edos.sensitivity_, EDOs::minSensitivity, EDOs::maxSensitivity) ||
        !inRange(edos.width_, EDOs::minWidth, EDOs::maxWidth) ||
        !inRange(edos.texture_, EDOs::minLevel, EDOs::maxLevel) ||
        !inRange(edos.contrast_, EDOs::minLevel, EDOs::maxLevel))
        std::abort();

    const std::unique_ptr<ArrowTarget> target(ArrowTarget::fromVariant(stored));
    if (target) {
        target->toVariant();
        target->shape()->boundingRect();
        if (const ForcedEdge* edge = target->asForcedEdge(); edge && (edge->width() < 0 || edge->width() > 16))
            std::abort();
    }
    return 0;
}

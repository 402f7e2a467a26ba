#ifndef TW_MODEL_COLOURCHANNEL_H
#define TW_MODEL_COLOURCHANNEL_H

#include <QMetaType>

#include <cstdint>

namespace Vn::colour {

// The six 8-bit channels the colour workspace describes a pixel by: the HLS family (0..2)
// and the RGB family (3..5). A value outside 0..5 is a request with nothing to do.
enum channel : int32_t {
    hue = 0,
    lightness = 1,
    saturation = 2,
    red = 3,
    green = 4,
    blue = 5,
};

} // namespace Vn::colour

Q_DECLARE_METATYPE(Vn::colour::channel)

#endif

#ifndef TW_MODEL_COLOURCHANNEL_H
#define TW_MODEL_COLOURCHANNEL_H

// The colour workspace's channels (Vn::colour::channel), usable in queued signals.
#include "engine/base/ColourSpace.h"

#include <QMetaType>

Q_DECLARE_METATYPE(Vn::colour::channel)

#endif

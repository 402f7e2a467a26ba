// An image holder that reports its deletion, for tests of who frees the document's images
// and when.
#pragma once

#include "io/TwSourceImage.h"

class WatchedImage : public TwSourceImage {
public:
    WatchedImage(const TwSourceImage& pixels, bool& deleted)
        : TwSourceImage(pixels)
        , deleted_(deleted)
    {
    }
    ~WatchedImage() override { deleted_ = true; }

private:
    bool& deleted_;
};

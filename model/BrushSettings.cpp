/*
 * Supplies one process-wide settings object for use without the brushing tools; it stores the size
 * without a range check.
 */
#include "model/BrushSettings.h"

namespace {

class HeadlessBrushSettings : public BrushSettings {
public:
    int brushSize() const override { return size_; }
    void setBrushSize(int size) override { size_ = size; }
    void setCleanStrength(int) override {}

private:
    int size_ = 10;
};

} // namespace

BrushSettings& BrushSettings::headless()
{
    static HeadlessBrushSettings settings;
    return settings;
}

#ifndef TW_MODEL_BLENDOPTS_H
#define TW_MODEL_BLENDOPTS_H

#include "engine/api/LmEngine.h"
#include "model/GmColor.h"

#include <QVariant>

// How the border of the cut-out is blended, for the whole image or for one patch: the
// width of the Blend band a stroke lays where Keep meets Delete, the Feather to Smart
// ratio, and for a patch the complex blending methods with their parameters and the
// override colours. Panels and commands read and write the fields directly; a change
// takes effect at the next stroke or cut-out.
//
// The override colours are colour settings that never touch the user settings. Because
// they are QObjects a record is not copied: it is duplicated and compared through its
// project form (toVariant).
class BlendOpts {
public:
    // The defaults of a new image or patch.
    BlendOpts();
    // The record from its project form (a non-map reads as an empty map). The six keys
    // from "isChoices_" to "isUniformBg_" take the defaults when absent; the others read
    // as the empty value converts (0.0, 0, false, a colour with invalid colours).
    explicit BlendOpts(const QVariant& stored);

    BlendOpts(const BlendOpts&) = delete;
    BlendOpts& operator=(const BlendOpts&) = delete;

    // The fourteen-entry project form; the floats are widened to double.
    QVariant toVariant() const;

    // The engine's blending entry of a patch with this record over `area`: the method
    // (3 Membrane when isMembrane_, else 1 palette when isChoices_, else 0 standard) with
    // its parameters (for method 0 the second is 1.0 on a uniform background), the standard
    // ratio for method 0 only, and each override colour as
    // blue, green, red with a count of 1 when it is checked. `isTarget` marks the patch
    // whose preview is being made.
    LmRegionOptions toRegionOptions(const LmPlacedImage& area, bool isTarget) const;

    float autoBlueWidthF_ = 0.75f;   // "Blend Mask Width": 0 None, 0.15 Thin, 0.75 Medium, 1.5 Thick
    float blendRatioF_ = 0.2f;       // "Intelligent Blending": the Feather share, 1.0 all Feather
    bool isPatchBlendRatioTrackingImage_ = false; // a patch follows the whole image's ratio
    int feather_ = 5;                // kept in the project only
    bool isChoices_ = false;         // "Complex Hair Blending"
    float choices1F_ = 0.5f;         // Keep palette size, 0..1
    float choices2F_ = 0.5f;         // Delete palette size, 0..1
    bool isMembrane_ = false;        // "Complex Edge Blending"
    float membrane1F_ = 0.5f;        // "Edge Smoothness", 0..1
    bool isUniformBg_ = false;       // kept in the project only
    bool fgChecked_ = false;
    GmColor fgOverride_;
    bool bgChecked_ = false;
    GmColor bgOverride_;
};

// The holder of a blend record that the model (whole image, through a pointer) and each
// patch (by value) own. Its project form is a map with the record under "bos_".
class BlendingStuff {
public:
    BlendingStuff() = default;
    // Reads the record under "bos_"; without it, a record read from an empty map.
    explicit BlendingStuff(const QVariant& stored);
    virtual ~BlendingStuff() = default;

    BlendingStuff(const BlendingStuff&) = delete;
    BlendingStuff& operator=(const BlendingStuff&) = delete;

    QVariant toVariant() const;

    BlendOpts bos_;
};

#endif

#ifndef TW_MODEL_EDOS_H
#define TW_MODEL_EDOS_H

#include "engine/api/LmEngine.h"
#include "model/GmValue.h"

#include <QList>
#include <QObject>
#include <QVariant>

// The edge-finding options of the whole image or of one patch: four option values, each
// in the four states of GmValue, and the edge width in source-image pixels. The analysis
// state that owns the record turns the applied values into the engine's analysis
// parameters; the project keeps the record under "edos_" (toVariant).
//
// Callers act on all values by walking `values`, always in the order sensitivity, width,
// texture, contrast.
class EDOs : public QObject {
    Q_OBJECT
public:
    // Ranges of the option values; the panel keeps edits inside them and a stored record
    // is held to them when read.
    static constexpr int minSensitivity = 1, maxSensitivity = 100;
    static constexpr int minWidth = 1, maxWidth = 32;
    static constexpr int minLevel = 0, maxLevel = 2; // texture and contrast: 0, 1, 2

    // Number of Edges 50, Edge Width Threshold 3, texture and contrast Medium (1) in all
    // four states; width in image pixels not set (-1).
    EDOs();
    // The record from its project form. Missing keys or states read the initial values
    // above, a missing "widthInImageCoords_" reads 0 (not set), and every state is held
    // to its value's range, so no file hands the engine a value it cannot take.
    explicit EDOs(const QVariant& stored);

    EDOs(const EDOs&) = delete;
    EDOs& operator=(const EDOs&) = delete;

    // "sensitivity_", "width_", "texture_", "contrast_" (each the list of its four
    // states) and "widthInImageCoords_".
    QVariant toVariant() const;

    // All four states of every value and the width in image pixels of `other`.
    void copy(const EDOs& other);

    // The engine's parameters from the applied states.
    LmAnalysisParams toEngineParameters() const;
    // The default states from the engine's parameters for the image.
    void fromEngineParameters(const LmAnalysisParams& params);
    // The current states from the engine's parameters for the image.
    void fromEngineParameters2(const LmAnalysisParams& params);

    // Number of Edges to the engine's tolerance and back: (s - 1) / 99 in single
    // precision, so 1 gives 0.0 and 100 exactly 1.0; the reverse rounds halves up, is
    // the exact inverse for 1..100 and holds its result to that range.
    static float toleranceOf(int sensitivity);
    static int sensitivityOf(float tolerance);

    GmValue<int> sensitivity_;
    GmValue<int> width_;
    GmValue<int> texture_;
    GmValue<int> contrast_;
    const QList<GmValueB*> values;
    // The Edge Width Threshold in source-image pixels (width times the resolution
    // divisor); 0 or less means not set.
    int widthInImageCoords_ = -1;
};

#endif

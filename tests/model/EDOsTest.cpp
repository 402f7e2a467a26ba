/*
 * Exercises an analysis-options record whose four integer options each hold a current, applied,
 * default and saved value. Edits go into the current value, apply moves them to the applied value,
 * and the engine is given applied values only. The checks compare all four states at once, so an
 * operation that touches a state it should leave alone is noticed too. The record also travels
 * through a QVariantMap, and that path is tried with intact, missing and malformed entries.
 */
#include "model/EDOs.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using States = std::array<int, 4>; // current, applied, default, saved

States statesOf(const GmValue<int>& v)
{
    return {v.current, v.applied, v.defaultValue, v.saved};
}

// Reaches the options through the record's own pointer list, so an option missing from values
// would be skipped by every operation run this way.
void forAll(EDOs& record, void (GmValueB::*operation)())
{
    for (GmValueB* value : record.values)
        (value->*operation)();
}

TEST(EDOsTest, DefaultMapHoldsTheInitialStatesAndRoundTrips)
{
    const EDOs record;
    const QVariantMap map = record.toVariant().toMap();
    EXPECT_EQ(map.size(), 5);
    EXPECT_EQ(map["sensitivity_"], QVariant(QVariantList{50, 50, 50, 50}));
    EXPECT_EQ(map["width_"], QVariant(QVariantList{3, 3, 3, 3}));
    EXPECT_EQ(map["texture_"], QVariant(QVariantList{1, 1, 1, 1}));
    EXPECT_EQ(map["contrast_"], QVariant(QVariantList{1, 1, 1, 1}));
    EXPECT_EQ(map["widthInImageCoords_"], QVariant(-1));
    EXPECT_EQ(EDOs(map).toVariant(), record.toVariant());

    EDOs edited;
    // The states are made to differ from each other, since a round trip of equal numbers could not
    // show two states being swapped.
    edited.sensitivity_ = GmValue<int>(70);
    edited.sensitivity_.saved = 20;
    edited.texture_.current = 2;
    edited.widthInImageCoords_ = 12;
    EXPECT_EQ(EDOs(edited.toVariant()).toVariant(), edited.toVariant());
}

TEST(EDOsTest, SensitivityAndToleranceAreExactInverses)
{
    // Exactness is only required starting from a whole sensitivity; many tolerances share one
    // sensitivity, as 0.49 below shows.
    for (int s = 1; s <= 100; ++s)
        ASSERT_EQ(EDOs::sensitivityOf(EDOs::toleranceOf(s)), s) << s;
    EXPECT_EQ(EDOs::toleranceOf(1), 0.0f);
    EXPECT_EQ(EDOs::toleranceOf(100), 1.0f);
    // On a straight line from 1 to 100, 0.49 falls at 49.51, so the expected 50 needs rounding,
    // not truncation.
    EXPECT_EQ(EDOs::sensitivityOf(0.49f), 50);
    // NaN fails every comparison, so a plain range clamp may let it through; it has to end at the
    // lower bound.
    EXPECT_EQ(EDOs::sensitivityOf(std::nanf("")), 1);
    EXPECT_EQ(EDOs::sensitivityOf(7.0f), 100);
}

TEST(EDOsTest, EngineParametersComeFromAppliedStatesAndGoToDefaultOrCurrent)
{
    EDOs record;
    record.sensitivity_.current = 70;
    record.sensitivity_.applied = 50;
    record.width_.applied = 7;
    record.texture_.applied = 2;
    record.contrast_.applied = 0;
    // Current sensitivity is 70 and applied is 50, so a tolerance for 50 proves that pending edits
    // stay out of the engine's parameters.
    LmAnalysisParams params = record.toEngineParameters();
    EXPECT_EQ(params.tolerance, EDOs::toleranceOf(50));
    EXPECT_EQ(params.edgeWidth, 7u);
    EXPECT_EQ(params.textureFilter, 2);
    EXPECT_EQ(params.edgeContrast, 0);

    forAll(record, &GmValueB::apply);
    EXPECT_EQ(record.toEngineParameters().tolerance, EDOs::toleranceOf(70));

    // The third number ends up in contrast_ and the fourth in texture_, the reverse of the order
    // in which the record's options are set above.
    const LmAnalysisParams engine{0.49f, 5, 2, 0};
    EDOs fresh;
    fresh.fromEngineParameters(engine);
    EXPECT_EQ(statesOf(fresh.sensitivity_), (States{50, 50, 50, 50}));
    EXPECT_EQ(statesOf(fresh.width_), (States{3, 3, 5, 3}));
    EXPECT_EQ(statesOf(fresh.contrast_), (States{1, 1, 2, 1}));
    EXPECT_EQ(statesOf(fresh.texture_), (States{1, 1, 0, 1}));
    // This variant writes the current values only: width goes to 9 while the default 5 from the
    // previous call stays.
    fresh.fromEngineParameters2(LmAnalysisParams{1.0f, 9, 0, 2});
    EXPECT_EQ(statesOf(fresh.sensitivity_), (States{100, 50, 50, 50}));
    EXPECT_EQ(statesOf(fresh.width_), (States{9, 3, 5, 3}));
    EXPECT_EQ(statesOf(fresh.contrast_), (States{0, 1, 2, 1}));
    EXPECT_EQ(statesOf(fresh.texture_), (States{2, 1, 0, 1}));
}

TEST(EDOsTest, FailedAnalysisAfterApplyRestoresTheAppliedValuesAndKeepsTheEdits)
{
    EDOs record;
    record.sensitivity_.current = 80;
    record.width_.current = 6;
    EXPECT_TRUE(record.sensitivity_.isModified());
    // save must precede apply. It keeps the applied 50 before apply overwrites it with 80;
    // restoreSaved then brings 50 back and leaves the current 80 alone, so the edit counts as
    // modified again.
    forAll(record, &GmValueB::save); // Apply
    forAll(record, &GmValueB::apply); // the analysis starts
    EXPECT_FALSE(record.sensitivity_.isModified());
    forAll(record, &GmValueB::restoreSaved); // and fails

    EXPECT_EQ(statesOf(record.sensitivity_), (States{80, 50, 50, 50}));
    EXPECT_EQ(statesOf(record.width_), (States{6, 3, 3, 3}));
    EXPECT_TRUE(record.sensitivity_.isModified());
    EXPECT_TRUE(record.sensitivity_.isNotDefault());

    forAll(record, &GmValueB::revert);
    EXPECT_EQ(record.sensitivity_.current, 50);
    record.sensitivity_.current = 20;
    forAll(record, &GmValueB::toDefault);
    EXPECT_EQ(record.sensitivity_.current, 50);
}

TEST(EDOsTest, CopyCarriesEveryStateAndKeepsItsOwnValues)
{
    EDOs source;
    source.sensitivity_ = GmValue<int>(10);
    source.sensitivity_.saved = 11;
    source.width_.defaultValue = 12;
    source.texture_.current = 2;
    source.contrast_.applied = 0;
    source.widthInImageCoords_ = 24;

    EDOs patch;
    patch.copy(source);
    EXPECT_EQ(patch.toVariant(), source.toVariant());
    // The pointer list must refer to the copy's own members. Had the source's pointers been
    // copied, toDefault on the patch would set the source's current width to its default 12
    // instead of leaving 3.
    EXPECT_EQ(patch.values.at(0), &patch.sensitivity_);
    forAll(patch, &GmValueB::toDefault);
    EXPECT_EQ(source.width_.current, 3);

    GmValue<int> other(42);
    patch.width_.copyApplied(other);
    EXPECT_EQ(statesOf(patch.width_), (States{12, 42, 12, 3}));
}

TEST(EDOsTest, DamagedListsReadInitialAndClampedValues)
{
    // A state absent from the list keeps its initial value, while one that is present but
    // unreadable counts as 0 and is then clamped: "x" gives sensitivity 1. Values past the end,
    // such as the fifth contrast, are ignored.
    const struct {
        const char* key;
        QVariant stored;
        States expected;
    } cases[] = {
        {"sensitivity_", QVariant(), {50, 50, 50, 50}},
        {"sensitivity_", QVariantList{70}, {70, 50, 50, 50}},
        {"sensitivity_", "not a list", {50, 50, 50, 50}},
        {"sensitivity_", QVariantList{"x", "60", 2.6, true}, {1, 60, 3, 1}},
        {"sensitivity_", QVariantList{"99999999999", -7, 1e300, std::nan("")}, {100, 1, 100, 1}},
        {"width_", QVariantList{-5, 0, 33, 1000000}, {1, 1, 32, 32}},
        {"width_", QVariantList{4, 5}, {4, 5, 3, 3}},
        {"texture_", QVariantList{-1, 3, "2", QVariantList{}}, {0, 2, 2, 0}},
        {"contrast_", QVariantList{258, 1, 0, 2, 99}, {2, 1, 0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.stored.toString().toStdString());
        QVariantMap map = EDOs().toVariant().toMap();
        if (c.stored.isValid())
            map[c.key] = c.stored;
        else
            map.remove(c.key);
        // The braces matter: with parentheses this line would declare a function taking a
        // QVariant.
        const EDOs record{QVariant(map)};
        const QVariantList read = record.toVariant().toMap()[c.key].toList();
        EXPECT_EQ(read, (QVariantList{c.expected[0], c.expected[1], c.expected[2], c.expected[3]}));
    }

    // 257 cut to one byte would be 1, so the contrast of 2 expected below shows clamping on the
    // full integer.
    QVariantMap hostile{{"width_", QVariantList{-1, -1, -1, -1}}, {"contrast_", QVariantList{257, 257, 257, 257}}};
    const LmAnalysisParams params = EDOs(hostile).toEngineParameters();
    EXPECT_EQ(params.edgeWidth, 1u);
    EXPECT_EQ(params.edgeContrast, 2);
    // A map without this key reads as 0, unlike a fresh record, which starts at -1.
    EXPECT_EQ(EDOs(hostile).widthInImageCoords_, 0);
}

} // namespace

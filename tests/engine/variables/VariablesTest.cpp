/*
 * Checks the table of variables as a whole: its default values, the order and names of its
 * records, and the cycle of commit, snapshot, restore and publish that decides which texts get a
 * star. Commit fixes the fractions that a restore returns to, while a snapshot moves just the
 * baseline for the stars. Some tests use a wired session, others a bare table that has not
 * published any text yet.
 */
#include "VariableSessionFixture.h"

#include <gtest/gtest.h>

#include <string>

using lorimat::Variables;

TEST(Variables, DefaultsOfA4000By3000Session)
{
    VariableSession s(3000, 4000);
    // The rows stand in the order of the records, and the fraction is the normalised position
    // within the variable's range. For logarithmic variables it is a ratio of logarithms, as the
    // notes beside the rows show.
    struct Row {
        const char* name;
        const char* text;
        float fraction;
    } rows[] = {
        {"imageTol", "2.02792", 0.51f},
        {"inFocusEdgeWidth", "11", 0.693163f}, // ln 11.0485 / ln 32
        {"edgeContrast", "1=medium", 0.5f},
        {"textureFilter", "1=medium", 0.5f},
        {"interpolation", "0=range", 0.0f},
        {"#resolution", "16", 0.0f},
        {"#texture", "16", 0.0482247f}, // ln(1 / 0.9) / ln(8 / 0.9)
        {"#colourBits", "4", 0.5f},
        {"#maxBits", "7", 7.0f / 11.0f},
        {"featureTol", "1.05", 0.0703893f}, // ln 1.05 / ln 2
        {"focus", "0", 0.0f},
        {"overlap", "1", 1.0f / 3.0f},
        {"t%", "0.166667", 1.0f / 3.0f},
        {"b-smooth", "5", 0.05f},
        {"b-careful", "16", 0.32f},
        {"b-greedy", "8", 0.16f},
        {"v-mdPt", "5", 0.5f},
        {"v-smplf", "0.6", 0.3f},
        {"v-smth", "0.4", 0.2f},
        {"BlendMode", "2=bp", 1.0f},
        {"fg sampling", "1=both", 1.0f},
        {"bg sampling", "1=both", 1.0f},
    };
    // An assertion rather than an expectation, because the loop below would read past the records
    // if there were fewer.
    ASSERT_EQ(s.session.variableCount, 22);
    for (int k = 0; k < 22; ++k) {
        const LmVariable& r = s.session.variables[k];
        EXPECT_STREQ(r.name, rows[k].name) << k;
        EXPECT_STREQ(r.text, rows[k].text) << rows[k].name;
        EXPECT_NEAR(r.normalised, rows[k].fraction, 1e-5f) << rows[k].name;
    }

    EXPECT_NEAR(s.table.inFocusEdgeWidth.value, 11.0485f, 1e-4f);
    EXPECT_EQ(s.table.resolution.get(), 16.0f);
    EXPECT_EQ(s.table.texture.get(), 15);

    EXPECT_NEAR(s.session.params.tolerance, 0.49f, 1e-6f);
    EXPECT_EQ(s.session.params.edgeWidth, 11u);
    EXPECT_EQ(s.session.params.edgeContrast, 1);
    EXPECT_EQ(s.session.params.textureFilter, 1);
}

TEST(Variables, EdgeWidthFollowsTheLargerSide)
{
    // The stored width is the larger side x 2.828427 / 1024, held within 2 to 32. A side of 4000
    // gives 11.0485; 512 would give 1.41 and is raised to 2; 30000 would give about 82.9 and is
    // lowered to 32. The effective width is the stored one truncated, so 1024 gives 2.
    struct Case {
        int height;
        int width;
        float stored;
        int effective;
    } cases[] = {
        {300, 512, 2.0f, 2},         {724, 100, 2.0f, 2},           {1024, 1024, 2.828427f, 2},
        {3000, 4000, 11.048543f, 11}, {10, 11586, 32.0f, 32},       {30000, 5, 32.0f, 32},
    };
    for (const Case& c : cases) {
        VariableSession s(c.height, c.width);
        EXPECT_NEAR(s.table.inFocusEdgeWidth.value, c.stored, 1e-5f) << c.height << "x" << c.width;
        EXPECT_EQ(s.table.inFocusEdgeWidth.get(), c.effective) << c.height << "x" << c.width;
        EXPECT_EQ(s.session.params.edgeWidth, static_cast<unsigned>(c.effective));
    }
}

TEST(Variables, ANewTableHoldsCommittedDefaultsForA1024Side)
{
    Variables table;
    EXPECT_NEAR(table.inFocusEdgeWidth.value, 2.828427f, 1e-6f);
    EXPECT_NEAR(table.imageTol.get(), 2.027919f, 1e-6f);
    // The records exist with their names from the start, but their texts stay empty until
    // refreshTexts is called.
    for (int k = 0; k < table.count(); ++k)
        EXPECT_STREQ(table.records()[k].text, "") << "nothing published yet";
    table.refreshTexts();
    // The absence of stars shows that the constructor has already committed its defaults.
    for (int k = 0; k < table.count(); ++k) {
        std::string text = table.records()[k].text;
        EXPECT_FALSE(text.ends_with('*')) << table.records()[k].name << " " << text;
    }
}

TEST(Variables, FindKnowsOnlyRegisteredNames)
{
    Variables table;
    EXPECT_EQ(table.find("imageTol"), 0u);
    EXPECT_EQ(table.find("bg sampling"), 21u);
    // Names are matched by case, and an unknown one throws instead of returning an index that a
    // caller might use.
    EXPECT_THROW(table.find("imagetol"), Variables::VariableNotFound);
    // A name declared twice would make one record unreachable by name.
    ASSERT_EQ(table.entries().size(), std::size_t(table.count()));
    for (int k = 0; k < table.count(); ++k)
        EXPECT_EQ(table.find(table.records()[k].name), std::size_t(k)) << table.records()[k].name;
}

// What an analysis does when it is cancelled after the parameters changed: snapshot,
// restore to the committed fractions, publish; then commit at its end.
TEST(Variables, RestoreReturnsToTheCommittedFractions)
{
    VariableSession s(3000, 4000);
    const float committedTol = s.table.imageTol.value;
    const LmVariable* records = s.session.variables;

    s.table.imageTol.setNormalised(0.9f);
    s.table.edgeContrast.value = 2;
    s.table.vSmplf.value = 1.5f;
    // The snapshot must come before the restore: it makes the edited values the baseline, so the
    // values put back differ from it and are starred. The restore itself goes to the committed
    // fractions, not to the snapshot.
    s.table.snapshotAll();
    s.table.restoreAll();
    LmPublishVariables(s.session, s.table);

    // The value is rebuilt from its fraction through a logarithm and an exponential, so it may
    // differ in the last digits.
    EXPECT_NEAR(s.table.imageTol.value, committedTol, 1e-6f);
    EXPECT_EQ(s.table.edgeContrast.get(), 1);
    EXPECT_NEAR(s.table.vSmplf.value, 0.6f, 1e-6f);
    EXPECT_EQ(s.text("imageTol"), "2.02792*") << "rolled-back values are marked";
    EXPECT_EQ(s.text("edgeContrast"), "1=medium*");
    EXPECT_EQ(s.text("#colourBits"), "4*") << "dependent values follow their input";
    EXPECT_EQ(s.text("focus"), "0") << "untouched values are not";
    EXPECT_NEAR(s.session.params.tolerance, 0.49f, 1e-6f);
    EXPECT_EQ(s.session.params.edgeContrast, 1);
    // Callers may keep the pointer, so restoring and publishing must update the records in place.
    EXPECT_EQ(s.session.variables, records) << "records stay where the caller found them";

    // The commit makes the restored values the new baseline, which clears the changes.
    s.table.commitAll();
    EXPECT_FALSE(s.table.imageTol.changed());
    EXPECT_FALSE(s.table.colourBits.changed());

    // A second restore without a change in between keeps every value where it is.
    s.table.snapshotAll();
    s.table.restoreAll();
    s.table.refreshTexts();
    for (int k = 0; k < s.session.variableCount; ++k) {
        std::string text = records[k].text;
        EXPECT_FALSE(text.ends_with('*')) << records[k].name << " " << text;
    }
}

TEST(Variables, ResetMarksWhatItChangedSinceTheCommit)
{
    VariableSession s(3000, 4000);
    // Committing 30 makes it the baseline, so the return to the default 8 counts as a change.
    s.table.bGreedy.value = 30;
    s.table.commitAll();
    // The side is the same one the constructor used, so variables that still held their defaults,
    // such as b-smooth, come out equal and get no star.
    LmResetVariables(s.session, s.table, 4000);
    EXPECT_EQ(s.table.bGreedy.get(), 8);
    EXPECT_EQ(s.text("b-greedy"), "8*");
    EXPECT_EQ(s.text("b-smooth"), "5");
}

// The engine functions that move a session's variables to and from its public record.
// The session passes its public record and its variable table; the caller reads the
// published records through LmSession::variables.
#pragma once

#include "engine/api/LmEngine.h"
#include "engine/variables/Variables.h"

class ClassificationState;

// Writes the defaults for a session whose larger image side (height or width) is maxSide,
// then publishes the variables and rewrites LmSession::params from them.
void LmResetVariables(LmSession& session, lorimat::Variables& table, int maxSide);

// Publishes the fractions and texts and rewrites LmSession::params from the variables.
void LmPublishVariables(LmSession& session, lorimat::Variables& table);

// Sets the four analysis variables from a caller's record (which may come from a project
// file), each first brought into its range: tolerance 0..1, edge width 1..32, contrast
// and texture 0..2; a tolerance that is not a number leaves the tolerance as it is.
// LmSession::params receives the values in force; the fractions and texts are published,
// and the variables that now differ from their last commit are marked "*".
void LmSetAnalysisParamsImpl(LmSession& session, lorimat::Variables& table, const LmAnalysisParams& params);

// Copies the effective values into the state's working parameters: the parameter record in
// force and the filtering parameters beside it. The contrast and the texture filter reach
// the state only through the values that depend on them.
void LmApplyVariables(const lorimat::Variables& table, ClassificationState& state);

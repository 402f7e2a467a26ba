// A session's variable table wired the way a session constructor wires it: records
// pointed to by the public session record, defaults for the image size, optional analysis
// parameters, everything committed and the texts refreshed.
#pragma once

#include "engine/variables/SessionVariables.h"

#include <algorithm>

struct VariableSession {
    LmSession session{};
    lorimat::Variables table;

    VariableSession(int height, int width, const LmAnalysisParams* params = nullptr)
    {
        session.variables = table.records();
        session.variableCount = table.count();
        LmResetVariables(session, table, std::max(height, width));
        if (params)
            LmSetAnalysisParamsImpl(session, table, *params);
        table.commitAll();
        table.refreshTexts();
    }

    const LmVariable& record(const char* name) const { return session.variables[table.find(name)]; }
    std::string text(const char* name) const { return record(name).text; }
};

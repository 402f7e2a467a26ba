// A minimal concrete session for exercising the call boundary.
#pragma once

#include "engine/session/LmInImage.h"
#include "engine/session/LmInSession.h"

#include <memory>
#include <string>
#include <vector>

// Logs its name when destroyed and, like real sessions, may keep an alias of a status
// image for its whole life.
struct TestSession : LmInSession {
    TestSession(LmInEngine& engine, LmInSession* parent, std::string name = {},
                std::vector<std::string>* destructionLog = nullptr, const LmImage* keptImage = nullptr)
        : LmInSession(engine, parent), name(std::move(name)), destructionLog(destructionLog)
    {
        if (keptImage)
            alias = std::make_unique<LmInImage>(*static_cast<const LmInImage*>(keptImage));
    }
    ~TestSession() override
    {
        if (destructionLog)
            destructionLog->push_back(name);
    }

    std::string name;
    std::vector<std::string>* destructionLog;
    std::unique_ptr<LmInImage> alias;
};

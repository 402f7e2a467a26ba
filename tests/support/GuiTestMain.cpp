// Test main for programs that need a Qt Gui application but no widgets (io, model).
#include "IsolatedUserFolders.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    prepareTestProcess();
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

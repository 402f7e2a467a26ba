// An image view filling a shown window, as the main window holds it, for the canvas and tool
// tests. Header-only; include it from test programs that link the ui library.
#pragma once

#include "model/GmModel.h"
#include "ui/views/ImageView.h"

#include <QVBoxLayout>
#include <QWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

// Puts a new image view into `window` (without margins), resizes the window to `size`, shows
// it and waits until it is on the screen.
inline ImageView* showImageView(QWidget& window, QSize size)
{
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new ImageView(*GmModel::instance());
    layout->addWidget(view);
    window.resize(size);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    return view;
}

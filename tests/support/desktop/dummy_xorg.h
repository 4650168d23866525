// Tests on one Xorg server with the dummy video driver, shared by the suite: its screen, at
// 1024x768 between tests, can change modes as a monitor's does.
#pragma once

#include "tests/support/desktop/processes.h"
#include "tests/support/desktop/x_screen.h"

#include <gtest/gtest.h>

#include <unistd.h>

class OnDummyXorg : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (geteuid() == 0)
            server = XServer::dummyXorg();
    }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "Xorg with the dummy video driver needs root";
        ASSERT_NE(server, nullptr) << "Xorg with the dummy video driver did not start";
        ASSERT_EQ(screenSize(display()), "1024x768");
    }
    static const std::string& display() { return server->display(); }
    static inline std::unique_ptr<XServer> server;
};

#include "CShutdownSignals.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

// Each termination signal becomes one requested() from the event loop, and the process lives on.
TEST(CShutdownSignals, TurnsTerminationSignalsIntoARequest) {
    CShutdownSignals watcher;
    ASSERT_TRUE(watcher.IsActive());
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        QSignalSpy spy(&watcher, &CShutdownSignals::requested);
        ASSERT_EQ(::raise(sig), 0);
        ASSERT_TRUE(spy.wait(2000)) << "no request for signal " << sig;
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).toInt(), sig);
    }
}

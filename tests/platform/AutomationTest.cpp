/*
 * Checks AutomationRegistry against a recording server, whose log lists each start, quit and
 * release in order. createObject reuses a running instance and starts one only when none runs.
 * getObject only finds an instance, never starts one, and fails with 429 when there is none. An
 * instance ends when it quits or when nothing holds it any longer. A registry without a working
 * server creates nothing.
 */
#include "platform/AutomationRegistry.h"
#include "support/RecordingAutomationServer.h"

#include "FailureNumber.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

using namespace veltrano::platform;

TEST(AutomationRegistry, CreatingWhileAnInstanceRunsGivesThatInstanceUntilItQuits)
{
    RecordingAutomation automation;
    AutomationRegistry& registry = automation.registry;

    const auto first = registry.createObject(PowerPointIdentifier);
    const auto second = registry.createObject(PowerPointIdentifier);
    const auto found = registry.getObject(PowerPointIdentifier);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, found);
    // Two creates and one find share a single start.
    EXPECT_EQ(automation.server->log, QStringList{"start"});

    found->Quit();
    // After Quit the registry no longer finds the instance, and the next create starts a new one.
    EXPECT_EQ(failureNumber([&] { registry.getObject(PowerPointIdentifier); }), 429) << "a quit instance is gone";
    const auto third = registry.createObject(PowerPointIdentifier);
    EXPECT_NE(third, first);
    EXPECT_EQ(automation.server->log, (QStringList{"start", "Quit", "start"}));
}

TEST(AutomationRegistry, FindingNeverStartsAndAnInstanceNobodyHoldsHasEnded)
{
    RecordingAutomation automation;
    AutomationRegistry& registry = automation.registry;

    EXPECT_EQ(failureNumber([&] { registry.getObject(PowerPointIdentifier); }), 429);
    EXPECT_TRUE(automation.server->log.isEmpty());

    // The returned object is dropped at once, so the log shows it released and the registry finds
    // nothing afterwards.
    registry.createObject(PowerPointIdentifier);  // released at once, never quit
    EXPECT_EQ(failureNumber([&] { registry.getObject(PowerPointIdentifier); }), 429);
    EXPECT_EQ(automation.server->log, (QStringList{"start", "release Application"}));
}

TEST(AutomationRegistry, WithoutAWorkingServerNothingIsCreated)
{
    AutomationRegistry empty;
    EXPECT_EQ(failureNumber([&] { empty.createObject(PowerPointIdentifier); }), 429);
    EXPECT_EQ(failureNumber([&] { empty.getObject(PowerPointIdentifier); }), 429);
    // The empty registry has no name for the identifier.
    EXPECT_EQ(empty.registeredName(PowerPointIdentifier), "");

    RecordingAutomation failing;
    failing.server->startFails = true;
    EXPECT_EQ(failureNumber([&] { failing.registry.createObject(PowerPointIdentifier); }), 429);
    EXPECT_EQ(failureNumber([&] { failing.registry.getObject(PowerPointIdentifier); }), 429);
    // A failed start still leaves the identifier's name registered.
    EXPECT_EQ(failing.registry.registeredName(PowerPointIdentifier), "Recorder");
    // An identifier with no registration fails the same way.
    EXPECT_EQ(failureNumber([&] { failing.registry.createObject("Other.Application"); }), 429);
}

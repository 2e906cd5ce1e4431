#pragma once
// The engine object served in this process on the test's private session bus,
// on the simulated machine's installation, with the test IKT4 object
// installed: its inspection request runs until it is stopped or the engine is
// killed, so calls can be made to block.

#include "ControlFixture.h"
#include "SimulatedMachine.h"
#include "TestKT4.h"
#include "support/engine/EngineStartupFixture.h"

#include "Veskor/VeskorProxy.h"
#include "engine/comobject/ComKT4.h"
#include "engine/comobject/EngineServer.h"
#include "engine/frame/control/Control.h"
#include "platform/bus/Codec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class ServerTest : public kyv::testing::EngineStartupTest
{
protected:
    ServerTest()
    {
        TestKT4::Install();
        WriteInstallation();
    }
    ~ServerTest() override
    {
        client_.reset();
        link_.reset();
        if (server_)
            server_->Close(EngineServer::kNoLimit);
        server_.reset();
        object_.ReleaseKT4();
        TestKT4::Remove();
    }

    void StartServer(kyv::bus::CallPoolLimits limits = {})
    {
        server_ = std::make_unique<EngineServer>(object_, module_, limits);
        std::string problem;
        ASSERT_TRUE(server_->Start(&problem)) << problem;
    }

    // Starts the server, initialises the engine through client_ and starts
    // an inspection that runs until stopped; its request id.
    std::int32_t StartWithBlockingRequest(kyv::bus::CallPoolLimits limits = {})
    {
        StartServer(limits);
        link_ = std::make_unique<kyv::bus::ClientLink>();
        client_ = std::make_unique<kyv::bus::proxy::KT4Proxy>(*link_);
        return StartBlockingRequest(*client_);
    }

    // Initialises the engine through `client` and starts an inspection that
    // runs until stopped; its request id.
    static std::int32_t StartBlockingRequest(kyv::bus::proxy::KT4Proxy& client)
    {
        ::StartupError error = kyvErrorDisplay;
        kyv::com::Bstr text;
        EXPECT_EQ(client.kt4.InitialiseKT4(0, 0, &error, &text), S_OK);
        set_system_state_bit(0);
        // The start-up request may still hold the asynchronous slot.
        std::int32_t id = -1;
        for (int i = 0; i < 2000 && id < 0; ++i)
        {
            EXPECT_EQ(client.kt4.StartInspectBoard(&id), S_OK);
            if (id < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_GE(id, 0);
        return id;
    }

    SimulatedMachine machine_;
    LinkInstallation<MachineLink> machineInstalled_ = install_machine_link(machine_);
    ServerModule module_{std::chrono::milliseconds(500)};
    std::unique_ptr<EngineServer> server_;
    std::unique_ptr<kyv::bus::ClientLink> link_;
    std::unique_ptr<kyv::bus::proxy::KT4Proxy> client_;
};

// Sends WaitForAsynchRequestEnd(id) without waiting; `answered` gets the
// HRESULT (or the bus error's) when the reply comes.
inline void SendWaitForRequestEnd(sdbus::IProxy& proxy, std::int32_t id,
                                  std::function<void(HRESULT)> answered)
{
    auto call = proxy.createMethodCall("Veskor.IKT4", "WaitForAsynchRequestEnd");
    kyv::bus::Write(call, id);
    proxy.callMethod(
        call,
        [answered = std::move(answered)](sdbus::MethodReply& reply, const sdbus::Error* error)
        {
            if (error)
            {
                answered(kyv::bus::HresultFromBusError(*error));
                return;
            }
            std::int32_t result = E_FAIL;
            reply >> result;
            answered(result);
        },
        std::chrono::microseconds(std::chrono::seconds(120)).count());
}

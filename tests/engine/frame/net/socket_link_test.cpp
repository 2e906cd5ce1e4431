// The host link's TCP client against loopback peers: one listening in the
// test, one outside it (socat).

#include "engine/frame/net/SocketLink.h"
#include "support/peers/LoopbackPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

// POSIX leaves this declaration to the program. It is handed to posix_spawnp so that socat gets
// the test's own environment.
extern char** environ;

namespace
{

using kyv::testing::LoopbackPeer;

TEST(SocketLink, TalksToAPeerByDottedAddressAndPortNumber)
{
    LoopbackPeer peer;
    CSocketLink link;
    ASSERT_TRUE(link.CreateSocket());
    EXPECT_EQ(link.LastError(), 0);
    ASSERT_TRUE(link.Connect("127.0.0.1", peer.Port()));
    peer.Accept();

    EXPECT_TRUE(link.Write("REQUEST 1", 1000));
    EXPECT_EQ(peer.Receive(9), "REQUEST 1");

    // The old text must be gone even though the read fails, so a caller cannot take an earlier
    // answer for a new one.
    std::string text = "stale";
    EXPECT_FALSE(link.Read(text, 20)); // nothing sent yet
    EXPECT_EQ(text, "");
    EXPECT_EQ(link.LastError(), ETIMEDOUT);

    // The length is passed because the literal holds a NUL: six letters, the NUL and four more
    // make 11 bytes. Read gives the text up to the NUL and leaves "rest" out.
    peer.Send(std::string("ANSWER\0rest", 11));
    EXPECT_TRUE(link.Read(text, 2000));
    EXPECT_EQ(text, "ANSWER");

    // A second Close does no harm, and a write afterwards reports failure.
    link.Close();
    link.Close();
    EXPECT_FALSE(link.Write("late", 10));
}

TEST(SocketLink, AWriteThePeerDoesNotTakeFailsAfterItsTimeOut)
{
    LoopbackPeer peer;
    CSocketLink link;
    ASSERT_TRUE(link.CreateSocket());
    ASSERT_TRUE(link.Connect("localhost", peer.Port()));
    peer.Accept(); // and never reads
    // 64 << 20 is 67108864 bytes, meant to be far more than the socket buffers on both sides hold.
    // The write gets stuck once they are full and must give up after 100 ms.
    EXPECT_FALSE(link.Write(std::string(64 << 20, 'x'), 100));
    EXPECT_EQ(link.LastError(), ETIMEDOUT);
}

TEST(SocketLink, RefusesWhatItCannotReach)
{
    // Without CreateSocket each call must cope with having no socket: Write and Read fail, Read
    // still empties the text, and Close does nothing harmful.
    CSocketLink never;
    EXPECT_FALSE(never.Write("text", 10)); // no socket was created
    std::string text = "x";
    EXPECT_FALSE(never.Read(text, 10));
    EXPECT_EQ(text, "");
    never.Close();

    CSocketLink link;
    ASSERT_TRUE(link.CreateSocket());
    // Each call fails for another reason: an unknown service, a port above 65535, a name under
    // .invalid, which is reserved never to resolve, and an address part above 255.
    EXPECT_FALSE(link.Connect("127.0.0.1", "no-such-service"));
    EXPECT_FALSE(link.Connect("127.0.0.1", "70000"));
    EXPECT_FALSE(link.Connect("no-such-host.invalid", "5000"));
    EXPECT_FALSE(link.Connect("999.1.1.1", "5000"));
}

TEST(SocketLink, ServiceNamesComeFromTheServicesDatabase)
{
    // A name is looked up and plain digits are taken as the port. "5000x" is neither, so digits
    // followed by something else are not cut down to 5000.
    EXPECT_EQ(kyv::net::LookUpService("http"), 80);
    EXPECT_EQ(kyv::net::LookUpService("5000"), 5000);
    EXPECT_EQ(kyv::net::LookUpService("5000x"), std::nullopt);
    EXPECT_EQ(kyv::net::LookUpService(""), std::nullopt);
}

// An echo peer outside the process.
TEST(SocketLink, EchoesThroughAnOutsidePeer)
{
    unsigned port = 0;
    {
        // The inner block ends before socat starts, so the peer has let go of the port by the time
        // socat binds it.
        LoopbackPeer free; // a port nobody uses, given back at once
        port = static_cast<unsigned>(std::stoul(free.Port()));
    }
    const std::string listen = "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr";
    // The list ends with a null pointer, as posix_spawnp needs. With -T 10 socat ends by itself
    // after ten idle seconds, even if the test stops before the kill below.
    const char* arguments[] = {"socat", "-T", "10", listen.c_str(), "EXEC:cat", nullptr};
    pid_t pid = 0;
    ASSERT_EQ(
        ::posix_spawnp(&pid, "socat", nullptr, nullptr, const_cast<char**>(arguments), environ), 0);
    CSocketLink link;
    bool connected = false;
    // socat needs a moment before it listens. 200 tries with 20 ms between them give it about four
    // seconds. Each try makes a new socket, since the state of one whose connect failed is not
    // specified.
    for (int attempt = 0; attempt < 200 && !connected; ++attempt)
    {
        ASSERT_TRUE(link.CreateSocket());
        connected = link.Connect("127.0.0.1", std::to_string(port));
        if (!connected)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(connected);
    EXPECT_TRUE(link.Write("ping", 1000));
    std::string text;
    EXPECT_TRUE(link.Read(text, 5000));
    EXPECT_EQ(text, "ping");
    link.Disconnect();
    ::kill(pid, SIGTERM);
    // Waiting collects the ended child so that no zombie stays behind. Its status is not checked,
    // as it was stopped by a signal.
    int status = 0;
    ::waitpid(pid, &status, 0);
}

} // namespace

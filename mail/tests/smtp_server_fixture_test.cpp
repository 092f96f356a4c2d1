// The test server itself: it starts, greets and stops.
#include "mail/tests/smtp_server_fixture.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvelin::mail {
namespace {

using test_support::SmtpTestServer;

std::string first_reply(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        char buf[256];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) reply.assign(buf, static_cast<size_t>(n));
    }
    close(fd);
    return reply;
}

TEST(SmtpTestServer, GreetsOnItsPortAndStops) {
    int port = 0;
    {
        SmtpTestServer server;
        port = server.port();
        EXPECT_EQ(first_reply(port).substr(0, 4), "220 ");
        EXPECT_TRUE(std::filesystem::exists(SmtpTestServer::ca_file()));
    }
    // Leaving the inner block ran the destructor, which sends SIGTERM and waits for the process to
    // end, so the port is no longer served here.
    EXPECT_EQ(first_reply(port), "");
}

}  // namespace
}  // namespace orvelin::mail

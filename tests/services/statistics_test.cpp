// The raw POST sender, the usage metrics and the web statistics, with the requests captured on a
// loopback sink.
#include "services/http_post.h"
#include "services/metrics.h"
#include "services/services_jobs.h"
#include "services/webstats.h"

#include "platform/crt_random.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <regex>
#include <thread>

namespace
{
// Accepts connections on 127.0.0.1 and keeps the bytes of each until its peer closes it.
class LoopbackSink
{
public:
    LoopbackSink()
    {
        m_iListen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in oAddress{};
        oAddress.sin_family = AF_INET;
        oAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(0, ::bind(m_iListen, reinterpret_cast<sockaddr*>(&oAddress), sizeof(oAddress)));
        socklen_t uiLength = sizeof(oAddress);
        ::getsockname(m_iListen, reinterpret_cast<sockaddr*>(&oAddress), &uiLength);
        m_uiPort = ntohs(oAddress.sin_port);
        EXPECT_EQ(0, ::listen(m_iListen, 16));
        m_oThread = std::thread([this] { Run(); });
    }
    ~LoopbackSink()
    {
        ::shutdown(m_iListen, SHUT_RDWR);
        ::close(m_iListen);
        m_oThread.join();
    }
    std::string Host() const { return "127.0.0.1:" + std::to_string(m_uiPort); }
    std::vector<std::string> Requests()
    {
        std::lock_guard<std::mutex> oGuard(m_oLock);
        return m_vRequests;
    }

private:
    void Run()
    {
        for (;;)
        {
            const int iClient = ::accept(m_iListen, nullptr, nullptr);
            if (iClient < 0)
                return;
            std::string sBytes;
            char acBuffer[4096];
            for (ssize_t n; (n = ::recv(iClient, acBuffer, sizeof(acBuffer), 0)) > 0;)
                sBytes.append(acBuffer, static_cast<size_t>(n));
            ::close(iClient);
            std::lock_guard<std::mutex> oGuard(m_oLock);
            m_vRequests.push_back(sBytes);
        }
    }
    int m_iListen = -1;
    uint16_t m_uiPort = 0;
    std::thread m_oThread;
    std::mutex m_oLock;
    std::vector<std::string> m_vRequests;
};

// Jobs run at once on the caller's thread, as a job queue without workers does.
class Synchronous
{
public:
    Synchronous() { Services_SetJobPoster([](Services_Job job) { job(); }); }
    ~Synchronous() { Services_SetJobPoster(nullptr); }
};

// Waits until the sink has seen n requests (the sender closes before the sink has read all).
std::vector<std::string> Await(LoopbackSink& sink, size_t n)
{
    for (int i = 0; i < 200 && sink.Requests().size() < n; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return sink.Requests();
}

std::string BodyOf(const std::string& request)
{
    const size_t at = request.find("\r\n\r\n");
    return at == std::string::npos ? std::string() : request.substr(at + 4);
}

TEST(RawPost, TheRequestIsExactAndThePathCannotSplitIt)
{
    EXPECT_EQ("POST /a/b?x=1 HTTP/1.1\r\nHost: h\r\nContent-Type: text/plain\r\nContent-Length: 0\r\n\r\n",
              HTTP_BuildRequest("h", "/a/b?x=1", "text/plain", ""));
    const struct
    {
        const char* path;
        const char* written;
    } cases[] = {{"/k/ev?s=&sid=AB", "/k/ev?s=&sid=AB"},
                 {"/k/a b", "/k/a%20b"},
                 {"/k/x\r\nHost: evil", "/k/x%0D%0AHost:%20evil"},
                 {"/k/é", "/k/%C3%A9"},
                 {"/k/50%25&p=%zz", "/k/50%25&p=%25zz"},
                 {"/k/#frag\"<>", "/k/%23frag%22%3C%3E"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.written, HTTP_EncodePath(c.path)) << c.path;
}

TEST(RawPost, TheWholeRequestReachesTheSink)
{
    LoopbackSink sink;
    const std::string body(200000, 'x'); // larger than one send
    EXPECT_TRUE(HTTP_PostRaw(sink.Host(), "/p", "application/json; charset=UTF-8", body, nullptr));
    const auto requests = Await(sink, 1);
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ(HTTP_BuildRequest(sink.Host(), "/p", "application/json; charset=UTF-8", body), requests[0]);
    EXPECT_FALSE(HTTP_PostRaw("bad host", "/p", "text/plain", "", nullptr));
    EXPECT_FALSE(HTTP_PostRaw("", "/p", "text/plain", "", nullptr));
    EXPECT_FALSE(HTTP_PostRaw("127.0.0.1:1", "/p", "text/plain", "", nullptr)); // nobody listens
}

// A listener whose accept queue is full: a further connection stays pending.
TEST(RawPost, AStopWhileTheConnectionIsPendingEndsTheWaitWithoutSending)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    socklen_t length = sizeof(address);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    ASSERT_EQ(0, ::listen(listener, 0));
    const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(0, ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    std::atomic<bool> stop{false};
    bool result = false;
    const auto start = std::chrono::steady_clock::now();
    std::thread sender([&] {
        result = HTTP_PostRaw("127.0.0.1:" + std::to_string(ntohs(address.sin_port)), "/p", "text/plain", "body", &stop);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop = true;
    sender.join();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(result); // a stop counts as done
    EXPECT_LT(elapsed, std::chrono::milliseconds(2500));
    ::close(filler);
    ::close(listener);
}

class Metrics : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        Metrics_ResetForTests();
        Metrics_SetHost(sink.Host());
    }
    void TearDown() override { Metrics_ResetForTests(); }
    std::vector<std::string> Records(size_t n)
    {
        std::vector<std::string> v;
        std::regex stats(R"re("stats":\[(.*)\]\}$)re");
        for (const std::string& r : Await(sink, n))
        {
            std::smatch m;
            const std::string body = BodyOf(r);
            v.push_back(std::regex_search(body, m, stats) ? m[1].str() : "?" + body);
        }
        return v;
    }
    LoopbackSink sink;
    Synchronous jobs;
};

TEST_F(Metrics, RecordsAreEscapedNormalisedAndSentOneEach)
{
    EXPECT_EQ(1, Metrics_AddStat("race", {{"mode", "career"}, {"stage", "Col  du\tTest"}}));
    Metrics_AddGenericStat("  he said \"go\"\n ");
    EXPECT_EQ(0, Metrics_AddStat("none", {}));
    const auto records = Records(2);
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ(R"({"type":"race","value":{"mode":"career","stage":"Col du Test"}})", records[0]);
    EXPECT_EQ(R"({"type":"generic","value":" he said \"go\" "})", records[1]);
    const std::string request = sink.Requests()[0];
    EXPECT_EQ(0u, request.find("POST /metrics/get/twk/index.php HTTP/1.1\r\nHost: " + sink.Host() +
                               "\r\nContent-Type: application/json; charset=UTF-8\r\nContent-Length: "));
    std::regex head(R"re(^\{"product":"twk","platform":"Linux","build":"[^"]*","revision":"[^"]*","key":"[^"]*","session":"[0-9a-f]{32}","date":"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d","stats":\[)re");
    EXPECT_TRUE(std::regex_search(BodyOf(request), head)) << BodyOf(request);
    // One session for the whole run.
    EXPECT_NE(std::string::npos, BodyOf(sink.Requests()[1]).find("\"session\":\"" + Metrics_GetSessionId() + "\""));
}

TEST(MetricsJson, TextsBecomeJsonStrings)
{
    EXPECT_EQ(R"("plain")", Metrics_JsonString("plain"));
    EXPECT_EQ(R"("a\"b\\c")", Metrics_JsonString("a\"b\\c"));
    EXPECT_EQ(R"("\u0001\n")", Metrics_JsonString("\x01\n"));
    EXPECT_EQ("a b", Metrics_NormaliseText("  a \t\r\n b  "));
    EXPECT_EQ("", Metrics_NormaliseText(" \t "));
}

TEST_F(Metrics, PairedTextsAreCutUnder256Characters)
{
    std::string text = "OPTIONS_GRAPH";
    std::vector<std::string> pairs;
    for (int i = 0; i < 40; ++i)
    {
        pairs.push_back("OPTIONNAME" + std::to_string(i) + " " + std::to_string(i * 7));
        text += " " + pairs.back();
    }
    text += " ";
    Metrics_AddPairedStats(text);
    const auto requests = Await(sink, 5);
    ASSERT_GT(requests.size(), 1u);
    std::string joined;
    std::regex value(R"re("value":"([^"]*)")re");
    for (const std::string& r : requests)
    {
        std::smatch m;
        const std::string body = BodyOf(r);
        ASSERT_TRUE(std::regex_search(body, m, value));
        const std::string statistic = m[1].str();
        EXPECT_LT(statistic.size(), 256u);
        EXPECT_EQ(0u, statistic.find("OPTIONS_GRAPH "));
        joined += statistic.substr(13);
    }
    std::string expected;
    for (const std::string& p : pairs)
        expected += " " + p;
    EXPECT_EQ(expected, joined);
}

TEST_F(Metrics, NothingIsSentWithoutAHostOrOnceStopped)
{
    Metrics_SetHost("");
    EXPECT_EQ(1, Metrics_AddStat("t", {{"k", "v"}}));
    Metrics_SetHost(sink.Host());
    Metrics_SetStopped();
    EXPECT_EQ(1, Metrics_AddStat("t", {{"k", "v"}}));
    Metrics_Flush();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(sink.Requests().empty());
}

TEST_F(Metrics, WithoutAJobQueueTheStatisticIsLost)
{
    Services_SetJobPoster(nullptr);
    Metrics_AddGenericStat("lost");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(sink.Requests().empty());
    EXPECT_EQ(0, Services_GetPendingJobs());
}

// ---- Web statistics ----------------------------------------------------------------------------

class WebStats : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WebStats_ResetForTests();
        Crt_Srand(1);
    }
    void TearDown() override { WebStats_ResetForTests(); }
    LoopbackSink sink;
    Synchronous jobs;
};

TEST_F(WebStats, EventsCarryTheKeyDeviceAndSession)
{
    EXPECT_FALSE(WebStats_PostEvent("e", "")); // not enabled
    WebStats_SetEnabled(true);
    WebStats_Setup("KEY", sink.Host());
    EXPECT_TRUE(WebStats_PostEvent("Start", "mode=career&x=1"));
    EXPECT_TRUE(WebStats_PostEvent("End", ""));
    WebStats_ConsoleCommand("gamesanalytics Only");
    WebStats_ConsoleCommand("gamesanalytics Third p=3 ignored");
    const auto requests = Await(sink, 3);
    ASSERT_EQ(3u, requests.size());
    const std::string session = WebStats_SessionId();
    EXPECT_TRUE(std::regex_match(session, std::regex("[0-9A-Za-z]{16}")));
    const std::string device = WebStats_DeviceId();
    EXPECT_TRUE(device.empty() || std::regex_match(device, std::regex("([0-9a-f]{2}-){5}[0-9a-f]{2}")));
    EXPECT_EQ(HTTP_BuildRequest(sink.Host(), "/KEY/Start?s=" + device + "&sid=" + session + "&mode=career&x=1", "text/plain", ""),
              requests[0]);
    EXPECT_EQ(HTTP_BuildRequest(sink.Host(), "/KEY/End?s=" + device + "&sid=" + session, "text/plain", ""), requests[1]);
    EXPECT_NE(std::string::npos, requests[2].find("/KEY/Third?s=" + device + "&sid=" + session + "&p=3 HTTP/1.1"));
    WebStats_Stop();
    EXPECT_TRUE(WebStats_PostEvent("After", ""));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(3u, sink.Requests().size());
}

TEST_F(WebStats, AnEmptyHostSendsNothing)
{
    WebStats_SetEnabled(true);
    WebStats_Setup("KEY", "");
    EXPECT_TRUE(WebStats_PostEvent("Start", ""));
    EXPECT_EQ(0, Services_GetPendingJobs());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(sink.Requests().empty());
}
}  // namespace

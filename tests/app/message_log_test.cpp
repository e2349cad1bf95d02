#include "app/credential_scrub.h"
#include "app/log_file.h"
#include "app/message_log.h"
#include "base/log.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {
constexpr std::chrono::seconds kLimit{20};

class MessageLogTest : public ::testing::Test {
  protected:
    [[nodiscard]] MessageLogSetup setup() const {
        MessageLogSetup result;
        result.path = m_dir.filePath(QStringLiteral("Wavelark.log"));
        return result;
    }
    [[nodiscard]] QByteArray read(const char* name = "Wavelark.log") const {
        QFile file(m_dir.filePath(QLatin1String(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};
} // namespace

TEST(CredentialScrub, HidesSecretsAndNothingElse) {
    struct Case {
        const char* line;
        const char* expected;
    };
    const Case cases[] = {
        {"url=http://ann:s3cret@host:80/a", "url=http://***@host:80/a"},
        {"url=http://ann:p@ss@host/a@b", "url=http://***@host/a@b"},
        {"url=http://ann@host/", "url=http://***@host/"},
        {"url=http://host/a@b?c=d", "url=http://host/a@b?c=d"},
        {"proxy=ann:s3cret@proxy.lan:8080 ok", "proxy=***@proxy.lan:8080 ok"},
        {"session key=d580d57f32848f5dcf574d1ce18d78b2", "session key=***"},
        {"LastFMSessionKey2=abc volume=3", "LastFMSessionKey2=*** volume=3"},
        {"GET /2.0/?method=x&sk=abc&api_key=def&track=T",
         "GET /2.0/?method=x&sk=***&api_key=***&track=T"},
        {"{\"password\": \"a b\", \"x\": 1}", "{\"password\": ***, \"x\": 1}"},
        {"ProxyPassword=abc", "ProxyPassword=***"},
        {"Authorization: Basic QWxhZGRpbg==", "Authorization: ***"},
        {"Proxy-Authorization: Bearer a.b.c; next", "Proxy-Authorization: ***; next"},
        {"token = abc", "token = ***"},
        {"title=Basket: case, task=5, risk=6", "title=Basket: case, task=5, risk=6"},
        {"at 12:30 by bob@example.org", "at 12:30 by bob@example.org"},
        {"no secrets", "no secrets"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scrubCredentials(QLatin1String(c.line)), QLatin1String(c.expected)) << c.line;
}

TEST_F(MessageLogTest, LinesHaveTheirPartsAndStayOneLine) {
    MessageLog log(setup());
    qCInfo(lcApp, "name=value\nforged http://u:p@h/");
    ASSERT_TRUE(log.flush(kLimit));
    const QString line = QString::fromUtf8(read());
    const QRegularExpression form(QStringLiteral(
        "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} [0-9a-f]{6} wavelark\\.app info "
        "name=value\\\\nforged http://\\*\\*\\*@h/\n$"));
    EXPECT_TRUE(form.match(line).hasMatch()) << qPrintable(line);
}

TEST_F(MessageLogTest, LevelsGoWhereTheyBelong) {
    ::testing::internal::CaptureStderr();
    {
        MessageLog log(setup());
        qCDebug(lcApp, "quiet");
        qCInfo(lcApp, "plain");
        qCWarning(lcApp, "loud");
        ASSERT_TRUE(log.flush(kLimit));
        MessageLogSetup advanced = setup();
        advanced.isDebugKept = true;
        log.setUp(advanced);
        qCDebug(lcApp, "detail");
    }
    const std::string onScreen = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(onScreen.find("loud"), std::string::npos);
    EXPECT_EQ(onScreen.find("plain"), std::string::npos);
    const QByteArray file = read();
    EXPECT_FALSE(file.contains("quiet"));
    EXPECT_TRUE(file.contains("plain") && file.contains("loud") && file.contains("detail"));
}

TEST_F(MessageLogTest, NothingIsLostAcrossThreadsAndEarlyLinesReachTheFile) {
    constexpr int kThreads = 4;
    constexpr int kLines = 500;
    MessageLog log(MessageLogSetup{});
    QSignalSpy spy(&log, &MessageLog::sig_linesAdded);
    qCInfo(lcApp, "early");
    ASSERT_TRUE(log.flush(kLimit));
    log.setUp(setup());
    std::vector<std::thread> threads;
    for (int n = 0; n < kThreads; ++n)
        threads.emplace_back([n] {
            for (int line = 0; line < kLines; ++line)
                qCInfo(lcApp, "thread=%d line=%d.", n, line);
        });
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_TRUE(log.flush(kLimit));
    const QByteArray file = read();
    EXPECT_TRUE(file.contains("early"));
    EXPECT_EQ(file.count('\n'), kThreads * kLines + 1);
    EXPECT_TRUE(file.contains("thread=3 line=499."));
    EXPECT_EQ(log.recentLines().size(), 2000);
    EXPECT_FALSE(spy.isEmpty() && !spy.wait(20000));
}

TEST_F(MessageLogTest, AFullQueueCountsWhatItDrops) {
    MessageLogSetup small = setup();
    small.mostQueued = 0;
    ::testing::internal::CaptureStderr();
    {
        MessageLog log(small);
        for (int n = 0; n < 5; ++n)
            qCInfo(lcApp, "dropped");
        log.setUp(setup());
        qCInfo(lcApp, "kept");
    }
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(read().contains("log lines dropped count=5"));
    EXPECT_TRUE(read().contains("kept"));
    EXPECT_FALSE(read().contains("info dropped"));
}

TEST_F(MessageLogTest, AFullFileMovesUpAndTheOldestGoes) {
    const QString path = m_dir.filePath(QStringLiteral("Wavelark.log"));
    LogFile file(path, 10);
    for (const char* text :
         {"one-------\n", "two-------\n", "three-----\n", "four------\n", "five\n"})
        ASSERT_TRUE(file.append(text));
    EXPECT_EQ(read(), "five\n");
    EXPECT_EQ(read("Wavelark.log.1"), "four------\n");
    EXPECT_EQ(read("Wavelark.log.3"), "two-------\n");
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 4);
    EXPECT_FALSE(LogFile(m_dir.filePath(QStringLiteral("no/such.log"))).append("x\n"));
}

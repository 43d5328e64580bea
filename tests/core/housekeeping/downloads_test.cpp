// Utility downloads against a local server: checked files land in download/, every failure
// leaves the earlier copy alone and no partial file behind.
#include "core/housekeeping/downloads.h"
#include "core/platform/fakes.h"
#include "support/local_http_server.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::housekeeping;
using Outcome = DownloadResult::Outcome;
using Answer = test::LocalHttpServer::Answer;

namespace {

void ensureApp() {
    static int argc = 1;
    static char name[] = "core_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

QByteArray sha(const QByteArray& b) {
    return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex();
}

const QByteArray kBody = QByteArray("MZ utility body ").repeated(5000);
const QByteArray kOld = "the copy downloaded last month";

struct Downloads {
    // Before the server: its socket needs the application's event dispatcher.
    bool app = (ensureApp(), true);
    test::TempWorkFolder folder;
    store::WorkFolder work{folder.path()};
    test::LocalHttpServer server;
    AppSettings settings;
    const Utility& rpu = *findUtility(QStringLiteral("rpu"));

    Downloads() {
        settings.downloadUrl = server.address(QStringLiteral("files"));
        settings.allowPlainHttp = true;
        settings.webTimeoutMs = 5000;
    }

    QByteArray filePath() const { return "/files/" + rpu.fileName.toUtf8(); }
    void publish(const QByteArray& digest) {
        server.serve("/files/SHA256SUMS",
                     Answer::ok("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef  "
                                "other.zip\r\n" +
                                digest + " *" + rpu.fileName.toUtf8() + "\r\n"));
    }
    void keepOldCopy() {
        QDir().mkpath(work.downloadDir());
        QFile f(QDir(work.downloadDir()).filePath(rpu.fileName));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kOld);
    }
    QByteArray saved() const {
        QFile f(QDir(work.downloadDir()).filePath(rpu.fileName));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList folderFiles() const {
        return QDir(work.downloadDir()).entryList(QDir::Files | QDir::Hidden);
    }

    DownloadResult run() {
        std::optional<DownloadResult> got;
        QObject context;
        downloadUtility(work, settings, rpu, &context, [&](const DownloadResult& r) { got = r; });
        // A guard against a hang, not a measure of speed.
        const QDeadlineTimer guard(30000);
        while (!got && !guard.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        EXPECT_TRUE(got.has_value()) << "the download never ended";
        return got.value_or(DownloadResult{});
    }
};

TEST(DownloadsRules, publishedDigestReadsSha256sumLines) {
    const QByteArray a(64, 'a');
    const QByteArray upper = QByteArray(64, 'B');
    const QByteArray sums = a + "  e-TDS-TCS_RPU.exe.old\n" + upper + " *e-TDS-TCS_RPU.exe\r\n" +
                            QByteArray(63, 'c') + "  short.zip\n" + QByteArray(64, 'g') +
                            "  nothex.zip\n" + a + "  two words.xls\n";
    struct Case {
        const char* name;
        QByteArray expected;
    };
    for (const Case& c : {Case{"e-TDS-TCS_RPU.exe", QByteArray(64, 'b')},
                          Case{"e-TDS-TCS_RPU.exe.old", a}, Case{"two words.xls", a},
                          Case{"short.zip", {}}, Case{"nothex.zip", {}}, Case{"RPU.exe", {}}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(publishedDigest(sums, QString::fromLatin1(c.name)), c.expected);
    }
}

TEST(DownloadsRules, onlyHttpsIsFetchedUnlessTestsAllowPlainHttp) {
    AppSettings strict;
    AppSettings relaxed;
    relaxed.allowPlainHttp = true;
    struct Case {
        const char* url;
        bool strict;
        bool relaxed;
    };
    for (const Case& c :
         {Case{"https://nimbral.example/x.zip", true, true},
          Case{"HTTPS://nimbral.example/x.zip", true, true},
          Case{"http://nimbral.example/x.zip", false, true},
          Case{"ftp://nimbral.example/x.zip", false, false},
          Case{"file:///etc/passwd", false, false}, Case{"https:///x", false, false}}) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(fetchable(QUrl(QString::fromLatin1(c.url)), strict), c.strict);
        EXPECT_EQ(fetchable(QUrl(QString::fromLatin1(c.url)), relaxed), c.relaxed);
    }
}

TEST(DownloadsRules, addressesComeFromTheSettings) {
    AppSettings s;
    s.downloadUrl = QStringLiteral("https://example.org/tools");
    EXPECT_EQ(downloadAddress(s, QStringLiteral("TRACES-PDF-CONVERTER27D.zip")).toString(),
              QStringLiteral("https://example.org/tools/TRACES-PDF-CONVERTER27D.zip"));
    s.incomeTaxHost = QStringLiteral("it.example.in");
    EXPECT_EQ(s.taxDiaryUrl().toString(),
              QStringLiteral("https://it.example.in/Pages/deadline.aspx?lang=eng"));
    for (const QString& u : {AppSettings().downloadUrl, AppSettings().newsUrl,
                             AppSettings().webSiteUrl, AppSettings().taxDiaryUrl().toString()})
        EXPECT_TRUE(fetchable(QUrl(u), AppSettings())) << u.toStdString();
}

TEST(Downloads, aGoodFileReplacesTheEarlierCopy) {
    Downloads t;
    t.keepOldCopy();
    t.publish(sha(kBody));
    t.server.serve(t.filePath(), Answer::ok(kBody));
    const DownloadResult r = t.run();
    ASSERT_EQ(r.outcome, Outcome::Saved) << r.message.toStdString();
    EXPECT_EQ(QFileInfo(r.path), QFileInfo(QDir(t.work.downloadDir()).filePath(t.rpu.fileName)));
    EXPECT_EQ(t.saved(), kBody);
    EXPECT_EQ(t.folderFiles(), QStringList{t.rpu.fileName});
    EXPECT_EQ(r.message, QStringLiteral("File downloaded in folder \"") +
                             QDir::toNativeSeparators(t.work.downloadDir()) +
                             QStringLiteral("\" "));
    EXPECT_EQ(t.server.asked, (QList<QByteArray>{"/files/SHA256SUMS", t.filePath()}));
}

TEST(Downloads, aRedirectWithinTheRulesIsFollowed) {
    Downloads t;
    t.publish(sha(kBody));
    t.server.serve(t.filePath(), Answer::redirect("/moved/" + t.rpu.fileName.toUtf8()));
    t.server.serve("/moved/" + t.rpu.fileName.toUtf8(), Answer::ok(kBody));
    const DownloadResult r = t.run();
    ASSERT_EQ(r.outcome, Outcome::Saved) << r.message.toStdString();
    EXPECT_EQ(t.saved(), kBody);
}

// Every failure: one message naming the file and the cause, the earlier copy untouched and
// nothing else left in the folder.
TEST(Downloads, aFailureKeepsTheEarlierCopyAndLeavesNothingElse) {
    struct Case {
        const char* name;
        std::function<void(Downloads&)> arrange;
        Outcome outcome;
        const char* because;
    };
    const QList<Case> cases{
        {"bad digest",
         [](Downloads& t) {
             t.publish(sha("something else"));
             t.server.serve(t.filePath(), Answer::ok(kBody));
         },
         Outcome::BadDigest, "does not match"},
        {"no digest line",
         [](Downloads& t) {
             t.server.serve("/files/SHA256SUMS", Answer::ok(QByteArray(64, 'a') + "  other.zip\n"));
             t.server.serve(t.filePath(), Answer::ok(kBody));
         },
         Outcome::NoDigest, "has no entry"},
        {"file 404", [](Downloads& t) { t.publish(sha(kBody)); }, Outcome::HttpError,
         "404 Not Found"},
        {"digest list 404", [](Downloads& t) { t.server.serve(t.filePath(), Answer::ok(kBody)); },
         Outcome::HttpError, "404"},
        {"server goes silent",
         [](Downloads& t) {
             t.settings.webTimeoutMs = 200;
             t.publish(sha(kBody));
             t.server.serve(t.filePath(), Answer::never());
         },
         Outcome::TimedOut, "sent nothing"},
        {"plain http not allowed",
         [](Downloads& t) {
             t.settings.allowPlainHttp = false;
             t.publish(sha(kBody));
             t.server.serve(t.filePath(), Answer::ok(kBody));
         },
         Outcome::NotSecure, "not a secure (https) address"},
        {"no server",
         [](Downloads& t) {
             QTcpServer closed;
             closed.listen(QHostAddress::LocalHost, 0);
             t.settings.downloadUrl =
                 QStringLiteral("http://127.0.0.1:%1/files/").arg(closed.serverPort());
         },
         Outcome::NoAnswer, "could not be reached"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Downloads t;
        t.keepOldCopy();
        c.arrange(t);
        const DownloadResult r = t.run();
        EXPECT_EQ(r.outcome, c.outcome) << r.message.toStdString();
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.path.isEmpty());
        EXPECT_TRUE(r.message.contains(t.rpu.fileName)) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QString::fromLatin1(c.because))) << r.message.toStdString();
        EXPECT_EQ(t.saved(), kOld);
        EXPECT_EQ(t.folderFiles(), QStringList{t.rpu.fileName});
    }
}

TEST(Downloads, aNotSecureAddressIsNeverAsked) {
    Downloads t;
    t.settings.allowPlainHttp = false;
    t.publish(sha(kBody));
    t.run();
    EXPECT_TRUE(t.server.asked.isEmpty());
}

TEST(Downloads, stoppingMidwayLeavesNoPartialFile) {
    Downloads t;
    t.keepOldCopy();
    t.publish(sha(kBody));
    t.server.serve(t.filePath(), Answer::never());
    bool called = false;
    {
        QObject context;
        downloadUtility(t.work, t.settings, t.rpu, &context,
                        [&](const DownloadResult&) { called = true; });
        const QDeadlineTimer guard(30000);
        while (t.server.asked.size() < 2 && !guard.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        ASSERT_EQ(t.server.asked.size(), 2);
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
    EXPECT_EQ(t.saved(), kOld);
    EXPECT_EQ(t.folderFiles(), QStringList{t.rpu.fileName});
}

TEST(DownloadsOpen, onlyASavedUtilityIsOpenedAsItsEntrySays) {
    test::TempWorkFolder folder;
    const store::WorkFolder work(folder.path());
    struct Case {
        const char* screen;
        bool ok;
        QString opened;
    };
    const QString file = QDir(work.downloadDir()).filePath(QStringLiteral("f"));
    for (const Case& c :
         {Case{"rpu", true, file}, Case{"pdfconverter27d", true, work.downloadDir()},
          Case{"justificationutility", true, file}, Case{"rpu", false, {}}}) {
        SCOPED_TRACE(c.screen);
        platform::RecordingOpener opener;
        DownloadResult r;
        r.outcome = c.ok ? Outcome::Saved : Outcome::BadDigest;
        r.path = file;
        EXPECT_EQ(openDownloaded(*findUtility(QString::fromLatin1(c.screen)), r, work, opener),
                  c.ok);
        EXPECT_EQ(opener.opened, c.ok ? QStringList{c.opened} : QStringList{});
    }
}

} // namespace

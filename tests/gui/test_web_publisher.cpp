// Publishing the live results to a web host: a real FTP server (pyftpdlib) and
// a real HTTP server that takes PUT, both on loopback, and one that hangs.

#include "support/private_lines.h"

#include "console/simulation_lineup.h"
#include "core/match_state.h"
#include "core/text_qt.h"
#include "scoring/game_kinds.h"
#include "web/web_publisher_qt.h"
#include "web/web_results_qt.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace kuzelna;

namespace {

quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    return probe.serverPort();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

WebPublisher::Buffer buffer(const char* text) {
    return std::make_shared<const std::string>(text);
}

// Stores PUT bodies under its folder; /locked/ is refused.
const char* const kPutServer = R"(
import http.server, os, sys
root = sys.argv[2]
class Handler(http.server.BaseHTTPRequestHandler):
    def do_PUT(self):
        body = self.rfile.read(int(self.headers['Content-Length']))
        if self.path.startswith('/locked/'):
            self.send_response(403); self.end_headers(); return
        path = os.path.join(root, self.path.lstrip('/'))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f: f.write(body)
        self.send_response(201); self.send_header('Content-Length', '0'); self.end_headers()
    def log_message(self, *args): pass
http.server.HTTPServer(('127.0.0.1', int(sys.argv[1])), Handler).serve_forever()
)";

void startServer(QProcess& process, const QStringList& arguments, quint16 port) {
    process.setProcessChannelMode(QProcess::MergedChannels); // the servers log every command
    process.start(QStringLiteral("/usr/bin/python3"), arguments);
    QVERIFY(process.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(
        [port] {
            QTcpSocket probe;
            probe.connectToHost(QStringLiteral("127.0.0.1"), port);
            return probe.waitForConnected(200);
        }(),
        10000);
}

void stopServer(QProcess& process) {
    process.terminate();
    if (!process.waitForFinished(3000)) process.kill();
    process.waitForFinished(3000);
}

} // namespace

class WebPublisherTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(root_.isValid());
        QVERIFY(QDir(root_.path()).mkpath(QStringLiteral("ftp/live")));
        QVERIFY(QDir(root_.path()).mkpath(QStringLiteral("http")));
        ftpPort_ = freePort();
        startServer(ftp_,
                    {"-m", "pyftpdlib", "-i", "127.0.0.1", "-p", QString::number(ftpPort_), "-d",
                     root_.filePath("ftp"), "-w", "-u", "klub", "-P", "heslo"},
                    ftpPort_);
        const QString script = root_.filePath(QStringLiteral("put_server.py"));
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kPutServer);
        file.close();
        httpPort_ = freePort();
        startServer(http_, {script, QString::number(httpPort_), root_.filePath("http")}, httpPort_);
    }
    void cleanupTestCase() {
        stopServer(ftp_);
        stopServer(http_);
    }

    void uploadsTheDocumentAndThePage_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("folder");
        const QString ftp = QStringLiteral("ftp://127.0.0.1:%1").arg(ftpPort_);
        QTest::newRow("ftp, credentials in settings") << ftp + "/live/"
                                                      << "klub"
                                                      << "ftp/live";
        QTest::newRow("ftp, credentials in the URL, new folder")
            << QStringLiteral("ftp://klub:heslo@127.0.0.1:%1/live/novy").arg(ftpPort_) << ""
            << "ftp/live/novy";
        QTest::newRow("http PUT") << QStringLiteral("http://127.0.0.1:%1/vysledky/").arg(httpPort_) << ""
                                  << "http/vysledky";
    }
    void uploadsTheDocumentAndThePage() {
        QFETCH(QString, url);
        QFETCH(QString, user);
        QFETCH(QString, folder);
        // The test server speaks plain FTP only: the operator has allowed a clear-text password.
        WebPublisher publisher({url.toStdString(), user.toStdString(), user.isEmpty() ? "" : "heslo", true});
        QSignalSpy finished(&publisher, &WebPublisher::finished);
        QVERIFY(publisher.upload(buffer(R"({"version":1})"), buffer("<!doctype html><p>Utkání</p>")));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 15000);
        QCOMPARE(finished.at(0).at(0).toString(), QString());
        QCOMPARE(readFile(root_.filePath(folder + "/match.json")), QByteArray(R"({"version":1})"));
        QCOMPARE(readFile(root_.filePath(folder + "/index.html")),
                 QByteArray("<!doctype html><p>Utkání</p>"));

        // The next period replaces both.
        QVERIFY(publisher.upload(buffer(R"({"version":1,"n":2})"), buffer("<p>2</p>")));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 15000);
        QCOMPARE(readFile(root_.filePath(folder + "/match.json")), QByteArray(R"({"version":1,"n":2})"));
    }

    void aFailureIsReportedAndTheNextUploadRuns_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("reason");
        QTest::newRow("nobody listens")
            << QStringLiteral("ftp://127.0.0.1:%1/").arg(freePort()) << "match.json";
        QTest::newRow("wrong password")
            << QStringLiteral("ftp://klub:spatne@127.0.0.1:%1/live/").arg(ftpPort_) << "match.json";
        QTest::newRow("PUT refused") << QStringLiteral("http://127.0.0.1:%1/locked/").arg(httpPort_)
                                     << "HTTP 403";
        QTest::newRow("no such scheme") << QStringLiteral("file:///tmp/") << "match.json";
    }
    void aFailureIsReportedAndTheNextUploadRuns() {
        QFETCH(QString, url);
        QFETCH(QString, reason);
        WebPublisher publisher({url.toStdString(), "", "", true});
        QSignalSpy finished(&publisher, &WebPublisher::finished);
        QVERIFY(publisher.upload(buffer("{}"), buffer("<p></p>")));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 15000);
        const QString error = finished.at(0).at(0).toString();
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY(!publisher.busy());
        QVERIFY(publisher.upload(buffer("{}"), buffer("<p></p>"))); // retried next period
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 15000);
    }

    // A password in clear text goes nowhere unless the operator allowed it;
    // the server sees not even the connection's first byte.
    void aClearTextPasswordIsRefused_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("secure");
        QTest::newRow("ftp, password in the settings")
            << QStringLiteral("ftp://127.0.0.1:%1/live/odmitnuto/").arg(ftpPort_) << "klub"
            << "ftp/live/odmitnuto"
            << "ftps:// nebo sftp://";
        QTest::newRow("ftp, password in the URL")
            << QStringLiteral("FTP://klub:heslo@127.0.0.1:%1/live/odmitnuto/").arg(ftpPort_) << ""
            << "ftp/live/odmitnuto"
            << "ftps:// nebo sftp://";
        QTest::newRow("http, password in the settings")
            << QStringLiteral("http://127.0.0.1:%1/odmitnuto/").arg(httpPort_) << "klub"
            << "http/odmitnuto"
            << "https://";
        QTest::newRow("no scheme, taken as http")
            << QStringLiteral("klub:heslo@127.0.0.1:%1/odmitnuto/").arg(httpPort_) << ""
            << "http/odmitnuto"
            << "https://";
    }
    void aClearTextPasswordIsRefused() {
        QFETCH(QString, url);
        QFETCH(QString, user);
        QFETCH(QString, folder);
        QFETCH(QString, secure);
        const PublishTarget target{url.toStdString(), user.toStdString(), user.isEmpty() ? "" : "heslo"};
        WebPublisher publisher(target);
        QSignalSpy finished(&publisher, &WebPublisher::finished);
        QVERIFY(publisher.upload(buffer("{}"), buffer("<p></p>")));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 15000);
        const QString error = finished.at(0).at(0).toString();
        QVERIFY2(error.contains(QStringLiteral("nešifrovaně")) && error.contains(secure) &&
                     error.contains(QStringLiteral("[Web] PublishInsecure=1")),
                 qPrintable(error));
        QVERIFY(!QFileInfo::exists(root_.filePath(folder)));

        PublishTarget allowed = target;
        allowed.allowInsecure = true;
        QCOMPARE(WebPublisher::refusal(allowed), std::string());
    }

    void encryptedLinksAndNoPasswordAreNotRefused() {
        for (const char* url : {"ftps://h/live/", "sftp://h/live/", "https://h/live/"})
            QCOMPARE(WebPublisher::refusal({url, "klub", "heslo"}), std::string());
        QCOMPARE(WebPublisher::refusal({"sftp://klub:heslo@h/live/", "", ""}), std::string());
        QCOMPARE(WebPublisher::refusal({"ftp://h/live/", "anonymous", ""}), std::string());
        QCOMPARE(WebPublisher::refusal({"http://10.0.0.5/live/", "", ""}), std::string());
    }

    void aHangingServerHoldsUpNeitherTheWindowsNorTheEnd() {
        QTcpServer hanging; // accepts (in the kernel's queue) and never says a word
        QVERIFY(hanging.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        auto publisher = std::make_unique<WebPublisher>(PublishTarget{
            QStringLiteral("ftp://127.0.0.1:%1/").arg(hanging.serverPort()).toStdString(), "", ""});
        QVERIFY(publisher->upload(buffer("{}"), buffer("<p></p>")));
        QTRY_VERIFY(hanging.hasPendingConnections() || hanging.waitForNewConnection(100));

        // The event loop keeps its timers while the upload hangs.
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(10);
        QTest::qWait(1000);
        QVERIFY2(ticks >= 50, qPrintable(QString::number(ticks)));
        QVERIFY(publisher->busy());
        QVERIFY(!publisher->upload(buffer("{}"), buffer("<p></p>"))); // one at a time

        // Ending the program gives the upload up at once.
        QElapsedTimer clock;
        clock.start();
        publisher.reset();
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    }

    // The program's own uploads: every period while the match runs, only what is new.
    void theRunningMatchIsPublishedEveryPeriod() {
        auto state = std::make_unique<MatchState>();
        QVERIFY(applyConfiguration(*state, {4, 1, 1, 2, 1}).empty());
        WebSettings settings;
        settings.port = 0; // no page of its own: the copy goes up all the same
        settings.publishSeconds = 1;
        settings.publishUrl = QStringLiteral("http://127.0.0.1:%1/zive/").arg(httpPort_).toStdString();
        WebResults web(*state, settings);
        int statusLines = 0;
        connect(&web, &WebResults::statusLineChanged, [&] { ++statusLines; });
        web.start();
        const QString json = root_.filePath("http/zive/match.json");

        QTest::qWait(1500);
        QVERIFY2(!QFile::exists(json), "nothing goes up before the match starts");
        state->running = 1;
        state->player[1].throws[1] = 7;
        state->player[1].throwCount = 1;
        state->player[1].fullTotal = 7;
        web.changed();
        QTRY_COMPARE_WITH_TIMEOUT(readFile(json), QByteArray::fromStdString(*web.json()), 5000);
        QVERIFY(readFile(json).contains("\"throws\":[7]"));
        // The page follows its document.
        QTRY_VERIFY_WITH_TIMEOUT(web.publishState().startsWith(QStringLiteral("naposledy zveřejněno")), 5000);
        const QByteArray page = readFile(root_.filePath("http/zive/index.html"));
        QVERIFY(page.contains("data-source=\"published\""));
        QVERIFY(page.contains("data-k=\"home.pins\">7<"));
        QCOMPARE(statusLines, 0);

        QVERIFY(QFile::remove(json));
        QTest::qWait(2500);
        QVERIFY2(!QFile::exists(json), "an unchanged match is not uploaded again");
    }

    // The copy on the club's web host is public: names and numbers, no registry lines.
    void theUploadHoldsNoRegistryLine() {
        auto state = std::make_unique<MatchState>();
        QVERIFY(applyConfiguration(*state, {4, 1, 1, 2, 1}).empty());
        fillSimulationLineups(*state);
        testing::givePrivateRegistryLines(*state);
        QVERIFY(QDir(root_.path()).mkpath(QStringLiteral("ftp/verejne")));
        WebSettings settings;
        settings.port = 0;
        settings.publishSeconds = 1;
        settings.publishUrl = QStringLiteral("ftp://127.0.0.1:%1/verejne/").arg(ftpPort_).toStdString();
        settings.publishUser = "klub";
        settings.publishPassword = "heslo";
        settings.publishInsecure = true; // the test's server speaks plain FTP only
        WebResults web(*state, settings);
        web.start();
        state->running = 1;
        state->player[1].throws[1] = 7;
        state->player[1].throwCount = 1;
        state->player[1].fullTotal = 7;
        web.changed();
        const QString json = root_.filePath("ftp/verejne/match.json");
        QTRY_VERIFY_WITH_TIMEOUT(web.publishState().startsWith(QStringLiteral("naposledy zveřejněno")),
                                 10000);
        const QByteArray uploads[] = {readFile(json), readFile(root_.filePath("ftp/verejne/index.html"))};
        QVERIFY(uploads[0].contains("\"throws\":[7]"));
        QVERIFY(uploads[0].contains("\"registration\":\"" +
                                    QByteArray::fromStdString(state->player[2].regNumber.str())));
        for (const QByteArray& upload : uploads) {
            for (const std::string& part : testing::privateParts(*state))
                QVERIFY2(!upload.contains(QByteArray::fromStdString(part)), part.c_str());
        }
    }

    void aFailingUploadGivesOneStatusLine() {
        auto state = std::make_unique<MatchState>();
        state->running = 1;
        WebSettings settings;
        settings.port = 0;
        settings.publishSeconds = 1;
        settings.publishUrl = QStringLiteral("http://127.0.0.1:%1/locked/").arg(httpPort_).toStdString();
        WebResults web(*state, settings);
        web.start();
        QTRY_COMPARE_WITH_TIMEOUT(fromCp1250(state->controls.statusLine),
                                  QStringLiteral("Web: zveřejnění selhalo"), 5000);
        QVERIFY(web.publishState().contains(QStringLiteral("HTTP 403")));
    }

    void fileUrlsLieInTheFolder() {
        QCOMPARE(WebPublisher::fileUrl("ftp://h/a", "match.json"), std::string("ftp://h/a/match.json"));
        QCOMPARE(WebPublisher::fileUrl("ftp://h/a/", "index.html"), std::string("ftp://h/a/index.html"));
    }

private:
    QTemporaryDir root_;
    QProcess ftp_, http_;
    quint16 ftpPort_ = 0, httpPort_ = 0;
};

QTEST_GUILESS_MAIN(WebPublisherTest)
#include "test_web_publisher.moc"

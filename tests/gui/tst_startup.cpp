// Start-up of the built program: one copy per logon. A second copy ends at once with exit code 0 while the
// first runs; once the first has ended, a new copy starts normally.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

constexpr int kStartTimeoutMs = 30000;

// The program is built beside the tests: <build>/tests/tst_startup and <build>/src/vaultwick.
QString ProgramPath() {
    return QDir(QCoreApplication::applicationDirPath() + "/../src").absoluteFilePath("vaultwick");
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void secondCopyEndsAtOnceWhileTheFirstRuns();
    void newCopyStartsOnceTheFirstHasEnded();

private:
    std::unique_ptr<QProcess> StartCopy();
    bool WaitUntilRunning(QProcess& copy);

    std::unique_ptr<QTemporaryDir> m_home;
    std::vector<std::unique_ptr<QProcess>> m_copies;
};

void TestStartup::init() {
    if (!QFileInfo(ProgramPath()).isExecutable())
        QFAIL(qPrintable("the program is not built: " + ProgramPath()));
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    QVERIFY(QDir(m_home->path()).mkpath("run"));
    QFile(m_home->filePath("run")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestStartup::cleanup() {
    for (auto& copy : m_copies) {
        if (copy->state() != QProcess::NotRunning) {
            copy->kill();
            copy->waitForFinished(kStartTimeoutMs);
        }
    }
    m_copies.clear();
    m_home.reset();
}

// Each copy runs headless with its own home, so the test shares no guard or list with the user's own copy.
std::unique_ptr<QProcess> TestStartup::StartCopy() {
    auto copy = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("HOME", m_home->path());
    environment.insert("XDG_CONFIG_HOME", m_home->filePath("config"));
    environment.insert("XDG_DATA_HOME", m_home->filePath("data"));
    environment.insert("XDG_RUNTIME_DIR", m_home->filePath("run"));
    copy->setProcessEnvironment(environment);
    copy->setWorkingDirectory(m_home->path());
    copy->start(ProgramPath(), {});
    return copy;
}

// A copy is up once its main window has loaded the Main list, which writes the user's list store; the guard
// was taken before that.
bool TestStartup::WaitUntilRunning(QProcess& copy) {
    const QString listStore = m_home->filePath("config/vaultwick/registry");
    QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired() && copy.state() != QProcess::NotRunning && !QFile::exists(listStore))
        QTest::qWait(50);
    return copy.state() == QProcess::Running && QFile::exists(listStore);
}

void TestStartup::secondCopyEndsAtOnceWhileTheFirstRuns() {
    m_copies.push_back(StartCopy());
    QProcess& first = *m_copies.back();
    QVERIFY(WaitUntilRunning(first));

    m_copies.push_back(StartCopy());
    QProcess& second = *m_copies.back();
    QVERIFY(second.waitForFinished(kStartTimeoutMs));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // It ended before the application object existed, so Qt had nothing to say either.
    QCOMPARE(second.readAllStandardError(), QByteArray());
    QCOMPARE(first.state(), QProcess::Running);
}

void TestStartup::newCopyStartsOnceTheFirstHasEnded() {
    m_copies.push_back(StartCopy());
    QProcess& first = *m_copies.back();
    QVERIFY(WaitUntilRunning(first));
    first.kill();
    QVERIFY(first.waitForFinished(kStartTimeoutMs));

    m_copies.push_back(StartCopy());
    QProcess& next = *m_copies.back();
    QVERIFY(next.waitForStarted(kStartTimeoutMs));
    QVERIFY2(!next.waitForFinished(3000), "the new copy ended instead of running");
    QCOMPARE(next.state(), QProcess::Running);

    // It holds the guard now: yet another copy is refused.
    m_copies.push_back(StartCopy());
    QProcess& refused = *m_copies.back();
    QVERIFY(refused.waitForFinished(kStartTimeoutMs));
    QCOMPARE(refused.exitCode(), 0);
    QCOMPARE(next.state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"

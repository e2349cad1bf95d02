#include "e2e/icecast.h"

#include "e2e/wait_until.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace {

int freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

Icecast::Icecast() = default;

Icecast::~Icecast() {
    stop();
}

bool Icecast::writeConfiguration() {
    QFile file(m_folder.filePath(QStringLiteral("icecast.xml")));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString text =
        QStringLiteral("<icecast>"
                       "<limits><clients>50</clients><sources>12</sources>"
                       "<burst-size>65536</burst-size></limits>"
                       "<authentication><source-password>hackme</source-password>"
                       "<admin-user>admin</admin-user><admin-password>hackme</admin-password>"
                       "</authentication><hostname>localhost</hostname>"
                       "<listen-socket><port>%1</port><bind-address>127.0.0.1</bind-address>"
                       "</listen-socket><fileserve>0</fileserve>"
                       "<paths><logdir>.</logdir><webroot>/usr/share/icecast2/web</webroot>"
                       "<adminroot>/usr/share/icecast2/admin</adminroot></paths>"
                       "<logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog>"
                       "<loglevel>2</loglevel></logging>"
                       "<security><chroot>0</chroot><changeowner><user>nobody</user>"
                       "<group>nogroup</group></changeowner></security></icecast>")
            .arg(m_port);
    file.write(text.toUtf8());
    // the server gives up its rights as root and must still read and log here
    QFile::setPermissions(m_folder.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                              QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    return true;
}

bool Icecast::start() {
    constexpr int kTries = 5; // another test may take the free port first
    const bool isNew = m_port == 0;
    bool isUp = false;
    for (int n = 0; n < (isNew ? kTries : 1) && !isUp; ++n) {
        if (isNew)
            m_port = freePort();
        isUp = startOnce();
    }
    return isUp;
}

bool Icecast::startOnce() {
    if (!writeConfiguration()) {
        error = QStringLiteral("cannot write the configuration");
        return false;
    }
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.setWorkingDirectory(m_folder.path());
    m_server.start(QStringLiteral("icecast2"),
                   {QStringLiteral("-c"), m_folder.filePath(QStringLiteral("icecast.xml"))});
    const auto isRunning = [this] {
        m_server.waitForFinished(0);
        return m_server.state() == QProcess::Running;
    };
    const bool hasSettled =
        m_server.waitForStarted() && waitUntil([&] {
            return !isRunning() || get(QStringLiteral("/admin/stats")).contains("<icestats");
        });
    const bool isUp = hasSettled && isRunning();
    if (!isUp)
        error =
            QStringLiteral("icecast2 does not answer: ") + QString::fromUtf8(m_server.readAll());
    return isUp;
}

void Icecast::stop() {
    for (const auto& feeder : m_feeds) {
        feeder->kill();
        feeder->waitForFinished();
    }
    m_feeds.clear();
    m_server.terminate();
    if (m_server.state() != QProcess::NotRunning && !m_server.waitForFinished(3000)) {
        m_server.kill();
        m_server.waitForFinished();
    }
}

bool Icecast::feed(const QString& mount,
                   const QStringList& input,
                   const QStringList& codec,
                   const QString& contentType) {
    auto feeder = std::make_unique<QProcess>();
    QStringList arguments{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-re")};
    arguments += input;
    arguments += codec;
    arguments += {QStringLiteral("-content_type"),
                  contentType,
                  QStringLiteral("icecast://source:hackme@127.0.0.1:%1/%2").arg(m_port).arg(mount)};
    feeder->setProcessChannelMode(QProcess::MergedChannels);
    feeder->start(QStringLiteral("ffmpeg"), arguments);
    const bool isUp =
        feeder->waitForStarted() && waitUntil([this, &mount] {
            return get(QStringLiteral("/admin/listmounts")).contains('/' + mount.toUtf8() + '"');
        });
    if (!isUp)
        error = QString::fromUtf8(feeder->readAll());
    m_feeds.push_back(std::move(feeder));
    return isUp;
}

bool Icecast::setTitle(const QString& mount, const QString& title) {
    const QByteArray song = QUrl::toPercentEncoding(title);
    return get(QStringLiteral("/admin/metadata?mount=/%1&mode=updinfo&charset=UTF-8&song=%2")
                   .arg(mount, QString::fromLatin1(song)))
        .contains("<return>1</return>");
}

QByteArray Icecast::get(const QString& path) const {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(m_port));
    if (!socket.waitForConnected(2000))
        return {};
    socket.write("GET " + path.toUtf8() + " HTTP/1.0\r\nAuthorization: Basic " +
                 QByteArray("admin:hackme").toBase64() + "\r\n\r\n");
    QByteArray answer;
    while (socket.waitForReadyRead(2000))
        answer += socket.readAll();
    return answer + socket.readAll();
}

QString Icecast::url(const QString& mount) const {
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(mount);
}

#pragma once
// A web server on 127.0.0.1 for download tests: plain HTTP/1.1, one answer per path, every
// connection closed after its answer. The programs under test allow plain HTTP only through
// AppSettings::allowPlainHttp, which only tests set.
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

namespace nimbral::test {

class LocalHttpServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray location; // sent as Location (redirects)
        bool silent = false; // reads the request and never answers

        static Answer ok(QByteArray body) { return {200, std::move(body), {}, false}; }
        static Answer redirect(QByteArray to) { return {302, {}, std::move(to), false}; }
        static Answer never() { return {200, {}, {}, true}; }
    };

    LocalHttpServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { read(s); });
                // The request may have arrived before the connection was taken.
                if (s->bytesAvailable() > 0) read(s);
            }
        });
    }

    void serve(const QByteArray& path, Answer answer) { answers_.insert(path, std::move(answer)); }
    // "http://127.0.0.1:<port>/" + path.
    QString address(const QString& path = {}) const {
        return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()) + path;
    }
    // The paths asked for, in order.
    QList<QByteArray> asked;

private:
    void read(QTcpSocket* s) {
        QByteArray& in = pending_[s];
        in += s->readAll();
        if (!in.contains("\r\n\r\n")) return;
        const QList<QByteArray> first = in.left(in.indexOf("\r\n")).split(' ');
        pending_.remove(s);
        const QByteArray path = first.size() > 1 ? first.at(1) : QByteArray();
        asked << path;
        const Answer a = answers_.value(path, Answer{404, "not here", {}, false});
        if (a.silent) return;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + reason(a.status) +
                         "\r\nContent-Length: " + QByteArray::number(a.body.size()) +
                         "\r\nConnection: close\r\n";
        if (!a.location.isEmpty()) out += "Location: " + a.location + "\r\n";
        out += "\r\n" + a.body;
        s->write(out);
        s->disconnectFromHost();
    }
    static QByteArray reason(int status) {
        switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        default:
            return "Status";
        }
    }

    QTcpServer server_;
    QHash<QByteArray, Answer> answers_;
    QHash<QTcpSocket*, QByteArray> pending_;
};

} // namespace nimbral::test

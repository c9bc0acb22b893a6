/*
 * Gives FTP client tests a log of the client's signals, repeatable file contents and a way to turn
 * exceptions into checkable numbers. A test typically attaches a Recorder, calls LogIn() with a
 * running server, wraps further calls in CALL or ErrorOf(), then compares events and files.
 */
#pragma once

// Helpers of the FTP client's tests: what the client reports, files, and
// calls that must succeed or fail with a number.

#include "AnyFtpServer.h"
#include "platform/FtpClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtTest>
#include <functional>

namespace ftpclienttest {

struct Event {
    int operation;
    int status;
    QString text;
    qint64 bytes;
};

// Everything the client reports, in order.
struct Recorder {
    QVector<Event> events;
    QVector<int> states;

    // The connections hold this recorder's address and end with the client, so the recorder must
    // stay where it is and outlive the client's last signal.
    explicit Recorder(FtpClient &client)
    {
        QObject::connect(&client, &FtpClient::progress, &client,
                         [this](int op, int status, const QString &text, qint64 bytes) {
                             events.append({op, status, text, bytes});
                         });
        // The state is read back from the client when the signal arrives and stored in order.
        QObject::connect(&client, &FtpClient::stateChanged, &client,
                         [this, &client] { states.append(client.state()); });
    }
    bool has(int op, int status) const
    {
        for (const Event &e : events)
            if (e.operation == op && e.status == status)
                return true;
        return false;
    }
    int count(int op, int status) const
    {
        int n = 0;
        for (const Event &e : events)
            n += (e.operation == op && e.status == status);
        return n;
    }
    QString log() const
    {
        QString all;
        for (const Event &e : events)
            all += e.text;
        return all;
    }
    void clear()
    {
        events.clear();
        states.clear();
    }
};

// The same seed gives the same bytes, so a test can rebuild the expected content.
inline QByteArray RandomBytes(int size, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char(gen.bounded(256));
    return data;
}

// Lines end in a bare LF and also hold a lone CR, so a change to line endings shows up in a
// comparison.
inline QByteArray TextBytes(int lines)
{
    QByteArray data;
    for (int i = 0; i < lines; ++i)
        data += "line " + QByteArray::number(i) + " of a text file, with a tab\there and a lone CR\r!\n";
    return data;
}

inline bool WriteFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A short write counts as failure, as does a file that cannot be opened.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

inline QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    // The marker keeps an unreadable file distinct from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Number of the AppError the call raises, 0 when it raises none.
inline long ErrorOf(const std::function<void()> &call, QString *description = nullptr)
{
    // Only AppError is turned into a number; other exceptions pass through. The description is
    // left untouched on success.
    try {
        call();
    } catch (const AppError &e) {
        if (description)
            *description = e.description();
        return e.number();
    }
    return 0;
}

// A call that must succeed: a failure is reported with its number and text.
#define CALL(expr)                                                                              \
    do {                                                                                        \
        QString description_;                                                                   \
        const long number_ = ErrorOf([&] { expr; }, &description_);                             \
        QVERIFY2(number_ == 0, qPrintable(QStringLiteral(#expr " failed: %1: %2").arg(number_).arg(description_))); \
    } while (false)

// Needs nothing but port() from the server, so AnyServer and FtpTestServer both fit.
template <typename Server>
void LogIn(FtpClient &client, const Server &server)
{
    // Set before logIn() so that it is in force for the login too.
    client.setTimeout(15000);
    client.logIn(QStringLiteral("127.0.0.1"), QStringLiteral("user"), QStringLiteral("secret"), QString(),
                 server.port());
}

} // namespace ftpclienttest

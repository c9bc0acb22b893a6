// Drives the FTP client for bench/ftp_bench.sh: logs in on 127.0.0.1 and
// runs one workload, binary and passive.
//
//   ftp_bench <port> put <local file> <remote path>
//   ftp_bench <port> get <remote path> <local file>
//   ftp_bench <port> put-files <local folder> <remote folder>
//   ftp_bench <port> get-files <remote folder> <local folder>

#include "platform/FtpClient.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 5) {
        err << "usage: ftp_bench <port> put|get|put-files|get-files <from> <to>\n";
        return 2;
    }
    const int port = args[1].toInt();
    const QString what = args[2];
    FtpClient client;
    client.setTimeout(60000);
    client.setPassive(true);
    try {
        client.logIn(QStringLiteral("127.0.0.1"), QStringLiteral("user"), QStringLiteral("secret"), QString(), port);
        client.setTransferType(1);
        if (what == QLatin1String("put"))
            client.putFile(args[4], args[3]);
        else if (what == QLatin1String("get"))
            client.getFile(args[3], args[4]);
        else if (what == QLatin1String("put-files"))
            client.putFiles(args[3] + QStringLiteral("/*"), args[4]);
        else if (what == QLatin1String("get-files"))
            client.getFiles(args[3] + QStringLiteral("/*"), args[4]);
        else {
            err << "unknown workload " << what << "\n";
            return 2;
        }
        client.logOut();
    } catch (const AppError &e) {
        err << e.boxText() << "\n";
        return 1;
    }
    return 0;
}

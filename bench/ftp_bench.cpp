// Drives the FTP client for bench/ftp_bench.sh: logs in on 127.0.0.1 and
// runs one workload, binary and passive.
//
//   ftp_bench <port> <user> <password> put <local file> <remote path>
//   ftp_bench <port> <user> <password> get <remote path> <local file>
//   ftp_bench <port> <user> <password> put-files <local folder> <remote folder>   (made first)
//   ftp_bench <port> <user> <password> get-files <remote folder> <local folder>

#include "platform/FtpClient.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 7) {
        err << "usage: ftp_bench <port> <user> <password> put|get|put-files|get-files <from> <to>\n";
        return 2;
    }
    const int port = args[1].toInt();
    const QString what = args[4];
    const QString from = args[5];
    const QString to = args[6];
    FtpClient client;
    client.setTimeout(60000);
    client.setPassive(true);
    try {
        client.logIn(QStringLiteral("127.0.0.1"), args[2], args[3], QString(), port);
        client.setTransferType(1);
        if (what == QLatin1String("put")) {
            client.putFile(to, from);
        } else if (what == QLatin1String("get")) {
            client.getFile(from, to);
        } else if (what == QLatin1String("put-files")) {
            client.makeFolder(to);
            client.putFiles(from + QStringLiteral("/*"), to);
        } else if (what == QLatin1String("get-files")) {
            client.getFiles(from + QStringLiteral("/*"), to);
        } else {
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

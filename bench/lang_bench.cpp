// Window translation against a language file of the program's full size:
// a FR.qla of 2,500 lines and a window of 150 labels, each taking its
// caption from the file.
//
//   cmake --build build --target lang_bench && build/bench/lang_bench [rounds]
//
// Prints the time to translate the window (median and best of the rounds)
// and of one LireTexte, first while the file is new (written less than 3 s
// before: it is compared byte for byte at each lookup), then once it is
// older, as the files shipped with the program are; and the time of the
// first translation after the translation editor has written the file.

#include "core/Globales.h"
#include "core/Langue.h"
#include "core/Traduction.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/UserDataFolder.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <vector>

namespace {

const int kLines = 2500;
const int kControls = 150;

QByteArray languageFile()
{
    // Filler sections first, the window's section last.
    QByteArray text;
    int lines = 0;
    const int windowLines = kControls + 2;
    for (int s = 0; lines < kLines - windowLines; ++s) {
        text += "[SECTION" + QByteArray::number(s) + "]\n";
        ++lines;
        for (int k = 0; k < 24 && lines < kLines - windowLines; ++k, ++lines)
            text += QByteArray::number(k) + "=Texte de la section " + QByteArray::number(s) + ", clé "
                + QByteArray::number(k) + "\n";
    }
    text += "[BENCH]\n0=Fenêtre d'essai\n";
    for (int k = 1; k <= kControls; ++k)
        text += QByteArray::number(k) + "=Libellé numéro " + QByteArray::number(k) + "\n";
    return text;
}

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

void measure(QTextStream &out, const QString &title, QWidget *window, int rounds)
{
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        TraduireFenetre(window);
        times.push_back(msSince(t));
    }
    std::sort(times.begin(), times.end());

    const int lookups = 300;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < lookups; ++i)
        LireTexte(QStringLiteral("BENCH"), QString::number(1 + i % kControls));
    const double lookupUs = msSince(t) * 1000.0 / lookups;

    out << title << QStringLiteral(": translate the window: median %1 ms, best %2 ms (%3 rounds); one LireTexte: %4 us\n")
                        .arg(times[times.size() / 2], 0, 'f', 3)
                        .arg(times.front(), 0, 'f', 3)
                        .arg(rounds)
                        .arg(lookupUs, 0, 'f', 2);
    out.flush();
}

}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 30;
    QTextStream out(stdout);

    QTemporaryDir dir;
    ProgramFolder::setOverride(dir.path());
    UserDataFolder::setOverride(dir.filePath(QStringLiteral("data")));
    sLangueProgramme = QStringLiteral("FR");
    const QString path = FichierLangue(sLangueProgramme);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(languageFile()) < 0) {
        out << "cannot write " << path << "\n";
        return 1;
    }
    file.close();
    QElapsedTimer sinceWritten;
    sinceWritten.start();

    QDialog window;
    window.setProperty("Tag", QStringLiteral("BENCH"));
    std::vector<QLabel *> labels;
    for (int k = 1; k <= kControls; ++k) {
        auto *label = new QLabel(&window);
        label->setProperty("Tag", QString::number(k));
        labels.push_back(label);
    }

    TraduireFenetre(&window);   // warm-up
    if (labels.back()->text() != QStringLiteral("Libellé numéro %1").arg(kControls)) {
        out << "the window was not translated\n";
        return 1;
    }
    out << "language file: " << kLines << " lines; window: " << kControls << " labels\n";
    measure(out, QStringLiteral("new file"), &window, rounds);
    QThread::msleep(static_cast<unsigned long>(qMax<qint64>(0, 3500 - sinceWritten.elapsed())));
    measure(out, QStringLiteral("older file"), &window, rounds);

    IniFile(path).write(QStringLiteral("BENCH"), QStringLiteral("1"), QStringLiteral("Libellé modifié"));
    QElapsedTimer t;
    t.start();
    TraduireFenetre(&window);
    const double afterWrite = msSince(t);
    if (labels.front()->text() != QStringLiteral("Libellé modifié")) {
        out << "the text written was not seen\n";
        return 1;
    }

    out << QStringLiteral("first translation after an editor write: %1 ms\n").arg(afterWrite, 0, 'f', 3);
    return 0;
}

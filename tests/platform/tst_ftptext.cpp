#include "platform/FtpText.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// Converts `data` in chunks of the given sizes (the last one repeated).
QByteArray ToNetwork(const QByteArray &data, const QVector<int> &chunks)
{
    AsciiToNetwork conv;
    QByteArray out;
    qsizetype at = 0;
    for (int i = 0; at < data.size(); ++i) {
        const qsizetype n = qMin<qsizetype>(chunks[qMin(i, int(chunks.size()) - 1)], data.size() - at);
        conv.convert(data.constData() + at, n, &out);
        at += n;
    }
    return out;
}

QByteArray FromNetwork(const QByteArray &data, const QVector<int> &chunks)
{
    AsciiFromNetwork conv;
    QByteArray out;
    qsizetype at = 0;
    for (int i = 0; at < data.size(); ++i) {
        const qsizetype n = qMin<qsizetype>(chunks[qMin(i, int(chunks.size()) - 1)], data.size() - at);
        conv.convert(data.constData() + at, n, &out);
        at += n;
    }
    conv.finish(&out);
    return out;
}

} // namespace

class TestFtpText : public QObject
{
    Q_OBJECT

private slots:
    void lineEnds_data()
    {
        QTest::addColumn<QByteArray>("local");
        QTest::addColumn<QByteArray>("network");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("no line end") << QByteArray("abc") << QByteArray("abc");
        QTest::newRow("LF") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n");
        QTest::newRow("CR LF kept") << QByteArray("a\r\nb") << QByteArray("a\r\r\nb");
        QTest::newRow("lone CR") << QByteArray("a\rb\r") << QByteArray("a\rb\r");
        QTest::newRow("mixed") << QByteArray("\n\r\r\n\n\rx\r") << QByteArray("\r\n\r\r\r\n\r\n\rx\r");
        QTest::newRow("NUL and high bytes") << QByteArray("\0\xff\n\x80", 4) << QByteArray("\0\xff\r\n\x80", 5);
    }

    // Every split of the data into two or three chunks gives the same
    // network form, and the way back gives the bytes we started from.
    void lineEnds()
    {
        QFETCH(QByteArray, local);
        QFETCH(QByteArray, network);
        for (int a = 1; a <= qMax(1, int(local.size())); ++a)
            for (int b = 1; b <= 3; ++b) {
                QCOMPARE(ToNetwork(local, {a, b}), network);
            }
        for (int a = 1; a <= qMax(1, int(network.size())); ++a)
            for (int b = 1; b <= 3; ++b)
                QCOMPARE(FromNetwork(network, {a, b}), local);
    }

    // A network text that no local file gives still comes back sensibly:
    // CR LF is one line end, a CR elsewhere stays.
    void foreignNetworkText()
    {
        QCOMPARE(FromNetwork("a\r\nb\rc\r", {1}), QByteArray("a\nb\rc\r"));
        QCOMPARE(FromNetwork("a\r\nb\rc\r", {100}), QByteArray("a\nb\rc\r"));
    }

    // Large random text with many CRs and LFs, in chunks of awkward sizes.
    void largeRoundTrip()
    {
        QRandomGenerator gen(11);
        QByteArray local(3 * 1024 * 1024 + 17, Qt::Uninitialized);
        for (char &c : local) {
            const quint32 r = gen.bounded(40);
            c = r == 0 ? '\r' : r == 1 ? '\n' : char('a' + r);
        }
        const QByteArray network = ToNetwork(local, {256 * 1024 - 1});
        QCOMPARE(ToNetwork(local, {7, 65536, 1}), network);
        QCOMPARE(FromNetwork(network, {256 * 1024}), local);
        QCOMPARE(FromNetwork(network, {65537, 3}), local);
    }
};

QTEST_APPLESS_MAIN(TestFtpText)
#include "tst_ftptext.moc"

/*
 * Builds rows through append, set, resize and clear, then compares all cells at once as one joined
 * string, so damage to a neighbouring column shows too. Each test starts from its own empty row,
 * and no state passes between tests.
 */
#include "platform/TextRow.h"

#include <QtTest>

// A row of texts kept in one string: every column reads back as it was
// given, whatever is set, added or cut around it.
class TestTextRow : public QObject
{
    Q_OBJECT

private:
    // Empty cells still show: a, empty, empty gives "a||". No cells and one empty cell both give
    // "", so size() is compared separately after clear().
    static QString all(const TextRow &row)
    {
        QStringList cells;
        for (int c = 0; c < row.size(); ++c)
            cells << row.at(c).toString();
        return cells.join(QLatin1Char('|'));
    }

private slots:
    void appendAndRead()
    {
        TextRow row;
        QVERIFY(row.allEmpty());
        row.append(u"abc");
        row.append(QStringView());
        row.appendUtf8("Produit num\xc3\xa9ro 7");
        row.appendUtf8("");
        row.appendUtf8("\xe2\x84\xaa\xf0\x9f\x98\x80!");   // Kelvin sign, an emoji (two UTF-16 units)
        // The byte 0xFF never occurs in valid UTF-8; it becomes one U+FFFD and the text after it
        // is kept.
        row.appendUtf8("bad \xff byte");
        QCOMPARE(row.size(), 6);
        QCOMPARE(all(row), QStringLiteral("abc||Produit numéro 7||\u212A\U0001F600!|bad \uFFFD byte"));
        QVERIFY(!row.allEmpty());
        QCOMPARE(row.at(6), QStringView());
        QCOMPARE(row.at(-1), QStringView());
    }

    void setGrowsAndShifts()
    {
        TextRow row;
        // Columns 0 to 2 come into being as empty cells.
        row.set(3, u"d");
        QCOMPARE(all(row), QStringLiteral("|||d"));
        row.set(1, u"longer b");
        row.set(3, u"");
        row.set(0, u"a");
        QCOMPARE(all(row), QStringLiteral("a|longer b||"));
        // Eight characters shrink to one, so the cells behind must move back.
        row.set(1, u"b");
        QCOMPARE(all(row), QStringLiteral("a|b||"));
        // An empty text beyond the row adds nothing.
        row.set(9, QStringView());
        QCOMPARE(row.size(), 4);
    }

    void resizeAndClear()
    {
        TextRow row;
        for (const char16_t *t : {u"a", u"bb", u"ccc"})
            row.append(t);
        row.resize(2);
        QCOMPARE(all(row), QStringLiteral("a|bb"));
        row.resize(4);
        QCOMPARE(all(row), QStringLiteral("a|bb||"));
        row.append(u"e");
        QCOMPARE(row.at(4), QStringView(u"e"));
        row.resize(0);
        QVERIFY(row.allEmpty());
        row.append(u"x");
        QCOMPARE(all(row), QStringLiteral("x"));
        row.clear();
        QCOMPARE(row.size(), 0);
        QVERIFY(row.allEmpty());
    }
};

QTEST_APPLESS_MAIN(TestTextRow)
#include "tst_textrow.moc"

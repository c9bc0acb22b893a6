/*
 * Runs scripts of calls on clsSmartSQL and compares the SQL text, the condition list, the table
 * count or the raised AppError with fixed expectations. The bulk of the cases are table rows: a
 * method ending in _data stores a Script with its expected results, and the method of the same
 * name fetches a row, applies the script to a fresh builder and checks it, so no state passes
 * between rows. Call order inside a script is part of the test, since a later call may replace,
 * ignore or clear what an earlier one set. The last test goes further and runs the generated
 * conditions against a catalogue database filled with known rows.
 */
#include "core/Globales.h"
#include "core/Variants.h"
#include "core/clsSmartSQL.h"
#include "platform/AppError.h"
#include "platform/Recordset.h"
#include "support/LogicTestEnv.h"

#include <QDate>
#include <QtTest>
#include <functional>

using Script = std::function<void(clsSmartSQL &)>;
// Lets a QVariant carry a Script, which addColumn and QFETCH need to store and read back the
// lambdas. It has to stay at global scope and ahead of the first use of Script as a column type.
Q_DECLARE_METATYPE(Script)

namespace {

// Builds a variant that holds a record, a kind of value the builder refuses: error 25020 when
// passed directly, 25030 when it is an element of a list.
QVariant record()
{
    return QVariant::fromValue(RecordValue{{{QStringLiteral("a"), 1}}});
}

// Wraps the pointer without taking ownership. A null pointer still gives a variant of object type,
// not an empty variant, so the builder is expected to refuse it like a live object.
QVariant anObject(QObject *o)
{
    return QVariant::fromValue(o);
}

}

// Qt Test runs the private slots as tests and pairs a slot with its _data method by name, so
// renaming one of a pair without the other detaches the rows.
class TestSmartSql : public QObject
{
    Q_OBJECT

private slots:
    // The whole statement and the condition list for a script of calls.
    void texts_data()
    {
        // The values streamed after newRow must follow the order and the types of these columns,
        // and QFETCH later asks for the same names and types.
        QTest::addColumn<Script>("script");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("where");

        // The condition list of a builder without conditions. The list ends with a closing
        // parenthesis and a semicolon because the caller is expected to have opened the
        // parenthesis in its own SQL; conditions go in front of this ending, each led by AND or
        // OR.
        const QString none = QStringLiteral(");");

        // Without a table SQL() gives an empty text rather than an error, although the statement
        // type starts as SELECT.
        QTest::newRow("new builder") << Script([](clsSmartSQL &) {}) << QString() << none;

        // No table is added, so the statement stays empty while the condition list is filled: the
        // two texts are built independently.
        QTest::newRow("product list: reference and family")
            << Script([](clsSmartSQL &b) {
                   // The arguments are field, value, table, comparison code and link code. Code 7
                   // means "starts with", so AB becomes LIKE 'AB%'; link 0 means AND, link 1 means
                   // OR.
                   b.AddSimpleWhereClause(QStringLiteral("sRef"), QStringLiteral("AB"),
                                          QStringLiteral("T_PRODUIT"), 7, 0);
                   // A number under code 0 is compared with = and written without quotes.
                   b.AddSimpleWhereClause(QStringLiteral("idFamille"), 12, QStringLiteral("T_PRODUIT"), 0, 0);
               })
            << QString()
            << QStringLiteral(" AND (T_PRODUIT.sRef LIKE 'AB%') AND (T_PRODUIT.idFamille = 12));");

        // The same condition is seen in both outputs: SQL() drops the AND in front of the first
        // condition after WHERE, SQLWHERE() keeps it.
        QTest::newRow("select, condition, descending order")
            << Script([](clsSmartSQL &b) {
                   b.AddTable(QStringLiteral("T_PRODUIT"));
                   b.AddField(QStringLiteral("sRef"));
                   b.AddField(QStringLiteral("sNomFR"));
                   b.AddSimpleWhereClause(QStringLiteral("sMarque"), QStringLiteral("ab"), QString(), 7);
                   b.AddOrderClause(QStringLiteral("sRef"), true);
               })
            << QStringLiteral("SELECT sRef, sNomFR FROM T_PRODUIT WHERE (sMarque LIKE 'ab%') ORDER BY sRef DESC")
            << QStringLiteral(" AND (sMarque LIKE 'ab%'));");

        // The last two arguments are the comparison code, 0 for =, and the join type, 2 for LEFT.
        // The two blanks before LEFT belong to the exact text compared here.
        QTest::newRow("left join")
            << Script([](clsSmartSQL &b) { b.SetupJoin(QStringLiteral("T1"), QStringLiteral("id"),
                                                       QStringLiteral("T2"), QStringLiteral("refId"), 0, 2); })
            << QStringLiteral("SELECT * FROM T1  LEFT JOIN T2 ON T1.id = T2.refId") << none;

        // Fields and values live in separate lists and are paired by position: a with 'x', b with
        // 2.
        QTest::newRow("update")
            << Script([](clsSmartSQL &b) {
                   b.setStatementType(2);
                   b.AddTable(QStringLiteral("T1"));
                   b.AddFields({QStringLiteral("a"), QStringLiteral("b")});
                   b.AddValues({QStringLiteral("x"), 2});
                   b.AddSimpleWhereClause(QStringLiteral("id"), 5);
               })
            << QStringLiteral("UPDATE T1 SET a = 'x', b = 2 WHERE (id = 5)") << QStringLiteral(" AND (id = 5));");

        // The link of a first condition has no effect inside SQL(), where nothing stands before
        // it, but it still shows as OR in the condition list.
        QTest::newRow("one OR condition")
            << Script([](clsSmartSQL &b) {
                   b.AddTable(QStringLiteral("T"));
                   b.AddSimpleWhereClause(QStringLiteral("x"), 1, QString(), 0, 1);
               })
            << QStringLiteral("SELECT * FROM T WHERE (x = 1)") << QStringLiteral(" OR (x = 1));");

        // A link code belongs to the condition it is given with and is written in front of it, so
        // the OR stands before b and the AND before c.
        QTest::newRow("AND and OR between conditions")
            << Script([](clsSmartSQL &b) {
                   b.AddTable(QStringLiteral("T"));
                   b.AddSimpleWhereClause(QStringLiteral("a"), 1);
                   b.AddSimpleWhereClause(QStringLiteral("b"), 2, QString(), 0, 1);
                   // Takes ready condition text and puts it in parentheses as it stands; here the
                   // second argument is the link code.
                   b.AddComplexWhereClause(QStringLiteral("c IS NULL"), 0);
               })
            << QStringLiteral("SELECT * FROM T WHERE (a = 1) OR (b = 2) AND (c IS NULL)")
            << QStringLiteral(" AND (a = 1) OR (b = 2) AND (c IS NULL));");

        // The apostrophe is doubled inside the literal and the wildcard is added before the
        // closing quote, so O'Neil gives 'O''Neil%'.
        QTest::newRow("apostrophe in a pattern")
            << Script([](clsSmartSQL &b) { b.AddSimpleWhereClause(QStringLiteral("sRef"), QStringLiteral("O'Neil"),
                                                                  QString(), 7); })
            << QString() << QStringLiteral(" AND (sRef LIKE 'O''Neil%'));");

        // Code 1 puts a wildcard on both sides of the text.
        QTest::newRow("contains")
            << Script([](clsSmartSQL &b) { b.AddSimpleWhereClause(QStringLiteral("sNom"), QStringLiteral("a'b"),
                                                                  QString(), 1); })
            << QString() << QStringLiteral(" AND (sNom LIKE '%a''b%'));");

        // Code 8 puts the wildcard in front only.
        QTest::newRow("ends with")
            << Script([](clsSmartSQL &b) { b.AddSimpleWhereClause(QStringLiteral("sNom"), QStringLiteral("ab"),
                                                                  QString(), 8); })
            << QString() << QStringLiteral(" AND (sNom LIKE '%ab'));");

        // Codes 7 and 8 treat the number 12 as text. Code 1 differs: with a number it falls back
        // to a plain equality, as contains_with_a_number_resets_the_callers_code checks.
        QTest::newRow("numbers with pattern codes are quoted")
            << Script([](clsSmartSQL &b) {
                   b.AddSimpleWhereClause(QStringLiteral("idFamille"), 12, QString(), 7);
                   b.AddSimpleWhereClause(QStringLiteral("idFamille"), 12, QString(), 8);
               })
            << QString() << QStringLiteral(" AND (idFamille LIKE '12%') AND (idFamille LIKE '%12'));");

        // Turning AutoLike off removes the wildcard but not the LIKE operator or the quotes.
        QTest::newRow("AutoLike off")
            << Script([](clsSmartSQL &b) {
                   b.setAutoLike(false);
                   b.AddSimpleWhereClause(QStringLiteral("sRef"), QStringLiteral("AB"), QString(), 7);
               })
            << QString() << QStringLiteral(" AND (sRef LIKE 'AB'));");

        // Turning AutoQuote off affects the quotes alone: the wildcard of code 7 is still added,
        // and the text enters the SQL bare, so AB becomes AB%.
        QTest::newRow("AutoQuote off")
            << Script([](clsSmartSQL &b) {
                   b.setAutoQuote(false);
                   b.AddSimpleWhereClause(QStringLiteral("sRef"), QStringLiteral("AB"), QString(), 7);
                   b.AddSimpleWhereClause(QStringLiteral("sNom"), QStringLiteral("x"), QString(), 0);
               })
            << QString() << QStringLiteral(" AND (sRef LIKE AB%) AND (sNom = x));");

        // A text is not converted because it resembles a date or a time; the type of the variant
        // decides, not its content.
        QTest::newRow("date-looking texts are text literals")
            << Script([](clsSmartSQL &b) {
                   b.AddSimpleWhereClause(QStringLiteral("dDate_creation"), QStringLiteral("12/03/2024"));
                   b.AddSimpleWhereClause(QStringLiteral("dDate_creation"), QStringLiteral("12:30"));
                   // Every apostrophe in the value is doubled, so the whole text, OR included,
                   // remains one literal and does not become a second condition.
                   b.AddSimpleWhereClause(QStringLiteral("dDate_creation"), QStringLiteral("01/02/2024' OR '1'='1"));
               })
            << QString()
            << QStringLiteral(" AND (dDate_creation = '12/03/2024') AND (dDate_creation = '12:30')"
                              " AND (dDate_creation = '01/02/2024'' OR ''1''=''1'));");

        // A real date is written day first with zero padding, so 12 March 2024 gives '12/03/2024'.
        // Code 4 stands for >=.
        QTest::newRow("date values are quoted too")
            << Script([](clsSmartSQL &b) { b.AddSimpleWhereClause(QStringLiteral("dDate_creation"), QDate(2024, 3, 12),
                                                                  QString(), 4); })
            << QString() << QStringLiteral(" AND (dDate_creation >= '12/03/2024'));");

        // Here op is the compared value and the comparison code is left at its default, hence = on
        // all five lines. The row below uses the same loop with op as the code.
        QTest::newRow("operators")
            << Script([](clsSmartSQL &b) {
                   for (int op = 2; op <= 6; ++op)
                       b.AddSimpleWhereClause(QStringLiteral("n"), op);
                   // Codes without a meaning of their own, 9 here and -1 below, fall back to =.
                   // The decimal separator is a point.
                   b.AddSimpleWhereClause(QStringLiteral("n"), 1.5, QString(), 9);
                   b.AddSimpleWhereClause(QStringLiteral("s"), QStringLiteral("t"), QString(), -1);
                   // True is written as -1, not 1.
                   b.AddSimpleWhereClause(QStringLiteral("b"), true);
               })
            << QString()
            << QStringLiteral(" AND (n = 2) AND (n = 3) AND (n = 4) AND (n = 5) AND (n = 6)"
                              " AND (n = 1.5) AND (s = 't') AND (b = -1));");

        // Maps the codes in order: 2 is >, 3 is <, 4 is >=, 5 is <=, 6 is <>. The value stays 0 so
        // that only the operator changes.
        QTest::newRow("operator codes 2 to 6")
            << Script([](clsSmartSQL &b) {
                   for (int op = 2; op <= 6; ++op)
                       b.AddSimpleWhereClause(QStringLiteral("n"), 0, QString(), op);
               })
            << QString() << QStringLiteral(" AND (n > 0) AND (n < 0) AND (n >= 0) AND (n <= 0) AND (n <> 0));");

        // Covers the bracket rule: a name that holds a blank is put in square brackets, with the
        // exceptions shown by the following calls.
        QTest::newRow("names with blanks")
            << Script([](clsSmartSQL &b) {
                   // A dotted name is bracketed part by part; dbo has no blank and stays bare.
                   b.AddTable(QStringLiteral("dbo.My Table"));
                   // Outer blanks of an undotted name are trimmed before the brackets are added.
                   b.AddField(QStringLiteral(" My Field "));
                   // A name that already has its brackets is not bracketed twice.
                   b.AddField(QStringLiteral("[Other Field]"));
                   // Text with parentheses passes unchanged, since brackets around a function call
                   // would turn it into a column name.
                   b.AddField(QStringLiteral("Sum(a b)"));
                   // In a dotted name the blanks around the parts are kept, so they end up inside
                   // the brackets: " x " becomes [ x ].
                   b.AddField(QStringLiteral(" x . y z"));
               })
            << QStringLiteral("SELECT [My Field], [Other Field], Sum(a b), [ x ].[ y z] FROM dbo.[My Table]") << none;

        // With AutoBracket off the names are trimmed and otherwise written as given, including the
        // table prefix of a field.
        QTest::newRow("AutoBracket off only trims")
            << Script([](clsSmartSQL &b) {
                   b.setAutoBracket(false);
                   b.AddTable(QStringLiteral(" My Table "));
                   b.AddField(QStringLiteral("a b"), QStringLiteral("t u"));
               })
            << QStringLiteral("SELECT t u.a b FROM My Table") << none;

        // The order key takes the descending flag before the table, unlike AddField, where the
        // table comes second. An ascending key gets no keyword.
        QTest::newRow("field with table, order keys")
            << Script([](clsSmartSQL &b) {
                   b.AddTable(QStringLiteral("T"));
                   b.AddField(QStringLiteral("a"), QStringLiteral("T"));
                   b.AddOrderClause(QStringLiteral("a"), true, QStringLiteral("T"));
                   b.AddOrderClause(QStringLiteral("b"));
               })
            << QStringLiteral("SELECT T.a FROM T ORDER BY T.a DESC, b") << none;

        // Table names are compared without regard to case: t1 is dropped as a duplicate and the
        // first spelling is kept.
        QTest::newRow("same table twice, two tables")
            << Script([](clsSmartSQL &b) {
                   b.AddTable(QStringLiteral("T1"));
                   b.AddTable(QStringLiteral("t1"));
                   b.AddTable(QStringLiteral("T2"));
               })
            << QStringLiteral("SELECT * FROM T1, T2") << none;

        // Type 3 is set first on purpose. The result is a SELECT, which shows that 7 resets the
        // type instead of being ignored.
        QTest::newRow("StatementType 7 becomes SELECT")
            << Script([](clsSmartSQL &b) {
                   b.setStatementType(3);
                   b.setStatementType(7);
                   b.AddTable(QStringLiteral("T"));
               })
            << QStringLiteral("SELECT * FROM T") << none;

        // The value -1 is kept as a type of its own and silences SQL() even when a table is
        // present; the condition list is unaffected.
        QTest::newRow("StatementType -1 gives nothing")
            << Script([](clsSmartSQL &b) {
                   b.setStatementType(-1);
                   b.AddTable(QStringLiteral("T"));
                   b.AddSimpleWhereClause(QStringLiteral("a"), 1);
               })
            << QString() << QStringLiteral(" AND (a = 1));");

        // An invalid join type leaves the current one alone, here 3 for RIGHT. This is unlike
        // setStatementType, which falls back to SELECT.
        QTest::newRow("JoinType 5 and 0 ignored")
            << Script([](clsSmartSQL &b) {
                   b.SetupJoin(QStringLiteral("T1"), QStringLiteral("id"), QStringLiteral("T2"),
                               QStringLiteral("refId"), 0, 3);
                   b.setJoinType(5);
                   b.setJoinType(0);
               })
            << QStringLiteral("SELECT * FROM T1  RIGHT JOIN T2 ON T1.id = T2.refId") << none;

        // With the defaults, comparison = and an inner join, dialect 1 writes a plain JOIN. It is
        // the dialect of a new builder, so the script does not set it.
        QTest::newRow("inner join, dialect 1")
            << Script([](clsSmartSQL &b) { b.SetupJoin(QStringLiteral("T1"), QStringLiteral("id"),
                                                       QStringLiteral("T2"), QStringLiteral("refId")); })
            << QStringLiteral("SELECT * FROM T1 JOIN T2 ON T1.id = T2.refId") << none;

        // Dialect 0 spells out INNER JOIN. The join condition uses the same comparison codes as
        // the where conditions, so 6 gives <>.
        QTest::newRow("inner join, dialect 0")
            << Script([](clsSmartSQL &b) {
                   b.setSQLType(0);
                   b.SetupJoin(QStringLiteral("T1"), QStringLiteral("id"), QStringLiteral("T2"),
                               QStringLiteral("refId"), 6, 1);
               })
            << QStringLiteral("SELECT * FROM T1 INNER JOIN T2 ON T1.id <> T2.refId") << none;

        // A join field that already contains a dot is used as it stands; id alone would have
        // become T1.id.
        QTest::newRow("full join, dialect 1")
            << Script([](clsSmartSQL &b) { b.SetupJoin(QStringLiteral("T1"), QStringLiteral("a.id"),
                                                       QStringLiteral("T2"), QStringLiteral("b.x"), 0, 4); })
            << QStringLiteral("SELECT * FROM T1  FULL JOIN T2 ON a.id = b.x") << none;

        QTest::newRow("SetupJoin 4 in dialect 0 keeps the join type")
            << Script([](clsSmartSQL &b) {
                   b.setSQLType(0);
                   b.SetupJoin(QStringLiteral("T1"), QStringLiteral("id"), QStringLiteral("T2"),
                               QStringLiteral("refId"), 0, 2);
                   // Join type 4 is not taken over in dialect 0, so the LEFT join set by the call
                   // before survives while the rest of the join is set up again.
                   b.SetupJoin(QStringLiteral("T1"), QStringLiteral("id"), QStringLiteral("T2"),
                               QStringLiteral("refId"), 0, 4);
               })
            << QStringLiteral("SELECT * FROM T1  LEFT JOIN T2 ON T1.id = T2.refId") << none;

        // Through the property, type 4 in dialect 0 does have an effect: the text still says INNER
        // JOIN, but with two blanks before it where type 1 gives one. The comparison is exact, so
        // the blank matters.
        QTest::newRow("JoinType property 4 in dialect 0")
            << Script([](clsSmartSQL &b) {
                   b.setSQLType(0);
                   b.SetupJoin(QStringLiteral("T1"), QStringLiteral("id"), QStringLiteral("T2"),
                               QStringLiteral("refId"));
                   b.setJoinType(4);
               })
            << QStringLiteral("SELECT * FROM T1  INNER JOIN T2 ON T1.id = T2.refId") << none;

        // Dialect 0 is set first because a new builder is in dialect 1; INNER JOIN in the result
        // proves that the 2 changed nothing.
        QTest::newRow("SQLType 2 ignored")
            << Script([](clsSmartSQL &b) {
                   b.setSQLType(0);
                   b.setSQLType(2);
                   b.SetupJoin(QStringLiteral("T1"), QStringLiteral("id"), QStringLiteral("T2"),
                               QStringLiteral("refId"));
               })
            << QStringLiteral("SELECT * FROM T1 INNER JOIN T2 ON T1.id = T2.refId") << none;

        // Join and table list exclude each other: adding a table discards the whole join.
        QTest::newRow("a table after a join replaces it")
            << Script([](clsSmartSQL &b) {
                   b.SetupJoin(QStringLiteral("T1"), QStringLiteral("id"), QStringLiteral("T2"),
                               QStringLiteral("refId"), 0, 2);
                   b.AddTable(QStringLiteral("T3"));
               })
            << QStringLiteral("SELECT * FROM T3") << none;

        // A ready clause likewise replaces the tables added before. Its leading FROM is removed,
        // since SQL() writes its own.
        QTest::newRow("ready FROM clause")
            << Script([](clsSmartSQL &b) {
                   b.AddTable(QStringLiteral("T9"));
                   b.setComplexFromClause(QStringLiteral("FROM T1 INNER JOIN T2 ON T1.a = T2.b"));
               })
            << QStringLiteral("SELECT * FROM T1 INNER JOIN T2 ON T1.a = T2.b") << none;

        // The keyword is recognised in any case, and the text is cut at a second FROM, so only T1
        // remains.
        QTest::newRow("ready FROM clause, two FROMs")
            << Script([](clsSmartSQL &b) { b.setComplexFromClause(QStringLiteral("from T1 FROM T2")); })
            << QStringLiteral("SELECT * FROM T1") << none;

        // Outer blanks go, inner spacing stays as written.
        QTest::newRow("ready clause without FROM")
            << Script([](clsSmartSQL &b) { b.setComplexFromClause(QStringLiteral("  T1 , T2  ")); })
            << QStringLiteral("SELECT * FROM T1 , T2") << none;

        // The shorter list decides: with two values for three fields, c is left out of the SET
        // part.
        QTest::newRow("update: three fields, two values")
            << Script([](clsSmartSQL &b) {
                   b.setStatementType(2);
                   b.AddTable(QStringLiteral("T1"));
                   b.AddFields({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
                   b.AddValue(QStringLiteral("it's"));
                   b.AddValue(3);
               })
            << QStringLiteral("UPDATE T1 SET a = 'it''s', b = 3") << none;

        // An UPDATE without values gives an empty text. A missing table is treated differently and
        // raises error 9, as errors_data shows.
        QTest::newRow("update without values")
            << Script([](clsSmartSQL &b) {
                   b.setStatementType(2);
                   b.AddTable(QStringLiteral("T1"));
                   b.AddField(QStringLiteral("a"));
                   b.AddSimpleWhereClause(QStringLiteral("id"), 5);
               })
            << QString() << QStringLiteral(" AND (id = 5));");

        // Conditions and order keys stay stored but are not written into an INSERT; SQLWHERE()
        // still returns the condition.
        QTest::newRow("insert ignores conditions")
            << Script([](clsSmartSQL &b) {
                   b.setStatementType(1);
                   b.AddTable(QStringLiteral("T1"));
                   b.AddFields({QStringLiteral("a"), QStringLiteral("b")});
                   b.AddValues({QStringLiteral("x"), 2});
                   b.AddSimpleWhereClause(QStringLiteral("id"), 5);
                   b.AddOrderClause(QStringLiteral("a"));
               })
            << QStringLiteral("INSERT INTO T1 (a, b) VALUES ('x', 2)") << QStringLiteral(" AND (id = 5));");

        // With neither fields nor values both parentheses groups and the VALUES keyword are
        // omitted.
        QTest::newRow("insert of a table alone")
            << Script([](clsSmartSQL &b) {
                   b.setStatementType(1);
                   b.AddTable(QStringLiteral("T1"));
               })
            << QStringLiteral("INSERT INTO T1") << none;

        // DELETE uses the conditions, with their links, and leaves the order key out.
        QTest::newRow("delete with conditions, no order")
            << Script([](clsSmartSQL &b) {
                   b.setStatementType(3);
                   b.AddTable(QStringLiteral("T1"));
                   b.AddSimpleWhereClause(QStringLiteral("id"), 5);
                   b.AddSimpleWhereClause(QStringLiteral("x"), QStringLiteral("y"), QString(), 0, 1);
                   b.AddOrderClause(QStringLiteral("a"));
               })
            << QStringLiteral("DELETE FROM T1 WHERE (id = 5) OR (x = 'y')")
            << QStringLiteral(" AND (id = 5) OR (x = 'y'));");

        // Skipping the empty first element must not leave a comma behind; the others follow the
        // usual bracket rule.
        QTest::newRow("list of fields: array from 0, empty skipped")
            << Script([](clsSmartSQL &b) {
                   b.AddTable(QStringLiteral("T"));
                   b.ListAddFields(QVariantList{QString(), QStringLiteral("a"), QStringLiteral("My b")});
               })
            << QStringLiteral("SELECT a, [My b] FROM T") << none;

        // A lower bound of 1 is read completely, just like 0. A bound of 2 raises error 9 in
        // errors_data.
        QTest::newRow("list of fields: array based at 1, with table")
            << Script([](clsSmartSQL &b) {
                   b.AddTable(QStringLiteral("T"));
                   b.ListAddFields(Variants::array({QStringLiteral("x"), QStringLiteral("y")}, 1), QStringLiteral("T"));
               })
            << QStringLiteral("SELECT T.x, T.y FROM T") << none;

        // Elements are trimmed before the test for emptiness, so one made of blanks is skipped as
        // well.
        QTest::newRow("list of fields: collection, trimmed")
            << Script([](clsSmartSQL &b) {
                   b.AddTable(QStringLiteral("T"));
                   b.ListAddFields(Variants::collection({QStringLiteral(" a "), QStringLiteral("  "),
                                                         QStringLiteral("b c")}));
               })
            << QStringLiteral("SELECT a, [b c] FROM T") << none;

        QTest::newRow("list of values")
            << Script([](clsSmartSQL &b) {
                   b.setStatementType(1);
                   b.AddTable(QStringLiteral("T"));
                   // Values from a list follow the same quoting rules as single ones: apostrophes
                   // doubled, the number bare, the date written day first. The next call appends
                   // to the list and does not replace it.
                   b.ListAddValues(Variants::collection({QStringLiteral("O'Neil"), 2, QDate(2024, 1, 5)}));
                   b.ListAddValues(QStringList{QStringLiteral("z")});
               })
            << QStringLiteral("INSERT INTO T VALUES ('O''Neil', 2, '05/01/2024', 'z')") << none;

        // Everything set before Reset() would show in the result if it survived. Tables, fields,
        // conditions, order and statement type are cleared, while dialect 0 is still visible in
        // INNER JOIN and AutoQuote off in the bare v.
        QTest::newRow("reset keeps dialect and switches")
            << Script([](clsSmartSQL &b) {
                   b.setSQLType(0);
                   b.setAutoQuote(false);
                   b.setStatementType(3);
                   b.AddTable(QStringLiteral("X"));
                   b.AddField(QStringLiteral("f"));
                   b.AddSimpleWhereClause(QStringLiteral("a"), 1);
                   b.AddOrderClause(QStringLiteral("o"));
                   b.Reset();
                   b.SetupJoin(QStringLiteral("T1"), QStringLiteral("id"), QStringLiteral("T2"),
                               QStringLiteral("refId"));
                   b.AddSimpleWhereClause(QStringLiteral("s"), QStringLiteral("v"));
               })
            << QStringLiteral("SELECT * FROM T1 INNER JOIN T2 ON T1.id = T2.refId WHERE (s = v)")
            << QStringLiteral(" AND (s = v));");

        // After the four clear calls a different table is added, so any leftover of T, f, the
        // condition or the order key would appear in the text.
        QTest::newRow("clear operations")
            << Script([](clsSmartSQL &b) {
                   b.AddTable(QStringLiteral("T"));
                   b.AddField(QStringLiteral("f"));
                   b.AddSimpleWhereClause(QStringLiteral("a"), 1);
                   b.AddOrderClause(QStringLiteral("o"));
                   b.ClearFields();
                   b.ClearWhereClause();
                   b.ClearOrderClause();
                   b.ClearFromClause();
                   b.AddTable(QStringLiteral("U"));
               })
            << QStringLiteral("SELECT * FROM U") << none;
    }

    // Both outputs are read twice, in alternation, so that a getter that altered the builder would
    // make the second pair of checks fail.
    void texts()
    {
        QFETCH(Script, script);
        QFETCH(QString, sql);
        QFETCH(QString, where);
        clsSmartSQL b;
        script(b);
        QCOMPARE(b.SQL(), sql);
        QCOMPARE(b.SQLWHERE(), where);
        // Reading builds afresh and changes nothing.
        QCOMPARE(b.SQL(), sql);
        QCOMPARE(b.SQLWHERE(), where);
    }

    // Pins the defaults that the other rows rely on without setting them: dialect 1, all automatic
    // switches on, SELECT, inner join, no table.
    void newBuilderState()
    {
        clsSmartSQL b;
        QCOMPARE(b.SQLType(), 1);
        QVERIFY(b.AutoLike() && b.AutoQuote() && b.AutoBracket());
        QCOMPARE(b.StatementType(), 0);
        QCOMPARE(b.JoinType(), 1);
        QCOMPARE(b.TableCount(), 0);
        QCOMPARE(b.ComplexFromClause(), QString());
        // Of the values outside the known types, -1 is kept and 4 turns into 0, so the two need
        // separate checks.
        b.setStatementType(-1);
        QCOMPARE(b.StatementType(), -1);
        b.setStatementType(4);
        QCOMPARE(b.StatementType(), 0);
    }

    // Uses the form that takes the comparison code by pointer and may write to it. "Contains"
    // makes no sense for the number 12, so the condition becomes = 12 and the caller's variable is
    // set from 1 to 0.
    void contains_with_a_number_resets_the_callers_code()
    {
        clsSmartSQL b;
        int op = 1;
        b.AddSimpleWhereClause(QStringLiteral("idFamille"), 12, QString(), &op, 0);
        QCOMPARE(op, 0);
        QCOMPARE(b.SQLWHERE(), QStringLiteral(" AND (idFamille = 12));"));
        // The call above wrote 0 into op, so it has to be set again. With a text, code 1 is valid
        // and the variable must stay as it was.
        op = 1;
        b.AddSimpleWhereClause(QStringLiteral("sNom"), QStringLiteral("x"), QString(), &op, 0);
        QCOMPARE(op, 1);
    }

    // Rows for the number of distinct tables, whichever way they reached the builder: table list,
    // join or ready clause.
    void tableCount_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<int>("count");
        QTest::newRow("none") << Script([](clsSmartSQL &) {}) << 0;
        QTest::newRow("T1 and t1") << Script([](clsSmartSQL &b) {
            b.AddTable(QStringLiteral("T1"));
            b.AddTable(QStringLiteral("t1"));
        }) << 1;
        QTest::newRow("three tables") << Script([](clsSmartSQL &b) {
            b.AddTable(QStringLiteral("A"));
            b.AddTable(QStringLiteral("B"));
            b.AddTable(QStringLiteral("C"));
        }) << 3;
        QTest::newRow("join") << Script([](clsSmartSQL &b) {
            b.SetupJoin(QStringLiteral("T1"), QStringLiteral("a"), QStringLiteral("T2"), QStringLiteral("b"));
        }) << 2;
        // Both sides name the same table apart from case, so it counts once.
        QTest::newRow("self join") << Script([](clsSmartSQL &b) {
            b.SetupJoin(QStringLiteral("T1"), QStringLiteral("a"), QStringLiteral("t1"), QStringLiteral("b"));
        }) << 1;
        // The names are found in the text itself, after FROM and after each JOIN, whatever the
        // case or the number of blanks. A, B, C and a are four mentions but three tables, because
        // a repeats A.
        QTest::newRow("ready clause") << Script([](clsSmartSQL &b) {
            b.setComplexFromClause(
                QStringLiteral("FROM A INNER JOIN B ON A.x = B.x left join  C ON B.y = C.y JOIN a ON 1"));
        }) << 3;
        // A bare name without any keyword counts as one table.
        QTest::newRow("ready clause, one table") << Script([](clsSmartSQL &b) {
            b.setComplexFromClause(QStringLiteral("A"));
        }) << 1;
    }

    // The count is read without calling SQL() first, so it may not depend on a built statement.
    void tableCount()
    {
        QFETCH(Script, script);
        QFETCH(int, count);
        clsSmartSQL b;
        script(b);
        QCOMPARE(b.TableCount(), count);
    }

    // The stored clause is already stripped of FROM and outer blanks when read back. A second
    // clause replaces the first, and adding a table empties it.
    void complexFromClauseIsStoredClean()
    {
        clsSmartSQL b;
        b.setComplexFromClause(QStringLiteral("FROM T1 INNER JOIN T2 ON T1.a = T2.b"));
        QCOMPARE(b.ComplexFromClause(), QStringLiteral("T1 INNER JOIN T2 ON T1.a = T2.b"));
        b.setComplexFromClause(QStringLiteral("  x  "));
        QCOMPARE(b.ComplexFromClause(), QStringLiteral("x"));
        b.AddTable(QStringLiteral("T"));
        QCOMPARE(b.ComplexFromClause(), QString());
    }

    // Numbered failures, and what the builder holds afterwards.
    void errors_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("sqlAfter");      // statement type set back to SELECT
        QTest::addColumn<QString>("whereAfter");

        const QString none = QStringLiteral(");");
        // Any live QObject serves as a refused value. The test object outlives its rows, so the
        // pointer captured by the lambdas stays valid; the explicit type makes the variant hold a
        // QObject pointer and not the derived class.
        QObject *object = this;

        // An empty name is accepted by AddTable and reported only when the INSERT is built. It
        // counts as a table, so the number is 25000 and not 9, and the later SELECT ends with
        // nothing after FROM.
        QTest::newRow("insert, empty table name")
            << Script([](clsSmartSQL &b) {
                   b.setStatementType(1);
                   b.AddTable(QString());
                   (void)b.SQL();
               })
            << 25000 << QStringLiteral("SELECT * FROM ") << none;
        // With no table entry at all INSERT raises 9, whereas SELECT in the same state returns an
        // empty text.
        QTest::newRow("insert without a table") << Script([](clsSmartSQL &b) {
            b.setStatementType(1);
            (void)b.SQL();
        }) << 9 << QString() << none;
        QTest::newRow("update without a table") << Script([](clsSmartSQL &b) {
            b.setStatementType(2);
            (void)b.SQL();
        }) << 9 << QString() << none;
        // A join does not provide the single table DELETE needs, so error 9 is raised; the join
        // itself remains and SELECT can still use it.
        QTest::newRow("delete after a join") << Script([](clsSmartSQL &b) {
            b.SetupJoin(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("B"), QStringLiteral("y"));
            b.setStatementType(3);
            (void)b.SQL();
        }) << 9 << QStringLiteral("SELECT * FROM A JOIN B ON A.x = B.y") << none;
        // A single value is not accepted as a list of one; it has to be an array or a collection.
        QTest::newRow("list of fields: a number") << Script([](clsSmartSQL &b) {
            b.AddTable(QStringLiteral("T"));
            b.ListAddFields(5);
        }) << 25010 << QStringLiteral("SELECT * FROM T") << none;
        QTest::newRow("list of values: an object") << Script([object](clsSmartSQL &b) {
            b.ListAddValues(anObject(object));
        }) << 25010 << QString() << none;
        QTest::newRow("condition: error marker") << Script([](clsSmartSQL &b) {
            b.AddSimpleWhereClause(QStringLiteral("a"), Variants::missing());
        }) << 25020 << QString() << none;
        // The first condition must survive the failure of the second, and the refused one must
        // leave no trace.
        QTest::newRow("condition: record") << Script([](clsSmartSQL &b) {
            b.AddSimpleWhereClause(QStringLiteral("a"), 1);
            b.AddSimpleWhereClause(QStringLiteral("a"), record());
        }) << 25020 << QString() << QStringLiteral(" AND (a = 1));");
        QTest::newRow("condition: object") << Script([object](clsSmartSQL &b) {
            b.AddSimpleWhereClause(QStringLiteral("a"), anObject(object));
        }) << 25020 << QString() << none;
        QTest::newRow("condition: no object") << Script([](clsSmartSQL &b) {
            b.AddSimpleWhereClause(QStringLiteral("a"), anObject(nullptr));
        }) << 25020 << QString() << none;
        QTest::newRow("condition: interface") << Script([](clsSmartSQL &b) {
            b.AddSimpleWhereClause(QStringLiteral("a"), QVariant::fromValue(InterfaceRef{}));
        }) << 25020 << QString() << none;
        // Arrays and collections are reported with 13, unlike records and objects with 25020, so
        // callers can tell the two failures apart.
        QTest::newRow("condition: array has no text") << Script([](clsSmartSQL &b) {
            b.AddSimpleWhereClause(QStringLiteral("a"), QVariantList{1, 2});
        }) << 13 << QString() << none;
        QTest::newRow("condition: collection has no text") << Script([](clsSmartSQL &b) {
            b.AddSimpleWhereClause(QStringLiteral("a"), Variants::collection({1}), QString(), 1);
        }) << 13 << QString() << none;
        QTest::newRow("values: one refused adds none") << Script([](clsSmartSQL &b) {
            b.AddTable(QStringLiteral("T"));
            b.AddValues({1, record(), 3});
        }) << 25020 << QStringLiteral("SELECT * FROM T") << none;
        // Fields are added one at a time: a is in the builder before the object is refused, and b
        // is not reached.
        QTest::newRow("fields: earlier ones stay") << Script([object](clsSmartSQL &b) {
            b.AddTable(QStringLiteral("T"));
            b.AddFields({QStringLiteral("a"), anObject(object), QStringLiteral("b")});
        }) << 25020 << QStringLiteral("SELECT a FROM T") << none;
        QTest::newRow("value: marker") << Script([](clsSmartSQL &b) {
            b.AddValue(Variants::missing());
        }) << 25020 << QString() << none;
        // The list methods report a refused element as 25030, where AddFields gives 25020 for the
        // same record. Fields before it stay here too.
        QTest::newRow("list of fields: refused element") << Script([](clsSmartSQL &b) {
            b.AddTable(QStringLiteral("T"));
            b.ListAddFields(Variants::collection({QStringLiteral("a"), record(), QStringLiteral("b")}));
        }) << 25030 << QStringLiteral("SELECT a FROM T") << none;
        // The number 13 comes through a list call unchanged and is not turned into 25030.
        QTest::newRow("list of fields: array element has no text") << Script([](clsSmartSQL &b) {
            b.AddTable(QStringLiteral("T"));
            b.ListAddFields(Variants::collection({QStringLiteral("a"), QVariantList{1}, QStringLiteral("b")}));
        }) << 13 << QStringLiteral("SELECT a FROM T") << none;
        // What the collection holds decides the number: an array of variants inside it gives
        // 25020, an array of texts in the row below gives 13.
        QTest::newRow("condition: collection holding an array of variants") << Script([](clsSmartSQL &b) {
            b.AddSimpleWhereClause(QStringLiteral("a"), Variants::collection({1, QVariantList{1}}));
        }) << 25020 << QString() << none;
        QTest::newRow("condition: collection holding an array of texts") << Script([](clsSmartSQL &b) {
            b.AddSimpleWhereClause(QStringLiteral("a"), Variants::collection({QStringList{QStringLiteral("x")}}));
        }) << 13 << QString() << none;
        // Error 9 comes from the lower bound, not from the element, which would be valid in an
        // array based at 0 or 1.
        QTest::newRow("list of fields: array based at 2") << Script([](clsSmartSQL &b) {
            b.AddTable(QStringLiteral("T"));
            b.ListAddFields(Variants::array({QStringLiteral("a")}, 2));
        }) << 9 << QStringLiteral("SELECT * FROM T") << none;
        QTest::newRow("list of values: marker") << Script([](clsSmartSQL &b) {
            b.AddTable(QStringLiteral("T"));
            b.ListAddValues(QVariantList{1, Variants::missing()});
        }) << 25030 << QStringLiteral("SELECT * FROM T") << none;
    }

    void errors()
    {
        QFETCH(Script, script);
        QFETCH(int, number);
        QFETCH(QString, sqlAfter);
        QFETCH(QString, whereAfter);
        clsSmartSQL b;
        try {
            script(b);
            // Reached only if the script raised nothing; QFAIL records the failure and leaves the
            // method, so the state checks below are skipped.
            QFAIL("no error raised");
        } catch (const AppError &e) {
            // The cast gives both sides of QCOMPARE the same type.
            QCOMPARE(int(e.number()), number);
            QVERIFY(!e.description().isEmpty());
        }
        // Scripts may leave the builder in INSERT, UPDATE or DELETE mode, where SQL() would raise
        // the same error again, now outside the try block. SELECT makes the remaining content
        // readable.
        b.setStatementType(0);
        QCOMPARE(b.SQL(), sqlAfter);
        QCOMPARE(b.SQLWHERE(), whereAfter);
    }

    // One builder serves all checks, which works because the refused calls before the last check
    // add nothing to it.
    void errorTexts()
    {
        clsSmartSQL b;
        // Returns the text of the raised error, or an empty string if none was raised, so a
        // missing error also fails the comparison.
        const auto description = [&](const std::function<void()> &f) {
            try {
                f();
            } catch (const AppError &e) {
                return e.description();
            }
            return QString();
        };
        QCOMPARE(description([&] { b.AddSimpleWhereClause(QStringLiteral("a"), record()); }),
                 QStringLiteral("Invalid argument type"));
        QCOMPARE(description([&] { b.ListAddFields(1); }),
                 QStringLiteral("Invalid argument; array or collection required."));
        QCOMPARE(description([&] { b.ListAddValues(QVariantList{record()}); }),
                 QStringLiteral("At least one element in the argument list is invalid"));
        // The empty name and the INSERT type are harmless until SQL() is called, so the last check
        // has to wrap that call and not these two.
        b.AddTable(QString());
        b.setStatementType(1);
        QCOMPARE(description([&] { (void)b.SQL(); }), QStringLiteral("Table Name property must be set"));
    }

    // The product list's search text runs on the catalogue, whatever the
    // filter holds.
    void productListSearchRunsOnTheCatalogue_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("found");
        // AB12 is found. AB13 matches the text too but belongs to family 4, so the second
        // condition excludes it.
        QTest::newRow("plain") << QStringLiteral("AB") << 1;
        QTest::newRow("apostrophe") << QStringLiteral("O'NEIL") << 1;
        // The apostrophe is doubled, which keeps the whole filter inside the literal. No reference
        // starts with that text, not even X'Y, so nothing is found; a broken literal would return
        // other rows or an error.
        QTest::newRow("closing attempt") << QStringLiteral("X') OR 1=1 --") << 0;
        // Matches 12/03/2024/1 as a text prefix, which would fail if the filter were turned into a
        // date.
        QTest::newRow("date-looking") << QStringLiteral("12/03/2024") << 1;
    }

    void productListSearchRunsOnTheCatalogue()
    {
        QFETCH(QString, filter);
        QFETCH(int, found);
        // The environment is declared before the recordset, so it is destroyed after it. The
        // catalogue must be open before the first statement runs on cnxBase.
        LogicTestEnv env;
        env.openCatalogue();
        // Each row calls for a fresh environment, since these fixed ids are inserted again every
        // time. Doubled apostrophes are SQL escapes: the stored references are O'NEIL-1 and X'Y.
        ExecuterSql(cnxBase, QStringLiteral("INSERT INTO T_PRODUIT (idProduit, sRef, idFamille) VALUES "
                                            "(1, 'O''NEIL-1', 3), (2, 'AB12', 3), (3, 'X''Y', 3), "
                                            "(4, '12/03/2024/1', 3), (5, 'AB13', 4)"));
        clsSmartSQL b;
        b.AddSimpleWhereClause(QStringLiteral("sRef"), filter, QStringLiteral("T_PRODUIT"), 7, 0);
        b.AddSimpleWhereClause(QStringLiteral("idFamille"), 3, QStringLiteral("T_PRODUIT"), 0, 0);
        const QString where = b.SQLWHERE();
        // An empty condition list is two characters long, so mid(4) below would leave nothing and
        // the opened parenthesis would never be closed.
        QVERIFY(where != QLatin1String(");"));
        // Cutting four characters removes the leading " AND" and keeps the first condition. The
        // parenthesis opened here is closed by the ending of the list, giving WHERE ( (...) AND
        // (...));
        const QString sql = QStringLiteral("SELECT idProduit FROM T_PRODUIT WHERE (") + where.mid(4);
        Recordset rs(cnxBase, sql);
        QCOMPARE(rs.recordCount(), found);
    }
};

// Starts the tests with a core application and no display. The moc output is included afterwards
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestSmartSql)
#include "tst_smartsql.moc"

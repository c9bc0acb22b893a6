#pragma once

// Assembles the text of one SQL statement (SELECT, INSERT, UPDATE, DELETE) or
// only its list of conditions from pieces added one by one: fields, tables
// (or a two-table join, or a ready FROM clause), values, conditions and sort
// keys. Names holding blanks are bracketed, text values quoted, and the
// pattern operators get the "%" wildcard.
//
// Values are QVariants mapped as core/Variants.h says. Their text form is
// Variants::textOf(): plain digits for numbers, -1/0 for Booleans.
//
// Every quoted value is a SQLite text literal: in apostrophes with each
// apostrophe doubled, so a value can never end its literal early. Texts that
// look like dates or times are quoted the same way (the catalogue keeps
// dates as 'dd/mm/yyyy' text), and date values are written as such quoted
// texts too, never bare. With AutoQuote off the caller passes values that
// are already in SQL form.
//
// Failures are AppError exceptions: 25000, 25010, 25020, 25030 below, 9 for
// a statement that needs a table when none was ever added, 13 for a value
// without a text form (an array or a collection as a single value).

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <initializer_list>

class clsSmartSQL
{
public:
    enum Error : long {
        ErrTableNameNotSet = 25000,
        ErrArrayOrCollectionRequired = 25010,
        ErrInvalidArgumentType = 25020,
        ErrInvalidElement = 25030,
    };

    // Operator codes of conditions and joins (any other code is "=").
    enum Operator : int {
        OpEqual = 0,
        OpContains = 1,       // LIKE '%v%'
        OpGreater = 2,
        OpLess = 3,
        OpGreaterEqual = 4,
        OpLessEqual = 5,
        OpNotEqual = 6,
        OpStartsWith = 7,     // LIKE 'v%'
        OpEndsWith = 8,       // LIKE '%v'
    };

    // 1 inner, 2 left, 3 right, 4 full.
    enum JoinKind : int { InnerJoin = 1, LeftJoin = 2, RightJoin = 3, FullJoin = 4 };
    // 0 SELECT, 1 INSERT, 2 UPDATE, 3 DELETE.
    enum Statement : int { Select = 0, Insert = 1, Update = 2, Delete = 3 };

    clsSmartSQL();

    // Logic: 0 joins the condition with AND, any other value with OR.
    void AddComplexWhereClause(const QString &Clause, int Logic = 0);
    void AddField(const QString &FieldName, const QString &TableName = QString());
    void AddFields(std::initializer_list<QVariant> args);
    void AddOrderClause(const QString &FieldName, bool OrderDesc = false,
                        const QString &TableName = QString());
    void AddSimpleWhereClause(const QString &FieldName, const QVariant &Value,
                              const QString &TableName = QString(), int Op = 0, int Logic = 0);
    // The same; *Op becomes 0 when a LIKE-contains code meets a value that is
    // not a text.
    void AddSimpleWhereClause(const QString &FieldName, const QVariant &Value,
                              const QString &TableName, int *Op, int Logic = 0);
    void AddTable(const QString &TableName);
    void AddValue(const QVariant &Value);
    void AddValues(std::initializer_list<QVariant> args);
    void ClearFromClause();
    void ClearWhereClause();
    void ClearOrderClause();
    void ClearFields();
    void ClearValues();
    // FieldList / ValueList: an array or a collection.
    void ListAddFields(const QVariant &FieldList, const QString &TableName = QString());
    void ListAddValues(const QVariant &ValueList);
    void Reset();
    // JoinType 0 (or any value outside 1..4) keeps the current join type.
    void SetupJoin(const QString &Table1, const QString &Field1, const QString &Table2,
                   const QString &Field2, int Op = 0, int JoinType = 0);

    bool AutoBracket() const { return m_AutoBracket; }
    void setAutoBracket(bool NewValue) { m_AutoBracket = NewValue; }
    bool AutoLike() const { return m_AutoLike; }
    void setAutoLike(bool NewValue) { m_AutoLike = NewValue; }
    bool AutoQuote() const { return m_AutoQuote; }
    void setAutoQuote(bool NewValue) { m_AutoQuote = NewValue; }
    QString ComplexFromClause() const { return m_ComplexFromClause; }
    void setComplexFromClause(const QString &NewValue);
    int JoinType() const { return m_JoinType; }
    void setJoinType(int NewValue);
    int StatementType() const { return m_StatementType; }
    void setStatementType(int NewValue);
    int SQLType() const { return m_SQLType; }
    void setSQLType(int NewValue);

    QString SQL() const { return BuildSQL(); }
    QString SQLWHERE() const { return BuildWhere(); }
    int TableCount() const;

private:
    QString WildCard() const;
    QString BuildWhere() const;
    QString BuildSQL() const;
    int DistinctValues(const QStringList &names) const;
    QString BracketName(const QString &name) const;
    QString QuoteValue(const QString &text) const;
    int CountTables() const;
    bool TableExists(const QString &name) const;
    QString OperatorText(int code) const;
    bool IsValidType(const QVariant &value) const;

    // The walk of ListAddFields and ListAddValues: an array from index 0 (1
    // when it has none), a collection from its first item; each element is
    // checked, then handed to visit (with whether List is a collection)
    // before the next one is looked at.
    void WalkList(const QVariant &List, const std::function<void(const QVariant &, bool)> &visit) const;
    QString FieldText(const QString &FieldName, const QString &TableName) const;
    // The text a value takes in a statement, quoted when AutoQuote says so.
    QString ValueText(const QVariant &value) const;
    const QString &FirstTable() const;

    QStringList m_OrderClauses;
    QStringList m_FieldNames;
    QVariantList m_FieldValues;
    QStringList m_WhereClauses;
    QString m_ComplexFromClause;
    QStringList m_TableNames;          // index 0 always ""
    QString m_JoinTables;              // "t1@*t2"
    QString m_JoinFields;              // "f1@*f2"
    int m_JoinOp = 0;
    int m_JoinType = InnerJoin;
    QVector<int> m_WhereLogic;         // index 0 unused
    QVector<bool> m_OrderDescending;   // index 0 unused
    int m_StatementType = Select;
    int m_SQLType = 1;
    bool m_AutoQuote = true;
    bool m_AutoLike = true;
    bool m_AutoBracket = true;
};

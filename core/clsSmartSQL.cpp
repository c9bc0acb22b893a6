/*
 * Collects the pieces of a statement in parallel lists and turns them into text only when SQL or
 * SQLWHERE is asked for, so pieces may be added in any order and the text can be built repeatedly.
 * Names pass through BracketName and values through ValueText or QuoteValue on the way in, under
 * the Auto settings in force at that moment. Tables, a join and a complex FROM clause exclude one
 * another: setting one clears the others. The table, logic and sort direction lists carry a
 * placeholder at index 0, which the loops and counts here rely on.
 */
#include "clsSmartSQL.h"

#include "core/TexteSql.h"
#include "core/Variants.h"
#include "core/clsString.h"
#include "platform/AppError.h"

#include <QSet>

namespace {

// Holds the two tables, or the two fields, of a join together in one string. BuildSQL and
// CountTables split on it, so no joined name may contain it.
const QString kSeparator = QStringLiteral("@*");

// Takes the table name off the front of a clause: "Orders o ON" gives "Orders", and a text without
// a blank comes back whole.
QString firstWord(const QString &s)
{
    const int p = s.indexOf(QLatin1Char(' '));
    return p < 0 ? s : s.left(p);
}

// The builder's own errors, with their built-in descriptions ("E<number>").
[[noreturn]] void fail(long number)
{
    throw AppError(number);
}

[[noreturn]] void subscriptOutOfRange()
{
    throw AppError(ErrorNumbers::SubscriptOutOfRange);
}

}

clsSmartSQL::clsSmartSQL()
{
    // Reset empties the pieces but leaves the settings below alone, so they are given their
    // starting values here and survive later resets.
    Reset();
    m_SQLType = 1;
    m_AutoLike = true;
    m_AutoQuote = true;
    m_AutoBracket = true;
}

// ------------------------------------------------------------------ adders

void clsSmartSQL::AddComplexWhereClause(const QString &Clause, int Logic)
{
    // Because of the placeholder, the logic of clause i sits at index i + 1. Both lists must grow
    // together or BuildSQL and BuildWhere pair clauses with the wrong connector.
    m_WhereLogic << Logic;
    m_WhereClauses << Clause;
}

void clsSmartSQL::AddField(const QString &FieldName, const QString &TableName)
{
    m_FieldNames << FieldText(FieldName, TableName);
}

void clsSmartSQL::AddFields(std::initializer_list<QVariant> args)
{
    // Each argument is checked just before it is added, so the fields ahead of a refused one stay
    // in the list.
    for (const QVariant &a : args) {
        if (!IsValidType(a))
            fail(ErrInvalidArgumentType);
        m_FieldNames << BracketName(Variants::textOf(a));
    }
}

void clsSmartSQL::AddOrderClause(const QString &FieldName, bool OrderDesc, const QString &TableName)
{
    const QString field = FieldText(FieldName, TableName);
    m_OrderDescending << OrderDesc;
    m_OrderClauses << field;
}

void clsSmartSQL::AddSimpleWhereClause(const QString &FieldName, const QVariant &Value,
                                       const QString &TableName, int Op, int Logic)
{
    // Passes the address of the local copy, so a change of operator does not reach this caller.
    AddSimpleWhereClause(FieldName, Value, TableName, &Op, Logic);
}

void clsSmartSQL::AddSimpleWhereClause(const QString &FieldName, const QVariant &Value,
                                       const QString &TableName, int *Op, int Logic)
{
    // A null Op stands for equality; the local variable gives the rest of the method something to
    // read and write.
    int localOp = 0;
    if (!Op)
        Op = &localOp;
    if (!IsValidType(Value))
        fail(ErrInvalidArgumentType);
    const bool isText = Variants::isText(Value);
    QString c = FieldText(FieldName, TableName);
    // Contains makes no sense for a number, so it turns into equality before the operator text is
    // chosen: field Age with 30 gives "Age = 30". Starts-with and ends-with are not changed and
    // still produce a LIKE pattern, such as '30%'.
    if (*Op == OpContains && !isText)
        *Op = OpEqual;
    c += QLatin1Char(' ') + OperatorText(*Op);
    QString v = Variants::textOf(Value);
    switch (*Op) {
    case OpContains:
        // The wildcards go on before the quotes so that they end up inside the literal: abc
        // becomes %abc%, then '%abc%'. The two cases below keep the same order.
        if (m_AutoLike)
            v = WildCard() + v + WildCard();
        if (m_AutoQuote)
            v = QuoteValue(v);
        break;
    case OpStartsWith:
        if (m_AutoLike)
            v = v + WildCard();
        if (m_AutoQuote)
            v = QuoteValue(v);
        break;
    case OpEndsWith:
        if (m_AutoLike)
            v = WildCard() + v;
        if (m_AutoQuote)
            v = QuoteValue(v);
        break;
    default:
        v = ValueText(Value);
        break;
    }
    c += QLatin1Char(' ') + v;
    // Stored only after everything that can raise an error, so a refused value leaves no
    // half-added condition.
    m_WhereLogic << Logic;
    m_WhereClauses << c;
}

void clsSmartSQL::AddTable(const QString &TableName)
{
    // Bracketed before the search because the list holds names in that form; "Order Details" and
    // "[order details]" therefore count as the same table.
    const QString name = BracketName(TableName);
    if (!TableExists(name))
        m_TableNames << name;
    // Runs for a duplicate table as well: naming any table abandons the join or the complex clause
    // set earlier.
    m_ComplexFromClause.clear();
    m_JoinTables.clear();
    m_JoinFields.clear();
    m_JoinOp = 0;
    m_JoinType = InnerJoin;
}

void clsSmartSQL::AddValue(const QVariant &Value)
{
    if (!IsValidType(Value))
        fail(ErrInvalidArgumentType);
    m_FieldValues << QVariant(ValueText(Value));
}

void clsSmartSQL::AddValues(std::initializer_list<QVariant> args)
{
    // All types are checked before anything is stored, so an argument of a refused type adds none
    // of the values, unlike in AddFields.
    for (const QVariant &a : args) {
        if (!IsValidType(a))
            fail(ErrInvalidArgumentType);
    }
    for (const QVariant &a : args)
        m_FieldValues << QVariant(ValueText(a));
}

void clsSmartSQL::ListAddFields(const QVariant &FieldList, const QString &TableName)
{
    WalkList(FieldList, [&](const QVariant &element, bool isCollection) {
        // Collection items are trimmed ahead of the empty test, so a blank item is skipped instead
        // of becoming a nameless field.
        QString text = Variants::textOf(element);
        if (isCollection)
            text = TrimSpaces(text);
        if (!text.isEmpty())
            m_FieldNames << FieldText(text, TableName);
    });
}

void clsSmartSQL::ListAddValues(const QVariant &ValueList)
{
    WalkList(ValueList, [&](const QVariant &element, bool) {
        const Variants::Kind kind = Variants::kindOf(element);
        // Values that need no quotes are kept as they are and get their text form only in
        // BuildSQL.
        if (m_AutoQuote && (kind == Variants::Kind::Text || kind == Variants::Kind::Date))
            m_FieldValues << QVariant(QuoteValue(Variants::textOf(element)));
        else
            m_FieldValues << element;
    });
}

void clsSmartSQL::WalkList(const QVariant &List,
                           const std::function<void(const QVariant &, bool)> &visit) const
{
    Variants::Elements list;
    if (!Variants::elementsOf(List, &list))
        fail(ErrArrayOrCollectionRequired);
    const bool isCollection = Variants::kindOf(List) == Variants::Kind::Collection;
    const int count = list.items.size();
    // Index of the last element in the list's own numbering. Three items from lower bound 1 give
    // last = 3 and no index 0, so an array walk starts at 1. Five items from -2 give last = 2 and
    // the walk starts at 0, passing over the two negative indexes.
    const int last = list.lowerBound + count - 1;
    const bool hasZero = list.lowerBound <= 0 && last >= 0;
    for (int i = isCollection ? list.lowerBound : (hasZero ? 0 : 1); i <= last; ++i) {
        // Reached when an array begins above 1: with bounds 2 to 3 the walk starts at 1, which
        // does not exist, and error 9 is raised before any element is visited.
        if (i < list.lowerBound)
            subscriptOutOfRange();
        const QVariant &element = list.items.at(i - list.lowerBound);
        if (!IsValidType(element))
            fail(ErrInvalidElement);
        visit(element, isCollection);
    }
}

// ------------------------------------------------------------------ clearing

void clsSmartSQL::ClearFromClause()
{
    m_ComplexFromClause.clear();
    m_JoinTables.clear();
    m_JoinFields.clear();
    m_JoinType = InnerJoin;
    m_JoinOp = 0;
    // The empty entry keeps real tables at index 1 onwards, so a size below 2 means that no table
    // was added.
    m_TableNames = QStringList{QString()};
}

void clsSmartSQL::ClearWhereClause()
{
    m_WhereClauses.clear();
    // One entry stays behind so that the next clause's logic again lands at index i + 1.
    // ClearOrderClause does the same for the sort directions.
    m_WhereLogic = QVector<int>{0};
}

void clsSmartSQL::ClearOrderClause()
{
    m_OrderClauses.clear();
    m_OrderDescending = QVector<bool>{false};
}

void clsSmartSQL::ClearFields()
{
    m_FieldNames.clear();
}

void clsSmartSQL::ClearValues()
{
    m_FieldValues.clear();
}

void clsSmartSQL::Reset()
{
    ClearFromClause();
    ClearWhereClause();
    ClearOrderClause();
    ClearFields();
    ClearValues();
    m_StatementType = Select;
}

void clsSmartSQL::SetupJoin(const QString &Table1, const QString &Field1, const QString &Table2,
                            const QString &Field2, int Op, int JoinType)
{
    m_JoinTables = BracketName(Table1) + kSeparator + BracketName(Table2);
    m_JoinFields = BracketName(Field1) + kSeparator + BracketName(Field2);
    m_JoinOp = Op;
    // Full join is accepted only with SQL type 1. A refused or zero type leaves the previous join
    // type in force, which may come from an earlier SetupJoin or setJoinType.
    if (JoinType >= InnerJoin && JoinType <= RightJoin)
        m_JoinType = JoinType;
    else if (JoinType == FullJoin && m_SQLType == 1)
        m_JoinType = JoinType;
    m_TableNames = QStringList{QString()};
    m_ComplexFromClause.clear();
}

// ------------------------------------------------------------------ properties

void clsSmartSQL::setComplexFromClause(const QString &NewValue)
{
    // BuildSQL writes the keyword itself, so a leading FROM is taken off: "FROM Orders o" is
    // stored as "Orders o". The test reads the text before trimming, and what is kept ends at a
    // second FROM if there is one.
    if (NewValue.left(4).compare(QLatin1String("FROM"), Qt::CaseInsensitive) == 0) {
        const QString t = TrimSpaces(NewValue);
        const int first = t.indexOf(QLatin1String("FROM"), 0, Qt::CaseInsensitive);
        const int start = first + 4;
        const int second = t.indexOf(QLatin1String("FROM"), start, Qt::CaseInsensitive);
        m_ComplexFromClause = TrimSpaces(second < 0 ? t.mid(start) : t.mid(start, second - start));
    } else {
        m_ComplexFromClause = TrimSpaces(NewValue);
    }
    m_TableNames = QStringList{QString()};
    m_JoinTables.clear();
    m_JoinFields.clear();
    m_JoinOp = 0;
    m_JoinType = InnerJoin;
}

void clsSmartSQL::setJoinType(int NewValue)
{
    if (NewValue >= InnerJoin && NewValue <= FullJoin)
        m_JoinType = NewValue;
}

void clsSmartSQL::setStatementType(int NewValue)
{
    m_StatementType = NewValue < 4 ? NewValue : Select;
}

void clsSmartSQL::setSQLType(int NewValue)
{
    if (NewValue == 0 || NewValue == 1)
        m_SQLType = NewValue;
}

int clsSmartSQL::TableCount() const
{
    // Leaves out the placeholder. AddTable has already refused duplicates, so the size is enough;
    // CountTables has to work the number out for a join or a complex clause.
    if (m_TableNames.size() > 1)
        return m_TableNames.size() - 1;
    return CountTables();
}

// ------------------------------------------------------------------ private routines

QString clsSmartSQL::WildCard() const
{
    return QStringLiteral("%");
}

QString clsSmartSQL::BuildWhere() const
{
    QString w;
    // Unlike BuildSQL, the first condition gets its connector too, and the text closes a
    // parenthesis it never opened: two conditions with logic 0 and 1 give " AND (A = 1) OR (B =
    // 2));". It is meant to follow text that opens the parenthesis and holds a condition already;
    // without conditions only ");" remains.
    for (int i = 0; i < m_WhereClauses.size(); ++i) {
        w += m_WhereLogic.at(i + 1) == 0 ? QStringLiteral(" AND") : QStringLiteral(" OR");
        w += QStringLiteral(" (") + m_WhereClauses.at(i) + QLatin1Char(')');
    }
    return w + QStringLiteral(");");
}

const QString &clsSmartSQL::FirstTable() const
{
    // Separates "no table added", which is error 9, from a table added with an empty name, which
    // is returned and left to each statement to judge.
    if (m_TableNames.size() < 2)
        subscriptOutOfRange();
    return m_TableNames.at(1);
}

QString clsSmartSQL::BuildSQL() const
{
    QString s;
    switch (m_StatementType) {
    case Select: {
        if (m_TableNames.size() < 2 && m_JoinTables.isEmpty() && m_ComplexFromClause.isEmpty())
            break;
        s = QStringLiteral("SELECT ");
        if (m_FieldNames.isEmpty()) {
            s += QStringLiteral("* ");
        } else {
            // A comma follows each field but the last, and a blank follows each one, so the list
            // always ends ready for FROM: "a, b ".
            for (int i = 0; i < m_FieldNames.size(); ++i) {
                s += m_FieldNames.at(i);
                if (i < m_FieldNames.size() - 1)
                    s += QLatin1Char(',');
                s += QLatin1Char(' ');
            }
        }
        s += QStringLiteral("FROM ");
        if (!m_ComplexFromClause.isEmpty()) {
            s += m_ComplexFromClause;
        } else if (m_TableNames.size() > 1) {
            s += m_TableNames.mid(1).join(QStringLiteral(", "));
        } else {
            const QStringList tables = m_JoinTables.split(kSeparator);
            const QStringList fields = m_JoinFields.split(kSeparator);
            const QString t1 = tables.value(0), t2 = tables.value(1);
            const QString f1 = fields.value(0), f2 = fields.value(1);
            QString keyword;
            // SQL type 0 spells out INNER and turns a full join into an inner one; type 1 writes a
            // bare JOIN and keeps FULL. This also covers a full join set through setJoinType,
            // which does not look at the SQL type.
            switch (m_JoinType) {
            case InnerJoin:
                keyword = m_SQLType == 0 ? QStringLiteral("INNER ") : QString();
                break;
            case LeftJoin:
                keyword = QStringLiteral(" LEFT ");
                break;
            case RightJoin:
                keyword = QStringLiteral(" RIGHT ");
                break;
            case FullJoin:
                keyword = m_SQLType == 0 ? QStringLiteral(" INNER ") : QStringLiteral(" FULL ");
                break;
            }
            // A field that already has a dot is taken as qualified; otherwise its own table is put
            // in front. Orders/ClientId and Clients/Id give "Orders JOIN Clients ON
            // Orders.ClientId = Clients.Id".
            const QString left = f1.contains(QLatin1Char('.')) ? f1 : t1 + QLatin1Char('.') + f1;
            const QString right = f2.contains(QLatin1Char('.')) ? f2 : t2 + QLatin1Char('.') + f2;
            s += t1 + QLatin1Char(' ') + keyword + QStringLiteral("JOIN ") + t2 + QStringLiteral(" ON ")
                 + left + QLatin1Char(' ') + OperatorText(m_JoinOp) + QLatin1Char(' ') + right;
        }
        break;
    }
    case Insert: {
        const QString &table = FirstTable();
        if (table.isEmpty())
            fail(ErrTableNameNotSet);
        s = QStringLiteral("INSERT INTO ") + table;
        // Both lists are optional: without fields the column list is left out, and without values
        // the VALUES part is.
        if (!m_FieldNames.isEmpty())
            s += QStringLiteral(" (") + m_FieldNames.join(QStringLiteral(", ")) + QLatin1Char(')');
        if (!m_FieldValues.isEmpty()) {
            QStringList values;
            for (const QVariant &v : m_FieldValues)
                values << Variants::textOf(v);
            s += QStringLiteral(" VALUES (") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        break;
    }
    case Update: {
        const QString &table = FirstTable();
        // An update lacking fields, values or a table name yields an empty text rather than an
        // error. Fields and values pair up by position and the surplus of the longer list is
        // ignored: three fields and two values give two assignments.
        if (!m_FieldNames.isEmpty() && !m_FieldValues.isEmpty() && !table.isEmpty()) {
            const int n = qMin(m_FieldNames.size(), m_FieldValues.size());
            QStringList pairs;
            for (int i = 0; i < n; ++i)
                pairs << m_FieldNames.at(i) + QStringLiteral(" = ") + Variants::textOf(m_FieldValues.at(i));
            s = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + pairs.join(QStringLiteral(", "));
        }
        break;
    }
    case Delete: {
        const QString &table = FirstTable();
        // With no conditions added, the statement covers the whole table.
        if (!table.isEmpty())
            s = QStringLiteral("DELETE FROM ") + table;
        break;
    }
    default:
        break;
    }

    QString w;
    // The empty test keeps conditions from standing alone when no statement was built. The first
    // clause's logic is ignored, since WHERE takes the connector's place. Each clause has its own
    // parentheses, so an OR inside a complex clause cannot mix with its neighbours, but AND still
    // binds tighter than OR between clauses.
    if (!s.isEmpty() && m_StatementType != Insert) {
        for (int i = 0; i < m_WhereClauses.size(); ++i) {
            if (i == 0)
                w = QStringLiteral("WHERE");
            else
                w += m_WhereLogic.at(i + 1) == 0 ? QStringLiteral(" AND") : QStringLiteral(" OR");
            w += QStringLiteral(" (") + m_WhereClauses.at(i) + QLatin1Char(')');
        }
    }
    QString o;
    if (m_StatementType == Select) {
        for (int i = 0; i < m_OrderClauses.size(); ++i) {
            if (i == 0)
                o = QStringLiteral("ORDER BY ");
            o += m_OrderClauses.at(i);
            // The direction is read one place further on than the field, past the placeholder.
            if (m_OrderDescending.at(i + 1))
                o += QStringLiteral(" DESC");
            if (i < m_OrderClauses.size() - 1)
                o += QStringLiteral(", ");
        }
    }
    QString result = s;
    if (!w.isEmpty())
        result += QLatin1Char(' ') + w;
    if (!o.isEmpty())
        result += QLatin1Char(' ') + o;
    return result;
}

int clsSmartSQL::DistinctValues(const QStringList &names) const
{
    QSet<QString> seen;
    for (const QString &n : names) {
        // Folding the case makes "Orders" and "orders" one table. Empty names are not counted, yet
        // the result is at least 1, because callers come here only when a source is set.
        if (!n.isEmpty())
            seen.insert(n.toCaseFolded());
    }
    return qMax(1, int(seen.size()));
}

QString clsSmartSQL::BracketName(const QString &name) const
{
    const QChar blank(QLatin1Char(' '));
    if (name.contains(QLatin1Char('.'))) {
        QStringList parts = name.split(QLatin1Char('.'));
        // Each part is handled by itself, so "main.Order Details" becomes "main.[Order Details]".
        // Parts with parentheses are left as expressions, and those with a bracket are not
        // bracketed again.
        for (QString &part : parts) {
            if (m_AutoBracket && part.contains(blank) && !part.contains(QLatin1Char('('))
                && !part.contains(QLatin1Char(')')) && !part.contains(QLatin1Char('[')))
                part = QLatin1Char('[') + part + QLatin1Char(']');
            else
                part = TrimSpaces(part);
        }
        return parts.join(QLatin1Char('.'));
    }
    // Trimmed first so that outer blanks alone do not cause brackets: " Name " gives Name, "Order
    // Date" gives [Order Date], and "Max(a, b)" stays as it is.
    const QString t = TrimSpaces(name);
    if (m_AutoBracket && !t.startsWith(QLatin1Char('[')) && !t.contains(QLatin1Char('('))
        && t.contains(blank))
        return QLatin1Char('[') + t + QLatin1Char(']');
    return t;
}

QString clsSmartSQL::QuoteValue(const QString &text) const
{
    // Dates too: the catalogue's dates are 'dd/mm/yyyy' text literals.
    return FormaterTexteSql(text);
}

int clsSmartSQL::CountTables() const
{
    QStringList names;
    if (!m_ComplexFromClause.isEmpty()) {
        names << firstWord(m_ComplexFromClause);
        // The piece before the first JOIN starts with a table, and so does each piece after one.
        // "Orders o JOIN Clients c ON x JOIN orders p" yields Orders, Clients and orders, which
        // count as 2.
        const QStringList pieces = m_ComplexFromClause.split(QLatin1String("JOIN"), Qt::KeepEmptyParts,
                                                             Qt::CaseInsensitive);
        for (int i = 1; i < pieces.size(); ++i)
            names << firstWord(TrimLeftSpaces(pieces.at(i)));
    } else if (!TrimSpaces(m_JoinTables).isEmpty()) {
        names = m_JoinTables.split(kSeparator);
    } else {
        return 0;
    }
    return DistinctValues(names);
}

bool clsSmartSQL::TableExists(const QString &name) const
{
    // Starts past the placeholder; otherwise an empty name would seem to be there already.
    for (int i = 1; i < m_TableNames.size(); ++i) {
        if (m_TableNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString clsSmartSQL::OperatorText(int code) const
{
    switch (code) {
    case OpContains:
    case OpStartsWith:
    case OpEndsWith:
        return QStringLiteral("LIKE");
    case OpGreater:
        return QStringLiteral(">");
    case OpLess:
        return QStringLiteral("<");
    case OpGreaterEqual:
        return QStringLiteral(">=");
    case OpLessEqual:
        return QStringLiteral("<=");
    case OpNotEqual:
        return QStringLiteral("<>");
    default:
        return QStringLiteral("=");
    }
}

bool clsSmartSQL::IsValidType(const QVariant &value) const
{
    using Variants::Kind;
    const Kind kind = Variants::kindOf(value);
    // A collection is judged by its items, one level deep: an error, interface or record item
    // rules it out, and so does an array whose elements are variants. Arrays of a fixed element
    // type pass.
    if (kind == Kind::Collection) {
        Variants::Elements items;
        Variants::elementsOf(value, &items);
        for (const QVariant &item : items.items) {
            const Kind k = Variants::kindOf(item);
            if (k == Kind::Error || k == Kind::Interface || k == Kind::Record)
                return false;
            if (k == Kind::Array) {
                Variants::Elements inner;
                Variants::elementsOf(item, &inner);
                if (inner.variantElements)
                    return false;
            }
        }
        return true;
    }
    if (kind == Kind::Object)
        return false;
    return kind != Kind::Error && kind != Kind::Interface && kind != Kind::Record;
}

QString clsSmartSQL::FieldText(const QString &FieldName, const QString &TableName) const
{
    QString c;
    // Table and field are bracketed separately, so "Order Details" and "Unit Price" give "[Order
    // Details].[Unit Price]".
    if (!TableName.isEmpty())
        c = BracketName(TableName) + QLatin1Char('.');
    return c + BracketName(FieldName);
}

QString clsSmartSQL::ValueText(const QVariant &value) const
{
    // Taken before the kind is looked at, so a value without a text form raises its error here
    // whatever AutoQuote says.
    const QString text = Variants::textOf(value);
    const Variants::Kind kind = Variants::kindOf(value);
    // A date written bare would be arithmetic in SQL: quote it like a text.
    if (m_AutoQuote && (kind == Variants::Kind::Text || kind == Variants::Kind::Date))
        return QuoteValue(text);
    return text;
}

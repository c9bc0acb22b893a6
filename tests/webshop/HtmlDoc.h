/*
 * Parses a page into a libxml2 tree once, then answers each query by evaluating an XPath
 * expression on it. The object owns the tree and frees it, hence no copying. After a failed parse
 * every query comes back empty, so check ok() first when a test expects no match.
 */
#pragma once

// A generated page parsed by a real HTML parser (libxml2), read through
// XPath. For the web shop tests only.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

class HtmlDoc
{
public:
    explicit HtmlDoc(const QByteArray &bytes, const char *encoding = "windows-1252")
    {
        // The given encoding is used to decode the bytes. NONET keeps the parser off the network.
        m_doc = htmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, encoding,
                               HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    }
    ~HtmlDoc()
    {
        if (m_doc)
            xmlFreeDoc(m_doc);
    }
    HtmlDoc(const HtmlDoc &) = delete;
    HtmlDoc &operator=(const HtmlDoc &) = delete;

    bool ok() const { return m_doc != nullptr; }

    // The string values of the nodes an XPath expression selects.
    QStringList values(const QString &expr) const
    {
        QStringList out;
        if (!m_doc)
            return out;
        xmlXPathContextPtr ctx = xmlXPathNewContext(m_doc);
        const QByteArray e = expr.toUtf8();
        xmlXPathObjectPtr res = xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(e.constData()), ctx);
        // Only expressions that select nodes fill nodesetval: //a gives values, while count(//a)
        // yields a number and so an empty list here.
        if (res && res->nodesetval) {
            for (int i = 0; i < res->nodesetval->nodeNr; ++i) {
                // The content is a newly allocated UTF-8 copy, joining the text of all
                // descendants, and must be released with xmlFree.
                xmlChar *s = xmlNodeGetContent(res->nodesetval->nodeTab[i]);
                out << QString::fromUtf8(reinterpret_cast<const char *>(s));
                xmlFree(s);
            }
        }
        if (res)
            xmlXPathFreeObject(res);
        xmlXPathFreeContext(ctx);
        return out;
    }
    QString value(const QString &expr) const
    {
        const QStringList v = values(expr);
        // No match and an empty first node both read as empty text; count() tells them apart.
        return v.isEmpty() ? QString() : v.first();
    }
    int count(const QString &expr) const { return int(values(expr).size()); }

private:
    xmlDocPtr m_doc = nullptr;
};

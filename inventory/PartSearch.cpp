/*
 * Runs the part search by building a SELECT over PARTS and passing it through a query, a provider
 * and a client dataset. The chosen vendor is the only search state kept: Select sets it, while
 * FindWords and Reset rebuild the statement around it. All three go through open, which reads the
 * list anew.
 */
#include "inventory/PartSearch.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/db/DbQuery.h"

TPartSearchList::TPartSearchList(DbConnection& connection, QObject* parent)
    : QObject(parent), m_connection(connection), m_query(new SqlDataSet(connection, this)),
      m_provider(new DataSetProvider(this)), m_parts(new ClientDataSet(this))
{
    m_query->setObjectName(QStringLiteral("qParts"));
    m_provider->setObjectName(QStringLiteral("dspParts"));
    m_provider->setDataSet(m_query);
    m_parts->setObjectName(QStringLiteral("cdsParts"));
    m_parts->setProvider(m_provider);
}

TPartSearchList::~TPartSearchList()
{
    // Closed here while the provider and query it reads through still exist; as children they are
    // destroyed later, by the QObject base.
    m_parts->close();
}

QString TPartSearchList::PartSql() const
{
    QString sql = QStringLiteral("SELECT P.PART_ID, P.PART_MAKER_ID, P.PART_BAR_CODE, P.DESCRIPTION, P.PART_TYPE FROM PARTS P");
    // EXISTS keeps one line a part even if the vendor has several rows for it, which a join would
    // repeat.
    if (m_vendorId > 0)
        sql += QStringLiteral(" WHERE EXISTS (SELECT 1 FROM PART_VENDORS PV WHERE PV.PART_ID = P.PART_ID"
                              " AND PV.VENDOR_ID = :VENDOR_ID)");
    return sql;
}

const char* TPartSearchList::WordsCondition()
{
    // The doubled backslash is C++ notation; the database receives a single one, the same
    // character LikePattern puts before wildcards.
    return "UPPER(P.DESCRIPTION) LIKE UPPER(CAST(:WORDS AS VARCHAR(1000))) ESCAPE '\\'";
}

QString TPartSearchList::LikePattern(const QString& Words)
{
    QString pattern = QStringLiteral("%");
    for (const QChar c : Words) {
        // The escape character must itself be escaped. For example, 50%_a becomes %50\%\_a%.
        if (c == u'\\' || c == u'%' || c == u'_')
            pattern += u'\\';
        pattern += c;
    }
    return pattern + u'%';
}

void TPartSearchList::open(const QString& Words)
{
    QString sql = PartSql();
    // PartSql has already written a WHERE exactly when a vendor is set, so this test must stay the
    // same as the one there.
    if (!Words.isEmpty())
        sql += (m_vendorId > 0 ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + QString::fromLatin1(WordsCondition());
    sql += QStringLiteral(" ORDER BY P.PART_ID");
    m_parts->close();
    m_query->setSql(sql);
    m_parts->setParam(QStringLiteral("VENDOR_ID"), m_vendorId);
    m_parts->setParam(QStringLiteral("WORDS"), LikePattern(Words));
    m_parts->open();
}

void TPartSearchList::Select(int VendorId)
{
    m_vendorId = VendorId;
    open(QString());
}

void TPartSearchList::FindWords(const QString& Words)
{
    open(Words);
}

void TPartSearchList::Reset()
{
    open(QString());
}

QList<TPartSearchList::TPartVendor> TPartSearchList::PartVendors(qint64 PartId) const
{
    DbQuery vendors(m_connection, QStringLiteral("SELECT NAME, VENDORID FROM GET_PART_VENDORS(:PART_ID)"));
    vendors.setParam(QStringLiteral("PART_ID"), PartId);
    QList<TPartVendor> found;
    // Columns are read by position, so the order NAME, VENDORID in the SELECT matters.
    for (vendors.open(); !vendors.eof(); vendors.next())
        found.append({vendors.value(1).toInt(), vendors.value(0).toString()});
    return found;
}

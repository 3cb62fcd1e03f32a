#pragma once

#include <QList>
#include <QObject>
#include <QString>

class ClientDataSet;
class DbConnection;
class DataSetProvider;
class SqlDataSet;

// The parts a part search lists (Parts(): PART_ID, PART_MAKER_ID,
// PART_BAR_CODE, DESCRIPTION, PART_TYPE, in PART_ID order), read from the
// database for each search: every part, or only the parts a vendor sells
// (a PART_VENDORS row of the vendor). A word search narrows that list to
// the parts whose description holds the words as typed, anywhere, letter
// case aside: the words go to the database as a bound parameter of
// LIKE ... ESCAPE, their "%", "_" and escape characters escaped, so that
// nothing typed is taken for a wildcard or for SQL.
class TPartSearchList : public QObject {
    Q_OBJECT
public:
    explicit TPartSearchList(DbConnection& connection, QObject* parent = nullptr);
    ~TPartSearchList() override;

    ClientDataSet& Parts() const { return *m_parts; }
    int VendorId() const { return m_vendorId; }
    // The statement of the current list without the words (its parameter
    // :VENDOR_ID with a vendor).
    QString PartSql() const;

    // The vendor's parts (VendorId above 0) or every part.
    void Select(int VendorId);
    // The list of the last Select narrowed to the descriptions holding
    // Words; Reset lists it whole again.
    void FindWords(const QString& Words);
    void Reset();

    struct TPartVendor {
        int VendorId = 0;
        QString Name;
    };
    // The part's vendors by name (GET_PART_VENDORS).
    QList<TPartVendor> PartVendors(qint64 PartId) const;

    // The LIKE pattern of a text taken literally: "%" + the text with "\",
    // "%" and "_" each behind "\" + "%".
    static QString LikePattern(const QString& Words);
    // The word search's condition on the description, its parameter :WORDS.
    static const char* WordsCondition();

private:
    void open(const QString& Words);

    DbConnection& m_connection;
    SqlDataSet* m_query;
    DataSetProvider* m_provider;
    ClientDataSet* m_parts;
    int m_vendorId = 0;
};

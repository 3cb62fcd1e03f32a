#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QImage>
#include <QWidget>

class ClientDataSet;
class DataSource;
class QLabel;
class QPushButton;
class QScrollArea;

// The receipts and other papers of an assignment or a reimbursement
// (EMP_EXP_DOCUMENTS): each document's picture is kept as the file's bytes
// and shown decoded in memory, its format read from the content. No file
// is ever written.
namespace ExpenseDocuments {

// The largest picture kept or shown.
inline constexpr qint64 MaxPictureBytes = 20LL * 1024 * 1024;

// The picture of the bytes, or why it is refused (English): above the
// limit, or not a picture this program can read. No bytes: a null picture
// and no refusal.
struct Picture {
    QImage Image;
    QString Refusal;
};
Picture Decode(const QByteArray& bytes);

// PHOTO_EXT of a file: its extension with the dot when it is a picture
// format the program reads, else empty. Only a label: the format is read
// from the content.
QString PhotoExt(const QString& fileName);

}

// "Part Photo Form": the picture of the current document of the documents
// dataset, shown without blocking. "Load From File" stores a picture file
// in the document, "Clip board paste" shows the clipboard's picture (not
// stored), "New " adds a document, "Delete" removes one after a question,
// "&Save" and "&Cancel" apply or drop the documents' changes.
class TfmDocuments : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    explicit TfmDocuments(ClientDataSet& documents, QWidget* parent = nullptr);
    ~TfmDocuments() override;

    QLabel* Image;
    QScrollArea* ScrollBox1;
    QLabel* PartDesc;
    QPushButton* Button1;  // &Save
    QPushButton* Button2;  // Clip board paste
    QPushButton* Button3;  // Load From File
    QPushButton* Button4;  // &Cancel
    QPushButton* Button5;  // Delete
    QPushButton* Button6;  // New

    // The current document changed: its picture shown, or its refusal
    // told and an empty picture.
    void cdsPhotoAfterScroll();
    // Stores the picture file in the current document (a new one when
    // there is none): refused above the limit or when it is no picture.
    void LoadPicture(const QString& path);
    // The picture shown (null: none).
    QImage Shown() const { return m_shown; }

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPicture(const QImage& image);
    void fitPicture();
    void saveClick();
    void cancelClick();
    void deleteClick();
    void newClick();
    void loadClick();
    void pasteClick();

    ClientDataSet& m_documents;
    DataSource* m_source;
    QImage m_shown;
};

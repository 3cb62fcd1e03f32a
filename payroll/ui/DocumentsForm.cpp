/*
 * Shows the picture of a documents dataset's current record and lets the user replace, add or
 * delete it. The dataset holds the truth: a data-change call or a window show runs
 * cdsPhotoAfterScroll, which decodes the DOCUMENT bytes and hands the image to showPicture.
 * Loading a file works the other way, checking the bytes first, then writing and posting them into
 * the record. Posted changes wait in the dataset until the save or delete handler applies them.
 * The decoded image is kept at full size in m_shown, so that each resize can scale it afresh.
 */
#include "payroll/ui/DocumentsForm.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "foundation/ui/LanguageDialog.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"
#include "startup/GenDBUtil.h"
#include "startup/ui/AdminFormUtil.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ExpenseDocuments {

// The checks run from cheap to costly, so oversized bytes are refused before the image reader sees
// them.
Picture Decode(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    // Exactly 20 MB (20,971,520 bytes) still passes; one byte more is refused.
    if (bytes.size() > MaxPictureBytes)
        return {{}, QStringLiteral("The picture is larger than 20 MB")};
    QImage image;
    // No format is passed, so Qt probes the content: a PNG renamed to .jpg still loads.
    if (!image.loadFromData(bytes))
        return {{}, QStringLiteral("The document is not a picture this program can show")};
    return {image, {}};
}

// Takes what follows the last dot, in lower case: "Scan.JPG" gives ".jpg", while "notes.txt" or a
// name without a dot gives an empty string.
QString PhotoExt(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix.isEmpty() || !QImageReader::supportedImageFormats().contains(suffix.toLatin1()))
        return {};
    return u'.' + suffix;
}

}

// The dataset is held by reference, so the caller must keep it alive as long as the form.
// Qt::Window makes the form a window of its own even when it has a parent.
TfmDocuments::TfmDocuments(ClientDataSet& documents, QWidget* parent)
    : QWidget(parent, Qt::Window), m_documents(documents), m_source(new DataSource(&documents, this))
{
    setObjectName(QStringLiteral("fmDocuments"));
    setWindowTitle(QStringLiteral("Part Photo Form"));
    Image = named(new QLabel, "Image");
    Image->setAlignment(Qt::AlignCenter);
    ScrollBox1 = named(new QScrollArea, "ScrollBox1");
    // The picture is fitted to the box: it never drives the box's size.
    Image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    ScrollBox1->setWidget(Image);
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PartDesc = named(new QLabel, "PartDesc");
    Button1 = NamedButton("Button1", "&Save");
    Button2 = NamedButton("Button2", "Clip board paste");
    Button3 = NamedButton("Button3", "Load From File");
    Button4 = NamedButton("Button4", "&Cancel");
    Button5 = NamedButton("Button5", "Delete");
    Button6 = NamedButton("Button6", "New ");
    auto* description = new QHBoxLayout;
    description->addWidget(named(new QLabel(QStringLiteral("Description:")), "lblDescription"));
    description->addWidget(PartDesc, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {Button6, Button3, Button2, Button1, Button4, Button5})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(description);
    layout->addWidget(ScrollBox1, 1);
    layout->addLayout(buttons);
    resize(640, 520);

    // Wraps a member function so that its click runs inside runFormAction, as the data-change
    // handler below does.
    const auto action = [this](QPushButton* button, void (TfmDocuments::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { runFormAction([this, handler] { (this->*handler)(); }); });
    };
    action(Button1, &TfmDocuments::saveClick);
    action(Button2, &TfmDocuments::pasteClick);
    action(Button3, &TfmDocuments::loadClick);
    action(Button4, &TfmDocuments::cancelClick);
    action(Button5, &TfmDocuments::deleteClick);
    action(Button6, &TfmDocuments::newClick);
    // A call that names a field is ignored, so that a change to a single field does not decode the
    // picture again.
    m_source->onDataChange = [this](DataSource&, const Field* field) {
        if (!field)
            runFormAction([this] { cdsPhotoAfterScroll(); });
    };
}

TfmDocuments::~TfmDocuments()
{
    // The data source is a child object and is deleted after this body has run. Its callback
    // captures this form, so it is cleared before the form's members go.
    m_source->onDataChange = nullptr;
}

void TfmDocuments::showPicture(const QImage& image)
{
    m_shown = image;
    fitPicture();
}

// The picture fills the picture area, its proportions kept.
void TfmDocuments::fitPicture()
{
    if (m_shown.isNull()) {
        Image->setPixmap(QPixmap());
        return;
    }
    // Leaves a margin of 4 pixels and asks for at least 1x1, since a box not laid out yet can be
    // smaller than the margin. Example: an area of 636x396 and a picture of 1000x500 give 636x318,
    // the width being the tighter limit.
    const QSize area = ScrollBox1->contentsRect().size() - QSize(4, 4);
    Image->setPixmap(QPixmap::fromImage(m_shown.scaled(area.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TfmDocuments::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitPicture();
}

void TfmDocuments::cdsPhotoAfterScroll()
{
    // Emptied first, so that the early returns below cannot leave the previous record's picture
    // beside the new description.
    showPicture({});
    const bool any = m_documents.active() && !m_documents.isEmpty();
    PartDesc->setText(any ? F(m_documents, "PHOTO_NAME").asString() : QString());
    if (!any)
        return;
    const ExpenseDocuments::Picture picture = ExpenseDocuments::Decode(F(m_documents, "DOCUMENT").asBytes());
    if (!picture.Refusal.isEmpty()) {
        ShowTranslatedMessage(picture.Refusal);
        return;
    }
    showPicture(picture.Image);
}

// Both checks come before the record is touched, so a refused file leaves the dataset as it was.
void TfmDocuments::LoadPicture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(tr("The file could not be read: ") + path);
    // Tested on the file's size before reading, so a huge file is not pulled into memory.
    if (file.size() > ExpenseDocuments::MaxPictureBytes)
        fail("The picture is larger than 20 MB");
    const QByteArray bytes = file.readAll();
    const ExpenseDocuments::Picture picture = ExpenseDocuments::Decode(bytes);
    if (!picture.Refusal.isEmpty())
        fail(picture.Refusal.toUtf8().constData());
    // A record already being edited or just added by newClick is filled as it stands; otherwise
    // the current one is put into edit mode.
    if (m_documents.isEmpty())
        m_documents.append();
    else if (!m_documents.editing())
        m_documents.edit();
    // The file's own bytes are stored, not a re-encoded image, so nothing is lost in quality.
    F(m_documents, "DOCUMENT").setAsBytes(bytes);
    const QString ext = ExpenseDocuments::PhotoExt(path);
    F(m_documents, "PHOTO_EXT").setValue(ext.isEmpty() ? QVariant() : QVariant(ext));
    // A name already there is kept. Otherwise it comes from the file, cut to 400 characters:
    // "invoice.2.png" gives "invoice.2".
    if (F(m_documents, "PHOTO_NAME").isNull())
        F(m_documents, "PHOTO_NAME").setValue(QFileInfo(path).completeBaseName().left(400));
    m_documents.post();
    showPicture(picture.Image);
}

void TfmDocuments::loadClick()
{
    const QString path = Dialogs::instance().openFileName(
        tr("Load From File"), {}, tr("Pictures") + QStringLiteral(" (*.png *.jpg *.jpeg *.bmp *.gif)"));
    if (!path.isEmpty())
        LoadPicture(path);
}

// The clipboard's picture is shown only: the document keeps its own.
void TfmDocuments::pasteClick()
{
    // With no picture on the clipboard the image is null, which empties the area.
    showPicture(QApplication::clipboard()->image());
}

void TfmDocuments::saveClick()
{
    // An open edit is settled before the changes are counted.
    m_documents.checkBrowseMode();
    if (m_documents.changeCount() > 0)
        ApplyUpdatesOrRaise(m_documents, ReconcileAction::Abort);
}

void TfmDocuments::cancelClick()
{
    // With no changes counted there may still be an open edit, such as the record newClick has
    // just added, and cancel ends that.
    if (m_documents.changeCount() > 0)
        DropPendingChanges(m_documents);
    else
        m_documents.cancel();
}

void TfmDocuments::newClick()
{
    m_documents.checkBrowseMode();
    m_documents.append();
}

void TfmDocuments::deleteClick()
{
    // With no record the question is not asked at all.
    if (m_documents.isEmpty() || !Dialogs::instance().askYesNo({}, tr("Sure you want to delete?")))
        return;
    m_documents.deleteRecord();
    // The deletion is applied at once, without waiting for the save button.
    ApplyUpdatesOrRaise(m_documents, ReconcileAction::Abort);
}

void TfmDocuments::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onShow(this, event);
    // The constructor loads no picture, so the current record's is decoded here. Showing the
    // window again also replaces a pasted picture with the stored one.
    cdsPhotoAfterScroll();
}

void TfmDocuments::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QWidget::customEvent(event);
}
